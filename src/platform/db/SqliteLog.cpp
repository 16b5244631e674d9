#include "platform/db/SqliteLog.h"

#include "platform/db/SqliteWait.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orb {

namespace {

// Between two tries at a log that could not be truncated: the other connections' saves and
// reads go on meanwhile.
constexpr int retryMs = 20;
// When a long write ends, it tries this long to leave the log truncated.
constexpr int endWaitMs = 1000;

QString logPath(const Database& db)
{
    return db.settings().file + QStringLiteral("-wal");
}

// Writes what the system still holds of a file to the disk, as SQLite's own syncs do; another
// descriptor's writes go with it. A file that is not there has nothing to write.
bool syncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    const int failure = ::fdatasync(fd) == 0 ? 0 : errno;
    ::close(fd);
    if (failure != 0)
        qWarning("the system could not write %s to the disk: %s", qPrintable(path), std::strerror(failure));
    return failure == 0;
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

bool copySqliteLog(Database& db)
{
    sqlite3* handle = checkpointHandle(db);
    if (!handle)
        return false;
    // Another connection's checkpoint running now (busy) is as good as this one.
    const int rc = sqlite3_wal_checkpoint_v2(handle, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK && !busy(rc)) {
        qWarning("the log is not moved into the database file: %s", sqlite3_errmsg(handle));
        return false;
    }
    return syncFile(db.settings().file);
}

bool truncateSqliteLog(Database& db, int waitMs)
{
    if (db.engine() != SqlEngine::SQLite)
        return true;
    sqlite3* handle = checkpointHandle(db);
    if (!handle)
        return false;
    // The connection's busy handler counts its wait from its first refusal: the same handler
    // with a shorter limit bounds the wait for the write lock and for the readers together.
    const QSqlDatabase connection = db.connection();
    installSqliteWait(connection, waitMs);
    const int rc = sqlite3_wal_checkpoint_v2(handle, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    installSqliteWait(connection, Database::lockWaitMs);
    if (rc != SQLITE_OK && !busy(rc))
        qWarning("the log is not truncated: %s", sqlite3_errmsg(handle));
    return rc == SQLITE_OK;
}

void beforeLongWritePart(Database& db, const SqliteLogLimits& limits)
{
    const qint64 bytes = sqliteLogBytes(db);
    if (bytes <= limits.copyBytes)
        return;
    copySqliteLog(db);
    if (bytes <= limits.holdBytes)
        return;
    QElapsedTimer waited;
    waited.start();
    while (!truncateSqliteLog(db, limits.waitMs)) {
        if (waited.hasExpired(limits.holdMs)) {
            DbError error(QString::fromUtf8(sqlite3_errstr(SQLITE_BUSY)), DbError::Kind::Other,
                          QString::number(SQLITE_BUSY), DbError::Cause::Busy);
            error.setDuringWrite(true);
            throw error;
        }
        QThread::msleep(retryMs);
        copySqliteLog(db);
    }
}

void afterLongWritePart(Database& db, const SqliteLogLimits& limits) noexcept
{
    if (sqliteLogBytes(db) > limits.truncateBytes)
        truncateSqliteLog(db, limits.waitMs);
}

void endLongWrite(Database& db, const SqliteLogLimits& limits) noexcept
{
    if (db.engine() != SqlEngine::SQLite)
        return;
    copySqliteLog(db);
    QElapsedTimer waited;
    waited.start();
    while (!truncateSqliteLog(db, limits.waitMs)) {
        if (waited.hasExpired(endWaitMs)) {
            // The log stays for now; what the write committed is on the disk all the same.
            syncFile(logPath(db));
            return;
        }
        QThread::msleep(retryMs);
    }
}

} // namespace orb
