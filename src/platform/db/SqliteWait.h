#pragma once

class QSqlDatabase;

namespace orb {

// How an SQLite connection waits for another connection's write lock: it tries again every
// `stepMs` milliseconds, up to `ms` in all. SQLite's own wait sleeps longer and longer between its
// tries (100 ms each after the first few): a writer that lets the lock go for a moment between
// short transactions (a long import in parts) would take it again before such a waiter looked,
// and the waiter could wait out its whole time. A user's saves try every millisecond; a long
// write's parts try less often, so that a save waiting beside them takes the lock first when it
// comes free. False when the connection is no SQLite one.
bool installSqliteWait(const QSqlDatabase& connection, int ms, int stepMs = 1);

} // namespace orb
