#pragma once

class QSqlDatabase;
struct sqlite3;

namespace orb {

// SQLite's own handle of a Qt connection, for what Qt's driver does not offer (the busy wait,
// the sort key, checkpoints of the log); null when the connection is no open SQLite one.
sqlite3* sqliteHandle(const QSqlDatabase& connection);

} // namespace orb
