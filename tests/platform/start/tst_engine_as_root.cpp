// The web engine run as root, as the programs run it: Chromium refuses to start as root with its
// sandbox and ends the process at the first page. The platform's start, made before the
// application object in a process started without QTWEBENGINE_DISABLE_SANDBOX, lets a page load
// in a view; its renderer runs and answers.

#include "platform/ProgramStart.h"
#include "support/TestRunner.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>
#include <optional>

#include <csignal>
#include <unistd.h>

namespace tst_engine_as_root {

class TestEngineAsRoot : public QObject {
    Q_OBJECT

public:
    static void initMain()
    {
        // Started as README's scripts start the programs, whatever the shell of this run holds.
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        orb::prepareProgramStart();
    }

private Q_SLOTS:
    void aPageLoadsAndTheProgramGoesOn()
    {
        if (::geteuid() != 0)
            QSKIP("only root is refused the engine's sandbox; this run is not root");
        QCOMPARE(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), QByteArray("1"));

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("page.html"));
        QFile page(file);
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html><head><meta charset='utf-8'><title>起始页</title></head><body>"
                   "<div id='t'></div><script>"
                   "document.getElementById('t').textContent = '今天的目标';"
                   "</script></body></html>");
        page.close();

        QWebEngineView view;
        view.resize(400, 300);
        view.show();
        QSignalSpy finished(&view, &QWebEngineView::loadFinished);
        view.load(QUrl::fromLocalFile(file));
        QVERIFY(finished.wait(60000));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.constFirst().constFirst().toBool(), true);
        QCOMPARE(view.title(), QStringLiteral("起始页"));

        // The page's renderer is alive and ran the script. Held apart from this frame: the answer
        // may come after a failed wait.
        const auto text = std::make_shared<std::optional<QString>>();
        view.page()->runJavaScript(QStringLiteral("document.getElementById('t').textContent"),
                                   [text](const QVariant& value) { *text = value.toString(); });
        QTRY_VERIFY_WITH_TIMEOUT(text->has_value(), 20000);
        QCOMPARE(text->value(), QStringLiteral("今天的目标"));
        const qint64 renderer = view.page()->renderProcessPid();
        QVERIFY(renderer > 0);
        QCOMPARE(::kill(pid_t(renderer), 0), 0);
    }
};

ORB_TEST(TestEngineAsRoot)
} // namespace tst_engine_as_root
#include "tst_engine_as_root.moc"
