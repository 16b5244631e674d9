// The backup's paths: the whole team database written to a backup file, and the check a restore
// makes of a chosen file, each beside the bare engine doing the same.
#include "Bench.h"

#include "exchange/backup/BackupService.h"
#include "exchange/backup/PgBackupTool.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <stdexcept>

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

// SQLite's online backup in one step between two plain connections: no steps, no rename.
qint64 bareSqliteBackup(const QString& from, const QString& to)
{
    QFile::remove(to);
    sqlite3* src = nullptr;
    sqlite3* dst = nullptr;
    sqlite3_open_v2(QFile::encodeName(from).constData(), &src, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open(QFile::encodeName(to).constData(), &dst);
    sqlite3_backup* copy = sqlite3_backup_init(dst, "main", src, "main");
    const int rc = copy ? sqlite3_backup_step(copy, -1) : SQLITE_ERROR;
    sqlite3_backup_finish(copy);
    sqlite3_close(dst);
    sqlite3_close(src);
    if (rc != SQLITE_DONE)
        throw std::runtime_error("the bare backup failed");
    return 1;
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
    // The team server's dump goes through pg_dump and may take twice the embedded copy's time.
    const double backupBudgetMs = qEnvironmentVariableIsEmpty("ORBWELL_TEST_PG") ? 60000 : 120000;
    cases.append({QStringLiteral("backup: the whole team database to a file"),
                  [](Fixture& f) {
                      BackupService(f.db).backup(backupBenchFile(f, QStringLiteral("ours")));
                      return qint64(1);
                  },
                  [](Fixture& f) {
                      const QString to = backupBenchFile(f, QStringLiteral("bare"));
                      if (f.settings.engine == SqlEngine::SQLite)
                          return bareSqliteBackup(f.settings.file, to);
                      return barePgTool(f, QStringLiteral("pg_dump"),
                                        {QStringLiteral("--format=custom"),
                                         QStringLiteral("--file=") + to,
                                         pgConnectionArgument(f.settings)});
                  },
                  {0, backupBudgetMs, 0}});
    cases.append({QStringLiteral("backup: the check of a chosen backup before a restore"),
                  [](Fixture& f) {
                      return qint64(BackupService(f.db).invalidReason(benchBackupToCheck(f)).isEmpty());
                  },
                  [](Fixture& f) {
                      const QString file = benchBackupToCheck(f);
                      if (f.settings.engine == SqlEngine::SQLite)
                          return bareQuickCheck(file);
                      return barePgTool(f, QStringLiteral("pg_restore"),
                                        {QStringLiteral("--file=/dev/null"), file});
                  },
                  {0, 60000, 0},
                  [](Fixture& f) { benchBackupToCheck(f); },
                  {}, false, 1});
}

} // namespace orb::bench
