/*
 * Plays scripted pages to whatever drives a PageSource, without any network. A load is recorded
 * and looked up by address, then left hanging, held for the test, or ended through a zero timer;
 * its end makes the page current, and the links and HTML are read from that. A running number ties
 * each timer to its load, so an end that comes too late is dropped.
 */
#include "harvester/support/FakePageSource.h"

#include <QTest>
#include <QTimer>

namespace orb::test {

namespace {

// How long a held run may take to reach its next page; only a fault gets near it.
constexpr int nextLoadTimeoutMs = 30000;

} // namespace

QString at(const QString& path)
{
    return QStringLiteral("http://qy.example.cn/") + path;
}

QStringList atEach(const QStringList& paths)
{
    QStringList addresses;
    for (const QString& path : paths)
        addresses.append(at(path));
    return addresses;
}

FakePageSource::FakePageSource(QObject* parent)
    : PageSource(parent)
{
    addPage(QStringLiteral("about:blank"), Page());
}

void FakePageSource::addPage(const QString& address, const Page& page)
{
    // Adding an address again replaces its page.
    pages_.insert(address, page);
}

void FakePageSource::addPage(const QString& address, const QStringList& links)
{
    Page page;
    page.links = links;
    addPage(address, page);
}

FakePageSource::Page FakePageSource::hanging()
{
    Page page;
    page.hangs = true;
    return page;
}

FakePageSource::Page FakePageSource::failing()
{
    Page page;
    page.fails = true;
    return page;
}

void FakePageSource::holdLoads()
{
    holding_ = true;
}

bool FakePageSource::releaseUntil(const QString& address)
{
    // qWaitFor runs the event loop between two looks. Each look releases at most one load and then
    // reports false, which gives the run time to ask for its next page. A load of `address` itself
    // stays held.
    return QTest::qWaitFor(
        [&] {
            if (!held_)
                return false;
            if (this->address() == address)
                return true;
            releaseLoad();
            return false;
        },
        nextLoadTimeoutMs);
}

void FakePageSource::releaseAll()
{
    holding_ = false;
    releaseLoad();
}

void FakePageSource::releaseLoad()
{
    if (!held_)
        return;
    // Copied first, because the reset destroys the held page.
    const Page page = *held_;
    held_.reset();
    endLater(page);
}

void FakePageSource::startLoad(const QUrl&)
{
    // Raised before anything else, so that a timer left from an earlier load no longer matches.
    ++load_;
    loads_.append(address());
    const Page page = pages_.value(address(), failing());
    // Leaves before the hold, so a hanging page is never held and cannot be released either.
    if (page.hangs)
        return;
    if (holding_)
        held_ = page;
    else
        endLater(page);
}

void FakePageSource::endLater(const Page& page)
{
    // The number is captured by value. If load 3 is aborted with its timer pending, load_ becomes
    // 4, and the timer finds 3 and does nothing.
    QTimer::singleShot(0, this, [this, load = load_, page] {
        if (load != load_)
            return;
        // Set before the report, because a listener may ask for the links at once.
        current_ = page;
        reportLoaded(!page.fails);
    });
}

void FakePageSource::abortLoad()
{
    ++load_;
    held_.reset();
    aborted_.append(address());
}

void FakePageSource::readLinks(std::function<void(const QStringList&)> done)
{
    // current_ is read when the timer fires, not at the call.
    QTimer::singleShot(0, this, [this, done] { done(current_.links); });
}

void FakePageSource::readHtml(std::function<void(const QString&)> done)
{
    QTimer::singleShot(0, this, [this, done] { done(current_.html); });
}

} // namespace orb::test
