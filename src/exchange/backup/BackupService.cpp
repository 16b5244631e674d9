#include "exchange/backup/BackupService.h"

#include "exchange/backup/PgBackupTool.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QVariant>

#include <sqlite3.h>

#include <cstdio>
#include <future>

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
// Returns the failure's text, empty on success.
QString backupCopyPages(sqlite3* from, sqlite3* to, int pagesPerStep,
                        const BackupService::Progress& progress)
{
    sqlite3_backup* copy = sqlite3_backup_init(to, "main", from, "main");
    if (!copy)
        return QString::fromUtf8(sqlite3_errmsg(to));
    QElapsedTimer waited;
    int rc = SQLITE_OK;
    do {
        rc = sqlite3_backup_step(copy, pagesPerStep);
        if (progress && (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED))
            progress();
    } while (stepAgain(rc, waited));
    sqlite3_backup_finish(copy);
    if (rc != SQLITE_DONE)
        return QString::fromUtf8(sqlite3_errstr(rc));
    return {};
}

// The pages of an open file, -1 when it is no database.
int pageCount(sqlite3* db)
{
    sqlite3_stmt* count = nullptr;
    int pages = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &count, nullptr) == SQLITE_OK
        && sqlite3_step(count) == SQLITE_ROW)
        pages = sqlite3_column_int(count, 0);
    sqlite3_finalize(count);
    return pages;
}

int backupProgressTick(void* progress)
{
    (*static_cast<BackupService::Progress*>(progress))();
    return 0;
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
        throw UserRefusal(part.errorString());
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
            throw UserRefusal(pgToolFailure(QStringLiteral("pg_dump"), run));
    } else {
        // Read through a connection of its own, so that the copy may run on any thread.
        BackupSqliteFile from(db_.settings().file, SQLITE_OPEN_READONLY);
        if (!from.ok())
            throw UserRefusal(from.error());
        BackupSqliteFile to(part.fileName(), SQLITE_OPEN_READWRITE);
        if (!to.ok())
            throw UserRefusal(to.error());
        const QString failed = backupCopyPages(from.handle(), to.handle(), 256, progress);
        if (!failed.isEmpty())
            throw UserRefusal(failed);
        // The copy carries the live file's WAL mode; a backup is one file that reading leaves
        // alone (no -wal and -shm files beside it).
        if (sqlite3_exec(to.handle(), "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr)
            != SQLITE_OK)
            throw UserRefusal(to.error());
    }
    if (std::rename(QFile::encodeName(part.fileName()).constData(),
                    QFile::encodeName(path).constData()) != 0)
        throw UserRefusal(QStringLiteral("无法写入 %1。").arg(QDir::toNativeSeparators(path)));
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
        return invalidDumpReason(file, progress);
    return invalidFileReason(file, progress);
}

QString BackupService::invalidFileReason(const QString& file, const Progress& progress) const
{
    BackupSqliteFile src(file, SQLITE_OPEN_READONLY);
    if (!src.ok())
        return notABackupText;
    // The check of a large file takes a while: the window is kept painted meanwhile.
    if (progress)
        sqlite3_progress_handler(src.handle(), 100000, backupProgressTick,
                                 const_cast<Progress*>(&progress));
    sqlite3_stmt* check = nullptr;
    bool sound = false;
    // Every page, record and free-list entry read and checked, without matching each index
    // against its table: a damaged or cut-off file is refused in seconds where the full check
    // of a team's database takes more than a minute.
    if (sqlite3_prepare_v2(src.handle(), "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK
        && sqlite3_step(check) == SQLITE_ROW)
        sound = qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok") == 0;
    sqlite3_finalize(check);
    if (!sound)
        return notABackupText;
    QStringList present;
    sqlite3_stmt* tables = nullptr;
    if (sqlite3_prepare_v2(src.handle(), "SELECT lower(name) FROM sqlite_master WHERE type='table'",
                           -1, &tables, nullptr) == SQLITE_OK) {
        while (sqlite3_step(tables) == SQLITE_ROW)
            present.append(QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(tables, 0))));
    }
    sqlite3_finalize(tables);
    for (const QString& t : requiredTables())
        if (!present.contains(t))
            return notABackupText;
    return {};
}

QString BackupService::invalidDumpReason(const QString& file, const Progress& progress) const
{
    const PgToolRun run = runPgTool(QStringLiteral("pg_restore"), {QStringLiteral("--list"), file},
                                    db_.settings(), progress);
    if (!run.started)
        return pgToolFailure(QStringLiteral("pg_restore"), run);
    if (run.exitCode != 0)
        return notABackupText;
    // A table's line: "215; 1259 16390 TABLE public users postgres".
    static const QRegularExpression tableLine(
        QStringLiteral("^\\d+; \\d+ \\d+ TABLE (\\S+) (\\S+) "));
    QStringList present;
    for (const QByteArray& line : run.output.split('\n')) {
        const QRegularExpressionMatch m = tableLine.match(QString::fromUtf8(line));
        if (m.hasMatch())
            present.append(m.captured(2).toLower());
    }
    for (const QString& t : requiredTables())
        if (!present.contains(t))
            return notABackupText;
    // The list comes from the file's head only; reading every entry finds a cut-off file.
    const PgToolRun whole = runPgTool(QStringLiteral("pg_restore"),
                                      {QStringLiteral("--file=/dev/null"), file}, db_.settings(),
                                      progress);
    if (!whole.succeeded())
        return notABackupText;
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
    if (db_.engine() == SqlEngine::PostgreSQL) {
        const QString reason = invalidReason(file, progress);
        if (!reason.isEmpty())
            throw UserRefusal(reason);
        // One transaction: a failure, or another user's lock held past the time-out, rolls
        // everything back.
        const PgToolRun run = runPgTool(
            QStringLiteral("pg_restore"),
            {QStringLiteral("--clean"), QStringLiteral("--if-exists"),
             QStringLiteral("--single-transaction"), QStringLiteral("--exit-on-error"),
             QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
             QStringLiteral("--no-password"), pgConnectionArgument(db_.settings()), file},
            db_.settings(), progress, QStringLiteral("-c lock_timeout=10000"));
        if (!run.succeeded())
            throw UserRefusal(pgToolFailure(QStringLiteral("pg_restore"), run));
        return;
    }
    restoreFile(file);
}

void BackupService::restoreFile(const QString& file)
{
    if (const QString refused = refusedOutright(file); !refused.isEmpty())
        throw UserRefusal(refused);
    // The file is checked on a thread of its own while its pages are copied; the copy commits
    // only once the check has found the file sound, and is rolled back otherwise.
    std::future<QString> checked =
        std::async(std::launch::async, [this, file] { return invalidFileReason(file, {}); });
    const auto refuseUnlessSound = [&checked](const QString& failure) {
        const QString reason = checked.get();
        throw UserRefusal(reason.isEmpty() ? failure : reason);
    };
    BackupSqliteFile src(file, SQLITE_OPEN_READONLY);
    if (!src.ok())
        refuseUnlessSound(src.error());
    // Written through a connection of its own, so that the copy may run on any thread; the
    // program's connection sees the restored data with its next read.
    BackupSqliteFile live(db_.settings().file, SQLITE_OPEN_READWRITE);
    if (!live.ok())
        refuseUnlessSound(live.error());
    // The checkpoint below syncs the log before it writes the file, and the file after it: the
    // restore lasts once it returns, without a sync of the whole log at the commit as well.
    sqlite3_exec(live.handle(), "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    const int pages = pageCount(src.handle());
    if (pages < 0)
        refuseUnlessSound(src.error());
    sqlite3_backup* copy = sqlite3_backup_init(live.handle(), "main", src.handle(), "main");
    if (!copy)
        refuseUnlessSound(live.error());
    // The whole replacement is one write transaction, committed by the step that copies the
    // last page: every page but the last is copied before the check's verdict is asked for.
    QElapsedTimer waited;
    int rc = SQLITE_OK;
    bool checkedSound = false;
    do {
        const int remaining =
            sqlite3_backup_pagecount(copy) > 0 ? sqlite3_backup_remaining(copy) : pages;
        if (remaining <= 1 && !checkedSound) {
            const QString reason = checked.get();
            if (!reason.isEmpty()) {
                sqlite3_backup_finish(copy);
                throw UserRefusal(reason);
            }
            checkedSound = true;
        }
        rc = sqlite3_backup_step(copy, checkedSound ? -1 : qMin(remaining - 1, 4096));
    } while (stepAgain(rc, waited));
    sqlite3_backup_finish(copy);
    if (rc != SQLITE_DONE) {
        if (checkedSound)
            throw UserRefusal(QString::fromUtf8(sqlite3_errstr(rc)));
        refuseUnlessSound(QString::fromUtf8(sqlite3_errstr(rc)));
    }
    // The restored pages go from the log into the file now, on this thread, not at the
    // program's next write; the log is emptied once no other connection reads it.
    sqlite3_busy_timeout(live.handle(), Database::lockWaitMs);
    sqlite3_wal_checkpoint_v2(live.handle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

} // namespace orb
