// The hidden browser in the web engine against a site on 127.0.0.1: the links it reads, the
// addresses it refuses, a server that never answers, and the run window over a built list.

#include "harvester/pages/WebPageSource.h"
#include "harvester/process/TaskFolder.h"
#include "harvester/process/TfrmProcess.h"
#include "harvester/process/UrlList.h"
#include "harvester/support/HarvesterTestEnvironment.h"
#include "harvester/support/LoopbackSite.h"
#include "harvester/tasks/TfrmMain.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QFileInfo>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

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
    QStringList links;
    bool done = false;
    pages.readLinks([&](const QStringList& read) {
        links = read;
        done = true;
    });
    QDeadlineTimer deadline(10000);
    while (!done && !deadline.hasExpired())
        QTest::qWait(10);
    return links;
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

        // The stopped load says nothing afterwards; the next page loads as usual.
        pages.load(site.url(QStringLiteral("/ok.htm")));
        QCOMPARE(waitForEnd(pages), LoadEnd::Finished);
        QCOMPARE(linksOf(pages), QStringList{site.url(QStringLiteral("/x.htm"))});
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
                     "setTimeout(function () { location.href = 'file:///etc/hostname'; }, 0);"
                     "</script></body></html>");
        WebPageSource pages;
        pages.load(site.url(QStringLiteral("/tricky.htm")));
        QCOMPARE(waitForEnd(pages), LoadEnd::Finished);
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
};

int main(int argc, char* argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestWebPages test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_web_pages.moc"
