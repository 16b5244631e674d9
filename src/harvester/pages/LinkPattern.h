#pragma once

#include <QString>

namespace orb {

// Whether a link is one of the task's detail pages: the detail-page pattern as a LIKE pattern
// over the whole link. "*" and "%" match any text (none included), "_" any one character, every
// other character itself; letters are compared ignoring case. The link is only compared, so
// whatever a web page puts into it is never more than text.
bool linkMatches(const QString& link, const QString& pattern);

} // namespace orb
