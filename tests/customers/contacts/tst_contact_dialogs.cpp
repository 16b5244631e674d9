// The contact dialogs offscreen on a small company: the stand-alone window 添加联系记录 (find,
// look-up, numbers, entry rules, save and 添加, refusals, 添加新客户), the short dialog 新联系记录
// in both modes, the correction dialog, the console's person dialog and the detail window's
// person dialog with the key-man link; and a screenshot after a find.

#include "customers/contacts/CustomerDetailSink.h"
#include "customers/contacts/Taddperson.h"
#include "customers/contacts/Tcontactform.h"
#include "customers/contacts/TcontactmanForm.h"
#include "customers/contacts/Tnewcontact.h"
#include "customers/contacts/Tnewcontact1.h"
#include "customers/telephony/TfrmTAPICall.h"
#include "customers/contacts/tst_contacts_fixture.h"
#include "core/baseinfo/OptionLists.h"
#include "customers/entry/Tnewcustomer.h"
#include "platform/Clock.h"
#include "platform/ui/DateButton.h"
#include "platform/ui/MessageBox.h"
#include "support/ModalDialogs.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"
#include "support/UserInput.h"
#include "support/TestRunner.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

namespace tst_contact_dialogs {

using namespace orb;
using namespace orb::test;
using namespace orb::test::contacts;

namespace {



// Stands in for the detail window behind the CustomerDetailSink interface. A test sets the key
// man's name the window claims to show and afterwards reads which numbers were pushed to it.
class FakeDetailWindow : public CustomerDetailSink {
public:
    QString keyman;
    // Keeps the pushes in order rather than the last one alone, so a test can tell one push from
    // two and prove that none happened.
    QList<KeymanPhones> shown;
    QString shownKeyman() const override { return keyman; }
    void showKeymanPhones(const KeymanPhones& phones) override { shown << phones; }
};

} // namespace

// Each test builds a dialog from a context struct, drives its widgets as a user would, and then
// compares the widgets, the recorded messages and the database rows. The dialogs share one
// database per test, so whatever init() stores decides the ids and counts expected further down.
class TestContactDialogs : public QObject {
    Q_OBJECT

private:
    // Declared before the database, so the environment is created first and outlives it. cleanup()
    // keeps the same order by releasing the database first.
    std::unique_ptr<TestEnvironment> env_;
    std::unique_ptr<TestDatabase> database_;

    // Valid between init() and cleanup() only, because it dereferences the pointer that cleanup()
    // resets.
    Database& db() { return database_->db(); }
    ContactEntryContext entryContext()
    {
        ContactEntryContext c;
        c.db = &db();
        c.currentRep = QStringLiteral("张三");
        return c;
    }
    // Counts the rows of the whole contact table, not those of one customer. Nothing in init()
    // adds a contact, so a test starts at 0.
    int contacts() { return count(db(), QStringLiteral("contact")); }

private Q_SLOTS:
    void init();
    void cleanup();
    void newContactFindsAndSaves();
    void newContactUnknownName();
    void newContactAddsACustomer();
    void newContactDialButtons();
    void newContactScreenshot();
    void newContact1_data();
    void newContact1();
    void newContact1FailureKeepsTheDialog();
    void correction();
    void consolePersonDialog();
    void detailPersonDialogAndKeymanLink();
};

void TestContactDialogs::init()
{
    env_ = std::make_unique<TestEnvironment>();
    database_ = std::make_unique<TestDatabase>();
    // The scope 个人 limits 张三's look-ups to customers that are his own. The searches below depend
    // on it when they expect 李四's customers to stay hidden.
    addCompany(db(), QStringLiteral("个人"));
    // A second customer of 张三 whose full name also contains 华信 and 有限公司. One search therefore
    // gives two hits, and the tests can switch between them.
    addCompanyCustomer(db(), 6, "北京华信软件有限公司", "华信软件", "张三", "周静", "010-88887777");
    // A second person for the first customer, with numbers that differ from the key man's in every
    // field, so that a value left over from the other person shows up. The row becomes ctcID 6.
    addPerson(db(), zhangCustomer, QStringLiteral("周小红"), QStringLiteral("010-55501234"),
              {{QStringLiteral("mobile"), QStringLiteral("13600000000")},
               {QStringLiteral("fax"), QStringLiteral("010-55501235")},
               {QStringLiteral("email"), QStringLiteral("zhou@huaxin.cn")}});
    addOption(db(), QStringLiteral("联系结果"), QStringLiteral("有意向"));
    addOption(db(), QStringLiteral("联系结果"), QStringLiteral("寄资料"));
    addOption(db(), QStringLiteral("职务"), QStringLiteral("经理"));
    addRow(db(), QStringLiteral("ctcwords"), {{QStringLiteral("words"), QStringLiteral("客户要求报价。")},
                                              {QStringLiteral("xsdb"), QStringLiteral("张三")}});
    // 李四's phrase is here to be left out: the phrase lists are expected to hold 张三's sentence
    // alone.
    addRow(db(), QStringLiteral("ctcwords"), {{QStringLiteral("words"), QStringLiteral("李四的话")},
                                              {QStringLiteral("xsdb"), QStringLiteral("李四")}});
    // The hour has one digit on purpose: the stored time is expected as "9:05", without a leading
    // zero.
    Clock::setFixed(QDateTime(today(), QTime(9, 5)));
    // Empties the list of recorded messages, since several tests assert that it is empty or look
    // at its last entry.
    MessageBox::clearShown();
}

void TestContactDialogs::cleanup()
{
    database_.reset();
    env_.reset();
}

// Walks one window through its whole cycle, so the order matters: every block starts from the
// state the block before it left. The searches fill the customer, the customer fills the person,
// the person fills the numbers, and the save uses all of them.
void TestContactDialogs::newContactFindsAndSaves()
{
    Tnewcontact w(entryContext(), NewContactMode::Toolbar);
    w.show();
    QCOMPARE(w.Tag(), 3);
    QCOMPARE(w.windowTitle(), QStringLiteral("Tessaly电话销售系统 ZELVO!"));
    QVERIFY(w.SpeedButton1->isEnabled());
    // 添加 is off until a record has been saved. The save swaps the enabled state of the two
    // buttons, and 添加 swaps it back.
    QVERIFY(!w.SpeedButton58->isEnabled());
    QCOMPARE(w.Label438->text(), QStringLiteral("0"));
    QCOMPARE(w.Label182->text(), QString());
    QCOMPARE(items(w.ComboBox40), QStringList{QStringLiteral("客户要求报价。")});
    QCOMPARE(items(w.ComboBox41), loadOptionList(db(), QStringLiteral("联系结果")));
    QVERIFY(items(w.ComboBox41).contains(QStringLiteral("寄资料")));
    QCOMPARE(w.ComboBox42->count(), 22);
    QCOMPARE(w.ComboBox288->currentText(), QStringLiteral("本地电话"));
    // These members are pointers to widgets, so the check proves that both dial buttons exist in
    // this mode.
    QVERIFY(w.SpeedButton224 && w.SpeedButton5);

    // An empty search text finds nothing and changes nothing.
    w.SpeedButton4->click();
    // The id stays an empty text here. A search that ran and found nobody writes "0" instead, as
    // the end of this test shows.
    QCOMPARE(w.Label182->text(), QString());
    QCOMPARE(w.windowTitle(), Tnewcontact::caption());

    // 个人: only 张三's two customers; the first fills the window.
    w.Edit1->setText(QStringLiteral(" 有限公司 "));
    // The blanks around the search text must be dropped: no customer's name contains " 有限公司 " with
    // its spaces, yet two hits are expected.
    w.SpeedButton4->click();
    QCOMPARE(w.windowTitle(), Tnewcontact::caption());
    QCOMPARE(items(w.ComboBox1), (QStringList{QStringLiteral("北京华信科技有限公司"),
                                              QStringLiteral("北京华信软件有限公司")}));
    QCOMPARE(w.ComboBox1->currentText(), QStringLiteral("北京华信科技有限公司"));
    QCOMPARE(w.customerId(), std::optional<qint64>(zhangCustomer));
    QCOMPARE(w.Label99->text(), QStringLiteral("华信科技"));
    // The customer's key man is preselected, and the numbers below are his. The list also offers
    // 周小红, the person init() added.
    QCOMPARE(w.ComboBox39->currentText(), QStringLiteral("王建国"));
    QCOMPARE(items(w.ComboBox39), (QStringList{QStringLiteral("王建国"), QStringLiteral("周小红")}));
    QCOMPARE(w.Edit180->text(), QStringLiteral("010-62345678"));
    QCOMPARE(w.Label106->text(), QStringLiteral("13900000001"));
    QCOMPARE(w.Label104->text(), QStringLiteral("010-62345678-8"));
    QCOMPARE(w.Label111->text(), QStringLiteral("info1@example.cn"));

    // Another person's numbers; a name without a person row shows none.
    choose(w.ComboBox39, QStringLiteral("周小红"));
    QCOMPARE(w.Edit180->text(), QStringLiteral("010-55501234"));
    QCOMPARE(w.Label106->text(), QStringLiteral("13600000000"));
    QCOMPARE(w.Label104->text(), QStringLiteral("010-55501235"));
    QCOMPARE(w.Label111->text(), QStringLiteral("zhou@huaxin.cn"));
    // Typing adds to the text already in the field, so 周小红 becomes 周小红新人. That matches no person
    // of the customer, and the numbers of 周小红 must go rather than stay beside a different name.
    type(w.ComboBox39->lineEdit(), QStringLiteral("新人"));
    QCOMPARE(w.ComboBox39->currentText(), QStringLiteral("周小红新人"));
    QCOMPARE(w.Edit180->text(), QString());
    QCOMPARE(w.Label106->text(), QString());

    // Picking the other customer found looks it up.
    choose(w.ComboBox1, QStringLiteral("北京华信软件有限公司"));
    QCOMPARE(w.customerId(), std::optional<qint64>(6));
    QCOMPARE(w.ComboBox39->currentText(), QStringLiteral("周静"));
    // Back to the first customer, which also brings back 王建国 as the person. The record saved below
    // is checked against both.
    choose(w.ComboBox1, QStringLiteral("北京华信科技有限公司"));

    // Phrase and result rules.
    w.Memo3->setPlainText(QStringLiteral("旧内容"));
    choose(w.ComboBox40, QStringLiteral("客户要求报价。"));
    QCOMPARE(w.Memo3->toPlainText(), QStringLiteral("客户要求报价。"));
    choose(w.ComboBox41, QStringLiteral("有意向"));
    // Choosing a result does not enter it; this button appends the choice to Edit20. Two clicks
    // with one choice give the entry twice, joined by a comma.
    w.SpeedButton53->click();
    w.SpeedButton53->click();
    QCOMPARE(w.Edit20->text(), QStringLiteral("有意向,有意向"));
    w.ComboBox42->setEditText(QStringLiteral("2.5"));

    // 保存: one record, then 保存 waits for 添加.
    w.SpeedButton1->click();
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(contacts(), 1);
    // The first save disabled the button, and Qt ignores click() on a disabled button. The count
    // therefore stays at 1 and a double click cannot store the record twice.
    w.SpeedButton1->click();
    QCOMPARE(contacts(), 1);
    QVERIFY(!w.SpeedButton1->isEnabled());
    QVERIFY(w.SpeedButton58->isEnabled());
    // No key is needed in the query, because the table holds exactly the one row just saved.
    orb::QueryRows row = db().query(QStringLiteral(
        "SELECT custID, optyID, nameshort, contactman, saywords, result, calltime, add1, xsdb "
        "FROM contact"));
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toLongLong(), zhangCustomer);
    QVERIFY(row.value(1).isNull()); // the window's "0" is no opportunity
    QCOMPARE(row.value(2).toString(), QStringLiteral("华信科技"));
    // The re-picked customer's key man, not the half-typed 周小红新人 from before the switch.
    QCOMPARE(row.value(3).toString(), QStringLiteral("王建国"));
    QCOMPARE(row.value(4).toString(), QStringLiteral("客户要求报价。"));
    QCOMPARE(row.value(5).toString(), QStringLiteral("有意向,有意向"));
    QCOMPARE(row.value(6).toString(), QStringLiteral("2.5"));
    QCOMPARE(row.value(7).toString(), QStringLiteral("9:05"));
    QCOMPARE(row.value(8).toString(), QStringLiteral("张三"));
    // Saving also moves the customer's last-contact date to today; the fixture had left it 100
    // days back.
    QCOMPARE(customerLastdate(db(), zhangCustomer), today());

    // 添加: empty again, ready for the next record.
    w.SpeedButton58->click();
    QVERIFY(w.SpeedButton1->isEnabled());
    QVERIFY(!w.SpeedButton58->isEnabled());
    // Label438 is emptied too, although it read "0" when the window opened. Both texts have to
    // count as no opportunity when the next record is saved.
    for (const QString& text : {w.Edit1->text(), w.ComboBox1->currentText(),
                                w.ComboBox39->currentText(), w.Memo3->toPlainText(),
                                w.Edit20->text(), w.ComboBox42->currentText(), w.Edit180->text(),
                                w.Label106->text(), w.Label182->text(), w.Label438->text()})
        QCOMPARE(text, QString());

    // A search without result: the id "0" and empty fields.
    w.Edit1->setText(QStringLiteral("东方")); // 李四's customer
    // The customer exists, but the scope 个人 hides it, so the result is the same as for a name
    // nobody has. The old names must also leave the list.
    w.SpeedButton4->click();
    QCOMPARE(w.Label182->text(), QStringLiteral("0"));
    QCOMPARE(w.ComboBox1->count(), 0);
    QCOMPARE(w.ComboBox1->currentText(), QString());
}

// Covers a typed name that matches no customer in full. Such a name must not borrow the id of a
// customer whose name merely begins the same way.
void TestContactDialogs::newContactUnknownName()
{
    Tnewcontact w(entryContext(), NewContactMode::Toolbar);
    w.show();
    // No person statement runs without a customer id: with the table gone, nothing complains.
    db().exec(QStringLiteral("DROP TABLE ctcperson"));
    // This is the beginning of two stored names but the whole of neither, so no customer is looked
    // up and the id stays empty.
    type(w.ComboBox1->lineEdit(), QStringLiteral("北京华信"));
    QCOMPARE(w.Label182->text(), QString());
    QVERIFY(!w.customerId());
    QCOMPARE(w.ComboBox39->count(), 0);
    type(w.ComboBox39->lineEdit(), QStringLiteral("王建国"));
    QVERIFY(MessageBox::shown().isEmpty());

    // 保存 refuses the name that names nobody, and an empty name first of all.
    w.Memo3->setPlainText(QStringLiteral("内容"));
    // The name is not blank, so the first check lets it pass, and the save then stops at the
    // missing customer id.
    w.SpeedButton1->click();
    QCOMPARE(lastMessage(), QStringLiteral("请选择已有的客户。"));
    QCOMPARE(MessageBox::shown().constLast().icon, MessageBox::Icon::Information);
    // Two spaces count as empty. This message comes before the one about choosing an existing
    // customer, which would apply here as well.
    w.ComboBox1->setEditText(QStringLiteral("  "));
    w.SpeedButton1->click();
    QCOMPARE(lastMessage(), QStringLiteral("<客户>不能空。"));
    QCOMPARE(contacts(), 0);
    // A refused save leaves the button enabled and the text in place, so the user can correct the
    // customer and save again.
    QVERIFY(w.SpeedButton1->isEnabled());
    QCOMPARE(w.Memo3->toPlainText(), QStringLiteral("内容"));

}

// 本地电话 dials the shown number in a dial window that belongs to this window.
void TestContactDialogs::newContactDialButtons()
{
    // Created on the heap because the test deletes the window itself, in order to see what becomes
    // of the dial window.
    auto* w = new Tnewcontact(entryContext(), NewContactMode::Toolbar);
    w->show();
    w->ComboBox288->setCurrentText(QStringLiteral("本地电话"));
    w->Edit180->setText(QStringLiteral("010-6234 5678"));
    w->SpeedButton224->click();
    TfrmTAPICall* dial = TfrmTAPICall::current();
    QVERIFY(dial);
    // Only the digits reach the dial window: the hyphen and the space of "010-6234 5678" are
    // removed.
    QCOMPARE(dial->EditPhone->text(), QStringLiteral("01062345678"));
    QCOMPARE(dial->parentWidget(), w);
    w->Label106->setText(QStringLiteral("138 1111 2222"));
    w->SpeedButton5->click();
    // The second dial button reuses the open dial window and replaces its number instead of
    // opening another one.
    QCOMPARE(TfrmTAPICall::current(), dial);
    QCOMPARE(dial->EditPhone->text(), QStringLiteral("13811112222"));
    // Qt deletes child widgets with their parent, so the dial window goes too. current() must then
    // return null and not a pointer to the deleted window.
    delete w;
    QVERIFY(!TfrmTAPICall::current());
}

void TestContactDialogs::newContactAddsACustomer()
{
    Tnewcontact w(entryContext(), NewContactMode::Toolbar);
    w.show();
    // Shows that the callback ran to its end. Without it the test could pass although no dialog
    // had opened.
    bool driven = false;
    // Must be registered before the click on SpeedButton3, because that click does not return
    // until the modal dialog is closed.
    whenModalShown([&](QWidget* window) {
        auto* dialog = qobject_cast<Tnewcustomer*>(window);
        QVERIFY(dialog);
        QCOMPARE(dialog->Tag(), 4);
        // The row is written straight to the database in place of the dialog's own save. The test
        // is about what the contact window does once the dialog has closed.
        addCompanyCustomer(db(), 7, "北京新客户有限公司", "新客户", "张三", "钱七", "010-7");
        driven = true;
        // Closes the dialog, which lets the outer click on SpeedButton3 return.
        dialog->SpeedButton8->click();
    });
    w.SpeedButton3->click();
    QVERIFY(driven);
    // The name list is the rep's look-up scope again.
    QCOMPARE(items(w.ComboBox1), (QStringList{QStringLiteral("北京华信科技有限公司"),
                                              QStringLiteral("北京华信软件有限公司"),
                                              QStringLiteral("北京新客户有限公司")}));
}

// Fills the window with a typical entry and stores a picture of it. The checks cover only that the
// image was written and is not tiny; its content is left to the eye.
void TestContactDialogs::newContactScreenshot()
{
    Tnewcontact w(entryContext(), NewContactMode::Toolbar);
    w.show();
    w.Edit1->setText(QStringLiteral("华信"));
    w.SpeedButton4->click();
    choose(w.ComboBox40, QStringLiteral("客户要求报价。"));
    choose(w.ComboBox41, QStringLiteral("有意向"));
    w.SpeedButton53->click();
    w.ComboBox42->setEditText(QStringLiteral("3.0"));
    // Lets pending layout and paint events run, so the grabbed image shows the texts just set.
    QApplication::processEvents();
    const QString path =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tnewcontact.png"));
    QVERIFY(w.grab().save(path));
    // An image with little or nothing drawn compresses to a small PNG, so the size in bytes serves
    // as a rough check that the window was painted.
    QVERIFY(QFileInfo(path).size() > 10000);
}

// The mode is passed as a plain number because the test uses it twice: cast to NewContact1Mode for
// the dialog, and compared with the dialog's Tag().
void TestContactDialogs::newContact1_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("storesOpportunity");
    QTest::newRow("1 customer detail") << 1 << false;
    QTest::newRow("2 opportunity platform") << 2 << true;
}

void TestContactDialogs::newContact1()
{
    QFETCH(int, mode);
    QFETCH(bool, storesOpportunity);
    // An own record lies later than today: the opportunity's record must not pull the customer
    // back to today.
    addContact(db(), zhangCustomer, day(2));
    int refreshes = 0;
    NewContact1Context c;
    c.db = &db();
    c.currentRep = QStringLiteral("张三");
    c.custID = zhangCustomer;
    // Set in both modes on purpose. Mode 1 has to ignore it and store no opportunity, while mode 2
    // stores it.
    c.optyID = opportunity;
    c.customer = QStringLiteral(" 华信科技 ");
    c.contactman = QStringLiteral("王建国");
    // Captures the counter by reference, so the counter must outlive the dialog. It does, being
    // declared first.
    c.refreshOpener = [&refreshes] { ++refreshes; };
    Tnewcontact1 d(c, NewContact1Mode(mode));
    d.show();
    QCOMPARE(d.Tag(), mode);
    QCOMPARE(d.windowTitle(), QStringLiteral("新联系记录"));
    QCOMPARE(d.Label1->text(), QStringLiteral("添加联系记录"));
    QCOMPARE(d.Edit1->text(), QStringLiteral("华信科技"));
    QVERIFY(d.Edit1->isReadOnly());
    QCOMPARE(d.ComboBox39->currentText(), QStringLiteral("王建国"));
    QCOMPARE(items(d.ComboBox39), (QStringList{QStringLiteral("王建国"), QStringLiteral("周小红")}));
    QCOMPARE(items(d.ComboBox40), QStringList{QStringLiteral("客户要求报价。")});
    QCOMPARE(items(d.ComboBox41), loadOptionList(db(), QStringLiteral("联系结果")));
    // The offscreen platform may give focus to no widget at all. The check accepts that and fails
    // only when some other widget has the focus.
    QVERIFY(d.Memo3->hasFocus() || !QApplication::focusWidget());

    d.Memo3->setPlainText(QStringLiteral("寄去样品目录。"));
    choose(d.ComboBox41, QStringLiteral("寄资料"));
    d.SpeedButton53->click();
    d.SpeedButton1->click();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QVERIFY(!d.isVisible());
    QCOMPARE(refreshes, 1);
    QCOMPARE(contacts(), 2);
    orb::QueryRows row = db().query(QStringLiteral(
        "SELECT optyID, nameshort, contactman, saywords, result, contactdate FROM contact "
        "WHERE contactID = 2"));
    QVERIFY(row.next());
    // Column 0 is the opportunity id, which must be NULL in mode 1 and set in mode 2.
    QCOMPARE(row.value(0).isNull(), !storesOpportunity);
    QCOMPARE(row.value(1).toString(), QStringLiteral("华信科技"));
    QCOMPARE(row.value(2).toString(), QStringLiteral("王建国"));
    QCOMPARE(row.value(3).toString(), QStringLiteral("寄去样品目录。"));
    QCOMPARE(row.value(4).toString(), QStringLiteral("寄资料"));
    QCOMPARE(toDate(row.value(5)), today());
    // The customer's date is that of the latest record. With records on day 2 and today (day 0),
    // it becomes day 2 and not the day of the save.
    QCOMPARE(customerLastdate(db(), zhangCustomer), day(2));
    // In mode 2 the new record is the opportunity's only one, so its date is today. In mode 1 the
    // opportunity keeps the fixture's day -100.
    QCOMPARE(opportunityLastdate(db(), opportunity), storesOpportunity ? today() : day(-100));
}

// A refused save must leave the dialog open with its text, write no row and not call the opener,
// which would otherwise refresh for nothing.
void TestContactDialogs::newContact1FailureKeepsTheDialog()
{
    int refreshes = 0;
    NewContact1Context c;
    c.db = &db();
    c.currentRep = QStringLiteral("张三");
    // An id without a customer row. The dialog opens with it all the same, and the refusal comes
    // at the save.
    c.custID = 999; // the customer was deleted meanwhile
    c.refreshOpener = [&refreshes] { ++refreshes; };
    Tnewcontact1 d(c, NewContact1Mode::CustomerDetail);
    d.show();
    d.Memo3->setPlainText(QStringLiteral("内容"));
    d.SpeedButton1->click();
    QCOMPARE(lastMessage(), QStringLiteral("请选择已有的客户。"));
    QVERIFY(d.isVisible());
    QCOMPARE(d.Memo3->toPlainText(), QStringLiteral("内容"));
    QCOMPARE(refreshes, 0);
    QCOMPARE(contacts(), 0);
}

// Moves the newest of two records into the past and checks that the customer's and the
// opportunity's last-contact dates follow the record that is now the latest.
void TestContactDialogs::correction()
{
    // Recorded by 李四 while 张三 opens the dialog, so Edit135 shows whether the dialog displays the
    // recording rep or the current one.
    const qint64 newest = addRow(db(), QStringLiteral("contact"),
                                 {{QStringLiteral("custID"), zhangCustomer},
                                  {QStringLiteral("optyID"), opportunity},
                                  {QStringLiteral("contactdate"), day(-1)},
                                  {QStringLiteral("add1"), QStringLiteral("10:30")},
                                  {QStringLiteral("contactman"), QStringLiteral("王建国")},
                                  {QStringLiteral("saywords"), QStringLiteral("电话未接通")},
                                  {QStringLiteral("result"), QStringLiteral("再联系")},
                                  {QStringLiteral("calltime"), QStringLiteral("0.5")},
                                  {QStringLiteral("xsdb"), QStringLiteral("李四")}});
    // An older record of the same customer and opportunity. It becomes the latest once the other
    // one is moved back to day -10.
    addContact(db(), zhangCustomer, day(-3), opportunity);
    int refreshes = 0;
    ContactFormContext c;
    c.db = &db();
    c.currentRep = QStringLiteral("张三");
    c.contactID = newest;
    c.customer = QStringLiteral("华信科技");
    c.refreshOpener = [&refreshes] { ++refreshes; };
    Tcontactform d(c, ContactFormMode::OpportunityPlatform);
    d.show();
    QCOMPARE(d.windowTitle(), QStringLiteral("具体联系内容"));
    QCOMPARE(d.Label1->text(), QStringLiteral("华信科技"));
    QCOMPARE(d.Edit132->text(), dateText(day(-1)));
    QCOMPARE(d.Edit133->text(), QStringLiteral("10:30"));
    QCOMPARE(d.Edit134->text(), QStringLiteral("王建国"));
    QCOMPARE(d.Edit135->text(), QStringLiteral("李四"));
    QVERIFY(d.Edit135->isReadOnly());
    QCOMPARE(d.Edit131->text(), QStringLiteral("再联系"));
    QCOMPARE(d.ComboBox206->currentText(), QStringLiteral("0.5"));
    QCOMPARE(d.Memo7->toPlainText(), QStringLiteral("电话未接通"));

    // Not a date: refused, nothing written, the dialog keeps the text.
    d.Edit132->setText(QStringLiteral("上周五"));
    d.Memo7->setPlainText(QStringLiteral("约好周五回电"));
    d.SpeedButton279->click();
    QCOMPARE(lastMessage(), QStringLiteral("联系日期不是有效的日期。"));
    QCOMPARE(refreshes, 0);
    // Read from the database, since the dialog still shows the new text. One bad field stops the
    // whole correction, including fields that are valid.
    QCOMPARE(value(db(), QStringLiteral("contact"), QStringLiteral("saywords"),
                   QStringLiteral("contactID"), newest)
                 .toString(),
             QStringLiteral("电话未接通"));

    // A picked day goes into the field; the save corrects and the dialog stays open.
    d.DateTimePicker1->pick(day(-10));
    QCOMPARE(d.Edit132->text(), dateText(day(-10)));
    // The text typed before the refusal is still in Memo7 and is written now, together with the
    // picked day.
    d.SpeedButton279->click();
    QVERIFY(d.isVisible());
    QCOMPARE(refreshes, 1);
    QCOMPARE(value(db(), QStringLiteral("contact"), QStringLiteral("saywords"),
                   QStringLiteral("contactID"), newest)
                 .toString(),
             QStringLiteral("约好周五回电"));
    // The records now lie on days -10 and -3, so both dates become day -3.
    QCOMPARE(customerLastdate(db(), zhangCustomer), day(-3));
    QCOMPARE(opportunityLastdate(db(), opportunity), day(-3));
    // Saving again without a change is allowed and calls the opener again, because this dialog
    // stays open after a save.
    d.SpeedButton279->click();
    QCOMPARE(refreshes, 2);
}

// Adds a person through the console's dialog, then edits the same person and moves him to another
// customer. The second part depends on the id 7 given in the first.
void TestContactDialogs::consolePersonDialog()
{
    int refreshes = 0;
    AddPersonContext c;
    c.db = &db();
    c.currentRep = QStringLiteral("张三");
    c.viewScope = QStringLiteral("1");
    c.refreshOpener = [&refreshes] { ++refreshes; };
    {
        Taddperson d(c, AddPersonMode::Add);
        d.show();
        QCOMPARE(d.windowTitle(), QStringLiteral("联系人数据维护"));
        QCOMPARE(d.Label_scope->text(), QStringLiteral("1"));
        // 个人: the rep's own customers; the job titles of the option list.
        QCOMPARE(items(d.ComboBox2), (QStringList{QStringLiteral("北京华信科技有限公司"),
                                                  QStringLiteral("北京华信软件有限公司")}));
        QCOMPARE(items(d.ComboBox1), loadOptionList(db(), QStringLiteral("职务")));

        // Nothing has been entered yet, so the check for required fields answers before the
        // customer is looked at.
        d.SpeedButton1->click();
        QCOMPARE(lastMessage(), QStringLiteral("数据输入不完整,请检查输入的数据."));
        d.Edit1->setText(QStringLiteral("郑工"));
        // The name field is now filled, so the check moves on to the customer. An unknown company
        // leaves the id label empty, and that is what the save refuses.
        type(d.ComboBox2->lineEdit(), QStringLiteral("没有这家公司"));
        QCOMPARE(d.Label_custID->text(), QString());
        d.SpeedButton1->click();
        QCOMPARE(lastMessage(), QStringLiteral("请选择已有的客户。"));
        QVERIFY(d.isVisible());
        // Five persons from the fixture and 周小红 from init(): neither refused save added a row.
        QCOMPARE(count(db(), QStringLiteral("ctcperson")), 6);

        choose(d.ComboBox2, QStringLiteral("北京华信软件有限公司"));
        QCOMPARE(d.Label_custID->text(), QStringLiteral("6"));
        choose(d.ComboBox1, QStringLiteral("经理"));
        d.Edit2->setText(QStringLiteral(" 010-66667777 "));
        d.SpeedButton1->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(refreshes, 1);
    }
    orb::QueryRows row = db().query(QStringLiteral(
        "SELECT ctcID, custID, ctcname, keytitle, tel, title FROM ctcperson WHERE ctcname = ?"),
        {QStringLiteral("郑工")});
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toLongLong(), 7);
    QCOMPARE(row.value(1).toLongLong(), 6);
    QCOMPARE(row.value(3).toString(), QStringLiteral("经理"));
    QCOMPARE(row.value(4).toString(), QStringLiteral("010-66667777"));
    // The title column stays NULL when a person is added here. The detail window's dialog, tested
    // below, stores the customer's full name in it.
    QVERIFY(row.value(5).isNull());

    // Edit: the row's values, the customer by its current name; another customer moves it.
    c.person.ctcID = 7;
    c.person.custID = 6;
    c.person.ctcname = QStringLiteral("郑工");
    c.person.tel = QStringLiteral("010-66667777");
    c.person.title = QStringLiteral("北京华信软件有限公司");
    Taddperson d(c, AddPersonMode::Edit);
    d.show();
    QCOMPARE(d.Edit1->text(), QStringLiteral("郑工"));
    QCOMPARE(d.ComboBox2->currentText(), QStringLiteral("北京华信软件有限公司"));
    QCOMPARE(d.Label_custID->text(), QStringLiteral("6"));
    // The scope label is filled when adding and left empty when editing.
    QCOMPARE(d.Label_scope->text(), QString());
    choose(d.ComboBox2, QStringLiteral("北京华信科技有限公司"));
    d.Edit6->setText(QStringLiteral("只在上午"));
    d.SpeedButton1->click();
    QCOMPARE(refreshes, 2);
    QCOMPARE(value(db(), QStringLiteral("ctcperson"), QStringLiteral("custID"),
                   QStringLiteral("ctcID"), 7)
                 .toLongLong(),
             zhangCustomer);
    QCOMPARE(value(db(), QStringLiteral("ctcperson"), QStringLiteral("remark"),
                   QStringLiteral("ctcID"), 7)
                 .toString(),
             QStringLiteral("只在上午"));
    // Still 7 rows: the move to the other customer changed the person's row and did not add a
    // second one.
    QCOMPARE(count(db(), QStringLiteral("ctcperson")), 7);
}

// Edits an ordinary person, then the key man, then adds a person, all through one context. Only
// the key man's edit may reach the customer row and the window, so the calls are counted after
// each step.
void TestContactDialogs::detailPersonDialogAndKeymanLink()
{
    FakeDetailWindow window;
    // The trailing blank is deliberate: the name must still match 王建国 when the dialog decides
    // whether the person is the key man.
    window.keyman = QStringLiteral("王建国 ");
    int refreshes = 0;
    ContactManContext c;
    c.db = &db();
    c.custID = zhangCustomer;
    c.customerFullName = QStringLiteral("北京华信科技有限公司");
    c.sink = &window;
    c.refreshOpener = [&refreshes] { ++refreshes; };
    // Reads the customer's linked columns afresh on each call. The mobile number is kept in add1,
    // which is why the order is tel, fax, mobile, email, key title.
    auto customer = [this] {
        orb::QueryRows row = db().query(QStringLiteral(
            "SELECT tel, fax, add1, email, keytitle FROM customer WHERE custID = ?"), {zhangCustomer});
        row.next();
        return QStringList{row.value(0).toString(), row.value(1).toString(), row.value(2).toString(),
                           row.value(3).toString(), row.value(4).toString()};
    };
    // A snapshot taken before the first save, to prove that editing 周小红 leaves the customer's row
    // as it was.
    const QStringList before = customer();

    // Another person: only the person.
    c.person.ctcID = 6; // 周小红
    c.person.ctcname = QStringLiteral("周小红");
    c.person.tel = QStringLiteral("010-55501234");
    {
        TcontactmanForm d(c, ContactManMode::Edit);
        d.show();
        QCOMPARE(d.windowTitle(), QStringLiteral("联系人详情"));
        QCOMPARE(d.Label_custID->text(), QStringLiteral("1"));
        QCOMPARE(items(d.ComboBox1), loadOptionList(db(), QStringLiteral("职务")));
        QCOMPARE(d.Edit2->text(), QStringLiteral("010-55501234"));
        d.Edit2->setText(QStringLiteral("010-55509999"));
        d.SpeedButton1->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }
    QCOMPARE(customer(), before);
    QVERIFY(window.shown.isEmpty());
    QCOMPARE(value(db(), QStringLiteral("ctcperson"), QStringLiteral("tel"), QStringLiteral("ctcID"), 6)
                 .toString(),
             QStringLiteral("010-55509999"));

    // The key man: the customer's five columns and the window's fields.
    c.person = ContactPerson();
    c.person.ctcID = 1;
    c.person.ctcname = QStringLiteral("王建国");
    {
        TcontactmanForm d(c, ContactManMode::Edit);
        d.show();
        d.Edit2->setText(QStringLiteral("010-12345678"));
        d.Edit3->setText(QStringLiteral("010-12345679"));
        d.Edit4->setText(QStringLiteral("13512345678"));
        // Entered with a trailing blank and expected back without it, in the customer row as well
        // as in the window.
        d.Edit5->setText(QStringLiteral("wang@huaxin.cn "));
        d.ComboBox1->setEditText(QStringLiteral("董事长"));
        d.SpeedButton1->click();
    }
    // Same order as the list built by customer(), so one list serves for the database and for the
    // window.
    const QStringList linked = {"010-12345678", "010-12345679", "13512345678", "wang@huaxin.cn",
                                "董事长"};
    QCOMPARE(customer(), linked);
    QCOMPARE(window.shown.size(), 1);
    const KeymanPhones& shown = window.shown.first();
    QCOMPARE((QStringList{shown.tel, shown.fax, shown.mobile, shown.email, shown.keytitle}), linked);
    // One refresh for each of the two saves. The opener is also called for a person who is not the
    // key man.
    QCOMPARE(refreshes, 2);

    // Add: the window's customer and full name.
    {
        TcontactmanForm d(c, ContactManMode::Add);
        d.show();
        // The context still carries 王建国 from the edit, but the dialog ignores the person in add
        // mode and opens empty.
        QCOMPARE(d.Edit1->text(), QString());
        d.Edit1->setText(QStringLiteral("钱会计"));
        d.SpeedButton1->click();
    }
    orb::QueryRows row = db().query(
        QStringLiteral("SELECT ctcID, custID, title FROM ctcperson WHERE ctcname = ?"),
        {QStringLiteral("钱会计")});
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toLongLong(), 7);
    QCOMPARE(row.value(1).toLongLong(), zhangCustomer);
    QCOMPARE(row.value(2).toString(), QStringLiteral("北京华信科技有限公司"));
    QCOMPARE(refreshes, 3);
    // The new person is not the key man, so the window keeps the single push from before.
    QCOMPARE(window.shown.size(), 1);
}

ORB_TEST(TestContactDialogs)
} // namespace tst_contact_dialogs
#include "tst_contact_dialogs.moc"
