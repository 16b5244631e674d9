#pragma once

#include <QString>

namespace orb {

// The digits of a typed number, in their order: blanks, brackets, hyphens and words go.
QString dialDigits(const QString& text);

// Long-distance numbers (9 digits or more) go out through the IP-call code.
bool wantsIpCode(const QString& digits);

// What the line dials: outside-line code and a pause (","), then the IP-call code, then the
// number; each code only when it is ticked.
QString dialString(const QString& number, bool outsideLine, const QString& outsideLineCode,
                   bool ipCall, const QString& ipCode);

// A call time as "HH:MM:SS".
QString callTimeText(int seconds);

} // namespace orb
