#!/bin/sh
# Saves the workbooks the reader tests read as an office suite saves them: each .fods here (flat
# ODF text with the cells and formulas) is opened in LibreOffice Calc, its formulas calculated,
# the sheet given below brought to the front, and the workbook saved as .xls and .xlsx beside it.
# Run once where the suite is installed (Debian: libreoffice-calc-nogui):
#   sh make-office-books.sh
#   active-sheet  a notes sheet first; the customer list, second, is showing when saved
#   formulas      formula cells of each result kind beside the same values typed
#   password      active-sheet saved with a password to open it (.xls alone)
#   list-chart    customer-list (a notes sheet, then five customers with their amounts, showing)
#                 with a chart of the amounts standing on the list's sheet
#   list-picture  the same list with a picture on its sheet (logo.png, which this script writes)
#   list-comment  the same list with a comment on a cell
#   list-textbox  the same list with a text box on its sheet
#   list-dimensions  the same list (.xls alone), each sheet's DIMENSIONS record then edited to
#                 declare a row and a column more than its cells, as some programs write it; the
#                 suite reads the list from it as from the book it saved
set -eu
here=$(cd "$(dirname "$0")" && pwd)
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT

# A profile of its own, made by a first start, with the macro that saves.
soffice --headless "-env:UserInstallation=file://$profile" --terminate_after_init
basic="$profile/user/basic/Standard"
sed -i 's|library:name="Module1"|library:name="SaveBooks"|' "$basic/script.xlb"
cat > "$basic/SaveBooks.xba" <<'BASIC'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE script:module PUBLIC "-//OpenOffice.org//DTD OfficeDocument 1.0//EN" "module.dtd">
<script:module xmlns:script="http://openoffice.org/2000/script" script:name="SaveBooks" script:language="StarBasic">
&apos; The arguments in one text, split at &quot;|&quot;: a macro&apos;s URL on the command line does not pass six.
Sub SaveAs(sArguments As String)
    aArguments = Split(sArguments, &quot;|&quot;)
    sSource = aArguments(0)
    sBase = aArguments(1)
    nSheet = CInt(aArguments(2))
    sPassword = aArguments(3)
    sDrawing = aArguments(4)
    sPicture = aArguments(5)
    Dim aLoad(0) As New com.sun.star.beans.PropertyValue
    aLoad(0).Name = &quot;Hidden&quot;
    aLoad(0).Value = True
    oDoc = StarDesktop.loadComponentFromURL(ConvertToURL(sSource &amp; &quot;.fods&quot;), &quot;_blank&quot;, 0, aLoad())
    &apos; The saved window names the sheet of a view that is shown.
    oDoc.CurrentController.Frame.ContainerWindow.setVisible(True)
    oDoc.calculateAll()
    oDoc.CurrentController.setActiveSheet(oDoc.Sheets.getByIndex(nSheet))
    oSheet = oDoc.Sheets.getByIndex(nSheet)
    &apos; What people put on a list&apos;s sheet, on the sheet showing, beside the list (1/100 mm).
    Dim aPlace As New com.sun.star.awt.Point
    aPlace.X = 12000
    aPlace.Y = 500
    Dim aSize As New com.sun.star.awt.Size
    aSize.Width = 9000
    aSize.Height = 6000
    Select Case sDrawing
    Case &quot;chart&quot;
        &apos; A column chart of the amounts, their caption its series&apos; name.
        Dim aRectangle As New com.sun.star.awt.Rectangle
        aRectangle.X = aPlace.X
        aRectangle.Y = aPlace.Y
        aRectangle.Width = aSize.Width
        aRectangle.Height = aSize.Height
        Dim aAmounts(0) As New com.sun.star.table.CellRangeAddress
        aAmounts(0).Sheet = nSheet
        aAmounts(0).StartColumn = 2
        aAmounts(0).EndColumn = 2
        aAmounts(0).StartRow = 0
        aAmounts(0).EndRow = 5
        oSheet.Charts.addNewByName(&quot;金额&quot;, aRectangle, aAmounts(), True, False)
    Case &quot;picture&quot;
        Dim aPictureUrl(0) As New com.sun.star.beans.PropertyValue
        aPictureUrl(0).Name = &quot;URL&quot;
        aPictureUrl(0).Value = ConvertToURL(sPicture)
        oShape = oDoc.createInstance(&quot;com.sun.star.drawing.GraphicObjectShape&quot;)
        oShape.Graphic = createUnoService(&quot;com.sun.star.graphic.GraphicProvider&quot;).queryGraphic(aPictureUrl())
        oSheet.DrawPage.add(oShape)
        aSize.Width = 2000
        aSize.Height = 2000
        oShape.setSize(aSize)
        oShape.setPosition(aPlace)
    Case &quot;comment&quot;
        Dim aCell As New com.sun.star.table.CellAddress
        aCell.Sheet = nSheet
        aCell.Column = 2
        aCell.Row = 1
        oSheet.Annotations.insertNew(aCell, &quot;大客户，月底前回访&quot;)
    Case &quot;textbox&quot;
        oShape = oDoc.createInstance(&quot;com.sun.star.drawing.TextShape&quot;)
        oSheet.DrawPage.add(oShape)
        aSize.Height = 2000
        oShape.setSize(aSize)
        oShape.setPosition(aPlace)
        oShape.String = &quot;金额以合同为准，请先核对。&quot;
    End Select
    Dim aStore(1) As New com.sun.star.beans.PropertyValue
    aStore(0).Name = &quot;FilterName&quot;
    aStore(1).Name = &quot;Overwrite&quot;
    aStore(1).Value = True
    If sPassword &lt;&gt; &quot;&quot; Then
        aStore(1).Name = &quot;Password&quot;
        aStore(1).Value = sPassword
    End If
    aStore(0).Value = &quot;MS Excel 97&quot;
    oDoc.storeToURL(ConvertToURL(sBase &amp; &quot;.xls&quot;), aStore())
    &apos; The suite saves an .xlsx unencrypted whatever the password: only the .xls has one.
    If sPassword = &quot;&quot; Then
        aStore(0).Value = &quot;Calc MS Excel 2007 XML&quot;
        oDoc.storeToURL(ConvertToURL(sBase &amp; &quot;.xlsx&quot;), aStore())
    End If
    oDoc.close(True)
    StarDesktop.terminate()
End Sub
</script:module>
BASIC

# The picture the list-picture books show: 16 by 16 pixels in two colours.
base64 -d > "$here/logo.png" <<'PNG'
iVBORw0KGgoAAAANSUhEUgAAABAAAAAQCAIAAACQkWg2AAAAIklEQVR42mOQz98CR/+RAC5xhkGogRhFyOKDUcNoPAwKDQAlUB+fu7lgXgAAAABJRU5ErkJggg==
PNG

# The source's name, the book's, the index (from 0) of the sheet showing when it is saved, the
# password to open it ("" for none, and an .xlsx beside the .xls), and what to put on the sheet
# showing: chart, picture, comment, textbox, or "" for nothing.
save() {
    rm -f "$here/$2.xls" "$here/$2.xlsx"
    soffice --headless "-env:UserInstallation=file://$profile" \
        "macro:///Standard.SaveBooks.SaveAs(\"$here/$1|$here/$2|$3|$4|$5|$here/logo.png\")"
    test -s "$here/$2.xls" && { test -n "$4" || test -s "$here/$2.xlsx"; }
}
save active-sheet active-sheet 1 "" ""
save formulas formulas 0 "" ""
save active-sheet password 1 secret ""
for drawing in chart picture comment textbox; do
    save customer-list "list-$drawing" 1 "" "$drawing"
done

# The second sheet of a book as the suite reads it, as CSV in the file $profile/$2.csv.
listAsCsv() {
    rm -rf "$profile/csv"
    soffice --headless "-env:UserInstallation=file://$profile" \
        --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,2' \
        --outdir "$profile/csv" "$1"
    cat "$profile/csv/"*.csv > "$profile/$2.csv"
    test -s "$profile/$2.csv"
}
save customer-list list-dimensions 1 "" ""
rm -f "$here/list-dimensions.xlsx"
cp "$here/list-dimensions.xls" "$profile/list-as-saved.xls"
# DIMENSIONS (type 0x0200, 14 bytes): one past the last row at 8 bytes into the record, one past
# the last column at 14. The book's records lie whole within their sectors here.
perl -0777 -pi -e '
    my $records = 0;
    while (/\x00\x02\x0E\x00/g) {
        my $at = pos() - 4;
        substr($_, $at + 8, 4) = pack("V", unpack("V", substr($_, $at + 8, 4)) + 1);
        substr($_, $at + 14, 2) = pack("v", unpack("v", substr($_, $at + 14, 2)) + 1);
        pos() = $at + 18;
        ++$records;
    }
    die "list-dimensions.xls: $records DIMENSIONS records, not one on each of its two sheets\n" if $records != 2;
' "$here/list-dimensions.xls"
listAsCsv "$profile/list-as-saved.xls" saved
listAsCsv "$here/list-dimensions.xls" edited
cmp "$profile/saved.csv" "$profile/edited.csv"
