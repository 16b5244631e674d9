#pragma once

#include "core/baseinfo/GridColumns.h"

#include <QString>
#include <QStringList>

namespace orb {

// The search-field lists (查询项) of the consoles and reallocation pages: the fixed captions of a
// record kind, then the user-defined captions of its spare columns that are in use.
enum class QueryItemKind { Customer, Opportunity, Order, RawData, Feedback };

// The fixed captions of a kind, in list order.
const QStringList& fixedQueryItems(QueryItemKind kind);
// The caption columns whose captions follow the fixed ones (customer: c1 … c10 then m1 … m12).
QStringList queryItemCaptionColumns(QueryItemKind kind);
// The whole list: fixed captions, then every non-empty user caption (trimmed) in field order.
QStringList queryItemList(QueryItemKind kind, const UserCaptions& captions);

} // namespace orb
