#include "harvester/support/FakePageSource.h"

#include <QTimer>

namespace orb::test {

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

void FakePageSource::startLoad(const QUrl&)
{
    const quint64 load = ++load_;
    loads_.append(address());
    Page page;
    if (const auto it = pages_.constFind(address()); it != pages_.constEnd())
        page = *it;
    else
        page.fails = true;
    if (page.hangs)
        return;
    QTimer::singleShot(page.delayMs, this, [this, load, page] {
        if (load != load_)
            return;
        current_ = page;
        reportLoaded(!page.fails);
    });
}

void FakePageSource::abortLoad()
{
    ++load_;
    aborted_.append(address());
}

void FakePageSource::readLinks(std::function<void(const QStringList&)> done)
{
    QTimer::singleShot(0, this, [this, done] { done(current_.links); });
}

void FakePageSource::readHtml(std::function<void(const QString&)> done)
{
    QTimer::singleShot(0, this, [this, done] { done(current_.html); });
}

} // namespace orb::test
