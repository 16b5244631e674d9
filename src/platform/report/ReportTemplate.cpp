/*
 * Turns a report template's XML into a ReportTemplate and writes one back in a fixed form. Reading
 * goes from load() through fromXml() to a TemplateReader, which walks the elements once from front
 * to back and stops at the first thing it does not know by throwing a TemplateError. Writing goes
 * from toXml() through writeObject(), and save() puts the bytes on disk. Both directions share the
 * name tables at the top, so a word written from a table is read back to the same value. The
 * lookups at the end work on the template in memory and find objects and variables by name.
 */
#include "platform/report/ReportTemplate.h"

#include "platform/TextFile.h"
#include "platform/report/ReportExpression.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <array>

namespace orb {

namespace {

// One word of the file format and the value it stands for. The value is a plain int so that the
// same two lookups serve enums of different types; callers cast it back.
struct Named {
    const char* text;
    int value;
};

constexpr std::array bandNames{
    Named{"title", int(BandType::Title)},
    Named{"pageHeader", int(BandType::PageHeader)},
    Named{"columnHeader", int(BandType::ColumnHeader)},
    Named{"masterData", int(BandType::MasterData)},
    Named{"detailData", int(BandType::DetailData)},
    Named{"columnFooter", int(BandType::ColumnFooter)},
    Named{"summary", int(BandType::Summary)},
    Named{"pageFooter", int(BandType::PageFooter)},
};

// A paper size needs an entry here to survive a save: nameOf() gives empty text for one that is
// not listed, and choice() refuses empty text on reading.
constexpr std::array paperNames{
    Named{"A4", QPageSize::A4},     Named{"A3", QPageSize::A3},
    Named{"A5", QPageSize::A5},     Named{"B5", QPageSize::B5},
    Named{"Letter", QPageSize::Letter}, Named{"Legal", QPageSize::Legal},
};

constexpr std::array hAlignNames{
    Named{"left", Qt::AlignLeft}, Named{"center", Qt::AlignHCenter},
    Named{"right", Qt::AlignRight}};
constexpr std::array vAlignNames{
    Named{"top", Qt::AlignTop}, Named{"center", Qt::AlignVCenter},
    Named{"bottom", Qt::AlignBottom}};
constexpr std::array frameNames{
    Named{"left", FrameLeft}, Named{"top", FrameTop}, Named{"right", FrameRight},
    Named{"bottom", FrameBottom}};

// Compares the whole value, so an alignment made of several flags matches no entry. Empty text
// when nothing matches.
template <std::size_t N>
QString nameOf(const std::array<Named, N>& table, int value)
{
    for (const Named& n : table)
        if (n.value == value)
            return QString::fromLatin1(n.text);
    return {};
}

// The match is exact, case included: "a4" is not "A4". No match gives nullopt, which leaves the
// message to the caller, who knows what was being read.
template <std::size_t N>
std::optional<int> valueOf(const std::array<Named, N>& table, QStringView text)
{
    for (const Named& n : table)
        if (text == QLatin1String(n.text))
            return n.value;
    return std::nullopt;
}

// Millimetres and points as the canonical form writes them: at most three decimals, no
// trailing zeros.
QString number(double value)
{
    // Three decimals are always written first, so there is a point for the stripping of zeros to
    // stop at: 12.5 goes "12.500" to "12.5", and 100 goes "100.000" to "100." to "100", keeping
    // its own zeros.
    QString text = QString::number(value, 'f', 3);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    // A tiny negative such as -0.0001 rounds to zero but can keep its sign; without this, equal
    // measures could give different bytes.
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString boolText(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

// An invalid colour becomes empty text, which the reader takes as "no fill" for `fill` and refuses
// for the other colours. Upper case keeps one spelling per colour: "#ff8800" read from a file is
// written "#FF8800".
QString colourText(const QColor& colour)
{
    return colour.isValid() ? colour.name(QColor::HexRgb).toUpper() : QString();
}

// Names come in the table's order, whatever order the file had them in: 5 is FrameLeft (1) with
// FrameRight (4) and gives "left,right". No sides give empty text.
QString frameText(int sides)
{
    QStringList names;
    for (const Named& n : frameNames)
        if (sides & n.value)
            names.append(QString::fromLatin1(n.text));
    return names.join(QLatin1Char(','));
}

// Reads one file; every complaint carries the line the reader stands on.
class TemplateReader {
public:
    // Good for one read(): the XML position and the names already seen belong to this one file.
    // `file` is used only in messages.
    TemplateReader(const QByteArray& xml, const QString& file) : xml_(xml), file_(file) {}

    // Relies on the read functions it calls to leave the XML reader at the end tag of their own
    // element; otherwise the loop would take a child for the next part, or end early.
    ReportTemplate read()
    {
        ReportTemplate report;
        // False here means that no root element was found, as with empty input.
        if (!xml_.readNextStartElement())
            failXml();
        if (xml_.name() != QLatin1String("report"))
            fail(QStringLiteral("根元素应为 report"));
        if (xml_.attributes().value(QLatin1String("version")) != QLatin1String("1"))
            fail(QStringLiteral("不支持的模板版本"));
        while (xml_.readNextStartElement()) {
            const auto name = xml_.name();
            if (name == QLatin1String("page"))
                readPage(report.page);
            else if (name == QLatin1String("variables"))
                readVariables(report.variables);
            else if (name == QLatin1String("band"))
                report.bands.append(readBand());
            else
                fail(QStringLiteral("未知的元素：%1").arg(name));
        }
        // readNextStartElement() returns false both at the end of the element and on broken XML,
        // so the loop's end alone proves nothing. Broken XML met inside readBand() or
        // readVariables() also ends their loops quietly and is reported here.
        if (xml_.hasError())
            failXml();
        return report;
    }

private:
    // Names the line the reader has got to. Once an element's text has been read, that may be well
    // below its start tag; failAt() is for such cases.
    [[noreturn]] void fail(const QString& reason) { failAt(xml_.lineNumber(), reason); }
    [[noreturn]] void failAt(qint64 line, const QString& reason)
    {
        throw TemplateError(file_, line, reason);
    }
    [[noreturn]] void failXml() { fail(QStringLiteral("不是有效的XML")); }

    // A missing attribute and an empty one both give empty text; has() tells them apart. Works
    // only while the reader stands on the start tag, so attributes must be read before
    // readElementText() or skipCurrentElement() moves on.
    QString attribute(const char* name) const
    {
        return xml_.attributes().value(QLatin1String(name)).toString();
    }
    bool has(const char* name) const
    {
        return xml_.attributes().hasAttribute(QLatin1String(name));
    }

    // A number within [low, high]: a template measured in kilometres would lay out millions of
    // pages, so the reader keeps every measure to what paper can hold.
    double number(const char* name, double fallback, double low, double high)
    {
        // The fallback is returned as it is, without the range check.
        if (!has(name))
            return fallback;
        bool ok = false;
        const double value = attribute(name).trimmed().toDouble(&ok);
        if (!ok || !qIsFinite(value))
            fail(QStringLiteral("%1 的值“%2”不是数字").arg(QLatin1String(name), attribute(name)));
        // Only a wording of its own for measures that start at 0. With a lower limit of 1, as for
        // font sizes, -5 falls to the next check and is told the limit.
        if (value < 0 && low == 0)
            fail(QStringLiteral("%1 不能为负数：%2").arg(QLatin1String(name), attribute(name)));
        if (value < low)
            fail(QStringLiteral("%1 不能小于%2：%3").arg(QLatin1String(name)).arg(low).arg(attribute(name)));
        if (value > high)
            fail(QStringLiteral("%1 不能大于%2：%3").arg(QLatin1String(name)).arg(high).arg(attribute(name)));
        return value;
    }
    // Margins, band heights, object positions and sizes, in mm.
    double measure(const char* name, double fallback)
    {
        return number(name, fallback, 0, ReportTemplate::maxMeasure);
    }
    double lineWidth(const char* name, double fallback)
    {
        return number(name, fallback, 0, ReportTemplate::maxLineWidth);
    }

    // Only the two exact words count: "1", "True" or an empty value is refused, and the fallback
    // is for a missing attribute alone.
    bool flag(const char* name, bool fallback)
    {
        if (!has(name))
            return fallback;
        const QString text = attribute(name);
        if (text == QLatin1String("true"))
            return true;
        if (text == QLatin1String("false"))
            return false;
        fail(QStringLiteral("%1 应为 true 或 false：%2").arg(QLatin1String(name), text));
    }

    // With `mayBeEmpty`, an empty value gives an invalid QColor, meaning no colour, which is not
    // the same as a missing attribute giving the fallback.
    QColor colour(const char* name, const QColor& fallback, bool mayBeEmpty)
    {
        if (!has(name))
            return fallback;
        const QString text = attribute(name);
        if (text.isEmpty() && mayBeEmpty)
            return {};
        // Checked before QColor sees the text, since QColor would also take names such as "red"
        // and short forms such as "#F00".
        static const QRegularExpression rgb(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
        if (!rgb.match(text).hasMatch())
            fail(QStringLiteral("%1 应为 #RRGGBB 形式的颜色：%2").arg(QLatin1String(name), text));
        return QColor(text);
    }

    // The fallback stands in for a missing attribute only; a value that is present but not in the
    // table, empty included, is refused.
    template <std::size_t N>
    int choice(const char* name, const std::array<Named, N>& table, int fallback)
    {
        if (!has(name))
            return fallback;
        const QString text = attribute(name);
        if (auto value = valueOf(table, text))
            return *value;
        fail(QStringLiteral("%1 的值无法识别：%2").arg(QLatin1String(name), text));
    }

    // Margins not given keep what `page` already holds, which for a fresh template is 10 mm a
    // side. An empty orientation counts as portrait.
    void readPage(PageSetup& page)
    {
        page.size = QPageSize::PageSizeId(choice("size", paperNames, QPageSize::A4));
        const QString orientation = attribute("orientation");
        if (orientation == QLatin1String("landscape"))
            page.orientation = QPageLayout::Landscape;
        else if (orientation.isEmpty() || orientation == QLatin1String("portrait"))
            page.orientation = QPageLayout::Portrait;
        else
            fail(QStringLiteral("orientation 的值无法识别：%1").arg(orientation));
        page.left = measure("left", page.left);
        page.top = measure("top", page.top);
        page.right = measure("right", page.right);
        page.bottom = measure("bottom", page.bottom);
        // Only attributes were read so far, so the reader is still on the start tag; this takes it
        // to the end tag that read() expects and passes over any content.
        xml_.skipCurrentElement();
    }

    void readVariables(QVector<ReportVariable>& variables)
    {
        while (xml_.readNextStartElement()) {
            if (xml_.name() != QLatin1String("variable"))
                fail(QStringLiteral("未知的元素：%1").arg(xml_.name()));
            ReportVariable variable;
            variable.name = attribute("name");
            if (variable.name.isEmpty())
                fail(QStringLiteral("变量缺少名称"));
            // The set lasts for the whole file, so a name repeated in a second `variables` element
            // is refused too.
            if (variableNames_.contains(variable.name))
                fail(QStringLiteral("变量名称重复：%1").arg(variable.name));
            variableNames_.insert(variable.name);
            variable.text = xml_.readElementText();
            // readElementText() raises an error when it meets a child element, so markup inside a
            // variable ends here as well as broken XML.
            if (xml_.hasError())
                failXml();
            variables.append(variable);
        }
    }

    // A missing type reads as empty text and is refused like an unknown one. The objects keep
    // their order in the file.
    ReportBand readBand()
    {
        ReportBand band;
        const QString type = attribute("type");
        const auto known = valueOf(bandNames, type);
        if (!known)
            fail(QStringLiteral("未知的区域类型：%1").arg(type));
        band.type = BandType(*known);
        band.height = measure("height", 0);
        band.stretch = flag("stretch", false);
        // Also ends on broken XML; the band returned then is not used, as read() finds the error
        // and throws.
        while (xml_.readNextStartElement())
            band.objects.append(readObject());
        return band;
    }

    ReportObject readObject()
    {
        ReportObject object;
        // Taken first, while the reader is on the start tag, because reading the text below moves
        // it on.
        object.sourceLine = int(xml_.lineNumber());
        const auto kind = xml_.name();
        if (kind == QLatin1String("text"))
            object.kind = ObjectKind::Text;
        else if (kind == QLatin1String("line"))
            object.kind = ObjectKind::Line;
        else if (kind == QLatin1String("picture"))
            object.kind = ObjectKind::Picture;
        else
            fail(QStringLiteral("未知的对象类型：%1").arg(kind));

        object.name = attribute("name");
        if (object.name.isEmpty())
            fail(QStringLiteral("对象缺少名称"));
        // Names are unique across all bands, not just within one: setText() and object() stop at
        // the first match, so a second object of that name could not be reached.
        if (objectNames_.contains(object.name))
            fail(QStringLiteral("对象名称重复：%1").arg(object.name));
        objectNames_.insert(object.name);

        // A line is done here, and its x, y, width and height stay 0; code that needs its extent
        // has to use the end points, as bottom() does.
        if (object.kind == ObjectKind::Line) {
            object.from = QPointF(measure("x1", 0), measure("y1", 0));
            object.to = QPointF(measure("x2", 0), measure("y2", 0));
            object.lineWidth = lineWidth("width", object.lineWidth);
            object.lineColour = colour("color", object.lineColour, false);
            xml_.skipCurrentElement();
            return object;
        }

        object.x = measure("x", 0);
        object.y = measure("y", 0);
        object.width = measure("width", 0);
        object.height = measure("height", 0);
        if (object.kind == ObjectKind::Picture) {
            // Read before the picture's data, since the attributes are gone once the reader has
            // moved past the start tag.
            object.keepAspect = flag("keepAspect", true);
            const QString data = xml_.readElementText();
            if (xml_.hasError())
                failXml();
            // White space is taken out first because data may be wrapped over several lines and
            // the strict decoding would refuse the breaks. Empty data decodes without complaint
            // and is refused below, where no image comes of it.
            auto decoded = QByteArray::fromBase64Encoding(
                data.simplified().remove(QLatin1Char(' ')).toLatin1(),
                QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                fail(QStringLiteral("图片 %1 的数据不是 base64").arg(object.name));
            // The bytes are kept beside the decoded image because writeObject() saves them as they
            // came, without encoding the picture again.
            object.png = *decoded;
            object.image = QImage::fromData(object.png, "PNG");
            if (object.image.isNull())
                fail(QStringLiteral("图片 %1 不是有效的 PNG").arg(object.name));
            return object;
        }

        TextStyle& style = object.style;
        // A blank font name keeps the default family instead of leaving the style without one.
        if (has("font") && !attribute("font").trimmed().isEmpty())
            style.fontFamily = attribute("font").trimmed();
        style.fontSize = number("size", style.fontSize, ReportTemplate::minFontSize,
                                ReportTemplate::maxFontSize);
        style.bold = flag("bold", false);
        style.italic = flag("italic", false);
        style.underline = flag("underline", false);
        style.colour = colour("color", style.colour, false);
        style.hAlign = Qt::Alignment(choice("halign", hAlignNames, Qt::AlignLeft));
        style.vAlign = Qt::Alignment(choice("valign", vAlignNames, Qt::AlignTop));
        style.wordWrap = flag("wordwrap", true);
        style.elide = flag("elide", false);
        style.frameSides = 0;
        // Spaces round a name are allowed and repeats do no harm: "left, right" gives 1 | 4 = 5. A
        // missing or empty attribute leaves no sides.
        for (const QString& side : attribute("frame").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const auto value = valueOf(frameNames, side.trimmed());
            if (!value)
                fail(QStringLiteral("frame 的值无法识别：%1").arg(side));
            style.frameSides |= *value;
        }
        style.frameWidth = lineWidth("frameWidth", style.frameWidth);
        style.frameColour = colour("frameColor", style.frameColour, false);
        // The one colour that may be empty, since colourText() writes an object without fill as an
        // empty `fill`.
        style.fill = colour("fill", {}, true);
        // Comes after the last attribute, as it moves the reader to the end tag.
        object.text = xml_.readElementText();
        if (xml_.hasError())
            failXml();
        // Refused here, where the file and line can be named; printing would only warn.
        if (ReportExpression::nesting(object.text) > ReportExpression::maxNesting)
            failAt(object.sourceLine, ReportExpression::tooDeepText());
        return object;
    }

    QXmlStreamReader xml_;
    QString file_;
    QSet<QString> objectNames_;
    QSet<QString> variableNames_;
};

// The order of the attributes is part of the canonical form: moving one changes the bytes of saved
// templates. Except for `elide`, they are written even at their default values.
void writeObject(QXmlStreamWriter& w, const ReportObject& o)
{
    switch (o.kind) {
    case ObjectKind::Line:
        // An empty element closes itself, so this case returns before the writeEndElement() at the
        // bottom, which would otherwise close the band around it.
        w.writeEmptyElement(QStringLiteral("line"));
        w.writeAttribute(QStringLiteral("name"), o.name);
        w.writeAttribute(QStringLiteral("x1"), number(o.from.x()));
        w.writeAttribute(QStringLiteral("y1"), number(o.from.y()));
        w.writeAttribute(QStringLiteral("x2"), number(o.to.x()));
        w.writeAttribute(QStringLiteral("y2"), number(o.to.y()));
        w.writeAttribute(QStringLiteral("width"), number(o.lineWidth));
        w.writeAttribute(QStringLiteral("color"), colourText(o.lineColour));
        return;
    case ObjectKind::Picture:
        w.writeStartElement(QStringLiteral("picture"));
        break;
    case ObjectKind::Text:
        w.writeStartElement(QStringLiteral("text"));
        break;
    }
    w.writeAttribute(QStringLiteral("name"), o.name);
    w.writeAttribute(QStringLiteral("x"), number(o.x));
    w.writeAttribute(QStringLiteral("y"), number(o.y));
    w.writeAttribute(QStringLiteral("width"), number(o.width));
    w.writeAttribute(QStringLiteral("height"), number(o.height));
    if (o.kind == ObjectKind::Picture) {
        w.writeAttribute(QStringLiteral("keepAspect"), boolText(o.keepAspect));
        w.writeCharacters(QString::fromLatin1(o.png.toBase64()));
    } else {
        const TextStyle& s = o.style;
        w.writeAttribute(QStringLiteral("font"), s.fontFamily);
        w.writeAttribute(QStringLiteral("size"), number(s.fontSize));
        w.writeAttribute(QStringLiteral("bold"), boolText(s.bold));
        w.writeAttribute(QStringLiteral("italic"), boolText(s.italic));
        w.writeAttribute(QStringLiteral("underline"), boolText(s.underline));
        w.writeAttribute(QStringLiteral("color"), colourText(s.colour));
        w.writeAttribute(QStringLiteral("halign"), nameOf(hAlignNames, int(s.hAlign)));
        w.writeAttribute(QStringLiteral("valign"), nameOf(vAlignNames, int(s.vAlign)));
        w.writeAttribute(QStringLiteral("wordwrap"), boolText(s.wordWrap));
        if (s.elide) // only where set, so older templates keep their canonical bytes
            w.writeAttribute(QStringLiteral("elide"), boolText(s.elide));
        w.writeAttribute(QStringLiteral("frame"), frameText(s.frameSides));
        w.writeAttribute(QStringLiteral("frameWidth"), number(s.frameWidth));
        w.writeAttribute(QStringLiteral("frameColor"), colourText(s.frameColour));
        w.writeAttribute(QStringLiteral("fill"), colourText(s.fill));
        w.writeCharacters(o.text);
    }
    w.writeEndElement();
}

} // namespace

// The lowest point in mm from the band's top. A line may be drawn upwards, so the larger end
// counts: from y 5 to y 2 gives 5.
double ReportObject::bottom() const
{
    if (kind == ObjectKind::Line)
        return qMax(from.y(), to.y());
    return y + height;
}

// QPageSize gives the upright size, so landscape swaps the sides: A4 goes from 210 × 297 to 297 ×
// 210.
QSizeF PageSetup::paperSize() const
{
    const QSizeF portrait = QPageSize(size).size(QPageSize::Millimeter);
    return orientation == QPageLayout::Landscape ? portrait.transposed() : portrait;
}

// The file, line and reason go into the message for the user; the line is also kept as a number so
// that callers of line() need not take the text apart.
TemplateError::TemplateError(const QString& file, qint64 line, const QString& reason)
    : UserRefusal(QStringLiteral("报表模板文件有误：%1\n第%2行：%3").arg(file).arg(line).arg(reason))
    , line_(line)
{
}

TemplateError::~TemplateError() = default;

// A file that cannot be opened throws a plain UserRefusal, not a TemplateError, as there is no
// line to name; code that catches only TemplateError does not see it.
ReportTemplate ReportTemplate::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw UserRefusal(QStringLiteral("无法读取报表模板文件：%1").arg(path));
    return fromXml(file.readAll(), path);
}

ReportTemplate ReportTemplate::fromXml(const QByteArray& xml, const QString& file)
{
    return TemplateReader(xml, file).read();
}

// Builds the whole file in memory. The version written must stay the one that read() accepts. The
// reader takes page, variables and bands in any order, but here their order is fixed, so that
// equal templates give equal bytes.
QByteArray ReportTemplate::toXml() const
{
    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("report"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));

    w.writeEmptyElement(QStringLiteral("page"));
    w.writeAttribute(QStringLiteral("size"), nameOf(paperNames, page.size));
    w.writeAttribute(QStringLiteral("orientation"), page.orientation == QPageLayout::Landscape
                                                        ? QStringLiteral("landscape")
                                                        : QStringLiteral("portrait"));
    w.writeAttribute(QStringLiteral("left"), number(page.left));
    w.writeAttribute(QStringLiteral("top"), number(page.top));
    w.writeAttribute(QStringLiteral("right"), number(page.right));
    w.writeAttribute(QStringLiteral("bottom"), number(page.bottom));

    // Written even when there are no variables, which keeps the layout of the file the same.
    w.writeStartElement(QStringLiteral("variables"));
    for (const ReportVariable& v : variables) {
        w.writeStartElement(QStringLiteral("variable"));
        w.writeAttribute(QStringLiteral("name"), v.name);
        w.writeCharacters(v.text);
        w.writeEndElement();
    }
    w.writeEndElement();

    // Bands are written in the order they are held, which is the order read() appends them in, so
    // loading and saving does not shuffle them.
    for (const ReportBand& band : bands) {
        w.writeStartElement(QStringLiteral("band"));
        w.writeAttribute(QStringLiteral("type"), nameOf(bandNames, int(band.type)));
        w.writeAttribute(QStringLiteral("height"), number(band.height));
        w.writeAttribute(QStringLiteral("stretch"), boolText(band.stretch));
        for (const ReportObject& object : band.objects)
            writeObject(w, object);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return bytes;
}

void ReportTemplate::save(const QString& path) const
{
    if (!writeFileAtomically(path, toXml()))
        throw UserRefusal(QStringLiteral("无法保存报表模板文件：%1").arg(path));
}

// Name and kind must both fit: a line or picture of that name is passed over and the result is
// false.
bool ReportTemplate::setText(const QString& objectName, const QString& text)
{
    for (ReportBand& band : bands)
        for (ReportObject& object : band.objects)
            if (object.name == objectName && object.kind == ObjectKind::Text) {
                object.text = text;
                return true;
            }
    return false;
}

// Finds objects of any kind. The pointer goes into this template's own lists, so it holds only
// until the bands or their objects are changed or the template goes; null when there is no such
// name.
const ReportObject* ReportTemplate::object(const QString& name) const
{
    for (const ReportBand& band : bands)
        for (const ReportObject& object : band.objects)
            if (object.name == name)
                return &object;
    return nullptr;
}

// Null for an unknown name; the pointer holds only as long as `variables` is left unchanged.
const ReportVariable* ReportTemplate::variable(const QString& name) const
{
    for (const ReportVariable& v : variables)
        if (v.name == name)
            return &v;
    return nullptr;
}

} // namespace orb
