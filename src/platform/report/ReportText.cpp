#include "platform/report/ReportText.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QTextLayout>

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

QString fontKey(const TextStyle& s)
{
    return QStringLiteral("%1|%2|%3%4%5")
        .arg(s.fontFamily)
        .arg(s.fontSize)
        .arg(int(s.bold))
        .arg(int(s.italic))
        .arg(int(s.underline));
}

struct Measured {
    QFont font;
    double lineHeight = 0; // mm
};

const Measured& measured(const TextStyle& style)
{
    static QHash<QString, Measured> cache;
    const QString key = fontKey(style);
    auto it = cache.find(key);
    if (it == cache.end()) {
        Measured m;
        const bool installed = QFontDatabase::hasFamily(style.fontFamily);
        m.font = QFont(installed ? style.fontFamily : QString::fromLatin1(TextStyle::defaultFamily));
        m.font.setPointSizeF(style.fontSize);
        m.font.setBold(style.bold);
        m.font.setItalic(style.italic);
        m.font.setUnderline(style.underline);
        // Outlines as designed, so that widths hardly depend on the device's resolution.
        m.font.setHintingPreference(QFont::PreferNoHinting);
        m.lineHeight = QFontMetricsF(m.font, reference()).lineSpacing() / pixelsPerMm();
        it = cache.insert(key, m);
    }
    return *it;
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
    const QStringList paragraphs = plain.split(QLatin1Char('\n'));
    if (!style.wordWrap)
        return paragraphs;

    const QFont& font = measured(style).font;
    const QFontMetricsF metrics(font, reference());
    const double widthPx = qMax(0.0, width - 2 * paddingX) * pixelsPerMm();
    QStringList lines;
    for (const QString& paragraph : paragraphs) {
        if (metrics.horizontalAdvance(paragraph) <= widthPx) {
            lines.append(paragraph);
            continue;
        }
        QTextLayout layout(paragraph, font, reference());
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

} // namespace orb
