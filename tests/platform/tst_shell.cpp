#include "platform/BrowserPane.h"
#include "platform/Shell.h"

#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTest>

using orb::Shell;

class TestShell : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { Shell::setTestMode(true); }
    void cleanup() { Shell::setTestMode(false); }

    void onlyWebAndMailAddressesOpen_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << QUrl(QStringLiteral("https://vendor.example/fqa.asp")) << true;
        QTest::newRow("http, upper-case scheme") << QUrl(QStringLiteral("HTTP://vendor.example/"))
                                                 << true;
        QTest::newRow("mailto") << Shell::mailto(QStringLiteral("zs@example.com")) << true;
        QTest::newRow("http without host") << QUrl(QStringLiteral("http:///etc/passwd")) << false;
        QTest::newRow("file") << QUrl(QStringLiteral("file:///bin/sh")) << false;
        QTest::newRow("javascript") << QUrl(QStringLiteral("javascript:alert(1)")) << false;
        QTest::newRow("smb") << QUrl(QStringLiteral("smb://server/share")) << false;
        QTest::newRow("empty mailto") << QUrl(QStringLiteral("mailto:")) << false;
        QTest::newRow("empty") << QUrl() << false;
    }
    void onlyWebAndMailAddressesOpen()
    {
        QFETCH(QUrl, url);
        QFETCH(bool, allowed);
        QCOMPARE(Shell::isAllowedUrl(url), allowed);
        QCOMPARE(Shell::openUrl(url), allowed);
        QCOMPARE(Shell::opened().size(), allowed ? 1 : 0);
        if (allowed)
            QCOMPARE(Shell::opened().first(), url);
    }

    void mailAddressesCannotAddFields()
    {
        // An address that tries to smuggle in a query stays one path; nothing becomes a header.
        const QUrl url = Shell::mailto(QStringLiteral(" zs@example.com?cc=boss@example.com "));
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        QCOMPARE(url.path(), QStringLiteral("zs@example.com?cc=boss@example.com"));
        QVERIFY(!url.hasQuery());
    }

    void localFilesMustExist()
    {
        QTemporaryDir dir;
        const QString page = dir.filePath(QStringLiteral("帮助.htm"));
        QVERIFY(!Shell::openLocalFile(page));
        QFile file(page);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<p>help</p>");
        file.close();
        QVERIFY(!Shell::openLocalFile(dir.path())); // a folder is not a document
        QVERIFY(Shell::openLocalFile(page));
        QCOMPARE(Shell::opened(), QList<QUrl>{QUrl::fromLocalFile(page)});

        // Folders open in the file manager: a folder that is there, never a file or nothing.
        Shell::clearRecorded();
        QVERIFY(!Shell::openLocalFolder(page));
        QVERIFY(!Shell::openLocalFolder(dir.filePath(QStringLiteral("任务"))));
        QVERIFY(!Shell::openLocalFolder({}));
        QVERIFY(Shell::openLocalFolder(dir.path()));
        QCOMPARE(Shell::opened(), QList<QUrl>{QUrl::fromLocalFile(dir.path())});
    }

    void programsStartWithTheirArgumentList()
    {
        QVERIFY(!Shell::startDetached({}, {}));
        QVERIFY(Shell::startDetached(QStringLiteral("/opt/fernhook/fernhook"),
                                     {QStringLiteral("a b"), QStringLiteral("; rm -rf /")},
                                     QStringLiteral("/tmp")));
        QCOMPARE(Shell::started().size(), 1);
        QCOMPARE(Shell::started().first().arguments,
                 (QStringList{QStringLiteral("a b"), QStringLiteral("; rm -rf /")}));
        QCOMPARE(Shell::started().first().workingDirectory, QStringLiteral("/tmp"));
    }

    void lightPaneShowsLocalPagesOnly()
    {
        orb::BrowserPane::setTestMode(true);
        std::unique_ptr<orb::BrowserPane> pane(orb::BrowserPane::create());
        auto* light = qobject_cast<orb::LightBrowserPane*>(pane.get());
        QVERIFY2(light, "test mode never makes the engine's pane");
        orb::BrowserPane::setTestMode(false);

        QTemporaryDir dir;
        const QString page = dir.filePath(QStringLiteral("start.htm"));
        QFile file(page);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<html><body><p>把握今天，</p></body></html>").toUtf8());
        file.close();

        light->navigate(QUrl::fromLocalFile(page));
        QCOMPARE(light->url(), QUrl::fromLocalFile(page));
        QVERIFY(light->view()->toPlainText().contains(QStringLiteral("把握今天，")));

        const QUrl web(QStringLiteral("https://vendor.example/spirit.htm"));
        light->navigate(web);
        QCOMPARE(light->url(), web);
        QVERIFY(light->view()->toPlainText().isEmpty());
        QCOMPARE(light->history(), (QList<QUrl>{QUrl::fromLocalFile(page), web}));

        light->showHtml(QStringLiteral("<p>note</p>"));
        QVERIFY(light->url().isEmpty());
        QCOMPARE(light->view()->toPlainText(), QStringLiteral("note"));
    }
};

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
