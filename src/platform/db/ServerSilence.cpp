#include "platform/db/ServerSilence.h"

#include "platform/db/Database.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orb {

namespace {

using Clock = std::chrono::steady_clock;
constexpr Clock::time_point never = Clock::time_point::max();

struct Watch {
    quint64 id = 0;
    ConnectionSettings settings;
    int socket = -1; // the watch's own duplicate
    std::atomic<bool>* cut = nullptr;
    Clock::time_point started;
    Clock::time_point askAt = never; // never while the server is being asked, and once cut
    Clock::time_point unansweredAt = never; // while it is being asked: when its silence cuts
    bool ended = false; // cut
};

// A bound in force, from when it began; the program's end is one that never goes (id 0).
struct Bound {
    quint64 id = 0;
    Clock::time_point begun;
    std::chrono::milliseconds length{};
    std::thread::id thread; // where its one connect may be made
    bool connected = false; // that connect was made
};

// The statements under way and the bounds in force, and a thread that sleeps until the next
// statement is due to be asked about or cut. Never destroyed: a thread still asking a silent
// server as the program ends touches nothing that the end takes down.
struct Watchdog {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Watch> watches;
    quint64 nextId = 1;
    bool watching = false;
    // When the thread wakes next by itself: a statement due no sooner needs no word to it.
    Clock::time_point wakeAt = never;
    std::chrono::milliseconds askAfter = serverAskAfter;
    std::chrono::milliseconds answerWithin = serverAnswerWithin;
    std::vector<Bound> bounds;
    bool ending = false;

    // When the statement is cut: once its question has gone unanswered, or where a bound in force
    // runs out. A bound that ends takes its limit with it.
    Clock::time_point cutAt(const Watch& watch) const
    {
        if (watch.ended)
            return never;
        Clock::time_point at = watch.unansweredAt;
        for (const Bound& bound : bounds)
            at = std::min(at, std::max(watch.started, bound.begun) + bound.length);
        return at;
    }
};

Watchdog& watchdog()
{
    static Watchdog* const dog = new Watchdog;
    return *dog;
}

// The connection's wait ends at once: its client library reads the end of the stream. The mark
// comes first, for the failure that the statement's thread meets at once.
void cutLocked(Watch& watch)
{
    watch.cut->store(true);
    ::shutdown(watch.socket, SHUT_RDWR);
    watch.askAt = never;
    watch.unansweredAt = never;
    watch.ended = true;
}

// Waits for the socket until the deadline; false when the time ran out.
bool ready(int socket, short events, Clock::time_point deadline)
{
    if (socket < 0)
        return true; // none yet: the library says why
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd entry{socket, events, 0};
        const int got = ::poll(&entry, 1, int(std::min<qint64>(left.count(), 60000)));
        if (got > 0)
            return true;
        if (got < 0 && errno != EINTR)
            return true; // the library says what went wrong
    }
}

// A new connection to the server, started to hear whether it answers, and taken as far as asked.
class Question {
public:
    explicit Question(const ConnectionSettings& settings)
    {
        const QByteArray host = settings.host.toUtf8();
        const QByteArray port = QByteArray::number(settings.port);
        const QByteArray name = settings.name.toUtf8();
        const QByteArray user = settings.user.toUtf8();
        const QByteArray password = settings.password.toUtf8();
        const char* const keys[] = {"host", "port", "dbname", "user", "password", "application_name", nullptr};
        const char* const values[] = {host.constData(), port.constData(), name.constData(), user.constData(),
                                      password.constData(), "orbwell: does the server answer", nullptr};
        connection_ = PQconnectStartParams(keys, values, 0);
        if (connection_ && PQstatus(connection_) == CONNECTION_BAD) {
            PQfinish(connection_);
            connection_ = nullptr;
        }
    }
    ~Question()
    {
        if (connection_)
            PQfinish(connection_);
    }
    Question(const Question&) = delete;
    Question& operator=(const Question&) = delete;

    // Whether the server says anything before the deadline: once the connection was made and
    // waits for it, the first byte that comes is the server's (a server process started and
    // runs), or the end of the connection. A refusal (a wrong password, too many clients, nobody
    // listening) is an answer too, and a question that could not even start (a host name not
    // found) asked nobody: only silence counts.
    bool heard(Clock::time_point deadline) { return goOn(deadline, true); }
    // Whether the connection's start ends, made or refused, before the deadline.
    bool ended(Clock::time_point deadline) { return goOn(deadline, false); }

private:
    bool goOn(Clock::time_point deadline, bool firstByte)
    {
        while (connection_ && polling_ != PGRES_POLLING_OK && polling_ != PGRES_POLLING_FAILED) {
            const bool reading = polling_ == PGRES_POLLING_READING;
            if (!ready(PQsocket(connection_), reading ? POLLIN : POLLOUT, deadline))
                return false;
            if (reading && firstByte)
                return true;
            polling_ = PQconnectPoll(connection_);
        }
        return true;
    }

    PGconn* connection_ = nullptr;
    PostgresPollingStatusType polling_ = PGRES_POLLING_WRITING;
};

// The server answered the question about these statements: those still under way are asked
// about again later.
void answered(const std::vector<quint64>& ids)
{
    Watchdog& dog = watchdog();
    const std::lock_guard lock(dog.mutex);
    const auto now = Clock::now();
    for (Watch& watch : dog.watches) {
        if (watch.ended || std::find(ids.cbegin(), ids.cend(), watch.id) == ids.cend())
            continue;
        watch.unansweredAt = never;
        watch.askAt = now + dog.askAfter;
    }
    dog.changed.notify_all();
}

void watchStatements()
{
    Watchdog& dog = watchdog();
    std::unique_lock lock(dog.mutex);
    for (;;) {
        const auto now = Clock::now();
        auto next = never;
        const ConnectionSettings* ask = nullptr;
        for (Watch& watch : dog.watches) {
            const auto cutAt = dog.cutAt(watch);
            if (cutAt <= now) {
                cutLocked(watch);
                continue;
            }
            if (watch.askAt <= now && !ask)
                ask = &watch.settings;
            next = std::min({next, watch.askAt, cutAt});
        }
        if (ask) {
            // One question for every statement due on that server, asked on a thread of its own;
            // its silence is cut here, on time, whatever that thread waits for.
            const ConnectionSettings settings = *ask;
            const auto silentAt = now + dog.answerWithin;
            std::vector<quint64> ids;
            for (Watch& watch : dog.watches) {
                if (watch.askAt <= now && watch.settings == settings) {
                    watch.askAt = never;
                    watch.unansweredAt = silentAt;
                    ids.push_back(watch.id);
                }
            }
            std::thread([settings, ids, silentAt, within = dog.answerWithin] {
                Question question(settings);
                if (!question.heard(silentAt))
                    return;
                answered(ids);
                // The connection's start is let run to its end: the server logs one left half-way
                // (in its encryption's handshake) as broken.
                question.ended(Clock::now() + within);
            }).detach();
            continue;
        }
        dog.wakeAt = next;
        if (next == never)
            dog.changed.wait(lock);
        else
            dog.changed.wait_until(lock, next);
    }
}

} // namespace

pg_conn* postgresHandle(const QSqlDatabase& connection)
{
    const QSqlDriver* driver = connection.driver();
    const QVariant handle = driver && connection.isOpen() ? driver->handle() : QVariant();
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(handle.constData());
}

StatementWatch::StatementWatch(const ConnectionSettings& settings, int socket, std::atomic<bool>& cut)
{
    // Without a duplicate of its own the watch could shut down another thread's socket: a statement
    // it cannot take one for (no descriptor left) is left to the system's time-outs.
    socket_ = ::fcntl(socket, F_DUPFD_CLOEXEC, 0);
    if (socket_ < 0)
        return;
    Watchdog& dog = watchdog();
    const std::lock_guard lock(dog.mutex);
    const auto now = Clock::now();
    Watch watch;
    watch.id = id_ = dog.nextId++;
    watch.settings = settings;
    watch.socket = socket_;
    watch.cut = &cut;
    watch.started = now;
    watch.askAt = now + dog.askAfter;
    const auto due = std::min(watch.askAt, dog.cutAt(watch));
    dog.watches.push_back(std::move(watch));
    if (!dog.watching) {
        dog.watching = true;
        std::thread(watchStatements).detach();
    } else if (due < dog.wakeAt) {
        // Most statements end long before the thread's next look: it is not woken for each.
        dog.changed.notify_all();
    }
}

StatementWatch::~StatementWatch()
{
    if (socket_ < 0)
        return;
    {
        Watchdog& dog = watchdog();
        const std::lock_guard lock(dog.mutex);
        std::erase_if(dog.watches, [this](const Watch& watch) { return watch.id == id_; });
    }
    ::close(socket_);
}

ServerWaitBound::ServerWaitBound(std::chrono::milliseconds bound)
{
    Watchdog& dog = watchdog();
    const std::lock_guard lock(dog.mutex);
    id_ = dog.nextId++;
    dog.bounds.push_back(Bound{id_, Clock::now(), bound, std::this_thread::get_id(), false});
    dog.changed.notify_all();
}

ServerWaitBound::~ServerWaitBound()
{
    // The statements it limited wait as before it: the thread, woken at the limit it set, finds
    // none due then.
    Watchdog& dog = watchdog();
    const std::lock_guard lock(dog.mutex);
    std::erase_if(dog.bounds, [this](const Bound& bound) { return bound.id == id_; });
}

void endServerWaits()
{
    Watchdog& dog = watchdog();
    const std::lock_guard lock(dog.mutex);
    if (dog.ending)
        return;
    dog.ending = true;
    dog.bounds.push_back(Bound{0, Clock::now(), closingWait, std::thread::id(), false});
    dog.changed.notify_all();
}

namespace {

std::atomic<int> connectsUnderWay = 0;

[[noreturn]] void refuseConnect(const QString& why = QStringLiteral("the program is closing: the server is not looked for"))
{
    DbError refused(why, DbError::Kind::Connection, {}, DbError::Cause::ConnectionLost);
    refused.setEngine(SqlEngine::PostgreSQL);
    throw refused;
}

enum class Admission { Free, Bounded, Refused };

// Whether a connect may begin now: always without a bound, never once the program ends, and
// under a bound only as the one connect of a bound of this thread (which it takes).
Admission admitConnect()
{
    Watchdog& dog = watchdog();
    const std::lock_guard lock(dog.mutex);
    if (dog.ending)
        return Admission::Refused;
    if (dog.bounds.empty())
        return Admission::Free;
    for (Bound& bound : dog.bounds) {
        if (bound.thread == std::this_thread::get_id() && !bound.connected) {
            bound.connected = true;
            return Admission::Bounded;
        }
    }
    return Admission::Refused;
}

bool programEnding()
{
    Watchdog& dog = watchdog();
    const std::lock_guard lock(dog.mutex);
    return dog.ending;
}

} // namespace

ServerConnect::ServerConnect(const ConnectionSettings& settings)
{
    // Counted before the bound is looked at: a connect that passed it is seen by whoever ends the
    // program after.
    ++connectsUnderWay;
    try {
        switch (admitConnect()) {
        case Admission::Free:
            return;
        case Admission::Refused:
            refuseConnect();
        case Admission::Bounded:
            break;
        }
        // The client library's connect gives up a silent server after a second or two at the
        // soonest: the server is asked first, and given up when it has not let a connection start
        // within closingWait. The program may have come to its end meanwhile.
        if (!Question(settings).ended(Clock::now() + closingWait))
            refuseConnect(QStringLiteral("the program is closing: the server did not answer within %1 ms")
                              .arg(closingWait.count()));
        if (programEnding())
            refuseConnect();
        bounded_ = true;
    } catch (...) {
        --connectsUnderWay;
        throw;
    }
}

ServerConnect::~ServerConnect()
{
    --connectsUnderWay;
}

int serverConnectsUnderWay()
{
    return connectsUnderWay;
}

void setServerSilenceTimes(std::chrono::milliseconds askAfter, std::chrono::milliseconds answerWithin)
{
    Watchdog& dog = watchdog();
    const std::lock_guard lock(dog.mutex);
    dog.askAfter = askAfter;
    dog.answerWithin = answerWithin;
}

} // namespace orb
