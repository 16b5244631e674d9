#pragma once

#include "harvester/process/PageStep.h"
#include "harvester/tasks/TaskRules.h"

#include <QSet>
#include <QStringList>

#include <functional>

namespace orb {

// "生成列表": the addresses of a task's detail pages, into the task's "ResHtmls.lst".
//
// Numbered pages: `ResAddr` with every "*" replaced by each page number; nothing is fetched.
// List pages: the first list page `ResLstAddr`, then the `NextPageAddr` page of each number
// (none when `NextPageAddr` is empty), each loaded in the page source; their links that match `ResAddr` are listed, a link already
// listed (ignoring letter case) is counted as a repeat.
//
// The build starts at `ResStart`, or after `ResCurrent` when it came further; such a resumed
// build adds to the stored list, so that line n keeps naming page file n. The list file is
// written before `ResCurrent` moves, after each list page (once for numbered pages): whenever
// the build ends, the two are in step. A list page that fails or times out gives no links; the
// build goes on and names it at the end.
class UrlListBuilder : public PageStep {
    Q_OBJECT
public:
    // Writes `ResCurrent` into the task row; false when the database refused it.
    using CounterPost = std::function<bool(int resCurrent)>;

    explicit UrlListBuilder(PageSource& pages, QObject* parent = nullptr);
    ~UrlListBuilder() override;

    // Whether the task has pages left to list.
    static bool hasPagesLeft(const TaskValues& task);
    // The first page number of the next build, and whether that build adds to the stored list.
    static int firstPage(const TaskValues& task);
    static bool resumes(const TaskValues& task);
    // A page's address: every "*" of the pattern replaced by the number.
    static QString pageAddress(const QString& pattern, int number);

    // Starts a build; `finished` follows, for numbered pages before this returns.
    void start(const TaskValues& task, const QString& taskFolder, CounterPost post);

    // The list pages of the last build that could not be loaded.
    const QStringList& failedPages() const { return failed_; }

    static QString collectingStatus(); // " 正在处理网页列表信息，请稍候... "

protected:
    void pageLoaded(PageSource::LoadEnd end) override;

private:
    void buildNumbered();
    void loadListPage(const QString& address, int number);
    void collectLinks(const QStringList& links);
    void listPageDone();
    void nextListPage();
    void writeList();

    TaskValues task_;
    QString folder_;
    CounterPost post_;

    int page_ = 0;       // the list page being loaded; 0 for the first list page
    int nextPage_ = 0;
    int lastPage_ = 0;
    QString address_;
    QStringList addresses_;
    QSet<QString> listed_; // the listed addresses in lower case
    int repeats_ = 0;
    QStringList failed_;
};

} // namespace orb
