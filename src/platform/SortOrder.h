#pragma once

#include <QList>
#include <QVariant>

#include <vector>

namespace orb {

// True for the integer and floating-point variant types.
bool isNumberValue(const QVariant& value);

// The stable order of a column's loaded values: empty values first, then numbers, then dates and
// times, then text in Chinese (pinyin) order ignoring letter case; descending reverses it. The
// result lists the values' positions in their new order. Grids and datasets sort with it, so a
// list looks the same whichever of them sorted it.
std::vector<int> sortedOrder(const QList<QVariant>& values, Qt::SortOrder order);

} // namespace orb
