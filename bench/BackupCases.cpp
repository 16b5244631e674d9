// The backup's paths: the whole team database written to a backup file, the check a restore
// makes of a chosen file and the restore itself, each run as the window runs it and beside the
// engine's own tools doing the same.
#include "Bench.h"

#include "exchange/backup/BackupContents.h"
#include "exchange/backup/BackupService.h"
#include "exchange/backup/DataProcessingPage.h"
#include "exchange/backup/PgBackupTool.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <functional>

#include <stdexcept>

#include <unistd.h>

namespace orb::bench {

namespace {

QTemporaryDir& backupBenchDir()
{
    static QTemporaryDir dir;
    return dir;
}

QString backupBenchFile(const Fixture& f, const QString& stem)
{
    return backupBenchDir().filePath(stem + (f.settings.engine == SqlEngine::SQLite
                                                 ? QStringLiteral(".db")
                                                 : QStringLiteral(".dump")));
}

// The backup a validation reads: the one the backup path wrote last where it ran before, else
// made once.
QString benchBackupToCheck(Fixture& f)
{
    const QString file = backupBenchFile(f, QStringLiteral("checked"));
    if (!QFile::exists(file) && !QFile::rename(backupBenchFile(f, QStringLiteral("ours")), file))
        BackupService(f.db).backup(file);
    return file;
}

// A plain copy of a file on the disk, the least any lasting copy of the database takes.
qint64 plainCopy(const QString& from, const QString& to)
{
    QFile::remove(to);
    if (!QFile::copy(from, to))
        throw std::runtime_error("the plain copy failed");
    QFile copied(to);
    if (!copied.open(QIODevice::ReadWrite) || ::fsync(copied.handle()) != 0)
        throw std::runtime_error("the plain copy did not reach the disk");
    return 1;
}

// A step of a backup or a restore as the window runs it.
void offThread(Fixture& f, const std::function<void(BackupService&)>& work)
{
    runBackupStep(nullptr, QStringLiteral("数据备份"), QStringLiteral("正在备份数据......"), f.settings, work);
}

qint64 quickCheckPasses(sqlite3* db)
{
    sqlite3_stmt* check = nullptr;
    qint64 ok = 0;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK
        && sqlite3_step(check) == SQLITE_ROW)
        ok = qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok") == 0;
    sqlite3_finalize(check);
    return ok;
}

qint64 bareQuickCheck(const QString& file)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const qint64 ok = quickCheckPasses(db);
    sqlite3_close(db);
    return ok;
}

// The least a restore in place takes, in plain SQLite calls on the same files: the backup
// checked (quick_check) and, in the same read, all its pages copied in one step into the live
// database, through its log, then moved from the log into the file by a checkpoint. The log is
// synced by the checkpoint, as the program has it.
qint64 bareSqliteRestore(const QString& backup, const QString& live)
{
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    sqlite3_open_v2(QFile::encodeName(backup).constData(), &from, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open_v2(QFile::encodeName(live).constData(), &to, SQLITE_OPEN_READWRITE, nullptr);
    qint64 done = 0;
    if (sqlite3_exec(from, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK && quickCheckPasses(from)) {
        sqlite3_exec(to, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
        sqlite3_busy_timeout(to, Database::lockWaitMs);
        sqlite3_backup* copy = sqlite3_backup_init(to, "main", from, "main");
        const int rc = copy ? sqlite3_backup_step(copy, -1) : SQLITE_ERROR;
        sqlite3_backup_finish(copy);
        done = rc == SQLITE_DONE
            && sqlite3_wal_checkpoint_v2(to, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr)
                == SQLITE_OK;
    }
    sqlite3_close(to);
    sqlite3_close(from);
    if (!done)
        throw std::runtime_error("the bare restore failed");
    return 1;
}

// The entries of the checked backup a restore brings in, for pg_restore -L: listed once, untimed.
QString pgRestoreListOf(Fixture& f, const QString& backup)
{
    static QTemporaryFile listFile(QDir::temp().filePath(QStringLiteral("orbwell-bench-list-XXXXXX")));
    if (!listFile.isOpen()) {
        const PgToolRun listed = runPgTool(QStringLiteral("pg_restore"), {QStringLiteral("--list"), backup},
                                           f.settings, {});
        const PgArchiveSelection selection = selectPgArchiveEntries(
            listed.output, f.db.scalar(QStringLiteral("SELECT current_schema()")).toString());
        if (!listed.succeeded() || selection.refused || !listFile.open()
            || listFile.write(selection.list) != selection.list.size() || !listFile.flush())
            throw std::runtime_error("the checked backup's entries could not be listed");
    }
    return listFile.fileName();
}

// pg_restore writing the SQL of those entries into a pipe that is read to its end: what the
// check reads, without the check.
qint64 barePgRestoreScript(Fixture& f, const QString& backup)
{
    qint64 bytes = 0;
    const PgToolRun run = runPgTool(
        QStringLiteral("pg_restore"),
        {QStringLiteral("--clean"), QStringLiteral("--if-exists"), QStringLiteral("--single-transaction"),
         QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
         QStringLiteral("--use-list=") + pgRestoreListOf(f, backup), QStringLiteral("--file=-"), backup},
        f.settings, {}, {}, [&bytes](const QByteArray& chunk) { bytes += chunk.size(); });
    if (!run.succeeded() || bytes == 0)
        throw std::runtime_error(run.errors.toStdString());
    return 1;
}

// The median time of a plain copy of the backup, for reference beside the restore.
QString plainCopyNote(Fixture& f)
{
    if (f.settings.engine != SqlEngine::SQLite)
        return {};
    QList<double> ms;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer clock;
        clock.start();
        plainCopy(benchBackupToCheck(f), backupBenchFile(f, QStringLiteral("copied")));
        ms.append(clock.nsecsElapsed() / 1e6);
    }
    QFile::remove(backupBenchFile(f, QStringLiteral("copied")));
    return QStringLiteral("a plain copy of the file: %1 ms").arg(qRound(medianOf(ms)));
}

// pg_dump or pg_restore run as a user would run it by hand.
qint64 barePgTool(Fixture& f, const QString& name, const QStringList& arguments)
{
    const PgToolRun run = runPgTool(name, arguments, f.settings, {});
    if (!run.succeeded())
        throw std::runtime_error(run.errors.toStdString());
    return 1;
}

} // namespace

void registerBackupCases(QList<Case>& cases)
{
    // Each against the engine's own tools doing the same, which is as fast as it can go: a plain
    // copy of the file (SQLite), pg_dump or pg_restore of the same database (PostgreSQL). Runs of
    // a minute are timed three times.
    // The backup and the check read the database only: they run at every scale, judged against
    // the same tools on the same file.
    cases.append(atMostRuns(sameAtScale({QStringLiteral("backup: the whole team database to a file"),
                             [](Fixture& f) {
                                 offThread(f, [&f](BackupService& service) {
                                     service.backup(backupBenchFile(f, QStringLiteral("ours")));
                                 });
                                 return qint64(1);
                             },
                             [](Fixture& f) {
                                 const QString to = backupBenchFile(f, QStringLiteral("bare"));
                                 if (f.settings.engine == SqlEngine::SQLite)
                                     return plainCopy(f.settings.file, to);
                                 return barePgTool(f, QStringLiteral("pg_dump"),
                                                   {QStringLiteral("--format=custom"),
                                                    QStringLiteral("--file=") + to,
                                                    pgConnectionArgument(f.settings)});
                             },
                             {3, 0, 0, frozenBudgetMs}}),
                            3));
    // The check reads every statement of a team server's backup: against pg_restore writing
    // the same SQL into a pipe that is read.
    cases.append(atMostRuns(sameAtScale({QStringLiteral("backup: the check of a chosen backup before a restore"),
                             [](Fixture& f) {
                                 bool sound = false;
                                 const QString file = benchBackupToCheck(f);
                                 offThread(f, [&](BackupService& service) { sound = service.invalidReason(file).isEmpty(); });
                                 return qint64(sound);
                             },
                             [](Fixture& f) {
                                 const QString file = benchBackupToCheck(f);
                                 if (f.settings.engine == SqlEngine::SQLite)
                                     return bareQuickCheck(file);
                                 return barePgRestoreScript(f, file);
                             },
                             {1.5, 0, 0, frozenBudgetMs},
                             [](Fixture& f) {
                                 const QString file = benchBackupToCheck(f);
                                 if (f.settings.engine == SqlEngine::PostgreSQL)
                                     pgRestoreListOf(f, file);
                             },
                             false, 1}),
                            3));
    // The backup of the same database restored over it: the data stay as they are. On SQLite
    // against the same steps in plain SQLite calls on the same files (the check, the copy into
    // the live database's log, the checkpoint into its file); a plain copy of the file is shown
    // beside it.
    Case restore = atMostRuns(onPostgres({QStringLiteral("restore: the whole team database from a backup"),
                             [](Fixture& f) {
                                 const QString file = benchBackupToCheck(f);
                                 offThread(f, [&](BackupService& service) { service.restore(file); });
                                 f.leftNoStatistics = true;
                                 return qint64(1);
                             },
                             [](Fixture& f) {
                                 const QString file = benchBackupToCheck(f);
                                 if (f.settings.engine == SqlEngine::SQLite)
                                     return bareSqliteRestore(file, f.settings.file);
                                 f.leftNoStatistics = true;
                                 return barePgTool(f, QStringLiteral("pg_restore"),
                                                   {QStringLiteral("--clean"), QStringLiteral("--if-exists"),
                                                    QStringLiteral("--single-transaction"),
                                                    QStringLiteral("--no-owner"),
                                                    QStringLiteral("--no-privileges"),
                                                    pgConnectionArgument(f.settings), file});
                             },
                             {1.5, 0, 0, frozenBudgetMs},
                             [](Fixture& f) { benchBackupToCheck(f); }, false, 1},
                            {3, 0, 0, frozenBudgetMs}),
                            2); // tens of seconds a run on PostgreSQL, each side
    restore.note = plainCopyNote;
    cases.append(restore);
}

} // namespace orb::bench
