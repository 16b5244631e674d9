// A server that works, however slowly, on a server of the test's own, with the program's own
// times for a silent server: the whole server stopped for 16 s while a save is under way, as a
// machine under load may stall, and then going on: the save lands and nothing is said.

#include "platform/db/Database.h"
#include "support/PrivateServer.h"
#include "support/TestEnvironment.h"
#include "support/TestRunner.h"
#include "tst_server_fixture.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTest>

#include <chrono>
#include <csignal>
#include <memory>
#include <thread>

namespace tst_server_under_load {

using namespace orb;
using namespace orb::test;
using namespace orb::test::dbserver;

namespace {

// Stops the whole server, the postmaster first (it starts no process meanwhile): the processes
// stopped, empty when it failed.
QList<int> stopServer()
{
    const QList<int> before = PrivateServer::forThisProcess().processIds();
    if (before.isEmpty() || ::kill(before.first(), SIGSTOP) != 0)
        return {};
    const QList<int> processes = PrivateServer::forThisProcess().processIds();
    for (const int pid : processes)
        ::kill(pid, SIGSTOP);
    return processes;
}

} // namespace

class TestServerUnderLoad : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (!TestDatabase::usesPostgres())
            QSKIP("a server of the test's own is loaded and stopped here (ORBWELL_TEST_PG)");
        const QString failure = PrivateServer::forThisProcess().failure();
        if (!failure.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no server of the test's own: ") + failure));
    }
    void init() { env_ = std::make_unique<TestEnvironment>(); }
    void cleanup() { env_.reset(); }

    // The whole server (the postmaster and every process of it) stops for 16 s while a save is
    // under way, as a machine under load may stall, and goes on: the save lands once, the read
    // after it reads, and nothing is said.
    void aServerStoppedFor16sWhileASaveIsUnderWayLosesNothing()
    {
        TestDatabase tdb(TestDatabase::Content::Empty);
        createItems(tdb.db());
        const std::unique_ptr<Database> db = tdb.openAnother();
        constexpr auto stall = std::chrono::seconds(16);
        QList<int> stopped;
        std::thread goingOn;
        const auto resumed = qScopeGuard([&goingOn] {
            if (goingOn.joinable())
                goingOn.join();
        });
        QElapsedTimer took;
        const QString shown = shownFor([&] {
            saveItems(*db, 1, 3, [&](int id) {
                if (id != 1)
                    return;
                stopped = stopServer();
                took.start();
                goingOn = std::thread([stopped, stall] {
                    std::this_thread::sleep_for(stall);
                    for (const int pid : stopped)
                        ::kill(pid, SIGCONT);
                });
            });
        });
        const qint64 ms = took.elapsed();
        qInfo("the save ended %lld ms after the server stopped", ms);
        QVERIFY(!stopped.isEmpty());
        QCOMPARE(shown, QString());
        QCOMPARE(shownFor([&] { QCOMPARE(itemCount(*db), 3); }), QString());
        QVERIFY2(ms >= std::chrono::milliseconds(stall).count(), qPrintable(QString::number(ms)));
        QCOMPARE(itemCount(tdb.db()), 3);
    }

private:
    std::unique_ptr<TestEnvironment> env_;
};

ORB_TEST(TestServerUnderLoad)
} // namespace tst_server_under_load
#include "tst_server_under_load.moc"
