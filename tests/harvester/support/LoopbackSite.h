#pragma once

#include <QByteArray>
#include <QHash>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>

namespace orb::test {

// A web site on 127.0.0.1 for the tests that drive the web engine: pages by path, and a
// second port that accepts connections and never answers.
class LoopbackSite {
public:
    using Handler = std::function<QHttpServerResponse(const QHttpServerRequest&)>;

    LoopbackSite();
    ~LoopbackSite();

    bool isListening() const { return port_ != 0; }
    // The address of a path ("/list.htm") on the site.
    QString url(const QString& path) const;
    // An address on the silent port.
    QString silentUrl(const QString& path) const;

    void addPage(const QString& path, const QByteArray& body,
                 const QByteArray& contentType = "text/html; charset=utf-8");
    void addHandler(const QString& path, Handler handler);
    // The paths asked for, in order.
    const QStringList& requests() const { return requests_; }

private:
    QHttpServer server_;
    quint16 port_ = 0;
    QTcpServer silent_;
    QList<QTcpSocket*> held_;
    QHash<QString, Handler> handlers_;
    QStringList requests_;
};

} // namespace orb::test
