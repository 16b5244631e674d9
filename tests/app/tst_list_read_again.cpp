// Pages opened while the team's server was gone: their list read nothing. An
// action on the list's rows says why it does nothing while the server is still gone, reads the
// list again once it is back and goes no further; the action after works on the row then shown.

#include "core/data/AppContext.h"
#include "core/data/AppDatabase.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "core/session/LoginController.h"
#include "platform/BrowserPane.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/MessageBox.h"
#include "support/Builders.h"
#include "support/GuiTestBase.h"
#include "support/LoopbackProxy.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"
#include "teamwork/messages/MessageService.h"

#include <QTest>
#include <QToolButton>

#include <memory>

namespace tst_list_read_again {

using orb::MessageBox;
using orb::test::lastMessage;

namespace {

const QString serverLostRead = QStringLiteral(
    "与数据库服务器的连接已中断，没有读到资料。\n请检查网络或数据库服务器，稍后再试一次。");
const QString rep = QStringLiteral("管理员");

using ListOf = orb::Dataset& (orb::TDataModule1::*)();

// The administrator logged in through a relay of the test's, with a message of his own.
class RelayedFixture {
public:
    RelayedFixture()
    {
        orb::BrowserPane::setTestMode(true);
        gui_ = std::make_unique<orb::test::GuiTestBase>();
        orb::ConnectionSettings settings = gui_->database().settings();
        relay = std::make_unique<orb::test::LoopbackProxy>(settings.host, settings.port);
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = relay->port();
        gui_->loginController().setDatabaseOpener([settings] { return orb::openAppDatabase(settings); });
        orb::Database& db = gui_->database().db();
        orb::MessageService(db).post(rep, rep, QStringLiteral("周报"), QStringLiteral("正文"));
        orb::test::addRow(db, QStringLiteral("customer"),
                          {{QStringLiteral("namefull"), QStringLiteral("北京华信科技有限公司")},
                           {QStringLiteral("nameshort"), QStringLiteral("华信科技")},
                           {QStringLiteral("nowman"), rep},
                           {QStringLiteral("xsdb"), rep},
                           {QStringLiteral("step"), QStringLiteral("潜在")},
                           {QStringLiteral("followstate"), QStringLiteral("线索跟踪")}});
        loggedIn = gui_->login(QStringLiteral("admin"), QStringLiteral("admin-pw"), {}, rep);
    }
    ~RelayedFixture()
    {
        gui_.reset();
        orb::BrowserPane::setTestMode(false);
    }

    orb::Tmain& main() { return gui_->mainWindow(); }
    orb::Database& db() { return gui_->database().db(); }
    orb::TDataModule1& data() { return gui_->dataModule1(); }
    int stored(const QString& table)
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
    }

    bool loggedIn = false;
    std::unique_ptr<orb::test::LoopbackProxy> relay;

private:
    std::unique_ptr<orb::test::GuiTestBase> gui_;
};

} // namespace

class TestListReadAgain : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void anActionAfterALostReadReadsTheListAgain_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("action");
        QTest::addColumn<ListOf>("list");
        QTest::addColumn<QString>("table");
        // Empty: the page is opened while the server is gone; else it is open, and this 查询
        // fails.
        QTest::addColumn<QString>("query");
        QTest::newRow("消息 删除") << QStringLiteral("SpeedButton359") << QStringLiteral("DBGridEh62")
                                << QStringLiteral("SpeedButton363")
                                << ListOf(&orb::TDataModule1::ADOQuery36) << QStringLiteral("sendtext")
                                << QString();
        // Its question comes before it looks at the list: it asks nothing about a customer
        // nobody sees.
        QTest::newRow("客户 删除") << QStringLiteral("SpeedButton_a2") << QStringLiteral("DBGridEh9")
                                << QStringLiteral("SpeedButton46")
                                << ListOf(&orb::TDataModule1::ADOQuery2) << QStringLiteral("customer")
                                << QStringLiteral("SpeedButton27");
    }

    // The page is opened for the first time while the server is gone.
    void anActionAfterALostReadReadsTheListAgain()
    {
        if (!orb::test::TestDatabase::usesPostgres())
            QSKIP("a server that goes away (ORBWELL_TEST_PG)");
        QFETCH(QString, opener);
        QFETCH(QString, grid);
        QFETCH(QString, action);
        QFETCH(ListOf, list);
        QFETCH(QString, table);
        QFETCH(QString, query);
        RelayedFixture f;
        QVERIFY(f.loggedIn);
        orb::Dataset& rows = (f.data().*list)();
        auto* button = f.main().findChild<QToolButton*>(action);
        auto* view = f.main().findChild<orb::DataGrid*>(grid);
        QVERIFY(button);
        QVERIFY(view);

        if (query.isEmpty()) {
            f.relay->cut();
            MessageBox::clearShown();
            f.main().navigator().open(opener);
        } else {
            QVERIFY(f.main().navigator().open(opener));
            QTRY_COMPARE(rows.count(), 1);
            f.relay->cut();
            MessageBox::clearShown();
            auto* queryButton = f.main().findChild<QToolButton*>(query);
            QVERIFY(queryButton);
            queryButton->click();
        }
        QCOMPARE(rows.count(), 0);
        QCOMPARE(lastMessage(), serverLostRead);

        // The action reads the list again, beside the window, and says why it cannot.
        MessageBox::clearShown();
        button->click();
        QTRY_COMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(lastMessage(), serverLostRead);
        QCOMPARE(rows.count(), 0);

        // Once the server answers, the action reads the list again, into the grid that shows it,
        // does nothing else, and says so.
        f.relay->restore();
        MessageBox::clearShown();
        button->click();
        QTRY_COMPARE(rows.count(), 1);
        QTRY_COMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(lastMessage(), orb::Dataset::readAgainNotice());
        QCOMPARE(view->dataModel(), &rows);
        QCOMPARE(f.stored(table), 1);
        MessageBox::clearShown();

        MessageBox::queueAnswer(MessageBox::Answer::Yes);
        button->click();
        QCOMPARE(MessageBox::shown().size(), 1); // the question
        QCOMPARE(f.stored(table), 0);
        QCOMPARE(rows.count(), 0);
    }
};

ORB_TEST(TestListReadAgain)

} // namespace tst_list_read_again

#include "tst_list_read_again.moc"
