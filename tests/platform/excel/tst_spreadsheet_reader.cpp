// Reading worksheets: .xlsx workbooks and delimited text, told apart by their content, each
// giving the same texts; damaged, foreign and oversized files are refused.

#include "platform/TextFile.h"
#include "platform/excel/SpreadsheetReader.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace orb;

namespace {

using Rows = QList<QStringList>;

// The cells every format must give: blanks kept, a character outside the BMP, a long number.
const QString leadingBlanks = QStringLiteral("  张三");
const QString fourByte = QStringLiteral("广州\U00020000测试");

Rows commonRows()
{
    return {{leadingBlanks, fourByte, QStringLiteral("13800138000")},
            {QStringLiteral("1234.5"), QString(), QStringLiteral("2024-02-29")}};
}

// The sheet as rows, each as wide as the sheet's used columns.
Rows rowsOf(const Sheet& sheet)
{
    Rows rows;
    for (int row = 1; row <= sheet.rowCount(); ++row) {
        QStringList cells;
        for (int column = 1; column <= sheet.columnCount(); ++column)
            cells << sheet.cell(row, column);
        rows << cells;
    }
    return rows;
}

QByteArray utf16le(const QString& text)
{
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    return encoder.encode(text);
}

QString refusalOf(const QString& path, const ReadLimits& limits = {})
{
    try {
        readSheet(path, limits);
    } catch (const UserRefusal& refusal) {
        return refusal.message();
    }
    return QStringLiteral("(read)");
}

const QString foreign = QStringLiteral("无法读取这个文件：它不是有效的 Excel 工作簿或文本表格。");
const QString tooLarge = QStringLiteral("文件超出导入的上限（最多 1048576 行、16384 列、2000000 个单元格）。");

} // namespace

class TestSpreadsheetReader : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir_.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private Q_SLOTS:
    void delimitedText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Rows>("rows");

        // The trailing row holds only empty cells: it is not part of the used range.
        const QString tabText = leadingBlanks + u'\t' + fourByte + QStringLiteral("\t13800138000\r\n")
            + QStringLiteral("1234.5\t\t2024-02-29\r\n\t\t\r\n");
        QTest::newRow("tabs, GB18030") << encodeGb18030(tabText) << commonRows();
        QTest::newRow("tabs, UTF-8") << tabText.toUtf8() << commonRows();
        QTest::newRow("tabs, UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + tabText.toUtf8()
                                              << commonRows();
        QTest::newRow("tabs, UTF-16 LE (Unicode text)") << utf16le(tabText) << commonRows();
        QTest::newRow("tabs, LF and lone CR")
            << (leadingBlanks + u'\t' + fourByte + QStringLiteral("\t13800138000\r1234.5\t\t2024-02-29\n")).toUtf8()
            << commonRows();
        QTest::newRow("commas, unquoted")
            << (leadingBlanks + u',' + fourByte + QStringLiteral(",13800138000\r\n1234.5,,2024-02-29\r\n,,\r\n")).toUtf8()
            << commonRows();
        QTest::newRow("commas, quoted comma, quote and line break")
            << QByteArray("\"a,b\",\"two\r\nlines\",\"say \"\"hi\"\"\"\nplain,,last")
            << Rows{{QStringLiteral("a,b"), QStringLiteral("two\r\nlines"), QStringLiteral("say \"hi\"")},
                    {QStringLiteral("plain"), QString(), QStringLiteral("last")}};
        // A tab file's values are not quoted: a leading quote is part of the value.
        QTest::newRow("tabs keep quotes") << QByteArray("\"x\ty,z\"\r\n")
                                          << Rows{{QStringLiteral("\"x"), QStringLiteral("y,z\"")}};
        QTest::newRow("text marks dropped")
            << QByteArray("'=SUM(A1)\t'+8613800138000\t'-5\t'@home\t'plain\t''=x\t'\r\n")
            << Rows{{QStringLiteral("=SUM(A1)"), QStringLiteral("+8613800138000"), QStringLiteral("-5"),
                     QStringLiteral("@home"), QStringLiteral("'plain"), QStringLiteral("''=x"),
                     QStringLiteral("'")}};
        QTest::newRow("text mark before a line break") << QByteArray("\"'\rx\",b")
                                                       << Rows{{QStringLiteral("\rx"), QStringLiteral("b")}};
        QTest::newRow("empty file") << QByteArray() << Rows{};
    }
    void delimitedText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Rows, rows);

        qint64 done = -1;
        qint64 total = -1;
        const Sheet sheet = readSheet(write(QStringLiteral("table.xlsx"), bytes), {},
                                      [&](qint64 d, qint64 t) { done = d, total = t; });
        QCOMPARE(rowsOf(sheet), rows);
        QCOMPARE(sheet.cell(0, 1), QString());
        QCOMPARE(sheet.cell(sheet.rowCount() + 1, 1), QString());
        QCOMPARE(done, qint64(bytes.size()));
        QCOMPARE(total, qint64(bytes.size()));
    }

    // The harvester's result file for the spreadsheet is tab text, whatever its name says.
    void harvesterResultFileReadsAsText()
    {
        const Sheet sheet = readSheet(QStringLiteral(HARVESTER_TEST_DATA "/Infos.xls"));
        QCOMPARE(sheet.rowCount(), 4);
        QCOMPARE(sheet.cell(1, 1), QStringLiteral("序号"));
        QCOMPARE(sheet.cell(1, 2), QStringLiteral("客户全称"));
        QCOMPARE(sheet.cell(1, 3), QStringLiteral("电话"));
        QCOMPARE(sheet.cell(2, 3), QStringLiteral("028-85551234"));
        QCOMPARE(sheet.cell(4, 1), QStringLiteral("3"));
        QCOMPARE(sheet.cell(4, 3), QStringLiteral("029-88776655"));
        QCOMPARE(sheet.columnCount(), 3);
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("maxRows");
        QTest::addColumn<int>("maxColumns");
        QTest::addColumn<qint64>("maxFileBytes");
        QTest::addColumn<QString>("message");

        QTest::newRow("NUL byte") << QByteArray("a\tb\0c\r\n", 7) << 10 << 10 << qint64(1000) << foreign;
        QTest::newRow("rows over the limit") << QByteArray("a\nb\nc\n") << 2 << 10 << qint64(1000) << tooLarge;
        QTest::newRow("columns over the limit") << QByteArray("a,b,c\n") << 10 << 2 << qint64(1000) << tooLarge;
        QTest::newRow("file over the limit") << QByteArray("a,b,c\n") << 10 << 10 << qint64(5) << tooLarge;
    }
    void refusals()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, maxRows);
        QFETCH(int, maxColumns);
        QFETCH(qint64, maxFileBytes);
        QFETCH(QString, message);

        ReadLimits limits;
        limits.maxRows = maxRows;
        limits.maxColumns = maxColumns;
        limits.maxFileBytes = maxFileBytes;
        QCOMPARE(refusalOf(write(QStringLiteral("refused.txt"), bytes), limits), message);
    }

    void missingFileIsNamed()
    {
        const QString path = dir_.filePath(QStringLiteral("none.xlsx"));
        QCOMPARE(refusalOf(path), QStringLiteral("文件不存在或无法打开：") + path);
    }

    // Limits on the cells themselves: a cell's length and the number of cells.
    void cellLimits()
    {
        ReadLimits limits;
        limits.maxCellChars = 3;
        const QString path = write(QStringLiteral("long.txt"), "abc\tdef\r\nabcd\r\n");
        QCOMPARE(refusalOf(path, limits), tooLarge);
        limits = {};
        limits.maxCells = 2;
        QCOMPARE(refusalOf(path, limits), tooLarge);
        limits.maxCells = 3;
        QCOMPARE(readSheet(path, limits).rowCount(), 2);
    }
};

QTEST_GUILESS_MAIN(TestSpreadsheetReader)
#include "tst_spreadsheet_reader.moc"
