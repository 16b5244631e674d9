#include "platform/excel/SpreadsheetReader.h"

#include "platform/TextFile.h"
#include "platform/excel/SheetParts.h"

#include <QFile>
#include <QRegularExpression>

namespace orb {

namespace sheetparts {

void refuseForeign()
{
    throw UserRefusal(QStringLiteral("无法读取这个文件：它不是有效的 Excel 工作簿或文本表格。"));
}

void refuseDamaged()
{
    throw UserRefusal(QStringLiteral("文件已损坏，无法读取。"));
}

void refuseProtected()
{
    throw UserRefusal(QStringLiteral("文件有密码保护，无法读取。"));
}

void refuseTooLarge()
{
    throw UserRefusal(QStringLiteral("文件超出导入的上限（最多 1048576 行、16384 列、2000000 个单元格）。"));
}

void put(Sheet& sheet, const ReadLimits& limits, qint64 row, qint64 column, const QString& text)
{
    if (text.isEmpty())
        return;
    if (row < 1 || column < 1 || row > limits.maxRows || column > limits.maxColumns
        || text.size() > limits.maxCellChars || sheet.cellCount() >= limits.maxCells)
        refuseTooLarge();
    sheet.set(int(row), int(column), text);
}

} // namespace sheetparts

using namespace sheetparts;

namespace {

quint64 cellKey(int row, int column)
{
    return (quint64(quint32(row)) << 32) | quint32(column);
}

// The spreadsheet writes "'" before a text that would otherwise read as a formula; the value
// itself does not have it.
QString withoutTextMark(const QString& cell)
{
    if (cell.size() >= 2 && cell.at(0) == QLatin1Char('\'')
        && QStringLiteral("=+-@\r").contains(cell.at(1)))
        return cell.mid(1);
    return cell;
}

void putText(Sheet& sheet, const ReadLimits& limits, qint64 row, qint64 column, const QString& text)
{
    put(sheet, limits, row, column, withoutTextMark(text));
}

// Comma-separated text with its quoting: a quoted field may hold commas, doubled quotes and
// line breaks.
void readCommaText(Sheet& sheet, const ReadLimits& limits, const QString& text)
{
    qint64 row = 1;
    qint64 column = 1;
    QString field;
    bool quoted = false;
    bool lineHasContent = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"') && field.isEmpty()) {
            quoted = true;
            lineHasContent = true;
        } else if (c == QLatin1Char(',')) {
            putText(sheet, limits, row, column++, field);
            field.clear();
            lineHasContent = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            putText(sheet, limits, row, column, field);
            field.clear();
            ++row;
            column = 1;
            lineHasContent = false;
        } else {
            field += c;
            lineHasContent = true;
        }
        if (field.size() > limits.maxCellChars)
            refuseTooLarge();
    }
    if (lineHasContent)
        putText(sheet, limits, row, column, field);
}

// Tab-separated text is split plainly: the harvester quotes nothing, and its values may begin
// with a quote.
void readTabText(Sheet& sheet, const ReadLimits& limits, const QStringList& lines)
{
    qint64 row = 0;
    for (const QString& line : lines) {
        ++row;
        qint64 column = 0;
        for (const QStringView cell : QStringView(line).split(QLatin1Char('\t')))
            putText(sheet, limits, row, ++column, cell.toString());
    }
}

Sheet readDelimited(const QByteArray& bytes, const ReadLimits& limits)
{
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (!utf16 && bytes.contains('\0'))
        refuseForeign();
    const QString text = decodeText(bytes);
    Sheet sheet;
    const qsizetype firstBreak = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    const QStringView firstLine = QStringView(text).left(firstBreak < 0 ? text.size() : firstBreak);
    if (firstLine.contains(QLatin1Char('\t')))
        readTabText(sheet, limits, splitTextLines(text));
    else
        readCommaText(sheet, limits, text);
    return sheet;
}

} // namespace

QString Sheet::cell(int row, int column) const
{
    return cells_.value(cellKey(row, column));
}

void Sheet::set(int row, int column, const QString& text)
{
    if (text.isEmpty()) {
        cells_.remove(cellKey(row, column));
        return;
    }
    cells_.insert(cellKey(row, column), text);
    rows_ = std::max(rows_, row);
    columns_ = std::max(columns_, column);
}

Sheet readSheet(const QString& path, const ReadLimits& limits, const ReadProgress& progress)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw UserRefusal(QStringLiteral("文件不存在或无法打开：") + path);
    const qint64 size = file.size();
    if (size > limits.maxFileBytes)
        refuseTooLarge();
    const QByteArray head = file.peek(8);
    if (head.startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")))
        return readXls(path, file.read(limits.maxFileBytes), limits, progress);
    if (head.startsWith(QByteArrayLiteral("PK\x03\x04"))) {
        file.close();
        return readXlsx(path, limits, progress);
    }
    const QByteArray bytes = file.read(limits.maxFileBytes + 1);
    if (bytes.size() > limits.maxFileBytes)
        refuseTooLarge();
    if (progress)
        progress(bytes.size(), bytes.size());
    return readDelimited(bytes, limits);
}

} // namespace orb
