#pragma once

#include <QColor>

namespace orb {

// Colours stored as integers are Windows BGR values: 13041548 is red 0x8C, green 0xFF, blue 0xC6.
constexpr QRgb rgbFromBgr(int bgr)
{
    return qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

inline QColor colourFromBgr(int bgr)
{
    return QColor(rgbFromBgr(bgr));
}

} // namespace orb
