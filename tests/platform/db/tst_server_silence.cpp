// A server that says nothing, with the program's own times, and the close's bound on waiting for
// the server. The program reaches the test server through a relay that the test freezes: its
// system still takes what is sent, so nothing else ends a wait.
// - A read sent into a silence that lasts says that it read nothing, not before 20 s and within
//   30 s, while a report on a server that answers a new connection at once and is slow to finish
//   it runs to its end.
// - The close's bound ends with the close: statements still under way on other threads then wait
//   for the server as before it.
// - Under the close's bound one connect is made: to a healthy server whose session ended it
//   succeeds; a silent server is given up after about a second.
// - A cut reaches the statement's own connection, also once its socket's number is another's.
// - The route to the server taken away (a laptop's Wi-Fi or VPN gone): a save says that the server
//   went within 30 s, and saves once the route is back. Made on a loopback address of the test's
//   own, as root.
// - The close's one connect and its question are made to the address the connection had: no
//   name is looked up on the window's thread.
// - An import's stop asks the server as the watch asks it: a busy server's first byte after a few
//   seconds, and a refusal from its machine, are answers, and a server that answered is asked
//   again 5 s later, on servers of the test's own.

#include "platform/db/Database.h"
#include "platform/db/RoundTrips.h"
#include "platform/db/ServerSilence.h"
#include "platform/db/SilentServerBound.h"
#include "platform/db/Transaction.h"
#include "support/ChildProcess.h"
#include "support/RouteTakenAway.h"
#include "support/TestEnvironment.h"
#include "support/TestRunner.h"
#include "tst_server_fixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <latch>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <csignal>
#include <cstring>

#include <dlfcn.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tst_server_silence {

// A team server's host name that only this test knows: looked up, it is 127.0.0.1 while it
// resolves; the lookups are counted.
constexpr const char* teamServerName = "orbwell-team-server.test";
std::atomic<int> teamServerLookups = 0;
std::atomic<bool> teamServerResolves = true;

} // namespace tst_server_silence

// The system's resolver, with the test's own name in front of it.
extern "C" __attribute__((visibility("default"))) int getaddrinfo(const char* node, const char* service,
                                                                   const addrinfo* hints, addrinfo** found)
{
    using Resolve = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    static const auto resolve = reinterpret_cast<Resolve>(::dlsym(RTLD_NEXT, "getaddrinfo"));
    if (node && std::strcmp(node, tst_server_silence::teamServerName) == 0) {
        ++tst_server_silence::teamServerLookups;
        if (!tst_server_silence::teamServerResolves)
            return EAI_AGAIN;
        node = "127.0.0.1";
    }
    return resolve(node, service, hints, found);
}

namespace tst_server_silence {

using namespace orb;
using namespace orb::test;
using namespace orb::test::dbserver;

namespace {

// Sessions of this database waiting for a lock.
int waitingForALock(Database& db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                    "AND wait_event_type = 'Lock'"))
        .toInt();
}

// The addresses whose route is taken away, of the range the tests hold their addresses in.
QStringList unreachableAddresses()
{
    QProcess ip;
    ip.start(QStringLiteral("ip"), {QStringLiteral("-4"), QStringLiteral("route"), QStringLiteral("show"),
                                    QStringLiteral("table"), QStringLiteral("local"), QStringLiteral("type"),
                                    QStringLiteral("unreachable"), QStringLiteral("root"),
                                    QStringLiteral("127.77.0.0/16")});
    if (!ip.waitForFinished(30000))
        return {QStringLiteral("(ip did not end)")};
    QStringList addresses;
    for (const QString& line : QString::fromLatin1(ip.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts); words.size() > 1)
            addresses.append(words.at(1));
    return addresses;
}

// A test run beside this one: it holds a loopback address (from the range's address given first,
// or "own": its process's own), takes its route away where the second argument says "route",
// writes the address into the file named third, and ends once a file of that name with ".end"
// appears.
int holdAnAddress(const QStringList& arguments)
{
    const QString address = arguments.value(0) == QLatin1String("own")
        ? ownLoopbackAddress()
        : heldLoopbackAddress(arguments.value(0).toInt());
    std::optional<RouteTakenAway> route;
    if (arguments.value(1) == QLatin1String("route") && !route.emplace(address).taken())
        return 3;
    QSaveFile told(arguments.value(2));
    if (!told.open(QIODevice::WriteOnly) || told.write(address.toLatin1()) < 0 || !told.commit())
        return 4;
    const QString end = arguments.value(2) + QStringLiteral(".end");
    return QTest::qWaitFor([&end] { return QFile::exists(end); }, 120000) ? 0 : 5;
}

// The address a run beside this one wrote into `path`, once it has.
QString addressOf(const QString& path)
{
    if (!QTest::qWaitFor([&path] { return QFile::exists(path); }, 120000))
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

bool tellToEnd(const QString& path)
{
    return QFile(path + QStringLiteral(".end")).open(QIODevice::WriteOnly);
}

// A server's port on 127.0.0.1 that takes each new connection and answers it, `answerMs` after it
// came, with one byte (as PostgreSQL answers a request for encryption: "N"), and then says
// nothing more, as a busy server whose new session waits for its cores; each connection's time
// is kept. Its connections close with it.
class FirstByteServer {
public:
    explicit FirstByteServer(int answerMs)
        : answerMs_(answerMs)
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof at;
        if (::bind(listener_, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 || ::listen(listener_, 16) != 0
            || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &length) != 0)
            qFatal("no port for the test's server: %s", std::strerror(errno));
        port_ = ntohs(at.sin_port);
        clock_.start();
        thread_ = std::thread([this] { serve(); });
    }
    ~FirstByteServer()
    {
        ending_ = true;
        thread_.join();
        for (const Taken& taken : taken_)
            ::close(taken.socket);
        ::close(listener_);
    }
    FirstByteServer(const FirstByteServer&) = delete;
    FirstByteServer& operator=(const FirstByteServer&) = delete;

    int port() const { return port_; }
    // When each connection came, in milliseconds from the server's start.
    QList<qint64> connectedAt() const
    {
        const std::lock_guard lock(mutex_);
        return connectedAt_;
    }

private:
    struct Taken {
        int socket;
        qint64 answerAt;
        bool answered;
    };

    void serve()
    {
        while (!ending_) {
            pollfd entry{listener_, POLLIN, 0};
            if (::poll(&entry, 1, 10) > 0) {
                const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                if (socket >= 0) {
                    const qint64 now = clock_.elapsed();
                    taken_.push_back({socket, now + answerMs_, false});
                    const std::lock_guard lock(mutex_);
                    connectedAt_.append(now);
                }
            }
            for (Taken& taken : taken_) {
                if (!taken.answered && clock_.elapsed() >= taken.answerAt) {
                    taken.answered = true;
                    ::send(taken.socket, "N", 1, MSG_NOSIGNAL);
                }
            }
        }
    }

    const int answerMs_;
    int listener_ = -1;
    int port_ = 0;
    QElapsedTimer clock_;
    std::vector<Taken> taken_; // the serving thread's
    mutable std::mutex mutex_;
    QList<qint64> connectedAt_;
    std::atomic<bool> ending_ = false;
    std::thread thread_;
};

// A port on 127.0.0.1 that nobody listens on: its machine refuses a connection there.
int refusingPort()
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof at;
    ::bind(socket, reinterpret_cast<const sockaddr*>(&at), sizeof at);
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&at), &length);
    ::close(socket);
    return ntohs(at.sin_port);
}

ConnectionSettings serverAt(int port)
{
    ConnectionSettings settings;
    settings.engine = SqlEngine::PostgreSQL;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = port;
    settings.name = QStringLiteral("orbwell");
    settings.user = QStringLiteral("orbwell");
    return settings;
}

} // namespace

ORB_TEST_CHILD("hold-an-address", holdAnAddress)

// Work on a connection and a thread of its own: the connection is made at once, the work is done
// on go(); what it failed with, empty while it has not.
class ThreadWork {
public:
    ThreadWork(std::function<std::unique_ptr<Database>()> open, std::function<void(Database&)> work)
        : thread_([this, open = std::move(open), work = std::move(work)] {
            try {
                std::unique_ptr<Database> own;
                try {
                    own = open();
                } catch (...) {
                    opened_.count_down();
                    throw;
                }
                opened_.count_down();
                go_.wait();
                work(*own);
            } catch (const std::exception& e) {
                failure_ = QString::fromUtf8(e.what());
            }
        })
    {
    }
    ~ThreadWork()
    {
        go();
        if (thread_.joinable())
            thread_.join();
    }
    bool opened() const { return opened_.try_wait(); }
    void go()
    {
        if (!go_.try_wait())
            go_.count_down();
    }
    // Once the work has ended.
    QString failure()
    {
        thread_.join();
        return failure_;
    }

private:
    std::latch opened_{1};
    std::latch go_{1};
    QString failure_;
    std::thread thread_;
};

// A save of parcel `id` on a thread of its own.
class ThreadSave : public ThreadWork {
public:
    ThreadSave(const TestDatabase& tdb, int id)
        : ThreadWork([&tdb] { return tdb.openAnother(); }, [id](Database& db) { saveItems(db, id, id); })
    {
    }
};

class TestServerSilence : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { env_ = std::make_unique<TestEnvironment>(); }
    void cleanup() { env_.reset(); }

    // Two servers as the watch meets them: one that stops answering (a machine paused, its network
    // swallowing packets) as a read is sent to it, and stays silent; and one that answers a new
    // connection at once and then takes longer to finish it than the watch waits for an answer
    // (its cores taken by other work). The read on the silent one ends with the lost connection's
    // message, never before 20 s and within 30 s, and is not made again into the silence; a report
    // on the slow one, sent with it and running longer, is asked about and runs to its end. The
    // silent server back, the next read reads.
    void aSilentServerIsToldFromASlowOne()
    {
        if (!TestDatabase::usesPostgres())
            QSKIP("a server connection goes silent here (ORBWELL_TEST_PG)");
        CutConnection silent;
        saveItems(silent.stored(), 1, 3);
        QCOMPARE(itemCount(*silent.db), 3);
        LoopbackProxy slow(silent.tdb.settings().host, silent.tdb.settings().port);
        constexpr int reportMs = 29000;
        static_assert(reportMs > orb::serverAskAfter.count() + orb::serverAnswerWithin.count());
        ThreadWork report([&] { return silent.tdb.openThrough(slow.port()); },
                          [](Database& db) { db.scalar(QStringLiteral("SELECT pg_sleep(%1)").arg(reportMs / 1000.0)); });
        QVERIFY(QTest::qWaitFor([&report] { return report.opened(); }, 30000));
        const int silentBefore = silent.proxy.connectionsMade();
        const int slowBefore = slow.connectionsMade();
        slow.slowNewConnections(int(orb::serverAnswerWithin.count()) + 2000);
        silent.proxy.freeze();
        report.go();
        QElapsedTimer took;
        took.start();
        const QString shown = shownFor([&] { itemCount(*silent.db); });
        const qint64 readMs = took.elapsed();
        const QString reportFailure = report.failure();
        qInfo("the read ended after %lld ms, the report after %lld ms (the slow server asked %d times)", readMs,
              took.elapsed(), slow.connectionsMade() - slowBefore);
        QCOMPARE(shown, serverLostRead);
        QVERIFY2(readMs >= 20000 && readMs < 30000, qPrintable(QString::number(readMs)));
        // The one question into the silence; the server was not looked for again.
        QCOMPARE(silent.proxy.connectionsMade(), silentBefore + 1);
        QVERIFY(silent.db->connectionLost());
        QCOMPARE(reportFailure, QString());
        QVERIFY(slow.connectionsMade() > slowBefore);

        // Back as a machine switched on again, which knows none of the old connections.
        silent.proxy.cut();
        silent.proxy.restore();
        QCOMPARE(shownFor([&] { QCOMPARE(itemCount(*silent.db), 3); }), QString());
    }

    void aStopAsksTheServerAsTheWatchAsks_data()
    {
        QTest::addColumn<int>("answerMs"); // -1: nobody listens on the server's port
        QTest::newRow("a server that answers at once") << 0;
        QTest::newRow("a busy server, its first byte after 3 s") << 3000;
        QTest::newRow("nobody listening on the server's port") << -1;
    }

    // An import's stop asks the server whether it answers with the statements' question, read
    // the same way: a busy server whose new connection hears its first byte only after a few
    // seconds answers, and so does the server's machine where nobody listens on the port (it
    // refuses the connection); a statement under way meanwhile is not cut. A server that
    // answered is asked again serverAskAfter later, not every second.
    void aStopAsksTheServerAsTheWatchAsks()
    {
        QFETCH(int, answerMs);
        std::optional<FirstByteServer> server;
        if (answerMs >= 0)
            server.emplace(answerMs);
        const ConnectionSettings settings = serverAt(server ? server->port() : refusingPort());
        // A statement under way on a socket of its own, at a server that answers at once: a bound
        // in force would cut it.
        FirstByteServer statementsServer(0);
        int statement[2] = {-1, -1};
        QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, statement), 0);
        const auto closed = qScopeGuard([&] {
            for (const int socket : statement)
                ::close(socket);
        });
        std::atomic<bool> cut = false;
        const StatementWatch watch(serverAt(statementsServer.port()), statement[0], QByteArrayLiteral("127.0.0.1"), cut);

        const SilentServerBound stopping(settings, QByteArrayLiteral("127.0.0.1"));
        QTRY_VERIFY_WITH_TIMEOUT(stopping.serverAnswers(), 20000);
        QVERIFY(!cut);
        if (!server)
            return;
        QTRY_VERIFY_WITH_TIMEOUT(server->connectedAt().size() >= 2, 30000);
        QVERIFY(stopping.serverAnswers());
        QVERIFY(!cut);
        const QList<qint64> asked = server->connectedAt();
        QVERIFY2(asked.at(1) - asked.at(0) >= answerMs + serverAskAfter.count(),
                 qPrintable(QStringLiteral("asked at %1 ms and %2 ms").arg(asked.at(0)).arg(asked.at(1))));
    }

    // Saves on other threads while the close's bound is in force, one under way as it began and
    // one begun under it, both still waiting for a colleague's lock as it ends: from then on they
    // wait as before it, and both land once the lock goes, after the bound's time.
    void theClosesBoundEndsWithTheClose()
    {
        if (!TestDatabase::usesPostgres())
            QSKIP("a server's lock (ORBWELL_TEST_PG)");
        TestDatabase tdb(TestDatabase::Content::Empty);
        Database& colleague = tdb.db();
        createItems(colleague);
        // The server's list of sessions, read outside a transaction (one keeps what it read first).
        const std::unique_ptr<Database> watcher = tdb.openAnother();
        // Longer than the program's, so that a loaded machine starts the second save within it.
        constexpr std::chrono::milliseconds boundTime{3000};
        // Connected before: a bound lets no other thread connect.
        ThreadSave before(tdb, 1);
        ThreadSave under(tdb, 2);
        QVERIFY(QTest::qWaitFor([&] { return before.opened() && under.opened(); }, 30000));
        {
            Transaction holding(colleague);
            // The colleague holds both parcels' keys.
            colleague.exec(QStringLiteral("INSERT INTO parcels (id, name) VALUES (1, '同事'), (2, '同事')"));
            before.go();
            QVERIFY(QTest::qWaitFor([&] { return waitingForALock(*watcher) == 1; }, 30000));
            QElapsedTimer sinceBound;
            {
                const ServerWaitBound bound(boundTime);
                sinceBound.start();
                under.go();
                QVERIFY(QTest::qWaitFor([&] { return waitingForALock(*watcher) == 2; }, 30000));
                QVERIFY2(sinceBound.elapsed() < boundTime.count(), "the machine took the bound's whole time");
            }
            // Both would have been cut by now.
            QVERIFY(QTest::qWaitFor([&] { return sinceBound.elapsed() > boundTime.count() + 1000; }, 30000));
            QCOMPARE(waitingForALock(*watcher), 2);
            holding.rollback();
        }
        QCOMPARE(before.failure(), QString());
        QCOMPARE(under.failure(), QString());
        QCOMPARE(itemCount(colleague), 2);
    }

    // The close's one connect. The window's connection that the server ended (overnight, say) is
    // made again to a healthy server, and the close's read runs on it; a server that takes the
    // connect and says nothing is given up after about a second. No second connect is made under
    // the same bound.
    void underTheClosesBoundOneConnectIsMade_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::newRow("a healthy server that ended the session") << false;
        QTest::newRow("a silent server") << true;
    }
    void underTheClosesBoundOneConnectIsMade()
    {
        if (!TestDatabase::usesPostgres())
            QSKIP("a server connection is cut here (ORBWELL_TEST_PG)");
        QFETCH(bool, silent);
        CutConnection c;
        saveItems(c.stored(), 1, 3);
        const int pid = c.db->scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
        if (silent) {
            c.proxy.cut();
            c.proxy.restore();
            c.proxy.freeze();
        } else {
            QVERIFY(c.tdb.endServerSessions({pid}));
        }
        const int connectionsBefore = c.proxy.connectionsMade();
        const ServerWaitBound bound;
        QElapsedTimer took;
        took.start();
        const QString shown = shownFor([&] { QCOMPARE(itemCount(*c.db), 3); });
        const qint64 ms = took.elapsed();
        qInfo("the close's read ended after %lld ms", ms);
        if (silent) {
            QCOMPARE(shown, serverLostRead);
            // Asked, and given up: the question reached the server, no connect followed it.
            QCOMPARE(c.proxy.connectionsMade(), connectionsBefore + 1);
            // Well short of the connect's own time-out, whatever the machine's load adds.
            QVERIFY2(ms >= closingWait.count() && ms < Database::connectTimeoutSeconds * 1000,
                     qPrintable(QString::number(ms)));
        } else {
            QCOMPARE(shown, QString());
            // The question and the new connection.
            QCOMPARE(c.proxy.connectionsMade(), connectionsBefore + 2);
        }

        c.proxy.cut();
        c.proxy.restore();
        const int connectionsAfter = c.proxy.connectionsMade();
        QCOMPARE(shownFor([&] { itemCount(*c.db); }), serverLostRead);
        QCOMPARE(c.proxy.connectionsMade(), connectionsAfter);
    }

    // The route to the team server's port goes while a save waits for it (a laptop's Wi-Fi or VPN
    // gone): the system says "No route to host" to every new connection and keeps resending the
    // save into nothing. The watch's question cannot reach the server either, which is silence: the
    // save says that the server went, once, within 30 s. With the route back, the next save saves.
    void aSaveIsToldWhenTheRouteToTheServerGoes()
    {
        if (!TestDatabase::usesPostgres())
            QSKIP("a server connection loses its route here (ORBWELL_TEST_PG)");
        if (const QString why = RouteTakenAway::unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        TestDatabase tdb(TestDatabase::Content::Empty);
        createItems(tdb.db());
        const QString address = ownLoopbackAddress();
        LoopbackProxy relay(tdb.settings().host, tdb.settings().port, address);
        const std::unique_ptr<Database> db = tdb.openThrough(relay.port(), address);
        saveItems(*db, 1, 1);
        RouteTakenAway route(address);
        QVERIFY(route.taken());
        const qsizetype shownBefore = MessageBox::shown().size();
        // The question is counted while it is asked, for the program's end not to take down what
        // it uses.
        std::atomic<bool> saving = true;
        std::atomic<int> questionsSeen = 0;
        std::thread counting([&] {
            while (saving) {
                questionsSeen = std::max(questionsSeen.load(), serverQuestionsUnderWay());
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
        QElapsedTimer took;
        took.start();
        const QString shown = shownFor([&] { saveItems(*db, 2, 2); });
        const qint64 ms = took.elapsed();
        saving = false;
        counting.join();
        QVERIFY(questionsSeen > 0);
        QTRY_COMPARE_WITH_TIMEOUT(serverQuestionsUnderWay(), 0, 30000);
        qInfo("the save ended after %lld ms", ms);
        QCOMPARE(shown, serverLostSave);
        QCOMPARE(MessageBox::shown().size(), shownBefore + 1);
        // Within 30 s by design; a loaded machine adds its share.
        QVERIFY2(ms < 40000, qPrintable(QString::number(ms)));

        QVERIFY(route.giveBack());
        QCOMPARE(shownFor([&] { saveItems(*db, 3, 3); }), QString());
        QCOMPARE(itemCount(tdb.db()), 2);
    }

    // The window's connection, made to the team server by its name, was ended by the server
    // (overnight, say), and the name no longer resolves (a DNS server out of reach would hold the
    // lookup up to the resolver's time-out). The close's question and its one connect are made to
    // the address the connection had: the name is not looked up, and the close's read reads.
    void theClosesConnectLooksNoNameUp()
    {
        if (!TestDatabase::usesPostgres())
            QSKIP("a server connection is made again here (ORBWELL_TEST_PG)");
        TestDatabase tdb(TestDatabase::Content::Empty);
        createItems(tdb.db());
        saveItems(tdb.db(), 1, 3);
        LoopbackProxy relay(tdb.settings().host, tdb.settings().port);
        const std::unique_ptr<Database> db = tdb.openThrough(relay.port(), QString::fromLatin1(teamServerName));
        QVERIFY(teamServerLookups > 0);
        QVERIFY(tdb.endServerSessions({db->scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt()}));
        teamServerResolves = false;
        const auto resolves = qScopeGuard([] { teamServerResolves = true; });
        const int lookupsBefore = teamServerLookups;
        const int connectionsBefore = relay.connectionsMade();
        {
            const ServerWaitBound bound;
            QCOMPARE(shownFor([&] { QCOMPARE(itemCount(*db), 3); }), QString());
        }
        QCOMPARE(teamServerLookups.load(), lookupsBefore);
        // The question and the new connection.
        QCOMPARE(relay.connectionsMade(), connectionsBefore + 2);
    }

    // The client library closes the statement's socket inside the failing call, and the number is
    // another socket's (another thread's connection) before the watch ends: a cut ends the
    // statement's own connection, and the other socket carries on.
    void aCutReachesTheStatementsOwnSocketOnly()
    {
        int statement[2] = {-1, -1};
        int other[2] = {-1, -1};
        QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, statement), 0);
        QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, other), 0);
        const auto closed = qScopeGuard([&] {
            for (const int socket : {statement[0], statement[1], other[1]})
                ::close(socket);
        });
        std::atomic<bool> cut = false;
        std::optional<StatementWatch> watch(std::in_place, ConnectionSettings(), statement[0], QByteArray(), cut);
        QCOMPARE(::dup2(other[0], statement[0]), statement[0]);
        ::close(other[0]);
        {
            const ServerWaitBound noWait(std::chrono::milliseconds(0));
            QTRY_VERIFY(cut);
        }
        char byte = 'x';
        QCOMPARE(::send(other[1], &byte, 1, MSG_NOSIGNAL), ssize_t(1));
        byte = 0;
        QCOMPARE(::recv(statement[0], &byte, 1, MSG_DONTWAIT), ssize_t(1));
        QCOMPARE(byte, 'x');
        QCOMPARE(::recv(statement[1], &byte, 1, MSG_DONTWAIT), ssize_t(0));
        watch.reset();
    }

    // Whatever code waits for the server on a connection of the program is watched as the
    // program's own statements are: here a statement run straight on the driver's connection,
    // past Database, is cut by a bound, and the connection is found again after it.
    void everyWaitOnTheServerIsWatched()
    {
        QCOMPARE(orb::roundTripsUnwatched(), QString());
        if (!TestDatabase::usesPostgres())
            QSKIP("a server's statement is cut here (ORBWELL_TEST_PG)");
        TestDatabase tdb(TestDatabase::Content::Empty);
        Database& db = tdb.db();
        QElapsedTimer waited;
        waited.start();
        {
            QSqlQuery direct(db.connection());
            const ServerWaitBound bound(std::chrono::milliseconds(300));
            QVERIFY(!direct.exec(QStringLiteral("SELECT pg_sleep(30)")));
        }
        QVERIFY2(waited.elapsed() < 30000, qPrintable(QString::number(waited.elapsed())));
        QCOMPARE(db.scalar(QStringLiteral("SELECT 7")).toInt(), 7);
    }

    void aWatchAsksTheServerWhereItIs_data()
    {
        QTest::addColumn<bool>("linkLocal");
        QTest::newRow("::1") << false;
        QTest::newRow("a link-local address, through its interface") << true;
    }

    // The watch asks the server at the address its statement's socket reaches: that text leads a
    // new connection to the same server, a link-local one through its own interface.
    void aWatchAsksTheServerWhereItIs()
    {
        QFETCH(bool, linkLocal);
        sockaddr_in6 server{};
        server.sin6_family = AF_INET6;
        server.sin6_addr = in6addr_loopback;
        if (linkLocal && !linkLocalAddress(server))
            QSKIP("no link-local address on this machine");
        const int listener = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int client = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int again = -1;
        const auto closed = qScopeGuard([&] {
            for (const int socket : {listener, client, again})
                if (socket >= 0)
                    ::close(socket);
        });
        socklen_t length = sizeof server;
        QCOMPARE(::bind(listener, reinterpret_cast<const sockaddr*>(&server), sizeof server), 0);
        QCOMPARE(::listen(listener, 4), 0);
        QCOMPARE(::getsockname(listener, reinterpret_cast<sockaddr*>(&server), &length), 0);
        QCOMPARE(::connect(client, reinterpret_cast<const sockaddr*>(&server), sizeof server), 0);

        const QByteArray address = peerAddress(client);
        if (!linkLocal)
            QCOMPARE(address, QByteArray("::1"));
        addrinfo hints{};
        hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        QVERIFY2(::getaddrinfo(address.constData(), QByteArray::number(ntohs(server.sin6_port)).constData(),
                               &hints, &found)
                     == 0,
                 address.constData());
        const auto freed = qScopeGuard([found] { ::freeaddrinfo(found); });
        again = ::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY2(::connect(again, found->ai_addr, found->ai_addrlen) == 0,
                 qPrintable(QStringLiteral("%1: %2").arg(QString::fromLatin1(address),
                                                         QString::fromLocal8Bit(std::strerror(errno)))));
    }

    // Runs at once each hold an address of their own, whatever address their search starts at
    // (two process ids can give the same).
    void runsAtOnceHoldAddressesOfTheirOwn()
    {
        QTemporaryDir steps;
        const QString first = steps.filePath(QStringLiteral("first"));
        const QString second = steps.filePath(QStringLiteral("second"));
        const QString start = QStringLiteral("4000");
        ChildProcess one(QStringLiteral("hold-an-address"), {start, QStringLiteral("hold"), first});
        ChildProcess other(QStringLiteral("hold-an-address"), {start, QStringLiteral("hold"), second});
        const QString held = heldLoopbackAddress(start.toInt());
        const QString firstHeld = addressOf(first);
        const QString secondHeld = addressOf(second);
        QVERIFY2(!firstHeld.isEmpty() && !secondHeld.isEmpty(), qPrintable(one.errors() + other.errors()));
        QCOMPARE(QSet<QString>({held, firstHeld, secondHeld}).size(), 3);
        QVERIFY(tellToEnd(first) && tellToEnd(second));
        QVERIFY(one.finished() && one.succeeded());
        QVERIFY(other.finished() && other.succeeded());
    }

    // A run killed while the route to its address was away left the route: the next route taken
    // away removes it first, and no route of a run still going.
    void aRouteAKilledRunLeftGoes()
    {
        if (const QString why = RouteTakenAway::unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        QTemporaryDir steps;
        const QString killedTold = steps.filePath(QStringLiteral("killed"));
        const QString goingTold = steps.filePath(QStringLiteral("going"));
        const QString own = QStringLiteral("own");
        const QString taken = QStringLiteral("route");
        ChildProcess killed(QStringLiteral("hold-an-address"), {own, taken, killedTold});
        ChildProcess going(QStringLiteral("hold-an-address"), {own, taken, goingTold});
        const QString killedAddress = addressOf(killedTold);
        const QString goingAddress = addressOf(goingTold);
        QVERIFY2(!killedAddress.isEmpty() && !goingAddress.isEmpty(),
                 qPrintable(killed.errors() + going.errors()));
        killed.signal(SIGKILL);
        QVERIFY(killed.finished() && killed.crashed());
        QVERIFY(unreachableAddresses().contains(killedAddress));

        {
            RouteTakenAway route(ownLoopbackAddress());
            QVERIFY(route.taken());
            const QStringList unreachable = unreachableAddresses();
            QVERIFY2(!unreachable.contains(killedAddress), qPrintable(unreachable.join(QLatin1Char(' '))));
            QVERIFY(unreachable.contains(goingAddress));
            QVERIFY(unreachable.contains(ownLoopbackAddress()));
        }
        QVERIFY(!unreachableAddresses().contains(ownLoopbackAddress()));
        QVERIFY(tellToEnd(goingTold));
        QVERIFY(going.finished() && going.succeeded());
        QVERIFY(!unreachableAddresses().contains(goingAddress));
    }

private:
    // The first link-local address of an interface that is up, with its scope.
    static bool linkLocalAddress(sockaddr_in6& address)
    {
        ifaddrs* interfaces = nullptr;
        if (::getifaddrs(&interfaces) != 0)
            return false;
        const auto freed = qScopeGuard([interfaces] { ::freeifaddrs(interfaces); });
        for (const ifaddrs* i = interfaces; i; i = i->ifa_next) {
            if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET6 || !(i->ifa_flags & IFF_UP))
                continue;
            const auto* candidate = reinterpret_cast<const sockaddr_in6*>(i->ifa_addr);
            if (IN6_IS_ADDR_LINKLOCAL(&candidate->sin6_addr) && candidate->sin6_scope_id != 0) {
                address = *candidate;
                address.sin6_port = 0;
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<TestEnvironment> env_;
};

ORB_TEST(TestServerSilence)
} // namespace tst_server_silence
#include "tst_server_silence.moc"
