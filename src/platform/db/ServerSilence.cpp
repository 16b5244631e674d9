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
#include <optional>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orb {

namespace {

using Clock = std::chrono::steady_clock;
constexpr Clock::time_point never = Clock::time_point::max();

// A statement under way, or a server watched without one (ServerAnswerWatch): both are asked
// about by the same questions, read the same way.
struct Watch {
    quint64 id = 0;
    ConnectionSettings settings;
    QByteArray address; // the statement's socket's peer, asked in place of the host's name
    int socket = -1; // the watch's own duplicate; none where no statement is watched
    std::atomic<bool>* cut = nullptr;
    Clock::time_point started{};
    Clock::time_point askAt = never; // never while the server is being asked, and once ended
    Clock::time_point unansweredAt = never; // while it is being asked: when its silence ends it
    bool ended = false; // cut, or (no statement) found silent
    // No statement: the server answered its last question, and the bound its silence puts in
    // force (on the thread that made the watch, for its one connect).
    bool answered = false;
    std::chrono::milliseconds silenceBound{};
    std::thread::id thread{};

    bool statement() const { return socket >= 0; }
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

    // When the watch ends: once its question has gone unanswered, or, for a statement, where a
    // bound in force runs out. A bound that ends takes its limit with it.
    Clock::time_point endAt(const Watch& watch) const
    {
        if (watch.ended)
            return never;
        Clock::time_point at = watch.unansweredAt;
        if (!watch.statement())
            return at;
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
// comes first, for the failure that the statement's thread meets at once. A server watched
// without a statement has its silence's bound put in force from now, under the watch's number.
void endLocked(Watchdog& dog, Watch& watch, Clock::time_point now)
{
    if (watch.statement()) {
        watch.cut->store(true);
        ::shutdown(watch.socket, SHUT_RDWR);
    } else {
        watch.answered = false;
        dog.bounds.push_back(Bound{watch.id, now, watch.silenceBound, watch.thread, false});
    }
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

// Where a connect to the server's machine at `address` gets to before the deadline: taken,
// refused by that machine (nobody listens there, or it reset the connection), or not reached at
// all (no route, the network down, no answer in time).
enum class Reach { Taken, Refused, Unreached };

Reach reach(const QByteArray& address, int port, Clock::time_point deadline)
{
    addrinfo hints{};
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(address.constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return Reach::Unreached;
    const int socket = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    int error = socket < 0 ? errno : 0;
    if (socket >= 0 && ::connect(socket, found->ai_addr, found->ai_addrlen) != 0) {
        error = errno;
        if (error == EINPROGRESS) {
            socklen_t length = sizeof error;
            if (!ready(socket, POLLOUT, deadline)
                || ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                error = ETIMEDOUT;
        }
    }
    ::freeaddrinfo(found);
    if (socket >= 0)
        ::close(socket);
    if (error == 0)
        return Reach::Taken;
    return error == ECONNREFUSED || error == ECONNRESET ? Reach::Refused : Reach::Unreached;
}

// Starts, without waiting, a new connection to the server that asks whether it answers: made to
// `address` where one is given (no name is looked up), the host name kept for its certificate.
// Whatever the server sends first on it is its answer. PQfinish ends it.
PGconn* startServerQuestion(const ConnectionSettings& settings, const QByteArray& address)
{
    const QByteArray host = settings.host.toUtf8();
    const QByteArray port = QByteArray::number(settings.port);
    const QByteArray name = settings.name.toUtf8();
    const QByteArray user = settings.user.toUtf8();
    const QByteArray password = settings.password.toUtf8();
    const char* keys[] = {"host", "port", "dbname", "user", "password", "application_name", nullptr, nullptr};
    const char* values[] = {host.constData(), port.constData(), name.constData(), user.constData(),
                            password.constData(), "orbwell: does the server answer", nullptr, nullptr};
    if (!address.isEmpty()) {
        keys[6] = "hostaddr";
        values[6] = address.constData();
    }
    return PQconnectStartParams(keys, values, 0);
}

// How long a question waits before it tries again to reach a server it could not reach.
constexpr std::chrono::milliseconds triedAgainAfter{1000};

// Questions under way, on any thread.
std::atomic<int> questionsUnderWay = 0;

// A new connection to the server, started to hear whether it answers, and taken as far as asked.
// Made to `address` where one is given, the server's host name kept for its certificate: no
// name is looked up.
class Question {
public:
    Question(const ConnectionSettings& settings, const QByteArray& address)
        : settings_(settings)
        , address_(address)
    {
        ++questionsUnderWay;
    }
    ~Question()
    {
        if (connection_)
            PQfinish(connection_);
        --questionsUnderWay;
    }
    Question(const Question&) = delete;
    Question& operator=(const Question&) = delete;

    // Whether the server says anything before the deadline: once the connection was made and
    // waits for it, the first byte that comes is the server's (a server process started and
    // runs), or the end of the connection. A refusal (a wrong password, too many clients, nobody
    // listening on the server's machine) is an answer too. A connection that cannot be made
    // (no route to the machine, the network down, a name not found) asked nobody: it is tried
    // again until the deadline, and only then counts as the silence it is.
    bool heard(Clock::time_point deadline) { return ask(deadline, true); }
    // Whether the connection's start ends, made or refused, before the deadline.
    bool ended(Clock::time_point deadline) { return ask(deadline, false); }
    // The start of a connection that was heard is let run to its end, or to the deadline.
    void finish(Clock::time_point deadline) { goOn(deadline, false); }

private:
    enum class Step { Answered, Silent, Failed };

    bool ask(Clock::time_point deadline, bool firstByte)
    {
        for (;;) {
            if (!connection_)
                start();
            switch (goOn(deadline, firstByte)) {
            case Step::Answered:
                return true;
            case Step::Silent:
                return false;
            case Step::Failed:
                // Refused by the server itself (a wrong password, too many clients).
                if (spoke_)
                    return true;
                break;
            }
            // The client library's message does not tell a refusal from no route in a way that
            // holds in every language: the server's machine is asked on its own.
            if (!address_.isEmpty() && reach(address_, settings_.port, deadline) == Reach::Refused)
                return true;
            PQfinish(connection_);
            connection_ = nullptr;
            if (Clock::now() + triedAgainAfter >= deadline)
                return false;
            std::this_thread::sleep_for(triedAgainAfter);
        }
    }

    void start()
    {
        connection_ = startServerQuestion(settings_, address_);
        polling_ = PGRES_POLLING_WRITING;
    }

    Step goOn(Clock::time_point deadline, bool firstByte)
    {
        if (!connection_ || PQstatus(connection_) == CONNECTION_BAD)
            return Step::Failed;
        while (polling_ != PGRES_POLLING_OK && polling_ != PGRES_POLLING_FAILED) {
            const bool reading = polling_ == PGRES_POLLING_READING;
            if (!ready(PQsocket(connection_), reading ? POLLIN : POLLOUT, deadline))
                return Step::Silent;
            spoke_ = spoke_ || reading;
            if (reading && firstByte)
                return Step::Answered;
            polling_ = PQconnectPoll(connection_);
        }
        return polling_ == PGRES_POLLING_OK ? Step::Answered : Step::Failed;
    }

    const ConnectionSettings settings_;
    const QByteArray address_;
    PGconn* connection_ = nullptr;
    PostgresPollingStatusType polling_ = PGRES_POLLING_WRITING;
    bool spoke_ = false; // the server sent something on a connection of the question's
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
        watch.answered = true;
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
        const Watch* ask = nullptr;
        bool bounded = false; // a bound came in force: every statement's end is due again
        for (Watch& watch : dog.watches) {
            const auto endAt = dog.endAt(watch);
            if (endAt <= now) {
                bounded = bounded || !watch.statement();
                endLocked(dog, watch, now);
                continue;
            }
            if (watch.askAt <= now && !ask)
                ask = &watch;
            next = std::min({next, watch.askAt, endAt});
        }
        if (bounded)
            continue;
        if (ask) {
            // One question for every watch due on that server, asked on a thread of its own; its
            // silence is met here, on time, whatever that thread waits for.
            const ConnectionSettings settings = ask->settings;
            const QByteArray address = ask->address;
            const auto silentAt = now + dog.answerWithin;
            std::vector<quint64> ids;
            for (Watch& watch : dog.watches) {
                if (watch.askAt <= now && watch.settings == settings && watch.address == address) {
                    watch.askAt = never;
                    watch.unansweredAt = silentAt;
                    ids.push_back(watch.id);
                }
            }
            std::thread([settings, address, ids, silentAt, within = dog.answerWithin] {
                Question question(settings, address);
                if (!question.heard(silentAt))
                    return;
                answered(ids);
                // The connection's start is let run to its end: the server logs one left half-way
                // (in its encryption's handshake) as broken.
                question.finish(Clock::now() + within);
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

// Adds a watch begun now, whose server is asked first `askIn` from now (where none is given, as
// late as a statement's); the thread is started, or woken where the watch is due before it would
// look next. Returns the watch's number.
quint64 addWatch(Watch watch, std::optional<std::chrono::milliseconds> askIn)
{
    Watchdog& dog = watchdog();
    const std::lock_guard lock(dog.mutex);
    const auto now = Clock::now();
    const quint64 id = watch.id = dog.nextId++;
    watch.started = now;
    watch.askAt = now + askIn.value_or(dog.askAfter);
    const auto due = std::min(watch.askAt, dog.endAt(watch));
    dog.watches.push_back(std::move(watch));
    if (!dog.watching) {
        dog.watching = true;
        std::thread(watchStatements).detach();
    } else if (due < dog.wakeAt) {
        // Most statements end long before the thread's next look: it is not woken for each.
        dog.changed.notify_all();
    }
    return id;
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

QByteArray peerAddress(int socket)
{
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (::getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &length) != 0
        || (peer.ss_family != AF_INET && peer.ss_family != AF_INET6))
        return {};
    // A link-local server is reached through one interface only: its scope ("fe80::1%eth0") goes
    // along, or the question would go nowhere.
    char text[NI_MAXHOST] = {};
    if (::getnameinfo(reinterpret_cast<const sockaddr*>(&peer), length, text, sizeof text, nullptr, 0,
                      NI_NUMERICHOST)
        != 0)
        return {};
    return QByteArray(text);
}

StatementWatch::StatementWatch(const ConnectionSettings& settings, int socket, const QByteArray& address,
                               std::atomic<bool>& cut)
{
    // Without a duplicate of its own the watch could shut down another thread's socket: a statement
    // it cannot take one for (no descriptor left) is left to the system's time-outs.
    socket_ = ::fcntl(socket, F_DUPFD_CLOEXEC, 0);
    if (socket_ < 0)
        return;
    id_ = addWatch({.settings = settings, .address = address, .socket = socket_, .cut = &cut}, std::nullopt);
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

ServerAnswerWatch::ServerAnswerWatch(const ConnectionSettings& settings, const QByteArray& address,
                                     std::chrono::milliseconds bound)
{
    id_ = addWatch({.settings = settings, .address = address, .silenceBound = bound, .thread = std::this_thread::get_id()},
                   std::chrono::milliseconds(0));
}

ServerAnswerWatch::~ServerAnswerWatch()
{
    // The bound its silence put in force goes with it, as any bound's end lets statements wait.
    Watchdog& dog = watchdog();
    const std::lock_guard lock(dog.mutex);
    std::erase_if(dog.watches, [this](const Watch& watch) { return watch.id == id_; });
    std::erase_if(dog.bounds, [this](const Bound& bound) { return bound.id == id_; });
}

bool ServerAnswerWatch::answers() const
{
    Watchdog& dog = watchdog();
    const std::lock_guard lock(dog.mutex);
    const auto watch = std::find_if(dog.watches.cbegin(), dog.watches.cend(),
                                    [this](const Watch& w) { return w.id == id_; });
    return watch != dog.watches.cend() && watch->answered;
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

ServerConnect::ServerConnect(const ConnectionSettings& settings, const QByteArray& address)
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
        if (!Question(settings, address).ended(Clock::now() + closingWait))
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

int serverQuestionsUnderWay()
{
    return questionsUnderWay;
}

void setServerSilenceTimes(std::chrono::milliseconds askAfter, std::chrono::milliseconds answerWithin)
{
    Watchdog& dog = watchdog();
    const std::lock_guard lock(dog.mutex);
    dog.askAfter = askAfter;
    dog.answerWithin = answerWithin;
}

} // namespace orb
