// A server that works, however slowly, on a server of the test's own, with the program's own
// times for a silent server:
// - its processes pinned to one core with two busy loops on that core, statements that run longer
//   than the time the server is first asked about are asked about and none is cut;
// - the whole server stopped for 16 s while a save is under way, as a machine under load may stall,
//   and then going on: the save lands and nothing is said.

#include "platform/db/Database.h"
#include "platform/db/ServerSilence.h"
#include "support/PrivateServer.h"
#include "support/TestEnvironment.h"
#include "support/TestRunner.h"
#include "tst_server_fixture.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTest>

#include <atomic>
#include <chrono>
#include <csignal>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

#include <sched.h>

namespace tst_server_under_load {

using namespace orb;
using namespace orb::test;
using namespace orb::test::dbserver;

namespace {

cpu_set_t coreSet(const QList<int>& cores)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const int core : cores)
        CPU_SET(core, &set);
    return set;
}

// The cores this process may run on.
QList<int> allowedCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    QList<int> cores;
    if (::sched_getaffinity(0, sizeof set, &set) != 0)
        return cores;
    for (int core = 0; core < CPU_SETSIZE; ++core) {
        if (CPU_ISSET(core, &set))
            cores << core;
    }
    return cores;
}

// Every process of the server on these cores; those it starts later inherit them.
bool pinServer(const QList<int>& cores)
{
    const cpu_set_t set = coreSet(cores);
    const QList<int> processes = PrivateServer::forThisProcess().processIds();
    for (const int pid : processes) {
        if (::sched_setaffinity(pid, sizeof set, &set) != 0)
            return false;
    }
    return !processes.isEmpty();
}

// Threads that each take all of `core` they are given, as long as the object lives.
class BusyLoops {
public:
    BusyLoops(int count, int core)
    {
        for (int i = 0; i < count; ++i) {
            threads_.emplace_back([this, core] {
                const cpu_set_t set = coreSet({core});
                ::sched_setaffinity(0, sizeof set, &set);
                while (!stop_.load(std::memory_order_relaxed)) {
                }
            });
        }
    }
    ~BusyLoops()
    {
        stop_ = true;
        for (std::thread& thread : threads_)
            thread.join();
    }

private:
    std::atomic<bool> stop_ = false;
    std::vector<std::thread> threads_;
};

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

    // A team's server whose cores are taken: its processes on one core of the machine, with two
    // busy loops there. Two reports on connections of their own, one that takes that core too and
    // one that waits, both longer than the time a statement is first asked about: the loaded
    // server is asked about them, answers, and both run to their end.
    void aLoadedServersStatementsAreNotCut()
    {
        const QList<int> cores = allowedCores();
        QVERIFY(!cores.isEmpty());
        TestDatabase tdb(TestDatabase::Content::Empty);
        LoopbackProxy relay(tdb.settings().host, tdb.settings().port);
        QVERIFY(pinServer({cores.last()}));
        const auto unpinned = qScopeGuard([&cores] { pinServer(cores); });
        const BusyLoops busy(2, cores.last());

        constexpr int runsMs = 7000;
        static_assert(runsMs > orb::serverAskAfter.count());
        const QStringList reports = {
            QStringLiteral("DO $$BEGIN WHILE clock_timestamp() < statement_timestamp() + interval '%1 ms' LOOP "
                           "END LOOP; END$$")
                .arg(runsMs),
            QStringLiteral("SELECT pg_sleep(%1)").arg(runsMs / 1000.0)};
        std::vector<QString> failures(reports.size());
        std::vector<qint64> took(reports.size(), 0);
        std::atomic<int> connected = 0;
        std::latch go(1);
        std::vector<std::thread> threads;
        for (qsizetype i = 0; i < reports.size(); ++i) {
            threads.emplace_back([&, i] {
                try {
                    std::unique_ptr<Database> own;
                    try {
                        own = tdb.openThrough(relay.port());
                    } catch (...) {
                        ++connected;
                        throw;
                    }
                    ++connected;
                    go.wait();
                    QElapsedTimer clock;
                    clock.start();
                    own->exec(reports.at(i));
                    took[i] = clock.elapsed();
                } catch (const std::exception& e) {
                    failures[i] = QString::fromUtf8(e.what());
                }
            });
        }
        const bool allConnected = QTest::qWaitFor([&] { return connected == reports.size(); }, 60000);
        const int connectionsBefore = relay.connectionsMade();
        go.count_down();
        for (std::thread& thread : threads)
            thread.join();
        QVERIFY(allConnected);
        qInfo("the reports ran %lld and %lld ms, the server asked %d times", took[0], took[1],
              relay.connectionsMade() - connectionsBefore);
        for (const QString& failure : failures)
            QCOMPARE(failure, QString());
        for (const qint64 ms : took)
            QVERIFY2(ms >= runsMs, qPrintable(QString::number(ms)));
        QVERIFY(relay.connectionsMade() > connectionsBefore);
    }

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
