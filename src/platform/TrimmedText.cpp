#include "platform/TrimmedText.h"

namespace orb {

QString trimmedText(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && (text.at(first).unicode() <= 0x20 || text.at(first).isSpace()))
        ++first;
    while (last > first && (text.at(last - 1).unicode() <= 0x20 || text.at(last - 1).isSpace()))
        --last;
    return text.mid(first, last - first);
}

QString trimmedValue(const QVariant& value)
{
    return trimmedText(value.toString());
}

} // namespace orb
