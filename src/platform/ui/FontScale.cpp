#include "platform/ui/FontScale.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace orb {

namespace {

// The original's 9-point SimSun: half an em for a digit or a Latin letter, a whole em for a
// Chinese character.
constexpr double originalLatinWidth = 6.0;
constexpr double originalHanWidth = 12.0;

// What the narrow columns and fields hold: dates, counts, phone numbers and codes (digits and
// capitals, "DD20261201"), and the captions (Chinese).
const QString& latinSample()
{
    static const QString sample = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    return sample;
}

const QString& hanSample()
{
    static const QString sample = QStringLiteral("客户联系记录销售订单跟踪");
    return sample;
}

} // namespace

double fontWidthFactor(const QFont& font)
{
    const QFontMetricsF metrics(font);
    const double latin = metrics.horizontalAdvance(latinSample()) / latinSample().size();
    const double han = metrics.horizontalAdvance(hanSample()) / hanSample().size();
    return std::max({1.0, latin / originalLatinWidth, han / originalHanWidth});
}

double widthFactor(const QWidget* widget)
{
    return fontWidthFactor(widget ? widget->font() : QApplication::font());
}

int scaledWidth(int originalPixels, const QWidget* widget)
{
    // A hair below the exact product is still the same whole pixel.
    return int(std::ceil(originalPixels * widthFactor(widget) - 1e-6));
}

QFont scaledFont(const QFont& font, double factor)
{
    QFont scaled = font;
    if (font.pixelSize() > 0)
        scaled.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * factor))));
    else if (font.pointSizeF() > 0)
        scaled.setPointSizeF(font.pointSizeF() * factor);
    return scaled;
}

QSize scaledWindowSize(const QSize& originalPixels, const QWidget* window)
{
    QSize size(scaledWidth(originalPixels.width(), window), originalPixels.height());
    const QScreen* screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        size = size.boundedTo(screen->availableGeometry().size());
    return size;
}

} // namespace orb
