#include "platform/excel/SpreadsheetReader.h"

#include "platform/TextFile.h"
#include "platform/excel/SheetParts.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace orb {

namespace {

// A size as the refusals name it: whole megabytes where it is one.
QString sizeText(qint64 bytes)
{
    constexpr qint64 mega = 1024 * 1024;
    return bytes % mega == 0 ? QStringLiteral("%1 MB").arg(bytes / mega) : QStringLiteral("%1 字节").arg(bytes);
}

// A refusal for a file over one of the reader's limits, which `limit` names.
[[noreturn]] void refuseOver(const QString& limit)
{
    throw UserRefusal(QStringLiteral("文件超出导入的上限（%1）。").arg(limit));
}

} // namespace

QString fileNotOpenedMessage(const QString& path)
{
    return QStringLiteral("文件不存在或无法打开：") + path;
}

QString cellTooLongMessage(const ReadLimits& limits, qint64 row, qint64 column)
{
    return QStringLiteral("第%1行第%2列的内容太长（一个单元格最多 %3 个字符）。")
        .arg(row)
        .arg(column)
        .arg(limits.maxCellChars);
}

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

void refuseRows(const ReadLimits& limits)
{
    refuseOver(QStringLiteral("最多 %1 行").arg(limits.maxRows));
}

void refuseColumns(const ReadLimits& limits)
{
    refuseOver(QStringLiteral("最多 %1 列").arg(limits.maxColumns));
}

void refuseXlsSize(const ReadLimits& limits)
{
    refuseOver(QStringLiteral(".xls 文件最大 %1").arg(sizeText(limits.maxXlsBytes)));
}

void refuseXlsGrid(const ReadLimits& limits)
{
    refuseOver(QStringLiteral(".xls 文件的工作表共最多 %1 个单元格").arg(limits.maxXlsGridCells));
}

void refusePartSize(const ReadLimits& limits)
{
    refuseOver(QStringLiteral("工作簿的每个部分解压后最大 %1").arg(sizeText(limits.maxPartBytes)));
}

void refuseCellLength(const ReadLimits& limits, qint64 row, qint64 column)
{
    throw UserRefusal(cellTooLongMessage(limits, row, column));
}

void refuseCellLength(const ReadLimits& limits)
{
    throw UserRefusal(QStringLiteral("文件中有一段文字超出导入的上限（一个单元格最多 %1 个字符）。").arg(limits.maxCellChars));
}

void refuseRowLength(const ReadLimits& limits, qint64 row)
{
    throw UserRefusal(QStringLiteral("第%1行的内容太长（一行最多 %2 个字符）。").arg(row).arg(limits.maxRowChars));
}

void refuseXlsReaderMemory(qint64 bytes)
{
    refuseOver(QStringLiteral("读取这个 .xls 文件最多用 %1 内存").arg(sizeText(bytes)));
}

void refuseXlsReaderTime(int seconds)
{
    refuseOver(QStringLiteral("读取这个 .xls 文件最多用 %1 秒处理器时间").arg(seconds));
}

void refuseXlsReaderEnded()
{
    throw UserRefusal(QStringLiteral("无法读取 .xls 文件：读取它的程序意外中止了，文件不一定已损坏。"
                                     "请在办公软件中打开它，另存为 .xlsx 或 CSV 文件后再试。"));
}

void refuseSharedStringCount(const ReadLimits& limits)
{
    refuseOver(QStringLiteral("共享字符串最多 %1 个").arg(limits.maxSharedStrings));
}

void refuseSharedChars(const ReadLimits& limits)
{
    refuseOver(QStringLiteral("共享字符串共最多 %1 个字符").arg(limits.maxSharedChars));
}

void refuseCellFormats(const ReadLimits& limits)
{
    refuseOver(QStringLiteral("单元格格式最多 %1 个").arg(limits.maxStyles));
}

void refuseNumberFormats(const ReadLimits& limits)
{
    refuseOver(QStringLiteral("数字格式最多 %1 个").arg(limits.maxStyles));
}

QString numberText(double value)
{
    return QString::asprintf("%.15g", value);
}

QString truthText(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

void RowSink::put(qint64 row, qint64 column, const QString& text)
{
    if (text.isEmpty())
        return;
    // A reference without a column or a row is no place in any grid.
    if (row < 1 || column < 1)
        refuseDamaged();
    if (row > limits_.maxRows)
        refuseRows(limits_);
    if (column > limits_.maxColumns)
        refuseColumns(limits_);
    if (text.size() > limits_.maxCellChars)
        refuseCellLength(limits_, row, column);
    if (row != row_.number()) {
        if (row < row_.number())
            refuseDamaged();
        handOver();
        row_.reset(int(row));
    }
    // Checked before the text is held: a row holds at most its limit.
    if (row_.characters() + text.size() > limits_.maxRowChars)
        refuseRowLength(limits_, row);
    row_.set(int(column), text);
}

void RowSink::rowEnded()
{
    handOver();
    row_.reset(row_.number());
}

void RowSink::finish()
{
    handOver();
    row_.reset(0);
}

void RowSink::handOver()
{
    if (row_.cellCount() == 0)
        return;
    if (!handler_(row_))
        throw StopReading();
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

// The text tables are read in pieces of this many bytes.
constexpr qint64 textPieceBytes = 1 << 20;

// A text table's fields, pushed in a character at a time; a field gathers at most one character
// beyond a cell's limit (a text mark before a full cell) before the read is refused.
class TextTable {
public:
    explicit TextTable(RowSink& rows) : rows_(rows) {}

protected:
    void endField()
    {
        rows_.put(row_, column_, withoutTextMark(field_));
        field_.clear();
    }
    void checkField()
    {
        if (field_.size() > rows_.limits().maxCellChars + 1)
            refuseCellLength(rows_.limits(), row_, column_);
    }
    // A LF right after a CR that ended a line: it belongs to the same line break.
    bool breakGoesOn(QChar c)
    {
        const bool goesOn = afterCr_ && c == QLatin1Char('\n');
        afterCr_ = false;
        return goesOn;
    }
    // CR or LF: the line, and its row, end.
    void endLine(QChar c)
    {
        afterCr_ = c == QLatin1Char('\r');
        endField();
        rows_.rowEnded();
        ++row_;
        column_ = 1;
    }

    RowSink& rows_;
    qint64 row_ = 1;
    qint64 column_ = 1;
    QString field_;
    bool afterCr_ = false; // the last character ended a line with CR
};

// Comma-separated text with its quoting: a quoted field may hold commas, doubled quotes and
// line breaks.
class CommaText : public TextTable {
public:
    using TextTable::TextTable;

    void push(QStringView text)
    {
        for (const QChar c : text)
            push(c);
    }
    void finish()
    {
        if (lineHasContent_)
            endField();
    }

private:
    void push(QChar c)
    {
        if (breakGoesOn(c))
            return;
        if (quoteInQuotes_) {
            quoteInQuotes_ = false;
            if (c == QLatin1Char('"')) { // a doubled quote stands for one
                field_ += c;
                checkField();
                return;
            }
            quoted_ = false; // the quoting ended; c is read as outside it
        }
        if (quoted_) {
            if (c == QLatin1Char('"'))
                quoteInQuotes_ = true;
            else
                field_ += c;
            checkField();
            return;
        }
        if (c == QLatin1Char('"') && field_.isEmpty()) {
            quoted_ = true;
            lineHasContent_ = true;
        } else if (c == QLatin1Char(',')) {
            endField();
            ++column_;
            lineHasContent_ = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            endLine(c);
            lineHasContent_ = false;
        } else {
            field_ += c;
            lineHasContent_ = true;
        }
        checkField();
    }

    bool quoted_ = false;
    // A quote inside quotes: it ends the quoting, or with a quote after it stands for one.
    bool quoteInQuotes_ = false;
    bool lineHasContent_ = false;
};

// Tab-separated text is split plainly: the harvester quotes nothing, and its values may begin
// with a quote. Lines end at CR LF, LF or a lone CR.
class TabText : public TextTable {
public:
    using TextTable::TextTable;

    void push(QStringView text)
    {
        for (const QChar c : text) {
            if (breakGoesOn(c))
                continue;
            if (c == QLatin1Char('\t')) {
                endField();
                ++column_;
            } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                endLine(c);
            } else {
                field_ += c;
                checkField();
            }
        }
    }
    void finish() { endField(); }
};

// A delimited text table, read twice in pieces: once for its encoding (as decodeText tells it)
// and whether its first line holds a tab, then for its rows. Only a piece and the row being read
// are held, however large the file.
void readDelimited(QFile& file, RowSink& rows, const ReadProgress& progress)
{
    const qint64 size = file.size();
    const QByteArray head = file.peek(4);
    const bool utf16 = head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF");
    const auto marked = QStringConverter::encodingForData(head);
    // The first line holds a tab: tab-separated, else comma-separated. The line breaks and the
    // tab are single bytes in every encoding but a marked one, which is decoded to find them.
    std::optional<bool> tabs;
    std::optional<QStringDecoder> markedDecoder;
    if (marked)
        markedDecoder.emplace(*marked);
    QStringDecoder decoder = textDecoderFor(file, [&](QByteArrayView piece) {
        if (!utf16 && piece.contains('\0'))
            refuseForeign();
        if (tabs)
            return;
        if (markedDecoder) {
            const QString text = markedDecoder->decode(piece);
            for (const QChar c : text) {
                if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                    tabs = c == QLatin1Char('\t');
                    return;
                }
            }
            return;
        }
        for (const char byte : piece) {
            if (byte == '\t' || byte == '\r' || byte == '\n') {
                tabs = byte == '\t';
                return;
            }
        }
    });
    if (!file.seek(0))
        refuseDamaged();
    CommaText commas(rows);
    TabText tabbed(rows);
    qint64 done = 0;
    QString text;
    for (;;) {
        const QByteArray piece = file.read(textPieceBytes);
        if (piece.isEmpty())
            break;
        done += piece.size();
        text = decoder.decode(piece);
        if (tabs.value_or(false))
            tabbed.push(text);
        else
            commas.push(text);
        if (progress)
            progress(std::min(done, size), size);
    }
    if (tabs.value_or(false))
        tabbed.finish();
    else
        commas.finish();
    rows.finish();
    if (progress)
        progress(size, size);
}

void readRows(const QString& path, RowSink& rows, const ReadProgress& progress)
{
    const ReadLimits& limits = rows.limits();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw UserRefusal(fileNotOpenedMessage(path));
    const QByteArray head = file.peek(8);
    if (head.startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))) {
        // The whole file is checked in memory, and freexl keeps its strings.
        const qint64 size = file.size();
        if (size > limits.maxXlsBytes)
            refuseXlsSize(limits);
        QByteArray bytes = file.read(limits.maxXlsBytes);
        file.close();
        readXls(size, std::move(bytes), rows, progress);
        return;
    }
    if (head.startsWith(QByteArrayLiteral("PK\x03\x04"))) {
        file.close();
        readXlsx(path, rows, progress);
        return;
    }
    readDelimited(file, rows, progress);
}

} // namespace

QString SheetRow::cell(int column) const
{
    const auto it = std::lower_bound(cells_.cbegin(), cells_.cend(), column,
                                     [](const std::pair<int, QString>& cell, int c) { return cell.first < c; });
    return it != cells_.cend() && it->first == column ? it->second : QString();
}

void SheetRow::reset(int number)
{
    number_ = number;
    cells_.clear();
    characters_ = 0;
}

void SheetRow::set(int column, const QString& text)
{
    // Cells mostly come in column order: they are added at the end.
    auto it = cells_.isEmpty() || cells_.last().first < column
        ? cells_.end()
        : std::lower_bound(cells_.begin(), cells_.end(), column,
                           [](const std::pair<int, QString>& cell, int c) { return cell.first < c; });
    if (it != cells_.end() && it->first == column) {
        characters_ += text.size() - it->second.size();
        if (text.isEmpty())
            cells_.erase(it);
        else
            it->second = text;
        return;
    }
    if (!text.isEmpty()) {
        cells_.insert(it, {column, text});
        characters_ += text.size();
    }
}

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

void readSheetRows(const QString& path, const SheetRowHandler& row, const ReadLimits& limits,
                   const ReadProgress& progress)
{
    RowSink rows(limits, row);
    try {
        readRows(path, rows, progress);
    } catch (const StopReading&) {
    }
}

Sheet readSheet(const QString& path, const ReadLimits& limits, const ReadProgress& progress)
{
    Sheet sheet;
    readSheetRows(
        path,
        [&sheet, &limits](const SheetRow& row) {
            // Held whole, the sheet's cells take the memory a stream does not.
            if (sheet.cellCount() + row.cellCount() > limits.maxCells)
                refuseOver(QStringLiteral("最多 %1 个单元格").arg(limits.maxCells));
            for (const auto& [column, text] : row.cells())
                sheet.set(row.number(), column, text);
            return true;
        },
        limits, progress);
    return sheet;
}

SheetRow readFirstRow(const QString& path, const ReadLimits& limits)
{
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && file.peek(4).startsWith(QByteArrayLiteral("PK\x03\x04"))) {
            file.close();
            return readXlsxFirstRow(path, limits);
        }
    }
    SheetRow first;
    first.reset(1);
    readSheetRows(
        path,
        [&first](const SheetRow& row) {
            if (row.number() == 1)
                first = row;
            return false;
        },
        limits);
    return first;
}

} // namespace orb
