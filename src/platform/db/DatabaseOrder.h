#pragma once

#include "platform/db/SqlEngine.h"

#include <QString>

class QSqlDatabase;
struct sqlite3;

namespace orb {

// Lets the database order a column as sortedOrder() orders its values: empty values first, then
// numbers, then dates and times, then text in Chinese (pinyin) order ignoring letter case.

// Gives an SQLite connection the function orb_sortkey(value): a number stays itself, a text
// becomes its collation key (a blob, compared byte by byte). False when the connection is no
// SQLite one or refuses the function.
bool installSqliteSortKey(const QSqlDatabase& connection);
// The same on a connection opened through SQLite's own API.
bool installSqliteSortKey(sqlite3* connection);

// The expression to order by for `column` (a plain identifier, qualified as given) holding text
// when `text` is true. Nulls sort first only where the caller asks for it (see the engine).
QString databaseSortExpression(SqlEngine engine, const QString& column, bool text);

} // namespace orb
