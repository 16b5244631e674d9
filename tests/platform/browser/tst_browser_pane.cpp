// A local page in a pane for pages from outside (a sales document) shows its text, and its script
// has no effect: the title stays, no file is read into the page. The same page in a pane for the
// program's own pages runs, which shows that the script would have done both.

#include "platform/BrowserPane.h"
#include "support/TestRunner.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

namespace tst_browser_pane {

using orb::BrowserPane;

class TestBrowserPane : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void outsidePageShowsWithoutScript_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("secretRead");
        QTest::newRow("sales document") << int(BrowserPane::Pages::Outside)
                                        << QStringLiteral("产品资料") << false;
        QTest::newRow("the program's own page") << int(BrowserPane::Pages::Own)
                                                << QStringLiteral("脚本改了标题") << true;
    }

    void outsidePageShowsWithoutScript()
    {
        QFETCH(int, pages);
        QFETCH(QString, title);
        QFETCH(bool, secretRead);
        QTemporaryDir dir;
        QFile secret(dir.filePath(QStringLiteral("secret.txt")));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("CONFIDENTIAL-7731");
        secret.close();
        // The script reads a file beside the page into the page, then changes the title.
        QFile page(dir.filePath(QStringLiteral("资料.htm")));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html><head><meta charset='utf-8'><title>产品资料</title></head><body>"
                   "<p>本产品的价格表</p><pre id='out'></pre><script>"
                   "try { var x = new XMLHttpRequest(); x.open('GET', 'secret.txt', false);"
                   " x.send(); document.getElementById('out').textContent = x.responseText; }"
                   " catch (e) {}"
                   "document.title = '脚本改了标题';"
                   "</script></body></html>");
        page.close();

        std::unique_ptr<BrowserPane> pane(BrowserPane::create(nullptr, BrowserPane::Pages(pages)));
        auto* view = pane->findChild<QWebEngineView*>();
        QVERIFY(view);
        pane->resize(500, 400);
        pane->show();
        QSignalSpy finished(view, &QWebEngineView::loadFinished);
        pane->navigate(QUrl::fromLocalFile(page.fileName()));
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 60000);
        QCOMPARE(finished.constFirst().constFirst().toBool(), true);

        // The page's text as the engine holds it once the page is done.
        QString text;
        bool read = false;
        view->page()->toPlainText([&](const QString& plain) {
            text = plain;
            read = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(read, 60000);
        QVERIFY2(text.contains(QStringLiteral("本产品的价格表")), qPrintable(text));
        QCOMPARE(text.contains(QStringLiteral("CONFIDENTIAL-7731")), secretRead);
        QCOMPARE(view->title(), title);
    }
};

ORB_WEB_TEST(TestBrowserPane)
} // namespace tst_browser_pane
#include "tst_browser_pane.moc"
