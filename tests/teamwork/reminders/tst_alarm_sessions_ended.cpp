// The program left alone while the server ends its sessions (an administrator, a restart, its
// time-out for idle sessions), its alarm ticking meanwhile: it says nothing, and afterwards a
// list opens and a new customer saved in its dialog lands. On a server of the test's own, which
// it may restart; the alarm ticks fast, so that its reads meet the ended sessions many times.

#include "core/data/AppContext.h"
#include "core/mainwindow/Tmain.h"
#include "support/PrivateServer.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"
#include "tst_left_alone.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

namespace tst_alarm_sessions_ended {

using namespace orb;
using namespace orb::test;
using orb::test::console::ConsoleFixture;
using namespace orb::test::reminders;

class TestAlarmSessionsEnded : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (!TestDatabase::usesPostgres())
            QSKIP("the server ends the program's sessions here (ORBWELL_TEST_PG)");
        const QString failure = PrivateServer::forThisProcess().failure();
        if (!failure.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no server of the test's own: ") + failure));
    }

    void theProgramSaysNothingAndWorksOn_data()
    {
        QTest::addColumn<QString>("ended");
        QTest::newRow("terminated by an administrator") << QStringLiteral("terminated");
        QTest::newRow("server restarted") << QStringLiteral("restarted");
        QTest::newRow("idle too long") << QStringLiteral("idle");
    }
    void theProgramSaysNothingAndWorksOn()
    {
        QFETCH(QString, ended);
        ConsoleFixture f;
        QVERIFY(f.login());
        Tmain& main = f.main();
        int ticks = 0;
        QObject::connect(main.Timer2, &QTimer::timeout, &main, [&ticks] { ++ticks; });
        // Its tenth tick, which reads the server, five times a second instead of every ten.
        main.Timer2->setInterval(20);
        const auto tickOn = [&ticks](int more) {
            const int until = ticks + more;
            return QTest::qWaitFor([&] { return ticks >= until; }, 60000);
        };
        QVERIFY(tickOn(20));
        Database& window = f.db();
        const int pid = window.scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
        MessageBox::clearShown();

        if (ended == QLatin1String("terminated")) {
            QVERIFY(f.gui().database().endServerSessions());
        } else if (ended == QLatin1String("restarted")) {
            QVERIFY(PrivateServer::forThisProcess().stop());
            // Meanwhile the tenth ticks find no server at all.
            QVERIFY(tickOn(50));
            QVERIFY(PrivateServer::forThisProcess().start());
        } else {
            window.exec(QStringLiteral("SET idle_session_timeout = 50"));
            QVERIFY(QTest::qWaitFor([pid] { return !TestDatabase::serverLists(pid); }, 30000));
        }
        // Left alone, its timers running.
        QVERIFY(tickOn(100));
        QCOMPARE(shownTexts(), QStringList());

        // The user's next actions: the customer list, and 添加 there saves a new customer.
        f.open("SpeedButton_a2");
        QCOMPARE(ConsoleFixture::names(f.console().DBGridEh9),
                 (QStringList{QStringLiteral("北京华信科技有限公司"), QStringLiteral("上海东方贸易有限公司")}));
        QVERIFY(saveNewCustomer(f));
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("已添加了一个新的客户.")});
        QCOMPARE(window.scalar(QStringLiteral("SELECT COUNT(*) FROM customer WHERE namefull = ?"),
                               {newCustomerName()})
                     .toInt(),
                 1);
        QVERIFY(window.scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt() != pid);
    }
};

ORB_TEST(TestAlarmSessionsEnded)
} // namespace tst_alarm_sessions_ended
#include "tst_alarm_sessions_ended.moc"
