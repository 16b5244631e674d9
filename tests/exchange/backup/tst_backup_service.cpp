// Backup and restore of the embedded database: a round trip that loses nothing, the backup
// file's mode and name, the restores that are refused and leave the live file untouched, and a
// backup taken while another connection writes.

#include "exchange/backup/BackupService.h"
#include "platform/db/Database.h"
#include "support/Refusals.h"
#include "support/TestDatabase.h"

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

using namespace orb;
using namespace orb::test;

namespace {

// Every table with every row, in a form two databases can be compared by.
QMap<QString, QStringList> contentOf(Database& db)
{
    QMap<QString, QStringList> content;
    QStringList tables;
    QSqlQuery names = db.query(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"));
    while (names.next())
        tables.append(names.value(0).toString());
    for (const QString& table : tables) {
        if (!Database::isPlainIdentifier(table))
            continue;
        QStringList rows{db.tableColumns(table).join(QLatin1Char('|'))};
        QSqlQuery q = db.query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table));
        while (q.next()) {
            QStringList cells;
            for (int c = 0; c < q.record().count(); ++c)
                cells.append(q.isNull(c) ? QStringLiteral("<null>") : q.value(c).toString());
            rows.append(cells.join(QChar(0x1F)));
        }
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
    void roundTripLosesNothing();
    void backupFileIsOwnersOnlyAndNamedOnce();
    void refusedRestoreLeavesLiveFile_data();
    void refusedRestoreLeavesLiveFile();
    void backupOntoLiveFileIsRefused();
    void backupWhileAnotherConnectionWrites();

private:
    std::unique_ptr<TestDatabase> live_;
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestBackupService::init()
{
    if (TestDatabase::usesPostgres())
        QSKIP("the embedded database's backup");
    live_ = std::make_unique<TestDatabase>();
    dir_ = std::make_unique<QTemporaryDir>();
    fillTables(live_->db());
}

void TestBackupService::roundTripLosesNothing()
{
    Database& db = live_->db();
    const auto before = contentOf(db);
    BackupService service(db);
    const QString file = service.backup(dir_->filePath(QStringLiteral("备份")));
    QCOMPARE(file, dir_->filePath(QStringLiteral("备份.db")));

    db.exec(QStringLiteral("INSERT INTO customer (custID, namefull) VALUES (1002, 'new')"));
    db.exec(QStringLiteral("UPDATE contact SET saywords = 'changed' WHERE contactID = 2001"));
    db.exec(QStringLiteral("DELETE FROM customer WHERE custID = 1001"));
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
    const QString written = service.backup(dir_->filePath(QStringLiteral("x.db")));
    ::umask(old);
    QCOMPARE(written, dir_->filePath(QStringLiteral("x.db")));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(written).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0600));
    // Only the backup remains: the temporary copy became it.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("x.db")});

    // An existing target is replaced by the complete new file.
    live_->db().exec(QStringLiteral("INSERT INTO customer (custID, namefull) VALUES (1003, 'x')"));
    service.backup(written);
    QCOMPARE(service.invalidReason(written), QString());
}

void TestBackupService::refusedRestoreLeavesLiveFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("text file") << "text";
    QTest::newRow("truncated backup") << "truncated";
    QTest::newRow("database without users") << "nousers";
    QTest::newRow("the live file itself") << "live";
    QTest::newRow("missing file") << "missing";
}

void TestBackupService::refusedRestoreLeavesLiveFile()
{
    QFETCH(QString, kind);
    Database& db = live_->db();
    BackupService service(db);
    const QString backup = service.backup(dir_->filePath(QStringLiteral("good.db")));
    QString chosen = dir_->filePath(QStringLiteral("chosen.db"));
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
    } else if (kind == QLatin1String("nousers")) {
        QVERIFY(QFile::copy(backup, chosen));
        auto other = Database::open(sqliteAt(chosen));
        other->exec(QStringLiteral("DROP TABLE users"));
    } else if (kind == QLatin1String("live")) {
        chosen = live_->settings().file;
    }

    const QByteArray liveBefore = digestOf(live_->settings().file);
    QVERIFY(!liveBefore.isEmpty());
    QVERIFY(!service.invalidReason(chosen).isEmpty());
    const QString refusal = refusalOf([&] { service.restore(chosen); });
    QVERIFY(!refusal.isEmpty());
    if (kind != QLatin1String("live"))
        QCOMPARE(refusal, QStringLiteral("所选文件不是本系统的数据库备份。"));
    QCOMPARE(digestOf(live_->settings().file), liveBefore);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM customer")).toInt(), 1);
}

void TestBackupService::backupOntoLiveFileIsRefused()
{
    const QString liveFile = live_->settings().file;
    const QByteArray before = digestOf(liveFile);
    BackupService service(live_->db());
    QVERIFY(!refusalOf([&] { service.backup(liveFile); }).isEmpty());
    QCOMPARE(digestOf(liveFile), before);
}

void TestBackupService::backupWhileAnotherConnectionWrites()
{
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

QTEST_GUILESS_MAIN(TestBackupService)
#include "tst_backup_service.moc"
