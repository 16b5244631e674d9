#pragma once

#include <QByteArray>

#include <atomic>
#include <chrono>

class QSqlDatabase;
struct pg_conn;

namespace orb {

struct ConnectionSettings;

// How long the program waits for a PostgreSQL server that says nothing (a machine paused, its
// network swallowing packets, the server's processes stopped, the route to it gone): its system
// still answers TCP, or the system's own retransmissions go on, so neither the keepalives nor
// the user time-out end the wait soon. A statement that has waited serverAskAfter has the server
// asked, on a connection of its own to the address the statement's socket is connected to (no
// name is looked up), whether it still answers. The first byte the server sends on that
// connection (its answer to the start, from a server process that was started and runs) is an
// answer, and so is a refusal from the server's machine (nobody listening, a reset) or from the
// server: a server that answers is working, however slowly (its cores taken, a checkpoint, a
// lock, a long report), and the statement goes on and is asked about again after serverAskAfter.
// A connection that cannot be made (no route to the machine, the network down) is tried again
// each second and is silence, as is a connection the server says nothing on. A server that says
// nothing for serverAnswerWithin has the statement's connection cut, and the statement fails as
// on a lost connection. So a silence shorter than 20 s never cuts a statement, and one of 30 s
// ends it (it began at most serverAskAfter before its question). Nothing on SQLite.
// Not silence: a server that still starts new sessions while its sessions hang (a hung disk
// under its data folder, a synchronous standby gone).
inline constexpr std::chrono::milliseconds serverAskAfter{5000};
inline constexpr std::chrono::milliseconds serverAnswerWithin{23000};
// While the program closes or ends: the longest a statement waits for the server, whatever it is,
// and the longest the close's one connect waits for the server's answer.
inline constexpr std::chrono::milliseconds closingWait{1000};

// The socket of an open PostgreSQL connection's client library, null elsewhere.
pg_conn* postgresHandle(const QSqlDatabase& connection);

// The numeric address a connected TCP socket reaches (its peer), a link-local one with its scope
// ("fe80::1%eth0"); empty for a local socket, or one not connected.
QByteArray peerAddress(int socket);

// One statement under way on the socket of a connection to the server that `settings` name, for
// as long as the object lives: every call of the client library that waits for the server on a
// connection of the program makes one (RoundTrips.h). `address` is where the socket is connected
// (peerAddress), the server the question goes to. When the server is found silent, or a bound in force runs out
// (ServerWaitBound, endServerWaits), the socket is shut down (the client library's wait ends at
// once) and `cut` is set. The watch holds a duplicate of the socket of its own, which it shuts down
// and closes: the client library closes its own inside a failing call, and the number may be
// another thread's socket by the time the watch ends. Made and destroyed on the statement's thread.
class StatementWatch {
public:
    StatementWatch(const ConnectionSettings& settings, int socket, const QByteArray& address, std::atomic<bool>& cut);
    ~StatementWatch();
    StatementWatch(const StatementWatch&) = delete;
    StatementWatch& operator=(const StatementWatch&) = delete;

private:
    quint64 id_ = 0;
    int socket_ = -1;
};

// While it lives, the server that `settings` name is asked at `address` whether it answers, with
// the statements' questions and read as they are read (see serverAskAfter): at once, and again
// serverAskAfter after each answer. A question the server leaves unanswered for serverAnswerWithin
// is silence, and from then on no statement waits for it longer than `bound`, as under a
// ServerWaitBound made then on the thread that made this object (its one connect is that
// thread's). Nothing waits on that thread: the questions are asked on threads of their own.
class ServerAnswerWatch {
public:
    ServerAnswerWatch(const ConnectionSettings& settings, const QByteArray& address,
                      std::chrono::milliseconds bound = closingWait);
    ~ServerAnswerWatch();
    ServerAnswerWatch(const ServerAnswerWatch&) = delete;
    ServerAnswerWatch& operator=(const ServerAnswerWatch&) = delete;

    // The server answered a question, and has left none unanswered for serverAnswerWithin.
    bool answers() const;

private:
    quint64 id_ = 0;
};

// While it lives, no statement of the program waits for the server longer than `bound` (also one
// under way as it begins), and at most one connect is made, on its thread, which gives up a server
// that does not answer within closingWait: a close gives up what the server does not take at once, and
// still reaches a healthy server whose session ended (a restart, a time-out for idle sessions). Once
// it ends, every statement still under way waits for the server as before it. One on a thread at
// a time.
class ServerWaitBound {
public:
    explicit ServerWaitBound(std::chrono::milliseconds bound = closingWait);
    ~ServerWaitBound();
    ServerWaitBound(const ServerWaitBound&) = delete;
    ServerWaitBound& operator=(const ServerWaitBound&) = delete;

private:
    quint64 id_ = 0;
};

// The program ends: from now on, as under a ServerWaitBound of closingWait that never ends, and no
// connect is made. Safe from any thread.
void endServerWaits();

// A connect to the server under way, for as long as the object lives. Where the program ends, or a
// bound is in force and this is not its thread's one connect, it throws DbError (a lost connection)
// at once; the one connect a bound allows first asks the server at `address` (see ServerWaitBound),
// when one is given the address the connection had (no name is looked up), and throws the same
// when it does not answer in time. The client library's connect cannot be cut short: it waits for
// a server that does not answer up to its time-out.
class ServerConnect {
public:
    ServerConnect(const ConnectionSettings& settings, const QByteArray& address);
    ~ServerConnect();
    ServerConnect(const ServerConnect&) = delete;
    ServerConnect& operator=(const ServerConnect&) = delete;

    // Made under a bound: the client library is to give it up soonest.
    bool bounded() const { return bounded_; }

private:
    bool bounded_ = false;
};

// Connects to the server under way in the program, on any thread. Once the program ends
// (endServerWaits) none begins, so those still under way a moment later began before the end
// and wait for a server that does not answer.
int serverConnectsUnderWay();

// Questions to the server under way (see StatementWatch), on threads of their own that nothing
// waits for: the program's end does not take down what they still use (endProgram).
int serverQuestionsUnderWay();

// For tests: the times above, shorter.
void setServerSilenceTimes(std::chrono::milliseconds askAfter, std::chrono::milliseconds answerWithin);

} // namespace orb
