// .xlsx workbooks: a zip of XML parts, each parsed as a stream straight out of the zip so that
// no size the file declares decides an allocation.

#include "platform/excel/SheetParts.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QRegularExpression>
#include <QStringList>
#include <QTime>
#include <QXmlStreamReader>

#include <minizip/unzip.h>

#include <cmath>
#include <cstring>
#include <memory>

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
    bool atEnd() const override { return ended_ || tooLarge_ || broken_; }
    bool tooLarge() const { return tooLarge_; }
    bool broken() const { return broken_; }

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
        // The bytes since the last markup: the XML reader gathers them into one text in memory.
        const void* markup = memrchr(data, '<', size_t(got));
        textRun_ = markup ? data + got - static_cast<const char*>(markup) - 1 : textRun_ + got;
        if (size_ > limit_ || textRun_ > maxTextRun) {
            tooLarge_ = true;
            return -1;
        }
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

enum class DateKind { None, Date, Time };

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

QString numberText(double value)
{
    return QString::asprintf("%.15g", value);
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
void parseReference(QStringView reference, qint64& row, qint64& column)
{
    column = 0;
    row = 0;
    qsizetype i = 0;
    for (; i < reference.size() && reference.at(i).isLetter(); ++i) {
        column = column * 26 + (reference.at(i).toUpper().unicode() - 'A' + 1);
        if (column > 1 << 24)
            refuseTooLarge();
    }
    for (; i < reference.size(); ++i) {
        const QChar c = reference.at(i);
        if (!c.isDigit())
            refuseDamaged();
        row = row * 10 + c.digitValue();
        if (row > 1LL << 40)
            refuseTooLarge();
    }
}

class Workbook {
public:
    Workbook(const QString& path, const ReadLimits& limits, const ReadProgress& progress)
        : limits_(limits), progress_(progress)
    {
        zip_ = unzOpen64(QFile::encodeName(path).constData());
        if (!zip_)
            refuseDamaged();
        // Progress counts the unpacked bytes against the whole file's size.
        QFile file(path);
        total_ = file.size();
    }
    ~Workbook() { unzClose(zip_); }

    Sheet read()
    {
        const QString workbook = relationTarget(QString(), QLatin1StringView("officeDocument"));
        if (workbook.isEmpty())
            refuseForeign();
        readWorkbook(workbook);
        if (sheetIds_.isEmpty())
            refuseForeign();
        const QString sheetId = sheetIds_.value(activeTab_ < sheetIds_.size() ? activeTab_ : 0);
        QString sheetPart;
        QString sharedPart;
        QString stylesPart;
        forEachRelation(workbook, [&](const QString& id, const QString& type, const QString& target) {
            if (id == sheetId)
                sheetPart = target;
            else if (typeIs(type, QLatin1StringView("sharedStrings")))
                sharedPart = target;
            else if (typeIs(type, QLatin1StringView("styles")))
                stylesPart = target;
        });
        if (sheetPart.isEmpty())
            refuseDamaged();
        if (!sharedPart.isEmpty())
            readSharedStrings(sharedPart);
        if (!stylesPart.isEmpty())
            readStyles(stylesPart);
        Sheet sheet;
        readWorksheet(sheetPart, sheet);
        if (progress_)
            progress_(total_, total_);
        return sheet;
    }

private:
    unzFile zip_ = nullptr;
    const ReadLimits& limits_;
    const ReadProgress& progress_;
    qint64 total_ = 0;
    qint64 unpacked_ = 0;
    QStringList sheetIds_;
    int activeTab_ = 0;
    bool date1904_ = false;
    QStringList shared_;
    QList<DateKind> styleKinds_;

    bool has(const QString& part)
    {
        return unzLocateFile(zip_, part.toUtf8().constData(), 1) == UNZ_OK;
    }

    // Parses a part, handing each start element to the handler; false when the part is missing.
    template <typename Handler>
    bool parse(const QString& part, Handler&& handler)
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
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isDTD())
                refuseDamaged();
            if (xml.isStartElement())
                handler(xml);
            if (progress_)
                reportProgress();
        }
        if (device.tooLarge())
            refuseTooLarge();
        if (xml.hasError() || device.broken())
            refuseDamaged();
        return true;
    }

    qint64 lastReported_ = -1;
    void reportProgress()
    {
        if (unpacked_ - lastReported_ < (1 << 20))
            return;
        lastReported_ = unpacked_;
        progress_(std::min(unpacked_, total_), total_);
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

    void readWorkbook(const QString& part)
    {
        bool viewSeen = false;
        const bool found = parse(part, [&](QXmlStreamReader& xml) {
            const auto attributes = xml.attributes();
            if (xml.name() == QLatin1String("workbookPr")) {
                date1904_ = isTrue(attributes.value(QLatin1String("date1904")));
            } else if (xml.name() == QLatin1String("workbookView") && !viewSeen) {
                viewSeen = true;
                activeTab_ = std::max(0, attributes.value(QLatin1String("activeTab")).toInt());
            } else if (xml.name() == QLatin1String("sheet")) {
                sheetIds_ << relationIdOf(attributes);
            }
        });
        if (!found)
            refuseDamaged();
    }

    // The text of an <si> or <is>: its <t>, or its runs' <t> joined; phonetic runs are not text.
    static QString stringItem(QXmlStreamReader& xml)
    {
        QString text;
        int depth = 1;
        int phonetic = 0;
        while (depth > 0 && !xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                ++depth;
                if (xml.name() == QLatin1String("rPh"))
                    ++phonetic;
                else if (xml.name() == QLatin1String("t") && phonetic == 0) {
                    text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
                    --depth;
                }
            } else if (xml.isEndElement()) {
                --depth;
                if (xml.name() == QLatin1String("rPh"))
                    --phonetic;
            }
        }
        return unescaped(text);
    }

    void readSharedStrings(const QString& part)
    {
        parse(part, [&](QXmlStreamReader& xml) {
            if (xml.name() == QLatin1String("si"))
                shared_ << stringItem(xml);
        });
    }

    void readStyles(const QString& part)
    {
        QHash<int, DateKind> customKinds;
        bool inCellXfs = false;
        parse(part, [&](QXmlStreamReader& xml) {
            const auto attributes = xml.attributes();
            if (xml.name() == QLatin1String("numFmt")) {
                customKinds.insert(attributes.value(QLatin1String("numFmtId")).toInt(),
                                   customKind(attributes.value(QLatin1String("formatCode")).toString()));
            } else if (xml.name() == QLatin1String("cellXfs")) {
                inCellXfs = true;
            } else if (xml.name() == QLatin1String("cellStyleXfs") || xml.name() == QLatin1String("dxfs")) {
                inCellXfs = false;
            } else if (xml.name() == QLatin1String("xf") && inCellXfs) {
                const int id = attributes.value(QLatin1String("numFmtId")).toInt();
                styleKinds_ << customKinds.value(id, builtInKind(id));
            }
        });
    }

    QString cellText(const QString& type, const QString& value, const QString& inlineText, int style) const
    {
        if (type == QLatin1String("s")) {
            bool ok = false;
            const qint64 index = value.toLongLong(&ok);
            if (!ok || index < 0 || index >= shared_.size())
                refuseDamaged();
            return shared_.at(index);
        }
        if (type == QLatin1String("inlineStr"))
            return inlineText;
        if (type == QLatin1String("str"))
            return unescaped(value);
        if (type == QLatin1String("b"))
            return value.isEmpty() ? QString() : isTrue(value) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        if (type == QLatin1String("e") || type == QLatin1String("d") || value.isEmpty())
            return value;
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok)
            return value;
        const DateKind kind = styleKinds_.value(style, DateKind::None);
        return kind == DateKind::None ? numberText(number) : dateText(number, kind, date1904_);
    }

    void readWorksheet(const QString& part, Sheet& sheet)
    {
        qint64 row = 0;
        qint64 column = 0;
        const bool found = parse(part, [&](QXmlStreamReader& xml) {
            const auto attributes = xml.attributes();
            if (xml.name() == QLatin1String("row")) {
                const auto r = attributes.value(QLatin1String("r"));
                qint64 number = row + 1;
                if (!r.isEmpty()) {
                    qint64 unused = 0;
                    parseReference(r, number, unused);
                }
                if (number > limits_.maxRows)
                    refuseTooLarge();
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
                parseReference(r, refRow, column);
                if (refRow > 0)
                    row = refRow;
            }
            if (row == 0)
                row = 1;
            const QString type = attributes.value(QLatin1String("t")).toString();
            const int style = attributes.value(QLatin1String("s")).toInt();
            QString value;
            QString inlineText;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isEndElement() && xml.name() == QLatin1String("c"))
                    break;
                if (!xml.isStartElement())
                    continue;
                if (xml.name() == QLatin1String("v"))
                    value = xml.readElementText();
                else if (xml.name() == QLatin1String("is"))
                    inlineText = stringItem(xml);
                else
                    xml.skipCurrentElement();
            }
            put(sheet, limits_, row, column, cellText(type, value, inlineText, style));
        });
        if (!found)
            refuseDamaged();
    }
};

} // namespace

Sheet readXlsx(const QString& path, const ReadLimits& limits, const ReadProgress& progress)
{
    return Workbook(path, limits, progress).read();
}

} // namespace orb::sheetparts
