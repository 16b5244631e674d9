// The team's server stops answering (a machine paused, a server stuck): its system still takes
// what is sent, so nothing ends a wait for it by itself. The program reaches the server through a
// relay of the test's, which the test freezes.
// - A list read ends with the lost connection's message once the server has been asked, on a
//   connection of its own, whether it still answers, and heard nothing, also where the route to
//   the server went (as root); the next action, with the server back, reads the list.
// - An import's 停止 on a silent server is offered again after 10 s, and a second 是 ends the
//   import within a few seconds, as a close gives it up.
// - The program, a second process, ends within 3 s of a SIGTERM or a confirmed 退出, with a read
//   of the reminder alarm under way beside the window, a list read on the window's connection, or
//   the window's thread looking for the server again.

#include "app/CleanExit.h"
#include "core/data/AppContext.h"
#include "core/data/AppDatabase.h"
#include "core/mainwindow/Tmain.h"
#include "core/session/LoginController.h"
#include "exchange/import/ExcelImportPage.h"
#include "exchange/import/RawDataImport.h"
#include "customers/console/tst_console_fixture.h"
#include "platform/BrowserPane.h"
#include "platform/db/ListReads.h"
#include "platform/ui/MessageBox.h"
#include "support/Builders.h"
#include "support/ChildProcess.h"
#include "support/GuiTestBase.h"
#include "support/LoopbackProxy.h"
#include "support/RouteTakenAway.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"
#include "teamwork/reminders/ReminderAlarm.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <csignal>
#include <memory>
#include <optional>

namespace tst_silent_server {

using namespace orb;
using namespace orb::test;

namespace {

const QString serverLostRead = QStringLiteral(
    "与数据库服务器的连接已中断，没有读到资料。\n请检查网络或数据库服务器，稍后再试一次。");

// A file the child and the test tell each other a step by.
void touch(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
}

// The program logged in as zhang through the relay its arguments name (then a folder for the
// steps and the way it is to end: "term", "list", "connect" or "close"), its alarm reading the
// server every second. It says "ready" in the folder once logged in, and waits for "go": "list"
// and "connect" then open the customer list (which waits for the server, or looks for it again),
// "close" closes the window with 退出 and 确定. It ends as the program does.
int programBehindTheRelay(const QStringList& arguments)
{
    const ConnectionSettings relayed = connectionFromArguments(arguments);
    const QDir steps(arguments.value(5));
    const QString way = arguments.value(6);
    int code = 0;
    {
        BrowserPane::setTestMode(true);
        GuiTestBase gui;
        gui.loginController().setDatabaseOpener([relayed] { return openAppDatabase(relayed); });
        Tmain& main = gui.mainWindow();
        main.Edit10->setText(QStringLiteral("zhang"));
        main.Edit26->setText(QStringLiteral("secret"));
        main.SpeedButton100->click();
        if (!gui.context().session().loggedIn())
            return 4;
        installCleanExit([&main] { main.closeWithoutAsking(); });
        const bool list = way == QLatin1String("list") || way == QLatin1String("connect");
        if (list) {
            // No read of the alarm meets the silence first (it would take the window's connection
            // for lost): the window's own read does.
            main.Timer2->stop();
            if (!QTest::qWaitFor([&main] { return !reminderAlarmOf(main)->reading(); }, 60000))
                return 5;
        } else {
            main.Timer2->setInterval(100);
        }
        touch(steps.filePath(QStringLiteral("ready")));
        QTimer go;
        go.setInterval(20);
        QObject::connect(&go, &QTimer::timeout, [&] {
            if (!QFile::exists(steps.filePath(QStringLiteral("go"))))
                return;
            go.stop();
            if (list) {
                touch(steps.filePath(QStringLiteral("reading")));
                main.findChild<QToolButton*>(QStringLiteral("SpeedButton_a2"))->click();
            } else if (way == QLatin1String("close")) {
                MessageBox::queueAnswer(MessageBox::Answer::Ok);
                if (main.close())
                    QCoreApplication::quit();
            }
        });
        go.start();
        code = QCoreApplication::exec();
    }
    return endProgram(code);
}

// The console's fixture whose logins reach the server through a relay of the test's, listening
// on the loopback address `address`.
struct RelayedConsole {
    explicit RelayedConsole(const QString& address = QStringLiteral("127.0.0.1"))
        : relay(f.gui().database().settings().host, f.gui().database().settings().port, address)
    {
        ConnectionSettings relayed = f.gui().database().settings();
        relayed.host = address;
        relayed.port = relay.port();
        f.gui().loginController().setDatabaseOpener([relayed] { return openAppDatabase(relayed); });
    }
    // zhang logged in, the alarm's timer stopped once its first read is over: no read of the
    // alarm meets a silence first (it would take the window's connection for lost).
    bool login()
    {
        if (!f.login())
            return false;
        f.main().Timer2->stop();
        return QTest::qWaitFor([this] { return !reminderAlarmOf(f.main())->reading(); }, 60000);
    }

    console::ConsoleFixture f;
    LoopbackProxy relay;
};

} // namespace

ORB_TEST_WINDOW_CHILD("program-behind-the-relay", programBehindTheRelay)

class TestSilentServer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aListReadOnASilentServerEndsWithAWord_data();
    void aListReadOnASilentServerEndsWithAWord();
    void theProgramEndsWithin3sWhateverTheServerDoes_data();
    void theProgramEndsWithin3sWhateverTheServerDoes();
    void anImportStoppedOnASilentServerEndsAsAClose();
};

void TestSilentServer::aListReadOnASilentServerEndsWithAWord_data()
{
    QTest::addColumn<bool>("routeGone");
    QTest::newRow("the server stops answering") << false;
    QTest::newRow("the route to the server goes") << true;
}

// The customer list, opened while the server is silent (it stops answering, or the route to it
// went: "No route to host"), says once that it read nothing once the watch has asked the server
// and heard nothing, with the program's own times: not before 20 s, within 30 s. It is not read
// again into the silence. Once the server is back the list reads.
void TestSilentServer::aListReadOnASilentServerEndsWithAWord()
{
    if (!TestDatabase::usesPostgres())
        QSKIP("a server that goes silent (ORBWELL_TEST_PG)");
    QFETCH(bool, routeGone);
    if (const QString why = RouteTakenAway::unavailable(); routeGone && !why.isEmpty())
        QSKIP(qPrintable(why));
    const QString address = routeGone ? ownLoopbackAddress() : QStringLiteral("127.0.0.1");
    RelayedConsole relayedConsole(address);
    QVERIFY(relayedConsole.login());
    console::ConsoleFixture& f = relayedConsole.f;
    LoopbackProxy& relay = relayedConsole.relay;
    f.open("SpeedButton_a2");
    const int listed = f.list().count();
    QVERIFY(listed > 0);
    // What the shown list reads beside the window (its connection for them among it) is in
    // before the server goes: only what the next open asks is counted.
    QVERIFY(QTest::qWaitFor([] { return ListReads::underWay() == 0; }, 60000));
    MessageBox::clearShown();

    const int connectionsBefore = relay.connectionsMade();
    std::optional<RouteTakenAway> route;
    if (routeGone) {
        route.emplace(address);
        QVERIFY(route->taken());
    } else {
        relay.freeze();
    }
    QElapsedTimer took;
    took.start();
    f.open("SpeedButton_a2");
    const qint64 ms = took.elapsed();
    qInfo("the customer list said it could not read after %lld ms", ms);
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().first().text, serverLostRead);
    // Within 30 s by design; a loaded machine adds its share.
    QVERIFY2(ms >= 20000 && ms < 40000, qPrintable(QString::number(ms)));
    // The one question into the silence, where it gets through; the server was not looked for
    // again.
    QCOMPARE(relay.connectionsMade(), connectionsBefore + (routeGone ? 0 : 1));

    if (routeGone) {
        QVERIFY(route->giveBack());
    } else {
        // Back as a machine switched on again, which knows none of the old connections.
        relay.cut();
        relay.restore();
    }
    MessageBox::clearShown();
    f.open("SpeedButton_a2");
    QCOMPARE(MessageBox::shown().size(), 0);
    QCOMPARE(f.list().count(), listed);
}

void TestSilentServer::theProgramEndsWithin3sWhateverTheServerDoes_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("SIGTERM, the alarm reading beside the window") << QStringLiteral("term");
    QTest::newRow("SIGTERM, the customer list reading") << QStringLiteral("list");
    QTest::newRow("SIGTERM, the window's thread looking for the server") << QStringLiteral("connect");
    QTest::newRow("退出 confirmed, the alarm reading beside the window") << QStringLiteral("close");
}

// The program's sessions stop answering; the program is then told to end. It ends with 0 within
// 3 s: the close's probe and save of the office picture give up after a moment, the list read
// under way is given up, the alarm's read still waiting for the server is abandoned, and a connect
// the window's thread began before the signal is not waited for.
void TestSilentServer::theProgramEndsWithin3sWhateverTheServerDoes()
{
    if (!TestDatabase::usesPostgres())
        QSKIP("a server that goes silent (ORBWELL_TEST_PG)");
    QFETCH(QString, way);
    TestDatabase database;
    addUser(database.db(), QStringLiteral("zhang"), QStringLiteral("secret"), QStringLiteral("张三"),
            allRights());
    LoopbackProxy relay(database.settings().host, database.settings().port);
    ConnectionSettings relayed = database.settings();
    relayed.host = QStringLiteral("127.0.0.1");
    relayed.port = relay.port();
    QTemporaryDir steps;
    ChildProcess program(QStringLiteral("program-behind-the-relay"), relayed, {steps.path(), way});
    QVERIFY(QTest::qWaitFor([&] { return QFile::exists(steps.filePath(QStringLiteral("ready"))); }, 120000));

    const int connectionsBefore = relay.connectionsMade();
    if (way == QLatin1String("connect")) {
        // The window's connection is gone, and the server it looks for takes the connect and says
        // nothing (its client library waits up to its connect time-out).
        relay.cut();
        relay.restore();
        relay.freeze();
        touch(steps.filePath(QStringLiteral("go")));
        QVERIFY(QTest::qWaitFor([&] { return relay.connectionsMade() > connectionsBefore; }, 60000));
    } else if (way == QLatin1String("list")) {
        relay.freeze();
        touch(steps.filePath(QStringLiteral("go")));
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(steps.filePath(QStringLiteral("reading"))); },
                                60000));
    } else {
        relay.freeze();
        // The alarm's next read opens its connection into the silence.
        QVERIFY(QTest::qWaitFor([&] { return relay.connectionsMade() > connectionsBefore; }, 60000));
    }
    QElapsedTimer took;
    took.start();
    if (way == QLatin1String("close"))
        touch(steps.filePath(QStringLiteral("go")));
    else
        program.signal(SIGTERM);
    const bool ended = program.finished(30000);
    const qint64 ms = took.elapsed();
    qInfo("the program ended %lld ms after it was told to", ms);
    QVERIFY2(ended, qPrintable(program.errors()));
    QVERIFY2(program.succeeded(), qPrintable(program.errors()));
    // 3 s by design, the connect's 2 s the longest part of it; a loaded machine adds its share to
    // the signal and the end of the process. The bound keeps 2 s for that, well short of the
    // connect's 10 s time-out or the silence that the program waits for without these rules.
    QVERIFY2(ms < 5000, qPrintable(QString::number(ms)));
}

// An import's 停止, confirmed while the server is silent: the server leaves the stop's question
// unanswered, 停止 is offered again after 10 s, and a second 是 has the stop wait for the server no
// longer than a close does: the message comes within a few seconds of it, not after the
// silence's 30 s.
void TestSilentServer::anImportStoppedOnASilentServerEndsAsAClose()
{
    if (!TestDatabase::usesPostgres())
        QSKIP("a server that goes silent (ORBWELL_TEST_PG)");
    RelayedConsole relayedConsole;
    QVERIFY(relayedConsole.login());
    console::ConsoleFixture& f = relayedConsole.f;
    LoopbackProxy& relay = relayedConsole.relay;
    Tmain& main = f.main();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.csv"));
    QByteArray text = RawDataImport::templateCaptions().join(QLatin1Char(',')).toUtf8() + "\r\n";
    for (int r = 2; r <= 50001; ++r)
        text += QStringLiteral("公司%1,杭州\r\n").arg(r).toUtf8();
    QFile list(path);
    QVERIFY(list.open(QIODevice::WriteOnly) && list.write(text) == text.size());
    list.close();
    auto* page = main.findChild<ExcelImportPage*>(QStringLiteral("ExcelImportPage"));
    QVERIFY(page);
    page->Edit141->setText(path);
    MessageBox::clearShown();

    static const QRegularExpression writing(QStringLiteral("^已处理 [1-9]\\d* / \\d+ 行，已写入 \\d+ 行$"));
    QElapsedTimer stopped;
    QElapsedTimer givenUp;
    QTimer tick;
    tick.setInterval(20);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        auto* dialog = main.findChild<QProgressDialog*>(QStringLiteral("ImportProgressDialog"));
        if (givenUp.isValid() || !dialog || !dialog->isVisible())
            return;
        auto* button = dialog->findChild<QPushButton*>(QStringLiteral("ImportStopButton"));
        if (stopped.isValid()) {
            if (!button->isEnabled())
                return;
            givenUp.start();
        } else {
            if (!writing.match(dialog->labelText()).hasMatch())
                return;
            relay.freeze();
            stopped.start();
        }
        MessageBox::queueAnswer(MessageBox::Answer::Yes);
        button->click();
    });
    tick.start();
    page->SpeedButton254->click();
    tick.stop();
    QVERIFY(givenUp.isValid());
    const qint64 ms = givenUp.elapsed();
    qInfo("停止 was offered again %lld ms after 是; the import stopped %lld ms after the second 是 on a silent server",
          stopped.elapsed() - ms, ms);
    // The two questions, then what the stop left: which rows are written, or (the part under way
    // cut before any was committed) that nothing was saved.
    QCOMPARE(textsShown().size(), 3);
    QVERIFY2(!lastMessage().startsWith(QStringLiteral("数据导入完毕。")), qPrintable(lastMessage()));
    // A close's second for the statement under way and one for the record's server; a loaded
    // machine adds its share. Without the bound the stop waits out the silence.
    QVERIFY2(ms < 8000, qPrintable(QString::number(ms)));
}

ORB_TEST(TestSilentServer)
} // namespace tst_silent_server
#include "tst_silent_server.moc"
