// The contact platform 客户跟踪平台 offscreen, logged in as a rep of a small company: opening from
// the console's tabs, the pending record of 保存 and 添加 and a note typed after the record, next
// and previous with and without the leave confirmation, the last contact date, the refused dates,
// the reminder's call-back date, the other windows it opens, and a screenshot on a customer with
// three records.

#include "app/Modules.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Marquee.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "customers/console/CustomerConsole.h"
#include "customers/contacts/PersonsTab.h"
#include "customers/contacts/tst_contacts_fixture.h"
#include "customers/desk/ContactPlatform.h"
#include "customers/telephony/Tfaxform.h"
#include "customers/desk/Tback_cust.h"
#include "customers/telephony/TfrmTAPICall.h"
#include "platform/BrowserPane.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "platform/Shell.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/MessageBox.h"
#include "support/GuiTestBase.h"
#include "support/ModalDialogs.h"
#include "support/TestDatabase.h"
#include "support/UserInput.h"
#include "support/TestRunner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace tst_contact_platform {

using namespace orb;
using namespace orb::test;
using namespace orb::test::contacts;

namespace {

// Together with zhangCustomer these make the three rows of the rep's own list, enough to step from
// a first through a middle to a last one.
constexpr qint64 secondCustomer = 6; // 张三's, no records
constexpr qint64 thirdCustomer = 7;  // 张三's, no records

// The text of one of the entry's fields: a memo, a line or an editable list.
QString entryText(QWidget* field)
{
    // The kinds are tried in turn and the last cast is not checked, so the field must be a memo, a
    // list or a line; with another widget the pointer would be null.
    if (auto* memo = qobject_cast<QPlainTextEdit*>(field))
        return memo->toPlainText();
    if (auto* box = qobject_cast<QComboBox*>(field))
        return box->currentText();
    return qobject_cast<QLineEdit*>(field)->text();
}

// The counterpart of entryText, with the same three kinds. On a list it changes the text only if
// the list is editable or has such an item.
void setEntryText(QWidget* field, const QString& text)
{
    if (auto* memo = qobject_cast<QPlainTextEdit*>(field))
        memo->setPlainText(text);
    else if (auto* box = qobject_cast<QComboBox*>(field))
        box->setCurrentText(text);
    else
        qobject_cast<QLineEdit*>(field)->setText(text);
}

// Holds the logged-in program together with the rows that the platform shows. The constructor
// writes the company, two more customers, the curve, the word lists and the rep's settings, fixes
// the clock and empties what earlier tests recorded. A test then adds records if it needs them,
// logs in, and reaches the platform through the console as a user would. The console's list, the
// history and the persons are datasets shared with the program, so moving a row here moves it
// there as well.
class PlatformFixture {
public:
    PlatformFixture()
    {
        // Set before the first window exists and taken back in the destructor after the last one
        // is gone.
        BrowserPane::setTestMode(true);
        gui_ = std::make_unique<GuiTestBase>();
        Database& db = gui_->database().db();
        addCompany(db, QStringLiteral("个人"), allRights());
        enableLogin(db, QStringLiteral("zhang"));
        addCompanyCustomer(db, secondCustomer, "北京华信软件有限公司", "华信软件", "张三", "周静",
                           "010-88887777");
        addCompanyCustomer(db, thirdCustomer, "天津海河化工有限公司", "海河化工", "张三", "马力",
                           "022-23456789");
        // There is no WHERE, so every customer gets the same curve, step and stored date,
        // 2024-05-19. Tests can step from one to the next and expect the same start values.
        db.exec(QStringLiteral("UPDATE customer SET followset = ?, followstep = ?, backdate = ?"),
                {QStringLiteral("系统默认"), QStringLiteral("02 初步接触"), day(4)});
        // The shared curve every database starts with, with days that tell the contact counts apart.
        db.exec(QStringLiteral("UPDATE curve SET times2 = 1, times3 = 2, times4 = 3, times5 = 4, "
                               "later = 5 WHERE title = ?"),
                {QStringLiteral("系统默认")});
        addOption(db, QStringLiteral("联系结果"), QStringLiteral("有意向"));
        addRow(db, QStringLiteral("ctcwords"), {{QStringLiteral("words"), QStringLiteral("客户要求报价。")},
                                                {QStringLiteral("xsdb"), QStringLiteral("张三")}});
        // Stored with blanks around it; the marquee is expected to show the sentence without them.
        addRow(db, QStringLiteral("powerwords"), {{QStringLiteral("xsdb"), QStringLiteral("张三")},
                                                  {QStringLiteral("custfollow"), QStringLiteral(" 每一个电话都是机会! ")}});
        db.exec(QStringLiteral("UPDATE users SET phone = 1 WHERE username = 'zhang'"));
        // 王建国 gets a fax number and an address of his own, so the tests can tell the person's
        // values from the customer's.
        db.exec(QStringLiteral("UPDATE ctcperson SET fax = ?, email = ? WHERE ctcname = ?"),
                {QStringLiteral("010-62345679"), QStringLiteral("wjg@huaxin.cn"), QStringLiteral("王建国")});
        // Fixed at 14:07 today: the time written into a record and every date counted from today
        // can then be compared exactly.
        Clock::setFixed(QDateTime(today(), QTime(14, 7)));
        // Messages and started programs are recorded statically; what an earlier test left would
        // spoil the counts.
        MessageBox::clearShown();
        Shell::clearRecorded();
    }
    ~PlatformFixture()
    {
        // The windows go first, while the browser panes are still in test mode.
        gui_.reset();
        BrowserPane::setTestMode(false);
    }

    // Three records of 张三's customer, on three days, the newest two days ago.
    void addThreeRecords()
    {
        // Texts and days belong together by index, oldest first, while the history lists the
        // newest first: row 0 there is the last text here.
        const char* texts[] = {"第一次电话，介绍了产品。", "客户要求寄资料。", "约好下周演示。"};
        const int days[] = {-20, -9, -2};
        for (int i = 0; i < 3; ++i) {
            // The helper sets the customer, the day and the text; the remaining columns follow by
            // the id it returns.
            const qint64 id = addContact(db(), zhangCustomer, day(days[i]), {}, QString::fromUtf8(texts[i]));
            // The counter ends up in the time, 10:30, 10:31 and 10:32, so each record can be
            // recognised by it.
            db().exec(QStringLiteral("UPDATE contact SET contactman = ?, result = ?, calltime = ?, "
                                     "add1 = ?, nameshort = ? WHERE contactID = ?"),
                      {QStringLiteral("王建国"), QStringLiteral("有意向"), QStringLiteral("3.5"),
                       QStringLiteral("10:3%1").arg(i), QStringLiteral("华信科技"), id});
        }
    }

    bool login() { return gui_->login(QStringLiteral("zhang"), QStringLiteral("secret")); }
    Tmain& main() { return gui_->mainWindow(); }
    CustomerConsole& console() { return *gui_->modules().customerConsole; }
    ContactPlatform& platform() { return *gui_->modules().contactPlatform; }
    Dataset& customers() { return gui_->dataModule1().ADOQuery2(); }
    Dataset& contacts() { return gui_->dataModule1().ADOQuery3(); }
    Dataset& persons() { return gui_->dataModule1().ADOQuery8(); }
    SqlEngine engine() { return gui_->database().engine(); }
    // The program's connection once logged in, the test's own before.
    Database& db()
    {
        // addThreeRecords is called before login and the checks come after it, and both pass
        // through here: the pointer is null until the program has its connection.
        Database* program = gui_->dataModule1().ADOConnection1();
        return program ? *program : gui_->database().db();
    }

    // The console in the personal view on tab 0, its list on the customer with that id.
    void openConsoleAt(qint64 custID)
    {
        // Needs a successful login, since the button lists the customers of the logged-in rep.
        main().findChild<QToolButton*>(QStringLiteral("SpeedButton_a2"))->click();
        // The row is looked up by id, so the tests do not depend on how the list is sorted. An id
        // that is not listed leaves the current row as the console set it.
        for (int row = 0; row < customers().count(); ++row) {
            if (customers().fieldValue(row, QStringLiteral("custID")).toLongLong() == custID)
                customers().setCurrentRow(row);
        }
    }
    void openPlatformOn(qint64 custID)
    {
        openConsoleAt(custID);
        // The platform opens on the console's current row, so the row has to be chosen first.
        console().SpeedButton45->click();
    }
    // Logged in, the platform open on a customer without records, and one record saved there
    // with the note 第一次联系.
    bool openWithOneRecord()
    {
        // QVERIFY needs a function returning void, so failures come back as false and the calling
        // test checks them.
        if (!login())
            return false;
        openPlatformOn(secondCustomer);
        platform().Memo3->setPlainText(QStringLiteral("第一次联系"));
        platform().SpeedButton55->click();
        // One record in the table shows that the save went through. The platform is then in the
        // state the callers need: nothing pending, the recorded note still in the entry.
        return count(db(), QStringLiteral("contact")) == 1;
    }
    // Reads the customer's column straight from the table, past the datasets, so a value that is
    // only shown in a window does not count as stored.
    QVariant stored(const char* column, qint64 custID = zhangCustomer)
    {
        return value(db(), QStringLiteral("customer"), QLatin1String(column), QStringLiteral("custID"), custID);
    }
    // The customer of the console's current row, for comparison with the one the platform says it
    // shows.
    qint64 listedCustomer() { return customers().field(QStringLiteral("custID")).toLongLong(); }

private:
    std::unique_ptr<GuiTestBase> gui_;
};

} // namespace

// Drives the platform through its buttons and checks three places after each step: the fields, the
// tables and the console's shared rows. Most tests turn on contactRecordPending. Opening a
// customer or 添加 sets it to 1, 保存 writes one record and sets it to 0, and a 保存 at 0 stores only
// the call-back date. Modal windows are answered by a handler set before the click, message boxes
// by a queued answer, and other dialogs by replacing their opener.
class TestContactPlatform : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void openingShowsTheCustomer();
    void pendingRecordOfSaveAndAdd();
    void aNoteTypedAfterTheRecordIsNotDroppedUnsaid_data();
    void aNoteTypedAfterTheRecordIsNotDroppedUnsaid();
    void aRefusedNoteIsKeptByAddAndStoredOnce_data();
    void aRefusedNoteIsKeptByAddAndStoredOnce();
    void nextAndPrevious();
    void leaveConfirmation_data();
    void leaveConfirmation();
    void deletingMovesTheLastContactDate();
    void refusedDatesWriteNothing();
    void reminderDateIsKept();
    void openingFromThePersonsTab();
    void otherWindowsAndRights();
    void dialButtonsDialTheShownNumbers();
    void faxGoesToThePlatformsCustomer();
};

// One long walk over a single opened customer: what opening fills in, what changing the person and
// double clicking a record do, and the entry's helpers. It ends in the state used for the
// screenshot.
void TestContactPlatform::openingShowsTheCustomer()
{
    PlatformFixture f;
    // Written before login, so the records are already there when the platform first counts the
    // contact days.
    f.addThreeRecords();
    QVERIFY(f.login());
    f.openPlatformOn(zhangCustomer);
    ContactPlatform& p = f.platform();

    // ScrollBox8 is the platform's panel; ScrollBox7, checked in other tests, is the console's.
    QCOMPARE(f.main().panelInFront(), f.main().ScrollBox8);
    QCOMPARE(p.Label182->text(), QStringLiteral("1"));
    QCOMPARE(p.Label99->text(), QStringLiteral("华信科技"));
    QCOMPARE(p.ComboBox39->currentText(), QStringLiteral("王建国"));
    QCOMPARE(p.Edit180->text(), QStringLiteral("010-62345678"));
    QCOMPARE(p.Label106->text(), QStringLiteral("13811112222"));
    QCOMPARE(p.ComboBox165->currentText(), QStringLiteral("02 初步接触"));
    QVERIFY(p.ComboBox165->findText(QStringLiteral("05 商务谈判")) >= 0); // the login's list
    QCOMPARE(p.ComboBox288->currentText(), QStringLiteral("网络电话"));
    // Opening alone makes a record pending, without 添加 being pressed.
    QCOMPARE(p.contactRecordPending, 1);
    QCOMPARE(f.main().marquee().label(QStringLiteral("Label262"))->text(), QStringLiteral("每一个电话都是机会!"));
    // Three earlier contact days by the rep: today + times5.
    QCOMPARE(p.Edit12->text(), QStringLiteral("2024-05-19"));
    // The picker stands on the stored date, whatever the proposal beside it says.
    QCOMPARE(p.DateTimePicker7->date(), day(4));
    // The stale last contact date is healed, in the database and in the console's row.
    QCOMPARE(customerLastdate(f.db(), zhangCustomer), day(-2));
    QCOMPARE(toDate(f.customers().field(QStringLiteral("lastdate"))), day(-2));

    // The history, newest first, with its columns.
    QCOMPARE(p.DBGridEh2->dataModel(), &f.contacts());
    QCOMPARE(f.contacts().count(), 3);
    // Row 0 is the newest record although it was added last, so the history sorts by date
    // downwards.
    QCOMPARE(f.contacts().fieldValue(0, QStringLiteral("saywords")).toString(), QStringLiteral("约好下周演示。"));
    QStringList titles;
    for (const GridColumn& c : p.DBGridEh2->columns())
        titles << c.title;
    QCOMPARE(titles, (QStringList{"序号", "联系日期", "时间", "联系人", "记录内容", "联系时长",
                                  "联系结果", "销售代表", "客户简称"}));
    QCOMPARE(p.PageControl14->currentIndex(), 0);
    QCOMPARE(p.PageControl14->tabText(0), QStringLiteral("   联系历史记录   "));

    // What the other windows read.
    const ContactPlatformContext c = f.main().contactPlatformContext();
    // The context is an optional id plus the texts shown, here with the fax and the address of the
    // chosen person and not those of the customer.
    QCOMPARE(c.custID, std::optional<qint64>(zhangCustomer));
    QCOMPARE(c.nameshort, QStringLiteral("华信科技"));
    QCOMPARE(c.fax, QStringLiteral("010-62345679"));
    QCOMPARE(c.email, QStringLiteral("wjg@huaxin.cn"));

    // Another person: that person's numbers; nobody of the typed name: the customer's.
    addPerson(f.db(), zhangCustomer, QStringLiteral("周小红"), QStringLiteral("010-55501234"));
    // Starts from a person with numbers, so that the empty mobile further down is a change and not
    // what was there before.
    choose(p.ComboBox39, QStringLiteral("王建国"));
    p.ComboBox39->setEditText(QStringLiteral("周小红"));
    // Text set from code is not a choice made by the user, so the handler is called directly.
    p.ComboBox39Change();
    QCOMPARE(p.Edit180->text(), QStringLiteral("010-55501234"));
    // She has no mobile: the label is emptied instead of keeping 王建国's or taking the customer's.
    QCOMPARE(p.Label106->text(), QString());
    p.ComboBox39->setEditText(QStringLiteral("无名"));
    p.ComboBox39Change();
    // Nobody bears this name, so the customer's own mobile is shown, which differs from the key
    // man's.
    QCOMPARE(p.Label106->text(), QStringLiteral("13900000001"));

    // 具体内容 shows the selected record.
    f.contacts().setCurrentRow(1);
    p.DBGridEh2DblClick();
    QCOMPARE(p.PageControl14->currentIndex(), 1);
    QCOMPARE(p.Memo7->toPlainText(), QStringLiteral("客户要求寄资料。"));
    QCOMPARE(p.Edit132->text(), QStringLiteral("2024-05-06"));
    QCOMPARE(p.ComboBox206->currentText(), QStringLiteral("3.5"));
    QCOMPARE(p.Edit133->text(), QStringLiteral("10:31"));

    // The screenshot, on the history with the key man.
    p.PageControl14->setCurrentIndex(0);
    choose(p.ComboBox39, QStringLiteral("王建国"));
    QCOMPARE(p.Label111->text(), QStringLiteral("wjg@huaxin.cn"));
    choose(p.ComboBox40, QStringLiteral("客户要求报价。"));
    QCOMPARE(p.Memo3->toPlainText(), QStringLiteral("客户要求报价。"));
    choose(p.ComboBox41, QStringLiteral("有意向"));
    // Choosing a result does not write it yet; each press of the button appends it with a comma.
    // Two presses give it twice, so repeats are kept, and a third copy would mean that the choice
    // had added one.
    p.SpeedButton53->click();
    p.SpeedButton53->click();
    QCOMPARE(p.Edit20->text(), QStringLiteral("有意向,有意向"));
    // Gives the window time to paint and lay itself out before it is captured.
    QTest::qWait(100);
    const QString path =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("contact_platform.png"));
    QVERIFY(f.main().grab().save(path));
    QVERIFY(QFileInfo(path).size() > 10000);
    // The whole walk, from opening to the screenshot, has raised no message.
    QVERIFY(MessageBox::shown().isEmpty());
}

// Takes one customer through save, save again, add and save. The number of records goes 1, 1, 1,
// 2, since only a pending record is written, while the call-back date follows every save.
void TestContactPlatform::pendingRecordOfSaveAndAdd()
{
    PlatformFixture f;
    QVERIFY(f.login());
    f.openPlatformOn(secondCustomer);
    ContactPlatform& p = f.platform();
    QCOMPARE(p.Edit12->text(), QStringLiteral("2024-05-19")); // never contacted: the stored date

    // The blanks separate what is stored from what is shown: the record gets the trimmed text, the
    // memo keeps it as typed.
    p.Memo3->setPlainText(QStringLiteral("  第一次联系  "));
    p.Edit20->setText(QStringLiteral("有意向"));
    p.Edit12->setText(QStringLiteral("2024-05-22"));
    p.SpeedButton55->click();
    QCOMPARE(count(f.db(), QStringLiteral("contact")), 1);
    // Nothing is pending any more, which is what keeps the next 保存 from recording the same note
    // again.
    QCOMPARE(p.contactRecordPending, 0);
    QCOMPARE(toDate(f.stored("backdate", secondCustomer)), day(7));
    QCOMPARE(f.contacts().count(), 1);
    QCOMPARE(f.contacts().field(QStringLiteral("saywords")).toString(), QStringLiteral("第一次联系"));
    // The fixed clock's time, taken at the save.
    QCOMPARE(f.contacts().field(QStringLiteral("add1")).toString(), QStringLiteral("14:07"));
    // 周静 is the person this customer was created with; the test never chose her.
    QCOMPARE(f.contacts().field(QStringLiteral("contactman")).toString(), QStringLiteral("周静"));
    // The console's row shows what was written.
    QCOMPARE(toDate(f.customers().field(QStringLiteral("backdate"))), day(7));
    // The shared row is brought up to date together with the table, so the console needs no new
    // query to show the contact.
    QCOMPARE(toDate(f.customers().field(QStringLiteral("lastdate"))), today());
    QCOMPARE(p.Memo3->toPlainText(), QStringLiteral("  第一次联系  "));

    // A second 保存: only the date.
    p.Edit12->setText(QStringLiteral("2024-05-23"));
    p.SpeedButton55->click();
    QCOMPARE(count(f.db(), QStringLiteral("contact")), 1);
    // 2024-05-23 is eight days after today; the number of records has not moved.
    QCOMPARE(toDate(f.stored("backdate", secondCustomer)), day(8));

    // 添加 empties the entry that holds the recorded note and proposes again (contacted today: the
    // stored date); 保存 records.
    p.SpeedButton58->click();
    QCOMPARE(p.contactRecordPending, 1);
    QCOMPARE(p.Edit20->text(), QString());
    QCOMPARE(p.Memo3->toPlainText(), QString());
    QCOMPARE(p.Edit12->text(), QStringLiteral("2024-05-23"));
    p.SpeedButton55->click();
    // The entry was empty this time: pending alone decides that a record is written, not whether
    // there is a note.
    QCOMPARE(count(f.db(), QStringLiteral("contact")), 2);

    // 跟踪进程 and 修改 write at once.
    choose(p.ComboBox165, QStringLiteral("03 需求确认"));
    QCOMPARE(f.stored("followstep", secondCustomer).toString(), QStringLiteral("03 需求确认"));
    QCOMPARE(f.customers().field(QStringLiteral("followstep")).toString(), QStringLiteral("03 需求确认"));
    p.Edit12->setText(QStringLiteral("2024-06-01"));
    // This button writes the date in Edit12 alone: 2024-06-01, seventeen days on.
    p.SpeedButton224->click();
    QCOMPARE(toDate(f.stored("backdate", secondCustomer)), day(17));
    QVERIFY(MessageBox::shown().isEmpty());
}

// The message is expected only for a text that would be lost: one that is not empty and, blanks
// aside, differs from the recorded one. All three entry fields count, not just the memo.
void TestContactPlatform::aNoteTypedAfterTheRecordIsNotDroppedUnsaid_data()
{
    QTest::addColumn<QString>("field"); // the entry field typed into after the record; empty: none
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("told");
    QTest::newRow("nothing typed") << QString() << QString() << false;
    QTest::newRow("内容记录") << QStringLiteral("Memo3") << QStringLiteral("第二次联系，客户要报价。") << true;
    QTest::newRow("结果") << QStringLiteral("Edit20") << QStringLiteral("有意向") << true;
    QTest::newRow("通话时长") << QStringLiteral("ComboBox42") << QStringLiteral("2.5") << true;
    // Without its blanks this is the text already recorded, so nothing would be lost and nothing
    // is said.
    QTest::newRow("the recorded note, blanks around it") << QStringLiteral("Memo3") << QStringLiteral(" 第一次联系  ")
                                                         << false;
    // An emptied memo holds nothing to save, although it no longer matches the record.
    QTest::newRow("the note emptied") << QStringLiteral("Memo3") << QString() << false;
}

// After 保存 has recorded the note, a second 保存 without 添加 stores the call-back date alone: a
// note typed meanwhile is not stored, which it says, and the entry keeps the note.
void TestContactPlatform::aNoteTypedAfterTheRecordIsNotDroppedUnsaid()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, told);
    PlatformFixture f;
    QVERIFY(f.openWithOneRecord());
    ContactPlatform& p = f.platform();

    // Widgets are found by their object name. An empty name stands for the row in which nothing is
    // typed, and the check below tells that from a name that was not found.
    QWidget* typed = field.isEmpty() ? nullptr : p.findChild<QWidget*>(field);
    QVERIFY(field.isEmpty() || typed);
    if (typed)
        setEntryText(typed, text);
    p.Edit12->setText(QStringLiteral("2024-05-23"));
    p.SpeedButton55->click();

    // The record is not written a second time, but the date still is: the unsaved note does not
    // hold up the rest of the save.
    QCOMPARE(count(f.db(), QStringLiteral("contact")), 1);
    QCOMPARE(toDate(f.stored("backdate", secondCustomer)), day(8));
    // All texts are gathered and compared as one list, so a second message or a different one
    // fails as well.
    QStringList said;
    for (const MessageBox::Shown& shown : MessageBox::shown())
        said << shown.text;
    QCOMPARE(said, told ? QStringList{ContactPlatform::unsavedNoteMessage()} : QStringList());
    if (told)
        QCOMPARE(MessageBox::shown().constFirst().icon, MessageBox::Icon::Warning);
    // The entry still holds the text exactly as typed, blanks included, so the user can go on to
    // 添加 with it.
    if (typed)
        QCOMPARE(entryText(typed), text);
}

// Each entry field comes with the column that receives it, so the test can look for the text where
// it must end up. The last row goes to 添加 without the refused save between.
void TestContactPlatform::aRefusedNoteIsKeptByAddAndStoredOnce_data()
{
    QTest::addColumn<QString>("field"); // the entry field typed into after the record
    QTest::addColumn<QString>("column"); // where the record keeps it
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("refused"); // a second 保存 refused the note before 添加
    QTest::newRow("内容记录, refused") << QStringLiteral("Memo3") << QStringLiteral("saywords")
                                   << QStringLiteral("第二次联系，客户要报价。") << true;
    QTest::newRow("结果, refused") << QStringLiteral("Edit20") << QStringLiteral("result") << QStringLiteral("有意向")
                                 << true;
    QTest::newRow("通话时长, refused") << QStringLiteral("ComboBox42") << QStringLiteral("calltime")
                                   << QStringLiteral("2.5") << true;
    QTest::newRow("内容记录, 添加 at once") << QStringLiteral("Memo3") << QStringLiteral("saywords")
                                      << QStringLiteral("第二次联系，客户要报价。") << false;
}

// A note typed after 保存 has recorded one stays in the entry when 添加 starts the next record,
// whether or not a second 保存 said it was not saved: 保存 then stores it, once.
void TestContactPlatform::aRefusedNoteIsKeptByAddAndStoredOnce()
{
    QFETCH(QString, field);
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(bool, refused);
    PlatformFixture f;
    QVERIFY(f.openWithOneRecord());
    ContactPlatform& p = f.platform();

    QWidget* typed = p.findChild<QWidget*>(field);
    QVERIFY(typed);
    setEntryText(typed, text);
    // In these rows the second 保存 has already said that the note is not stored. That must not make
    // 添加 treat it as dealt with.
    if (refused) {
        p.SpeedButton55->click();
        QCOMPARE(count(f.db(), QStringLiteral("contact")), 1);
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().constFirst().text, ContactPlatform::unsavedNoteMessage());
    }

    p.SpeedButton58->click();
    QCOMPARE(p.contactRecordPending, 1);
    // 添加 empties the entry only of what is recorded; here the field differs from the record and
    // stays.
    QCOMPARE(entryText(typed), text);
    p.SpeedButton55->click();
    QCOMPARE(count(f.db(), QStringLiteral("contact")), 2);
    // A column name cannot be bound as a parameter, so it is put into the text; the note itself is
    // bound. One hit among two records means that the first one was left as it was.
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM contact WHERE %1 = ?").arg(column), {text}).toInt(), 1);

    // Saved: a further 保存 stores no second copy, and says nothing.
    p.SpeedButton55->click();
    QCOMPARE(count(f.db(), QStringLiteral("contact")), 2);
    // Now the entry equals the latest record, so no further message comes: the one from the
    // refused save stays alone, or there is none.
    QCOMPARE(MessageBox::shown().size(), refused ? 1 : 0);
}

// Steps over the three customers and past both ends. After each step the console's row and the
// platform's customer must agree, as both work on the same list.
void TestContactPlatform::nextAndPrevious()
{
    PlatformFixture f;
    QVERIFY(f.login());
    // Used here only to open the console; the test then goes to row 0 itself, because it needs the
    // first row and not a particular customer.
    f.openConsoleAt(zhangCustomer);
    QCOMPARE(f.customers().count(), 3);
    f.customers().setCurrentRow(0);
    f.console().SpeedButton45->click();
    ContactPlatform& p = f.platform();
    const qint64 first = f.listedCustomer();

    // Previous on the first row: the same customer again.
    p.SpeedButton_first->click();
    QCOMPARE(f.customers().currentRow(), 0);
    QCOMPARE(*p.custID(), first);
    p.SpeedButton_next->click();
    QCOMPARE(f.customers().currentRow(), 1);
    QCOMPARE(*p.custID(), f.listedCustomer());
    QVERIFY(*p.custID() != first);
    // From row 1 the first press reaches row 2, the last; the second has nowhere to go and stays
    // there.
    p.SpeedButton_next->click();
    p.SpeedButton_next->click();
    QCOMPARE(f.customers().currentRow(), 2);
    QCOMPARE(*p.custID(), f.listedCustomer());
    QCOMPARE(p.Label99->text(), f.customers().field(QStringLiteral("nameshort")).toString());
    // Every step is an opening, so a record is pending again.
    QCOMPARE(p.contactRecordPending, 1);

    // Leaving shows the console again.
    p.SpeedButton51->click();
    QCOMPARE(f.main().panelInFront(), f.main().ScrollBox7);
    // The rep has no leave confirmation set, so neither stepping nor leaving asks anything.
    QVERIFY(MessageBox::shown().isEmpty());
}

// The same forms in which the setting counts as on; the last two are texts and need a column that
// accepts them.
void TestContactPlatform::leaveConfirmation_data()
{
    QTest::addColumn<QVariant>("backcust");
    QTest::newRow("1") << QVariant(1);
    QTest::newRow("-1") << QVariant(-1);
    QTest::newRow("\"-1\"") << QVariant(QStringLiteral("-1"));
    QTest::newRow("True") << QVariant(QStringLiteral("True"));
}

// With the setting on, each way out asks first and tells the dialog which way it was: Tag 1 for
// leaving, 2 for next, 3 for previous. Cancelling stops only the writing, not the step.
void TestContactPlatform::leaveConfirmation()
{
    QFETCH(QVariant, backcust);
    PlatformFixture f;
    // Skipped before anything is written, since PostgreSQL would refuse the text in an integer
    // column.
    if (backcust.typeId() == QMetaType::QString && f.engine() == SqlEngine::PostgreSQL)
        QSKIP("an integer column on PostgreSQL holds no text");
    QVERIFY(f.login());
    // Set after the login, so the test passes only if the platform looks at the stored setting
    // later than that.
    f.db().exec(QStringLiteral("UPDATE users SET backcust = ? WHERE username = 'zhang'"), {backcust});
    f.openConsoleAt(zhangCustomer);
    f.customers().setCurrentRow(0);
    f.console().SpeedButton45->click();
    ContactPlatform& p = f.platform();
    // Kept as a number, because after the step the platform is on another customer and the writes
    // have to be checked on this one.
    const qint64 first = *p.custID();

    // 取消 still steps, and writes nothing.
    int tag = 0;
    whenModalShown([&tag](QWidget* window) {
        auto* d = qobject_cast<Tback_cust*>(window);
        QVERIFY(d);
        tag = d->Tag();
        QCOMPARE(d->windowTitle(), QStringLiteral("退出客户跟踪,请确认:"));
        // The dialog starts with the date proposed on the platform; the line is read-only, so a
        // change goes through the picker.
        QCOMPARE(d->Edit1->text(), QStringLiteral("2024-05-19"));
        QVERIFY(d->Edit1->isReadOnly());
        QCOMPARE(d->ComboBox1->currentText(), QStringLiteral("02 初步接触"));
        QCOMPARE(d->DateTimePicker1->date(), today());
        // Changed and then cancelled: the new step must not reach the table.
        d->ComboBox1->setEditText(QStringLiteral("03 需求确认"));
        d->SpeedButton2->click();
    });
    p.SpeedButton_next->click();
    QCOMPARE(tag, 2);
    // The step is taken all the same, to the second row.
    QCOMPARE(f.customers().currentRow(), 1);
    QCOMPARE(f.stored("followstep", first).toString(), QStringLiteral("02 初步接触"));
    const qint64 second = *p.custID();
    QVERIFY(second != first);

    // 确认 writes both, then steps back.
    whenModalShown([&tag](QWidget* window) {
        auto* d = qobject_cast<Tback_cust*>(window);
        QVERIFY(d);
        tag = d->Tag();
        d->DateTimePicker1->setDate(day(10));
        emit d->DateTimePicker1->userDateChanged(day(10));
        // The picked day(10) is 2024-05-25 and appears in the read-only line, the date that 确认
        // then stores.
        QCOMPARE(d->Edit1->text(), QStringLiteral("2024-05-25"));
        choose(d->ComboBox1, QStringLiteral("03 需求确认"));
        d->SpeedButton1->click();
    });
    p.SpeedButton_first->click();
    QCOMPARE(tag, 3);
    // Both values belong to the customer being left, not to the one the step arrives at.
    QCOMPARE(toDate(f.stored("backdate", second)), day(10));
    QCOMPARE(f.stored("followstep", second).toString(), QStringLiteral("03 需求确认"));
    QCOMPARE(*p.custID(), first);

    // Leaving asks with Tag 1.
    whenModalShown([&tag](QWidget* window) {
        auto* d = qobject_cast<Tback_cust*>(window);
        QVERIFY(d);
        tag = d->Tag();
        d->SpeedButton2->click();
    });
    p.SpeedButton51->click();
    QCOMPARE(tag, 1);
    // Cancelled here as well, and the console still comes to the front.
    QCOMPARE(f.main().panelInFront(), f.main().ScrollBox7);
}

// Deletes the three records one by one and watches the last contact date fall back from day(-2) to
// day(-9) and finally to nothing, in the table and in the console's row.
void TestContactPlatform::deletingMovesTheLastContactDate()
{
    PlatformFixture f;
    f.addThreeRecords();
    QVERIFY(f.login());
    f.openPlatformOn(zhangCustomer);
    ContactPlatform& p = f.platform();

    // No keeps the record.
    MessageBox::queueAnswer(MessageBox::Answer::No);
    // After opening, the current row is the newest record, so that is the one the question is
    // about.
    p.SpeedButton50->click();
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().first().text, QStringLiteral("确定要删除当前记录吗"));
    QCOMPARE(MessageBox::shown().first().caption, QStringLiteral("删除记录"));
    QCOMPARE(MessageBox::shown().first().icon, MessageBox::Icon::Warning);
    QCOMPARE(count(f.db(), QStringLiteral("contact")), 3);

    // The newest goes: the date moves back to the next newest.
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    p.SpeedButton50->click();
    QCOMPARE(count(f.db(), QStringLiteral("contact")), 2);
    // Taken from the newest of the two records left.
    QCOMPARE(customerLastdate(f.db(), zhangCustomer), day(-9));
    QCOMPARE(toDate(f.customers().field(QStringLiteral("lastdate"))), day(-9));
    QCOMPARE(f.contacts().count(), 2);

    // Down to none: the date is empty.
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    // One answer is queued for each click, as every deletion asks again.
    p.SpeedButton50->click();
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    p.SpeedButton50->click();
    QCOMPARE(count(f.db(), QStringLiteral("contact")), 0);
    QVERIFY(!customerLastdate(f.db(), zhangCustomer).isValid());
    // The console's row holds null, not an old date that would still look like a contact.
    QVERIFY(f.customers().field(QStringLiteral("lastdate")).isNull());

    // With the list empty, 具体内容 shows nothing and "保存<<" writes nothing.
    p.Edit132->setText(QStringLiteral("2024-05-01"));
    p.PageControl14->setCurrentIndex(1);
    QCOMPARE(p.Edit132->text(), QStringLiteral("2024-05-01"));
    // With no current record there is nothing to correct, and the typed date must not turn into a
    // new record.
    p.SpeedButton279->click();
    QCOMPARE(count(f.db(), QStringLiteral("contact")), 0);
}

// Three refusals in a row, each adding one message, and then a correction that passes. The number
// of messages tells that each button made its own check.
void TestContactPlatform::refusedDatesWriteNothing()
{
    PlatformFixture f;
    f.addThreeRecords();
    QVERIFY(f.login());
    f.openPlatformOn(zhangCustomer);
    ContactPlatform& p = f.platform();

    // 下次回访日期 that is not a date: no record, no call-back date; the fields stay.
    p.Memo3->setPlainText(QStringLiteral("谈了价格"));
    p.Edit12->setText(QStringLiteral("下周三"));
    p.SpeedButton55->click();
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().first().text, QStringLiteral("日期格式不正确。"));
    QCOMPARE(count(f.db(), QStringLiteral("contact")), 3);
    QCOMPARE(toDate(f.stored("backdate")), day(4));
    // Still pending, so once the date is put right the next 保存 records the note.
    QCOMPARE(p.contactRecordPending, 1);
    QCOMPARE(p.Memo3->toPlainText(), QStringLiteral("谈了价格"));
    // The wrong text stays for the user to correct instead of being replaced by the proposal.
    QCOMPARE(p.Edit12->text(), QStringLiteral("下周三"));
    // The button for the date alone refuses the same text and leaves day(4) in the table.
    p.SpeedButton224->click();
    QCOMPARE(MessageBox::shown().size(), 2);
    QCOMPARE(toDate(f.stored("backdate")), day(4));

    // 联系日期 that is not a date: the record stays as it was.
    f.contacts().setCurrentRow(0);
    // The record is remembered by its id, since its place in the history may change when its date
    // does.
    const qint64 newest = f.contacts().field(QStringLiteral("contactID")).toLongLong();
    p.PageControl14->setCurrentIndex(1);
    p.Edit132->setText(QStringLiteral("5月13日"));
    p.Memo7->setPlainText(QStringLiteral("改过的内容"));
    p.SpeedButton279->click();
    QCOMPARE(MessageBox::shown().size(), 3);
    QCOMPARE(MessageBox::shown().last().text, QStringLiteral("日期格式不正确。"));
    // The changed text was acceptable, but it is not stored with a date that is not: the
    // correction is written whole or not at all.
    QCOMPARE(value(f.db(), QStringLiteral("contact"), QStringLiteral("saywords"),
                   QStringLiteral("contactID"), newest).toString(), QStringLiteral("约好下周演示。"));
    QCOMPARE(p.PageControl14->currentIndex(), 1);

    // A correct one: written back, the date moves, the history shows again.
    p.Edit132->setText(QStringLiteral("2024-05-14"));
    p.SpeedButton279->click();
    QCOMPARE(value(f.db(), QStringLiteral("contact"), QStringLiteral("saywords"),
                   QStringLiteral("contactID"), newest).toString(), QStringLiteral("改过的内容"));
    QCOMPARE(customerLastdate(f.db(), zhangCustomer), day(-1));
    QCOMPARE(p.PageControl14->currentIndex(), 0);
    // After the refresh the current row is still the corrected record.
    QCOMPARE(f.contacts().field(QStringLiteral("contactID")).toLongLong(), newest);
}

// The dialog may change the customer's call-back date while the platform is open. The platform
// must take that date over, or its next 保存 would write the old proposal across it.
void TestContactPlatform::reminderDateIsKept()
{
    PlatformFixture f;
    QVERIFY(f.login());
    // The reminder dialog as its subsystem will store it: a reminder and the customer's date.
    int tag = 0;
    // Stands in for the dialog and works on the customer the platform names in its context, just
    // as the dialog would have to find it.
    f.main().navigator().setDialogOpener(QStringLiteral("Tmywarn"), [&](QWidget*, int t) {
        tag = t;
        const qint64 custID = *f.main().contactPlatformContext().custID;
        addRow(f.db(), QStringLiteral("mywarn"),
               {{QStringLiteral("id"), 1}, {QStringLiteral("custID"), custID},
                {QStringLiteral("tstext"), QStringLiteral("客户跟踪")},
                {QStringLiteral("tsdate"), day(3)}});
        f.db().exec(QStringLiteral("UPDATE customer SET backdate = ? WHERE custID = ?"), {day(3), custID});
    });
    f.openPlatformOn(zhangCustomer);
    ContactPlatform& p = f.platform();
    QCOMPARE(p.Edit12->text(), QStringLiteral("2024-05-19"));
    p.SpeedButton44->click();
    QCOMPARE(tag, 1);
    // The proposal 2024-05-19 has given way to the stored day(3), 2024-05-18.
    QCOMPARE(p.Edit12->text(), QStringLiteral("2024-05-18"));
    p.SpeedButton55->click();
    // 保存 writes what Edit12 shows, so the reminder's date survives it while the record is added as
    // usual.
    QCOMPARE(toDate(f.stored("backdate")), day(3));
    QCOMPARE(count(f.db(), QStringLiteral("contact")), 1);

    // A reminder dialog that stores nothing leaves the proposal.
    f.main().navigator().setDialogOpener(QStringLiteral("Tmywarn"), [](QWidget*, int) {});
    p.Edit12->setText(QStringLiteral("2024-05-30"));
    p.SpeedButton44->click();
    // The stored date is 2024-05-18 by now; it is not put over the typed one when the dialog has
    // changed nothing.
    QCOMPARE(p.Edit12->text(), QStringLiteral("2024-05-30"));
}

// From this tab the platform opens on a person. The customer comes from that person's row, and the
// person must stay chosen where otherwise the key man would be.
void TestContactPlatform::openingFromThePersonsTab()
{
    PlatformFixture f;
    addPerson(f.db(), zhangCustomer, QStringLiteral("周小红"), QString());
    QVERIFY(f.login());
    f.openConsoleAt(zhangCustomer);
    CustomerConsole& console = f.console();
    Dataset& personList = f.persons();

    // An empty person list: the message, and no statement.
    console.PageControl4->setCurrentIndex(int(ConsoleTab::Persons));
    // Closed, the dataset has no rows, which makes the list empty without deleting anybody.
    personList.close();
    const QString before = f.customers().sql();
    console.SpeedButton45->click();
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().first().text, QStringLiteral("还没有记录"));
    // The customers' statement is unchanged, so the button stopped before it asked for a customer.
    QCOMPARE(f.customers().sql(), before);
    QVERIFY(f.main().panelInFront() != f.main().ScrollBox8);

    // 周小红 chosen: the list holds her customer alone, she is the person, her empty numbers stay.
    console.SpeedButton27->click();
    int row = -1;
    // Looks for her by name, as her place in the list is not what is tested; -1 would mean that
    // she is missing.
    for (int r = 0; r < personList.count(); ++r) {
        if (personList.fieldValue(r, QStringLiteral("ctcname")).toString() == QStringLiteral("周小红"))
            row = r;
    }
    QVERIFY(row >= 0);
    personList.setCurrentRow(row);
    console.SpeedButton45->click();
    ContactPlatform& p = f.platform();
    QCOMPARE(f.customers().count(), 1);
    QCOMPARE(f.listedCustomer(), zhangCustomer);
    QCOMPARE(p.ComboBox39->currentText(), QStringLiteral("周小红"));
    // Her numbers are empty and stay so; they are not filled from the customer.
    QCOMPARE(p.Edit180->text(), QString());
    QCOMPARE(p.Label106->text(), QString());
    QCOMPARE(p.Label111->text(), QString());
    QCOMPARE(p.ComboBox39->count(), 2);
    QCOMPARE(p.ComboBox39->itemText(0), QStringLiteral("王建国"));
    // The second list of persons is filled in the same order as the first.
    QCOMPARE(p.ComboBox99->itemText(1), QStringLiteral("周小红"));

    // Next reopens the same customer with the same person.
    p.SpeedButton_next->click();
    QCOMPARE(*p.custID(), zhangCustomer);
    QCOMPARE(p.ComboBox39->currentText(), QStringLiteral("周小红"));
    // Still the single message from the empty list at the start.
    QCOMPARE(MessageBox::shown().size(), 1);

    // Tabs 储备客户 and 客户分析: nothing at all.
    console.PageControl4->setCurrentIndex(int(ConsoleTab::Analysis));
    // Puts the console in front first; otherwise the platform would still be there from before and
    // the check would prove nothing.
    f.main().showPanel(f.main().ScrollBox7);
    console.SpeedButton45Click();
    QCOMPARE(f.main().panelInFront(), f.main().ScrollBox7);
    QCOMPARE(MessageBox::shown().size(), 1);
}

// Covers the ways from the platform to other windows, each known by its name and tag, and then the
// effect of two rights on the buttons.
void TestContactPlatform::otherWindowsAndRights()
{
    PlatformFixture f;
    QVERIFY(f.login());
    ContactPlatform& p = f.platform();
    // 客户详情 before any customer was opened.
    p.SpeedButton54->click();
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().first().text, QStringLiteral("没有客户。"));

    QStringList opened;
    QString contactman;
    for (const char* dialog : {"Tnewoppty", "Tneworder", "Tcustinfo", "Tfaxform", "Tproductinfo",
                               "Tsaleswords"}) {
        const QString name = QString::fromLatin1(dialog);
        // The name is captured by value because it ends with the loop's round, while the opener
        // runs later; the two results are captured by reference.
        f.main().navigator().setDialogOpener(name, [&, name](QWidget* owner, int tag) {
            QCOMPARE(owner, &f.main());
            opened << QStringLiteral("%1 %2").arg(name).arg(tag);
            // Read while the window is being opened, the moment at which a real one would ask for
            // the person.
            contactman = f.main().contactPlatformContext().contactman;
        });
    }
    f.openPlatformOn(zhangCustomer);
    // The order of the buttons is the order of the expected list below, as every click adds one
    // line.
    for (QToolButton* b : {p.SpeedButton49, p.SpeedButton_neworder, p.SpeedButton54,
                           p.SpeedButton241, p.SpeedButton_productinfo, p.SpeedButton_saleswords})
        b->click();
    QCOMPARE(opened, (QStringList{"Tnewoppty 3", "Tneworder 5", "Tcustinfo 1", "Tfaxform 2",
                                  "Tproductinfo 0", "Tsaleswords 0"}));
    QCOMPARE(contactman, QStringLiteral("王建国"));

    // 发Email: a mailto address with the empty fields, built by QUrl.
    p.SpeedButton240->click();
    QCOMPARE(Shell::opened().size(), 1);
    QCOMPARE(Shell::opened().first().toString(),
             QStringLiteral("mailto:wjg@huaxin.cn?cc=&bcc=&Subject=&body="));
    p.Label111->setText(QStringLiteral("a@b.cn?bcc=evil@x.cn"));
    p.SpeedButton240->click();
    QCOMPARE(Shell::opened().size(), 2);
    // A question mark inside the shown address stays part of the address: the query still consists
    // of the four empty fields and nothing more.
    QCOMPARE(Shell::opened().last().query(), QStringLiteral("cc=&bcc=&Subject=&body="));

    // Without aa4 and aa25 the two buttons are disabled; a double click still opens.
    QSet<QString> granted;
    for (const QString& right : allRights())
        granted.insert(right);
    granted.remove(QStringLiteral("aa4"));
    granted.remove(QStringLiteral("aa25"));
    f.main().applyRights(granted);
    QVERIFY(!f.console().SpeedButton45->isEnabled());
    QVERIFY(!p.SpeedButton_neworder->isEnabled());
    // The console has to be in front, so that the platform appearing below comes from the double
    // click.
    f.main().showPanel(f.main().ScrollBox7);
    // The double click does not go through the button, so the button being disabled does not stop
    // it.
    f.console().gridDoubleClick(ConsoleTab::Potential);
    QCOMPARE(f.main().panelInFront(), f.main().ScrollBox8);
    // The rights are applied to windows that already exist, and giving them back enables the
    // buttons again.
    f.main().applyRights(granted + QSet<QString>{QStringLiteral("aa4"), QStringLiteral("aa25")});
    QVERIFY(f.console().SpeedButton45->isEnabled());
    QVERIFY(p.SpeedButton_neworder->isEnabled());
}

// The rep's default here is 网络电话: the program gets account, password and the digits; with
// 本地电话 the mobile goes into the dial window.
// 发传真 opens the fax window on the platform's customer and its fax number.
void TestContactPlatform::faxGoesToThePlatformsCustomer()
{
    PlatformFixture f;
    QVERIFY(f.login());
    f.openPlatformOn(zhangCustomer);
    ContactPlatform& p = f.platform();
    p.Label104->setText(QStringLiteral("010-62345679"));
    // Filled by the handler and compared after the click; both would be empty if no fax window
    // came.
    QString customer;
    QString number;
    whenModalShown([&](QWidget* window) {
        auto* fax = qobject_cast<Tfaxform*>(window);
        QVERIFY(fax);
        customer = fax->LabelCustomer->text();
        number = fax->EditFaxNo->text();
        // Closing the modal window lets the click return.
        fax->close();
    });
    p.SpeedButton241->click();
    // The label may hold more than the short name, so only its presence is checked.
    QVERIFY(customer.contains(QStringLiteral("华信科技")));
    QCOMPARE(number, QStringLiteral("010-62345679"));
}

// The choice in ComboBox288 decides where a call goes: to an outside program or into a window of
// this one. One button dials the telephone, the other the mobile, and both take the number shown.
void TestContactPlatform::dialButtonsDialTheShownNumbers()
{
    PlatformFixture f;
    // Written before login, so the rep's account is there when the program reads the user.
    f.db().exec(QStringLiteral("UPDATE users SET phoneuser = ?, phonepass = ? WHERE username = ?"),
                {QStringLiteral("zs01"), QStringLiteral("pw"), QStringLiteral("zhang")});
    Settings::open()->setValue(QStringLiteral("phone/program"), QStringLiteral("/opt/phone/phone"));
    QVERIFY(f.login());
    f.openPlatformOn(zhangCustomer);
    ContactPlatform& p = f.platform();
    QCOMPARE(p.ComboBox288->currentText(), QStringLiteral("网络电话"));
    p.SpeedButton343->click();
    QCOMPARE(Shell::started().size(), 1);
    // The program gets three arguments, and from 010-62345678 only the digits remain: 01062345678.
    QCOMPARE(Shell::started().first().arguments,
             QStringList({QStringLiteral("zs01"), QStringLiteral("pw"), QStringLiteral("01062345678")}));

    p.ComboBox288->setCurrentText(QStringLiteral("本地电话"));
    p.SpeedButton358->click();
    // This window does not block, so the click has already returned and the open window is fetched
    // here instead of in a handler.
    TfrmTAPICall* dial = TfrmTAPICall::current();
    QVERIFY(dial);
    QCOMPARE(dial->EditPhone->text(), QStringLiteral("13811112222"));
    QVERIFY(dial->CheckIP->isChecked());
    QCOMPARE(dial->parentWidget(), &f.main());
    // Deleted by hand, which also takes it from its parent, the main window, so that it is gone
    // before the fixture is taken down.
    delete dial;
}

ORB_TEST(TestContactPlatform)
} // namespace tst_contact_platform
#include "tst_contact_platform.moc"
