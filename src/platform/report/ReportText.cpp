#include "platform/report/ReportText.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QTextLayout>

#include <cmath>

namespace orb {

namespace {

constexpr double referenceDpi = 1200;

const QPaintDevice* reference()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = qRound(referenceDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

double pixelsPerMm()
{
    return reference()->logicalDpiY() / 25.4;
}

struct FontKey {
    QString family;
    double size;
    int flags;
    bool operator==(const FontKey&) const = default;
};

size_t qHash(const FontKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.family, key.size, key.flags);
}

struct Measured {
    QFont font;
    double lineHeight = 0; // mm
    double widestGlyph = 0; // reference pixels
    QHash<char16_t, double> advances;

    // The width of a text told from its characters' advances, a little generous: when it
    // fits, the shaped text fits too.
    double roughWidth(const QString& text, const QFontMetricsF& metrics)
    {
        double width = 0;
        for (const QChar c : text) {
            if (c.isSurrogate()) {
                width += widestGlyph;
                continue;
            }
            auto it = advances.constFind(c.unicode());
            if (it == advances.cend())
                it = advances.insert(c.unicode(), metrics.horizontalAdvance(c));
            width += *it;
        }
        return width * 1.05;
    }
};

Measured& measured(const TextStyle& style)
{
    // One per thread: a PDF's pages are painted on a thread of their own while the next ones are
    // laid out, and a font's engine belongs to the thread that made it.
    thread_local QHash<FontKey, Measured> cache;
    // Looked up by the family's characters, not a copy of the template's string: two threads
    // counting references on one string take turns at its memory on every line.
    const int flags = int(style.bold) | int(style.italic) << 1 | int(style.underline) << 2;
    const FontKey lookup{QString::fromRawData(style.fontFamily.constData(), style.fontFamily.size()),
                         style.fontSize, flags};
    auto it = cache.find(lookup);
    if (it == cache.end()) {
        const FontKey key{style.fontFamily, style.fontSize, flags};
        Measured m;
        const bool installed = QFontDatabase::hasFamily(style.fontFamily);
        m.font = QFont(installed ? style.fontFamily : QString::fromLatin1(TextStyle::defaultFamily));
        m.font.setPointSizeF(style.fontSize);
        m.font.setBold(style.bold);
        m.font.setItalic(style.italic);
        m.font.setUnderline(style.underline);
        // Outlines as designed, so that widths hardly depend on the device's resolution.
        m.font.setHintingPreference(QFont::PreferNoHinting);
        const QFontMetricsF metrics(m.font, reference());
        m.lineHeight = metrics.lineSpacing() / pixelsPerMm();
        m.widestGlyph = metrics.maxWidth();
        it = cache.insert(key, m);
    }
    return *it;
}

// The text on one line (line feeds become blanks), cut where it would leave the box and ended
// with "…". Measured on the reference like the line breaks, so every device cuts alike.
QString elided(const QString& text, const TextStyle& style, double width)
{
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    Measured& m = measured(style);
    const QFontMetricsF metrics(m.font, reference());
    const double widthPx = qMax(0.0, width - 2 * ReportText::paddingX) * pixelsPerMm();
    if (line.size() * m.widestGlyph <= widthPx || m.roughWidth(line, metrics) <= widthPx
        || metrics.horizontalAdvance(line) <= widthPx)
        return line;
    const QString mark(QChar(0x2026));
    // The longest start that fits with the mark behind it.
    qsizetype low = 0;
    qsizetype high = line.size();
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(line.left(mid) + mark) <= widthPx)
            low = mid;
        else
            high = mid - 1;
    }
    if (low > 0 && line.at(low - 1).isHighSurrogate())
        --low;
    QString cut = line.left(low);
    while (!cut.isEmpty() && cut.back().isSpace())
        cut.chop(1);
    return cut + mark;
}

} // namespace

QFont ReportText::font(const TextStyle& style)
{
    return measured(style).font;
}

double ReportText::lineHeight(const TextStyle& style)
{
    return measured(style).lineHeight;
}

QStringList ReportText::breakLines(const QString& text, const TextStyle& style, double width)
{
    if (text.isEmpty())
        return {};
    QString plain = text;
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (style.elide)
        return {elided(plain, style, width)};
    const QStringList paragraphs = plain.split(QLatin1Char('\n'));
    if (!style.wordWrap)
        return paragraphs;

    Measured& m = measured(style);
    const QFontMetricsF metrics(m.font, reference());
    const double widthPx = qMax(0.0, width - 2 * paddingX) * pixelsPerMm();
    QStringList lines;
    for (const QString& paragraph : paragraphs) {
        // Most texts are short: no need to shape them to know that they fit.
        if (paragraph.size() * m.widestGlyph <= widthPx
            || m.roughWidth(paragraph, metrics) <= widthPx
            || metrics.horizontalAdvance(paragraph) <= widthPx) {
            lines.append(paragraph);
            continue;
        }
        QTextLayout layout(paragraph, m.font, reference());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(widthPx);
            QString piece = paragraph.mid(line.textStart(), line.textLength());
            while (!piece.isEmpty() && piece.back().isSpace())
                piece.chop(1);
            lines.append(piece);
        }
        layout.endLayout();
    }
    return lines;
}

double ReportText::fittingWidth(const QString& text, const TextStyle& style)
{
    const QFontMetricsF metrics(measured(style).font, reference());
    // Up to the next hundredth of a mm above the text, so that no rounding makes it a hair too
    // narrow.
    const double hundredths = metrics.horizontalAdvance(text) / pixelsPerMm() * 100;
    return std::floor(hundredths + 1) / 100 + 2 * paddingX;
}

} // namespace orb
