/*
 * Serves registered pages over HTTP on a free loopback port, logging the requested path before
 * looking up its handler, and keeps a second TCP port whose connections get no reply. The lookup
 * happens per request, so pages may be added after the constructor has started listening.
 */
#include "harvester/support/LoopbackSite.h"

#include <QHostAddress>

namespace orb::test {

LoopbackSite::LoopbackSite()
{
    server_.route(QStringLiteral("/<arg>"),
                  [this](const QUrl& rest, const QHttpServerRequest& request) {
                      // The pattern's argument comes without the leading slash, so it is put back:
                      // "list.htm" becomes "/list.htm", the form used as key in handlers_.
                      const QString path = QLatin1Char('/') + rest.path();
                      requests_.append(path);
                      const auto it = handlers_.constFind(path);
                      if (it == handlers_.constEnd())
                          return QHttpServerResponse(QHttpServerResponder::StatusCode::NotFound);
                      return (*it)(request);
                  });
    // Port 0 lets the system pick a free port; a failed listen leaves 0 here, which isListening()
    // reports.
    port_ = server_.listen(QHostAddress::LocalHost, 0);
    // The silent port keeps every connection open and says nothing.
    if (silent_.listen(QHostAddress::LocalHost, 0)) {
        QObject::connect(&silent_, &QTcpServer::newConnection, &silent_, [this] {
            while (QTcpSocket* socket = silent_.nextPendingConnection())
                held_.append(socket);
        });
    }
}

LoopbackSite::~LoopbackSite()
{
    qDeleteAll(held_);
}

QString LoopbackSite::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path);
}

QString LoopbackSite::silentUrl(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(silent_.serverPort()).arg(path);
}

void LoopbackSite::addPage(const QString& path, const QByteArray& body,
                           const QByteArray& contentType)
{
    addHandler(path, [body, contentType](const QHttpServerRequest&) {
        return QHttpServerResponse(contentType, body);
    });
}

void LoopbackSite::addHandler(const QString& path, Handler handler)
{
    handlers_.insert(path, std::move(handler));
}

} // namespace orb::test
