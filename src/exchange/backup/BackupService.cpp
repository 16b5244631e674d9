#include "exchange/backup/BackupService.h"

#include "core/data/IndexStepBeside.h"
#include "core/schema/Schema.h"
#include "exchange/backup/BackupContents.h"
#include "exchange/backup/PgBackupTool.h"
#include "platform/DataFolder.h"
#include "platform/FailureCause.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QVariant>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace orb {

namespace {

const QString notABackupText = QStringLiteral("所选文件不是本系统的数据库备份。");

// A plain SQLite connection of its own, closed when it goes.
class BackupSqliteFile {
public:
    BackupSqliteFile(const QString& path, int flags)
    {
        rc_ = sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr);
    }
    // Takes over a connection opened elsewhere (null when it could not be).
    explicit BackupSqliteFile(sqlite3* opened)
        : db_(opened)
        , rc_(opened ? SQLITE_OK : SQLITE_ERROR)
    {
    }
    ~BackupSqliteFile() { sqlite3_close(db_); }
    BackupSqliteFile(const BackupSqliteFile&) = delete;
    BackupSqliteFile& operator=(const BackupSqliteFile&) = delete;
    bool ok() const { return rc_ == SQLITE_OK; }
    sqlite3* handle() const { return db_; }
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(db_)); }

private:
    sqlite3* db_ = nullptr;
    int rc_ = SQLITE_ERROR;
};

// After a step of a copy: whether to step again. Another user's lock is waited for as long as
// any statement waits, then reported; a step that copied starts the wait anew.
bool stepAgain(int rc, QElapsedTimer& waited)
{
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        if (!waited.isValid())
            waited.start();
        else if (waited.hasExpired(Database::lockWaitMs))
            return false;
        sqlite3_sleep(20);
        return true;
    }
    waited.invalidate();
    return rc == SQLITE_OK;
}

// Copies `from` into `to` with the online backup; `pagesPerStep` -1 copies in one step.
// Returns SQLITE_DONE on success, else the failure's code.
int backupCopyPages(sqlite3* from, sqlite3* to, int pagesPerStep,
                    const BackupService::Progress& progress)
{
    sqlite3_backup* copy = sqlite3_backup_init(to, "main", from, "main");
    if (!copy)
        return sqlite3_errcode(to);
    QElapsedTimer waited;
    int rc = SQLITE_OK;
    do {
        rc = sqlite3_backup_step(copy, pagesPerStep);
        if (progress && (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED))
            progress();
    } while (stepAgain(rc, waited));
    sqlite3_backup_finish(copy);
    return rc;
}

// Why a SQLite step failed, in the words every save uses: another user's lock, a full disk, a
// file without write rights or gone (from the system's own error where SQLite kept it), else
// SQLite's text.
QString sqliteFailure(int rc, sqlite3* file, FailedTarget target)
{
    const int primary = rc & 0xff;
    FailureCause cause = FailureCause::Unknown;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        cause = FailureCause::Busy;
    else if (file && sqlite3_system_errno(file) != 0)
        cause = failureCauseOfErrno(sqlite3_system_errno(file));
    if (cause == FailureCause::Unknown) {
        DbError error(QString(), DbError::Kind::Other, QString::number(rc),
                      DbError::causeOf(SqlEngine::SQLite, QString::number(rc), {}, false));
        cause = failureCauseOf(error);
    }
    const QString sentence = failureSentence(cause, target);
    return sentence.isEmpty() ? QString::fromUtf8(sqlite3_errstr(rc)) : sentence;
}

// A server the client program could not reach, or lost on the way (as libpq words it in the
// program's message), said as the program's own connections say it; empty for any other failure.
QString pgServerFailure(const QString& errors, FailedTarget target)
{
    const auto has = [&errors](const char* words) {
        return errors.contains(QLatin1String(words), Qt::CaseInsensitive);
    };
    const bool connecting = (has("connection to server") && has("failed:"))
        || has("could not connect to server") || has("could not translate host name");
    const bool lost = has("server closed the connection unexpectedly")
        || has("no connection to the server") || has("connection to server was lost")
        || has("could not receive data from server") || has("could not send data to server");
    if (!connecting && !lost)
        return {};
    if (connecting) {
        DbError refused(errors, DbError::Kind::Connection, {},
                        DbError::causeOf(SqlEngine::PostgreSQL, {}, errors, true));
        refused.setEngine(SqlEngine::PostgreSQL);
        if (const QString sentence = databaseCauseSentence(refused); !sentence.isEmpty())
            return sentence;
    }
    DbError gone(errors, DbError::Kind::Other, {}, DbError::Cause::ConnectionLost);
    gone.setEngine(SqlEngine::PostgreSQL);
    gone.setDuringWrite(target == FailedTarget::Database);
    return databaseCauseSentence(gone);
}

// A client program's failure: its cause in our words where its message names one (a full disk,
// no right to write, a missing folder, a server out of reach), else its own message.
QString pgFailure(const QString& name, const PgToolRun& run, FailedTarget target)
{
    if (run.started && run.exitCode != 0) {
        QString sentence = failureSentence(failureCauseInText(run.errors), target);
        if (sentence.isEmpty())
            sentence = pgServerFailure(run.errors, target);
        if (!sentence.isEmpty()) {
            qWarning("%s: %s", qUtf8Printable(name), qUtf8Printable(run.errors));
            return sentence;
        }
    }
    return pgToolFailure(name, run);
}

// The chosen dump, copied in one read into a folder of the program's own that only its owner may
// enter: the restore checks this copy and reads it, so a file changed after its check (in place,
// its size and time kept) brings in nothing that was not checked. The folder lies in the data
// folder, on the disk that has just taken the safety backup of the same data (the temporary
// folder is often a small one in memory); the copy and its folder go when this goes, however
// the restore ends.
class PrivateDumpCopy {
public:
    PrivateDumpCopy(const QString& chosen, const BackupService::Progress& progress)
        : folder_(QDir(DataFolder::path()).filePath(QStringLiteral(".orbwell-restore-XXXXXX")))
    {
        if (!folder_.isValid())
            throw UserRefusal(fileWriteFailure(DataFolder::path(), folder_.errorString()));
        path_ = folder_.filePath(QFileInfo(chosen).fileName());
        QFile from(chosen);
        if (!from.open(QIODevice::ReadOnly))
            throw UserRefusal(notABackupText);
        QFile to(path_);
        errno = 0;
        if (!to.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered,
                     QFile::ReadOwner | QFile::WriteOwner))
            throw UserRefusal(fileWriteFailure(path_, to, errno));
        QByteArray chunk(1 << 20, Qt::Uninitialized);
        for (;;) {
            const qint64 read = from.read(chunk.data(), chunk.size());
            if (read < 0)
                throw UserRefusal(notABackupText);
            if (read == 0)
                break;
            errno = 0;
            if (to.write(chunk.constData(), read) != read)
                throw UserRefusal(fileWriteFailure(path_, to, errno));
            if (progress)
                progress();
        }
    }
    QString path() const { return path_; }

private:
    QTemporaryDir folder_;
    QString path_;
};

// Watches a client program's session on the server from the program's own connection and
// cancels the statement it runs once it has waited for another user's lock past the time-out:
// pg_restore sets lock_timeout to 0 for its session, whatever the connection asks for.
class LockWaitWatch {
public:
    LockWaitWatch(Database& db, const QString& applicationName)
        : db_(db)
        , applicationName_(applicationName)
    {
        looked_.start();
    }

    void check()
    {
        if (cancelled_ || !looked_.hasExpired(200))
            return;
        looked_.restart();
        try {
            const QVariant waiting = db_.scalar(
                QStringLiteral("SELECT pid FROM pg_stat_activity WHERE application_name = ? "
                               "AND wait_event_type = 'Lock' LIMIT 1"),
                {applicationName_});
            if (waiting.isNull()) {
                waited_.invalidate();
            } else if (!waited_.isValid()) {
                waited_.start();
            } else if (waited_.hasExpired(Database::lockWaitMs)) {
                db_.scalar(QStringLiteral("SELECT pg_cancel_backend(?)"), {waiting});
                cancelled_ = true;
            }
        } catch (const DbError& e) {
            // Not seeing the session leaves the restore to run on; it is not its failure.
            qWarning("restore: its session not watched: %s", qUtf8Printable(e.message()));
        }
    }
    bool cancelled() const { return cancelled_; }

private:
    Database& db_;
    QString applicationName_;
    QElapsedTimer looked_;
    QElapsedTimer waited_;
    bool cancelled_ = false;
};

// The options that decide what a restore of a team server runs; the check reads the SQL they
// give before the restore sends it.
QStringList pgRestoreOptions(const QString& listFile)
{
    return {QStringLiteral("--clean"),       QStringLiteral("--if-exists"),
            QStringLiteral("--single-transaction"), QStringLiteral("--no-owner"),
            QStringLiteral("--no-privileges"), QStringLiteral("--use-list=") + listFile};
}

int backupProgressTick(void* progress)
{
    (*static_cast<BackupService::Progress*>(progress))();
    return 0;
}

// Whether a file opened for the check is a sound backup of this program: only our objects, every
// page and record sound, our tables there. The reason when it is not, empty when it is.
QString checkSqliteBackup(sqlite3* src, const BackupService::Progress& progress)
{
    // The schema first: nothing of the file is read through a schema that is not ours.
    if (!sqliteHoldsOnlyOurObjects(src))
        return notABackupText;
    // The check of a large file takes a while: the window is kept painted meanwhile.
    if (progress)
        sqlite3_progress_handler(src, 100000, backupProgressTick,
                                 const_cast<BackupService::Progress*>(&progress));
    sqlite3_stmt* check = nullptr;
    bool sound = false;
    // Every page, record and free-list entry read and checked, without matching each index
    // against its table: a damaged or cut-off file is refused in seconds where the full check
    // of a team's database takes more than a minute.
    if (sqlite3_prepare_v2(src, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK
        && sqlite3_step(check) == SQLITE_ROW)
        sound = qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok") == 0;
    sqlite3_finalize(check);
    if (!sound)
        return notABackupText;
    QStringList present;
    sqlite3_stmt* tables = nullptr;
    if (sqlite3_prepare_v2(src, "SELECT lower(name) FROM sqlite_master WHERE type='table'", -1,
                           &tables, nullptr)
        == SQLITE_OK) {
        while (sqlite3_step(tables) == SQLITE_ROW)
            present.append(QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(tables, 0))));
    }
    sqlite3_finalize(tables);
    for (const QString& t : BackupService::requiredTables())
        if (!present.contains(t))
            return notABackupText;
    return {};
}

} // namespace

BackupService::BackupService(Database& db) : db_(db) {}

QStringList BackupService::requiredTables()
{
    return {QStringLiteral("users"),    QStringLiteral("customer"), QStringLiteral("opportunity"),
            QStringLiteral("orders"),   QStringLiteral("contact"),  QStringLiteral("material"),
            QStringLiteral("source"),   QStringLiteral("fieldinfo"), QStringLiteral("items")};
}

bool BackupService::isLiveFile(const QString& file) const
{
    const QFileInfo live(db_.settings().file);
    const QFileInfo chosen(file);
    return chosen.exists() && live.exists()
        && chosen.canonicalFilePath() == live.canonicalFilePath();
}

QString BackupService::targetFor(const QString& chosen) const
{
    const QString extension = db_.engine() == SqlEngine::SQLite ? QStringLiteral(".db")
                                                                : QStringLiteral(".dump");
    return chosen.endsWith(extension, Qt::CaseInsensitive) ? chosen : chosen + extension;
}

QString BackupService::backup(const QString& target, const Progress& progress)
{
    const QString path = targetFor(target);
    if (isLiveFile(path))
        throw UserRefusal(QStringLiteral("不能备份到正在使用的数据库文件。"));

    // The temporary file is made 0600 whatever the umask, and stays so after the rename.
    QTemporaryFile part(QFileInfo(path).absolutePath() + QStringLiteral("/.orbwell-backup-XXXXXX"));
    if (!part.open())
        throw UserRefusal(fileFailureDetail(part.errorString()));
    part.close();
    QFile::setPermissions(part.fileName(), QFile::ReadOwner | QFile::WriteOwner);
    if (db_.engine() == SqlEngine::PostgreSQL) {
        // pg_dump writes into the file made above and so keeps its mode.
        const PgToolRun run = runPgTool(
            QStringLiteral("pg_dump"),
            {QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
             QStringLiteral("--file=") + part.fileName(), pgConnectionArgument(db_.settings())},
            db_.settings(), progress);
        if (!run.succeeded())
            throw UserRefusal(pgFailure(QStringLiteral("pg_dump"), run, FailedTarget::File));
    } else {
        // Read through a connection of its own, so that the copy may run on any thread.
        BackupSqliteFile from(db_.settings().file, SQLITE_OPEN_READONLY);
        if (!from.ok())
            throw UserRefusal(sqliteFailure(sqlite3_errcode(from.handle()), from.handle(),
                                            FailedTarget::Database));
        BackupSqliteFile to(part.fileName(), SQLITE_OPEN_READWRITE);
        if (!to.ok())
            throw UserRefusal(sqliteFailure(sqlite3_errcode(to.handle()), to.handle(),
                                            FailedTarget::File));
        // Nothing is synced while the pages are copied: the copy is synced once, whole, before
        // it takes its name (below), and one cut short is removed.
        sqlite3_exec(to.handle(), "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
        const int rc = backupCopyPages(from.handle(), to.handle(), 256, progress);
        if (rc != SQLITE_DONE) {
            // Another user's lock on the live database, or the backup's own file.
            const int primary = rc & 0xff;
            throw UserRefusal(primary == SQLITE_BUSY || primary == SQLITE_LOCKED
                                  ? failureSentence(FailureCause::Busy, FailedTarget::Database)
                                  : sqliteFailure(rc, to.handle(), FailedTarget::File));
        }
        // The copy carries the live file's WAL mode; a backup is one file that reading leaves
        // alone (no -wal and -shm files beside it).
        const int journal =
            sqlite3_exec(to.handle(), "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
        if (journal != SQLITE_OK)
            throw UserRefusal(sqliteFailure(journal, to.handle(), FailedTarget::File));
        if (!part.open())
            throw UserRefusal(fileFailureDetail(part.errorString()));
        if (::fsync(part.handle()) != 0)
            throw UserRefusal(fileFailureDetail(errno));
        part.close();
    }
    if (std::rename(QFile::encodeName(part.fileName()).constData(),
                    QFile::encodeName(path).constData()) != 0)
        throw UserRefusal(fileFailureDetail(errno));
    part.setAutoRemove(false);
    return path;
}

QString BackupService::refusedOutright(const QString& file) const
{
    if (isLiveFile(file))
        return QStringLiteral("不能从正在使用的数据库文件恢复。");
    if (!QFileInfo(file).isFile())
        return notABackupText;
    return {};
}

QString BackupService::invalidReason(const QString& file, const Progress& progress) const
{
    if (const QString refused = refusedOutright(file); !refused.isEmpty())
        return refused;
    if (db_.engine() == SqlEngine::PostgreSQL)
        return invalidDumpReason(file, progress, nullptr);
    BackupSqliteFile src(openSqliteBackupForCheck(file));
    if (!src.ok())
        return notABackupText;
    return checkSqliteBackup(src.handle(), progress);
}

QString BackupService::invalidDumpReason(const QString& file, const Progress& progress,
                                         QByteArray* restoreList) const
{
    const PgToolRun run = runPgTool(QStringLiteral("pg_restore"), {QStringLiteral("--list"), file},
                                    db_.settings(), progress);
    if (!run.started)
        return pgToolFailure(QStringLiteral("pg_restore"), run);
    if (run.exitCode != 0)
        return notABackupText;
    const QString schema = db_.scalar(QStringLiteral("SELECT current_schema()")).toString();
    const PgArchiveSelection selection = selectPgArchiveEntries(run.output, schema);
    if (selection.refused)
        return notABackupText;
    for (const QString& t : requiredTables())
        if (!selection.tables.contains(t))
            return notABackupText;

    // The SQL the restore of these entries sends, read whole: a cut-off file fails here, and
    // every statement must be one of ours.
    QTemporaryFile listFile(QDir::temp().filePath(QStringLiteral("orbwell-restore-XXXXXX")));
    if (!listFile.open() || listFile.write(selection.list) != selection.list.size()
        || !listFile.flush())
        return fileFailureDetail(listFile.errorString());
    PgRestoreScriptCheck script(schema);
    const PgToolRun whole = runPgTool(
        QStringLiteral("pg_restore"),
        pgRestoreOptions(listFile.fileName()) << QStringLiteral("--file=-") << file,
        db_.settings(), progress, {}, [&script](const QByteArray& chunk) { script.feed(chunk); });
    if (!whole.succeeded() || !script.finish())
        return notABackupText;
    if (restoreList)
        *restoreList = selection.list;
    return {};
}

QString BackupService::safetyBackup(const QString& dataFolder, const Progress& progress)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    return backup(QDir(dataFolder).filePath(QStringLiteral("orbwell-恢复前-%1").arg(stamp)),
                  progress);
}

void BackupService::restore(const QString& file, const Progress& progress)
{
    if (const QString refused = refusedOutright(file); !refused.isEmpty())
        throw UserRefusal(refused);
    if (db_.engine() == SqlEngine::PostgreSQL) {
        restoreDump(file, progress);
        return;
    }
    BackupSqliteFile src(openSqliteBackupForCheck(file));
    if (!src.ok())
        throw UserRefusal(notABackupText);
    // One read of the file for the check and the copy: what was checked is what is copied.
    if (sqlite3_exec(src.handle(), "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw UserRefusal(notABackupText);
    const QString reason = checkSqliteBackup(src.handle(), progress);
    if (!reason.isEmpty())
        throw UserRefusal(reason);
    sqlite3_progress_handler(src.handle(), 0, nullptr, nullptr);
    // Written through a connection of its own, so that the copy may run on any thread; the
    // program's connection sees the restored data with its next read.
    BackupSqliteFile live(db_.settings().file, SQLITE_OPEN_READWRITE);
    if (!live.ok())
        throw UserRefusal(sqliteFailure(sqlite3_errcode(live.handle()), live.handle(),
                                        FailedTarget::Database));
    // The checkpoint below syncs the log before it writes the file, and the file after it: the
    // restore lasts once it returns, without a sync of the whole log at the commit as well.
    sqlite3_exec(live.handle(), "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    // One step: the whole replacement is one write transaction.
    const int rc = backupCopyPages(src.handle(), live.handle(), -1, {});
    if (rc != SQLITE_DONE)
        throw UserRefusal(sqliteFailure(rc, live.handle(), FailedTarget::Database));
    // The restored pages go from the log into the file now, on this thread, not at the
    // program's next write; the log is emptied once no other connection reads it.
    sqlite3_busy_timeout(live.handle(), Database::lockWaitMs);
    sqlite3_wal_checkpoint_v2(live.handle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

void BackupService::restoreDump(const QString& file, const Progress& progress)
{
    const PrivateDumpCopy copy(file, progress);
    QByteArray list;
    const QString reason = invalidDumpReason(copy.path(), progress, &list);
    if (!reason.isEmpty())
        throw UserRefusal(reason);
    QTemporaryFile listFile(QDir::temp().filePath(QStringLiteral("orbwell-restore-XXXXXX")));
    if (!listFile.open() || listFile.write(list) != list.size() || !listFile.flush())
        throw UserRefusal(fileFailureDetail(listFile.errorString()));
    // This program's own index step, should it still run, holds a lock on the tables it builds
    // on that the restore's drops would wait for; the restore makes the indexes itself.
    stopIndexStep();
    // One transaction: a failure, or another user's lock held past the time-out, rolls
    // everything back.
    const QString session = QStringLiteral("orbwell-restore-%1-%2")
                                .arg(QCoreApplication::applicationPid())
                                .arg(QRandomGenerator::global()->generate());
    LockWaitWatch watch(db_, session);
    const PgToolRun run = runPgTool(
        QStringLiteral("pg_restore"),
        pgRestoreOptions(listFile.fileName())
            << QStringLiteral("--exit-on-error") << QStringLiteral("--no-password")
            << pgConnectionArgument(db_.settings()) << copy.path(),
        db_.settings(),
        [&watch, &progress] {
            watch.check();
            if (progress)
                progress();
        },
        session);
    if (!run.succeeded())
        throw UserRefusal(watch.cancelled()
                              ? failureSentence(FailureCause::Busy, FailedTarget::Database)
                              : pgFailure(QStringLiteral("pg_restore"), run, FailedTarget::Database));
    // The indexes come from the program, not from the file. Should making them fail (a full
    // disk), the data are restored all the same and the next start makes them.
    try {
        QSqlDatabase connection = db_.connection();
        installSchemaAndIndexes(connection, SqlEngine::PostgreSQL);
    } catch (const std::exception& e) {
        qWarning("restore: indexes not made: %s", e.what());
    }
}

} // namespace orb
