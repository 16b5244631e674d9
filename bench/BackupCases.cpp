// The backup's paths: the whole team database written to a backup file, the check a restore
// makes of a chosen file and the restore itself, each run as the window runs it and beside the
// engine's own tools doing the same.
#include "Bench.h"

#include "exchange/backup/BackupService.h"
#include "exchange/backup/DataProcessingPage.h"
#include "exchange/backup/PgBackupTool.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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

// The backup a validation reads, made once.
QString benchBackupToCheck(Fixture& f)
{
    const QString file = backupBenchFile(f, QStringLiteral("checked"));
    if (!QFile::exists(file))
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

qint64 bareQuickCheck(const QString& file)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* check = nullptr;
    qint64 ok = 0;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK
        && sqlite3_step(check) == SQLITE_ROW)
        ok = qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok") == 0;
    sqlite3_finalize(check);
    sqlite3_close(db);
    return ok;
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
                                 return barePgTool(f, QStringLiteral("pg_restore"),
                                                   {QStringLiteral("--file=/dev/null"), file});
                             },
                             {1.5, 0, 0, frozenBudgetMs},
                             [](Fixture& f) { benchBackupToCheck(f); },
                             {}, false, 1}),
                            3));
    // The backup of the same database restored over it: the data stay as they are. In place
    // under the running program, the embedded database takes each page twice (into its log, then
    // into the file) where the plain copy writes it once.
    cases.append(atMostRuns(onPostgres({QStringLiteral("restore: the whole team database from a backup"),
                             [](Fixture& f) {
                                 const QString file = benchBackupToCheck(f);
                                 offThread(f, [&](BackupService& service) { service.restore(file); });
                                 f.leftNoStatistics = true;
                                 return qint64(1);
                             },
                             [](Fixture& f) {
                                 const QString file = benchBackupToCheck(f);
                                 if (f.settings.engine == SqlEngine::SQLite)
                                     return plainCopy(file, backupBenchFile(f, QStringLiteral("restored")));
                                 f.leftNoStatistics = true;
                                 return barePgTool(f, QStringLiteral("pg_restore"),
                                                   {QStringLiteral("--clean"), QStringLiteral("--if-exists"),
                                                    QStringLiteral("--single-transaction"),
                                                    QStringLiteral("--no-owner"),
                                                    QStringLiteral("--no-privileges"),
                                                    pgConnectionArgument(f.settings), file});
                             },
                             {4, 0, 0, frozenBudgetMs},
                             [](Fixture& f) { benchBackupToCheck(f); },
                             {}, false, 1},
                            {3, 0, 0, frozenBudgetMs}),
                            3));
}

} // namespace orb::bench
