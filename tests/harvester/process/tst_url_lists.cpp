// "生成列表" as a service: numbered and list-page builds, resuming, repeats, stops, dead list
// pages, and the list file's bytes.

#include "harvester/process/TaskFolder.h"
#include "harvester/process/UrlList.h"
#include "harvester/process/UrlListBuilder.h"
#include "harvester/support/FakePageSource.h"
#include "harvester/support/HarvesterTestEnvironment.h"
#include "harvester/tasks/HarvesterSettings.h"
#include "platform/TextFile.h"
#include "support/TestRunner.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace tst_url_lists {

using namespace orb;
using namespace orb::test;

namespace {

// With WebType true the addresses come from counting alone: numberedBuilds runs these tasks and
// finds that no page was loaded. A `current` of 0 stands for a task not begun, so 3, 0, 4 lists
// pages 3 and 4.
TaskValues numberedTask(const QString& resAddr, int start, int current, int end)
{
    TaskValues task;
    task.TaskName = QStringLiteral("黄页商家详情");
    task.WebType = true;
    task.ResAddr = resAddr;
    task.ResStart = start;
    task.ResCurrent = current;
    task.ResEnd = end;
    return task;
}

// List pages: the first one "list.htm", then "list_<n>.htm"; detail pages "co/…".
TaskValues listTask(int start, int current, int end)
{
    TaskValues task;
    task.TaskName = QStringLiteral("成都软件企业名录");
    // WebType false makes the builder fetch list pages and keep the links on them that fit
    // ResAddr, instead of counting detail addresses.
    task.WebType = false;
    task.ResLstAddr = at(QStringLiteral("list.htm"));
    task.NextPageAddr = at(QStringLiteral("list_*.htm"));
    task.ResAddr = at(QStringLiteral("co/*"));
    task.ResStart = start;
    task.ResCurrent = current;
    task.ResEnd = end;
    return task;
}

} // namespace

// Each test function gets a new home folder, page source and builder from init(), so no list file,
// script or record carries over. The tests compare three traces of a build: the list file, the
// posts of ResCurrent and the loads the page source recorded.
class TestUrlLists : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<HarvesterTestEnvironment> env_;
    std::unique_ptr<FakePageSource> pages_;
    // Works on *pages_ by reference, so it is made after pages_ and released before it.
    std::unique_ptr<UrlListBuilder> builder_;
    QString folder_;
    // Each post of ResCurrent, and the number of addresses the list file held at that moment.
    QList<int> posts_;
    QList<int> listedAtPost_;
    // The post callback returns the opposite of this, so true makes the builder hear a refusal at
    // its next post.
    bool refusePosts_ = false;

    // A list that cannot be loaded comes back as an empty one, so a test sees no difference
    // between the two.
    QStringList stored() const { return loadUrlList(folder_).value_or(QStringList()); }

    // Starts a build and waits for its end.
    void build(const TaskValues& task)
    {
        // The spy is connected before the start, because a build may end inside start(). Waiting
        // after such an end would look for a second signal and time out, hence the check for an
        // empty spy first.
        QSignalSpy finished(builder_.get(), &UrlListBuilder::finished);
        start(task);
        if (finished.isEmpty())
            QVERIFY(finished.wait(5000));
        // Exactly one end per build, whether it ran through or was refused. A failed check in here
        // returns from build() only; the calling test function goes on with its next line.
        QCOMPARE(finished.count(), 1);
        QVERIFY(!builder_->isRunning());
    }

    void start(const TaskValues& task)
    {
        // The callback reads the list back from disk at the moment of each post. That lets a test
        // prove the order of the two writes: addresses first, then ResCurrent. With the other
        // order, an interruption between them would make a resume skip pages whose addresses were
        // never stored. The summary line is taken off, so the count is of addresses alone.
        builder_->start(task, folder_, [this](int resCurrent) {
            posts_.append(resCurrent);
            listedAtPost_.append(int(withoutSummary(stored()).addresses.size()));
            return !refusePosts_;
        });
    }

private Q_SLOTS:
    void init()
    {
        env_ = std::make_unique<HarvesterTestEnvironment>();
        pages_ = std::make_unique<FakePageSource>();
        builder_ = std::make_unique<UrlListBuilder>(*pages_);
        // Only works out the path; nothing is created yet, which is why folders() can still put a
        // file in its place.
        folder_ = taskFolder(workRoot(env_->settings()), QStringLiteral("任务"));
        posts_.clear();
        listedAtPost_.clear();
        refusePosts_ = false;
    }
    void cleanup()
    {
        // Users go before what they use: the builder refers to the page source, and the
        // environment with its folder goes last.
        builder_.reset();
        pages_.reset();
        env_.reset();
    }

    void folders()
    {
        QCOMPARE(folder_, env_->home() + QStringLiteral("/WorkDir/任务/"));
        // A work path that is not there: the home folder serves.
        const QString chosen = env_->home() + QStringLiteral("/chosen");
        // The setting is written once, and the two checks below differ only in whether the folder
        // exists. So workRoot() looks at the disk on each call: it falls back to home while
        // `chosen` is absent and follows the setting once it is there. folder_ was worked out in
        // init() and stays under home.
        env_->settings().writeSysConfig(chosen, 20, QStringLiteral("*"));
        QCOMPARE(workRoot(env_->settings()), env_->home() + QStringLiteral("/WorkDir/"));
        QVERIFY(QDir().mkpath(chosen));
        QCOMPARE(workRoot(env_->settings()), chosen + QStringLiteral("/WorkDir/"));

        // A file where the folder should be.
        QVERIFY(QDir().mkpath(env_->home() + QStringLiteral("/WorkDir")));
        // Same path as folder_ but without the closing slash, so the file takes the very name the
        // folder needs and the folder cannot be made.
        QFile blocker(env_->home() + QStringLiteral("/WorkDir/任务"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        try {
            ensureFolder(folder_);
            QFAIL("a file passed for the task folder");
        } catch (const WorkFolderError& e) {
            QCOMPARE(e.message(), QStringLiteral("工作路径访问失败！"));
        }
    }

    void numberedBuilds_data()
    {
        QTest::addColumn<QString>("resAddr");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("end");
        // `before` is the list file's content ahead of the build, summary line included; an empty
        // list means no file is written.
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QList<int>>("posts");

        const QString shop = at(QStringLiteral("shop/*.html"));
        const QStringList oneToFive{at("shop/1.html"), at("shop/2.html"), at("shop/3.html"),
                                    at("shop/4.html"), at("shop/5.html"), "有效列表条数：5"};
        // ResCurrent 0 lies below ResStart, so counting begins at 3. Both ends are included: 3 and
        // 4, two addresses, and a single post of 4.
        QTest::newRow("pages 3 to 4")
            << shop << 3 << 0 << 4 << QStringList()
            << QStringList{at("shop/3.html"), at("shop/4.html"), "有效列表条数：2"} << QList<int>{4};
        // One number goes into both asterisks at once, and it is not padded: 9 gives s9/p9.htm, 10
        // gives s10/p10.htm.
        QTest::newRow("every asterisk, plain decimal")
            << at("s*/p*.htm") << 9 << 0 << 10 << QStringList()
            << QStringList{at("s9/p9.htm"), at("s10/p10.htm"), "有效列表条数：2"} << QList<int>{10};
        // ResCurrent 5 is past ResStart 1, so the five stored addresses stay and counting goes on
        // at 6. The old summary of 5 is replaced by one of 5 + 3 = 8, not left in the middle of
        // the list.
        QTest::newRow("resumed after 5: 6 to 8 added")
            << shop << 1 << 5 << 8 << oneToFive
            << QStringList{at("shop/1.html"), at("shop/2.html"), at("shop/3.html"),
                           at("shop/4.html"), at("shop/5.html"), at("shop/6.html"),
                           at("shop/7.html"), at("shop/8.html"), "有效列表条数：8"}
            << QList<int>{8};
        // A resume needs ResCurrent above ResStart. Here they are equal, so the five old addresses
        // are dropped and page 5 is made again: 5 and 6, two in all.
        QTest::newRow("ResStart 5, ResCurrent 5: built again from 5")
            << shop << 5 << 5 << 6 << oneToFive
            << QStringList{at("shop/5.html"), at("shop/6.html"), "有效列表条数：2"} << QList<int>{6};
    }

    void numberedBuilds()
    {
        QFETCH(QString, resAddr);
        QFETCH(int, start);
        QFETCH(int, current);
        QFETCH(int, end);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(QList<int>, posts);
        if (!before.isEmpty())
            writeUrlList(folder_, before);

        const TaskValues task = numberedTask(resAddr, start, current, end);
        QVERIFY(UrlListBuilder::hasPagesLeft(task));
        build(task);
        QCOMPARE(stored(), after);
        // A numbered build posts once, with the end number, however many pages it covers.
        QCOMPARE(posts_, posts);
        // The file was complete before ResCurrent moved.
        QCOMPARE(listedAtPost_, QList<int>{int(after.size()) - 1});
        // The addresses follow from the pattern, so the page source is never asked.
        QVERIFY(pages_->loads().isEmpty());
        QVERIFY(!builder_->error());
    }

    void nothingLeft()
    {
        // Zeros throughout leave no page to do, and in the list task below ResCurrent 9 is already
        // beyond ResEnd 8.
        QVERIFY(!UrlListBuilder::hasPagesLeft(numberedTask(at("*"), 0, 0, 0)));
        QVERIFY(!UrlListBuilder::hasPagesLeft(listTask(1, 9, 8)));
    }

    void listBuild()
    {
        // The first list page is list_1 as well: it is fetched once, and ResCurrent does not
        // move for it.
        TaskValues task = listTask(1, 0, 3);
        task.ResLstAddr = at(QStringLiteral("list_1.htm"));
        pages_->addPage(at("list_1.htm"), atEach({"co/1.htm", "about.htm", "co/2.htm"}));
        // co/1.htm is known from the page before, which makes the one repeat in the summary;
        // repeats are found across pages, not just within one.
        pages_->addPage(at("list_2.htm"), atEach({"co/3.htm", "co/1.htm"}));
        pages_->addPage(at("list_3.htm"), atEach({"co/4.htm"}));
        build(task);
        QCOMPARE(pages_->loads(), atEach({"list_1.htm", "list_2.htm", "list_3.htm"}));
        QCOMPARE(stored(), atEach({"co/1.htm", "co/2.htm", "co/3.htm", "co/4.htm"})
                               << QStringLiteral("有效列表条数：4   去掉重复条数：1"));
        QCOMPARE(posts_, (QList<int>{2, 3}));
        // After list_2 the file holds co/1, co/2 and co/3, after list_3 also co/4. The list is
        // thus written page by page, ahead of each post.
        QCOMPARE(listedAtPost_, (QList<int>{3, 4}));
        QVERIFY(builder_->failedPages().isEmpty());
    }

    void withoutNextPageAddress_data()
    {
        QTest::addColumn<QString>("nextPageAddr");
        QTest::newRow("empty") << QString();
        // Blanks alone count as no address, the same as an empty value.
        QTest::newRow("blanks") << QStringLiteral("  ");
    }

    // The first list page is the only one: nothing else is fetched, no page failed, and the
    // page numbers count as listed.
    void withoutNextPageAddress()
    {
        QFETCH(QString, nextPageAddr);
        TaskValues task = listTask(1, 0, 3);
        task.NextPageAddr = nextPageAddr;
        pages_->addPage(at("list.htm"), atEach({"co/1.htm", "co/2.htm"}));
        build(task);
        QCOMPARE(pages_->loads(), atEach({"list.htm"}));
        QVERIFY(builder_->failedPages().isEmpty());
        QCOMPARE(stored(), atEach({"co/1.htm", "co/2.htm"}) << linkSummary(2, 0));
        // One post jumps straight to ResEnd, so the task does not look unfinished and is not
        // resumed for pages that do not exist.
        QCOMPARE(posts_, QList<int>{3});
        QCOMPARE(listedAtPost_, QList<int>{2});
    }

    void resumedListBuild()
    {
        // The first list page comes again on a resume; its links are repeats by now.
        writeUrlList(folder_, atEach({"co/1.htm", "co/2.htm"})
                                  << QStringLiteral("有效列表条数：2   去掉重复条数：1"));
        pages_->addPage(at("list.htm"), atEach({"co/1.htm", "co/2.htm"}));
        pages_->addPage(at("list_3.htm"), atEach({"co/3.htm"}));
        // ResCurrent 2 leaves only page 3 of the numbered ones, so list_1 and list_2 are not
        // fetched.
        build(listTask(1, 2, 3));
        QCOMPARE(pages_->loads(), atEach({"list.htm", "list_3.htm"}));
        // The repeat count carries on from the stored summary: 1 from before plus the 2 links of
        // list.htm seen again gives 3. Only co/3.htm is new, so the addresses go from 2 to 3.
        QCOMPARE(stored(), atEach({"co/1.htm", "co/2.htm", "co/3.htm"})
                               << QStringLiteral("有效列表条数：3   去掉重复条数：3"));
        QCOMPARE(posts_, QList<int>{3});
    }

    void collectedLinks_data()
    {
        QTest::addColumn<QString>("resAddr");
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<int>("repeats");

        const QString co = at("co/*");
        QTest::newRow("a link twice") << co << atEach({"co/1.htm", "co/1.htm"})
                                      << atEach({"co/1.htm"}) << 1;
        QTest::newRow("two letter cases")
            << co << QStringList{at("co/A.htm"), at("CO/a.HTM")} << atEach({"co/A.htm"}) << 1;
        // "*" fits anything, so only the scheme can turn a link down. Five of the seven go, http
        // and https stay, and the dropped ones do not count as repeats.
        QTest::newRow("only web pages, whatever the pattern")
            << QStringLiteral("*")
            << QStringList{"file:///etc/passwd", "javascript:alert(1)", "mailto:a@example.cn",
                           "data:text/html,x", "ftp://qy.example.cn/co/1", at("co/1.htm"),
                           "https://qy.example.cn/co/2.htm"}
            << QStringList{at("co/1.htm"), "https://qy.example.cn/co/2.htm"} << 0;
        // The quote is stored as it came. The second link is dropped because the pattern must fit
        // from the start of the address: "x/" stands before "co/".
        QTest::newRow("a quote in a link is only text")
            << co << QStringList{at("co/1.htm' or '1'='1"), at("x/co/2.htm")}
            << QStringList{at("co/1.htm' or '1'='1")} << 0;
    }

    void collectedLinks()
    {
        QFETCH(QString, resAddr);
        QFETCH(QStringList, links);
        QFETCH(QStringList, listed);
        QFETCH(int, repeats);
        TaskValues task = listTask(1, 0, 1);
        task.ResAddr = resAddr;
        // Without an asterisk page 1 has the same address as the first list page, so the links are
        // read once. A second reading would raise the repeats: "a link twice" would give 3 instead
        // of 1.
        task.NextPageAddr = task.ResLstAddr;
        pages_->addPage(task.ResLstAddr, links);
        build(task);
        QCOMPARE(stored(), listed << linkSummary(int(listed.size()), repeats));
    }

    void stopInStep()
    {
        pages_->addPage(at("list.htm"), atEach({"co/1.htm"}));
        pages_->addPage(at("list_1.htm"), atEach({"co/2.htm"}));
        // A page that never ends keeps the build in the middle of page 2, so the stop meets a load
        // under way.
        pages_->addPage(at("list_2.htm"), FakePageSource::hanging());
        QSignalSpy finished(builder_.get(), &UrlListBuilder::finished);
        start(listTask(1, 0, 3));
        // The third load is list_2, after list and list_1. Waiting for it ensures that page 1 has
        // been stored and posted before the stop.
        QTRY_COMPARE(pages_->loads().size(), 3);
        QVERIFY(builder_->isRunning());
        builder_->stop();
        // No waiting here: stop() has to signal the end before it returns.
        QCOMPARE(finished.count(), 1);
        QVERIFY(!pages_->isLoading());
        QCOMPARE(pages_->aborted(), QStringList{at("list_2.htm")});
        QCOMPARE(stored(), atEach({"co/1.htm", "co/2.htm"}) << linkSummary(2, 0));
        // Page 2 was not finished, so it is not posted, and a later resume fetches it again.
        QCOMPARE(posts_, QList<int>{1});
        // A stopped page is not a dead one and must not be reported as such.
        QVERIFY(builder_->failedPages().isEmpty());
    }

    void refusedPostEndsTheBuild()
    {
        pages_->addPage(at("list.htm"), atEach({"co/1.htm"}));
        pages_->addPage(at("list_1.htm"), atEach({"co/2.htm"}));
        refusePosts_ = true;
        build(listTask(1, 0, 3));
        // The refusal comes with the first post, after list_1. list_2 and list_3 are then never
        // requested, and the build still ends with its usual signal, which build() waits for.
        QCOMPARE(posts_, QList<int>{1});
        QCOMPARE(pages_->loads(), atEach({"list.htm", "list_1.htm"}));
    }

    void deadListPagesAreNamed()
    {
        // Ends the hanging page after 100 ms, well inside the 5 seconds that build() waits.
        pages_->setTimeout(100);
        TaskValues task = listTask(1, 0, 4);
        pages_->addPage(at("list.htm"), atEach({"co/1.htm"}));
        pages_->addPage(at("list_1.htm"), FakePageSource::hanging());
        pages_->addPage(at("list_2.htm"), FakePageSource::failing());
        pages_->addPage(at("list_4.htm"), atEach({"co/4.htm"}));
        // list_3 is on no server at all.
        build(task);
        // Three ways to die end up in one list, in page order: a timeout, a failed load and an
        // unknown address.
        QCOMPARE(builder_->failedPages(), atEach({"list_1.htm", "list_2.htm", "list_3.htm"}));
        QCOMPARE(stored(), atEach({"co/1.htm", "co/4.htm"}) << linkSummary(2, 0));
        // A dead page does not hold the build up: ResCurrent moves past it, and list_4 is still
        // collected.
        QCOMPARE(posts_, (QList<int>{1, 2, 3, 4}));

        // An address that is no web page is not loaded, and counts as a failed page.
        posts_.clear();
        task = listTask(1, 0, 1);
        task.ResLstAddr = QStringLiteral("file:///etc/hostname");
        // The page source records loads over its whole life, so the second build is judged by what
        // comes after this count. failedPages(), in contrast, begins anew with each build.
        const int loadsBefore = int(pages_->loads().size());
        build(task);
        // list_1 is still scripted to hang, so it times out again here, and its load shows that
        // the build went on after the refused first page.
        QCOMPARE(builder_->failedPages(),
                 (QStringList{QStringLiteral("file:///etc/hostname"), at("list_1.htm")}));
        QCOMPARE(pages_->loads().mid(loadsBefore), QStringList{at("list_1.htm")});
    }

    void listFileBytes()
    {
        writeUrlList(folder_, {at("co/1.htm"), numberedSummary(1)});
        // Compared as raw bytes, since the encoding and the CR LF after every line, the last
        // included, are part of the format. The literal is split before the digit because a hex
        // escape takes in all hex digits that follow it: "\xba1" would be one escape, not a byte
        // and a "1".
        QCOMPARE(bytesOf(urlListFile(folder_)),
                 at("co/1.htm").toLatin1()
                     + QByteArray("\r\n\xd3\xd0\xd0\xa7\xc1\xd0\xb1\xed\xcc\xf5\xca\xfd\xa3\xba"
                                  "1\r\n"));
        writeUrlList(folder_, {at("co/1.htm"), linkSummary(1, 2)});
        QVERIFY(bytesOf(urlListFile(folder_))
                    .endsWith(QByteArray("1   \xc8\xa5\xb5\xf4\xd6\xd8\xb8\xb4\xcc\xf5\xca\xfd"
                                         "\xa3\xba" "2\r\n")));

        // A list edited elsewhere as UTF-8 with LF reads back.
        QFile edited(urlListFile(folder_));
        QVERIFY(edited.open(QIODevice::WriteOnly));
        edited.write((at("co/1.htm") + QStringLiteral("\n有效列表条数：1\n")).toUtf8());
        edited.close();
        QCOMPARE(stored(), (QStringList{at("co/1.htm"), QStringLiteral("有效列表条数：1")}));
        // The summary is recognised without its repeats part as well; it is kept out of the
        // addresses, and the repeats are then 0.
        const UrlListContent content = withoutSummary(stored());
        QCOMPARE(content.addresses, QStringList{at("co/1.htm")});
        QCOMPARE(content.repeats, 0);
    }

    void replaceIgnoresCase()
    {
        const QStringList lines{QStringLiteral("http://QY.example.cn/Co/1.htm"),
                                QStringLiteral("http://qy.example.cn/co/2.htm"),
                                QStringLiteral("有效列表条数：2")};
        QCOMPARE(replaceInLines(lines, QStringLiteral("qy.EXAMPLE.cn/co"),
                                QStringLiteral("www.example.cn/shop")),
                 (QStringList{"http://www.example.cn/shop/1.htm",
                              "http://www.example.cn/shop/2.htm", "有效列表条数：2"}));
        // An empty search text changes nothing; taken literally it would match at every position
        // and put an "x" there.
        QCOMPARE(replaceInLines(lines, {}, QStringLiteral("x")), lines);
    }
};

ORB_GUILESS_TEST(TestUrlLists)
} // namespace tst_url_lists
#include "tst_url_lists.moc"
