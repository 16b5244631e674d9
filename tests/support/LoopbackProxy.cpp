#include "support/LoopbackProxy.h"

#include <QAtomicInt>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>
#include <stdexcept>

namespace orb::test {

// Lives in the proxy's thread: every socket is made and closed there.
class ProxyWorker : public QObject {
public:
    ProxyWorker(const QString& host, int port)
        : host_(host)
        , port_(quint16(port))
    {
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
        const auto sockets = open_;
        open_.clear();
        clients_.clear();
        for (const QPointer<QTcpSocket>& socket : sockets) {
            if (socket)
                socket->abort();
        }
    }

    void restore()
    {
        cut_ = false;
        frozen_ = false;
    }

    void cutProgramSide()
    {
        const auto clients = clients_;
        clients_.clear();
        for (const QPointer<QTcpSocket>& client : clients) {
            if (client)
                cutProgramSideOf(client);
        }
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

    QAtomicInt made;
    QAtomicInt silent;

private:
    void cutProgramSideOf(QTcpSocket* client)
    {
        // The server's side outlives its client, hearing nothing of it (it stays in open_ for a
        // cut).
        for (QTcpSocket* upstream : client->findChildren<QTcpSocket*>(QString(), Qt::FindDirectChildrenOnly)) {
            QObject::disconnect(client, nullptr, upstream, nullptr);
            QObject::disconnect(upstream, nullptr, client, nullptr);
            upstream->setParent(this);
        }
        client->abort();
    }

    void accept()
    {
        while (QTcpSocket* client = server_->nextPendingConnection()) {
            if (cut_) {
                client->abort();
                client->deleteLater();
                continue;
            }
            made.fetchAndAddRelaxed(1);
            open_ << client;
            clients_ << client;
            if (frozen_)
                continue; // taken, and never answered
            auto* upstream = new QTcpSocket(client);
            open_ << upstream;
            // What the client sends before the server answers waits in the client's buffer;
            // frozen, what either side sends is taken and goes nowhere.
            const auto forward = [this, client, upstream] {
                const QByteArray request = client->readAll();
                if (!cutAllAtRequest_.isEmpty() && request.contains(cutAllAtRequest_)) {
                    cutAllAtRequest_.clear();
                    cut();
                    return;
                }
                upstream->write(request);
            };
            QObject::connect(client, &QTcpSocket::readyRead, upstream, [this, upstream, forward] {
                if (!frozen_ && upstream->state() == QAbstractSocket::ConnectedState)
                    forward();
            });
            QObject::connect(upstream, &QTcpSocket::connected, client, [this, forward] {
                if (!frozen_)
                    forward();
            });
            // Slow: what follows the server's first answer waits in the server side's buffer.
            auto slow = std::make_shared<SlowStart>();
            slow->holdMs = slowMs_;
            QObject::connect(upstream, &QTcpSocket::readyRead, client, [this, client, upstream, slow] {
                if (frozen_ || (slow->answered && !slow->released))
                    return;
                const QByteArray answer = upstream->readAll();
                if (!cutAllAt_.isEmpty() && answer.contains(cutAllAt_)) {
                    cutAllAt_.clear();
                    cut();
                    return;
                }
                if (!cutAt_.isEmpty() && answer.contains(cutAt_)) {
                    cutAt_.clear();
                    clients_.removeAll(client);
                    cutProgramSideOf(client);
                    return;
                }
                client->write(answer);
                if (slow->holdMs > 0 && !slow->answered) {
                    slow->answered = true;
                    QTimer::singleShot(slow->holdMs, client, [this, client, upstream, slow] {
                        slow->released = true;
                        if (!frozen_)
                            client->write(upstream->readAll());
                    });
                }
            });
            QObject::connect(client, &QTcpSocket::disconnected, upstream, [this, upstream] {
                if (!frozen_)
                    upstream->disconnectFromHost();
            });
            QObject::connect(upstream, &QTcpSocket::disconnected, client, [this, client] {
                if (!frozen_)
                    client->disconnectFromHost();
            });
            QObject::connect(client, &QTcpSocket::disconnected, client, [this, client] {
                if (!frozen_)
                    client->deleteLater();
            });
            upstream->connectToHost(host_, port_);
        }
    }

    struct SlowStart {
        int holdMs = 0;
        bool answered = false; // the server's first answer went through
        bool released = false;
    };

    QString host_;
    quint16 port_;
    QTcpServer* server_ = nullptr;
    bool cut_ = false;
    bool frozen_ = false;
    QByteArray cutAt_;
    QByteArray cutAllAt_;
    QByteArray cutAllAtRequest_;
    int slowMs_ = 0;
    QList<QPointer<QTcpSocket>> open_;
    QList<QPointer<QTcpSocket>> clients_; // the program's sides among them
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
