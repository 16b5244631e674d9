#pragma once

#include "harvester/pages/PageSource.h"

#include <QHash>
#include <QStringList>

#include <optional>

namespace orb::test {

// Addresses on the example site the scripted pages stand for: "http://qy.example.cn/" + path.
QString at(const QString& path);
QStringList atEach(const QStringList& paths);

// A hidden browser over scripted pages: each address loads with its links and HTML, fails, or
// never ends (until it is stopped or times out). "about:blank" loads empty; an address without
// a page fails, as an unknown server does. Every load that went out is recorded.
//
// Loads end on the next turn of the event loop, unless they are held: then each one waits for
// the test to release it, so that a test can look at a run between two pages however slow the
// machine is.
class FakePageSource : public PageSource {
    Q_OBJECT
public:
    struct Page {
        QStringList links;
        QString html;
        bool fails = false;
        bool hangs = false;
    };

    explicit FakePageSource(QObject* parent = nullptr);

    void addPage(const QString& address, const Page& page);
    void addPage(const QString& address, const QStringList& links);
    // A page that never ends loading.
    static Page hanging();
    static Page failing();

    // The addresses that were loaded (refused ones are never loaded), in order.
    const QStringList& loads() const { return loads_; }
    // The loads that were stopped before they ended.
    const QStringList& aborted() const { return aborted_; }

    // From now on each load waits for its release (a hanging page still never ends).
    void holdLoads();
    // Whether a load waits for its release.
    bool isHeld() const { return held_.has_value(); }
    // Releases the held loads one by one until the run holds at `address` (at once when it
    // already does); false when no load of it came.
    bool releaseUntil(const QString& address);
    // Ends holding: the held load ends, and the later ones end by themselves.
    void releaseAll();

    void readLinks(std::function<void(const QStringList&)> done) override;
    void readHtml(std::function<void(const QString&)> done) override;

protected:
    void startLoad(const QUrl& url) override;
    void abortLoad() override;

private:
    // Ends the current load as `page` says, on the next turn of the event loop.
    void endLater(const Page& page);
    void releaseLoad();

    QHash<QString, Page> pages_;
    QStringList loads_;
    QStringList aborted_;
    Page current_;
    quint64 load_ = 0;
    bool holding_ = false;
    std::optional<Page> held_;
};

} // namespace orb::test
