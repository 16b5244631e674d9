#pragma once

#include <QString>
#include <QVariant>

namespace orb {

// Text as the program stores it: leading and trailing blanks and control characters removed.
QString trimmedText(const QString& text);
// A stored value read as such a text.
QString trimmedValue(const QVariant& value);

} // namespace orb
