// The program left alone while its server goes silent for 40 s (a cable, a VPN, a machine
// switched off: nothing answers and nothing is closed), its alarm ticking: the window keeps
// turning and says nothing. Once the server is back, the bell blinks for the overdue reminder a
// colleague wrote meanwhile, the inbox shows his message, and a new customer saved in its dialog
// lands. The program reaches the server through a relay that the test freezes; its system still
// answers the program's keepalive probes and takes what the program sends, so a statement sent
// into the silence waits until it ends (the server back as a machine switched on again, which
// resets the connections it had), and a new connection until its connect time-out.

#include "core/data/AppContext.h"
#include "core/data/AppDatabase.h"
#include "core/mainwindow/Tmain.h"
#include "core/reminders/ReminderService.h"
#include "core/session/LoginController.h"
#include "platform/Clock.h"
#include "support/LoopbackProxy.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"
#include "teamwork/messages/MessageService.h"
#include "teamwork/reminders/ReminderAlarm.h"
#include "tst_left_alone.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <memory>

namespace tst_alarm_silent_server {

using namespace orb;
using namespace orb::test;
using orb::test::console::ConsoleFixture;
using namespace orb::test::reminders;

namespace {

constexpr int silenceMs = 40000;
// The longest the window may stand still: loose, for a busy machine.
constexpr qint64 standstillMs = 2000;

// The longest time between two turns of the window's event loop while it watches.
class LoopWatch {
public:
    LoopWatch()
    {
        turns_.setInterval(50);
        QObject::connect(&turns_, &QTimer::timeout, [this] {
            const qint64 now = clock_.elapsed();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
        clock_.start();
        turns_.start();
    }
    qint64 longestMs() const { return std::max(longest_, clock_.elapsed() - last_); }

private:
    QTimer turns_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

// The program logged in through a relay of the test's to the server, which a colleague reaches
// straight, its tenth tick (which reads the server) every second instead of every ten.
struct RelayedProgram {
    RelayedProgram()
    {
        const ConnectionSettings direct = f.gui().database().settings();
        relay = std::make_unique<LoopbackProxy>(direct.host, direct.port);
        ConnectionSettings relayed = direct;
        relayed.host = QStringLiteral("127.0.0.1");
        relayed.port = relay->port();
        f.gui().loginController().setDatabaseOpener([relayed] { return openAppDatabase(relayed); });
        if (f.login())
            f.main().Timer2->setInterval(100);
    }
    bool loggedIn() { return f.gui().context().session().loggedIn(); }

    ConsoleFixture f;
    std::unique_ptr<LoopbackProxy> relay;
};

} // namespace

class TestAlarmSilentServer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theWindowNeverWaitsForASilentServer();
    void theUsersNextActionLooksForTheServerAtOnce();
};

void TestAlarmSilentServer::theWindowNeverWaitsForASilentServer()
{
    if (!TestDatabase::usesPostgres())
        QSKIP("a server that goes silent (ORBWELL_TEST_PG)");
    RelayedProgram program;
    QVERIFY(program.loggedIn());
    ConsoleFixture& f = program.f;
    LoopbackProxy& relay = *program.relay;
    Tmain& main = f.main();
    // A colleague, on a connection straight to the server.
    Database& colleague = f.gui().database().db();
    const QString rep = QStringLiteral("张三");
    Dataset& inbox = f.gui().dataModule1().sendtext();
    MessageService(colleague).post(QStringLiteral("李四"), rep, QStringLiteral("周会改到三点"),
                                   QStringLiteral("正文"));
    QTRY_COMPARE_WITH_TIMEOUT(inbox.count(), 1, 20000);
    QVERIFY(!main.Timer3->isActive());
    MessageBox::clearShown();

    const int connectionsBefore = relay.connectionsMade();
    relay.freezeFor(silenceMs);
    LoopWatch watch;
    // Meanwhile the colleague writes the rep a reminder that is overdue, and a message.
    Reminder overdue;
    overdue.date = Clock::today().addDays(-1);
    overdue.time = QStringLiteral("09:00");
    overdue.owner = rep;
    overdue.namefull = QStringLiteral("北京华信科技有限公司");
    ReminderService(colleague).add(overdue, ReminderService::BackDate::Keep);
    MessageService(colleague).post(QStringLiteral("李四"), rep, QStringLiteral("报价已发"),
                                   QStringLiteral("正文"));
    QVERIFY(QTest::qWaitFor([&relay] { return !relay.silent(); }, 120000));
    QVERIFY2(watch.longestMs() <= standstillMs,
             qPrintable(QStringLiteral("the window stood still for %1 ms").arg(watch.longestMs())));
    QCOMPARE(shownTexts(), QStringList());
    // The alarm looked for the server meanwhile, one read at a time: each waited for its
    // connect time-out (10 s) or the end of the silence.
    const int tries = relay.connectionsMade() - connectionsBefore;
    QVERIFY2(tries >= 1 && tries <= 6, qPrintable(QString::number(tries)));

    // The server back: the bell blinks, and the inbox holds the message.
    QTRY_VERIFY_WITH_TIMEOUT(main.Timer3->isActive(), 60000);
    const bool shown = main.Image_mywarn1->isVisible();
    QTRY_VERIFY(main.Image_mywarn1->isVisible() != shown);
    QTRY_COMPARE_WITH_TIMEOUT(inbox.count(), 2, 20000);
    QVERIFY2(watch.longestMs() <= standstillMs,
             qPrintable(QStringLiteral("the window stood still for %1 ms").arg(watch.longestMs())));
    QCOMPARE(shownTexts(), QStringList());

    // The user's next action: 添加 on the customer list saves a new customer.
    f.open("SpeedButton_a2");
    QVERIFY(saveNewCustomer(f));
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("已添加了一个新的客户.")});
    QCOMPARE(colleague
                 .scalar(QStringLiteral("SELECT COUNT(*) FROM customer WHERE namefull = ?"), {newCustomerName()})
                 .toInt(),
             1);
}

// The server stays silent. Once the alarm's read has found nobody there, the window's own
// connection is taken for lost: the user's next action looks for the server at once, and says
// within its connect time-out that it cannot reach it, where it would wait on the swallowed
// connection for as long as the silence lasts.
void TestAlarmSilentServer::theUsersNextActionLooksForTheServerAtOnce()
{
    if (!TestDatabase::usesPostgres())
        QSKIP("a server that goes silent (ORBWELL_TEST_PG)");
    RelayedProgram program;
    QVERIFY(program.loggedIn());
    ConsoleFixture& f = program.f;
    LoopbackProxy& relay = *program.relay;
    Tmain& main = f.main();
    Database* window = f.gui().dataModule1().ADOConnection1();
    QVERIFY(window && !window->connectionLost());
    MessageBox::clearShown();

    // No read of the alarm under way as the server goes silent (one would wait out the silence):
    // its next read opens a connection of its own into it.
    main.Timer2->stop();
    QTRY_VERIFY(!reminderAlarmOf(main)->reading());
    relay.freeze();
    main.Timer2->start();
    // The alarm's read gives up after its connect time-out (10 s).
    QTRY_VERIFY_WITH_TIMEOUT(window->connectionLost(), 60000);
    QCOMPARE(shownTexts(), QStringList());
    main.Timer2->stop();
    const int connectionsBefore = relay.connectionsMade();
    QElapsedTimer took;
    took.start();
    f.open("SpeedButton_a2");
    qInfo("the customer list said it could not read after %lld ms", took.elapsed());
    QVERIFY2(took.elapsed() < 30000, qPrintable(QString::number(took.elapsed())));
    QCOMPARE(relay.connectionsMade(), connectionsBefore + 1);
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("与数据库服务器的连接已中断，没有读到资料。\n"
                                                      "请检查网络或数据库服务器，稍后再试一次。")});
    relay.cut();
}

ORB_TEST(TestAlarmSilentServer)
} // namespace tst_alarm_silent_server
#include "tst_alarm_silent_server.moc"
