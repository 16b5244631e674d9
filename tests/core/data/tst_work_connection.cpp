// The connection of a work off the window's thread: on a server, one kept on the works' thread
// from one work to the next with the same settings (the same server process), replaced for other
// settings, not kept on another thread; its statements heard by the work that listened only. The
// embedded database is opened for each work.

#include "core/data/OffWindowRead.h"
#include "platform/ui/OffWindowThread.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QTest>
#include <QThreadPool>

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

} // namespace

class TestWorkConnection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aServerConnectionIsKeptForTheNextWork();
    void aWorkHearsItsOwnStatementsOnly();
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

ORB_GUILESS_TEST(TestWorkConnection)
} // namespace tst_work_connection
#include "tst_work_connection.moc"
