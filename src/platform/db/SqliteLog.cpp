#include "platform/db/SqliteLog.h"

#include "platform/db/SqliteHandle.h"
#include "platform/db/SqliteWait.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QThread>

#include <sqlite3.h>

#include <sys/stat.h>

namespace orb {

namespace {

// When a long write ends, it tries this long to leave the log truncated.
constexpr int endWaitMs = 1000;

QString logPath(const Database& db)
{
    return db.settings().file + QStringLiteral("-wal");
}

// The connection's handle, where a checkpoint may run: an SQLite connection outside any
// transaction (a checkpoint inside one is refused).
sqlite3* checkpointHandle(Database& db)
{
    if (db.engine() != SqlEngine::SQLite || db.inTransaction() || db.connectionLost())
        return nullptr;
    return sqliteHandle(db.connection());
}

bool busy(int rc)
{
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

// SQLite's refusal `rc` of a checkpoint as the refusal of the write it was made for.
DbError writeRefused(int rc, const QString& text)
{
    DbError error = DbError::fromSqlError(QSqlError({}, text, QSqlError::StatementError, QString::number(rc)),
                                          SqlEngine::SQLite);
    error.setDuringWrite(true);
    return error;
}

// Moves into the database file what of the log no reader still needs, without waiting for
// anyone. At `synchronous` NORMAL or FULL the checkpoint syncs the log before it copies and the
// file after it. Another connection's checkpoint running now (busy) is as good as this one.
int copyLog(sqlite3* handle)
{
    const int rc = sqlite3_wal_checkpoint_v2(handle, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return busy(rc) ? SQLITE_OK : rc;
}

// The whole log into the file and the log truncated, waiting at most `waitMs` in all for the
// write lock and the readers; the connection then waits for the lock in its own steps again.
// The connection's busy handler counts its wait from its first refusal: the same handler with a
// shorter limit bounds both waits together.
int truncateLog(Database& db, sqlite3* handle, int waitMs)
{
    const QSqlDatabase connection = db.connection();
    installSqliteWait(connection, waitMs);
    const int rc = sqlite3_wal_checkpoint_v2(handle, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    installSqliteWait(connection, Database::lockWaitMs, db.lockWaitStepMs());
    return rc;
}

void warnIfFailed(sqlite3* handle, int rc, const char* what)
{
    if (rc != SQLITE_OK && !busy(rc))
        qWarning("%s: %s", what, sqlite3_errmsg(handle));
}

void throwIfFailed(sqlite3* handle, int rc)
{
    if (rc != SQLITE_OK)
        throw writeRefused(rc, QString::fromUtf8(sqlite3_errmsg(handle)));
}

// Writes what the system still holds of the log to the disk, through SQLite's own descriptor of
// it (a descriptor of the program's own would take SQLite's locks with it when closed).
void syncLog(sqlite3* handle)
{
    sqlite3_file* log = nullptr;
    if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK || !log
        || !log->pMethods)
        return;
    if (log->pMethods->xSync(log, SQLITE_SYNC_NORMAL) != SQLITE_OK)
        qWarning("the system could not write the database's log to the disk");
}

} // namespace

QList<std::pair<QString, qint64>> longWriteSettings(const SqliteLogLimits& limits)
{
    return {{QStringLiteral("wal_autocheckpoint"), 0}, {QStringLiteral("journal_size_limit"), limits.copyBytes}};
}

qint64 sqliteLogBytes(const Database& db)
{
    if (db.engine() != SqlEngine::SQLite)
        return 0;
    struct stat info {};
    if (::stat(QFile::encodeName(logPath(db)).constData(), &info) != 0)
        return 0;
    return qint64(info.st_size);
}

bool truncateSqliteLog(Database& db, int waitMs)
{
    if (db.engine() != SqlEngine::SQLite)
        return true;
    sqlite3* handle = checkpointHandle(db);
    if (!handle)
        return false;
    const int rc = truncateLog(db, handle, waitMs);
    warnIfFailed(handle, rc, "the log is not truncated");
    return rc == SQLITE_OK;
}

bool beforeLongWritePart(Database& db, const SqliteLogLimits& limits, const std::function<bool()>& stopping)
{
    const qint64 bytes = sqliteLogBytes(db);
    if (bytes <= limits.copyBytes)
        return true;
    sqlite3* handle = checkpointHandle(db);
    if (!handle)
        return true; // the part's own statements say what became of the connection
    throwIfFailed(handle, copyLog(handle));
    if (bytes <= limits.holdBytes)
        return true;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const int rc = truncateLog(db, handle, limits.waitMs);
        if (rc == SQLITE_OK)
            return true;
        // A full disk or a failing one is no reason to wait: it is said at once.
        if (!busy(rc))
            throwIfFailed(handle, rc);
        if (waited.hasExpired(limits.holdMs))
            throw writeRefused(SQLITE_BUSY, QString::fromUtf8(sqlite3_errstr(SQLITE_BUSY)));
        if (stopping && stopping())
            return false;
        // The others save and read meanwhile.
        QThread::msleep(limits.pauseMs);
        if (stopping && stopping())
            return false;
        throwIfFailed(handle, copyLog(handle));
    }
}

void afterLongWritePart(Database& db, const SqliteLogLimits& limits) noexcept
{
    if (sqliteLogBytes(db) <= limits.truncateBytes)
        return;
    if (sqlite3* handle = checkpointHandle(db))
        warnIfFailed(handle, truncateLog(db, handle, limits.waitMs), "the log is not truncated");
}

void endLongWrite(Database& db, const SqliteLogLimits& limits) noexcept
{
    sqlite3* handle = checkpointHandle(db);
    if (!handle)
        return;
    warnIfFailed(handle, copyLog(handle), "the log is not moved into the database file");
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const int rc = truncateLog(db, handle, limits.waitMs);
        if (rc == SQLITE_OK)
            return;
        warnIfFailed(handle, rc, "the log is not truncated");
        if (!busy(rc) || waited.hasExpired(endWaitMs))
            break;
        QThread::msleep(limits.pauseMs);
    }
    // The log stays for now; what the write committed is on the disk all the same.
    syncLog(handle);
}

} // namespace orb
