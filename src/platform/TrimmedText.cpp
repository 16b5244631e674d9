/*
 * Moves two bounds inwards over removable characters; they meet when nothing else is there, which
 * gives an empty text.
 */
#include "platform/TrimmedText.h"

namespace orb {

QString trimmedText(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && trimmedAway(text.at(first)))
        ++first;
    while (last > first && trimmedAway(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

QString trimmedValue(const QVariant& value)
{
    return trimmedText(value.toString());
}

} // namespace orb
