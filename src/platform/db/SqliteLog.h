#pragma once

#include "platform/db/Database.h"

#include <functional>

namespace orb {

// The write-ahead log of the embedded database (the file "<database>-wal" beside it) while a
// long write runs in short committed parts (an import). SQLite starts its log over only when a
// checkpoint has moved every page of it into the database file and no connection reads it any
// more; two such writes taking turns never leave it so, and the log grows as long as they
// write. The writer therefore moves the log into the file between its parts itself, with
// SQLite's own checkpoints off on its connection (longWriteSettings):
// - from copyBytes on, before each part, without holding anyone up (a passive checkpoint, which
//   syncs the log and the file as it goes), so that little is left for the step that does hold
//   others up. Writing alone, the writer's next part then starts the log over, and the log file
//   is cut back to copyBytes: it stays about that size, as SQLite's own checkpoints would leave
//   it;
// - from truncateBytes on, right after a part's commit, while its write lock is still free to
//   take, what is left goes into the file and the log is truncated to nothing. Meanwhile other
//   connections wait to write (their reads go on): for the copy of about one part, and for at
//   most waitMs for the readers of the log. A reader still reading (a long list, a printout) is
//   exactly what makes the truncation fail, so the writer does not wait long for it: the next
//   part tries again;
// - from holdBytes on (the truncation kept failing: a connection reads the log all that time),
//   no part is written until the log has been truncated: a try every pauseMs, each holding up
//   the others' saves for at most waitMs, for at most holdMs in all (as long as a save waits for
//   a lock); then the write stops as busy.
// A truncation waits for the write lock and the readers for at most waitMs; the connection then
// waits for the write lock in its own steps again (Database::setLockWaitStep).
// The sizes are those of the log file, read with one stat() call. The program never opens a
// descriptor of its own on the database file or its log: closing one would let go of every lock
// SQLite holds on the file in this process, and another program would take itself for the
// file's last user.
struct SqliteLogLimits {
    qint64 copyBytes = 64LL << 20;
    qint64 truncateBytes = 128LL << 20;
    qint64 holdBytes = 192LL << 20;
    int waitMs = 10;
    int pauseMs = 100;
    int holdMs = Database::lockWaitMs;
};

// What the writer's connection is set to while it writes in parts (for SqlitePragmas): no
// checkpoints of SQLite's own, and a log file cut back to copyBytes when it starts the log over.
QList<std::pair<QString, qint64>> longWriteSettings(const SqliteLogLimits& limits);

// The size of the log file of the SQLite database that `db` writes; 0 when there is none, and
// on PostgreSQL.
qint64 sqliteLogBytes(const Database& db);

// Moves the whole log into the database file, syncs the file and truncates the log to nothing.
// It waits at most `waitMs` in all for other connections: for the write lock, then for the
// readers still reading the log. False, with the log as it was left, when that was not enough
// (or it failed; the reason went to the warnings). True on PostgreSQL.
bool truncateSqliteLog(Database& db, int waitMs);

// Before a part of a long write on `db`, as the limits say. Past holdBytes it holds the part
// until the log has been truncated, for up to holdMs, and then throws DbError (busy); a failure
// of the database itself meanwhile (a full disk) is thrown at once with its cause. False when
// `stopping` (asked between the tries) said that the write is to end without its next part.
// Nothing on PostgreSQL.
[[nodiscard]] bool beforeLongWritePart(Database& db, const SqliteLogLimits& limits,
                                       const std::function<bool()>& stopping = {});
// Right after a part's commit, as the limits say. Never throws: a log that could not be
// truncated is tried again after the next part.
void afterLongWritePart(Database& db, const SqliteLogLimits& limits) noexcept;
// When a long write ends, also after a failure: what it committed is synced to the disk, and
// the log is moved into the file and truncated as far as no other connection reads or writes
// it. Never throws.
void endLongWrite(Database& db, const SqliteLogLimits& limits) noexcept;

} // namespace orb
