// .xlsx workbooks: a zip of XML parts, each parsed as a stream straight out of the zip so that
// no size the file declares decides an allocation. The worksheet's rows are handed on as they
// are parsed; what a workbook shares between its rows (strings, formats) is held within bounds
// checked before each entry is kept, and no element may nest deeper than a worksheet needs.

#include "platform/excel/SheetParts.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTime>
#include <QXmlStreamReader>

#include <minizip/unzip.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

namespace orb::sheetparts {

namespace {

// One part of the zip as a sequential device, unpacked as it is read and cut off at the limit.
// It is cut off as well at a text between two tags longer than any cell's (32 767 characters,
// each escaped at most as "&#x10FFFF;"): a bomb of blanks would otherwise become one string of
// twice its size.
class ZipPart : public QIODevice {
public:
    static constexpr qint64 maxTextRun = 1 << 20;

    ZipPart(unzFile zip, qint64 limit, qint64& unpacked)
        : zip_(zip), limit_(limit), unpacked_(unpacked)
    {
    }
    ~ZipPart() override
    {
        if (isOpen())
            unzCloseCurrentFile(zip_);
    }

    bool isSequential() const override { return true; }
    bool atEnd() const override { return ended_ || tooLarge_ || textTooLong_ || broken_; }
    bool tooLarge() const { return tooLarge_; }
    bool textTooLong() const { return textTooLong_; }
    bool broken() const { return broken_; }
    qint64 unpacked() const { return size_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (maxSize <= 0)
            return 0;
        const int got = unzReadCurrentFile(zip_, data, unsigned(std::min<qint64>(maxSize, 1 << 20)));
        if (got < 0) {
            broken_ = true;
            return -1;
        }
        if (got == 0)
            ended_ = true;
        size_ += got;
        unpacked_ += got;
        if (size_ > limit_) {
            tooLarge_ = true;
            return -1;
        }
        // The bytes between two markups: the XML reader gathers them into one text in memory. A
        // run that ends in these bytes is as long as the run before them and their bytes up to
        // the first markup.
        const void* first = std::memchr(data, '<', size_t(got));
        const qint64 leading = first ? static_cast<const char*>(first) - data : got;
        if (textRun_ + leading > maxTextRun) {
            textTooLong_ = true;
            return -1;
        }
        const void* last = memrchr(data, '<', size_t(got));
        textRun_ = last ? data + got - static_cast<const char*>(last) - 1 : textRun_ + got;
        return got;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    unzFile zip_;
    qint64 limit_;
    qint64& unpacked_;
    qint64 size_ = 0;
    qint64 textRun_ = 0;
    bool ended_ = false;
    bool tooLarge_ = false;
    bool textTooLong_ = false;
    bool broken_ = false;
};

// The types of relationships and of the parts differ between the transitional and the strict
// namespaces; their last segment does not.
bool typeIs(QStringView type, QLatin1StringView last)
{
    return type.endsWith(QLatin1Char('/') + QString(last));
}

QString relsPathOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// A target relative to the folder of the part that names it, or absolute from the zip's root.
QString targetPath(const QString& from, const QString& target)
{
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target.mid(1));
    const qsizetype slash = from.lastIndexOf(QLatin1Char('/'));
    return QDir::cleanPath(from.left(slash + 1) + target);
}

// Excel writes characters XML cannot hold as _xHHHH_.
QString unescaped(const QString& text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype at = 0;
    auto it = escape.globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        out += QStringView(text).mid(at, match.capturedStart() - at);
        out += QChar(char16_t(match.captured(1).toUShort(nullptr, 16)));
        at = match.capturedEnd();
    }
    out += QStringView(text).mid(at);
    return out;
}

enum class DateKind : quint8 { None, Date, Time };

DateKind builtInKind(int id)
{
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47))
        return DateKind::Time;
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return DateKind::Date;
    return DateKind::None;
}

// A custom format shows a date when it has y, m, d, h or s outside quotes, brackets and escapes;
// with only hours, minutes and seconds it is a time.
DateKind customKind(const QString& code)
{
    QString bare;
    bool quoted = false;
    bool bracket = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (quoted) {
            quoted = c != QLatin1Char('"');
        } else if (bracket) {
            bracket = c != QLatin1Char(']');
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('[')) {
            bracket = true;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
        } else {
            bare += c.toLower();
        }
    }
    const bool date = bare.contains(QLatin1Char('y')) || bare.contains(QLatin1Char('d'));
    const bool time = bare.contains(QLatin1Char('h')) || bare.contains(QLatin1Char('s'));
    if (date || (bare.contains(QLatin1Char('m')) && !time))
        return DateKind::Date;
    return time ? DateKind::Time : DateKind::None;
}

QString dateText(double serial, DateKind kind, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466)
        return numberText(serial);
    const qint64 seconds = std::llround(serial * 86400.0);
    const qint64 days = seconds / 86400;
    const QTime time = QTime(0, 0).addSecs(int(seconds % 86400));
    if (kind == DateKind::Time)
        return time.toString(QStringLiteral("HH:mm:ss"));
    // Serial 60 is the 29 February 1900 the spreadsheet counts for Lotus's sake; days before it
    // sit one later than a plain count gives.
    QDate epoch = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    if (!date1904 && days < 61)
        epoch = QDate(1899, 12, 31);
    const QString day = epoch.addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
    return seconds % 86400 ? day + u' ' + time.toString(QStringLiteral("HH:mm:ss")) : day;
}

// Column letters and row digits of a reference ("AB12"); 0 for a part that is missing.
void parseReference(QStringView reference, qint64& row, qint64& column, const ReadLimits& limits)
{
    column = 0;
    row = 0;
    qsizetype i = 0;
    for (; i < reference.size() && reference.at(i).isLetter(); ++i) {
        column = column * 26 + (reference.at(i).toUpper().unicode() - 'A' + 1);
        if (column > 1 << 24)
            refuseColumns(limits);
    }
    for (; i < reference.size(); ++i) {
        const QChar c = reference.at(i);
        if (!c.isDigit())
            refuseDamaged();
        row = row * 10 + c.digitValue();
        if (row > 1LL << 40)
            refuseRows(limits);
    }
}

// A workbook's shared strings, packed: their characters one after another in large blocks, and
// for each string one number that says where it is and how long. A string over a cell's limit
// is kept as a mark only: the cell that uses it is refused with its place. In the first-row read
// only the strings that row uses are kept.
class SharedStrings {
public:
    explicit SharedStrings(const ReadLimits& limits) : limits_(limits) {}

    void keepOnly(QSet<qint64> wanted)
    {
        selective_ = true;
        wanted_ = std::move(wanted);
    }

    // The next string; its bounds are checked before it is kept.
    void add(const QString& text, bool tooLong)
    {
        if (count_ >= limits_.maxSharedStrings)
            refuseSharedStringCount(limits_);
        const qint64 index = count_++;
        if (selective_) {
            if (wanted_.contains(index))
                kept_.insert(index, tooLong ? std::optional<QString>() : std::optional<QString>(text));
            return;
        }
        if (tooLong || text.size() >= qsizetype(lengthMask)) {
            entries_.append(lengthMask);
            return;
        }
        if (chars_ + text.size() > limits_.maxSharedChars)
            refuseSharedChars(limits_);
        chars_ += text.size();
        if (blocks_.isEmpty() || blocks_.last().capacity() - blocks_.last().size() < text.size()) {
            // A string longer than a block (only under a caller's own cell limit) has one of its own.
            if (blocks_.size() > int(blockMask))
                refuseSharedChars(limits_);
            blocks_.append(QString());
            blocks_.last().reserve(std::max<qsizetype>(blockChars, text.size()));
        }
        QString& block = blocks_.last();
        entries_.append(quint64(blocks_.size() - 1) << 48 | quint64(block.size()) << 28 | quint64(text.size()));
        block += text;
    }

    // The string at `index`; nothing when it was over a cell's limit. An index the workbook does
    // not have makes it damaged.
    std::optional<QString> at(qint64 index) const
    {
        if (index < 0 || index >= count_)
            refuseDamaged();
        if (selective_)
            return kept_.value(index);
        const quint64 entry = entries_.at(index);
        const qsizetype length = qsizetype(entry & lengthMask);
        if (length == qsizetype(lengthMask))
            return std::nullopt;
        return blocks_.at(qsizetype(entry >> 48)).mid(qsizetype(entry >> 28 & 0xFFFFF), length);
    }

private:
    // An entry: block (16 bits), the offset in it (20 bits: a block holds 2^20 characters, a
    // string of its own starts at 0), the length (28 bits, all ones: over the cell limit).
    static constexpr qsizetype blockChars = 1 << 20;
    static constexpr quint64 blockMask = 0xFFFF;
    static constexpr quint64 lengthMask = 0x0FFFFFFF;

    const ReadLimits& limits_;
    qint64 count_ = 0;
    qint64 chars_ = 0;
    QList<QString> blocks_;
    QList<quint64> entries_;
    bool selective_ = false;
    QSet<qint64> wanted_;
    QHash<qint64, std::optional<QString>> kept_;
};

// A cell as the worksheet has it, before its value becomes text.
struct RawCell {
    qint64 row = 0;
    qint64 column = 0;
    QString type;
    QString value;
    std::optional<QString> inlineText = QString(); // nothing: an inline string over the cell's limit
    int style = 0;
};

class Workbook {
public:
    Workbook(const QString& path, const ReadLimits& limits, const ReadProgress& progress)
        : limits_(limits), progress_(progress), shared_(limits)
    {
        zip_ = unzOpen64(QFile::encodeName(path).constData());
        if (!zip_)
            refuseDamaged();
        // Progress counts the worksheet's unpacked bytes against its size, shown as a part of
        // the whole file's size.
        QFile file(path);
        total_ = file.size();
    }
    ~Workbook() { unzClose(zip_); }

    void read(RowSink& rows)
    {
        const Parts parts = locate();
        if (!parts.shared.isEmpty())
            readSharedStrings(parts.shared);
        if (!parts.styles.isEmpty())
            readStyles(parts.styles);
        readWorksheet(parts.sheet, [&](RawCell& cell) { rows.put(cell.row, cell.column, cellText(cell)); });
        rows.finish();
        if (progress_)
            progress_(total_, total_);
    }

    // The cells of the first row; the shared strings are read for those it uses only.
    SheetRow firstRow()
    {
        const Parts parts = locate();
        if (!parts.styles.isEmpty())
            readStyles(parts.styles);
        QList<RawCell> cells;
        // The row's texts as they are held, within the row's bound.
        qint64 held = 0;
        try {
            readWorksheet(parts.sheet, [&](RawCell& cell) {
                if (cell.row > 1)
                    throw StopReading();
                held += cell.value.size() + (cell.inlineText ? cell.inlineText->size() : 0);
                if (held > limits_.maxRowChars)
                    refuseRowLength(limits_, 1);
                cells.append(std::move(cell));
            });
        } catch (const StopReading&) {
        }
        QSet<qint64> wanted;
        for (const RawCell& cell : std::as_const(cells)) {
            if (cell.type == QLatin1String("s"))
                wanted.insert(cell.value.toLongLong());
        }
        if (!wanted.isEmpty() && !parts.shared.isEmpty()) {
            shared_.keepOnly(wanted);
            readSharedStrings(parts.shared);
        }
        SheetRow row;
        row.reset(1);
        for (const RawCell& cell : std::as_const(cells)) {
            const QString text = cellText(cell);
            if (text.size() > limits_.maxCellChars)
                refuseCellLength(limits_, cell.row, cell.column);
            if (row.characters() + text.size() > limits_.maxRowChars)
                refuseRowLength(limits_, 1);
            row.set(int(cell.column), text);
        }
        return row;
    }

private:
    struct Parts {
        QString sheet;
        QString shared;
        QString styles;
    };

    unzFile zip_ = nullptr;
    const ReadLimits& limits_;
    const ReadProgress& progress_;
    qint64 total_ = 0;
    qint64 unpacked_ = 0;
    int depth_ = 0;
    // The worksheet being parsed and its declared size, for the progress.
    const ZipPart* sheetPart_ = nullptr;
    qint64 sheetSize_ = 0;
    // The cell being parsed, to name it when its text runs past any cell's.
    std::optional<std::pair<qint64, qint64>> inCell_;
    bool date1904_ = false;
    SharedStrings shared_;
    QList<DateKind> styleKinds_;

    Parts locate()
    {
        const QString workbook = relationTarget(QString(), QLatin1StringView("officeDocument"));
        if (workbook.isEmpty())
            refuseForeign();
        const QString sheetId = readWorkbook(workbook);
        Parts parts;
        forEachRelation(workbook, [&](const QString& id, const QString& type, const QString& target) {
            if (id == sheetId)
                parts.sheet = target;
            else if (typeIs(type, QLatin1StringView("sharedStrings")))
                parts.shared = target;
            else if (typeIs(type, QLatin1StringView("styles")))
                parts.styles = target;
        });
        if (parts.sheet.isEmpty())
            refuseDamaged();
        return parts;
    }

    bool has(const QString& part)
    {
        return unzLocateFile(zip_, part.toUtf8().constData(), 1) == UNZ_OK;
    }

    // The next token of the part; false at its end or at an error. Every read of a part goes
    // through here, so that no element nests deeper than the limit before it is refused.
    bool step(QXmlStreamReader& xml)
    {
        if (xml.atEnd())
            return false;
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::DTD)
            refuseDamaged();
        if (token == QXmlStreamReader::StartElement) {
            if (++depth_ > limits_.maxDepth)
                refuseDamaged();
        } else if (token == QXmlStreamReader::EndElement) {
            --depth_;
        }
        if (progress_ && sheetPart_)
            reportProgress();
        return token != QXmlStreamReader::Invalid && token != QXmlStreamReader::EndDocument;
    }

    // Skips the rest of the element whose start was just read.
    void skipElement(QXmlStreamReader& xml)
    {
        const int depth = depth_;
        while (depth_ >= depth && step(xml)) {
        }
    }

    // Parses a part, handing each start element to the handler; false when the part is missing.
    template <typename Handler>
    bool parse(const QString& part, Handler&& handler, bool worksheet = false)
    {
        if (!has(part))
            return false;
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            refuseDamaged();
        if (info.flag & 1)
            refuseProtected();
        if (unzOpenCurrentFile(zip_) != UNZ_OK)
            refuseDamaged();
        ZipPart device(zip_, limits_.maxPartBytes, unpacked_);
        device.open(QIODevice::ReadOnly);
        QXmlStreamReader xml(&device);
        depth_ = 0;
        inCell_.reset();
        if (worksheet) {
            sheetPart_ = &device;
            sheetSize_ = qint64(info.uncompressed_size);
        }
        struct Done {
            const ZipPart*& part;
            ~Done() { part = nullptr; }
        } done{sheetPart_};
        while (step(xml)) {
            if (xml.isStartElement())
                handler(xml);
        }
        if (device.tooLarge())
            refusePartSize(limits_);
        if (device.textTooLong()) {
            if (inCell_)
                refuseCellLength(limits_, inCell_->first, inCell_->second);
            refuseCellLength(limits_);
        }
        if (xml.hasError() || device.broken())
            refuseDamaged();
        return true;
    }

    qint64 lastReported_ = -1;
    void reportProgress()
    {
        const qint64 done = sheetPart_->unpacked();
        if (done - lastReported_ < (1 << 20))
            return;
        lastReported_ = done;
        const qint64 size = std::max(sheetSize_, done);
        progress_(size > 0 ? qint64(double(done) / double(size) * double(total_)) : 0, total_);
    }

    template <typename Handler>
    void forEachRelation(const QString& from, Handler&& handler)
    {
        const QString rels = from.isEmpty() ? QStringLiteral("_rels/.rels") : relsPathOf(from);
        parse(rels, [&](QXmlStreamReader& xml) {
            if (xml.name() != QLatin1String("Relationship"))
                return;
            const auto attributes = xml.attributes();
            if (attributes.value(QLatin1String("TargetMode")) == QLatin1String("External"))
                return;
            handler(attributes.value(QLatin1String("Id")).toString(),
                    attributes.value(QLatin1String("Type")).toString(),
                    targetPath(from, attributes.value(QLatin1String("Target")).toString()));
        });
    }

    QString relationTarget(const QString& from, QLatin1StringView type)
    {
        QString found;
        forEachRelation(from, [&](const QString&, const QString& relationType, const QString& target) {
            if (found.isEmpty() && typeIs(relationType, type))
                found = target;
        });
        return found;
    }

    static QString relationIdOf(const QXmlStreamAttributes& attributes)
    {
        for (const QXmlStreamAttribute& attribute : attributes)
            if (attribute.name() == QLatin1String("id") && !attribute.namespaceUri().isEmpty())
                return attribute.value().toString();
        return QString();
    }

    static bool isTrue(QStringView value)
    {
        return value == QLatin1String("1") || value == QLatin1String("true");
    }

    // The relation id of the active sheet (the first when the active one is not there). Only that
    // one and the first are kept, however many sheets the workbook lists; the book views come
    // before the sheets.
    QString readWorkbook(const QString& part)
    {
        bool viewSeen = false;
        int activeTab = 0;
        qint64 sheets = 0;
        QString first;
        QString active;
        const bool found = parse(part, [&](QXmlStreamReader& xml) {
            const auto attributes = xml.attributes();
            if (xml.name() == QLatin1String("workbookPr")) {
                date1904_ = isTrue(attributes.value(QLatin1String("date1904")));
            } else if (xml.name() == QLatin1String("workbookView") && !viewSeen) {
                viewSeen = true;
                activeTab = std::max(0, attributes.value(QLatin1String("activeTab")).toInt());
            } else if (xml.name() == QLatin1String("sheet")) {
                if (sheets == 0)
                    first = relationIdOf(attributes);
                if (sheets == activeTab)
                    active = relationIdOf(attributes);
                ++sheets;
            }
        });
        if (!found)
            refuseDamaged();
        if (sheets == 0)
            refuseForeign();
        return activeTab < sheets ? active : first;
    }

    // The text of an <si> or <is>: its <t>, or its runs' <t> joined; phonetic runs are not text.
    // Nothing when it is longer than a cell may be; what lies beyond the limit is not kept.
    std::optional<QString> stringItem(QXmlStreamReader& xml)
    {
        QString text;
        bool tooLong = false;
        const int depth = depth_;
        int phonetic = 0;
        int inText = 0; // the depth of the <t> being read, 0 outside one
        while (depth_ >= depth && step(xml)) {
            if (xml.isStartElement()) {
                if (xml.name() == QLatin1String("rPh"))
                    ++phonetic;
                else if (xml.name() == QLatin1String("t") && phonetic == 0 && inText == 0)
                    inText = depth_;
            } else if (xml.isEndElement()) {
                if (inText > depth_)
                    inText = 0;
                if (xml.name() == QLatin1String("rPh"))
                    --phonetic;
            } else if (inText > 0 && xml.isCharacters() && !tooLong) {
                // An escape (_xHHHH_) stands for one character: beyond seven characters for each
                // the limit allows, the text is over.
                if (text.size() + xml.text().size() > 7 * qsizetype(limits_.maxCellChars))
                    tooLong = true;
                else
                    text += xml.text();
            }
        }
        if (tooLong)
            return std::nullopt;
        text = unescaped(text);
        if (text.size() > limits_.maxCellChars)
            return std::nullopt;
        return text;
    }

    void readSharedStrings(const QString& part)
    {
        parse(part, [&](QXmlStreamReader& xml) {
            if (xml.name() != QLatin1String("si"))
                return;
            const std::optional<QString> text = stringItem(xml);
            if (xml.hasError())
                return;
            shared_.add(text.value_or(QString()), !text.has_value());
        });
    }

    void readStyles(const QString& part)
    {
        QHash<int, DateKind> customKinds;
        bool inCellXfs = false;
        parse(part, [&](QXmlStreamReader& xml) {
            const auto attributes = xml.attributes();
            if (xml.name() == QLatin1String("numFmt")) {
                const int id = attributes.value(QLatin1String("numFmtId")).toInt();
                if (!customKinds.contains(id) && customKinds.size() >= limits_.maxStyles)
                    refuseNumberFormats(limits_);
                customKinds.insert(id, customKind(attributes.value(QLatin1String("formatCode")).toString()));
            } else if (xml.name() == QLatin1String("cellXfs")) {
                inCellXfs = true;
            } else if (xml.name() == QLatin1String("cellStyleXfs") || xml.name() == QLatin1String("dxfs")) {
                inCellXfs = false;
            } else if (xml.name() == QLatin1String("xf") && inCellXfs) {
                if (styleKinds_.size() >= limits_.maxStyles)
                    refuseCellFormats(limits_);
                const int id = attributes.value(QLatin1String("numFmtId")).toInt();
                styleKinds_ << customKinds.value(id, builtInKind(id));
            }
        });
    }

    QString cellText(const RawCell& cell) const
    {
        const QString& type = cell.type;
        const QString& value = cell.value;
        if (type == QLatin1String("s")) {
            bool ok = false;
            const qint64 index = value.toLongLong(&ok);
            if (!ok)
                refuseDamaged();
            const std::optional<QString> text = shared_.at(index);
            if (!text)
                refuseCellLength(limits_, cell.row, cell.column);
            return *text;
        }
        if (type == QLatin1String("inlineStr")) {
            if (!cell.inlineText)
                refuseCellLength(limits_, cell.row, cell.column);
            return *cell.inlineText;
        }
        if (type == QLatin1String("str"))
            return unescaped(value);
        if (type == QLatin1String("b"))
            return value.isEmpty() ? QString() : truthText(isTrue(value));
        if (type == QLatin1String("e") || type == QLatin1String("d") || value.isEmpty())
            return value;
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok)
            return value;
        const DateKind kind = styleKinds_.value(cell.style, DateKind::None);
        return kind == DateKind::None ? numberText(number) : dateText(number, kind, date1904_);
    }

    // Hands each cell to `cell` as it is parsed, rows and cells in the file's order.
    template <typename CellHandler>
    void readWorksheet(const QString& part, CellHandler&& cell)
    {
        qint64 row = 0;
        qint64 column = 0;
        const bool found = parse(
            part,
            [&](QXmlStreamReader& xml) {
                const auto attributes = xml.attributes();
                if (xml.name() == QLatin1String("row")) {
                    const auto r = attributes.value(QLatin1String("r"));
                    qint64 number = row + 1;
                    if (!r.isEmpty()) {
                        qint64 unused = 0;
                        parseReference(r, number, unused, limits_);
                    }
                    if (number > limits_.maxRows)
                        refuseRows(limits_);
                    row = number;
                    column = 0;
                    return;
                }
                if (xml.name() != QLatin1String("c"))
                    return;
                const auto r = attributes.value(QLatin1String("r"));
                if (r.isEmpty()) {
                    ++column;
                } else {
                    qint64 refRow = 0;
                    parseReference(r, refRow, column, limits_);
                    if (refRow > 0)
                        row = refRow;
                }
                if (row == 0)
                    row = 1;
                RawCell raw;
                raw.row = row;
                raw.column = column;
                raw.type = attributes.value(QLatin1String("t")).toString();
                raw.style = attributes.value(QLatin1String("s")).toInt();
                inCell_ = {row, column};
                const int depth = depth_;
                while (depth_ >= depth && step(xml)) {
                    if (!xml.isStartElement())
                        continue;
                    if (xml.name() == QLatin1String("v")) {
                        raw.value = xml.readElementText();
                        --depth_; // its end element was read with it
                    } else if (xml.name() == QLatin1String("is")) {
                        raw.inlineText = stringItem(xml);
                    } else {
                        skipElement(xml);
                    }
                }
                // A part cut off inside the cell gives no cell, and the cell is named.
                if (xml.hasError())
                    return;
                inCell_.reset();
                cell(raw);
            },
            true);
        if (!found)
            refuseDamaged();
    }
};

} // namespace

void readXlsx(const QString& path, RowSink& rows, const ReadProgress& progress)
{
    Workbook(path, rows.limits(), progress).read(rows);
}

SheetRow readXlsxFirstRow(const QString& path, const ReadLimits& limits)
{
    return Workbook(path, limits, {}).firstRow();
}

} // namespace orb::sheetparts
