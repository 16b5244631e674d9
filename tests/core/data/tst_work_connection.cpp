// The connection of a work off the window's thread: on a server, one kept on the works' thread
// from one work to the next with the same settings (the same server process), replaced for other
// settings, not kept on another thread, not shared with a work started inside the work, let go
// after an idle spell; its statements heard by the work that listened only; a session the server
// ended between works costs the next work's save nothing. The embedded database is opened for
// each work, and never created.

#include "core/data/OffWindowRead.h"
#include "platform/FailureCause.h"
#include "platform/db/Transaction.h"
#include "platform/ui/OffWindowThread.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>
#include <QThreadPool>

#include <chrono>

namespace tst_work_connection {

using namespace orb;
using orb::test::TestDatabase;

namespace {

// Who served one work: the server process on PostgreSQL, the Qt connection on SQLite.
QString servedBy(Database& db)
{
    if (db.engine() == SqlEngine::PostgreSQL)
        return db.scalar(QStringLiteral("SELECT pg_backend_pid()")).toString();
    return db.connection().connectionName();
}

QString workServedBy(const ConnectionSettings& settings)
{
    QString by;
    runOffWindowThread([&] {
        const WorkConnection own(settings);
        by = servedBy(*own);
    });
    return by;
}

void createItems(Database& db)
{
    db.exec(QStringLiteral("CREATE TABLE parcels (id INTEGER PRIMARY KEY, name VARCHAR(20))"));
}

// A save made by a work: rows `first`..`last` in one transaction.
void workSaves(const ConnectionSettings& settings, int first, int last)
{
    runOffWindowThread([&] {
        const WorkConnection own(settings);
        Transaction tx(*own);
        for (int id = first; id <= last; ++id)
            own->exec(QStringLiteral("INSERT INTO parcels (id, name) VALUES (?, ?)"),
                      {id, QStringLiteral("货品%1").arg(id)});
        tx.commit();
    });
}

int itemCount(Database& db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM parcels")).toInt();
}

} // namespace

class TestWorkConnection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aServerConnectionIsKeptForTheNextWork();
    void aWorkHearsItsOwnStatementsOnly();
    void aSessionEndedBetweenWorksCostsTheNextSaveNothing_data();
    void aSessionEndedBetweenWorksCostsTheNextSaveNothing();
    void theKeptConnectionIsLetGoAfterAnIdleSpell();
    void aWorkStartedInsideAnotherHasItsOwnConnection();
    void aWorkCreatesNoDatabaseFileThatWentAway_data();
    void aWorkCreatesNoDatabaseFileThatWentAway();
};

void TestWorkConnection::aServerConnectionIsKeptForTheNextWork()
{
    TestDatabase one;
    const QString first = workServedBy(one.settings());
    const QString again = workServedBy(one.settings());
    QVERIFY(!first.isEmpty());
    if (one.engine() == SqlEngine::SQLite) {
        QVERIFY(again != first);
        return;
    }
    QCOMPARE(again, first);

    // Another database: a connection of its own, which the next work on the first replaces.
    TestDatabase other;
    const QString there = workServedBy(other.settings());
    QVERIFY(there != first);
    // The server lists a process a while after its client has gone.
    QTRY_COMPARE_WITH_TIMEOUT(other.db().scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity "
                                                                "WHERE pid = ?"),
                                                {first.toInt()}).toInt(),
                              0, 30000);
    QVERIFY(workServedBy(one.settings()) != first);

    // Off any other thread a work opens a connection of its own.
    QString pooled;
    QThreadPool::globalInstance()->start([&] {
        const WorkConnection own(one.settings());
        pooled = servedBy(*own);
    });
    QThreadPool::globalInstance()->waitForDone();
    QVERIFY(!pooled.isEmpty());
    QVERIFY(pooled != workServedBy(one.settings()));
}

void TestWorkConnection::aWorkHearsItsOwnStatementsOnly()
{
    TestDatabase tdb;
    QStringList heard;
    runOffWindowThread([&] {
        const WorkConnection own(tdb.settings());
        own->setStatementObserver([&heard](const QString& sql, const QVariantList&) { heard << sql; });
        own->scalar(QStringLiteral("SELECT 1"));
    });
    runOffWindowThread([&] {
        const WorkConnection own(tdb.settings());
        own->scalar(QStringLiteral("SELECT 2"));
    });
    QCOMPARE(heard, QStringList{QStringLiteral("SELECT 1")});
}

// The server ended the kept session between two works (an administrator, a restart), alone or
// with every other session of the program; the window's next read finds the server again, and
// the next work's save lands on a new connection.
void TestWorkConnection::aSessionEndedBetweenWorksCostsTheNextSaveNothing_data()
{
    QTest::addColumn<bool>("everySession");
    QTest::newRow("the kept session") << false;
    QTest::newRow("every session of the program") << true;
}

void TestWorkConnection::aSessionEndedBetweenWorksCostsTheNextSaveNothing()
{
    if (!TestDatabase::usesPostgres())
        QSKIP("a server session is ended here (ORBWELL_TEST_PG)");
    QFETCH(bool, everySession);
    TestDatabase tdb;
    createItems(tdb.db());
    const QString kept = workServedBy(tdb.settings());
    workSaves(tdb.settings(), 1, 1);

    QVERIFY(tdb.endServerSessions(everySession ? QList<int>() : QList<int>{kept.toInt()}));
    if (everySession)
        QCOMPARE(itemCount(tdb.db()), 1); // the window's read finds the server again

    workSaves(tdb.settings(), 2, 3);
    QCOMPARE(itemCount(tdb.db()), 3);
    const QString now = workServedBy(tdb.settings());
    QVERIFY(now != kept);
    // The new connection is the one kept.
    QCOMPARE(workServedBy(tdb.settings()), now);
}

// A program nobody uses holds its window's connection alone: the works' one is closed after an
// idle spell, and the next work opens one again.
void TestWorkConnection::theKeptConnectionIsLetGoAfterAnIdleSpell()
{
    if (!TestDatabase::usesPostgres())
        QSKIP("a server connection is kept here (ORBWELL_TEST_PG)");
    TestDatabase tdb;
    createItems(tdb.db());
    const QString kept = workServedBy(tdb.settings());
    QCOMPARE(tdb.serverSessions(), 2);

    const auto restore = qScopeGuard([] { setWorkConnectionIdleSpell(workConnectionIdleSpell); });
    setWorkConnectionIdleSpell(std::chrono::milliseconds(1));
    QCOMPARE(workServedBy(tdb.settings()), kept);
    QTRY_COMPARE_WITH_TIMEOUT(tdb.serverSessions(), 1, 30000);

    setWorkConnectionIdleSpell(workConnectionIdleSpell);
    workSaves(tdb.settings(), 1, 2);
    QCOMPARE(itemCount(tdb.db()), 2);
    QCOMPARE(tdb.serverSessions(), 2);
}

// A work started from inside a work whose connection is in a transaction: the inner one reads on
// a connection of its own (it does not see the outer's rows yet), and the outer's transaction
// goes on and commits.
void TestWorkConnection::aWorkStartedInsideAnotherHasItsOwnConnection()
{
    TestDatabase tdb;
    createItems(tdb.db());
    QString outerBy;
    QString innerBy;
    int innerSaw = -1;
    QStringList outerHeard;
    runOffWindowThread([&] {
        const WorkConnection outer(tdb.settings());
        outer->setStatementObserver([&outerHeard](const QString& sql, const QVariantList&) {
            outerHeard << sql;
        });
        outerBy = servedBy(*outer);
        Transaction tx(*outer);
        outer->exec(QStringLiteral("INSERT INTO parcels (id, name) VALUES (1, '外')"));
        runOffWindowThread([&] {
            const WorkConnection inner(tdb.settings());
            innerBy = servedBy(*inner);
            innerSaw = itemCount(*inner);
        });
        outer->exec(QStringLiteral("INSERT INTO parcels (id, name) VALUES (2, '外')"));
        tx.commit();
    });
    QVERIFY(!innerBy.isEmpty());
    QVERIFY(innerBy != outerBy);
    QCOMPARE(innerSaw, 0);
    QCOMPARE(itemCount(tdb.db()), 2);
    QVERIFY(outerHeard.contains(QStringLiteral("INSERT INTO parcels (id, name) VALUES (2, '外')")));
    if (tdb.engine() == SqlEngine::PostgreSQL)
        QCOMPARE(workServedBy(tdb.settings()), outerBy);
}

// The embedded database's file moved or deleted while the program runs (its data folder
// removed): a work is refused as a save on the window's connection is, a read beside the window
// says that it read nothing, and no empty database is made in its place.
void TestWorkConnection::aWorkCreatesNoDatabaseFileThatWentAway_data()
{
    QTest::addColumn<bool>("folderDeleted"); // else the file alone
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("sentence");
    const QString save = QStringLiteral("UPDATE users SET username = username WHERE 1 = 0");
    const QString read = QStringLiteral("SELECT COUNT(*) FROM users");
    QTest::newRow("data folder deleted, a save") << true << save << QStringLiteral("数据库文件已被移走或删除，资料没有保存。");
    QTest::newRow("file deleted, a save") << false << save << QStringLiteral("数据库文件已被移走或删除，资料没有保存。");
    QTest::newRow("file deleted, a read") << false << read << QStringLiteral("数据库文件已被移走或删除，没有读到资料。");
}

void TestWorkConnection::aWorkCreatesNoDatabaseFileThatWentAway()
{
    if (TestDatabase::usesPostgres())
        QSKIP("the embedded database's file");
    QFETCH(bool, folderDeleted);
    QFETCH(QString, statement);
    QFETCH(QString, sentence);
    TestDatabase tdb;
    const QString file = tdb.settings().file;
    if (folderDeleted)
        QVERIFY(QFileInfo(file).dir().removeRecursively());
    else
        QVERIFY(QFile::remove(file));

    QString shown;
    try {
        runOffWindowThread([&] {
            const WorkConnection own(tdb.settings());
            own->query(statement);
        });
    } catch (const DbError& e) {
        shown = databaseCauseSentence(e);
    }
    QCOMPARE(shown, sentence);
    QVERIFY(!QFileInfo::exists(file));
}

ORB_GUILESS_TEST(TestWorkConnection)
} // namespace tst_work_connection
#include "tst_work_connection.moc"
