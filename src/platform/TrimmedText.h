#pragma once

#include <QString>

namespace orb {

// Text as the program stores it: leading and trailing blanks and control characters removed.
QString trimmedText(const QString& text);

} // namespace orb
