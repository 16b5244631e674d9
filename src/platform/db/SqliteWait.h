#pragma once

class QSqlDatabase;

namespace orb {

// How an SQLite connection waits for another connection's write lock: it tries again every
// millisecond, up to `ms` in all. SQLite's own wait sleeps longer and longer between its tries
// (100 ms each after the first few): a writer that lets the lock go for a moment between short
// transactions (a long import in parts) would take it again before such a waiter looked, and the
// waiter could wait out its whole time. False when the connection is no SQLite one.
bool installSqliteWait(const QSqlDatabase& connection, int ms);

} // namespace orb
