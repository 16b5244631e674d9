// The platform's paths: reading a worksheet for an import, as .xlsx, as a legacy .xls workbook
// and as tab text.
#include "Bench.h"
#include "platform/excel/WorkbookFixtures.h"

#include "platform/TextFile.h"
#include "platform/excel/SpreadsheetReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

namespace orb::bench {

namespace {

constexpr int sheetRows = 10000;
constexpr int sheetColumns = 12;

// The texts of one row of an import: names, phone numbers, an address, amounts.
QStringList rowTexts(int row)
{
    QStringList cells;
    for (int column = 0; column < sheetColumns; ++column) {
        switch (column % 4) {
        case 0: cells << QStringLiteral("广州测试客户%1有限公司").arg(row * sheetColumns + column); break;
        case 1: cells << QString::number(13800000000LL + row * 7 + column); break;
        case 2: cells << QStringLiteral("天河区第%1街").arg(row % 300); break;
        default: cells << QString::number(row * 0.5 + column, 'g', 15); break;
        }
    }
    return cells;
}

// The folder of the files, written once on first use.
const QTemporaryDir& sheetFolder()
{
    static QTemporaryDir dir;
    return dir;
}

QString writtenXlsx(bool inlineStrings)
{
    const QString path = sheetFolder().filePath(inlineStrings ? QStringLiteral("inline.xlsx") : QStringLiteral("shared.xlsx"));
    if (QFile::exists(path))
        return path;
    QByteArray tmp = QFile::encodeName(sheetFolder().path());
    lxw_workbook_options options{};
    options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
    options.tmpdir = tmp.data();
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    for (int row = 0; row < sheetRows; ++row) {
        const QStringList cells = rowTexts(row);
        for (int column = 0; column < sheetColumns; ++column) {
            if (column % 4 == 3)
                worksheet_write_number(sheet, row, column, cells.at(column).toDouble(), nullptr);
            else
                worksheet_write_string(sheet, row, column, cells.at(column).toUtf8().constData(), nullptr);
        }
    }
    if (workbook_close(book) != LXW_NO_ERROR)
        throw std::runtime_error("libxlsxwriter could not write the benchmark's workbook");
    return path;
}

// A legacy workbook of the same rows, its texts and numbers as text cells, in a compound file: the
// reader checks it and hands it to its own program, which runs freexl.
QString writtenXls()
{
    const QString path = sheetFolder().filePath(QStringLiteral("rows.xls"));
    if (QFile::exists(path))
        return path;
    sheetfixtures::Rows rows;
    for (int row = 0; row < sheetRows; ++row)
        rows.append(rowTexts(row));
    QFile file(path);
    const QByteArray book = sheetfixtures::legacy::compoundFile({{QStringLiteral("Workbook"),
                                                                   sheetfixtures::legacy::workbookStream(rows)}});
    if (!file.open(QIODevice::WriteOnly) || file.write(book) != book.size())
        throw std::runtime_error("cannot write the benchmark's .xls workbook");
    return path;
}

QString writtenTabText()
{
    const QString path = sheetFolder().filePath(QStringLiteral("rows.txt"));
    if (QFile::exists(path))
        return path;
    QString text;
    for (int row = 0; row < sheetRows; ++row)
        text += rowTexts(row).join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(encodeGb18030(text)) < 0)
        throw std::runtime_error("cannot write the benchmark's text table");
    return path;
}

qint64 cellsRead(const QString& path)
{
    const Sheet sheet = readSheet(path);
    return qint64(sheet.rowCount()) * sheet.columnCount();
}

} // namespace

void registerPlatformCases(QList<Case>& cases)
{
    const qint64 cells = qint64(sheetRows) * sheetColumns;
    // The files are written in the untimed preparation, once; they read no database.
    cases.append(sameAtScale({QStringLiteral("spreadsheet: read 10 000 × 12 .xlsx, shared strings"),
                  [](Fixture&) { return cellsRead(writtenXlsx(false)); }, {}, {0, 500, 100},
                  [](Fixture&) { writtenXlsx(false); }, false, cells}));
    cases.append(sameAtScale({QStringLiteral("spreadsheet: read 10 000 × 12 .xlsx, inline strings"),
                  [](Fixture&) { return cellsRead(writtenXlsx(true)); }, {}, {0, 500, 100},
                  [](Fixture&) { writtenXlsx(true); }, false, cells}));
    cases.append(sameAtScale({QStringLiteral("spreadsheet: read 10 000 × 12 .xls"),
                  [](Fixture&) { return cellsRead(writtenXls()); }, {}, {0, 500, 100},
                  [](Fixture&) { writtenXls(); }, false, cells}));
    cases.append(sameAtScale({QStringLiteral("spreadsheet: read 10 000 × 12 GB18030 tab text"),
                  [](Fixture&) { return cellsRead(writtenTabText()); }, {}, {0, 200, 0},
                  [](Fixture&) { writtenTabText(); }, false, cells}));
}

} // namespace orb::bench
