#include "support/LoopbackProxy.h"

#include <QAtomicInt>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>
#include <optional>
#include <stdexcept>

namespace orb::test {

namespace {

// The start messages that ask for an encrypted channel, which the server answers with one byte.
constexpr quint32 sslRequestCode = 80877103;
constexpr quint32 gssRequestCode = 80877104;
// The longest message the server takes; a longer length is not the protocol.
constexpr quint32 longestMessage = 0x40000000;

quint32 lengthAt(const QByteArray& bytes, qsizetype at)
{
    const auto byte = [&bytes, at](int i) { return quint32(quint8(bytes.at(at + i))); };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

} // namespace

// One connection of the program's: its side and the server's, and what the relay holds of each.
struct Link {
    QPointer<QTcpSocket> client;
    QPointer<QTcpSocket> upstream; // none while taken and not answered, or once cut apart
    int serial = 0;                // the connections made before it, and it
    // The program's side, as messages: the start (no type byte) still to come, the server's
    // one-byte answer to a request for encryption awaited, or bytes that are not to be read
    // (encrypted), forwarded as they come.
    bool starting = true;
    bool askedEncryption = false;
    bool opaque = false;
    QByteArray fromProgram; // read and not forwarded: a message not yet whole, or held
    QByteArray toProgram;   // read from the server and held
    // A hold in answer to a message of the program's: the answer's bytes still to deliver.
    qint64 answerLeft = -1;
    bool holdCuts = false;
    int holdReleaseMs = 0;
    // Closed while frozen, which the other side hears once restored.
    bool programWent = false;
    bool serverWent = false;
    // Slow: what follows the server's first answer waits in the server side's buffer.
    int slowMs = 0;
    bool answered = false; // the server's first answer went through
    bool released = false;
};

// Lives in the proxy's thread: every socket is made and closed there.
class ProxyWorker : public QObject {
public:
    ProxyWorker(const QString& host, int port)
        : host_(host)
        , port_(quint16(port))
    {
        // A child, so that it moves to the proxy's thread with its worker.
        release_ = new QTimer(this);
        release_->setSingleShot(true);
        QObject::connect(release_, &QTimer::timeout, this, [this] { restore(); });
    }

    int listen(const QString& address)
    {
        server_ = new QTcpServer(this);
        const QHostAddress on(address);
        if (!on.isLoopback() || !server_->listen(on, 0))
            return 0;
        QObject::connect(server_, &QTcpServer::newConnection, this, [this] { accept(); });
        return server_->serverPort();
    }

    void cut()
    {
        cut_ = true;
        release_->stop();
        const auto sockets = open_;
        open_.clear();
        links_.clear();
        for (const QPointer<QTcpSocket>& socket : sockets) {
            if (socket)
                socket->abort();
        }
    }

    void restore()
    {
        cut_ = false;
        frozen_ = false;
        release_->stop();
        const auto links = links_;
        for (const std::shared_ptr<Link>& link : links) {
            if (!link->client)
                continue;
            const bool programThere = !link->programWent && link->client->state() == QAbstractSocket::ConnectedState;
            if (!link->upstream) {
                // Taken while frozen: the server takes it now, unless the program gave it up.
                if (programThere)
                    relay(link);
                else
                    link->client->deleteLater();
                continue;
            }
            if (!programThere) {
                link->upstream->abort();
                link->client->deleteLater();
                continue;
            }
            fromProgram(link);
            toProgram(link);
            if (link->serverWent)
                link->client->disconnectFromHost();
        }
        links_.removeIf([](const std::shared_ptr<Link>& link) { return !link->client; });
    }

    void cutProgramSide()
    {
        const auto links = links_;
        for (const std::shared_ptr<Link>& link : links)
            cutProgramSideOf(*link, false);
    }

    void cutProgramSideAt(const QByteArray& answer) { cutAt_ = answer; }

    void cutAllAt(const QByteArray& answer) { cutAllAt_ = answer; }

    void cutAllAtRequest(const QByteArray& request) { cutAllAtRequest_ = request; }

    void freeze() { frozen_ = true; }

    void slowNewConnections(int ms) { slowMs_ = ms; }

    void freezeFor(int ms)
    {
        frozen_ = true;
        silent.storeRelaxed(1);
        QTimer::singleShot(ms, this, [this] {
            cut();
            frozen_ = false;
            cut_ = false;
            silent.storeRelaxed(0);
        });
    }

    enum class HoldKind { Sent, Answer, CutAnswer };
    void setHold(const LoopbackProxy::ProgramMessage& message, HoldKind kind, qint64 answerBytes, int times,
                 int releaseAfterMs)
    {
        hold_ = Hold{message, kind, answerBytes, times, releaseAfterMs, made.loadRelaxed()};
    }

    QAtomicInt made;
    QAtomicInt silent;
    QAtomicInt reached;

private:
    struct Hold {
        LoopbackProxy::ProgramMessage message;
        HoldKind kind = HoldKind::Sent;
        qint64 answerBytes = 0;
        int times = 1;
        int releaseAfterMs = 0;
        int madeBefore = 0; // a hold on new connections: those made after these
    };

    bool holds(const Link& link, const QByteArray& message) const
    {
        if (!hold_)
            return false;
        const LoopbackProxy::ProgramMessage& wanted = hold_->message;
        return (!wanted.newConnection || link.serial > hold_->madeBefore)
            && (wanted.type == 0 || message.at(0) == wanted.type)
            && (wanted.holding.isEmpty() || message.contains(wanted.holding));
    }

    // Frozen by a hold: everything stops, and goes on after `releaseMs` when given.
    void freezeHeld(int releaseMs)
    {
        frozen_ = true;
        reached.fetchAndAddRelaxed(1);
        if (releaseMs > 0)
            release_->start(releaseMs);
    }

    // The server's side outlives its client, hearing nothing of it (it stays in open_ for a cut).
    // With `deliverFirst`, what the program was sent reaches it before its side closes.
    void cutProgramSideOf(Link& link, bool deliverFirst)
    {
        QTcpSocket* client = link.client;
        if (!client)
            return;
        if (QTcpSocket* upstream = link.upstream) {
            QObject::disconnect(client, nullptr, upstream, nullptr);
            QObject::disconnect(upstream, nullptr, client, nullptr);
            upstream->setParent(this);
        }
        link.upstream = nullptr;
        if (deliverFirst)
            client->disconnectFromHost();
        else
            client->abort();
        links_.removeIf([client](const std::shared_ptr<Link>& other) { return other->client == client; });
    }

    // Forwards the program's whole messages, up to a hold's.
    void fromProgram(const std::shared_ptr<Link>& link)
    {
        QTcpSocket* upstream = link->upstream;
        if (frozen_ || !link->client || !upstream || upstream->state() != QAbstractSocket::ConnectedState)
            return;
        link->fromProgram += link->client->readAll();
        QByteArray& pending = link->fromProgram;
        if (!cutAllAtRequest_.isEmpty() && pending.contains(cutAllAtRequest_)) {
            cutAllAtRequest_.clear();
            cut();
            return;
        }
        while (!frozen_ && !pending.isEmpty()) {
            if (link->opaque) {
                upstream->write(pending);
                pending.clear();
                break;
            }
            const qsizetype typeBytes = link->starting ? 0 : 1;
            if (pending.size() < typeBytes + 4)
                break;
            const quint32 length = lengthAt(pending, typeBytes);
            if (length < 4 || length > longestMessage) {
                link->opaque = true;
                continue;
            }
            const qsizetype size = typeBytes + qsizetype(length);
            if (pending.size() < size)
                break;
            const QByteArray message = pending.first(size);
            if (link->starting) {
                const quint32 code = length >= 8 ? lengthAt(message, 4) : 0;
                if (length == 8 && (code == sslRequestCode || code == gssRequestCode))
                    link->askedEncryption = true;
                else
                    link->starting = false;
            } else if (holds(*link, message)) {
                if (hold_->kind == HoldKind::Sent) {
                    const int releaseMs = hold_->releaseAfterMs;
                    hold_.reset();
                    freezeHeld(releaseMs);
                    break;
                }
                link->answerLeft = hold_->answerBytes;
                link->holdCuts = hold_->kind == HoldKind::CutAnswer;
                link->holdReleaseMs = hold_->releaseAfterMs;
                if (--hold_->times <= 0)
                    hold_.reset();
            }
            upstream->write(message);
            pending.remove(0, size);
        }
    }

    void toProgram(const std::shared_ptr<Link>& link)
    {
        QTcpSocket* client = link->client;
        QTcpSocket* upstream = link->upstream;
        if (frozen_ || !client || !upstream || (link->answered && !link->released))
            return;
        QByteArray answer = link->toProgram + upstream->readAll();
        link->toProgram.clear();
        if (answer.isEmpty())
            return;
        if (link->askedEncryption) {
            link->askedEncryption = false;
            link->opaque = answer.at(0) == 'S' || answer.at(0) == 'G';
        }
        if (!cutAllAt_.isEmpty() && answer.contains(cutAllAt_)) {
            cutAllAt_.clear();
            cut();
            return;
        }
        if (!cutAt_.isEmpty() && answer.contains(cutAt_)) {
            cutAt_.clear();
            cutProgramSideOf(*link, false);
            return;
        }
        if (link->answerLeft >= 0) {
            const qsizetype now = qsizetype(std::min<qint64>(link->answerLeft, answer.size()));
            link->answerLeft -= now;
            if (link->answerLeft == 0) {
                link->answerLeft = -1;
                client->write(answer.first(now));
                if (link->holdCuts) {
                    reached.fetchAndAddRelaxed(1);
                    cutProgramSideOf(*link, true);
                } else {
                    link->toProgram = answer.mid(now);
                    freezeHeld(link->holdReleaseMs);
                }
                return;
            }
        }
        client->write(answer);
        if (link->slowMs > 0 && !link->answered) {
            link->answered = true;
            QTimer::singleShot(link->slowMs, client, [this, link] {
                link->released = true;
                toProgram(link);
            });
        }
    }

    void accept()
    {
        while (QTcpSocket* client = server_->nextPendingConnection()) {
            if (cut_) {
                client->abort();
                client->deleteLater();
                continue;
            }
            auto link = std::make_shared<Link>();
            link->client = client;
            link->serial = made.fetchAndAddRelaxed(1) + 1;
            link->slowMs = slowMs_;
            open_ << client;
            links_ << link;
            if (frozen_)
                continue; // taken, and never answered
            relay(link);
        }
    }

    void relay(const std::shared_ptr<Link>& link)
    {
        QTcpSocket* client = link->client;
        auto* upstream = new QTcpSocket(client);
        link->upstream = upstream;
        open_ << upstream;
        // What the client sends before the server answers waits in the client's buffer; frozen,
        // what either side sends is taken and held.
        QObject::connect(client, &QTcpSocket::readyRead, upstream, [this, link] { fromProgram(link); });
        QObject::connect(upstream, &QTcpSocket::connected, client, [this, link] { fromProgram(link); });
        QObject::connect(upstream, &QTcpSocket::readyRead, client, [this, link] { toProgram(link); });
        QObject::connect(client, &QTcpSocket::disconnected, upstream, [this, link, upstream] {
            if (frozen_)
                link->programWent = true;
            else
                upstream->disconnectFromHost();
        });
        QObject::connect(upstream, &QTcpSocket::disconnected, client, [this, link, client] {
            if (frozen_)
                link->serverWent = true;
            else
                client->disconnectFromHost();
        });
        QObject::connect(client, &QTcpSocket::disconnected, client, [this, client] {
            if (!frozen_)
                client->deleteLater();
        });
        upstream->connectToHost(host_, port_);
    }

    QString host_;
    quint16 port_;
    QTcpServer* server_ = nullptr;
    bool cut_ = false;
    bool frozen_ = false;
    QByteArray cutAt_;
    QByteArray cutAllAt_;
    QByteArray cutAllAtRequest_;
    int slowMs_ = 0;
    std::optional<Hold> hold_;
    QTimer* release_ = nullptr; // a hold's end
    QList<QPointer<QTcpSocket>> open_;
    QList<std::shared_ptr<Link>> links_; // the program's connections that are relayed or held
};

LoopbackProxy::LoopbackProxy(const QString& serverHost, int serverPort, const QString& address)
{
    // A server named by its socket's folder is a test server, which listens on 127.0.0.1 at the
    // same port (and asks for the password there).
    const QString host = serverHost.startsWith(u'/') ? QStringLiteral("127.0.0.1") : serverHost;
    worker_ = new ProxyWorker(host, serverPort);
    worker_->moveToThread(&thread_);
    thread_.start();
    QMetaObject::invokeMethod(worker_, [this, address] { port_ = worker_->listen(address); },
                              Qt::BlockingQueuedConnection);
    if (port_ == 0)
        throw std::runtime_error("the loopback proxy found no port");
}

LoopbackProxy::~LoopbackProxy()
{
    QMetaObject::invokeMethod(worker_, [this] {
        worker_->cut();
        delete worker_;
    }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

void LoopbackProxy::cut()
{
    QMetaObject::invokeMethod(worker_, [this] { worker_->cut(); }, Qt::BlockingQueuedConnection);
}

void LoopbackProxy::freeze()
{
    QMetaObject::invokeMethod(worker_, [this] { worker_->freeze(); }, Qt::BlockingQueuedConnection);
}

void LoopbackProxy::restore()
{
    QMetaObject::invokeMethod(worker_, [this] { worker_->restore(); },
                              Qt::BlockingQueuedConnection);
}

void LoopbackProxy::cutProgramSide()
{
    QMetaObject::invokeMethod(worker_, [this] { worker_->cutProgramSide(); }, Qt::BlockingQueuedConnection);
}

void LoopbackProxy::cutProgramSideAt(const QByteArray& answer)
{
    QMetaObject::invokeMethod(worker_, [this, answer] { worker_->cutProgramSideAt(answer); }, Qt::BlockingQueuedConnection);
}

void LoopbackProxy::freezeAt(const ProgramMessage& message, int releaseAfterMs)
{
    QMetaObject::invokeMethod(worker_, [this, message, releaseAfterMs] {
        worker_->setHold(message, ProxyWorker::HoldKind::Sent, 0, 1, releaseAfterMs);
    }, Qt::BlockingQueuedConnection);
}

void LoopbackProxy::freezeInAnswerTo(const ProgramMessage& message, qint64 answerBytes, int releaseAfterMs)
{
    QMetaObject::invokeMethod(worker_, [this, message, answerBytes, releaseAfterMs] {
        worker_->setHold(message, ProxyWorker::HoldKind::Answer, answerBytes, 1, releaseAfterMs);
    }, Qt::BlockingQueuedConnection);
}

void LoopbackProxy::cutProgramSideInAnswerTo(const ProgramMessage& message, qint64 answerBytes, int times)
{
    QMetaObject::invokeMethod(worker_, [this, message, answerBytes, times] {
        worker_->setHold(message, ProxyWorker::HoldKind::CutAnswer, answerBytes, times, 0);
    }, Qt::BlockingQueuedConnection);
}

int LoopbackProxy::holdsReached() const
{
    return worker_->reached.loadRelaxed();
}

void LoopbackProxy::cutAt(const QByteArray& answer)
{
    QMetaObject::invokeMethod(worker_, [this, answer] { worker_->cutAllAt(answer); }, Qt::BlockingQueuedConnection);
}

void LoopbackProxy::cutAtRequest(const QByteArray& request)
{
    QMetaObject::invokeMethod(worker_, [this, request] { worker_->cutAllAtRequest(request); },
                              Qt::BlockingQueuedConnection);
}

void LoopbackProxy::freezeFor(int ms)
{
    QMetaObject::invokeMethod(worker_, [this, ms] { worker_->freezeFor(ms); }, Qt::BlockingQueuedConnection);
}

void LoopbackProxy::slowNewConnections(int ms)
{
    QMetaObject::invokeMethod(worker_, [this, ms] { worker_->slowNewConnections(ms); }, Qt::BlockingQueuedConnection);
}

bool LoopbackProxy::silent() const
{
    return worker_->silent.loadRelaxed() != 0;
}

int LoopbackProxy::connectionsMade() const
{
    return worker_->made.loadRelaxed();
}

} // namespace orb::test
