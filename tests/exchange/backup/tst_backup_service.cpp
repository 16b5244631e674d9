// Backup and restore on both engines: a round trip that loses nothing, the backup file's mode and
// name, the password kept off command lines and out of files, the restores that are refused or
// fail and leave the data untouched, a dump rewritten after the restore's check, backups that
// would bring in code of their own, and a backup taken while another connection writes.

#include "exchange/backup/BackupContents.h"
#include "exchange/backup/BackupService.h"
#include "exchange/backup/PgBackupTool.h"
#include "core/data/AppDatabase.h"
#include "core/data/IndexStepBeside.h"
#include "core/schema/Schema.h"
#include "platform/DataFolder.h"
#include "platform/Settings.h"
#include "platform/db/Database.h"
#include "support/Refusals.h"
#include "support/FakeProgram.h"
#include "support/LoopbackProxy.h"
#include "support/TestDatabase.h"
#include "support/SmallDisk.h"
#include "support/TestEnvironment.h"
#include "support/TestRunner.h"
#include "support/WithoutWriteRights.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <utility>

#include <sys/stat.h>

namespace tst_backup_service {

using namespace orb;
using namespace orb::test;

namespace {

// Every table with every row, in a form two databases can be compared by.
QMap<QString, QStringList> contentOf(Database& db)
{
    QMap<QString, QStringList> content;
    QStringList tables;
    orb::QueryRows names = db.query(
        db.engine() == SqlEngine::SQLite
            ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                             "AND name NOT LIKE 'sqlite_%'")
            : QStringLiteral("SELECT table_name FROM information_schema.tables "
                             "WHERE table_schema = 'public' AND table_type = 'BASE TABLE'"));
    while (names.next())
        tables.append(names.value(0).toString());
    for (const QString& table : tables) {
        if (!Database::isPlainIdentifier(table))
            continue;
        QStringList rows;
        orb::QueryRows q = db.query(QStringLiteral("SELECT * FROM %1").arg(table));
        while (q.next()) {
            QStringList cells;
            for (int c = 0; c < q.record().count(); ++c)
                cells.append(q.isNull(c) ? QStringLiteral("<null>") : q.value(c).toString());
            rows.append(cells.join(QChar(0x1F)));
        }
        rows.sort();
        rows.prepend(db.tableColumns(table).join(QLatin1Char('|')));
        content.insert(table, rows);
    }
    return content;
}

void fillTables(Database& db)
{
    const QString memo = QStringLiteral("图").repeated(200000);
    db.exec(QStringLiteral("INSERT INTO customer (custID, namefull, nameshort, tel, fax) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {1001, QStringLiteral("北京\"引号'公司"), QStringLiteral("北京"), QVariant(), 12.5});
    db.exec(QStringLiteral("INSERT INTO contact (contactID, custID, nameshort, contactdate, "
                           "saywords, calltime) VALUES (?, ?, ?, ?, ?, ?)"),
            {2001, 1001, QStringLiteral("北京"), QDate(2024, 2, 29), memo, QStringLiteral("0.5")});
    db.exec(QStringLiteral("INSERT INTO orders (orderID, custID, namefull, tlsum, setdate) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {3001, 1001, QStringLiteral("订单'一"), 12345.67, QDate(2023, 12, 31)});
}

void useProgram(const QString& name, const QString& path)
{
    Settings::open()->setValue(QStringLiteral("backup/") + name, path);
}

QStringList passFilesLeft()
{
    return QDir::temp().entryList({QStringLiteral("orbwell-pgpass-*")}, QDir::Files | QDir::Hidden);
}

ConnectionSettings sqliteAt(const QString& file)
{
    ConnectionSettings settings;
    settings.file = file;
    return settings;
}

// The indexes and other objects besides the tables that the database holds, by name.
QStringList objectsOf(Database& db)
{
    QStringList names;
    orb::QueryRows q = db.query(
        db.engine() == SqlEngine::SQLite
            ? QStringLiteral("SELECT type || ' ' || name FROM sqlite_master")
            : QStringLiteral("SELECT 'index ' || indexname FROM pg_indexes WHERE schemaname = "
                             "current_schema() UNION ALL SELECT 'table ' || table_schema || '.' "
                             "|| table_name FROM information_schema.tables WHERE table_schema "
                             "NOT IN ('pg_catalog', 'information_schema') UNION ALL "
                             "SELECT 'trigger ' || tgname FROM pg_trigger WHERE NOT tgisinternal "
                             "UNION ALL SELECT 'function ' || proname FROM pg_proc p JOIN "
                             "pg_namespace n ON n.oid = p.pronamespace WHERE nspname = "
                             "current_schema() UNION ALL SELECT 'constraint ' || conname FROM "
                             "pg_constraint c JOIN pg_namespace n ON n.oid = c.connamespace "
                             "WHERE nspname = current_schema() UNION ALL SELECT 'rule ' || "
                             "rulename FROM pg_rules WHERE schemaname = current_schema() "
                             "UNION ALL SELECT 'policy ' || policyname FROM pg_policies UNION ALL "
                             "SELECT 'event trigger ' || evtname FROM pg_event_trigger UNION ALL "
                             "SELECT 'extension ' || extname FROM pg_extension"));
    while (q.next())
        names.append(q.value(0).toString());
    names.sort();
    return names;
}

// A file the server writes when code of a restored backup runs there; the server runs on this
// machine in the tests.
QString serverMarkerFile()
{
    return QDir::temp().filePath(QStringLiteral("orbwell-restore-marker-%1")
                                     .arg(QCoreApplication::applicationPid()));
}

QByteArray digestOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// What restores left of their private copies in the data folder.
QStringList restoreCopiesLeft()
{
    return QDir(DataFolder::path())
        .entryList({QStringLiteral(".orbwell-restore-*")},
                   QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class TestBackupService : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void roundTripLosesNothing();
    void backupFileIsOwnersOnlyAndNamedOnce();
    void passwordReachesNoCommandLineNorFile();
    void refusedRestoreLeavesData_data();
    void refusedRestoreLeavesData();
    void restoreFailingMidwayLeavesData_data();
    void restoreFailingMidwayLeavesData();
    void restoreReadsTheCopyItChecked();
    void restoreWithoutRoomForItsCopySaysWhy();
    void restoredPagesReachTheFile();
    void backupOfAnEarlierVersionIsRestored();
    void backupWithoutTheImportsTableIsRestored();
    void restoreStopsTheProgramsIndexStep();
    void hostileBackupIsRefused_data();
    void hostileBackupIsRefused();
    void archiveEntriesSelected_data();
    void archiveEntriesSelected();
    void restoreScriptCheck_data();
    void restoreScriptCheck();
    void missingClientProgramIsNamed();
    void backupOntoLiveFileIsRefused();
    void failedBackupSaysWhyAndKeepsTheOlderFile_data();
    void failedBackupSaysWhyAndKeepsTheOlderFile();
    void backupWhileAnotherConnectionWrites();
    void serverOutOfReachIsToldInChinese_data();
    void serverOutOfReachIsToldInChinese();

private:
    bool sqlite() const { return !TestDatabase::usesPostgres(); }
    QString extension() const { return sqlite() ? QStringLiteral(".db") : QStringLiteral(".dump"); }

    std::unique_ptr<TestEnvironment> env_;
    std::unique_ptr<TestDatabase> live_;
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestBackupService::init()
{
    env_ = std::make_unique<TestEnvironment>();
    live_ = std::make_unique<TestDatabase>();
    dir_ = std::make_unique<QTemporaryDir>();
    fillTables(live_->db());
}

void TestBackupService::cleanup()
{
    dir_.reset();
    live_.reset();
    env_.reset();
}

void TestBackupService::roundTripLosesNothing()
{
    Database& db = live_->db();
    const auto before = contentOf(db);
    BackupService service(db);
    const QString file = service.backup(dir_->filePath(QStringLiteral("备份")));
    QCOMPARE(file, dir_->filePath(QStringLiteral("备份") + extension()));

    db.exec(QStringLiteral("INSERT INTO customer (custID, namefull) VALUES (1002, 'new')"));
    db.exec(QStringLiteral("UPDATE contact SET saywords = 'changed' WHERE contactID = 2001"));
    db.exec(QStringLiteral("DELETE FROM orders WHERE orderID = 3001"));
    QVERIFY(contentOf(db) != before);

    const QStringList objectsBefore = objectsOf(db);
    service.restore(file);
    const auto after = contentOf(db);
    QCOMPARE(after.keys(), before.keys());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(after.value(it.key()), it.value());
    // Every index and key again (on a team server the program makes the indexes itself).
    QCOMPARE(objectsOf(db), objectsBefore);
}

void TestBackupService::backupFileIsOwnersOnlyAndNamedOnce()
{
    const mode_t old = ::umask(022);
    BackupService service(live_->db());
    const QString name = QStringLiteral("x") + extension();
    const QString written = service.backup(dir_->filePath(name));
    ::umask(old);
    QCOMPARE(written, dir_->filePath(name));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(written).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0600));
    // Only the backup remains: the temporary copy became it.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});

    // An existing target is replaced by the complete new file.
    live_->db().exec(QStringLiteral("INSERT INTO customer (custID, namefull) VALUES (1003, 'x')"));
    service.backup(written);
    QCOMPARE(service.invalidReason(written), QString());
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

void TestBackupService::passwordReachesNoCommandLineNorFile()
{
    if (sqlite())
        QSKIP("the team server's backup");
    // Other tests of the run make pass files of their own at the same time: this one's temporary
    // folder is its own, so that what is left there is what this backup left.
    const QString ownTemp = dir_->filePath(QStringLiteral("temp"));
    QVERIFY(QDir().mkpath(ownTemp));
    const QByteArray temp = qgetenv("TMPDIR");
    const bool hadTemp = qEnvironmentVariableIsSet("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(ownTemp));
    const auto restoreTemp = qScopeGuard([&] {
        if (hadTemp)
            qputenv("TMPDIR", temp);
        else
            qunsetenv("TMPDIR");
    });
    QCOMPARE(QDir::tempPath(), ownTemp);
    // The test server trusts local connections: the password is carried, never checked.
    ConnectionSettings withPassword = live_->settings();
    withPassword.password = QStringLiteral("Pa:ss\\wort-7319");
    auto db = Database::open(withPassword);

    // A stand-in records what pg_dump would be given, then lets the real one work.
    const QString log = dir_->filePath(QStringLiteral("seen.txt"));
    useProgram(QStringLiteral("pg_dump"),
               writeFakeProgram(dir_->path(), QStringLiteral("pg_dump"),
                           QStringLiteral("printf '%s\\n' \"$@\" > '%1'\n"
                                          "stat -c %a \"$PGPASSFILE\" >> '%1'\n"
                                          "cat \"$PGPASSFILE\" >> '%1'\n"
                                          "exec pg_dump \"$@\"\n")
                               .arg(log)
                               .toUtf8()));
    BackupService service(*db);
    const QString written = service.backup(dir_->filePath(QStringLiteral("secret")));
    QFile seen(log);
    QVERIFY(seen.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(seen.readAll()).split(QLatin1Char('\n'));
    const int modeLine = lines.indexOf(QStringLiteral("600"));
    QVERIFY2(modeLine > 0, qPrintable(lines.join(QLatin1Char('|'))));
    for (int i = 0; i < modeLine; ++i)
        QVERIFY2(!lines[i].contains(QStringLiteral("wort-7319")), qPrintable(lines[i]));
    QCOMPARE(lines.value(modeLine + 1), QStringLiteral("*:*:*:*:Pa\\:ss\\\\wort-7319"));

    QFile dump(written);
    QVERIFY(dump.open(QIODevice::ReadOnly));
    QVERIFY(!dump.readAll().contains("wort-7319"));
    QCOMPARE(passFilesLeft(), QStringList());
}

void TestBackupService::refusedRestoreLeavesData_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("text file") << "text";
    QTest::newRow("truncated backup") << "truncated";
    QTest::newRow("missing file") << "missing";
    if (sqlite()) {
        QTest::newRow("backup with a damaged page") << "damaged";
        QTest::newRow("database without users") << "nousers";
        QTest::newRow("the live file itself") << "live";
    } else {
        QTest::newRow("another database's dump") << "otherdump";
    }
}

void TestBackupService::refusedRestoreLeavesData()
{
    QFETCH(QString, kind);
    Database& db = live_->db();
    BackupService service(db);
    const QString backup = service.backup(dir_->filePath(QStringLiteral("good")));
    QString chosen = dir_->filePath(QStringLiteral("chosen") + extension());
    if (kind == QLatin1String("text")) {
        QFile f(chosen);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("客户名单\n一行文字\n");
    } else if (kind == QLatin1String("truncated")) {
        QFile in(backup);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        QFile out(chosen);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes.left(bytes.size() / 2));
    } else if (kind == QLatin1String("damaged")) {
        QFile in(backup);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        QVERIFY(bytes.size() > 3 * 4096);
        // A page in the middle written over, as a failing disk leaves it.
        for (qsizetype i = bytes.size() / 2 / 4096 * 4096; i < bytes.size() / 2 / 4096 * 4096 + 4096; ++i)
            bytes[i] = char(0xA5 ^ (i & 0xFF));
        QFile out(chosen);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    } else if (kind == QLatin1String("nousers")) {
        QVERIFY(QFile::copy(backup, chosen));
        auto other = Database::open(sqliteAt(chosen));
        other->exec(QStringLiteral("DROP TABLE users"));
    } else if (kind == QLatin1String("live")) {
        chosen = live_->settings().file;
    } else if (kind == QLatin1String("otherdump")) {
        const PgToolRun run = runPgTool(
            QStringLiteral("pg_dump"),
            {QStringLiteral("--format=custom"), QStringLiteral("--file=") + chosen,
             pgConnectionArgument(TestDatabase::serverSettings())},
            TestDatabase::serverSettings(), {});
        QVERIFY2(run.succeeded(), qPrintable(run.errors));
    }

    const QByteArray liveBefore = sqlite() ? digestOf(live_->settings().file) : QByteArray();
    const auto rowsBefore = contentOf(db);
    QVERIFY(!service.invalidReason(chosen).isEmpty());
    const QString refusal = refusalOf([&] { service.restore(chosen); });
    QVERIFY(!refusal.isEmpty());
    if (kind != QLatin1String("live"))
        QCOMPARE(refusal, QStringLiteral("所选文件不是本系统的数据库备份。"));
    if (sqlite())
        QCOMPARE(digestOf(live_->settings().file), liveBefore);
    QCOMPARE(contentOf(db), rowsBefore);
    QCOMPARE(restoreCopiesLeft(), QStringList());
}

void TestBackupService::restoreFailingMidwayLeavesData_data()
{
    QTest::addColumn<bool>("lockHeld"); // else (on a team server) the restore program fails
    QTest::addColumn<QString>("refusal");
    QTest::newRow("another user's lock past the wait")
        << true << QStringLiteral("数据库正被其他用户或程序占用，请稍后再试。");
    if (!sqlite())
        QTest::newRow("restore program failing")
            << false << QStringLiteral("pg_restore: error: could not execute query");
}

void TestBackupService::restoreFailingMidwayLeavesData()
{
    QFETCH(bool, lockHeld);
    QFETCH(QString, refusal);
    Database& db = live_->db();
    BackupService service(db);
    const QString backup = service.backup(dir_->filePath(QStringLiteral("good")));
    db.exec(QStringLiteral("INSERT INTO customer (custID, namefull) VALUES (1004, '之后')"));
    const auto rowsBefore = contentOf(db);
    std::unique_ptr<Database> holder;
    if (lockHeld) {
        // Another user holds the write lock (on a server a table the restore replaces) past
        // the wait: the one-step copy cannot begin, the restore's transaction rolls back.
        holder = live_->openAnother();
        holder->exec(sqlite() ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
        if (!sqlite())
            holder->exec(QStringLiteral("LOCK TABLE customer IN ACCESS SHARE MODE"));
    } else {
        // A pg_restore that lists and reads like the real one but fails when it restores into
        // the database.
        useProgram(QStringLiteral("pg_restore"),
                   writeFakeProgram(dir_->path(), QStringLiteral("pg_restore"),
                               "case \"$*\" in *--dbname=*) ;; *) exec pg_restore \"$@\" ;; esac\n"
                               "echo 'pg_restore: error: could not execute query' >&2\nexit 1\n"));
    }
    QCOMPARE(refusalOf([&] { service.restore(backup); }), refusal);
    if (holder)
        holder->exec(QStringLiteral("ROLLBACK"));
    QCOMPARE(contentOf(db), rowsBefore);
    QCOMPARE(restoreCopiesLeft(), QStringList());
}

// A dump rewritten in place once the restore has checked it, its size, inode and time kept, as a
// colleague with rights to its folder could: the restore reads the copy it checked, so the
// checked data come in and nothing of the rewrite runs. The copy was its owner's only, in a
// folder of its own, and is gone afterwards.
void TestBackupService::restoreReadsTheCopyItChecked()
{
    if (sqlite())
        QSKIP("the embedded database is checked and copied in one read");
    Database& db = live_->db();
    const auto before = contentOf(db);
    BackupService service(db);
    const QString chosen = service.backup(dir_->filePath(QStringLiteral("good")));
    db.exec(QStringLiteral("DELETE FROM contact"));

    // The same number of bytes in place of the dump's search-path statement.
    QFile good(chosen);
    QVERIFY(good.open(QIODevice::ReadOnly));
    QByteArray bytes = good.readAll();
    good.close();
    const QByteArray searchPath = "SELECT pg_catalog.set_config('search_path', '', false);\n";
    const qsizetype at = bytes.indexOf(searchPath);
    QVERIFY(at >= 0);
    const QByteArray foreign = QByteArray("CREATE TABLE public.rewritten_mark (x integer);")
                                   .leftJustified(searchPath.size() - 1, ' ')
        + '\n';
    bytes.replace(at, searchPath.size(), foreign);
    const QString rewritten = dir_->filePath(QStringLiteral("rewritten"));
    {
        QFile out(rewritten);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(bytes), QFileInfo(chosen).size());
    }
    // When it restores into the database, after the check, the stand-in rewrites the chosen
    // file and notes the modes of the file it is given and of its folder; then the real one
    // restores.
    const QString seen = dir_->filePath(QStringLiteral("seen.txt"));
    useProgram(QStringLiteral("pg_restore"),
               writeFakeProgram(dir_->path(), QStringLiteral("pg_restore"),
                                QStringLiteral("case \"$*\" in *--dbname=*)\n"
                                               "  touch -r '%1' '%3.time'\n"
                                               "  dd if='%2' of='%1' conv=notrunc status=none\n"
                                               "  touch -r '%3.time' '%1'\n"
                                               "  for last; do :; done\n"
                                               "  stat -c '%a %n' \"$last\" > '%3'\n"
                                               "  stat -c %a \"$(dirname \"$last\")\" >> '%3'\n"
                                               ";; esac\n"
                                               "exec pg_restore \"$@\"\n")
                                    .arg(chosen, rewritten, seen)
                                    .toUtf8()));
    service.restore(chosen);

    QCOMPARE(digestOf(chosen), digestOf(rewritten)); // rewritten after the check
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_class "
                                      "WHERE relname = 'rewritten_mark'"))
                 .toInt(),
             0);
    QCOMPARE(contentOf(db), before);
    QFile seenFile(seen);
    QVERIFY(seenFile.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(seenFile.readAll()).trimmed().split(u'\n');
    QCOMPARE(lines.size(), 2);
    const QString copy = lines[0].section(u' ', 1);
    QCOMPARE(lines[0].section(u' ', 0, 0), QStringLiteral("600"));
    QCOMPARE(lines[1], QStringLiteral("700"));
    QCOMPARE(QFileInfo(QFileInfo(copy).absolutePath()).absolutePath(),
             QFileInfo(env_->dataFolder()).absoluteFilePath());
    QVERIFY(!QFileInfo::exists(copy));
    QCOMPARE(restoreCopiesLeft(), QStringList());
}

// A data folder without room for the restore's copy: the restore says why and where, the live
// data stay, and no part of the copy remains.
void TestBackupService::restoreWithoutRoomForItsCopySaysWhy()
{
    if (sqlite())
        QSKIP("the embedded database is restored without a copy");
    SmallDisk disk(256 * 1024);
    if (!disk.isMounted())
        QSKIP("no small file system can be mounted here");
    Database& db = live_->db();
    BackupService service(db);
    const QString backup = service.backup(dir_->filePath(QStringLiteral("good")));
    db.exec(QStringLiteral("INSERT INTO customer (custID, namefull) VALUES (1005, '之后')"));
    const auto rowsBefore = contentOf(db);
    disk.fill(4096);
    QVERIFY(QFileInfo(backup).size() > disk.freeBytes());
    DataFolder::setPathForRun(disk.path());
    const QString refusal = refusalOf([&] { service.restore(backup); });
    DataFolder::setPathForRun(env_->dataFolder());
    QVERIFY2(refusal.startsWith(QStringLiteral("无法写入文件：") + disk.path()), qPrintable(refusal));
    QVERIFY2(refusal.endsWith(QStringLiteral("\n磁盘已满，资料没有保存。")), qPrintable(refusal));
    QCOMPARE(contentOf(db), rowsBefore);
    QCOMPARE(QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("filler")});
}

// The restored pages are copied from the log into the database file by the restore itself, on
// its thread: the program's next write does not find the whole database waiting in the log.
void TestBackupService::restoredPagesReachTheFile()
{
    if (!sqlite())
        QSKIP("the embedded database's log");
    Database& db = live_->db();
    BackupService service(db);
    const QString backup = service.backup(dir_->filePath(QStringLiteral("good")));
    db.exec(QStringLiteral("DELETE FROM contact"));
    const QString log = live_->settings().file + QStringLiteral("-wal");
    // The delete reached the file; what the log holds from here on is the restore's.
    db.scalar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    QCOMPARE(QFileInfo(log).size(), 0);

    service.restore(backup);
    QCOMPARE(QFileInfo(log).size(), 0);
    // Read from the file alone, through a connection that has not seen the log.
    auto other = live_->openAnother();
    QCOMPARE(other->scalar(QStringLiteral("SELECT count(*) FROM contact")).toInt(), 1);
    QCOMPARE(other->scalar(QStringLiteral("SELECT saywords FROM contact WHERE contactID = 2001"))
                 .toString(),
             QStringLiteral("图").repeated(200000));
}

// A backup an earlier version made holds the indexes it had then: it is restored, and the next
// start drops them.
void TestBackupService::backupOfAnEarlierVersionIsRestored()
{
    if (!sqlite())
        QSKIP("a restore on a team server leaves the indexes to the program");
    Database& db = live_->db();
    const auto before = contentOf(db);
    BackupService service(db);
    const QString backup = service.backup(dir_->filePath(QStringLiteral("earlier")));
    {
        auto earlier = Database::open(sqliteAt(backup));
        for (const QString& statement : orb::retiredIndexDdl())
            earlier->exec(statement);
    }
    const QString retired = QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name IN "
                                           "('ix_contact_custid', 'ix_customer_nowman')");
    db.exec(QStringLiteral("DELETE FROM contact"));

    QCOMPARE(service.invalidReason(backup), QString());
    service.restore(backup);
    QCOMPARE(contentOf(db), before);
    QCOMPARE(db.scalar(retired).toInt(), 2);

    QSqlDatabase connection = db.connection();
    orb::installSchemaAndIndexes(connection, SqlEngine::SQLite);
    QCOMPARE(db.scalar(retired).toInt(), 0);
    QCOMPARE(contentOf(db), before);
}

// A backup made before the table of the imports under way existed passes the check and is
// restored on both engines; the next start makes the table, empty.
void TestBackupService::backupWithoutTheImportsTableIsRestored()
{
    Database& db = live_->db();
    const auto before = contentOf(db);
    QVERIFY(before.contains(QStringLiteral("importrun")));
    db.exec(QStringLiteral("DROP TABLE importrun"));
    BackupService service(db);
    const QString backup = service.backup(dir_->filePath(QStringLiteral("earlier")));
    // This version's program starts on the database, then restores the backup.
    QSqlDatabase connection = db.connection();
    orb::installSchemaAndIndexes(connection, db.engine());
    db.exec(QStringLiteral("DELETE FROM contact"));

    QCOMPARE(service.invalidReason(backup), QString());
    service.restore(backup);
    orb::installSchemaAndIndexes(connection, db.engine());
    QCOMPARE(contentOf(db), before);
}

// The server process of the database whose index build waits for a lock, other than `other`; 0
// while none does.
int waitingBuild(Database& db, int other = 0)
{
    return db.scalar(QStringLiteral("SELECT pid FROM pg_stat_activity WHERE datname = current_database() "
                                    "AND wait_event_type = 'Lock' AND query LIKE 'CREATE INDEX CONCURRENTLY%' "
                                    "AND pid <> ? LIMIT 1"),
                     {other})
        .toInt();
}

// The program starts on a team database an earlier version made and its index step waits
// beside it for a colleague's read that keeps its snapshot (a backup's, a report's) when the
// user restores a backup: the restore stops the step, whose lock on a table it builds on would
// keep the restore from replacing that table, and makes the indexes itself once the colleague
// is done.
void TestBackupService::restoreStopsTheProgramsIndexStep()
{
    if (sqlite())
        QSKIP("the embedded database changes its indexes as it opens");
    Database& db = live_->db();
    const auto before = contentOf(db);
    const QString backup = BackupService(db).backup(dir_->filePath(QStringLiteral("备份")));
    db.exec(QStringLiteral("DELETE FROM contact"));
    db.exec(QStringLiteral("DROP INDEX ix_customer_lastman"));
    const std::unique_ptr<Database> colleague = live_->openAnother();
    QSqlQuery read(colleague->connection());
    QVERIFY(read.exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ")));
    QVERIFY(read.exec(QStringLiteral("SELECT count(*) FROM pg_class")));
    const std::unique_ptr<Database> program = openAppDatabase(live_->settings());
    QVERIFY(QTest::qWaitFor([&db] { return waitingBuild(db) != 0; }, 60000));
    const int step = waitingBuild(db);

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("indexes left for the next start")));
    QString failure;
    std::atomic<bool> restored = false;
    const std::unique_ptr<QThread> restoring(QThread::create([&] {
        try {
            const std::unique_ptr<Database> works = openWorkConnection(live_->settings());
            BackupService(*works).restore(backup);
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        restored = true;
    }));
    restoring->start();
    // The restore's own builds wait for the colleague's read, the step's no longer does.
    QVERIFY(QTest::qWaitFor([&] { return restored || waitingBuild(db, step) != 0; }, 60000));
    QCOMPARE(failure, QString());
    QVERIFY(!indexStepRunning());
    QVERIFY(!restored);
    QVERIFY(read.exec(QStringLiteral("COMMIT")));
    QVERIFY(restoring->wait(QDeadlineTimer(120000)));
    QCOMPARE(failure, QString());
    QCOMPARE(contentOf(db), before);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid "
                                      "WHERE c.relname = 'ix_customer_lastman' AND i.indisvalid"))
                 .toInt(),
             1);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM pg_index WHERE NOT indisvalid")).toInt(), 0);
}

// Backups made to bring code into the live database: each is refused with the same text, the
// live database keeps its data and objects, and the code never runs (its marker stays absent).
void TestBackupService::hostileBackupIsRefused_data()
{
    QTest::addColumn<QStringList>("statements");
    if (sqlite()) {
        QTest::newRow("trigger on contact")
            << QStringList{QStringLiteral(
                   "CREATE TRIGGER mark AFTER INSERT ON contact BEGIN INSERT INTO customer "
                   "(custID, namefull) VALUES (990001, 'marker'); END")};
        QTest::newRow("view")
            << QStringList{QStringLiteral("CREATE VIEW mark AS SELECT custID FROM customer")};
        QTest::newRow("extra table")
            << QStringList{QStringLiteral("CREATE TABLE mark (x INTEGER)"),
                           QStringLiteral("INSERT INTO mark VALUES (1)")};
        QTest::newRow("extra index")
            << QStringList{QStringLiteral("CREATE INDEX ix_mark ON customer (tel, fax)")};
        QTest::newRow("table with other columns")
            << QStringList{QStringLiteral("ALTER TABLE items ADD COLUMN mark TEXT DEFAULT 'x'")};
        return;
    }
    // The functions mark only in the live database (its name put in for "<live>"), so making
    // the hostile one runs nothing.
    const QString markIfLive =
        QStringLiteral("IF current_database() = '<live>' THEN "
                       "CREATE TABLE IF NOT EXISTS public.restore_marker (x integer); "
                       "IF (SELECT rolsuper FROM pg_roles WHERE rolname = current_user) THEN "
                       "EXECUTE format('COPY (SELECT 1) TO %L', '%1'); END IF; END IF;")
            .arg(serverMarkerFile());
    QTest::newRow("function and a CHECK calling it")
        << QStringList{QStringLiteral("CREATE FUNCTION mark() RETURNS boolean LANGUAGE plpgsql "
                                      "AS $$ BEGIN %1 RETURN true; END $$")
                           .arg(markIfLive),
                       QStringLiteral("ALTER TABLE customer ADD CONSTRAINT customer_mark "
                                      "CHECK (mark())")};
    QTest::newRow("trigger on contact")
        << QStringList{QStringLiteral("CREATE FUNCTION mark() RETURNS trigger LANGUAGE plpgsql "
                                      "AS $$ BEGIN %1 RETURN NEW; END $$")
                           .arg(markIfLive),
                       QStringLiteral("CREATE TRIGGER mark AFTER INSERT ON contact "
                                      "FOR EACH ROW EXECUTE FUNCTION mark()")};
    QTest::newRow("table outside our schema")
        << QStringList{QStringLiteral("CREATE SCHEMA elsewhere"),
                       QStringLiteral("CREATE TABLE elsewhere.mark (x integer)"),
                       QStringLiteral("INSERT INTO elsewhere.mark VALUES (1)")};
    QTest::newRow("view")
        << QStringList{QStringLiteral("CREATE VIEW mark AS SELECT custid FROM customer")};
    QTest::newRow("table with other columns")
        << QStringList{QStringLiteral("ALTER TABLE items ADD COLUMN mark text DEFAULT 'x'")};
    QTest::newRow("procedure")
        << QStringList{QStringLiteral("CREATE PROCEDURE mark() LANGUAGE plpgsql AS $$ BEGIN %1 END $$")
                           .arg(markIfLive)};
    QTest::newRow("aggregate")
        << QStringList{QStringLiteral("CREATE AGGREGATE mark(integer) (SFUNC = int4pl, STYPE = integer)")};
    QTest::newRow("rule on contact")
        << QStringList{QStringLiteral("CREATE RULE mark AS ON INSERT TO contact DO ALSO INSERT INTO "
                                      "customer (custid, namefull) VALUES (990001, 'marker')")};
    QTest::newRow("row security policy")
        << QStringList{QStringLiteral("ALTER TABLE customer ENABLE ROW LEVEL SECURITY"),
                       QStringLiteral("CREATE POLICY mark ON customer USING (custid <> 990001)")};
    QTest::newRow("event trigger")
        << QStringList{QStringLiteral("CREATE FUNCTION mark() RETURNS event_trigger LANGUAGE "
                                      "plpgsql AS $$ BEGIN %1 END $$")
                           .arg(markIfLive),
                       QStringLiteral("CREATE EVENT TRIGGER mark ON ddl_command_start "
                                      "EXECUTE FUNCTION mark()")};
    QTest::newRow("extension reading the server's files")
        << QStringList{QStringLiteral("CREATE EXTENSION file_fdw")};
    QTest::newRow("CHECK of built-in functions only")
        << QStringList{QStringLiteral("ALTER TABLE customer ADD CONSTRAINT customer_mark "
                                      "CHECK (length(coalesce(namefull, '')) < 100000)")};
}

void TestBackupService::hostileBackupIsRefused()
{
    QFETCH(QStringList, statements);
    Database& db = live_->db();
    BackupService service(db);
    const QString chosen = dir_->filePath(QStringLiteral("hostile") + extension());
    QFile::remove(serverMarkerFile());
    if (sqlite()) {
        QVERIFY(QFile::copy(service.backup(dir_->filePath(QStringLiteral("good"))), chosen));
        auto other = Database::open(sqliteAt(chosen));
        for (const QString& statement : statements)
            other->exec(statement);
    } else {
        // Made from a database of the program's own, as a colleague would make one.
        TestDatabase source;
        fillTables(source.db());
        for (const QString& statement : statements) {
            if (statement.startsWith(QLatin1String("CREATE EVENT TRIGGER"))
                && !source.db().scalar(QStringLiteral("SELECT rolsuper FROM pg_roles "
                                                      "WHERE rolname = current_user")).toBool())
                QSKIP("only a superuser makes an event trigger");
            if (statement.startsWith(QLatin1String("CREATE EXTENSION"))
                && source.db().scalar(QStringLiteral("SELECT COUNT(*) FROM pg_available_extensions "
                                                     "WHERE name = ?"),
                                      {statement.section(u' ', 2, 2)}).toInt() == 0)
                QSKIP("the extension is not installed on this server");
        }
        for (const QString& statement : statements)
            source.db().exec(QString(statement).replace(QStringLiteral("<live>"),
                                                        live_->settings().name));
        const PgToolRun run = runPgTool(
            QStringLiteral("pg_dump"),
            {QStringLiteral("--format=custom"), QStringLiteral("--file=") + chosen,
             pgConnectionArgument(source.settings())},
            source.settings(), {});
        QVERIFY2(run.succeeded(), qPrintable(run.errors));
    }

    const QByteArray liveBefore = sqlite() ? digestOf(live_->settings().file) : QByteArray();
    const auto rowsBefore = contentOf(db);
    const QStringList objectsBefore = objectsOf(db);
    QCOMPARE(service.invalidReason(chosen), QStringLiteral("所选文件不是本系统的数据库备份。"));
    QCOMPARE(refusalOf([&] { service.restore(chosen); }),
             QStringLiteral("所选文件不是本系统的数据库备份。"));
    if (sqlite())
        QCOMPARE(digestOf(live_->settings().file), liveBefore);
    QCOMPARE(contentOf(db), rowsBefore);
    QCOMPARE(objectsOf(db), objectsBefore);

    // A contact saved afterwards fires nothing, and nothing of the file's code ran.
    db.exec(QStringLiteral("INSERT INTO contact (contactID, custID) VALUES (2002, 1001)"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM customer WHERE custID = 990001"))
                 .toInt(),
             0);
    if (!sqlite()) {
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_class "
                                          "WHERE relname = 'restore_marker'"))
                     .toInt(),
                 0);
        QVERIFY(!QFileInfo::exists(serverMarkerFile()));
    }
}

// What pg_restore --list shows of an archive: our tables, their rows and keys are restored, the
// indexes left to the program, and any other entry refuses the whole archive.
void TestBackupService::archiveEntriesSelected_data()
{
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<bool>("refused");
    QTest::newRow("our own") << QByteArray() << false;
    QTest::newRow("an index of ours") << QByteArray("3210; 1259 16420 INDEX public ix_items_x postgres")
                                      << false;
    QTest::newRow("a comment on the schema")
        << QByteArray("3290; 0 0 COMMENT - SCHEMA public pg_database_owner") << false;
    const QList<std::pair<const char*, QByteArray>> foreign{
        {"function", "216; 1255 16400 FUNCTION public mark() postgres"},
        {"procedure", "217; 1255 16401 PROCEDURE public mark() postgres"},
        {"trigger", "3300; 2620 16402 TRIGGER public contact mark postgres"},
        {"event trigger", "3301; 3466 16403 EVENT TRIGGER - mark postgres"},
        {"rule", "3302; 2618 16404 RULE public contact mark postgres"},
        {"policy", "3303; 3256 16405 POLICY public customer mark postgres"},
        {"extension", "2; 3079 16406 EXTENSION - file_fdw "},
        {"language", "3304; 2612 16407 PROCEDURAL LANGUAGE - plperlu postgres"},
        {"cast", "3305; 2605 16408 CAST - CAST (integer AS point) postgres"},
        {"aggregate", "218; 1255 16409 AGGREGATE public mark(integer) postgres"},
        {"operator", "219; 2617 16410 OPERATOR public ### postgres"},
        {"view", "220; 1259 16411 VIEW public mark postgres"},
        {"a table not ours", "221; 1259 16412 TABLE public mark postgres"},
        {"our table in another schema", "222; 1259 16413 TABLE elsewhere customer postgres"},
        {"rows of a table not ours", "3350; 0 16412 TABLE DATA public mark postgres"},
        {"a constraint not the key", "3306; 2606 16414 CONSTRAINT public customer customer_mark postgres"},
        {"a line of another shape", "COPY public.customer FROM PROGRAM 'id'"},
    };
    for (const auto& [name, line] : foreign)
        QTest::newRow(name) << line << true;
}

void TestBackupService::archiveEntriesSelected()
{
    QFETCH(QByteArray, extra);
    QFETCH(bool, refused);
    const QByteArray ours = "215; 1259 16390 TABLE public customer postgres\n"
                            "216; 1259 16391 TABLE public items postgres\n"
                            "3350; 0 16390 TABLE DATA public customer postgres\n"
                            "3351; 0 16391 TABLE DATA public items postgres\n"
                            "3200; 2606 16400 CONSTRAINT public customer customer_pkey postgres\n";
    const QByteArray listing = ";\n; Archive created at 2025-01-01 10:00:00 CST\n;\n"
                               "; Selected TOC Entries:\n;\n"
                               + ours + (extra.isEmpty() ? QByteArray() : extra + '\n');
    const PgArchiveSelection selection = selectPgArchiveEntries(listing, QStringLiteral("public"));
    QCOMPARE(selection.refused, refused);
    QCOMPARE(selection.list, refused ? QByteArray() : ours);
    const QStringList tables{QStringLiteral("customer"), QStringLiteral("items")};
    QCOMPARE(selection.tables, refused ? QStringList() : tables);
}

// The SQL a team server's restore would send passes only as our own statements; an archive made
// by hand can put any text under an entry of ours.
void TestBackupService::restoreScriptCheck_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("passes");
    const QString head = QStringLiteral(
        "--\n-- PostgreSQL database dump\n--\n\n\\restrict abc123\n\n"
        "SET statement_timeout = 0;\nSET client_encoding = 'UTF8';\n"
        "SELECT pg_catalog.set_config('search_path', '', false);\n"
        "SET default_table_access_method = heap;\nBEGIN;\n\n"
        "DROP TABLE IF EXISTS public.curve;\n"
        "ALTER TABLE IF EXISTS ONLY public.curve DROP CONSTRAINT IF EXISTS curve_pkey;\n");
    const QString table = QStringLiteral(
        "CREATE TABLE public.curve (\n    curveid integer NOT NULL,\n    title text,\n"
        "    xsdb text,\n    times2 integer,\n    times3 integer,\n    times4 integer,\n"
        "    times5 integer,\n    later integer,\n    stop integer,\n    remarks text\n);\n\n");
    const QString rows = QStringLiteral(
        "COPY public.curve (curveid, title, xsdb, times2, times3, times4, times5, later, stop, "
        "remarks) FROM stdin;\n"
        "1\t系统默认\t张三\t1\t2\t3\t4\t5\t0\t\\N\n"
        "2\t\\\\.\tDROP TABLE x;\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\n\\.\n\n");
    const QString key = QStringLiteral(
        "ALTER TABLE ONLY public.curve\n    ADD CONSTRAINT curve_pkey PRIMARY KEY (curveid);\n\n"
        "COMMIT;\n\n\\unrestrict abc123\n");
    QTest::newRow("our restore") << head + table + rows + key << true;
    QTest::newRow("a statement after the rows' statement")
        << head + table
            + QString(rows).replace(QStringLiteral("FROM stdin;"),
                                    QStringLiteral("FROM stdin; SELECT pg_sleep(1);"))
            + key
        << false;
    QTest::newRow("a statement hidden in a table's definition")
        << head
            + QString(table).replace(QStringLiteral("remarks text\n);"),
                                     QStringLiteral("remarks text\n); CREATE FUNCTION f() "
                                                    "RETURNS int LANGUAGE sql AS 'select 1';"))
            + rows + key
        << false;
    QTest::newRow("a column of another's default")
        << head
            + QString(table).replace(QStringLiteral("xsdb text"),
                                     QStringLiteral("xsdb text DEFAULT current_user"))
            + rows + key
        << false;
    QTest::newRow("a setting that changes the role")
        << QString(head).replace(QStringLiteral("SET statement_timeout = 0;"),
                                 QStringLiteral("SET role = 'postgres';"))
            + table + rows + key
        << false;
    QTest::newRow("the search path of another's")
        << QString(head).replace(QStringLiteral("set_config('search_path', '', false)"),
                                 QStringLiteral("set_config('search_path', 'evil', false)"))
            + table + rows + key
        << false;
    QTest::newRow("a key that is a check")
        << head + table + rows
            + QString(key).replace(QStringLiteral("PRIMARY KEY (curveid)"),
                                   QStringLiteral("CHECK (lo_export(1, '/tmp/x') > 0)"))
        << false;
    QTest::newRow("a table not ours")
        << head + QString(table).replace(QStringLiteral("public.curve ("),
                                         QStringLiteral("public.curves ("))
            + key
        << false;
    QTest::newRow("a table in another schema")
        << head + QString(table).replace(QStringLiteral("public.curve ("),
                                         QStringLiteral("elsewhere.curve ("))
            + key
        << false;
    QTest::newRow("rows without their end") << head + table + rows.left(rows.size() - 5) << false;
}

void TestBackupService::restoreScriptCheck()
{
    QFETCH(QString, script);
    QFETCH(bool, passes);
    // Fed in pieces that cut lines anywhere, as the program's output comes.
    const QByteArray bytes = script.toUtf8();
    PgRestoreScriptCheck check(QStringLiteral("public"));
    for (qsizetype at = 0; at < bytes.size(); at += 7)
        check.feed(bytes.mid(at, 7));
    QCOMPARE(check.finish(), passes);
}

void TestBackupService::missingClientProgramIsNamed()
{
    if (sqlite())
        QSKIP("the team server's client programs");
    useProgram(QStringLiteral("pg_dump"), dir_->filePath(QStringLiteral("no-such-pg_dump")));
    useProgram(QStringLiteral("pg_restore"), dir_->filePath(QStringLiteral("no-such-pg_restore")));
    BackupService service(live_->db());
    const QString backupRefusal = refusalOf([&] { service.backup(dir_->filePath(QStringLiteral("b"))); });
    QVERIFY2(backupRefusal.contains(QStringLiteral("postgresql-client")), qPrintable(backupRefusal));
    QCOMPARE(QDir(dir_->path()).entryList({QStringLiteral("*.dump"), QStringLiteral(".orbwell-*")},
                                          QDir::Files | QDir::Hidden),
             QStringList());
    QFile someFile(dir_->filePath(QStringLiteral("some.dump")));
    QVERIFY(someFile.open(QIODevice::WriteOnly));
    someFile.close();
    QVERIFY(service.invalidReason(someFile.fileName()).contains(QStringLiteral("pg_restore")));
}

void TestBackupService::backupOntoLiveFileIsRefused()
{
    if (!sqlite())
        QSKIP("the embedded database's file");
    const QString liveFile = live_->settings().file;
    const QByteArray before = digestOf(liveFile);
    BackupService service(live_->db());
    QVERIFY(!refusalOf([&] { service.backup(liveFile); }).isEmpty());
    QCOMPARE(digestOf(liveFile), before);
}

// A backup that cannot be written says why in Chinese, and an older backup of the name stays
// whole with no part file beside it.
void TestBackupService::failedBackupSaysWhyAndKeepsTheOlderFile_data()
{
    QTest::addColumn<bool>("fullDisk"); // else a folder without write rights
    QTest::addColumn<QString>("cause");
    QTest::newRow("full disk") << true << QStringLiteral("磁盘已满，资料没有保存。");
    QTest::newRow("no write rights") << false
                                     << QStringLiteral("没有写入这个位置的权限，资料没有保存。");
}

void TestBackupService::failedBackupSaysWhyAndKeepsTheOlderFile()
{
    QFETCH(bool, fullDisk);
    QFETCH(QString, cause);
    SmallDisk disk(256 * 1024);
    if (fullDisk && !disk.isMounted())
        QSKIP("no small file system can be mounted here");
    const QString folder = fullDisk ? disk.path() : dir_->filePath(QStringLiteral("只读"));
    QVERIFY(QDir().mkpath(folder));
    const QString older = QDir(folder).filePath(QStringLiteral("备份") + extension());
    {
        QFile file(older);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("older backup");
    }
    BackupService service(live_->db());
    QString refusal;
    if (fullDisk) {
        // Less room than the smallest backup of the program's tables needs.
        disk.fill(16 * 1024);
        refusal = refusalOf([&] { service.backup(older); });
    } else {
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner
                                                  | QFile::ReadOther | QFile::ExeOther));
        {
            const WithoutWriteRights nobody({dir_->path()});
            refusal = refusalOf([&] { service.backup(older); });
        }
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QCOMPARE(refusal, cause);
    QFile file(older);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("older backup"));
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    left.removeAll(QStringLiteral("filler"));
    QCOMPARE(left, QStringList{QFileInfo(older).fileName()});
}

void TestBackupService::backupWhileAnotherConnectionWrites()
{
    if (!sqlite())
        QSKIP("the embedded database's online copy");
    // Enough pages for many steps of the copy.
    Database& db = live_->db();
    const QString memo = QStringLiteral("备").repeated(50000);
    for (int i = 0; i < 40; ++i)
        db.exec(QStringLiteral("INSERT INTO contact (contactID, custID, saywords) VALUES (?, 1001, ?)"),
                {3000 + i, memo});
    auto writer = live_->openAnother();
    int written = 0;
    BackupService service(db);
    const QString file = service.backup(dir_->filePath(QStringLiteral("busy")), [&] {
        if (written < 5)
            writer->exec(QStringLiteral("INSERT INTO contact (contactID, custID, saywords) "
                                        "VALUES (?, 1001, ?)"),
                         {4000 + written++, memo});
    });
    QVERIFY(written > 0);
    QCOMPARE(service.invalidReason(file), QString());
    auto copy = Database::open(sqliteAt(file));
    QCOMPARE(copy->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QCOMPARE(copy->scalar(QStringLiteral("SELECT COUNT(*) FROM contact")).toInt(), 1 + 40 + written);
}

void TestBackupService::serverOutOfReachIsToldInChinese_data()
{
    QTest::addColumn<bool>("nobodyListens"); // else the connection is taken and closed at once
    QTest::addColumn<QString>("cause");
    QTest::newRow("nobody listening") << true << QStringLiteral("找不到数据库服务器。");
    QTest::newRow("closed at once") << false
                                    << QStringLiteral("与数据库服务器的连接已中断，没有读到资料。\n"
                                                      "请检查网络或数据库服务器，稍后再试一次。");
}

// A backup whose server went meanwhile (the program's connection not yet told) says so in Chinese
// only; pg_dump's words go to stderr, and no file is left.
void TestBackupService::serverOutOfReachIsToldInChinese()
{
    if (sqlite())
        QSKIP("the team server's client programs");
    QFETCH(bool, nobodyListens);
    QFETCH(QString, cause);
    auto relay = std::make_unique<LoopbackProxy>(live_->settings().host, live_->settings().port);
    const std::unique_ptr<Database> relayed = live_->openThrough(relay->port());
    if (nobodyListens)
        relay.reset();
    else
        relay->cut();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^pg_dump: .*connection to server")));
    BackupService service(*relayed);
    QCOMPARE(refusalOf([&] { service.backup(dir_->filePath(QStringLiteral("备份"))); }), cause);
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

ORB_GUILESS_TEST(TestBackupService)
} // namespace tst_backup_service
#include "tst_backup_service.moc"
