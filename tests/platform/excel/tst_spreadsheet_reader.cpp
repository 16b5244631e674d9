// Reading worksheets: .xlsx and .xls workbooks and delimited text, told apart by their content, each
// giving the same texts; damaged, foreign and oversized files are refused.

#include "platform/TextFile.h"
#include "platform/excel/SpreadsheetReader.h"

#include "WorkbookFixtures.h"
#include "support/TestRunner.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

namespace tst_spreadsheet_reader {

using namespace orb;

namespace {

using namespace orb::sheetfixtures;

// The sheet as rows, each as wide as the sheet's used columns.
Rows rowsOf(const Sheet& sheet)
{
    // An empty sheet has a row count of 0 and so gives empty Rows, which is what the "empty file"
    // case expects.
    Rows rows;
    // Rows and columns count from 1 to the sheet's counts inclusive, as a spreadsheet numbers
    // them.
    for (int row = 1; row <= sheet.rowCount(); ++row) {
        QStringList cells;
        // The width is the sheet's, not the row's, so short rows are padded with empty texts: an
        // expected row of a three-column sheet must list three texts even if just its first cell
        // is filled.
        for (int column = 1; column <= sheet.columnCount(); ++column)
            cells << sheet.cell(row, column);
        rows << cells;
    }
    return rows;
}

QByteArray utf16le(const QString& text)
{
    // The byte order mark goes before the first character. The reader has to take the encoding
    // from the bytes, and the mark must not end up in the first cell.
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    return encoder.encode(text);
}

// The refusal of a read in a stream, as the imports read.
QString refusalOf(const QString& path, const ReadLimits& limits = {})
{
    // A UserRefusal is the one exception turned into a text here. Anything else thrown by the
    // reader leaves the helper and fails the test, so a wrong kind of error is not mistaken for a
    // refusal.
    try {
        // The handler keeps nothing and returns true, which makes the read go on to the last row,
        // so damage or an excess far down the file is still met.
        readSheetRows(path, [](const SheetRow&) { return true; }, limits);
    } catch (const UserRefusal& refusal) {
        return refusal.message();
    }
    // This marker stands for a read that ended without a refusal. Tests compare with it too, to
    // show that a file is accepted.
    return QStringLiteral("(read)");
}

// The refusal of a read that holds the sheet whole.
QString wholeSheetRefusalOf(const QString& path, qint64 maxCells)
{
    // Differs from refusalOf in calling readSheet, which is where maxCells applies; the other
    // limits keep their defaults because the designated initializer names that one alone.
    try {
        readSheet(path, ReadLimits{.maxCells = maxCells});
    } catch (const UserRefusal& refusal) {
        return refusal.message();
    }
    return QStringLiteral("(read)");
}

// The list of active-sheet.xls and .xlsx, its captions first.
Rows customerList()
{
    // The phone numbers carry hyphens, so they have to come back as the texts they are, leading
    // zero included.
    return {{QStringLiteral("客户全称"), QStringLiteral("电话")},
            {QStringLiteral("广州测试有限公司"), QStringLiteral("020-12345678")},
            {QStringLiteral("深圳样板贸易公司"), QStringLiteral("0755-87654321")}};
}

// The list the list-*.xls and .xlsx books hold on their second sheet: five customers and their
// amounts, beside what each has on that sheet.
Rows amountsList()
{
    // The amounts are expected as plain number texts without padding or grouping: 8500.5 keeps its
    // one decimal and 12000 gets none.
    return {{QStringLiteral("客户全称"), QStringLiteral("电话"), QStringLiteral("金额")},
            {QStringLiteral("广州测试有限公司"), QStringLiteral("020-12345678"), QStringLiteral("12000")},
            {QStringLiteral("深圳样板贸易公司"), QStringLiteral("0755-87654321"), QStringLiteral("8500.5")},
            {QStringLiteral("北京远景科技有限公司"), QStringLiteral("010-66554433"), QStringLiteral("23000")},
            {QStringLiteral("上海东方商贸公司"), QStringLiteral("021-55667788"), QStringLiteral("4300")},
            {QStringLiteral("成都蓝海软件有限公司"), QStringLiteral("028-85551234"), QStringLiteral("15800")}};
}

// Gives a test book's bytes so that a case can write them elsewhere under a name of its own and
// leave the shared data file as it is.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    // Without its data file a case means nothing, so the run is aborted. QVERIFY would not compile
    // here: on failure it returns without a value, and this function returns bytes.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

} // namespace

// Qt Test calls each slot ending in _data first to build a table, then runs the slot of the same
// name once per table row, where QFETCH takes the columns by name and type. The values streamed
// into a row must follow the order and types of the addColumn calls. Slots without a _data partner
// run once. Most cases write a file into dir_, read it and compare the texts or the refusal.
class TestSpreadsheetReader : public QObject {
    Q_OBJECT

private:
    // One folder serves the whole run and is removed with the object. Files stay in it from case
    // to case, so a name used again has to be overwritten or removed first.
    QTemporaryDir dir_;

    // Puts the bytes into dir_ and returns the full path. WriteOnly truncates a file left under
    // the same name, and the QFile closes on return, so the content is flushed before the reader
    // opens the path.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir_.filePath(name);
        QFile file(path);
        // A short write counts as a failure as well: a cut file would otherwise be read as a test
        // input and give a misleading result.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private Q_SLOTS:
    void delimitedText_data()
    {
        // Cases that expect commonRows() hold the same table in different encodings, separators
        // and line ends, so a difference between them points at the decoding or the splitting.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Rows>("rows");

        // The trailing row holds only empty cells: it is not part of the used range.
        const QString tabText = leadingBlanks + u'\t' + fourByte + QStringLiteral("\t13800138000\r\n")
            + QStringLiteral("1234.5\t\t2024-02-29\r\n\t\t\r\n");
        // GB18030 has no mark here, so the encoding must be recognised from the bytes alone; the
        // UTF-8 case after it has none either, and the two must not be confused.
        QTest::newRow("tabs, GB18030") << encodeGb18030(tabText) << commonRows();
        QTest::newRow("tabs, UTF-8") << tabText.toUtf8() << commonRows();
        // The three mark bytes are consumed by the decoding. If they stayed, the first cell would
        // begin with an extra character and differ from commonRows().
        QTest::newRow("tabs, UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + tabText.toUtf8()
                                              << commonRows();
        QTest::newRow("tabs, UTF-16 LE (Unicode text)") << utf16le(tabText) << commonRows();
        // A lone CR ends the first row and a lone LF the second, so each of the two must count as
        // a line end by itself, also when mixed in one file.
        QTest::newRow("tabs, LF and lone CR")
            << (leadingBlanks + u'\t' + fourByte + QStringLiteral("\t13800138000\r1234.5\t\t2024-02-29\n")).toUtf8()
            << commonRows();
        // The same table with commas: its last line, two commas, gives three empty cells and is
        // left out just as the line of two tabs is.
        QTest::newRow("commas, unquoted")
            << (leadingBlanks + u',' + fourByte + QStringLiteral(",13800138000\r\n1234.5,,2024-02-29\r\n,,\r\n")).toUtf8()
            << commonRows();
        // Inside quotes a comma and a line break belong to the value, the CR LF is kept as it is,
        // and two quotes give one. The last row has no line end and must still be delivered.
        QTest::newRow("commas, quoted comma, quote and line break")
            << QByteArray("\"a,b\",\"two\r\nlines\",\"say \"\"hi\"\"\"\nplain,,last")
            << Rows{{QStringLiteral("a,b"), QStringLiteral("two\r\nlines"), QStringLiteral("say \"hi\"")},
                    {QStringLiteral("plain"), QString(), QStringLiteral("last")}};
        // A tab file's values are not quoted: a leading quote is part of the value.
        QTest::newRow("tabs keep quotes") << QByteArray("\"x\ty,z\"\r\n")
                                          << Rows{{QStringLiteral("\"x"), QStringLiteral("y,z\"")}};
        // A leading apostrophe is dropped when =, +, - or @ follows it. Before another character,
        // before a second apostrophe or alone it is part of the value, so 'plain, ''=x and ' stay
        // unchanged.
        QTest::newRow("text marks dropped")
            << QByteArray("'=SUM(A1)\t'+8613800138000\t'-5\t'@home\t'plain\t''=x\t'\r\n")
            << Rows{{QStringLiteral("=SUM(A1)"), QStringLiteral("+8613800138000"), QStringLiteral("-5"),
                     QStringLiteral("@home"), QStringLiteral("'plain"), QStringLiteral("''=x"),
                     QStringLiteral("'")}};
        // A carriage return after the apostrophe also makes it a mark. The quotes are needed so
        // that the CR is part of the cell instead of ending the row.
        QTest::newRow("text mark before a line break") << QByteArray("\"'\rx\",b")
                                                       << Rows{{QStringLiteral("\rx"), QStringLiteral("b")}};
        QTest::newRow("empty file") << QByteArray() << Rows{};
    }
    void delimitedText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Rows, rows);

        // Starting at -1 proves that the progress callback was called: for the empty file the
        // expected value is 0, which an initial 0 would hide.
        qint64 done = -1;
        qint64 total = -1;
        // The name ends in .xlsx although the bytes are text, so a reader that went by the
        // extension would fail every case. The callback overwrites its two values, leaving those
        // of the last report.
        const Sheet sheet = readSheet(write(QStringLiteral("table.xlsx"), bytes), {},
                                      [&](qint64 d, qint64 t) { done = d, total = t; });
        QCOMPARE(rowsOf(sheet), rows);
        // Row 0 and the row after the last one lie outside the sheet; asking for them gives an
        // empty text and is no error.
        QCOMPARE(sheet.cell(0, 1), QString());
        QCOMPARE(sheet.cell(sheet.rowCount() + 1, 1), QString());
        // The last report has to stand at the file's size for both values, so a progress display
        // ends full.
        QCOMPARE(done, qint64(bytes.size()));
        QCOMPARE(total, qint64(bytes.size()));
    }

    void writtenWorkbooks_data()
    {
        // The flag chooses how the writer library stores texts: in the shared strings part, or
        // inline in the sheet's cells. Both have to read back as the same rows.
        QTest::addColumn<bool>("constantMemory");
        QTest::newRow("shared strings") << false;
        QTest::newRow("constant memory, inline strings") << true;
    }
    void writtenWorkbooks()
    {
        QFETCH(bool, constantMemory);
        // A workbook under a .txt name, the reverse of the text tables named .xlsx: the content
        // decides here too.
        const QString path = dir_.filePath(QStringLiteral("written.txt"));
        writeWithLibxlsxwriter(path, constantMemory, dir_.path());
        qint64 done = -1;
        // A report with done below total resets the value to -1, so the check on the file's size
        // passes just when the last report was a complete one.
        const Sheet sheet = readSheet(path, {}, [&](qint64 d, qint64 t) { done = d == t ? d : -1; });
        QCOMPARE(rowsOf(sheet), commonRows());
        QCOMPARE(done, QFileInfo(path).size());
    }

    void workbookParts_data()
    {
        // A workbook is given as its parts, pairs of a name in the zip and the XML under it, so a
        // case can hold markup that writing programs rarely produce.
        QTest::addColumn<Parts>("parts");
        QTest::addColumn<Rows>("rows");

        // A1 points at string 1 and B1 at string 0, so the strings must be looked up by index. The
        // text runs 广 and "州 " are joined with the trailing space kept, while the reading "guang"
        // in rPh is no part of the cell's text.
        QTest::newRow("rich runs, phonetic runs skipped")
            << plainParts("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>1</v></c><c r=\"B1\" t=\"s\"><v>0</v></c></row>",
                          "<si><t>plain</t></si><si><r><t>广</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\">州 </t></r>"
                          "<rPh sb=\"0\" eb=\"1\"><t>guang</t></rPh></si>")
            << Rows{{QStringLiteral("广州 "), QStringLiteral("plain")}};
        // The workbook is found by following relationships, not by the usual name xl/workbook.xml.
        // A target with a leading slash counts from the package's root. The one cell is B2, so row
        // 1 and column A come out as empty texts.
        QTest::newRow("absolute targets, renamed workbook, strict namespace")
            << Parts{{QStringLiteral("_rels/.rels"),
                      relsXml({{"rId1", "officeDocument", "/xl/book.xml"}},
                              "http://purl.oclc.org/ooxml/officeDocument/relationships")},
                     {QStringLiteral("xl/book.xml"), workbookXml({})},
                     {QStringLiteral("xl/_rels/book.xml.rels"),
                      relsXml({{"rId1", "worksheet", "/xl/sheets/data.xml"}},
                              "http://purl.oclc.org/ooxml/officeDocument/relationships")},
                     {QStringLiteral("xl/sheets/data.xml"),
                      sheetXml("<row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>found</t></is></c></row>")}}
            << Rows{{QString(), QString()}, {QString(), QStringLiteral("found")}};
        // A cell without r takes the column after the one before it, and a row without r the next
        // number. The first row is 1 with A and B; row 3 has B3 and then C3; the last row becomes
        // 4 and starts at A. Row 2 is absent and comes out empty.
        QTest::newRow("cells and rows without r")
            << plainParts("<row><c t=\"inlineStr\"><is><t>a</t></is></c><c><v>2</v></c></row>"
                          "<row r=\"3\"><c r=\"B3\"><v>3</v></c><c><v>4</v></c></row><row><c><v>5</v></c></row>")
            << Rows{{QStringLiteral("a"), QStringLiteral("2"), QString()},
                    {QString(), QString(), QString()},
                    {QString(), QStringLiteral("3"), QStringLiteral("4")},
                    {QStringLiteral("5"), QString(), QString()}};
        // _x000D_ stands for a carriage return and _x0009_ for a tab. _x005F_ is an escaped
        // underscore, so _x005F_x000D_ gives the literal text _x000D_; decoding the result a
        // second time would wrongly turn it into a carriage return. The rule is tried on shared,
        // inline and formula texts.
        QTest::newRow("escapes")
            << plainParts("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>_x005F_x000D_</t></is></c>"
                          "<c r=\"C1\" t=\"str\"><f>A1</f><v>x_x0009_y</v></c></row>",
                          "<si><t>a_x000D_b</t></si>")
            << Rows{{QStringLiteral("a\rb"), QStringLiteral("_x000D_"), QStringLiteral("x\ty")}};
        // Two sheets are built from the one-sheet book: the new part is appended, then the
        // workbook and its relationships are replaced so that both name it. The three must agree,
        // or the second sheet cannot be reached.
        Parts twoSheets = plainParts("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>first</t></is></c></row>");
        twoSheets.append({QStringLiteral("xl/worksheets/second.xml"),
                          sheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>second</t></is></c></row>")});
        // activeTab counts from 0, so 1 names the second sheet. A reader that took the first would
        // give "first".
        twoSheets = replaced(twoSheets, QStringLiteral("xl/workbook.xml"),
                             workbookXml("<bookViews><workbookView activeTab=\"1\"/></bookViews>", 2));
        twoSheets = replaced(twoSheets, QStringLiteral("xl/_rels/workbook.xml.rels"),
                             relsXml({{"rId1", "worksheet", "worksheets/sheet1.xml"},
                                      {"rId2", "worksheet", "worksheets/second.xml"}}));
        QTest::newRow("active tab")
            << twoSheets
            << Rows{{QStringLiteral("second")}};
        // A cell's s attribute is an index into cellXfs. The xf inside cellStyleXfs must not be
        // counted, or every index would be off by one: s="1" would then find the xf with format 0
        // and show a bare number.
        const QByteArray styles
            = "<numFmts count=\"3\"><numFmt numFmtId=\"164\" formatCode=\"yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot; hh:mm\"/>"
              "<numFmt numFmtId=\"165\" formatCode=\"[h]:mm:ss\"/><numFmt numFmtId=\"166\" formatCode=\"0.0&quot;days&quot;\"/></numFmts>"
              "<cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs>"
              "<cellXfs count=\"6\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"31\"/><xf numFmtId=\"164\"/>"
              "<xf numFmtId=\"165\"/><xf numFmtId=\"166\"/></cellXfs>";
        // The same serial 45351 stands under several formats, so the format alone decides whether
        // it shows as a date or as a number.
        const QByteArray dates = "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>45351</v></c><c r=\"B1\" s=\"2\"><v>45351</v></c>"
                                 "<c r=\"C1\" s=\"3\"><v>45351.5</v></c><c r=\"D1\" s=\"4\"><v>0.75</v></c>"
                                 "<c r=\"E1\" s=\"5\"><v>45351</v></c><c r=\"F1\" s=\"0\"><v>45351</v></c></row>";
        // Half a day added to 45351 gives 12:00:00, and 0.75 of a day gives 18:00:00 without a
        // date. In E1 the letters of "days" are quoted literal text, so that format is no date
        // format and the number stays 45351.
        QTest::newRow("date formats")
            << plainParts(dates, {}, styles)
            << Rows{{QStringLiteral("2024-02-29"), QStringLiteral("2024-02-29"), QStringLiteral("2024-02-29 12:00:00"),
                     QStringLiteral("18:00:00"), QStringLiteral("45351"), QStringLiteral("45351")}};
        // In the 1904 system serial 0 is 1904-01-01, and serials are 1462 lower than in the 1900
        // system: 45351 - 1462 = 43889, the same 2024-02-29 as in the case before.
        QTest::newRow("date1904")
            << replaced(plainParts("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>0</v></c><c r=\"B1\" s=\"1\"><v>43889</v></c></row>", {},
                                   styles),
                        QStringLiteral("xl/workbook.xml"), workbookXml("<workbookPr date1904=\"1\"/>"))
            << Rows{{QStringLiteral("1904-01-01"), QStringLiteral("2024-02-29")}};
        // A formula without a saved value gives an empty text, since nothing is calculated.
        // Numbers lose what their storage added: 7.0 becomes 7, 1.3800138E10 the phone number
        // written out, 0.30000000000000004 becomes 0.3. The lone space in H1 is content, so the
        // row is eight columns wide.
        QTest::newRow("values")
            << plainParts("<row r=\"1\"><c r=\"A1\" t=\"b\"><v>1</v></c><c r=\"B1\" t=\"b\"><v>0</v></c>"
                          "<c r=\"C1\" t=\"e\"><v>#DIV/0!</v></c><c r=\"D1\"><f>1+1</f></c><c r=\"E1\"><f>1+6</f><v>7.0</v></c>"
                          "<c r=\"F1\"><v>1.3800138E10</v></c><c r=\"G1\"><v>0.30000000000000004</v></c>"
                          "<c r=\"H1\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> </t></is></c></row>")
            << Rows{{QStringLiteral("TRUE"), QStringLiteral("FALSE"), QStringLiteral("#DIV/0!"), QString(),
                     QStringLiteral("7"), QStringLiteral("13800138000"), QStringLiteral("0.3"), QStringLiteral(" ")}};
    }
    void workbookParts()
    {
        QFETCH(Parts, parts);
        QFETCH(Rows, rows);
        const QString path = dir_.filePath(QStringLiteral("parts.xlsx"));
        writeZip(path, parts);
        QCOMPARE(rowsOf(readSheet(path)), rows);
    }

    // A cell in the grid's last row and column is read without a grid's memory.
    void farCornerIsSparse()
    {
        // A full grid of 1048576 by 16384 would be 2^34 cells, about 17 thousand million, so the
        // sheet must store just the cells that have content.
        const QString path = dir_.filePath(QStringLiteral("corner.xlsx"));
        writeZip(path, plainParts("<row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row>"));
        const Sheet sheet = readSheet(path);
        // The row count is the last used row's number, while cellCount gives the cells held: one.
        QCOMPARE(sheet.rowCount(), 1048576);
        QCOMPARE(sheet.cell(1048576, 16384), QStringLiteral("1"));
        QCOMPARE(sheet.cellCount(), 1);
    }

    void refusedWorkbooks_data()
    {
        QTest::addColumn<Parts>("parts");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QString>("message");

        // A book that is read without complaint. Cases built from it by replacing one part are
        // refused because of that part.
        const Parts plain = plainParts("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>", "<si><t>x</t></si>");
        // A proper zip without a workbook gets the message for foreign files, not the one for
        // damaged files.
        QTest::newRow("no workbook") << Parts{{QStringLiteral("docProps/app.xml"), "<Properties/>"}} << QByteArray() << foreign;
        QTest::newRow("encrypted entries") << plain << QByteArray("secret") << protectedText;
        // The sst element claims four thousand million strings and holds none, so the index 0 in
        // A1 is already out of range. The claimed count is no proof that the strings exist.
        QTest::newRow("shared string out of range")
            << replaced(plain, QStringLiteral("xl/sharedStrings.xml"), "<sst count=\"4000000000\"/>") << QByteArray() << damaged;
        // Expanded, these entities would give just twelve characters; the document type
        // declaration itself is enough for the refusal, whatever its size.
        QTest::newRow("DTD")
            << replaced(plain, QStringLiteral("xl/sharedStrings.xml"),
                        "<?xml version=\"1.0\"?><!DOCTYPE sst [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;\">]><sst><si><t>&b;</t></si></sst>")
            << QByteArray() << damaged;
        // The row number does not fit into 32 bits. It has to end in the message about too many
        // rows, not wrap round to some row inside the grid.
        QTest::newRow("row beyond any grid")
            << plainParts("<row r=\"99999999999\"><c r=\"A99999999999\"><v>1</v></c></row>") << QByteArray() << tooManyRows;
        // XFD is the grid's last column, number 16384, so XFE is the first one beyond it.
        QTest::newRow("column beyond the grid")
            << plainParts("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>") << QByteArray() << tooManyColumns;
        QTest::newRow("broken XML") << replaced(plain, QStringLiteral("xl/worksheets/sheet1.xml"), "<worksheet><sheetData><row>")
                                    << QByteArray() << damaged;
    }
    void refusedWorkbooks()
    {
        QFETCH(Parts, parts);
        QFETCH(QByteArray, password);
        QFETCH(QString, message);
        const QString path = dir_.filePath(QStringLiteral("refused.xlsx"));
        // A null password makes writeZip store the entries unencrypted, so an empty QByteArray in
        // the table means no password.
        writeZip(path, parts, password.isEmpty() ? nullptr : password.constData());
        QCOMPARE(refusalOf(path), message);
    }

    // A part that unpacks beyond the limit stops being read there; a cut zip is damaged.
    void oversizedAndCutParts()
    {
        const QString path = dir_.filePath(QStringLiteral("big.xlsx"));
        QByteArray rows;
        // Each row takes about 40 bytes of XML, so the sheet's part unpacks to roughly 88 000
        // bytes, well over the 20 000 allowed below, although the repeating text packs into a far
        // smaller file.
        for (int row = 1; row <= 2000; ++row)
            rows += "<row r=\"" + QByteArray::number(row) + "\"><c r=\"A" + QByteArray::number(row) + "\"><v>1</v></c></row>";
        writeZip(path, plainParts(rows));
        ReadLimits limits;
        limits.maxPartBytes = 20000;
        // The limit counts unpacked bytes and the message repeats the value that was in force.
        QCOMPARE(refusalOf(path, limits), QStringLiteral("文件超出导入的上限（工作簿的每个部分解压后最大 20000 字节）。"));
        // The same file under the default limits gives all its rows, so the refusal before came
        // from the limit and not from the file.
        QCOMPARE(readSheet(path).rowCount(), 2000);

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray whole = file.readAll();
        // A zip keeps its directory at the end, so the first half has lost it. It still has to be
        // recognised as a damaged workbook and not be read as text.
        const QString cut = write(QStringLiteral("cut.xlsx"), whole.left(whole.size() / 2));
        QCOMPARE(refusalOf(cut), damaged);
    }

    void legacyWorkbook_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("texts in their cells") << QStringLiteral("sheet.xls");
        QTest::newRow("shared strings, continued") << QStringLiteral("sst.xls");
    }
    // A legacy workbook: the sheet showing when it was saved (its first), numbers and dates as in
    // the other formats.
    void legacyWorkbook()
    {
        QFETCH(QString, file);
        qint64 done = -1;
        // PLATFORM_TEST_DATA is a string literal given by the build; it joins with the "/" beside
        // it, so it must not be replaced by a variable.
        const QString path = QStringLiteral(PLATFORM_TEST_DATA "/") + file;
        const Sheet sheet = readSheet(path, {}, [&](qint64 d, qint64 t) { done = d == t ? d : -1; });
        QCOMPARE(rowsOf(sheet), commonRows());
        QCOMPARE(done, QFileInfo(path).size());
    }

    // Saved by the office suite while the customer list, its second sheet, was showing: the list
    // is read, for the captions and the rows alike, and the notes sheet before it is not. What
    // people put on a list's sheet (a chart, a picture, a comment, a text box) changes nothing;
    // nor do sheets whose grids declare a row and a column beyond their cells, which the suite
    // opens as it opens the book it saved.
    void officeActiveSheet_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Rows>("rows");
        // Each format adds five rows: the plain book and one for each of the four drawings.
        for (const char* format : {"xls", "xlsx"}) {
            QTest::addRow(".%s", format) << QStringLiteral("active-sheet.%1").arg(QLatin1String(format)) << customerList();
            for (const char* drawing : {"chart", "picture", "comment", "textbox"})
                QTest::addRow(".%s, a %s on the list's sheet", format, drawing)
                    << QStringLiteral("list-%1.%2").arg(QLatin1String(drawing), QLatin1String(format)) << amountsList();
        }
        QTest::newRow(".xls, grids a row and a column beyond the cells") << QStringLiteral("list-dimensions.xls")
                                                                         << amountsList();
    }
    void officeActiveSheet()
    {
        QFETCH(QString, file);
        QFETCH(Rows, rows);
        // QSKIP leaves the current table row alone; rows whose books are there still run.
        if (!officeBookMade(file))
            QSKIP(officeBookNotMade);
        const QString path = QStringLiteral(PLATFORM_TEST_DATA "/") + file;
        QCOMPARE(rowsOf(readSheet(path)), rows);
        // readFirstRow is a separate way into the file and must settle on the same sheet as
        // readSheet, or the captions offered would not belong to the rows imported.
        const SheetRow first = readFirstRow(path);
        QCOMPARE(first.number(), 1);
        // The cell count must equal the number of captions, so a drawing on the sheet has added no
        // cell to the first row.
        QCOMPARE(first.cellCount(), rows.first().size());
        QStringList captions;
        for (int column = 1; column <= first.columnCount(); ++column)
            captions << first.cell(column);
        QCOMPARE(captions, rows.first());
    }

    // An embedded chart's substream inside the list's sheet: records in it that read as cells (a
    // chart Excel saved caches the values it shows so) are none of the sheet's cells.
    void chartRecordsAreNoCells()
    {
        using namespace officerecords;
        const QString file = QStringLiteral("list-chart.xls");
        if (!officeBookMade(file))
            QSKIP(officeBookNotMade);
        // A truth value in A2 and a text in B2, each in place of a chart record of its length.
        QByteArray book = patched(officeBook(file), chartCategoryRange(), 0,
                                  QByteArray("\x05\x02\x08\x00\x01\x00\x00\x00\x0F\x00\x01\x00", 12));
        // Row index 1 and column index 1 count from 0 and mean B2. The 4 header bytes and 12 data
        // bytes make 16, the length of the record replaced, so nothing after it moves. The length
        // is passed because the literal holds NUL bytes, and "BAD" is a literal of its own because
        // B, A and D would otherwise continue the hexadecimal escape.
        book = patched(book, chartSeries(), 0,
                       QByteArray("\x04\x02\x0C\x00\x01\x00\x01\x00\x0F\x00\x03\x00\x00" "BAD", 16));
        // If the records in the chart's substream were taken for cells, TRUE would replace the
        // name in A2 and BAD the phone number in B2.
        QCOMPARE(rowsOf(readSheet(write(QStringLiteral("chart-cells.xls"), book))), amountsList());
    }

    // The window names no sheet, or a sheet that is no worksheet: the first worksheet is read.
    void activeSheetFallback_data()
    {
        using namespace officerecords;
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Rows>("rows");
        // In this book the notes sheet comes first and the customer list second, with the window
        // naming the list. The rows that come back therefore tell which sheet was chosen.
        const QByteArray book = officeBook(QStringLiteral("active-sheet.xls"));
        const Rows notes{{QStringLiteral("本表由销售部整理，客户名单在下一页。")}};
        // The window's sheet index is 10 bytes into its data; a sheet's type byte comes before
        // its name's length.
        QTest::newRow("window naming the 8th of 2 sheets") << patched(book, window(), 4 + 10, QByteArray("\x07\x00", 2))
                                                           << notes;
        // Overwriting the record's type, its first two bytes, makes it unrecognisable as the
        // window; its length stays, so the records after it are still found.
        QTest::newRow("no window") << patched(book, window(), 0, QByteArray("\xFF\x0F", 2)) << notes;
        // The window still names the second sheet, but with the type changed to a chart that sheet
        // has no rows to read, so the choice falls back to the notes.
        QTest::newRow("window naming a chart sheet") << patched(book, listSheet(), -1, QByteArray("\x02", 1)) << notes;
        // The fallback is the first worksheet, not the first sheet: the notes are made a chart
        // sheet and named by the window (index 0), so the list has to be read.
        QTest::newRow("first sheet a chart sheet, named by the window")
            << patched(patched(book, notesSheet(), -1, QByteArray("\x02", 1)), window(), 4 + 10, QByteArray("\x00\x00", 2))
            << customerList();
    }
    void activeSheetFallback()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Rows, rows);
        QCOMPARE(rowsOf(readSheet(write(QStringLiteral("fallback.xls"), bytes))), rows);
    }

    // Formula cells keep their last results, saved in the file, and the .xls and the .xlsx the
    // office suite saved together give the same texts, as the suite shows the cells: texts,
    // numbers, dates, truth values (TRUE, FALSE) land as the same values typed beside them, an
    // error as its text (the suite types none), an empty text empty.
    void officeFormulaResults_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("result"); // column 3, the formula
        QTest::addColumn<bool>("asTyped");   // column 2, typed, gives the same text
        // Adds one table row per format, so the .xls and the .xlsx are held to the same expected
        // text.
        const auto add = [](const char* name, int row, const QString& result, bool asTyped) {
            for (const char* format : {"xls", "xlsx"})
                QTest::addRow("%s, .%s", name, format)
                    << QStringLiteral("formulas.%1").arg(QLatin1String(format)) << row << result << asTyped;
        };
        add("a cell's text", 2, QStringLiteral("广州测试"), true);
        add("texts joined", 3, QStringLiteral("0755-123"), true);
        add("number", 4, QStringLiteral("3"), true);
        add("sum of fractions", 5, QStringLiteral("0.3"), true);
        add("date", 6, QStringLiteral("2026-12-01"), true);
        add("date and time", 7, QStringLiteral("2026-12-01 08:30:00"), true);
        // A time without a date must not gain one: the expected text is 08:30:00 alone.
        add("time", 8, QStringLiteral("08:30:00"), true);
        add("true", 9, QStringLiteral("TRUE"), true);
        add("false", 10, QStringLiteral("FALSE"), true);
        // There is no typed error beside this formula to compare with, so asTyped is false;
        // likewise the rows of long texts and array formulas compare just the formula's column.
        add("error", 11, QStringLiteral("#DIV/0!"), false);
        add("empty text", 12, QString(), true);
        // 12000 characters of two bytes each are 24000 bytes. A record of an .xls holds at most
        // 8224 bytes of data, so the text spans three or more records and has to be joined without
        // losing or adding a character.
        add("text in CONTINUE records, UTF-16", 13, QStringLiteral("客户").repeated(6000), false);
        // 10000 characters at a byte each also exceed one record. The character width matters when
        // joining: bytes read as UTF-16 here would give half as many, wrong characters.
        add("text in CONTINUE records, a byte a character", 14, QStringLiteral("ab").repeated(5000), false);
        add("text after its shared formula", 15, QStringLiteral("甲公司"), true);
        add("shared formula", 17, QStringLiteral("丙公司"), true);
        add("array formula", 18, QStringLiteral("6"), false);
        // An array formula fills several cells at once; the second one must have its own result
        // and not be empty.
        add("array formula, second cell", 19, QStringLiteral("6"), false);
    }
    void officeFormulaResults()
    {
        QFETCH(QString, file);
        QFETCH(int, row);
        QFETCH(QString, result);
        QFETCH(bool, asTyped);
        const Sheet sheet = readSheet(QStringLiteral(PLATFORM_TEST_DATA "/") + file);
        // Checked for each table row: a stray cell beyond column 3 or row 19 would widen the used
        // range even where the compared cell is right.
        QCOMPARE(sheet.rowCount(), 19);
        QCOMPARE(sheet.columnCount(), 3);
        QCOMPARE(sheet.cell(row, 3), result);
        // The typed value goes through the reader's path for constants and the formula through
        // that for saved results; both must give the same text.
        if (asTyped)
            QCOMPARE(sheet.cell(row, 2), result);
    }

    // A typed error in an .xls (the office suite types none; Excel does) lands as the suite shows
    // it, in place of freexl's nothing; an unknown code lands empty.
    void legacyTypedErrors_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        // 0 is a real error code, so the code alone cannot tell whether there is an error; the
        // flag byte after it does.
        QTest::newRow("#NULL!") << 0x00 << QStringLiteral("#NULL!");
        QTest::newRow("#DIV/0!") << 0x07 << QStringLiteral("#DIV/0!");
        QTest::newRow("#VALUE!") << 0x0F << QStringLiteral("#VALUE!");
        QTest::newRow("#REF!") << 0x17 << QStringLiteral("#REF!");
        QTest::newRow("#NAME?") << 0x1D << QStringLiteral("#NAME?");
        QTest::newRow("#NUM!") << 0x24 << QStringLiteral("#NUM!");
        QTest::newRow("#N/A") << 0x2A << QStringLiteral("#N/A");
        // An unknown code gives an empty cell and does not refuse the whole file.
        QTest::newRow("unknown code") << 0x63 << QString();
    }
    void legacyTypedErrors()
    {
        // The code goes into the byte at 4 + 6: 4 bytes of record header, then 6 for row, column
        // and format. The byte after it is the flag that turns the truth value into an error.
        QFETCH(int, code);
        QFETCH(QString, text);
        // Row 9's typed TRUE made an error: its value becomes the code, its error flag set.
        const QByteArray book = patched(officeBook(QStringLiteral("formulas.xls")), officerecords::typedTrue(), 4 + 6,
                                        QByteArray(1, char(code)) + '\x01');
        const Sheet sheet = readSheet(write(QStringLiteral("typed-error.xls"), book));
        QCOMPARE(sheet.cell(9, 2), text);
        // The formula beside the changed cell keeps its saved TRUE, as nothing is recalculated,
        // and the FALSE typed in row 10 shows that the patch touched no other truth value.
        QCOMPARE(sheet.cell(9, 3), QStringLiteral("TRUE"));
        QCOMPARE(sheet.cell(10, 2), QStringLiteral("FALSE"));
    }

    void refusedLegacyWorkbooks_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty text cell") << "empty-text.xls" << damaged;
        QTest::newRow("workbook in the mini stream, after another stream") << "small.xls" << damaged;
        // A password-protected .xlsx is not a zip but a compound file holding the encrypted
        // package, hence its place among the legacy files. It has to be reported as protected, not
        // as foreign.
        QTest::newRow("password-protected .xlsx") << "protected.xlsx" << protectedText;
        QTest::newRow("password-protected .xls, saved by the office suite") << "password.xls" << protectedText;
        // The container alone does not make a file a workbook: a compound file of another program
        // is foreign, though its structure is sound.
        QTest::newRow("another program's compound file") << "other.doc" << foreign;
    }
    void refusedLegacyWorkbooks()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        QCOMPARE(refusalOf(QStringLiteral(PLATFORM_TEST_DATA "/") + file), message);
    }

    // A compound file cut short, or with its sectors overwritten, is damaged, never a crash.
    void damagedLegacyWorkbooks()
    {
        QFile file(QStringLiteral(PLATFORM_TEST_DATA "/sheet.xls"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray whole = file.readAll();
        // Half the file keeps its header, so it is still recognised as a compound file, while
        // sectors the header or the tables point to are gone.
        QCOMPARE(refusalOf(write(QStringLiteral("cut.xls"), whole.left(whole.size() / 2))), damaged);
        QByteArray scrambled = whole;
        // Bytes 512 to 1023 are the sector right after the 512-byte header. With the header
        // intact, the fault is met while following the file's structure and not while recognising
        // its type.
        for (qsizetype i = 512; i < 1024; ++i)
            scrambled[i] = char(0xFF);
        QCOMPARE(refusalOf(write(QStringLiteral("scrambled.xls"), scrambled)), damaged);
    }

    // The harvester's result file for the spreadsheet is tab text, whatever its name says.
    void harvesterResultFileReadsAsText()
    {
        const Sheet sheet = readSheet(QStringLiteral(HARVESTER_TEST_DATA "/Infos.xls"));
        // One row of captions and three records; the last record's number in column 1 is 3.
        QCOMPARE(sheet.rowCount(), 4);
        QCOMPARE(sheet.cell(1, 1), QStringLiteral("序号"));
        QCOMPARE(sheet.cell(1, 2), QStringLiteral("客户全称"));
        QCOMPARE(sheet.cell(1, 3), QStringLiteral("电话"));
        QCOMPARE(sheet.cell(2, 3), QStringLiteral("028-85551234"));
        QCOMPARE(sheet.cell(4, 1), QStringLiteral("3"));
        QCOMPARE(sheet.cell(4, 3), QStringLiteral("029-88776655"));
        QCOMPARE(sheet.columnCount(), 3);
    }

    void limitRefusals_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes"); // text tables and .xls
        QTest::addColumn<Parts>("parts");      // .xlsx
        QTest::addColumn<ReadLimits>("limits");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("readUnderDefaults"); // the file is read under the program's own limits

        const QByteArray xls = readAll(QStringLiteral(PLATFORM_TEST_DATA "/sheet.xls"));
        const auto row = [](const QByteArray& cells) { return "<row r=\"1\">" + cells + "</row>"; };
        // The smallest useful sheet, one number in A1. Cases on strings, formats and part size use
        // it so that no other limit is reached first.
        const QByteArray a1 = row("<c r=\"A1\"><v>1</v></c>");
        // The length 7 is passed because the text holds a NUL byte, at which a plain literal would
        // end, and the case would test "a\tb" instead. A NUL marks the bytes as no text table.
        QTest::newRow("NUL byte") << "nul.txt" << QByteArray("a\tb\0c\r\n", 7) << Parts{} << ReadLimits{} << foreign << false;
        // Each refusal names the one limit that applied.
        QTest::newRow("rows") << "rows.txt" << QByteArray("a\nb\nc\n") << Parts{} << ReadLimits{.maxRows = 2}
                              << QStringLiteral("文件超出导入的上限（最多 2 行）。") << true;
        QTest::newRow("columns") << "columns.csv" << QByteArray("a,b,c\n") << Parts{} << ReadLimits{.maxColumns = 2}
                                 << QStringLiteral("文件超出导入的上限（最多 2 列）。") << true;
        // Row 1048577 is one past the grid's last row. The default limits already refuse it, hence
        // the false at the end.
        QTest::newRow("rows of the grid") << "grid.xlsx" << QByteArray()
                                          << plainParts("<row r=\"1048577\"><c r=\"A1048577\"><v>1</v></c></row>")
                                          << ReadLimits{} << tooManyRows << false;
        QTest::newRow("columns of the grid") << "grid.xlsx" << QByteArray() << plainParts(row("<c r=\"XFE1\"><v>1</v></c>"))
                                             << ReadLimits{} << tooManyColumns << false;
        // abc has exactly the three characters allowed and passes; abcd in the second column is
        // the one refused, and the message names its row and column.
        QTest::newRow("cell length") << "long.csv" << QByteArray("abc,abcd\n") << Parts{} << ReadLimits{.maxCellChars = 3}
                                     << QStringLiteral("第1行第2列的内容太长（一个单元格最多 3 个字符）。") << true;
        // Three strings against a limit of two. A1 is a number and uses none of them, so the
        // strings are counted as they are read, not as cells refer to them.
        QTest::newRow("shared strings") << "shared.xlsx" << QByteArray()
                                        << plainParts(a1, "<si><t>a</t></si><si><t>b</t></si><si><t>c</t></si>")
                                        << ReadLimits{.maxSharedStrings = 2}
                                        << QStringLiteral("文件超出导入的上限（共享字符串最多 2 个）。") << true;
        // Two strings of three characters make six against five: the sum is bounded, although each
        // string by itself would pass.
        QTest::newRow("shared strings' characters") << "shared.xlsx" << QByteArray()
                                                    << plainParts(a1, "<si><t>abc</t></si><si><t>def</t></si>")
                                                    << ReadLimits{.maxSharedChars = 5}
                                                    << QStringLiteral("文件超出导入的上限（共享字符串共最多 5 个字符）。") << true;
        // The third xf repeats the first and still counts, so the limit is on entries, not on
        // different formats.
        QTest::newRow("cell formats") << "styles.xlsx" << QByteArray()
                                      << plainParts(a1, {}, "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"0\"/></cellXfs>")
                                      << ReadLimits{.maxStyles = 2} << QStringLiteral("文件超出导入的上限（单元格格式最多 2 个）。") << true;
        // maxStyles bounds this list as well, but the message speaks of number formats, so a user
        // can tell which of the two was too long.
        QTest::newRow("number formats")
            << "styles.xlsx" << QByteArray()
            << plainParts(a1, {}, "<numFmts><numFmt numFmtId=\"164\" formatCode=\"0.0\"/><numFmt numFmtId=\"165\" formatCode=\"0.00\"/>"
                                  "<numFmt numFmtId=\"166\" formatCode=\"0.000\"/></numFmts>")
            << ReadLimits{.maxStyles = 2} << QStringLiteral("文件超出导入的上限（数字格式最多 2 个）。") << true;
        QTest::newRow("unpacked part") << "part.xlsx" << QByteArray() << plainParts(a1) << ReadLimits{.maxPartBytes = 100}
                                       << QStringLiteral("文件超出导入的上限（工作簿的每个部分解压后最大 100 字节）。") << true;
        // The joined text in row 13 has 12000 characters, one more than allowed here. The limit
        // therefore holds for a formula's saved text too, and the place is named.
        QTest::newRow(".xls formula's text") << "formulas.xls" << officeBook(QStringLiteral("formulas.xls")) << Parts{}
                                             << ReadLimits{.maxCellChars = 11999}
                                             << QStringLiteral("第13行第3列的内容太长（一个单元格最多 11999 个字符）。") << true;
        QTest::newRow(".xls file") << "small.xls" << xls << Parts{} << ReadLimits{.maxXlsBytes = 1000}
                                   << QStringLiteral("文件超出导入的上限（.xls 文件最大 1000 字节）。") << true;
        // A sparse file one byte over the program's own limit: refused before it is read.
        QTest::newRow(".xls file over 100 MB") << "large.xls" << xls << Parts{} << ReadLimits{}
                                               << QStringLiteral("文件超出导入的上限（.xls 文件最大 100 MB）。") << false;
    }
    void limitRefusals()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(Parts, parts);
        QFETCH(ReadLimits, limits);
        QFETCH(QString, message);
        QFETCH(bool, readUnderDefaults);

        const QString path = dir_.filePath(file);
        // Several table rows use the same file name, so what an earlier one left is removed before
        // the new content is written.
        QFile::remove(path);
        // A row fills either bytes or parts; empty parts mean that the bytes are the file.
        if (parts.isEmpty())
            write(file, bytes);
        else
            writeZip(path, parts);
        if (file == QLatin1String("large.xls")) {
            QFile sparse(path);
            QVERIFY(sparse.open(QIODevice::ReadWrite));
            // The book is extended to one byte past the default limit without writing the bytes
            // between. Its beginning is still a good .xls, so the size is the reason for the
            // refusal.
            QVERIFY(sparse.resize(limits.maxXlsBytes + 1));
        }
        QCOMPARE(refusalOf(path, limits), message);
        // Read again without the lowered limit, the file is accepted, which shows that the limit
        // and no fault in the file caused the message.
        if (readUnderDefaults)
            QCOMPARE(refusalOf(path), QStringLiteral("(read)"));
    }

    // A cell over a cell's limit is refused naming its place, in every format and however long
    // it is; one at the limit is read.
    void cellOverTheLimit_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes"); // text tables
        QTest::addColumn<Parts>("parts");      // workbooks
        QTest::addColumn<QString>("message");

        const QString atC2 = QStringLiteral("第2行第3列的内容太长（一个单元格最多 32767 个字符）。");
        // 32768 characters, one more than a cell may hold, so these cases test the edge itself.
        const QByteArray over(32768, 'z');
        // Longer than the megabyte a text table is read in at a time, so the cell is still open
        // when a piece ends. The refusal must come then too, with the same place.
        const QByteArray mega((1 << 20) + 4096, 'z');
        const QByteArray header = "a,b,c\r\n";
        QTest::newRow("comma text") << "long.csv" << header + "x,y," + over + "\r\n" << Parts{} << atC2;
        // The quotes are not part of the text and do not count towards the limit, but a quoted
        // cell is collected in another way than a bare one, so it is tried separately.
        QTest::newRow("comma text, quoted") << "long.csv" << header + "x,y,\"" + over + "\"\r\n" << Parts{} << atC2;
        QTest::newRow("comma text, over 1 MB") << "long.csv" << header + "x,y," + mega << Parts{} << atC2;
        QTest::newRow("tab text") << "long.txt" << QByteArray("a\tb\tc\r\nx\ty\t") + over << Parts{} << atC2;
        QTest::newRow("inline string")
            << "long.xlsx" << QByteArray()
            << plainParts("<row r=\"2\"><c r=\"C2\" t=\"inlineStr\"><is><t>" + over + "</t></is></c></row>") << atC2;
        // The strings are read before the cells, so the place comes from the cell that uses string
        // 1. The first string, used in A1, makes sure the index is followed.
        QTest::newRow("shared string")
            << "long.xlsx" << QByteArray()
            << plainParts("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row><row r=\"2\"><c r=\"C2\" t=\"s\"><v>1</v></c></row>",
                          "<si><t>a</t></si><si><t>" + over + "</t></si>")
            << atC2;
        // A value this long stands in the cell itself, so its place is known even when the reading
        // of it is cut off.
        QTest::newRow("value over 1 MB")
            << "long.xlsx" << QByteArray()
            << plainParts("<row r=\"2\"><c r=\"C2\" t=\"str\"><v>" + mega + "</v></c></row>") << atC2;
        // Cut off while the strings are read, before any cell uses it: its place is not known.
        QTest::newRow("shared string over 1 MB")
            << "long.xlsx" << QByteArray()
            << plainParts("<row r=\"2\"><c r=\"C2\" t=\"s\"><v>0</v></c></row>", "<si><t>" + mega + "</t></si>")
            << textTooLong;
    }
    void cellOverTheLimit()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(Parts, parts);
        QFETCH(QString, message);
        QString path = dir_.filePath(file);
        if (parts.isEmpty()) {
            write(file, bytes);
        } else {
            QFile::remove(path);
            writeZip(path, parts);
        }
        QCOMPARE(refusalOf(path), message);

        // At the limit, and with a text mark before a full cell, it is read.
        const QString full(32767, QLatin1Char('z'));
        // The second field has 32768 characters as written: the apostrophe, the = and 32766 z.
        // Dropping the mark leaves 32767, exactly the limit, so the mark must not count. The third
        // field reaches the limit without a mark.
        const Sheet sheet = readSheet(write(QStringLiteral("full.csv"), "x,'=" + full.toLatin1().mid(1) + "," + full.toLatin1()));
        QCOMPARE(sheet.cell(1, 2), QStringLiteral("=") + full.mid(1));
        QCOMPARE(sheet.cell(1, 3), full);
    }

    // The rows come one at a time, in order, each with its cells; the handler can stop the read.
    void rowsInAStream()
    {
        const QString text = write(QStringLiteral("rows.txt"), "a\tb\r\n\r\n\t\tc\r\nd\r\n");
        QList<int> numbers;
        QList<QStringList> cells;
        readSheetRows(text, [&](const SheetRow& row) {
            numbers << row.number();
            cells << QStringList{row.cell(1), row.cell(2), row.cell(3)};
            return true;
        });
        // The empty row is not handed over, but it keeps its number: the next one is 3, so
        // messages about a row match what the spreadsheet shows.
        QCOMPARE(numbers, (QList<int>{1, 3, 4}));
        QCOMPARE(cells, (QList<QStringList>{{"a", "b", ""}, {"", "", "c"}, {"d", "", ""}}));

        const QString book = dir_.filePath(QStringLiteral("rows.xlsx"));
        // B1 stands before A1 in the file. Cells are placed by their reference, so column 1 gives
        // 2 and column 2 gives 1.
        writeZip(book, plainParts("<row r=\"1\"><c r=\"B1\"><v>1</v></c><c r=\"A1\"><v>2</v></c></row>"
                                  "<row r=\"5\"><c r=\"A5\"><v>3</v></c></row><row r=\"9\"><c r=\"A9\"><v>4</v></c></row>"));
        numbers.clear();
        cells.clear();
        readSheetRows(book, [&](const SheetRow& row) {
            numbers << row.number();
            cells << QStringList{row.cell(1), row.cell(2)};
            // Row 5 is handed over and then returns false, so row 9 must not appear among the
            // numbers.
            return row.number() < 5; // stops after row 5
        });
        QCOMPARE(numbers, (QList<int>{1, 5}));
        QCOMPARE(cells.first(), (QStringList{"2", "1"}));

        // Rows going back make a damaged file: a stream cannot put a row before one handed over.
        writeZip(book, plainParts("<row r=\"5\"><c r=\"A5\"><v>1</v></c></row><row r=\"2\"><c r=\"A2\"><v>2</v></c></row>"));
        // Row 2 after row 5 is refused, since row 5 has already reached the handler and cannot be
        // taken back.
        QCOMPARE(refusalOf(book), damaged);
    }

    // The column chooser's captions: the first row alone, whatever lies further down.
    void firstRowOnly()
    {
        const QString book = dir_.filePath(QStringLiteral("first.xlsx"));
        // A1 uses string 2 and C1 string 0, B1 is missing, and row 2 points at string 99 of three.
        // Reading the first row must resolve its own strings and stop before the bad one.
        writeZip(book, plainParts("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>2</v></c><c r=\"C1\" t=\"s\"><v>0</v></c>"
                                  "<c r=\"D1\"><v>7</v></c></row>"
                                  "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>99</v></c></row>",
                                  "<si><t>电话</t></si><si><t>unused</t></si><si><t>客户全称</t></si>"));
        SheetRow first = readFirstRow(book);
        QCOMPARE(first.number(), 1);
        // The missing B1 stays an empty text between its neighbours, so a caption keeps its column
        // number.
        QCOMPARE((QStringList{first.cell(1), first.cell(2), first.cell(3), first.cell(4)}),
                 (QStringList{"客户全称", "", "电话", "7"}));
        // The same file read whole is damaged in row 2.
        QCOMPARE(refusalOf(book), damaged);

        writeZip(book, plainParts("<row r=\"3\"><c r=\"A3\"><v>1</v></c></row>"));
        // The first row means row 1 of the sheet. When the content starts in row 3, the result is
        // a row without cells and not the first filled row.
        QCOMPARE(readFirstRow(book).cellCount(), 0);

        // The second row is one cell of 40000 characters, over the default limit of 32767, so
        // reading the whole file would be refused while its captions can still be read.
        const QString text = write(QStringLiteral("first.csv"), "客户全称,电话\r\n" + QByteArray(40000, 'z') + "\r\n");
        first = readFirstRow(text);
        QCOMPARE((QStringList{first.cell(1), first.cell(2)}), (QStringList{"客户全称", "电话"}));
    }

    // A text table is read in pieces of a megabyte: a character, a line break or a doubled
    // quote cut by a piece's end reads as a whole.
    void piecesJoin_data()
    {
        // Row 2 is "name," + lead + rest + ",end"; the first piece ends `split` bytes into rest.
        QTest::addColumn<QString>("lead");
        QTest::addColumn<QString>("rest");
        QTest::addColumn<int>("split");
        QTest::addColumn<QByteArray>("encoding"); // of the whole text
        QTest::addColumn<QString>("cell");        // row 2, column 2
        // 广 takes three bytes in UTF-8; two end the first piece and the third starts the next.
        // Decoding the pieces apart would give replacement characters.
        QTest::newRow("UTF-8 character") << QString() << QStringLiteral("广州") << 2 << QByteArray("UTF-8") << QStringLiteral("广州");
        QTest::newRow("GB18030 character") << QString() << QStringLiteral("广州") << 1 << QByteArray("GB18030") << QStringLiteral("广州");
        // The pair takes four bytes, so a split of 2 leaves its high half in one piece and its low
        // half in the next.
        QTest::newRow("UTF-16 surrogate pair") << QString() << fourByte << 2 << QByteArray("UTF-16LE") << fourByte;
        // The CR is the first piece's last byte and the LF the second's first. Taken apart they
        // would count as two line ends and put an empty row before "next".
        QTest::newRow("CR LF") << QStringLiteral("x\r") << QStringLiteral("\nnext") << 0 << QByteArray("UTF-8") << QStringLiteral("x");
        // The piece ends after the first of two quotes. Whether that quote closes the cell or is
        // half of a doubled one is known just when the next piece is there.
        QTest::newRow("doubled quote") << QStringLiteral("\"say \"") << QStringLiteral("\"hi\"\"\"") << 0 << QByteArray("UTF-8")
                                       << QStringLiteral("say \"hi\"");
    }
    void piecesJoin()
    {
        QFETCH(QString, lead);
        QFETCH(QString, rest);
        QFETCH(int, split);
        QFETCH(QByteArray, encoding);
        QFETCH(QString, cell);
        const bool utf16 = encoding == "UTF-16LE";
        QStringEncoder encoder(encoding.constData(), utf16 ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
        // Row 1 is "name," and a filler that brings the first piece's end to its place.
        const QByteArray start = encoder.encode(QStringLiteral("name,"));
        // A second encoder, without a byte order mark, is used for the text after the start, so
        // the lengths measured with it are exactly those written.
        QStringEncoder plain(encoding.constData());
        const qsizetype before = QByteArray(plain.encode(QStringLiteral("\r\nname,") + lead)).size() + split;
        // 1 << 20 is the size of a piece. For the UTF-8 character, start is 5 bytes and before is
        // 7 + 2 = 9, so the filler is 1048562 bytes and the piece ends two bytes into 广. If the
        // reader's piece size changes, this number must follow, or the cases no longer cut
        // anything.
        const qsizetype filler = (1 << 20) - start.size() - before;
        // In UTF-16 a filler character takes two bytes. An odd filler would be rounded down and
        // shift the cut by a byte.
        QCOMPARE(filler % (utf16 ? 2 : 1), 0);
        const QByteArray bytes = start + QByteArray(plain.encode(QString(filler / (utf16 ? 2 : 1), QLatin1Char('x'))))
            + QByteArray(plain.encode(QStringLiteral("\r\nname,") + lead + rest + QStringLiteral(",end\r\nlast,1\r\n")));
        ReadLimits limits;
        // The filler cell has up to about a million characters, far over the default limit for a
        // cell, so the limit is raised to two million.
        limits.maxCellChars = 1 << 21;
        const Sheet sheet = readSheet(write(QStringLiteral("pieces.txt"), bytes), limits);
        // The filler crosses no cut, but its length shows that nothing of the first piece was lost
        // or doubled.
        QCOMPARE(sheet.cell(1, 2).size(), filler / (utf16 ? 2 : 1));
        QCOMPARE(sheet.cell(2, 1), QStringLiteral("name"));
        QCOMPARE(sheet.cell(2, 2), cell);
        // Where rest contains the line break, it ends row 2 after "x", so "next" and "end" form
        // row 3. In the other cases "end" stays in row 2 and "last" begins row 3; an extra empty
        // row would fail either check.
        if (rest.contains(QLatin1Char('\n'))) {
            QCOMPARE(sheet.cell(3, 1), QStringLiteral("next"));
            QCOMPARE(sheet.cell(3, 2), QStringLiteral("end"));
        } else {
            QCOMPARE(sheet.cell(2, 3), QStringLiteral("end"));
            QCOMPARE(sheet.cell(3, 1), QStringLiteral("last"));
        }
    }

    void missingFileIsNamed()
    {
        // No case writes a file of this name, so it does not exist in the shared folder.
        const QString path = dir_.filePath(QStringLiteral("none.xlsx"));
        QCOMPARE(refusalOf(path), QStringLiteral("文件不存在或无法打开：") + path);
    }

    // A read in a stream holds one row: neither the number of cells nor the size of a text table
    // or an .xlsx workbook bounds it. A sheet held whole holds at most maxCells cells.
    void boundsOfAStream()
    {
        // Both limits are lower than what the files hold: the text is 15 bytes long and has three
        // cells, so a stream that applied either one would be refused.
        const ReadLimits limits{.maxXlsBytes = 5, .maxCells = 2};
        const QString text = write(QStringLiteral("cells.txt"), "abc\tdef\r\nabcd\r\n");
        const QString book = dir_.filePath(QStringLiteral("cells.xlsx"));
        writeZip(book, plainParts("<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><v>2</v></c></row>"
                                  "<row r=\"2\"><c r=\"A2\"><v>3</v></c></row>"));
        const QString xls = QStringLiteral(PLATFORM_TEST_DATA "/sheet.xls");
        for (const QString& path : {text, book, xls}) {
            qint64 cells = 0;
            // The .xls read gets a limit object without maxXlsBytes, since the size limit does
            // apply to that format even in a stream and five bytes would refuse it. The handler
            // adds up the cells row by row.
            readSheetRows(path, [&cells](const SheetRow& row) {
                cells += row.cellCount();
                return true;
            }, path == xls ? ReadLimits{.maxCells = 2} : limits);
            QCOMPARE(cells, qint64(path == xls ? 5 : 3));
            // With the sheet held whole, the same limit of two cells refuses all three files.
            QCOMPARE(wholeSheetRefusalOf(path, limits.maxCells), QStringLiteral("文件超出导入的上限（最多 2 个单元格）。"));
            // Exactly as many cells as the limit allows are accepted, so the refusal starts at one
            // more; the count also has to agree with the one from the stream.
            QCOMPARE(readSheet(path, ReadLimits{.maxCells = cells}).cellCount(), cells);
        }
    }
};

ORB_GUILESS_TEST(TestSpreadsheetReader)
} // namespace tst_spreadsheet_reader
#include "tst_spreadsheet_reader.moc"
