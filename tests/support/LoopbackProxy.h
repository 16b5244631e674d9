#pragma once

#include <QString>
#include <QThread>

#include <memory>

namespace orb::test {

class ProxyWorker;

// A TCP relay on 127.0.0.1 between the program's connection and a database server, which a
// test cuts and restores: a cut closes every relayed connection and refuses new ones, as a
// server that stops would. Frozen, it forwards nothing more and closes nothing, as a machine
// switched off or a cable cut would to each side (though its own system still answers both
// sides' keepalive probes): a new connection is taken and never answered. It runs in a thread
// of its own, since the program's statements block the test's thread while they wait for the
// server.
class LoopbackProxy {
public:
    // A host that is a folder (a test server's socket) is reached on 127.0.0.1. The relay listens
    // on `address`, one of the loopback range's.
    LoopbackProxy(const QString& serverHost, int serverPort, const QString& address = QStringLiteral("127.0.0.1"));
    ~LoopbackProxy();
    LoopbackProxy(const LoopbackProxy&) = delete;
    LoopbackProxy& operator=(const LoopbackProxy&) = delete;

    // The port to connect to instead of the server's.
    int port() const { return port_; }
    void cut();
    // Relays again after a cut, or a freeze: as a server back. What a freeze held goes on where it
    // stopped, as on a server whose processes run again (a connection whose program's side went
    // meanwhile is closed on the server's side, and one taken meanwhile is answered now); a test
    // that wants a machine switched on again, which knows none of the connections it had, cuts
    // first.
    void restore();
    // Frozen for good: what it holds stays silent until a cut or its end.
    void freeze();
    // Silent for `ms`, then back as a machine switched on again, that knows none of the
    // connections it had: they are cut, and new ones are relayed again. Timed on the proxy's own
    // thread: a program that waits for the server meanwhile does not hold it up.
    void freezeFor(int ms);
    // Cuts the program's side of every relayed connection and keeps the server's side open,
    // silent, as a reset that reaches the program only (or a middlebox that forgets the server's
    // side) leaves it: the server's sessions live on until a cut() or the proxy's end. New
    // connections are relayed as before.
    void cutProgramSide();
    // The same for one connection, at the first answer of the server's that holds `answer`
    // (a command's tag, "UPDATE 1"): the server has done what it answers, and the program never
    // hears it. Once; other connections are relayed as before.
    void cutProgramSideAt(const QByteArray& answer);
    // A message of the program's that a hold below waits for (PostgreSQL's protocol: a type byte
    // and a length, after the connection's start, which has no type and is never one): one
    // holding `holding` (any, when empty) and of `type` ('Q' a simple query, as the Qt driver
    // sends every statement and a prepared statement's DEALLOCATE; any, when 0). With
    // `newConnection`, only on a connection made after the hold was set: its statements after
    // the connect, once the server has answered the start.
    struct ProgramMessage {
        QByteArray holding;
        char type = 0;
        bool newConnection = false;
    };
    // Frozen (as freeze()) as the program sends such a message, before any of it is forwarded: a
    // server that stopped right there. Once. With `releaseAfterMs`, restored that long after, as
    // by restore(), unless restored before.
    void freezeAt(const ProgramMessage& message, int releaseAfterMs = 0);
    // Frozen once the server has sent `answerBytes` bytes in answer to such a message (all it sent
    // on that connection from the message on), those delivered: a long list's rows held
    // mid-stream. Once; restored as for freezeAt().
    void freezeInAnswerTo(const ProgramMessage& message, qint64 answerBytes, int releaseAfterMs = 0);
    // The program's side of the connection cut (as cutProgramSide() cuts it) once the server has
    // sent `answerBytes` bytes in answer to such a message, those delivered first: a long answer
    // that ends part-way. For the first `times` such messages, each on its connection.
    void cutProgramSideInAnswerTo(const ProgramMessage& message, qint64 answerBytes, int times = 1);
    // How often a hold above was reached: a test sees that it held where it meant to.
    int holdsReached() const;
    // Cuts every relayed connection and refuses new ones, until restore(), at the first answer of
    // the server's on any connection that holds `answer` ("COMMIT"): the server has done what it
    // answers, the program never hears it, and finds the server out of reach, as when the route
    // goes in the middle of a commit. Once.
    void cutAt(const QByteArray& answer);
    // The same where the program sends what holds `request` ("COMMIT"): the server never gets it.
    void cutAtRequest(const QByteArray& request);
    // From now on each new connection gets the server's first answer at once and the rest of what
    // the server sends `ms` later, as from a server that starts a new connection's process at once
    // and then waits for its cores. Connections made before go on as they were.
    void slowNewConnections(int ms);
    // Whether a freezeFor() has not yet ended.
    bool silent() const;
    // Connections relayed so far (each new connection of the program counts one).
    int connectionsMade() const;

private:
    QThread thread_;
    ProxyWorker* worker_ = nullptr;
    int port_ = 0;
};

} // namespace orb::test
