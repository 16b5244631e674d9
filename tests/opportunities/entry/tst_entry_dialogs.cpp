// The new-opportunity dialogs and the opportunity detail dialog offscreen: save, rewrite, 添加 and
// closing with staged lines; a refused insert; the customer look-ups on the user's edits; the
// contact platform's mode; the customer and raw-data modes of the second dialog; the detail
// dialog on the customer window's list; and screenshots of 创建新商机 and 商机详细信息.

#include "core/data/TDataModule1.h"
#include "customers/detail/CustomerDetail.h"
#include "opportunities/entry/Tnewoppty.h"
#include "opportunities/entry/Tnewoppty1.h"
#include "opportunities/entry/Toppmodform.h"
#include "opportunities/entry/tst_entry_fixture.h"
#include "platform/Clock.h"
#include "platform/TrimmedText.h"
#include "platform/db/Dataset.h"
#include "platform/db/TruthValue.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/NumberInput.h"
#include "platform/ui/ComboBoxes.h"
#include "support/RefuseWrites.h"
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
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace tst_entry_dialogs {

using namespace orb;
using namespace orb::test;
using namespace orb::test::opportunities;

namespace {

// The date that init fixes the clock to, so the dates the dialogs fill in can be compared with
// literal text such as 2025-03-14.
const QDate today(2025, 3, 14);



// One staged line through the dialog's line editor, as a user enters it.
void stageLine(ProductLineEditor* editor, const QString& name, const QString& quantity,
               const QString& price)
{
    // The order matters: the add button opens a new line, the three fields are then filled, and
    // the save button stages it. The values go in as text, so a price like "50.5" passes through
    // the editor's own number parsing.
    editor->addButton->click();
    editor->nameBox->setEditText(name);
    editor->quantityEdit->setText(quantity);
    editor->priceEdit->setText(price);
    editor->saveButton->click();
}

// Stores a picture of the window beside the test executable. The QVERIFY macros return from this
// helper only, so after a failure the calling test is marked failed but still runs its remaining
// lines.
void saveShot(QWidget& window, const QString& file)
{
    // Lets pending layout and paint events run first, so the grab shows the window as it stands
    // after the latest edits.
    QApplication::processEvents();
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(file);
    QVERIFY(window.grab().save(path));
    // The size floor catches a picture that was written but holds next to nothing.
    QVERIFY(QFileInfo(path).size() > 10000);
}

} // namespace

// QtTest runs init before and cleanup after each slot, so every test starts from a new database in
// which the first opportunity saved by a dialog gets id 1. The literal ids in the tests depend on
// that.
class TestEntryDialogs : public QObject {
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so the module goes before the database and the
    // environment. cleanup resets them in that same order.
    std::unique_ptr<TestEnvironment> env_;
    std::unique_ptr<TestDatabase> database_;
    std::unique_ptr<TDataModule1> module_;

    // Reaches the connection through the data module, so it can be used only after init has handed
    // the connection over and before cleanup resets the module.
    Database& db() { return *module_->ADOConnection1(); }
    // The dialogs get the same connection and data module that the tests read from, so their saves
    // show up in both the tables and the module's lists. The user is 张三 unless a test names
    // another.
    OpportunityEntryContext context(const QString& rep = QStringLiteral("张三"))
    {
        OpportunityEntryContext c;
        c.db = &db();
        c.session = session(rep);
        c.dataModule = module_.get();
        return c;
    }
    double sellsum(qint64 id)
    {
        return value(db(), QStringLiteral("opportunity"), QStringLiteral("sellsum"),
                     QStringLiteral("optyID"), id)
            .toDouble();
    }
    QString opportunityText(const QString& column, qint64 id)
    {
        return trimmedValue(value(db(), QStringLiteral("opportunity"), column,
                                  QStringLiteral("optyID"), id));
    }

private Q_SLOTS:
    void init();
    void cleanup();
    void saveSaveAddSave();
    void closingBeforeAnySaveStoresNothing();
    void refusedInsertKeepsTheDialog();
    void lookupsFollowTheUser();
    void contactPlatformMode();
    void customerMode();
    void rawDataMode();
    void detailDialog();
    void detailDialogWithoutARow();
    void screenshots();
};

// Fills the database through its own handle first, then passes the connection to the module. The
// clock is fixed last, but still before any test builds a dialog, because the dialogs take their
// default dates on opening.
void TestEntryDialogs::init()
{
    env_ = std::make_unique<TestEnvironment>();
    database_ = std::make_unique<TestDatabase>();
    Database& d = database_->db();
    addEntryCompany(d);
    addCatalogue(d);
    // The steps are narrow string literals, hence fromUtf8; the other options are already QString
    // literals.
    for (const char* step : {"01 新建待跟", "02 需求确认", "03 方案报价"})
        addOption(d, QStringLiteral("销售进程"), QString::fromUtf8(step));
    addOption(d, QStringLiteral("商机来源"), QStringLiteral("展会"));
    addOption(d, QStringLiteral("产品"), QStringLiteral("路由器"));
    addOption(d, QStringLiteral("产品"), QStringLiteral("交换机"));
    addOption(d, QStringLiteral("地区"), QStringLiteral("北京"), QStringLiteral("北京市"));
    // Without a WHERE clause this names the first two custom fields in every fieldinfo row. The
    // third is not named here, and the tests rely on that: fieldBoxes 0 is visible and fieldBoxes
    // 2 hidden.
    d.exec(QStringLiteral("UPDATE fieldinfo SET s1 = ?, s2 = ?"),
           {QStringLiteral("预算来源"), QStringLiteral("决策人")});
    module_ = std::make_unique<TDataModule1>();
    // take() gives the connection to the module. From here on the tests go through db(), and d is
    // not used again.
    module_->setConnection(database_->take());
    Clock::setFixed(QDateTime(today, QTime(10, 0)));
    // Drops messages left by an earlier test, so lastMessage() speaks only for the current one.
    MessageBox::clearShown();
}

// The module holds the connection, so it goes first, then the database, then the environment.
// Releasing the clock keeps the fixed time from reaching later tests.
void TestEntryDialogs::cleanup()
{
    module_.reset();
    database_.reset();
    env_.reset();
    Clock::release();
}

// 保存 twice, 添加, 保存: two opportunities, the first with the second click's values; the lines
// staged after a save go to that opportunity on 添加 and on closing, its amount their sum.
void TestEntryDialogs::saveSaveAddSave()
{
    Tnewoppty w(context(), NewOpportunityMode::Toolbar, {});
    // The spies are attached before the first click, since a QSignalSpy records only what is
    // emitted after it was created.
    QSignalSpy inserted(&w, &Tnewoppty::opportunityInserted);
    QSignalSpy stale(&w, &Tnewoppty::platformSaveStale);
    w.show();
    // Label28 carries the id of the opportunity the dialog has saved, and "0" stands for none yet.
    // Below it goes to "1", back to "0" on 添加, then to "2".
    QCOMPARE(w.Label28->text(), QStringLiteral("0"));
    QCOMPARE(w.Edit3->text(), QStringLiteral("2025-03-14"));
    // The second date defaults to the day after the fixed one: 14 March gives 15 March.
    QCOMPARE(w.Edit4->text(), QStringLiteral("2025-03-15"));
    QCOMPARE(w.ComboBox5->currentText(), QStringLiteral("张三"));
    QVERIFY(w.ComboBox4->isEnabled());
    QVERIFY(w.fieldBoxes.at(0)->isVisibleTo(&w));
    QVERIFY(!w.fieldBoxes.at(2)->isVisibleTo(&w));

    // A part of the name is enough for the search: 华信 finds 北京华信科技有限公司, puts its id in Label12 and
    // loads its two contacts.
    w.Edit2->setText(QStringLiteral("华信"));
    w.SpeedButton1->click();
    QCOMPARE(w.windowTitle(), Tnewoppty::caption());
    QCOMPARE(w.ComboBox1->currentText(), QStringLiteral("北京华信科技有限公司"));
    QCOMPARE(w.Label12->text(), QStringLiteral("1"));
    QCOMPARE(items(w.ComboBox45), (QStringList{QStringLiteral("王建国"), QStringLiteral("周小红")}));

    w.Edit1->setText(QStringLiteral("100"));
    w.SpeedButton67->click();
    QCOMPARE(lastMessage(), NewOpportunityEntry::savedMessage());
    QCOMPARE(w.Label28->text(), QStringLiteral("1"));
    // Add mode falls to 0 after the insert. That is what makes the next 保存 rewrite opportunity 1
    // instead of adding a second row.
    QCOMPARE(w.opportunityAddMode, 0);
    QCOMPARE(module_->ADOQuery4().count(), 1);
    w.Edit1->setText(QStringLiteral("200"));
    w.Memo4->setPlainText(QStringLiteral("第二次"));
    w.SpeedButton67->click();
    QCOMPARE(count(db(), QStringLiteral("opportunity")), 1);
    QCOMPARE(sellsum(1), 200.0);
    QCOMPARE(opportunityText(QStringLiteral("description"), 1), QStringLiteral("第二次"));

    // 2 × 100 + 1 × 50.5 = 250.5. This sum replaces the typed 200 once 添加 commits the lines.
    stageLine(w.lineEditor, QStringLiteral("路由器"), QStringLiteral("2"), QStringLiteral("100"));
    stageLine(w.lineEditor, QStringLiteral("交换机"), QStringLiteral("1"), QStringLiteral("50.5"));
    w.SpeedButton70->click();
    QCOMPARE(lineIds(db(), LineTable::Opportunity, 1), (QList<qint64>{1, 2}));
    QCOMPARE(sellsum(1), 250.5);
    // After committing, 添加 resets the dialog for a new entry: no saved id, add mode 1, no customer
    // and an empty staging table.
    QCOMPARE(w.Label28->text(), QStringLiteral("0"));
    QCOMPARE(w.opportunityAddMode, 1);
    QCOMPARE(w.ComboBox1->currentText(), QString());
    QCOMPARE(module_->midproduct().count(), 0);

    choose(w.ComboBox1, QStringLiteral("北京华信科技有限公司"));
    QCOMPARE(w.Label12->text(), QStringLiteral("1"));
    w.Edit1->setText(QStringLiteral("80"));
    w.SpeedButton67->click();
    QCOMPARE(count(db(), QStringLiteral("opportunity")), 2);
    QCOMPARE(w.Label28->text(), QStringLiteral("2"));
    stageLine(w.lineEditor, QStringLiteral("路由器"), QStringLiteral("3"), QStringLiteral("10"));
    w.close();
    QCOMPARE(lineIds(db(), LineTable::Opportunity, 2), QList<qint64>{3});
    QCOMPARE(sellsum(2), 30.0);
    // Three clicks on 保存 give two signals, since the second click only rewrote a row.
    QCOMPARE(inserted.count(), 2);
    QCOMPARE(stale.count(), 1);
}

void TestEntryDialogs::closingBeforeAnySaveStoresNothing()
{
    Tnewoppty w(context(), NewOpportunityMode::Console, {});
    w.show();
    w.Edit2->setText(QStringLiteral("华信"));
    w.SpeedButton1->click();
    // This line is staged while no opportunity exists to own it, so closing has to drop it.
    stageLine(w.lineEditor, QStringLiteral("路由器"), QStringLiteral("1"), QStringLiteral("5"));
    // An empty full name is refused with nothing written.
    setComboText(w.ComboBox1, QString());
    w.SpeedButton67->click();
    QCOMPARE(lastMessage(), NewOpportunityEntry::emptyNameMessage());
    w.close();
    // Both tables are checked: neither the opportunity nor a line without an owner may remain.
    QCOMPARE(count(db(), QStringLiteral("opportunity")), 0);
    QCOMPARE(count(db(), QStringLiteral("oppproduct")), 0);
}

// A refused insert rolls back, keeps every field, and leaves Label28 at "0" and the add mode at
// 1, so closing commits nothing.
void TestEntryDialogs::refusedInsertKeepsTheDialog()
{
    // Makes the database reject every insert into opportunity, so the failure comes from the write
    // itself and not from a check in the dialog.
    refuseWrites(db(), QStringLiteral("opportunity"), QStringLiteral("INSERT"));
    Tnewoppty w(context(), NewOpportunityMode::Toolbar, {});
    QSignalSpy inserted(&w, &Tnewoppty::opportunityInserted);
    w.show();
    w.Edit2->setText(QStringLiteral("华信"));
    w.SpeedButton1->click();
    w.Edit1->setText(QStringLiteral("123"));
    w.Memo4->setPlainText(QStringLiteral("描述"));
    stageLine(w.lineEditor, QStringLiteral("路由器"), QStringLiteral("1"), QStringLiteral("5"));
    w.SpeedButton67->click();
    QVERIFY(lastMessage().contains(QStringLiteral("refused")));
    QCOMPARE(w.Label28->text(), QStringLiteral("0"));
    QCOMPARE(w.opportunityAddMode, 1);
    QCOMPARE(w.Edit1->text(), QStringLiteral("123"));
    QCOMPARE(w.Memo4->toPlainText(), QStringLiteral("描述"));
    QCOMPARE(w.ComboBox1->currentText(), QStringLiteral("北京华信科技有限公司"));
    QCOMPARE(inserted.count(), 0);
    // The customer's follow state must stay as it was. customerMode shows it turning to 商机跟踪 when
    // a save succeeds.
    QCOMPARE(trimmedValue(value(db(), QStringLiteral("customer"), QStringLiteral("followstate"),
                                QStringLiteral("custID"), huaxin)),
             QStringLiteral("线索跟踪"));
    w.close();
    QCOMPARE(count(db(), QStringLiteral("oppproduct")), 0);
}

// The look-ups run on the user's edits: a contact typed before any customer runs none and
// empties the numbers; a name that matches no customer empties the customer; the amount takes
// numbers only.
void TestEntryDialogs::lookupsFollowTheUser()
{
    Tnewoppty w(context(), NewOpportunityMode::Toolbar, {});
    w.show();
    // An old number is planted so that the check two lines down proves it was emptied, not merely
    // never filled.
    w.Label2->setText(QStringLiteral("旧号码"));
    type(w.ComboBox45->lineEdit(), QStringLiteral("周小红"));
    QCOMPARE(w.Label2->text(), QString());
    QCOMPARE(w.Label12->text(), QString());

    // In this dialog a second choice replaces the first in Memo5. The dialog in customerMode
    // appends instead.
    choose(w.ComboBox18, QStringLiteral("交换机"));
    QCOMPARE(w.Memo5->toPlainText(), QStringLiteral("交换机"));
    choose(w.ComboBox18, QStringLiteral("路由器"));
    QCOMPARE(w.Memo5->toPlainText(), QStringLiteral("路由器"));

    w.Edit2->setText(QStringLiteral("华信"));
    w.SpeedButton1->click();
    // The box is cleared first, so the typed name does not join text already there.
    w.ComboBox45->lineEdit()->clear();
    type(w.ComboBox45->lineEdit(), QStringLiteral("周小红"));
    QCOMPARE(w.Label2->text(), QStringLiteral("010-55501234"));
    QCOMPARE(w.Label8->text(), QStringLiteral("13600000000"));
    w.ComboBox1->lineEdit()->clear();
    // 北京华 is the start of a real customer name, yet only a whole name counts as a match. The
    // customer, its id and the contact's numbers are all emptied.
    type(w.ComboBox1->lineEdit(), QStringLiteral("北京华"));
    QCOMPARE(w.ComboBox1->currentText(), QString());
    QCOMPARE(w.Label12->text(), QString());
    QCOMPARE(w.Label2->text(), QString());

    // 李四's customers are not in 张三's scope.
    w.Edit2->setText(QStringLiteral("东方"));
    w.SpeedButton1->click();
    // A search without a hit leaves "0" in Label12, whereas an unmatched typed name leaves it
    // empty, as checked above.
    QCOMPARE(w.Label12->text(), QStringLiteral("0"));
    QCOMPARE(w.ComboBox1->count(), 0);

    QVERIFY(w.Edit1->validator());
    // Real key presses are needed here, because QLineEdit applies its validator to user input and
    // not to setText. Of "12a" the letter is refused and "12" stays.
    QTest::keyClicks(w.Edit1, QStringLiteral("12a"));
    QCOMPARE(w.Edit1->text(), QStringLiteral("12"));
    w.close();
}

// Mode 3 takes the contact platform's customer, contact and numbers, and the seller from the
// rules, when it opens and again on 添加.
void TestEntryDialogs::contactPlatformMode()
{
    // The rule gives 北京 customers to 李四 while the user is 张三, so a seller of 李四 can only have come
    // from the rule.
    addOpportunityRule(db(), 1, QStringLiteral("全部"), QStringLiteral("北京"), QStringLiteral("李四"));
    // Declared before the dialog because the callback holds it by reference, so it must outlive
    // the dialog.
    int reads = 0;
    Tnewoppty w(context(), NewOpportunityMode::ContactPlatform, [&reads] {
        ++reads;
        return NewOpportunityContext{huaxin, QStringLiteral("周小红"), QStringLiteral("010-1"),
                                     QStringLiteral("010-2"), QStringLiteral("139"),
                                     QStringLiteral("a@b.cn")};
    });
    w.show();
    QCOMPARE(w.ComboBox1->currentText(), QStringLiteral("北京华信科技有限公司"));
    QCOMPARE(w.Label12->text(), QStringLiteral("1"));
    QCOMPARE(w.ComboBox3->currentText(), QStringLiteral("北京"));
    QCOMPARE(w.ComboBox45->currentText(), QStringLiteral("周小红"));
    // The contact's name is set as text only; the drop-down list stays empty in this mode.
    QCOMPARE(w.ComboBox45->count(), 0);
    QCOMPARE(w.Label2->text(), QStringLiteral("010-1"));
    QCOMPARE(w.ComboBox4->currentText(), QStringLiteral("李四"));
    setComboText(w.ComboBox19, QStringLiteral("展会"));
    w.SpeedButton67->click();
    QCOMPARE(opportunityText(QStringLiteral("sellman"), 1), QStringLiteral("李四"));
    QCOMPARE(opportunityText(QStringLiteral("contactman"), 1), QStringLiteral("周小红"));
    w.SpeedButton70->click();
    // The callback runs once on opening and once on 添加; saving in between does not read it again.
    QCOMPARE(reads, 2);
    // The chosen source survives 添加, although the customer and seller are filled afresh.
    QCOMPARE(w.ComboBox19->currentText(), QStringLiteral("展会"));
    QCOMPARE(w.ComboBox4->currentText(), QStringLiteral("李四"));
    w.close();
}

// The customer mode: the detail window's customer, one 保存 that then disables itself, an amount
// that is no number refused before anything is written, products appended with ",".
void TestEntryDialogs::customerMode()
{
    CustomerBlock block{huaxin, QStringLiteral("北京华信科技有限公司"), QString(),
                        QStringLiteral("王建国"), QStringLiteral("北京"), QStringLiteral("机械")};
    // Loads the customer's opportunity list before the dialog opens, so the later count of 1 shows
    // that saving refreshed this list.
    loadDetailPage(module_->ADOQuery26(), DetailPage::Opportunities, huaxin);
    Tnewoppty1 w(context(), block);
    w.show();
    QCOMPARE(w.windowTitle(), QString());
    QCOMPARE(w.Edit2->text(), QStringLiteral("北京华信科技有限公司"));
    QCOMPARE(w.ComboBox3->currentText(), QStringLiteral("北京"));
    QCOMPARE(w.ComboBox45->currentText(), QStringLiteral("王建国"));
    QCOMPARE(items(w.ComboBox45), (QStringList{QStringLiteral("王建国"), QStringLiteral("周小红")}));
    // With no validator, 一千 can be entered here, and the number is checked only on 保存.
    QVERIFY(!w.Edit1->validator());
    choose(w.ComboBox18, QStringLiteral("路由器"));
    choose(w.ComboBox18, QStringLiteral("交换机"));
    QCOMPARE(w.Memo5->toPlainText(), QStringLiteral("路由器,交换机"));

    w.Edit1->setText(QStringLiteral("一千"));
    w.SpeedButton67->click();
    QCOMPARE(lastMessage(), numberInputRefusedMessage());
    QCOMPARE(count(db(), QStringLiteral("opportunity")), 0);
    // The button stays enabled after a refusal so the user can correct the amount and try again.
    // It is disabled only after a successful save.
    QVERIFY(w.SpeedButton67->isEnabled());

    w.Edit1->setText(QStringLiteral("1000"));
    w.SpeedButton67->click();
    QCOMPARE(lastMessage(), NewOpportunityEntry::addedMessage());
    QVERIFY(!w.SpeedButton67->isEnabled());
    QCOMPARE(module_->ADOQuery26().count(), 1);
    QCOMPARE(opportunityText(QStringLiteral("product"), 1), QStringLiteral("路由器,交换机"));
    QCOMPARE(opportunityText(QStringLiteral("namefull"), 1), QStringLiteral("北京华信科技有限公司"));
    QCOMPARE(trimmedValue(value(db(), QStringLiteral("customer"), QStringLiteral("followstate"),
                                QStringLiteral("custID"), huaxin)),
             QStringLiteral("商机跟踪"));
    // 2 × 7 = 14 replaces the saved 1000 on closing, even though 保存 is already disabled.
    stageLine(w.lineEditor, QStringLiteral("路由器"), QStringLiteral("2"), QStringLiteral("7"));
    w.close();
    QCOMPARE(sellsum(1), 14.0);
}

// Opens the dialog on a raw-data record that is not yet a customer. Saving stores the customer as
// well as the opportunity.
void TestEntryDialogs::rawDataMode()
{
    customers::addRawData(db(), 7, QStringLiteral("共享"));
    // The qint64 argument selects the constructor for a raw-data id, as opposed to the one taking
    // a CustomerBlock.
    Tnewoppty1 w(context(), qint64(7));
    w.show();
    QCOMPARE(w.Edit2->text(), QStringLiteral("杭州西湖茶叶有限公司"));
    QCOMPARE(w.Label12->text(), QStringLiteral("0"));
    QCOMPARE(w.ComboBox45->currentText(), QStringLiteral("陈静"));
    QCOMPARE(w.ComboBox4->currentText(), QStringLiteral("张三"));
    w.SpeedButton67->click();
    QCOMPARE(lastMessage(), NewOpportunityEntry::addedMessage());
    // The new customer's id is not known beforehand, so it is read from the opportunity and then
    // used to find the customer row.
    const qint64 custID = value(db(), QStringLiteral("opportunity"), QStringLiteral("custID"),
                                QStringLiteral("optyID"), 1)
                              .toLongLong();
    QCOMPARE(trimmedValue(value(db(), QStringLiteral("customer"), QStringLiteral("namefull"),
                                QStringLiteral("custID"), custID)),
             QStringLiteral("杭州西湖茶叶有限公司"));
    w.close();
}

// The detail dialog shows the list's current row and saves it back into the list; its contact
// history has a list of its own, so the customer window's contact persons stay.
void TestEntryDialogs::detailDialog()
{
    // Two details of this row matter later: sellsum is left out and so is null, and field3 holds a
    // value although its box is hidden.
    addRow(db(), QStringLiteral("opportunity"),
           {{QStringLiteral("optyID"), 5}, {QStringLiteral("custID"), huaxin},
            {QStringLiteral("nameshort"), QStringLiteral("华信科技")},
            {QStringLiteral("sellstep"), QStringLiteral("01 新建待跟")},
            {QStringLiteral("sellman"), QStringLiteral("张三")},
            {QStringLiteral("setman"), QStringLiteral("张三")},
            {QStringLiteral("state"), QStringLiteral("正进行")},
            {QStringLiteral("setdate"), today}, {QStringLiteral("field2"), QStringLiteral("王总")},
            {QStringLiteral("field3"), QStringLiteral("隐藏值")}});
    addRow(db(), QStringLiteral("contact"),
           {{QStringLiteral("contactID"), 1}, {QStringLiteral("custID"), huaxin},
            {QStringLiteral("optyID"), 5}, {QStringLiteral("contactdate"), today},
            {QStringLiteral("saywords"), QStringLiteral("电话沟通")}});
    // A state other than the usual ones, so any change to it made by saving the detail dialog
    // would show at the end.
    db().exec(QStringLiteral("UPDATE customer SET followstate = ? WHERE custID = ?"),
              {QStringLiteral("暂停跟踪"), huaxin});
    loadDetailPage(module_->ADOQuery26(), DetailPage::Opportunities, huaxin);
    loadDetailPage(module_->ADOQuery28(), DetailPage::Persons, huaxin);
    QCOMPARE(module_->ADOQuery28().count(), 2);

    {
        // The inner block destroys the dialog before the last checks, so they also cover what
        // closing and destruction do.
        Toppmodform w(context(), OppModMode::CustomerDetail);
        w.show();
        QCOMPARE(w.Label128->text(), QStringLiteral("华信科技"));
        QCOMPARE(w.optyID(), 5);
        QCOMPARE(w.ComboBox53->currentText(), QStringLiteral("01 新建待跟"));
        QCOMPARE(w.Edit7->text(), QStringLiteral("2025-03-14"));
        QCOMPARE(w.fieldBoxes.at(1)->currentText(), QStringLiteral("王总"));
        QVERIFY(!w.fieldBoxes.at(2)->isVisibleTo(&w));
        QCOMPARE(w.contacts()->count(), 1);
        QVERIFY(w.SpeedButton67->isEnabled());
        QVERIFY(w.ComboBox59->isEnabled());

        setComboText(w.ComboBox53, QStringLiteral("03 方案报价"));
        w.SpeedButton67->click();
        QCOMPARE(lastMessage(), Toppmodform::savedMessage());
        QCOMPARE(trimmedValue(module_->ADOQuery26().fieldValue(0, QStringLiteral("sellstep"))),
                 QStringLiteral("03 方案报价"));
        // An amount left empty must stay null and not become 0. The raw value is tested because
        // sellsum() would give 0.0 for both.
        QVERIFY(value(db(), QStringLiteral("opportunity"), QStringLiteral("sellsum"),
                      QStringLiteral("optyID"), 5).isNull());
        // Saving must not wipe a custom field that the user cannot see.
        QCOMPARE(opportunityText(QStringLiteral("field3"), 5), QStringLiteral("隐藏值"));

        w.PageControl1->setCurrentIndex(1);
        stageLine(w.lineEditor, QStringLiteral("路由器"), QStringLiteral("2"), QStringLiteral("30"));
        // The opportunity already exists, so the line is stored at once, without waiting for a
        // save or for closing.
        QCOMPARE(lineIds(db(), LineTable::Opportunity, 5), QList<qint64>{1});
        w.SpeedButton67->click();
        // 2 × 30 = 60: the amount on screen now comes from the line.
        QCOMPARE(w.Edit27->text(), QStringLiteral("60"));
        w.close();
    }
    QCOMPARE(trimmedValue(value(db(), QStringLiteral("customer"), QStringLiteral("followstate"),
                                QStringLiteral("custID"), huaxin)),
             QStringLiteral("暂停跟踪"));
    QCOMPARE(module_->ADOQuery28().count(), 2);
    // The table name is checked along with the count, since another list could also happen to hold
    // two rows.
    QCOMPARE(module_->ADOQuery28().table(), QStringLiteral("ctcperson"));
}

// 东方 has no opportunity in this test, so the list is empty. The dialog must still open, with id 0
// and saving disabled, and must not create a row on closing.
void TestEntryDialogs::detailDialogWithoutARow()
{
    loadDetailPage(module_->ADOQuery26(), DetailPage::Opportunities, dongfang);
    Toppmodform w(context(), OppModMode::TeamMonitor);
    w.show();
    QVERIFY(!w.SpeedButton67->isEnabled());
    QCOMPARE(w.optyID(), 0);
    w.close();
    QCOMPARE(count(db(), QStringLiteral("opportunity")), 0);
}

// Builds one opportunity through the first dialog and reopens it in the detail dialog, so the
// second part depends on the save in the first.
void TestEntryDialogs::screenshots()
{
    Tnewoppty w(context(), NewOpportunityMode::Toolbar, {});
    w.show();
    w.Edit2->setText(QStringLiteral("华信"));
    w.SpeedButton1->click();
    w.Memo4->setPlainText(QStringLiteral("年度网络设备采购，预计第二季度签约。"));
    setComboText(w.ComboBox19, QStringLiteral("展会"));
    w.Edit1->setText(QStringLiteral("5000"));
    choose(w.ComboBox18, QStringLiteral("路由器"));
    stageLine(w.lineEditor, QStringLiteral("路由器"), QStringLiteral("2"), QStringLiteral("1200.5"));
    stageLine(w.lineEditor, QStringLiteral("交换机"), QStringLiteral("1"), QStringLiteral("3000"));
    // Taken before 保存, while the two staged lines are still in the editor.
    saveShot(w, QStringLiteral("tnewoppty.png"));
    w.SpeedButton67->click();
    // Closing commits the staged lines to opportunity 1, so the detail dialog has lines to show: 2
    // × 1200.5 + 3000 = 5401 in total.
    w.close();

    // The contact row points at opportunity 1, the id of the one just saved, and so appears in its
    // contact history.
    addRow(db(), QStringLiteral("contact"),
           {{QStringLiteral("contactID"), 1}, {QStringLiteral("custID"), huaxin},
            {QStringLiteral("optyID"), 1}, {QStringLiteral("contactdate"), today},
            {QStringLiteral("add1"), QStringLiteral("10:05")},
            {QStringLiteral("contactman"), QStringLiteral("王建国")},
            {QStringLiteral("saywords"), QStringLiteral("客户要求报价。")},
            {QStringLiteral("xsdb"), QStringLiteral("张三")}});
    // The list has to be loaded after the save, because the detail dialog shows the list's current
    // row and without one would open empty.
    loadDetailPage(module_->ADOQuery26(), DetailPage::Opportunities, huaxin);
    Toppmodform detail(context(), OppModMode::CustomerDetail);
    detail.show();
    saveShot(detail, QStringLiteral("toppmodform.png"));
    // The product lines are on the second tab, so they need a picture of their own.
    detail.PageControl1->setCurrentIndex(1);
    saveShot(detail, QStringLiteral("toppmodform-lines.png"));
    detail.close();
}

// The class with Q_OBJECT is defined in a .cpp, so its moc output has to be included at the end,
// after the full class definition.
ORB_TEST(TestEntryDialogs)
} // namespace tst_entry_dialogs
#include "tst_entry_dialogs.moc"
