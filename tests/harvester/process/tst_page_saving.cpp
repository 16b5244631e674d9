// "保存网页" as a service over scripted pages: where it starts and ends, the saved files' bytes,
// stops, dead pages, files and folders that cannot be written, a refused counter.

#include "harvester/process/PageSaver.h"
#include "harvester/process/TaskFolder.h"
#include "harvester/process/UrlList.h"
#include "harvester/support/FakePageSource.h"
#include "harvester/support/HarvesterTestEnvironment.h"
#include "harvester/tasks/HarvesterSettings.h"
#include "support/TestRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

namespace tst_page_saving {

using namespace orb;
using namespace orb::test;

namespace {

// A stored list of detail pages "co/1.htm" … with its summary line.
QStringList detailList(int pages)
{
    // Holds pages + 1 lines: detailList(3) has three addresses and the summary.
    QStringList lines;
    for (int n = 1; n <= pages; ++n)
        lines.append(at(QStringLiteral("co/%1.htm").arg(n)));
    lines.append(numberedSummary(pages));
    return lines;
}

// The number in the text makes each page different, so a file's bytes show which page went into
// it.
QString pageHtml(int n)
{
    return QStringLiteral("<html><body>成都第%1软件有限公司</body></html>").arg(n);
}

// What a saved file must hold exactly: the UTF-8 byte order mark, then the page's source in UTF-8.
QByteArray savedBytes(int n)
{
    return QByteArray("\xEF\xBB\xBF") + pageHtml(n).toUtf8();
}

} // namespace

// Drives PageSaver without any window. The callback given to start() stands in for the stored
// counter: it notes each number it is offered and can refuse it.
class TestPageSaving : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<HarvesterTestEnvironment> env_;
    std::unique_ptr<FakePageSource> pages_;
    std::unique_ptr<PageSaver> saver_;
    // Ends with a slash, so names are added to it directly.
    QString folder_;
    // The numbers offered to the counter, in order, over all the runs of one test.
    QList<int> posts_;
    bool refusePosts_ = false;

    QString file(int n) const { return htmlPageFile(folder_, n); }

    // The pages "co/1.htm" … "co/<count>.htm", each with its own text.
    void addPages(int count)
    {
        for (int n = 1; n <= count; ++n) {
            FakePageSource::Page page;
            page.html = pageHtml(n);
            pages_->addPage(at(QStringLiteral("co/%1.htm").arg(n)), page);
        }
    }

    void start(const QStringList& lines, int saveCurrent)
    {
        // The number is noted before the answer is given, so a refused one appears in posts_ too.
        saver_->start(lines, saveCurrent, folder_, [this](int saved) {
            posts_.append(saved);
            return !refusePosts_;
        });
    }

    // Runs a step and waits for its one end.
    void save(const QStringList& lines, int saveCurrent)
    {
        // The spy has to exist before the start, because a step may end inside start(). Waiting
        // for a signal that has already come would run into the time-out, hence the check for an
        // empty spy below.
        QSignalSpy finished(saver_.get(), &PageSaver::finished);
        start(lines, saveCurrent);
        if (finished.isEmpty())
            QVERIFY(finished.wait(5000));
        // Each run must report its end once, neither twice nor by way of a second path.
        QCOMPARE(finished.count(), 1);
        QVERIFY(!saver_->isRunning());
    }

    QList<int> savedFiles() const
    {
        QList<int> numbers;
        for (int n = 1; n <= 10; ++n) {
            if (QFileInfo(file(n)).isFile())
                numbers.append(n);
        }
        return numbers;
    }

private Q_SLOTS:
    void init()
    {
        env_ = std::make_unique<HarvesterTestEnvironment>();
        pages_ = std::make_unique<FakePageSource>();
        saver_ = std::make_unique<PageSaver>(*pages_);
        // Only the path is worked out here; tests that need the folder beforehand make it
        // themselves.
        folder_ = taskFolder(workRoot(env_->settings()), QStringLiteral("任务"));
        // The same test object serves all the tests, so what one of them recorded has to be
        // cleared for the next.
        posts_.clear();
        refusePosts_ = false;
    }
    void cleanup()
    {
        // The saver works on the page source, so it goes first.
        saver_.reset();
        pages_.reset();
        env_.reset();
    }

    // `lines` includes the summary: 4 lines are 3 pages, so 2 saved leaves one and 3 saved leaves
    // none. An empty list, which lacks even the summary, must not be taken for work either.
    void pagesLeft_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("saveCurrent");
        QTest::addColumn<bool>("left");
        QTest::newRow("none saved") << 4 << 0 << true;
        QTest::newRow("one left") << 4 << 2 << true;
        QTest::newRow("all saved") << 4 << 3 << false;
        QTest::newRow("more than listed") << 4 << 7 << false;
        QTest::newRow("a summary only") << 1 << 0 << false;
        QTest::newRow("an empty list") << 0 << 0 << false;
    }

    void pagesLeft()
    {
        QFETCH(int, lines);
        QFETCH(int, saveCurrent);
        QFETCH(bool, left);
        QCOMPARE(PageSaver::hasPagesLeft(lines, saveCurrent), left);
    }

    void savesFromTheResumePoint_data()
    {
        QTest::addColumn<int>("saveCurrent");
        QTest::addColumn<QList<int>>("saved");
        QTest::newRow("from the start") << 0 << QList<int>{1, 2, 3};
        QTest::newRow("one saved before") << 1 << QList<int>{2, 3};
        QTest::newRow("the last one") << 2 << QList<int>{3};
    }

    void savesFromTheResumePoint()
    {
        QFETCH(int, saveCurrent);
        QFETCH(QList<int>, saved);
        addPages(3);
        // An older file of a page to save is replaced whole.
        ensureFolder(folder_ + QStringLiteral("HTML/"));
        QFile older(file(3));
        QVERIFY(older.open(QIODevice::WriteOnly));
        // Much longer than the 57 bytes of the new page, so a file that was only overwritten at
        // its start would keep a tail of "x" and fail the comparison.
        older.write(QByteArray(500, 'x'));
        older.close();
        QSignalSpy progressed(saver_.get(), &PageSaver::progressed);
        QSignalSpy statuses(saver_.get(), &PageSaver::statusChanged);

        save(detailList(3), saveCurrent);
        QVERIFY(!saver_->error());
        QVERIFY(saver_->unsavedPages().isEmpty());
        QStringList loaded;
        QList<int> shown;
        for (int n : saved) {
            loaded.append(at(QStringLiteral("co/%1.htm").arg(n)));
            QCOMPARE(bytesOf(file(n)), savedBytes(n));
        }
        // The summary line is never loaded.
        QCOMPARE(pages_->loads(), loaded);
        // The counter receives the page's place in the list, not the number saved in this run:
        // starting from 1, it gets 2 and then 3.
        QCOMPARE(posts_, saved);
        for (const QList<QVariant>& signal : progressed)
            shown.append(signal.at(0).toInt());
        QCOMPARE(shown, saved);
        // Pages before the resume point are not touched.
        for (int n = 1; n <= saveCurrent; ++n)
            QVERIFY(!QFileInfo::exists(file(n)));
        // Opening comes first and saving second for the first page. loaded.first() is safe to use
        // because each row saves at least one page.
        QCOMPARE(statuses.first().at(0).toString(),
                 QStringLiteral(" 正在打开网页 - ") + loaded.first() + QStringLiteral(" 请稍候... "));
        QCOMPARE(statuses.at(1).at(0).toString(), QStringLiteral(" 正在保存网页到文件，请稍候... "));
    }

    void fileNames()
    {
        // The number is written without leading zeros, and the folder is expected to end with a
        // slash.
        QCOMPARE(htmlPageFile(QStringLiteral("/w/任务/"), 12),
                 QStringLiteral("/w/任务/HTML/12.Htm"));
        QCOMPARE(htmlPageFile(QStringLiteral("/w/任务/"), 1), QStringLiteral("/w/任务/HTML/1.Htm"));
    }

    void stopWhileAPageLoads()
    {
        addPages(3);
        pages_->addPage(at("co/2.htm"), FakePageSource::hanging());
        QSignalSpy finished(saver_.get(), &PageSaver::finished);
        start(detailList(3), 0);
        QTRY_COMPARE(pages_->loads().size(), 2);
        QVERIFY(saver_->isRunning());
        saver_->stop();
        // finished() is sent from within stop(), so no waiting is needed here.
        QCOMPARE(finished.count(), 1);
        QVERIFY(!pages_->isLoading());
        QCOMPARE(pages_->aborted(), QStringList{at("co/2.htm")});
        QCOMPARE(savedFiles(), QList<int>{1});
        QCOMPARE(posts_, QList<int>{1});
        // A page cut off by the user is still to be done, so it is not listed among the pages that
        // could not be opened.
        QVERIFY(saver_->unsavedPages().isEmpty());
        QVERIFY(!saver_->error());

        // The next run starts at the stopped page.
        FakePageSource::Page second;
        second.html = pageHtml(2);
        pages_->addPage(at("co/2.htm"), second);
        // 1 is the last number posted, just what a stored counter would hand to the next run.
        save(detailList(3), 1);
        QCOMPARE(pages_->loads().mid(2), atEach({"co/2.htm", "co/3.htm"}));
        QCOMPARE(savedFiles(), (QList<int>{1, 2, 3}));
        QCOMPARE(bytesOf(file(2)), savedBytes(2));
        // Both runs together: 1 from the stopped one, then 2 and 3, with no number left out or
        // repeated.
        QCOMPARE(posts_, (QList<int>{1, 2, 3}));
    }

    // Three ways for a page to be lost: no answer until the time-out, a failed load, and an
    // address that is refused before loading. The walk passes all three and saves the fourth page.
    void deadPagesAreCountedNotSaved()
    {
        pages_->setTimeout(1000);
        addPages(4);
        pages_->addPage(at("co/1.htm"), FakePageSource::hanging());
        pages_->addPage(at("co/2.htm"), FakePageSource::failing());
        QStringList lines = detailList(4);
        // Index 2 is the third page.
        lines[2] = QStringLiteral("ftp://qy.example.cn/co/3.htm");
        save(lines, 0);
        QCOMPARE(savedFiles(), QList<int>{4});
        QCOMPARE(posts_, (QList<int>{1, 2, 3, 4}));
        const QList<PageSaver::UnsavedPage> unsaved = saver_->unsavedPages();
        QCOMPARE(unsaved.size(), 3);
        QCOMPARE(unsaved.at(0).number, 1);
        QCOMPARE(unsaved.at(0).address, at("co/1.htm"));
        QCOMPARE(unsaved.at(1).number, 2);
        QCOMPARE(unsaved.at(2).number, 3);
        QCOMPARE(unsaved.at(2).address, QStringLiteral("ftp://qy.example.cn/co/3.htm"));
        // The refused address went nowhere.
        QCOMPARE(pages_->loads(), atEach({"co/1.htm", "co/2.htm", "co/4.htm"}));
        // Lost pages are reported through unsavedPages(); error() is kept for what ends the step.
        QVERIFY(!saver_->error());
    }

    void cannotWrite_data()
    {
        QTest::addColumn<QString>("blocked");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QList<int>>("posts");
        QTest::newRow("a folder in place of 2.Htm")
            << QStringLiteral("HTML/2.Htm") << true << QStringLiteral("保存 HTML 文件失败    ")
            << QList<int>{1};
        // Not even the first page can be stored, so nothing is posted.
        QTest::newRow("a file in place of HTML")
            << QStringLiteral("HTML") << false << QStringLiteral("工作路径访问失败！")
            << QList<int>{};
    }

    void cannotWrite()
    {
        QFETCH(QString, blocked);
        QFETCH(bool, folder);
        QFETCH(QString, message);
        QFETCH(QList<int>, posts);
        addPages(3);
        // The obstacle is put inside the task's folder, so that has to exist first.
        ensureFolder(folder_);
        if (folder) {
            QVERIFY(QDir().mkpath(folder_ + blocked));
        } else {
            QFile blocker(folder_ + blocked);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        save(detailList(3), 0);
        // Must come before the rethrow, since rethrowing a null exception pointer is undefined.
        QVERIFY(saver_->error());
        try {
            std::rethrow_exception(saver_->error());
        } catch (const UserRefusal& e) {
            QCOMPARE(e.message(), message);
        }
        // The step ends at the page it could not write; that page is not counted.
        QCOMPARE(posts_, posts);
        // The page that could not be written had been loaded, so there is one load more than there
        // are posts: 2 for the blocked 2.Htm and 1 for the blocked folder.
        QCOMPARE(pages_->loads().size(), posts.size() + 1);
        QVERIFY(!pages_->isLoading());
    }

    void refusedCounterEndsTheStep()
    {
        addPages(3);
        refusePosts_ = true;
        save(detailList(3), 0);
        // The first number was offered and refused. Going on would move past a page that the
        // stored counter does not know of, so co/2.htm is not even loaded.
        QCOMPARE(posts_, QList<int>{1});
        QCOMPARE(pages_->loads(), atEach({"co/1.htm"}));
    }
};

ORB_GUILESS_TEST(TestPageSaving)
} // namespace tst_page_saving
#include "tst_page_saving.moc"
