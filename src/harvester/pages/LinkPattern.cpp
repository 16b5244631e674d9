#include "harvester/pages/LinkPattern.h"

namespace orb {

namespace {

bool anyText(QChar c)
{
    return c == QLatin1Char('*') || c == QLatin1Char('%');
}

bool sameCharacter(QChar linkChar, QChar patternChar)
{
    return patternChar == QLatin1Char('_') || linkChar == patternChar
        || linkChar.toCaseFolded() == patternChar.toCaseFolded();
}

} // namespace

bool linkMatches(const QString& link, const QString& pattern)
{
    // Greedy walk with one remembered "any text": on a mismatch the last "any text" takes one
    // more character of the link. Linear in practice, never worse than link × pattern.
    qsizetype l = 0;
    qsizetype p = 0;
    qsizetype starP = -1;
    qsizetype starL = 0;
    while (l < link.size()) {
        if (p < pattern.size() && anyText(pattern.at(p))) {
            starP = p++;
            starL = l;
        } else if (p < pattern.size() && sameCharacter(link.at(l), pattern.at(p))) {
            ++l;
            ++p;
        } else if (starP >= 0) {
            p = starP + 1;
            l = ++starL;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && anyText(pattern.at(p)))
        ++p;
    return p == pattern.size();
}

} // namespace orb
