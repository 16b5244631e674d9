#pragma once

#include <QString>
#include <QVariant>

namespace orb {

// Text as the program stores it: leading and trailing blanks and control characters removed.
QString trimmedText(const QString& text);
// Whether trimmedText() removes this character at either end.
inline bool trimmedAway(QChar c)
{
    return c.unicode() <= 0x20 || c.isSpace();
}
// A stored value read as such a text.
QString trimmedValue(const QVariant& value);

} // namespace orb
