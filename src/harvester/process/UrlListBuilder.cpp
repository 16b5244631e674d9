/*
 * Builds a task's address list, either by putting numbers into an address pattern or by loading
 * list pages in turn and gathering their matching links. start() resets the state, takes up the
 * stored list when resuming, and picks one of the two ways. List pages run as a chain of
 * callbacks, from loadListPage() through pageLoaded() and listPageDone() to nextListPage(), until
 * the numbers run out or a post returns false. The file is written before a page number is posted,
 * so the posted number does not run ahead of the stored list.
 */
#include "harvester/process/UrlListBuilder.h"

#include "harvester/pages/LinkPattern.h"
#include "harvester/process/TaskFolder.h"
#include "harvester/process/UrlList.h"

namespace orb {

UrlListBuilder::UrlListBuilder(PageSource& pages, QObject* parent)
    : PageStep(pages, parent)
{
}

UrlListBuilder::~UrlListBuilder() = default;

bool UrlListBuilder::hasPagesLeft(const TaskValues& task)
{
    return task.ResCurrent < task.ResEnd;
}

// With ResStart 1 and ResCurrent 5 the work goes on at page 6; with ResCurrent 0 it begins at page
// 1.
int UrlListBuilder::firstPage(const TaskValues& task)
{
    return resumes(task) ? task.ResCurrent + 1 : task.ResStart;
}

bool UrlListBuilder::resumes(const TaskValues& task)
{
    return task.ResStart < task.ResCurrent;
}

QString UrlListBuilder::pageAddress(const QString& pattern, int number)
{
    // Works on a copy, since replace() changes the string in place. Each asterisk gets the number,
    // and a pattern without one comes back unchanged.
    return QString(pattern).replace(QLatin1Char('*'), QString::number(number));
}

QString UrlListBuilder::collectingStatus()
{
    return QStringLiteral(" 正在处理网页列表信息，请稍候... ");
}

void UrlListBuilder::start(const TaskValues& task, const QString& taskFolder, CounterPost post)
{
    begin();
    task_ = task;
    folder_ = taskFolder;
    post_ = std::move(post);
    failed_.clear();
    addresses_.clear();
    listed_.clear();
    repeats_ = 0;
    nextPage_ = firstPage(task);
    lastPage_ = task.ResEnd;

    guarded([this] {
        ensureFolder(folder_);
        if (resumes(task_)) {
            if (const auto stored = loadUrlList(folder_)) {
                const UrlListContent content = withoutSummary(*stored);
                addresses_ = content.addresses;
                repeats_ = content.repeats;
                // The stored addresses are entered as lower-case keys, so links found after
                // resuming are also recognised as repeats of earlier ones.
                for (const QString& address : std::as_const(addresses_))
                    listed_.insert(address.toLower());
            }
        }
        if (task_.WebType)
            buildNumbered();
        else
            loadListPage(task_.ResLstAddr, 0);
    });
}

void UrlListBuilder::buildNumbered()
{
    // Both ends are included: pages 3 to 5 give three addresses, followed by a single post of 5.
    for (int i = nextPage_; i <= lastPage_; ++i)
        addresses_.append(pageAddress(task_.ResAddr, i));
    writeList();
    if (nextPage_ <= lastPage_)
        post_(lastPage_);
    finish();
}

void UrlListBuilder::loadListPage(const QString& address, int number)
{
    page_ = number;
    address_ = address;
    loadPage(address);
}

void UrlListBuilder::pageLoaded(PageSource::LoadEnd end)
{
    if (end != PageSource::LoadEnd::Finished) {
        // A page that fails to load is noted and the run moves on; its number is still posted by
        // listPageDone().
        failed_.append(address_);
        listPageDone();
        return;
    }
    Q_EMIT statusChanged(collectingStatus());
    // The next page is requested from inside this callback, so the current page's links are read
    // before it is replaced.
    readLinks([this](const QStringList& links) {
        collectLinks(links);
        listPageDone();
    });
}

void UrlListBuilder::collectLinks(const QStringList& links)
{
    for (const QString& link : links) {
        // Only web pages are listed: a page's script, mail or file links never are.
        if (!PageSource::isWebPage(QUrl(link)) || !linkMatches(link, task_.ResAddr))
            continue;
        const QString key = link.toLower();
        if (listed_.contains(key)) {
            ++repeats_;
        } else {
            listed_.insert(key);
            addresses_.append(link);
        }
    }
}

void UrlListBuilder::listPageDone()
{
    writeList();
    // Number 0 stands for the first list page and is not posted.
    if (page_ > 0 && !post_(page_)) {
        finish();
        return;
    }
    nextListPage();
}

void UrlListBuilder::nextListPage()
{
    // Without 翻页地址 the first list page is the task's only one: the page numbers pass with
    // nothing to fetch, and none of them is a page that failed.
    if (task_.NextPageAddr.trimmed().isEmpty()) {
        if (nextPage_ <= lastPage_)
            post_(lastPage_);
        finish();
        return;
    }
    // A numbered list page that is the first list page again is not fetched twice.
    while (nextPage_ <= lastPage_
           && pageAddress(task_.NextPageAddr, nextPage_) == task_.ResLstAddr)
        ++nextPage_;
    if (nextPage_ > lastPage_) {
        finish();
        return;
    }
    // The counter moves on before loading, so the next call takes the following number whether or
    // not this page succeeds.
    const int number = nextPage_++;
    loadListPage(pageAddress(task_.NextPageAddr, number), number);
}

void UrlListBuilder::writeList()
{
    QStringList lines = addresses_;
    // The summary goes onto a copy, so addresses_ holds nothing but addresses when the next page
    // adds to it.
    lines.append(task_.WebType ? numberedSummary(int(addresses_.size()))
                               : linkSummary(int(addresses_.size()), repeats_));
    writeUrlList(folder_, lines);
}

} // namespace orb
