// The reminder-setting dialog 提醒设置 in its four modes and the message reminder 留言提醒, on a
// customer with an opportunity and an order and a fixed clock; then the platforms' and the
// order dialog's 提醒 through the registered dialog.

#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/data/TDataModule2.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "core/reminders/ReminderService.h"
#include "core/reminders/tst_reminders_fixture.h"
#include "customers/contacts/tst_contacts_fixture.h"
#include "opportunities/desk/OpportunityPlatform.h"
#include "opportunities/tst_opportunities_fixture.h"
#include "orders/tracking/Torder.h"
#include "platform/BrowserPane.h"
#include "platform/Clock.h"
#include "platform/db/Dataset.h"
#include "platform/db/TruthValue.h"
#include "platform/ui/DateButton.h"
#include "platform/ui/MessageBox.h"
#include "support/Builders.h"
#include "support/GuiTestBase.h"
#include "support/ModalDialogs.h"
#include "support/RefuseWrites.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"
#include "support/TestRunner.h"
#include "teamwork/reminders/Tmywarn.h"
#include "teamwork/reminders/Tmywarn1.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace tst_reminder_dialogs {

using namespace orb;
using namespace orb::test;
using namespace orb::test::contacts;
using namespace orb::test::reminders;

namespace {

constexpr qint64 order = 7; // 张三's customer's order
const QString zhang = QStringLiteral("张三");
const QString customerName = QStringLiteral("北京华信科技有限公司");

// Both fixtures call this while they set up. It gives the customers, the opportunities and the
// order the back date day(1), 2024-05-16, which differs from today and from the days the tests
// pick, so a moved back date can be told from an untouched one.
void addTheCompany(Database& db)
{
    addCompany(db, QStringLiteral("个人"), allRights());
    enableLogin(db, QStringLiteral("zhang"));
    db.exec(QStringLiteral("UPDATE customer SET backdate = ?"), {day(1)});
    db.exec(QStringLiteral("UPDATE opportunity SET backdate = ?, sellman = ?, xsdb = ?"),
            {day(1), zhang, zhang});
    addRow(db, QStringLiteral("orders"),
           {{QStringLiteral("orderID"), order},
            {QStringLiteral("custID"), zhangCustomer},
            {QStringLiteral("namefull"), customerName},
            {QStringLiteral("nowman"), zhang},
            {QStringLiteral("salesman"), zhang},
            {QStringLiteral("backdate"), day(1)}});
}

// The dialogs on their own: the data module holds the connection, the session is 张三's.
struct DialogFixture {
    TestEnvironment env;
    TestDatabase tdb;
    // Members are constructed in this order and destroyed in reverse: dm and dm2 must exist before
    // context, which is built from them.
    TDataModule1 dm;
    TDataModule2 dm2;
    AppContext context{dm, dm2};

    DialogFixture()
    {
        // The rows go in first, through the test database; take() then hands the connection to the
        // data module, and from there on db() reaches it through ADOConnection1.
        addTheCompany(tdb.db());
        dm.setConnection(tdb.take());
        context.session().setCurrentRep(zhang);
        // Loads the alarm's set for 张三 while mywarn is still empty, so timewarn() starts at 0 and
        // later counts come from the test's own reminders. It needs the connection set above.
        reloadOpenReminders(dm, zhang);
        // The dialogs take their starting date from this clock, 2024-05-15, but not its time: they
        // start at 00:00, not at 09:30.
        Clock::setFixed(QDateTime(today(), QTime(9, 30)));
        // Shown messages are recorded statically, so lastMessage() could otherwise return the text
        // of an earlier test.
        MessageBox::clearShown();
    }
    ~DialogFixture() { Clock::release(); }
    Database& db() { return *dm.ADOConnection1(); }

    // Opens the dialog (as its opener does, modally), lets `act` fill it and presses 确定.
    template <typename Dialog>
    void confirm(Dialog& dialog, const std::function<void(Dialog&)>& act)
    {
        // show() returns at once, unlike exec(), so act runs straight on the open dialog and the
        // caller can still inspect it after 确定, whether it closed or stayed open.
        dialog.show();
        act(dialog);
        // A failed check inside act returns from act alone; the click still follows, though the
        // test is already marked as failed.
        dialog.SpeedButton1->click();
    }
};

// The program: the main window with every module, logged in as 张三.
struct ProgramFixture {
    ProgramFixture()
    {
        BrowserPane::setTestMode(true);
        gui = std::make_unique<GuiTestBase>();
        addTheCompany(gui->database().db());
        Clock::setFixed(QDateTime(today(), QTime(9, 30)));
        MessageBox::clearShown();
    }
    ~ProgramFixture()
    {
        // The window goes first, while the panes' test mode and the fixed clock still hold; the
        // member's own destruction would come only after this body.
        gui.reset();
        BrowserPane::setTestMode(false);
        Clock::release();
    }
    bool login() { return gui->login(QStringLiteral("zhang"), QStringLiteral("secret")); }
    Tmain& main() { return gui->mainWindow(); }
    Database& db() { return *gui->dataModule1().ADOConnection1(); }

    // A pointer, not a plain member, because a member would be constructed before the constructor
    // body could switch the test mode on.
    std::unique_ptr<GuiTestBase> gui;
};

} // namespace

// Each test builds its own fixture with its own database, so reminder ids start afresh and no test
// depends on another's rows.
class TestReminderDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void followUpStoresItsRowAndBackDate_data();
    void followUpStoresItsRowAndBackDate();
    void theDateBoxTakesOnlyThePickersDate();
    void malformedTimeIsRefused();
    void refusedBackDateKeepsTheDialog();
    void editKeepsWhatItIsAbout();
    void editWithoutReminder();
    void messageReminder();
    void platformsOpenTheirReminders();
    void screenshots();
};

// optyID and orderID are the ids expected in the stored row, with 0 for those the mode must drop;
// table, key and record name the one row whose back date must move.
void TestReminderDialogs::followUpStoresItsRowAndBackDate_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qint64>("optyID");
    QTest::addColumn<qint64>("orderID");
    QTest::addColumn<QString>("table"); // whose back date moves
    QTest::addColumn<QString>("key");
    QTest::addColumn<qint64>("record");
    QTest::newRow("Tag 1 客户跟踪") << 1 << "客户跟踪" << qint64(0) << qint64(0) << "customer"
                                   << "custID" << zhangCustomer;
    QTest::newRow("Tag 3 商机跟踪") << 3 << "商机跟踪" << opportunity << qint64(0) << "opportunity"
                                   << "optyID" << opportunity;
    QTest::newRow("Tag 4 订单跟踪") << 4 << "订单跟踪" << qint64(0) << order << "orders"
                                   << "orderID" << order;
}

// Shown with today, 00:00 and 正进行; 确定 stores the reminder of the mode with the customer's
// name and moves exactly one back date to the chosen day.
void TestReminderDialogs::followUpStoresItsRowAndBackDate()
{
    QFETCH(int, tag);
    QFETCH(QString, kind);
    QFETCH(qint64, optyID);
    QFETCH(qint64, orderID);
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(qint64, record);
    DialogFixture f;
    // Taken before the dialog opens, so the comparison further down covers everything that filling
    // and confirming does to the followed tables.
    const QStringList before = followedContents(f.db());

    // The opener knows the record; the other ids stay 0 even when it passes them.
    Tmywarn w(f.context, ReminderMode(tag), {zhangCustomer, opportunity, order, 0});
    // The lambda first checks what an untouched dialog shows, then fills it with input that needs
    // tidying: 9:05 lacks the leading zero and the message has blanks around it.
    f.confirm<Tmywarn>(w, [](Tmywarn& d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("提醒设置"));
        QCOMPARE(d.Edit3->text(), QStringLiteral("2024-05-15"));
        QCOMPARE(d.Edit4->text(), QStringLiteral("00:00"));
        QCOMPARE(d.ComboBox1->currentText(), QStringLiteral("正进行"));
        QCOMPARE(items(d.ComboBox1), (QStringList{"正进行", "暂停"}));
        QVERIFY(d.Memo1->toPlainText().isEmpty());
        d.DateTimePicker1->pick(day(3));
        d.Edit4->setText(QStringLiteral("9:05"));
        d.Memo1->setPlainText(QStringLiteral("  再打电话  "));
    });
    QCOMPARE(lastMessage(), QStringLiteral("已成功设置了提醒时间."));
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Accepted));

    QCOMPARE(count(f.db(), "mywarn"), 1);
    const QVariantMap row = reminderRow(f.db(), 1); // the first id of an empty table
    QCOMPARE(row.value("tstext").toString(), kind);
    QCOMPARE(row.value("custid").toLongLong(), zhangCustomer);
    QCOMPARE(row.value("optyid").toLongLong(), optyID);
    QCOMPARE(row.value("orderid").toLongLong(), orderID);
    QCOMPARE(row.value("namefull").toString(), customerName);
    QCOMPARE(row.value("xsdb").toString(), zhang);
    QCOMPARE(row.value("state").toString(), QStringLiteral("正进行"));
    QCOMPARE(toDate(row.value("tsdate")), day(3));
    QCOMPARE(row.value("tstime").toString(), QStringLiteral("09:05"));
    QCOMPARE(row.value("warntext").toString(), QStringLiteral("再打电话"));
    const QStringList after = followedContents(f.db());
    // followedContents and followedTables share one order, so index i names the table whose
    // contents are compared. The table that should change is skipped here and checked through its
    // back date below.
    for (int i = 0; i < after.size(); ++i) {
        if (followedTables().at(i).first != table)
            QCOMPARE(after.at(i), before.at(i));
    }
    QCOMPARE(backdate(f.db(), table, key, record), day(3));
    // The alarm's set holds it.
    QCOMPARE(f.dm.timewarn().count(), 1);
}

void TestReminderDialogs::theDateBoxTakesOnlyThePickersDate()
{
    DialogFixture f;
    Tmywarn w(f.context, ReminderMode::Customer, {zhangCustomer, 0, 0, 0});
    w.show();
    QVERIFY(w.Edit3->isReadOnly());
    // The key events go to the focused box, so it is the read-only state that keeps the text, not
    // a missing focus.
    w.Edit3->setFocus();
    QTest::keyClicks(w.Edit3, QStringLiteral("2030-01-01"));
    QCOMPARE(w.Edit3->text(), QStringLiteral("2024-05-15"));
    QCOMPARE(w.DateTimePicker1->date(), today());
    // Two days back from 15 May gives 13 May: the picker fills the box, and a past date is not
    // refused at this point.
    w.DateTimePicker1->pick(day(-2));
    QCOMPARE(w.Edit3->text(), QStringLiteral("2024-05-13"));
    w.close();

    // The message reminder has its own box and picker, so the link between them is checked again:
    // 15 May plus ten days is 25 May.
    Tmywarn1 w1(f.context);
    w1.show();
    QVERIFY(w1.Edit3->isReadOnly());
    w1.DateTimePicker1->pick(day(10));
    QCOMPARE(w1.Edit3->text(), QStringLiteral("2024-05-25"));
}

void TestReminderDialogs::malformedTimeIsRefused()
{
    DialogFixture f;
    Tmywarn w(f.context, ReminderMode::Customer, {zhangCustomer, 0, 0, 0});
    // The dot in place of the colon is the whole mistake here; 9:05, with the same digits, is
    // accepted in followUpStoresItsRowAndBackDate.
    f.confirm<Tmywarn>(w, [](Tmywarn& d) { d.Edit4->setText(QStringLiteral("9.05")); });
    QCOMPARE(lastMessage(), QStringLiteral("提醒时间格式不正确,请按hh:mm输入。"));
    QVERIFY(w.isVisible());
    QCOMPARE(w.Edit4->text(), QStringLiteral("9.05"));
    QCOMPARE(count(f.db(), "mywarn"), 0);
    // A refused time leaves nothing half done: no reminder is stored and the back date is still
    // the one the fixture set.
    QCOMPARE(backdate(f.db(), "customer", "custID", zhangCustomer), day(1));
}

// A refused back date writes no reminder either; the dialog stays open with its values and shows
// the database's error.
void TestReminderDialogs::refusedBackDateKeepsTheDialog()
{
    DialogFixture f;
    // Makes the database refuse updates of opportunity; the condition 1 = 1 holds for any row.
    // Writes to mywarn are not blocked, so a reminder left behind would show that the two writes
    // are not kept together.
    refuseWrites(f.db(), QStringLiteral("opportunity"), QStringLiteral("UPDATE"),
                 QStringLiteral("1 = 1"), QStringLiteral("backdate refused"));
    Tmywarn w(f.context, ReminderMode::Opportunity, {zhangCustomer, opportunity, 0, 0});
    f.confirm<Tmywarn>(w, [](Tmywarn& d) {
        d.DateTimePicker1->pick(day(4));
        d.Memo1->setPlainText(QStringLiteral("报价"));
    });
    QVERIFY(lastMessage().contains(QStringLiteral("backdate refused")));
    QVERIFY(w.isVisible());
    QCOMPARE(w.Edit3->text(), QStringLiteral("2024-05-19"));
    QCOMPARE(w.Memo1->toPlainText(), QStringLiteral("报价"));
    QCOMPARE(count(f.db(), "mywarn"), 0);
    QCOMPARE(backdate(f.db(), "opportunity", "optyID", opportunity), day(1));
}

// Tag 2 edits the list's current reminder: date, time, state and message change, what it is about
// stays; 暂停 takes it out of the alarm's set, and a reminder made paused never enters it.
void TestReminderDialogs::editKeepsWhatItIsAbout()
{
    DialogFixture f;
    // Becomes id 1, as the first row of the table; the order's reminder below becomes id 2. The
    // edit relies on these two ids.
    Tmywarn paused(f.context, ReminderMode::Customer, {zhangCustomer, 0, 0, 0});
    f.confirm<Tmywarn>(paused, [](Tmywarn& d) { d.ComboBox1->setCurrentText(QStringLiteral("暂停")); });
    QCOMPARE(reminderRow(f.db(), 1).value("state").toString(), QStringLiteral("暂停"));
    QCOMPARE(f.dm.timewarn().count(), 0);
    Tmywarn open(f.context, ReminderMode::Order, {zhangCustomer, 0, order, 0});
    // The date is left alone, so the order's back date moves from day(1) to today, 2024-05-15,
    // which the last check of this test relies on.
    f.confirm<Tmywarn>(open, [](Tmywarn& d) { d.Memo1->setPlainText(QStringLiteral(" 发货 ")); });
    QCOMPARE(f.dm.timewarn().count(), 1);

    Dataset& list = f.dm.ADOQuery31();
    list.open(QStringLiteral("SELECT * FROM mywarn WHERE xsdb = ? ORDER BY id"), {zhang});
    // Rows count from 0 and the list is sorted by id, so row 1 is reminder 2, the order's. With
    // the first row left current the edit would hit the paused one.
    list.setCurrentRow(1);
    const QVariantMap before = reminderRow(f.db(), 2);
    bool shown = false;
    // The handler is registered before the dialog opens, since editCurrentReminder does not return
    // until the modal dialog has closed.
    whenModalShown([&](QWidget* modal) {
        auto* d = qobject_cast<Tmywarn*>(modal);
        QVERIFY(d);
        // Set in the handler and checked after it: if no dialog came up, the checks in here would
        // be skipped without a word.
        shown = true;
        QCOMPARE(d->Tag(), 2);
        QCOMPARE(d->Edit3->text(), QStringLiteral("2024-05-15"));
        QCOMPARE(d->Edit4->text(), QStringLiteral("00:00"));
        QCOMPARE(d->Memo1->toPlainText(), QStringLiteral("发货"));
        QVERIFY(d->SpeedButton1->isEnabled());
        d->DateTimePicker1->pick(day(6));
        d->Edit4->setText(QStringLiteral("14:30"));
        d->ComboBox1->setCurrentText(QStringLiteral("暂停"));
        d->Memo1->setPlainText(QStringLiteral("改期"));
        d->SpeedButton1->click();
    });
    editCurrentReminder(nullptr, f.context);
    QVERIFY(shown);
    QCOMPARE(lastMessage(), QStringLiteral("已成功设置了提醒时间."));
    const QVariantMap after = reminderRow(f.db(), 2);
    for (const char* same : {"tstext", "custid", "optyid", "orderid", "namefull", "xsdb"})
        QCOMPARE(after.value(same), before.value(same));
    QCOMPARE(toDate(after.value("tsdate")), day(6));
    QCOMPARE(after.value("tstime").toString(), QStringLiteral("14:30"));
    QCOMPARE(after.value("state").toString(), QStringLiteral("暂停"));
    QCOMPARE(after.value("warntext").toString(), QStringLiteral("改期"));
    // 1 before the edit, 0 after: changing the state to 暂停 must reach the alarm's set at once, not
    // just the table.
    QCOMPARE(f.dm.timewarn().count(), 0);
    // The list shows what is stored.
    QCOMPARE(list.field(QStringLiteral("state")).toString(), QStringLiteral("暂停"));
    // Read from the dataset opened before the edit and not reopened by the test, so the edit
    // itself has to refresh it.
    QCOMPARE(list.field(QStringLiteral("tstime")).toString(), QStringLiteral("14:30"));
    // The order's back date moved with the new reminder only, not with the edit.
    QCOMPARE(backdate(f.db(), "orders", "orderID", order), today());
}

// With nothing to edit (an empty list, or the reminder deleted meanwhile) 确定 is disabled.
void TestReminderDialogs::editWithoutReminder()
{
    DialogFixture f;
    Dataset& list = f.dm.ADOQuery31();
    list.open(QStringLiteral("SELECT * FROM mywarn WHERE xsdb = ? ORDER BY id"), {zhang});
    QVERIFY(list.isEmpty());
    bool disabled = false;
    whenModalShown([&](QWidget* modal) {
        auto* d = qobject_cast<Tmywarn*>(modal);
        QVERIFY(d);
        disabled = !d->SpeedButton1->isEnabled();
        // click() does nothing on a disabled button, so no reminder may come of it; reject() is
        // then needed to close the dialog and let editCurrentReminder return.
        d->SpeedButton1->click();
        d->reject();
    });
    editCurrentReminder(nullptr, f.context);
    QVERIFY(disabled);
    QVERIFY(lastMessage().isEmpty());
    QCOMPARE(count(f.db(), "mywarn"), 0);

    addRow(f.db(), QStringLiteral("mywarn"),
           {{QStringLiteral("id"), 5}, {QStringLiteral("xsdb"), zhang},
            {QStringLiteral("tstext"), QStringLiteral("留言")}});
    list.open(QStringLiteral("SELECT * FROM mywarn WHERE xsdb = ? ORDER BY id"), {zhang});
    f.db().exec(QStringLiteral("DELETE FROM mywarn"));
    // In this mode the fourth value picks the reminder; 5 no longer exists, so the dialog has
    // nothing to load.
    Tmywarn gone(f.context, ReminderMode::MySettings, {0, 0, 0, 5});
    gone.show();
    QVERIFY(!gone.SpeedButton1->isEnabled());
    QCOMPARE(count(f.db(), "mywarn"), 0);
}

// 留言提醒: today, 00:00, an empty focused memo; 确定 adds a 留言 of the rep's own without a message
// and touches no other table.
void TestReminderDialogs::messageReminder()
{
    DialogFixture f;
    const QString customers = contents(f.db(), QStringLiteral("customer"), QStringLiteral("custID"));
    const int opportunities = count(f.db(), QStringLiteral("opportunity"));
    const int orders = count(f.db(), QStringLiteral("orders"));
    // A bare row with id 3 makes the next id 4, which shows that numbering goes on from the
    // highest id in use and does not fill the gap at 1.
    addRow(f.db(), QStringLiteral("mywarn"), {{QStringLiteral("id"), 3}});
    Tmywarn1 w(f.context);
    f.confirm<Tmywarn1>(w, [](Tmywarn1& d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("留言提醒"));
        QCOMPARE(d.Edit3->text(), QStringLiteral("2024-05-15"));
        QCOMPARE(d.Edit4->text(), QStringLiteral("00:00"));
        QVERIFY(d.Memo1->toPlainText().isEmpty());
        QCOMPARE(d.focusWidget(), d.Memo1);
        d.DateTimePicker1->pick(day(2));
        d.Edit4->setText(QStringLiteral("7:45"));
        d.Memo1->setPlainText(QStringLiteral(" 交周报 "));
    });
    QVERIFY(lastMessage().isEmpty());
    QVERIFY(!w.isVisible());
    const QVariantMap row = reminderRow(f.db(), 4);
    QCOMPARE(row.value("tstext").toString(), QStringLiteral("留言"));
    for (const char* id : {"custid", "optyid", "orderid"})
        QCOMPARE(row.value(id).toLongLong(), 0);
    QCOMPARE(row.value("namefull").toString(), QString());
    QCOMPARE(row.value("state").toString(), QStringLiteral("正进行"));
    QCOMPARE(row.value("xsdb").toString(), zhang);
    QCOMPARE(toDate(row.value("tsdate")), day(2));
    QCOMPARE(row.value("tstime").toString(), QStringLiteral("07:45"));
    QCOMPARE(row.value("warntext").toString(), QStringLiteral("交周报"));
    QCOMPARE(contents(f.db(), QStringLiteral("customer"), QStringLiteral("custID")), customers);
    QCOMPARE(count(f.db(), QStringLiteral("opportunity")), opportunities);
    QCOMPARE(count(f.db(), QStringLiteral("orders")), orders);
    // The new reminder alone: the bare row 3 was added with neither rep nor state and does not
    // count.
    QCOMPARE(f.dm.timewarn().count(), 1);
}

// Once the dialog is registered, the opportunity platform's and the order dialog's 提醒 show and
// open it on their records, and nothing opens without one; the strip's 留言提醒 opens the message
// reminder.
void TestReminderDialogs::platformsOpenTheirReminders()
{
    ProgramFixture f;
    QVERIFY(f.login());
    // The name must be known to the navigator first: otherwise the loop below would prove nothing,
    // as an unregistered dialog would not open either.
    QVERIFY(f.main().navigator().hasDialog(QStringLiteral("Tmywarn")));
    // Without a record open where 提醒 was pressed nothing opens.
    for (int tag : {1, 3, 4}) {
        QVERIFY(!opensAModal([&] {
            f.main().navigator().openDialog(QStringLiteral("Tmywarn"), &f.main(), tag);
        }));
    }

    Dataset& opportunities = f.gui->dataModule1().ADOQuery4();
    opportunities.open(QStringLiteral("SELECT * FROM opportunity WHERE optyID = ?"), {opportunity});
    OpportunityPlatform& platform = *f.gui->modules().opportunityPlatform;
    platform.SpeedButton59Click();
    // isVisibleTo() asks whether the button would show once the platform does, so the check does
    // not depend on the window being on screen.
    QVERIFY(platform.SpeedButton135->isVisibleTo(&platform));
    // Copied out of the dialog, because it is gone by the time the checks run.
    ReminderTarget seen;
    int tag = 0;
    whenModalShown([&](QWidget* modal) {
        auto* d = qobject_cast<Tmywarn*>(modal);
        QVERIFY(d);
        tag = d->Tag();
        seen = d->target();
        d->DateTimePicker1->pick(day(3));
        d->SpeedButton1->click();
    });
    platform.SpeedButton135->click();
    QCOMPARE(tag, 3);
    QCOMPARE(seen.custID, zhangCustomer);
    QCOMPARE(seen.optyID, opportunity);
    QCOMPARE(backdate(f.db(), "opportunity", "optyID", opportunity), day(3));
    QCOMPARE(platform.Edit6->text(), QStringLiteral("2024-05-18"));

    Dataset& orders = f.gui->dataModule1().ADOQuery5();
    orders.open(QStringLiteral("SELECT * FROM orders WHERE orderID = ?"), {order});
    tag = 0;
    bool buttonShown = false;
    whenModalShown([&](QWidget* modal) {
        auto* dialog = qobject_cast<Torder*>(modal);
        QVERIFY(dialog);
        buttonShown = dialog->SpeedButton12->isVisibleTo(dialog);
        // Two modal dialogs are nested here. The inner handler is registered once the order dialog
        // is up, and has to be in place before the click below, which blocks until the reminder
        // closes.
        whenModalShown([&](QWidget* inner) {
            auto* d = qobject_cast<Tmywarn*>(inner);
            QVERIFY(d);
            tag = d->Tag();
            seen = d->target();
            d->DateTimePicker1->pick(day(8));
            d->SpeedButton1->click();
        });
        dialog->SpeedButton12->click();
        dialog->reject();
    });
    f.main().navigator().openDialog(QStringLiteral("Torder"), &f.main(), 1);
    QVERIFY(buttonShown);
    QCOMPARE(tag, 4);
    QCOMPARE(seen.custID, zhangCustomer);
    QCOMPARE(seen.orderID, order);
    QCOMPARE(backdate(f.db(), "orders", "orderID", order), day(8));
    // id 2, because the opportunity's reminder took id 1 and the attempts without a record at the
    // start stored nothing.
    QCOMPARE(reminderRow(f.db(), 2).value("tstext").toString(), QStringLiteral("订单跟踪"));

    bool message = false;
    whenModalShown([&](QWidget* modal) {
        message = qobject_cast<Tmywarn1*>(modal) != nullptr;
        static_cast<QDialog*>(modal)->reject();
    });
    QTest::mouseClick(f.main().Image_newwarn, Qt::LeftButton);
    QVERIFY(message);
}

// The two dialogs as a user sees them, for the record (written beside the test executable).
void TestReminderDialogs::screenshots()
{
    DialogFixture f;
    const QDir out(QCoreApplication::applicationDirPath());
    Tmywarn w(f.context, ReminderMode::Customer, {zhangCustomer, 0, 0, 0});
    w.show();
    w.Memo1->setPlainText(QStringLiteral("回访王建国，确认报价。"));
    // save() returns false when the file cannot be written, so an unwritable folder fails the
    // test.
    QVERIFY(w.grab().save(out.filePath(QStringLiteral("Tmywarn.png"))));
    Tmywarn1 w1(f.context);
    w1.show();
    QVERIFY(w1.grab().save(out.filePath(QStringLiteral("Tmywarn1.png"))));
}

ORB_TEST(TestReminderDialogs)
} // namespace tst_reminder_dialogs
#include "tst_reminder_dialogs.moc"
