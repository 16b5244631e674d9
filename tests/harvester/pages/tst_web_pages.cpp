// The hidden browser in the web engine against a site on 127.0.0.1: the links it reads, the
// addresses it refuses, a server that never answers, the run window building a list and saving
// pages, and a site login shared with the hidden browser.

#include "harvester/pages/WebPageSource.h"
#include "harvester/process/PageSaver.h"
#include "harvester/process/TaskFolder.h"
#include "harvester/process/TfrmLogin.h"
#include "harvester/process/TfrmProcess.h"
#include "harvester/process/UrlList.h"
#include "harvester/support/HarvesterTestEnvironment.h"
#include "harvester/support/LoopbackSite.h"
#include "harvester/tasks/TfrmMain.h"
#include "platform/BrowserPane.h"
#include "platform/TextFile.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/ui/MessageBox.h"
#include "support/TestRunner.h"

#include <QApplication>
#include <QFileInfo>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <memory>
#include <optional>

namespace tst_web_pages {

using namespace orb;
using namespace orb::test;

namespace {

using LoadEnd = PageSource::LoadEnd;

// Waits for the one end of the running load.
LoadEnd waitForEnd(PageSource& pages, int timeoutMs = 20000)
{
    QSignalSpy ended(&pages, &PageSource::loadEnded);
    if (!ended.wait(timeoutMs))
        return LoadEnd(-1);
    return ended.takeFirst().at(0).value<LoadEnd>();
}

QStringList linksOf(PageSource& pages)
{
    // Held apart from this frame: the answer may come after the wait gave up.
    const auto read = std::make_shared<std::optional<QStringList>>();
    pages.readLinks([read](const QStringList& links) { *read = links; });
    if (!QTest::qWaitFor([&] { return read->has_value(); }, 20000))
        qWarning("the page's links were not read");
    return read->value_or(QStringList());
}

int storedSaveCurrent(Database& db, qint64 taskId)
{
    return db.scalar("SELECT SaveCurrent FROM tasks WHERE TaskID = ?", {taskId}).toInt();
}

// "保存网页" in a run window over the task's stored list; true when the step ended.
bool savePages(TfrmProcess& window)
{
    window.btnSaveHtml->click();
    return QTest::qWaitFor([&] { return !window.isSavingPages(); }, 20000);
}

} // namespace

class TestWebPages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanupTestCase() { releaseHarvesterWebProfile(); }

    void links()
    {
        LoopbackSite site;
        QVERIFY(site.isListening());
        site.addPage(QStringLiteral("/dir/list.htm"),
                     "<html><body>"
                     "<a href='http://127.0.0.1:1/first.htm'>1</a>"
                     "<map name='m'><area href='/area.htm' shape='rect' coords='0,0,9,9'></map>"
                     "<a>no address</a>"
                     "<a href='detail.htm?id=3'>3</a>"
                     "<div id='late'></div>"
                     "<script>var a = document.createElement('a'); a.href = '/made.htm';"
                     "document.getElementById('late').appendChild(a);"
                     // A page script cannot change what the walk reads.
                     "Array.prototype.map = function () { return ['forged']; };</script>"
                     "</body></html>");
        WebPageSource pages;
        pages.load(site.url(QStringLiteral("/dir/list.htm")));
        QCOMPARE(waitForEnd(pages), LoadEnd::Finished);
        QCOMPARE(linksOf(pages), (QStringList{QStringLiteral("http://127.0.0.1:1/first.htm"),
                                              site.url(QStringLiteral("/area.htm")),
                                              site.url(QStringLiteral("/dir/detail.htm?id=3")),
                                              site.url(QStringLiteral("/made.htm"))}));
    }

    void refusedAndTimedOut()
    {
        LoopbackSite site;
        site.addPage(QStringLiteral("/ok.htm"), "<html><body><a href='/x.htm'>x</a></body></html>");
        WebPageSource pages;
        pages.setTimeout(2000);

        pages.load(QStringLiteral("file:///etc/hostname"));
        QCOMPARE(waitForEnd(pages), LoadEnd::Refused);
        QVERIFY(pages.page()->url().scheme() != QLatin1String("file"));

        QElapsedTimer clock;
        clock.start();
        pages.load(site.silentUrl(QStringLiteral("/never.htm")));
        QCOMPARE(waitForEnd(pages), LoadEnd::TimedOut);
        QVERIFY(clock.elapsed() >= 1900);

        // The stopped load says nothing afterwards; the next page loads as usual (with room for
        // a busy machine, where the engine alone can take seconds for a page).
        pages.setTimeout(60000);
        pages.load(site.url(QStringLiteral("/ok.htm")));
        QCOMPARE(waitForEnd(pages), LoadEnd::Finished);
        QCOMPARE(linksOf(pages), QStringList{site.url(QStringLiteral("/x.htm"))});
        // A moment for a late word of the stopped load: a slow machine only makes the check
        // weaker, never wrong.
        QSignalSpy late(&pages, &PageSource::loadEnded);
        QTest::qWait(300);
        QCOMPARE(late.count(), 0);

        // Two places in one document: the engine loads nothing for the second.
        pages.load(site.url(QStringLiteral("/ok.htm#a")));
        QCOMPARE(waitForEnd(pages), LoadEnd::Finished);
        pages.load(site.url(QStringLiteral("/ok.htm#b")));
        QCOMPARE(waitForEnd(pages, 3000), LoadEnd::Finished);
    }

    // A page's script opens no window, shows no dialog and cannot lead the page off the web.
    void pageScripts()
    {
        LoopbackSite site;
        site.addPage(QStringLiteral("/popup.htm"), "<html><body>popup</body></html>");
        site.addPage(QStringLiteral("/tricky.htm"),
                     "<html><body><a href='/popup.htm'>p</a><script>"
                     "alert('a'); confirm('b'); prompt('c');"
                     "window.open('/popup.htm');"
                     "setTimeout(function () { location.href = 'file:///etc/hostname';"
                     " document.title = 'tried'; }, 0);"
                     "</script></body></html>");
        WebPageSource pages;
        pages.load(site.url(QStringLiteral("/tricky.htm")));
        QCOMPARE(waitForEnd(pages), LoadEnd::Finished);
        // Every try of the script is made (no dialog held it up); then a moment for one of them
        // to take effect, which a slow machine only makes weaker, never wrong.
        QTRY_COMPARE_WITH_TIMEOUT(pages.page()->title(), QStringLiteral("tried"), 20000);
        QTest::qWait(300);
        QCOMPARE(pages.page()->url(), QUrl(site.url(QStringLiteral("/tricky.htm"))));
        QVERIFY(!site.requests().contains(QStringLiteral("/popup.htm")));
    }

    // "生成列表" in the run window over a site's list pages.
    void runWindowBuildsTheList()
    {
        HarvesterTestEnvironment env;
        LoopbackSite site;
        const auto listPage = [](const QStringList& companies) {
            QByteArray html = "<html><head><meta charset='utf-8'></head><body><ul>";
            for (const QString& company : companies)
                html += "<li><a href='/co/" + company.toUtf8() + ".htm'>" + company.toUtf8()
                      + "</a></li>";
            return html + "<li><a href='/about.htm'>关于我们</a></li></ul></body></html>";
        };
        site.addPage(QStringLiteral("/list_1.htm"), listPage({"1001", "1002", "1003"}));
        site.addPage(QStringLiteral("/list_2.htm"), listPage({"1004", "1002", "1005"}));
        site.addPage(QStringLiteral("/list_3.htm"), listPage({"1006", "1007"}));
        const qint64 id = addTask(env.db(), {{"TaskName", "成都软件企业名录"}, {"WebType", 0},
                                             {"ResLstAddr", site.url("/list_1.htm")},
                                             {"NextPageAddr", site.url("/list_*.htm")},
                                             {"ResAddr", site.url("/co/*.htm")},
                                             {"ResStart", 1}, {"ResEnd", 3}});
        TfrmMain main(env.db(), env.settings());
        TfrmProcess window(env.db(), env.settings(), main.tasks(), new WebPageSource, &main);
        window.setWindowTitle(TfrmProcess::captionFor(QStringLiteral("成都软件企业名录")));
        window.show();
        window.btnCreateLst->click();
        QTRY_VERIFY_WITH_TIMEOUT(!window.isBuildingList(), 20000);

        QStringList expected;
        for (const char* company : {"1001", "1002", "1003", "1004", "1005", "1006", "1007"})
            expected.append(site.url(QStringLiteral("/co/%1.htm").arg(QLatin1String(company))));
        expected.append(linkSummary(7, 1));
        QStringList shown;
        for (int i = 0; i < window.ListBox1->count(); ++i)
            shown.append(window.ListBox1->item(i)->text());
        QCOMPARE(shown, expected);
        QCOMPARE(loadUrlList(window.taskFolder()).value_or(QStringList()), expected);
        QCOMPARE(env.db().scalar("SELECT ResCurrent FROM tasks WHERE TaskID = ?", {id}).toInt(), 3);
        // The first list page is fetched once.
        QCOMPARE(site.requests().count(QStringLiteral("/list_1.htm")), 1);
        QVERIFY(MessageBox::shown().isEmpty());
        QCOMPARE(window.gHint->maximum(), 7);
        QVERIFY(QFileInfo(saveShot(&window, QStringLiteral("frmprocess_list.png"))).size() > 5000);
    }

    // "保存网页" over a site's detail pages: each page as the browser holds it, in UTF-8 behind a
    // byte-order mark, whatever the page's own encoding.
    void runWindowSavesThePages()
    {
        HarvesterTestEnvironment env;
        LoopbackSite site;
        site.addPage(QStringLiteral("/co/1.htm"),
                     "<html><head><meta charset='utf-8'></head><body>成都天府软件有限公司</body></html>");
        QStringEncoder gbk("GBK");
        const QByteArray gbkPage = gbk.encode(QStringLiteral(
            "<html><head><meta charset=gbk></head><body>联系人：王经理 电话：028-8888</body></html>"));
        site.addPage(QStringLiteral("/co/2.htm"), gbkPage, "text/html");
        site.addPage(QStringLiteral("/co/3.htm"),
                     "<html><head><meta charset='utf-8'></head><body><div id='t'></div><script>"
                     "document.getElementById('t').textContent = '脚本写入的地址：高新区';"
                     "</script></body></html>");
        const qint64 id = addTask(env.db(), {{"TaskName", "成都软件企业名录"}, {"WebType", 0},
                                             {"ResLstAddr", site.url("/list.htm")},
                                             {"ResAddr", site.url("/co/*.htm")},
                                             {"ResStart", 1}, {"ResCurrent", 1}, {"ResEnd", 1}});
        TfrmMain main(env.db(), env.settings());
        TfrmProcess window(env.db(), env.settings(), main.tasks(), new WebPageSource, &main);
        window.setWindowTitle(TfrmProcess::captionFor(QStringLiteral("成都软件企业名录")));
        writeUrlList(window.taskFolder(), {site.url("/co/1.htm"), site.url("/co/2.htm"),
                                           site.url("/co/3.htm"), linkSummary(3, 0)});
        window.show();
        QVERIFY(savePages(window));

        QVERIFY(MessageBox::shown().isEmpty());
        QCOMPARE(storedSaveCurrent(env.db(), id), 3);
        QCOMPARE(window.gHint->maximum(), 3);
        QCOMPARE(window.gHint->value(), 3);
        QCOMPARE(window.statusText(), QStringLiteral(" 就绪 "));
        for (int n = 1; n <= 3; ++n) {
            const QString file = htmlPageFile(window.taskFolder(), n);
            QVERIFY2(bytesOf(file).startsWith("\xEF\xBB\xBF"), qPrintable(file));
        }
        QVERIFY(readTextFile(htmlPageFile(window.taskFolder(), 1))
                    .contains(QStringLiteral("成都天府软件有限公司")));
        QVERIFY(readTextFile(htmlPageFile(window.taskFolder(), 2))
                    .contains(QStringLiteral("联系人：王经理 电话：028-8888")));
        QVERIFY(readTextFile(htmlPageFile(window.taskFolder(), 3))
                    .contains(QStringLiteral("脚本写入的地址：高新区")));
        QVERIFY(QFileInfo(saveShot(&window, QStringLiteral("frmprocess_saved.png"))).size() > 5000);
    }

    // A cookie set in the login window is sent with the hidden browser's requests.
    void loginLastsForTheRun()
    {
        HarvesterTestEnvironment env;
        // The login window shows the engine's page, not a light one.
        BrowserPane::setTestMode(false);
        LoopbackSite site;
        site.addHandler(QStringLiteral("/login"), [](const QHttpServerRequest&) {
            QHttpServerResponse response(
                QByteArray("text/html; charset=utf-8"),
                QStringLiteral("<html><body>请登录</body></html>").toUtf8());
            response.addHeader("Set-Cookie", "member=fh36; Path=/");
            return response;
        });
        site.addHandler(QStringLiteral("/detail"), [](const QHttpServerRequest& request) {
            bool loggedIn = false;
            for (const auto& header : request.headers())
                loggedIn = loggedIn
                        || (header.first.compare("cookie", Qt::CaseInsensitive) == 0
                            && header.second.contains("member=fh36"));
            return QHttpServerResponse(
                QByteArray("text/html; charset=utf-8"),
                (QStringLiteral("<html><body>") + (loggedIn ? "已登录" : "未登录")
                 + QStringLiteral("</body></html>"))
                    .toUtf8());
        });
        const qint64 id = addTask(env.db(), {{"TaskName", "会员企业"}, {"WebType", 0},
                                             {"LoginAddr", site.url("/login")},
                                             {"ResLstAddr", site.url("/list.htm")},
                                             {"ResAddr", site.url("/detail")}});
        TfrmMain main(env.db(), env.settings());
        {
            TfrmLogin login(&main);
            auto* view = login.findChild<QWebEngineView*>();
            QVERIFY(view);
            // The login lives on the hidden browser's profile, which keeps nothing on disk.
            QCOMPARE(view->page()->profile(), harvesterWebProfile());
            QVERIFY(harvesterWebProfile()->isOffTheRecord());
            QCOMPARE(harvesterWebProfile()->persistentCookiesPolicy(),
                     QWebEngineProfile::NoPersistentCookies);
            QSignalSpy loaded(view, &QWebEngineView::loadFinished);
            login.navigate(site.url("/login"));
            login.show();
            QVERIFY(loaded.wait(20000));
            QCOMPARE(loaded.first().at(0).toBool(), true);
        }
        TfrmProcess window(env.db(), env.settings(), main.tasks(), new WebPageSource, &main);
        writeUrlList(window.taskFolder(), {site.url("/detail"), linkSummary(1, 0)});
        window.show();
        QVERIFY(savePages(window));
        QCOMPARE(storedSaveCurrent(env.db(), id), 1);
        const QString saved = readTextFile(htmlPageFile(window.taskFolder(), 1));
        QVERIFY2(saved.contains(QStringLiteral("已登录")), qPrintable(saved));
    }
};

ORB_WEB_TEST(TestWebPages)
} // namespace tst_web_pages

#include "tst_web_pages.moc"
