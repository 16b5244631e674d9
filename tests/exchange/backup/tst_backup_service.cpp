// Backup and restore on both engines: a round trip that loses nothing, the backup file's mode and
// name, the password kept off command lines and out of files, the restores that are refused or
// fail and leave the data untouched, and a backup taken while another connection writes.

#include "exchange/backup/BackupService.h"
#include "exchange/backup/PgBackupTool.h"
#include "platform/Settings.h"
#include "platform/db/Database.h"
#include "support/Refusals.h"
#include "support/FakeProgram.h"
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"
#include "support/TestRunner.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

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
    QSqlQuery names = db.query(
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
        QSqlQuery q = db.query(QStringLiteral("SELECT * FROM %1").arg(table));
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

QByteArray digestOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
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
    void restoreFailingMidwayLeavesData();
    void restoredPagesReachTheFile();
    void missingClientProgramIsNamed();
    void backupOntoLiveFileIsRefused();
    void backupWhileAnotherConnectionWrites();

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

    service.restore(file);
    const auto after = contentOf(db);
    QCOMPARE(after.keys(), before.keys());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(after.value(it.key()), it.value());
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
}

void TestBackupService::restoreFailingMidwayLeavesData()
{
    Database& db = live_->db();
    BackupService service(db);
    const QString backup = service.backup(dir_->filePath(QStringLiteral("good")));
    db.exec(QStringLiteral("INSERT INTO customer (custID, namefull) VALUES (1004, '之后')"));
    const auto rowsBefore = contentOf(db);
    std::unique_ptr<Database> holder;
    if (sqlite()) {
        // Another user holds the write lock past the wait: the one-step copy cannot begin.
        holder = live_->openAnother();
        holder->exec(QStringLiteral("BEGIN IMMEDIATE"));
    } else {
        // A pg_restore that lists like the real one but fails when it restores.
        useProgram(QStringLiteral("pg_restore"),
                   writeFakeProgram(dir_->path(), QStringLiteral("pg_restore"),
                               "[ \"$1\" = --list ] && exec pg_restore \"$@\"\n"
                               "echo 'pg_restore: error: could not execute query' >&2\nexit 1\n"));
    }
    QVERIFY(!refusalOf([&] { service.restore(backup); }).isEmpty());
    if (holder)
        holder->exec(QStringLiteral("ROLLBACK"));
    QCOMPARE(contentOf(db), rowsBefore);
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

ORB_GUILESS_TEST(TestBackupService)
} // namespace tst_backup_service
#include "tst_backup_service.moc"
