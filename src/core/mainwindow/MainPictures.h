#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>

namespace orb {

// The pictures of the menu band, the left strip and the panel headers, drawn at run time so that
// they stay sharp at any size and need no picture files.
inline const QColor menuBlue{0x05, 0x56, 0xA7};    // 10966533
inline const QColor menuCaption{0xEA, 0xF9, 0xFD}; // 16644586
inline const QColor linkYellow{0xFF, 0xFF, 0x00};

enum class Glyph {
    ArrowUp,
    ArrowDown,
    Telephone,
    Task,
    Message,
    Bell,
    BellLit,
    Close,
    Search,
    Contact,
    Opportunity,
    Order,
    Customer,
    Office,
    Panel,
    Logo,
};

QPixmap glyph(Glyph kind, const QSize& size);
// The tab-shaped backgrounds under the group buttons.
QPixmap groupSlot(const QSize& size);

// The login panel's pictures: the banner above the login box, the five small pictures along
// the top (the stages of the sales pipeline, index 0 … 4) and the large one at the bottom right.
QPixmap loginBanner(const QSize& size);
QPixmap loginStage(int index, const QSize& size);
QPixmap loginCorner(const QSize& size);

} // namespace orb
