#pragma once

#include "harvester/pages/PageSource.h"

#include <QHash>
#include <QStringList>

namespace orb::test {

// Addresses on the example site the scripted pages stand for: "http://qy.example.cn/" + path.
QString at(const QString& path);
QStringList atEach(const QStringList& paths);

// A hidden browser over scripted pages: each address loads after its delay with its links and
// HTML, fails, or never ends (until it is stopped or times out). "about:blank" loads empty; an
// address without a page fails, as an unknown server does. Every load that went out is recorded.
class FakePageSource : public PageSource {
    Q_OBJECT
public:
    struct Page {
        QStringList links;
        QString html;
        int delayMs = 0;
        bool fails = false;
        bool hangs = false;
    };

    explicit FakePageSource(QObject* parent = nullptr);

    void addPage(const QString& address, const Page& page);
    void addPage(const QString& address, const QStringList& links);
    // A page that never ends loading.
    static Page hanging();

    // The addresses that were loaded (refused ones are never loaded), in order.
    const QStringList& loads() const { return loads_; }
    // The loads that were stopped before they ended.
    const QStringList& aborted() const { return aborted_; }

    void readLinks(std::function<void(const QStringList&)> done) override;
    void readHtml(std::function<void(const QString&)> done) override;

protected:
    void startLoad(const QUrl& url) override;
    void abortLoad() override;

private:
    QHash<QString, Page> pages_;
    QStringList loads_;
    QStringList aborted_;
    Page current_;
    quint64 load_ = 0;
};

} // namespace orb::test
