#pragma once

#include <QSize>

class QFont;
class QWidget;

namespace orb {

// The forms' and grids' widths are given in pixels of the original's 9-point font: SimSun (宋体)
// at 96 dpi, a 12-pixel em. SimSun's digits and Latin letters all advance half an em (6 px) and
// its Chinese characters a whole em (12 px): those are its average character widths, read off
// the font's fixed advances, the same on every machine that runs the original. This program
// draws in another font, so each such width is scaled by one factor measured here at run time.

// How much wider than the original's 9-point font `font` draws: the larger of its average advance
// of the digits and capitals over 6 px and its average Chinese character advance over 12 px
// (QFontMetricsF), so dates, numbers, codes and captions fit; never below 1, since Qt's controls
// keep more room around their text.
double fontWidthFactor(const QFont& font);
// The factor of the font `widget` draws in; without a widget, of the application font.
double widthFactor(const QWidget* widget = nullptr);

// A width given in the original's pixels, in this program's pixels (rounded up).
int scaledWidth(int originalPixels, const QWidget* widget = nullptr);
// A window's size given in the original's pixels: the width scaled, the height kept (the layout
// grows the window where its rows need more), within the free area of the window's screen.
QSize scaledWindowSize(const QSize& originalPixels, const QWidget* window);

// `font` made `factor` times as large in the unit it is sized in: its pixel size when it has one
// (then its point size is -1 and cannot be scaled), else its point size.
QFont scaledFont(const QFont& font, double factor);

} // namespace orb
