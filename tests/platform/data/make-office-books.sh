#!/bin/sh
# Saves the workbooks the reader tests read as an office suite saves them: each .fods here (flat
# ODF text with the cells and formulas) is opened in LibreOffice Calc, its formulas calculated,
# the sheet given below brought to the front, and the workbook saved as .xls and .xlsx beside it.
# Run once where the suite is installed (Debian: libreoffice-calc-nogui):
#   sh make-office-books.sh
#   active-sheet  a notes sheet first; the customer list, second, is showing when saved
#   formulas      formula cells of each result kind beside the same values typed
#   password      active-sheet saved with a password to open it (.xls alone)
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
&apos; The arguments in one text, split at &quot;|&quot;: a macro&apos;s URL on the command line does not pass four.
Sub SaveAs(sArguments As String)
    aArguments = Split(sArguments, &quot;|&quot;)
    sSource = aArguments(0)
    sBase = aArguments(1)
    nSheet = CInt(aArguments(2))
    sPassword = aArguments(3)
    Dim aLoad(0) As New com.sun.star.beans.PropertyValue
    aLoad(0).Name = &quot;Hidden&quot;
    aLoad(0).Value = True
    oDoc = StarDesktop.loadComponentFromURL(ConvertToURL(sSource &amp; &quot;.fods&quot;), &quot;_blank&quot;, 0, aLoad())
    &apos; The saved window names the sheet of a view that is shown.
    oDoc.CurrentController.Frame.ContainerWindow.setVisible(True)
    oDoc.calculateAll()
    oDoc.CurrentController.setActiveSheet(oDoc.Sheets.getByIndex(nSheet))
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

# The source's name, the book's, the index (from 0) of the sheet showing when it is saved, and
# the password to open it ("" for none, and an .xlsx beside the .xls).
save() {
    rm -f "$here/$2.xls" "$here/$2.xlsx"
    soffice --headless "-env:UserInstallation=file://$profile" \
        "macro:///Standard.SaveBooks.SaveAs(\"$here/$1|$here/$2|$3|$4\")"
    test -s "$here/$2.xls" && { test -n "$4" || test -s "$here/$2.xlsx"; }
}
save active-sheet active-sheet 1 ""
save formulas formulas 0 ""
save active-sheet password 1 secret
