// The incoming-call window 来电处理 on a small company, logged in as 张三: the search by telephone
// and by name, the reminder for the tracking rep (time, kind, opportunity, owner, pools), 跟踪 on
// the own and on another rep's customer (the contact or the opportunity platform), the main
// window's icon, and a screenshot.

#include "core/data/TDataModule1.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Tmain.h"
#include "customers/contacts/tst_contacts_fixture.h"
#include "customers/desk/ContactPlatform.h"
#include "customers/telephony/CallLookup.h"
#include "customers/telephony/Tcallcome.h"
#include "opportunities/console/OpportunityConsole.h"
#include "opportunities/desk/OpportunityPlatform.h"
#include "platform/Clock.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/MessageBox.h"
#include "support/Builders.h"
#include "support/GuiTestBase.h"
#include "support/ModalDialogs.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QToolButton>

namespace tst_callcome {

using namespace orb;
using namespace orb::test;
using namespace orb::test::contacts;

// Drives the incoming-call window through its own fields and buttons and checks what it leaves
// behind. The fixture logs in, fixes the clock and opens the window with actions that merely
// record which platform was asked for; one test goes through the main window's icon instead and
// meets the real platforms. Search results are read from the data module's dataset, reminders from
// the table mywarn, and messages from the list MessageBox keeps. Because a click runs its whole
// handler, the answer to a question must be queued before the click that raises it.
class CallFixture {
public:
    // The order counts: the company and the login must be in the database before login() is
    // called, and messages are cleared last so that a test sees just its own.
    CallFixture()
    {
        gui_ = std::make_unique<GuiTestBase>();
        Database& db = gui_->database().db();
        addCompany(db, QStringLiteral("个人"), allRights());
        enableLogin(db, QStringLiteral("zhang"));
        QVERIFY(gui_->login(QStringLiteral("zhang"), QStringLiteral("secret")));
        // A default for tests that do not care about the time. A test that does must set the clock
        // after building the fixture, or this line overwrites it.
        Clock::setFixed(QDateTime(today(), QTime(10, 58)));
        MessageBox::clearShown();
    }

    Database& db() { return *gui_->dataModule1().ADOConnection1(); }
    Tmain& main() { return gui_->mainWindow(); }
    // The dataset the window searches into. It belongs to the data module, not to the window, so
    // it can be looked at before the first search and after the window has closed.
    Dataset& found() { return gui_->dataModule1().ADOQuery33(); }
    ContactPlatform& platform() { return *gui_->modules().contactPlatform; }
    GuiTestBase& gui() { return *gui_; }

    // The window as the icon opens it, without its modal loop; `opened` records where 跟踪 went.
    std::unique_ptr<Tcallcome> window()
    {
        CallcomeActions actions;
        // Both actions capture the fixture, so the window must not outlive it; the tests declare
        // the fixture first, which destroys the window first.
        actions.contactPlatform = [this](qint64 custID) { opened.append({"contact", custID}); };
        actions.opportunityPlatform = [this](qint64 custID) {
            opened.append({"opportunity", custID});
        };
        // The main window is handed over as parent, yet the returned pointer owns the window and
        // deletes it at the end of the test, while the main window still exists.
        auto w = std::make_unique<Tcallcome>(gui_->context(), actions, &main());
        w->show();
        return w;
    }
    // Filling the fields by setText() moves no focus, so both can hold a text at once, although a
    // user who enters one field empties the other.
    void search(Tcallcome& w, const QString& tel, const QString& name)
    {
        w.Edit21->setText(tel);
        w.Edit134->setText(name);
        w.SpeedButton1->click();
    }
    // Makes the customer's row the current one, as a click in the list would. If the customer is
    // not among the results, the current row stays as it is.
    void select(qint64 custID)
    {
        for (int row = 0; row < found().count(); ++row) {
            if (found().fieldValue(row, QStringLiteral("custID")).toLongLong() == custID)
                found().setCurrentRow(row);
        }
    }
    // Keeps the order of the result, so comparing with a list also checks the sorting.
    QList<qint64> foundIds()
    {
        QList<qint64> ids;
        for (int row = 0; row < found().count(); ++row)
            ids.append(found().fieldValue(row, QStringLiteral("custID")).toLongLong());
        return ids;
    }
    int reminders()
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM mywarn")).toInt();
    }
    // The newest reminder is the one with the highest id. Without any reminder the map is empty.
    QVariantMap lastReminder()
    {
        orb::QueryRows row = db().query(QStringLiteral("SELECT xsdb, tsdate, tstime, tstext, custID, "
                                                  "optyID, orderID, namefull, state, warntext "
                                                  "FROM mywarn ORDER BY id DESC"));
        QVariantMap values;
        if (row.next()) {
            // Keys are put in lower case, so tests ask for "custid" and "optyid" however the
            // database spells the columns.
            for (int i = 0; i < row.record().count(); ++i)
                values.insert(row.record().fieldName(i).toLower(), row.value(i));
        }
        return values;
    }

    // One entry per request, in order; comparing the whole list also shows that nothing was opened
    // twice.
    QList<std::pair<QString, qint64>> opened;

private:
    std::unique_ptr<GuiTestBase> gui_;
};

// Each test builds its own CallFixture, so no reminder, search result or recorded action carries
// over to the next one.
class TestCallcome : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void searchByTelephoneOrName_data()
    {
        QTest::addColumn<QString>("tel");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::newRow("telephone part") << "6234567" << "" << QList<qint64>{zhangCustomer};
        // The digits may stand anywhere in the number, and customers of other reps and of a pool
        // are found too: a caller has to be recognised whoever tracks the customer.
        QTest::newRow("digits anywhere, every rep's")
            << "1234" << "" << QList<qint64>{liCustomer, zhaoCustomer, poolCustomer};
        QTest::newRow("full name") << "" << "东方贸易有限" << QList<qint64>{liCustomer};
        QTest::newRow("short name") << "" << "长江" << QList<qint64>{poolCustomer};
        QTest::newRow("both") << "021" << "东方" << QList<qint64>{liCustomer};
        // Taken as a pattern, % would match any name; as a plain character it occurs in none.
        QTest::newRow("% is a character") << "" << "%" << QList<qint64>{};
        // As a pattern, 0_0 would match a number containing 010, for example.
        QTest::newRow("_ is a character") << "0_0" << "" << QList<qint64>{};
    }
    void searchByTelephoneOrName()
    {
        QFETCH(QString, tel);
        QFETCH(QString, name);
        QFETCH(QList<qint64>, ids);
        CallFixture f;
        auto w = f.window();
        f.search(*w, tel, name);
        // The dataset is open even when nothing matches, as in the two rows with special
        // characters.
        QVERIFY(f.found().isOpen());
        QCOMPARE(f.foundIds(), ids);
    }

    // Goes through three situations in one window: no search yet, a search with nothing entered,
    // and a search without a match. In each, the buttons must do nothing, without even a message.
    void emptyFieldsAndEmptyResultDoNothing()
    {
        CallFixture f;
        auto w = f.window();
        // Still closed: the buttons pressed next have no dataset rows to work on and must cope
        // with that.
        QVERIFY(!f.found().isOpen());
        QCOMPARE(w->Memo1->toPlainText(), QString());
        w->BitBtn1->click();
        w->BitBtn2->click();
        // Blanks count as an empty field, so no query is run and the dataset stays closed.
        f.search(*w, QStringLiteral("  "), QString());
        QVERIFY(!f.found().isOpen());
        // This search does run. It leaves an open dataset without rows, a different case for the
        // buttons than a closed one.
        f.search(*w, QStringLiteral("99999"), QString());
        QVERIFY(f.found().isOpen() && f.found().isEmpty());
        w->BitBtn1->click();
        w->BitBtn2->click();
        QCOMPARE(f.reminders(), 0);
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(f.opened.isEmpty());
        QVERIFY(w->isVisible());

        // Entering one field empties the other.
        w->Edit21->setText(QStringLiteral("010"));
        // Emptying hangs on entering the field, not on typing. The focus change may arrive through
        // the event loop, hence the waiting comparison below.
        w->Edit134->setFocus();
        QTRY_COMPARE(w->Edit21->text(), QString());
    }

    // Two minutes ahead, or three minutes past the next hour if that would leave the hour: 10:08
    // gives 10:10, 10:58 gives 11:03, and 23:59 gives 00:03 with the date one day on.
    void reminderForTheTrackingRep_data()
    {
        QTest::addColumn<QTime>("now");
        QTest::addColumn<int>("dayOffset");
        QTest::addColumn<QString>("time");
        QTest::newRow("10:58") << QTime(10, 58) << 0 << "11:03";
        QTest::newRow("10:08") << QTime(10, 8) << 0 << "10:10";
        QTest::newRow("23:59, the next day") << QTime(23, 59) << 1 << "00:03";
    }
    void reminderForTheTrackingRep()
    {
        QFETCH(QTime, now);
        QFETCH(int, dayOffset);
        QFETCH(QString, time);
        CallFixture f;
        // Replaces the time set by the fixture; the window must take the time from Clock, not from
        // the system.
        Clock::setFixed(QDateTime(today(), now));
        auto w = f.window();
        f.search(*w, QString(), QStringLiteral("东方"));
        // The blanks at both ends tell the memo and the stored text apart: the memo keeps them,
        // the reminder is trimmed.
        w->Memo1->setPlainText(QStringLiteral("  请回电报价  "));
        MessageBox::queueAnswer(MessageBox::Answer::Cancel);
        w->BitBtn1->click();

        // Carries the date of the call and the name of the user who took it. The date stays today
        // even when the reminder falls on the next day.
        const QString line =
            today().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 来电   ------张三");
        QCOMPARE(w->Memo1->toPlainText(), QStringLiteral("  请回电报价  \n\n") + line);
        const QVariantMap r = f.lastReminder();
        // The reminder goes to the rep who tracks the customer, while the line in the text names
        // 张三, who is logged in.
        QCOMPARE(r.value("xsdb").toString(), QStringLiteral("李四"));
        QCOMPARE(r.value("tsdate").toDate(), today().addDays(dayOffset));
        QCOMPARE(r.value("tstime").toString(), time);
        QCOMPARE(r.value("tstext").toString(), QStringLiteral("客户跟踪"));
        QCOMPARE(r.value("custid").toLongLong(), liCustomer);
        // A customer tracked without an opportunity: the reminder refers to neither an opportunity
        // nor an order, which is written as 0.
        QCOMPARE(r.value("optyid").toLongLong(), 0);
        QCOMPARE(r.value("orderid").toLongLong(), 0);
        QCOMPARE(r.value("namefull").toString(), QStringLiteral("上海东方贸易有限公司"));
        QCOMPARE(r.value("state").toString(), QStringLiteral("正进行"));
        // Trimming affects the outer ends alone; the two blanks before the line break are inside
        // the text and stay.
        QCOMPARE(r.value("warntext").toString(), QStringLiteral("请回电报价  \n\n") + line);
        QCOMPARE(MessageBox::shown().last().text, CallLookup::closeQuestion());
        QCOMPARE(MessageBox::shown().last().caption, CallLookup::closeCaption());
        // Cancel answered the question whether to close, not whether to store: the reminder is in
        // the table and the window stays open.
        QVERIFY(w->isVisible());

        // A second press stores a second reminder, its text with the line twice; OK closes.
        MessageBox::queueAnswer(MessageBox::Answer::Ok);
        // The memo still holds the line from the first press and gets another, so this reminder
        // carries it twice.
        w->BitBtn1->click();
        QCOMPARE(f.reminders(), 2);
        QCOMPARE(f.lastReminder().value("warntext").toString().count(line), 2);
        QVERIFY(!w->isVisible());
    }

    // The kind comes from the customer's tracking state, not from whether opportunities exist. An
    // opportunity id is stored just for 商机跟踪, and is 0 if there is none to name.
    void reminderKindFollowsTheTrackingState_data()
    {
        QTest::addColumn<QString>("followstate");
        QTest::addColumn<bool>("opportunities");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("optyID");
        QTest::newRow("线索跟踪") << "线索跟踪" << true << "客户跟踪" << qint64(0);
        QTest::newRow("暂停跟踪") << "暂停跟踪" << true << "客户跟踪" << qint64(0);
        QTest::newRow("商机跟踪: the first opportunity")
            << "商机跟踪" << true << "商机跟踪" << qint64(opportunity);
        QTest::newRow("商机跟踪 without opportunity") << "商机跟踪" << false << "商机跟踪" << qint64(0);
        // An empty tracking state still produces a reminder, with an empty kind.
        QTest::newRow("no state") << "" << true << "" << qint64(0);
    }
    void reminderKindFollowsTheTrackingState()
    {
        QFETCH(QString, followstate);
        QFETCH(bool, opportunities);
        QFETCH(QString, kind);
        QFETCH(qint64, optyID);
        CallFixture f;
        f.db().exec(QStringLiteral("UPDATE customer SET followstate = ? WHERE custID = ?"),
                    {followstate, zhangCustomer});
        if (opportunities) {
            // A later opportunity: the first by id is the one meant.
            addRow(f.db(), QStringLiteral("opportunity"),
                   {{QStringLiteral("optyID"), opportunity + 5},
                    {QStringLiteral("custID"), zhangCustomer},
                    {QStringLiteral("state"), QStringLiteral("正进行")}});
        } else {
            // Clears the whole table, so the state says opportunity while no opportunity can be
            // found.
            f.db().exec(QStringLiteral("DELETE FROM opportunity"));
        }
        auto w = f.window();
        f.search(*w, QStringLiteral("62345678"), QString());
        MessageBox::queueAnswer(MessageBox::Answer::Cancel);
        w->BitBtn1->click();
        QCOMPARE(f.lastReminder().value("tstext").toString(), kind);
        QCOMPARE(f.lastReminder().value("optyid").toLongLong(), optyID);
        // The customer is the user's own, so the reminder goes to the user.
        QCOMPARE(f.lastReminder().value("xsdb").toString(), QStringLiteral("张三"));
    }

    // A pool customer has no rep who could be reminded: the user gets a message, nothing is
    // stored, and the memo does not receive the call line.
    void poolCustomerGetsNoReminder()
    {
        CallFixture f;
        auto w = f.window();
        f.search(*w, QString(), QStringLiteral("长江"));
        w->BitBtn1->click();
        QCOMPARE(MessageBox::shown().last().text, CallLookup::poolText());
        QCOMPARE(f.reminders(), 0);
        QCOMPARE(w->Memo1->toPlainText(), QString());
    }

    void trackOnlyOwnCustomers()
    {
        CallFixture f;
        auto w = f.window();
        f.search(*w, QStringLiteral("1234"), QString());
        // The search returns customers of several holders, so the one to be refused is selected
        // explicitly.
        f.select(liCustomer);
        w->BitBtn2->click();
        QCOMPARE(MessageBox::shown().last().text, CallLookup::notOwnText());
        QVERIFY(f.opened.isEmpty());
        QVERIFY(w->isVisible());

        // For the own customer the tracking state decides the target, so it is set to opportunity
        // to make the expected action certain.
        f.db().exec(QStringLiteral("UPDATE customer SET followstate = ? WHERE custID = ?"),
                    {QStringLiteral("商机跟踪"), zhangCustomer});
        f.search(*w, QStringLiteral("62345678"), QString());
        w->BitBtn2->click();
        QCOMPARE(f.opened, (QList<std::pair<QString, qint64>>{{"opportunity", zhangCustomer}}));
        // Opening a platform closes the window, whereas the refusal above left it open.
        QVERIFY(!w->isVisible());
    }

    // The window as the program wires it: 跟踪 on an own customer opens, through the console's
    // list, the contact platform for a paused customer and the opportunity platform on its
    // opportunity for one tracked in an opportunity.
    void trackOpensThePlatformOfTheTrackingState_data()
    {
        QTest::addColumn<QString>("followstate");
        QTest::newRow("暂停跟踪") << QStringLiteral("暂停跟踪");
        QTest::newRow("商机跟踪") << QStringLiteral("商机跟踪");
    }
    void trackOpensThePlatformOfTheTrackingState()
    {
        QFETCH(QString, followstate);
        CallFixture f;
        f.db().exec(QStringLiteral("UPDATE customer SET followstate = ? WHERE custID = ?"),
                    {followstate, zhangCustomer});
        // A failing QVERIFY inside the lambda leaves just the lambda. This flag carries the
        // outcome out, so the test also stops if the window was never reached.
        bool searched = false;
        // Registered before the icon is clicked, because that click does not return until the
        // modal window has closed.
        whenModalShown([&](QWidget* modal) {
            auto* w = qobject_cast<Tcallcome*>(modal);
            QVERIFY(w);
            w->Edit134->setText(QStringLiteral("华信科技"));
            w->SpeedButton1->click();
            searched = f.found().count() == 1;
            w->BitBtn2->click();
        });
        QTest::mouseClick(f.main().findChild<QLabel*>(QStringLiteral("Image_tel")), Qt::LeftButton);
        QVERIFY(searched);
        // A paused customer ends here, on the contact platform; the checks after this block are
        // for the opportunity case.
        if (followstate == QStringLiteral("暂停跟踪")) {
            QCOMPARE(f.main().panelInFront(), f.main().ScrollBox8);
            QCOMPARE(f.platform().custID(), std::optional<qint64>(zhangCustomer));
            QCOMPARE(f.platform().Label99->text(), QStringLiteral("华信科技"));
            return;
        }
        const OpportunityPlatform& desk = *f.gui().modules().opportunityPlatform;
        QCOMPARE(f.main().panelInFront(), f.main().ScrollBox15);
        QCOMPARE(desk.optyID(), std::optional<qint64>(opportunity));
        // The platform was opened on an opportunity, so the customer shown must be the one that
        // called.
        QCOMPARE(desk.Label184->text().toLongLong(), zhangCustomer);
        const OpportunityConsole& console = *f.gui().modules().opportunityConsole;
        QCOMPARE(console.activePage(), OpportunityPage::Running);
        // The cast gives both sides the same pointer type, which QCOMPARE needs. Equal pointers
        // mean the grid shows this very dataset, whose row count is checked next.
        QCOMPARE(console.DBGridEh7->dataModel(),
                 static_cast<QAbstractItemModel*>(&f.gui().dataModule1().ADOQuery4()));
        QCOMPARE(f.gui().dataModule1().ADOQuery4().count(), 1);
    }

    // Produces a picture for the eye; the one thing checked is that it could be saved. The second
    // search replaces the result of the first, so the picture shows the matches by name.
    void screenshotWithResult()
    {
        CallFixture f;
        auto w = f.window();
        f.search(*w, QStringLiteral("1234"), QString());
        f.search(*w, QString(), QStringLiteral("有限公司"));
        w->Memo1->setPlainText(QStringLiteral("客户来电询问报价。"));
        QVERIFY(w->grab().save(QDir::temp().filePath(QStringLiteral("orbwell-callcome.png"))));
    }
};

ORB_TEST(TestCallcome)
} // namespace tst_callcome
#include "tst_callcome.moc"
