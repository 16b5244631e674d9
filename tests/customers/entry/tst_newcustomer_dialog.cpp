// The new-customer dialog offscreen: what each mode presets and saves, the picks on the user's
// edits, the user-defined fields, the duplicate checks with the similar-customer list, a failing
// save, and the toolbar's 新客户 through the main window.

#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/Tmain.h"
#include "customers/entry/Tchecksame.h"
#include "customers/entry/Tnewcustomer.h"
#include "customers/tst_customers_fixture.h"
#include "platform/BrowserPane.h"
#include "platform/Clock.h"
#include "platform/Shell.h"
#include "platform/db/Dataset.h"
#include "platform/db/TruthValue.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/DateButton.h"
#include "platform/ui/MessageBox.h"
#include "support/GuiTestBase.h"
#include "support/ModalDialogs.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"
#include "support/TestRunner.h"
#include "support/UserInput.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace tst_newcustomer_dialog {

using namespace orb;
using namespace orb::test;
using namespace orb::test::customers;

namespace {

// The day the fixed clock reports. Expected dates follow from it: the preset next contact is
// 2024-05-07, one day later.
const QDate today(2024, 5, 6);


} // namespace

// Most tests build a Tnewcustomer on the database from init(), drive its widgets as a user would,
// then read the tables back. toolbarOpensAndSaves() instead brings up the main window with a
// database of its own.
class TestNewCustomerDialog : public QObject {
    Q_OBJECT

private:
    // Declared before database_, so that the environment also outlives the database if the members
    // are destroyed without cleanup().
    std::unique_ptr<TestEnvironment> env_;
    std::unique_ptr<TestDatabase> database_;

    Database& db() { return database_->db(); }
    // The context holds a bare pointer to the current database, so a dialog built from it must be
    // gone before cleanup() runs; the tests keep theirs on the stack. The default needs the
    // customers:: qualifier because the parameter rep hides the function of the same name.
    orb::NewCustomerContext context(const QString& rep = customers::rep())
    {
        orb::NewCustomerContext c;
        c.db = &db();
        c.currentRep = rep;
        return c;
    }

private Q_SLOTS:
    void init();
    void cleanup();
    void modes_data();
    void modes();
    void saveTwiceThenAdd();
    void picksFollowTheUsersEditsOnly();
    void fieldBehaviour();
    void trackingRepNeedsRight();
    void userDefinedFields();
    void similarCustomersAndReview();
    void checksWithoutList();
    void failedSaveKeepsTheForm();
    void captionIsPlainWhenTheSaveSpeaks_data();
    void captionIsPlainWhenTheSaveSpeaks();
    void overLongInput();
    void toolbarOpensAndSaves();
    void screenshot();
};

// The environment comes first because the database is used inside it. The message list is static
// and would otherwise carry the messages of the previous test into this one.
void TestNewCustomerDialog::init()
{
    env_ = std::make_unique<TestEnvironment>();
    database_ = std::make_unique<TestDatabase>();
    addTeam(db());
    Clock::setFixed(QDateTime(today, QTime(9, 5)));
    MessageBox::clearShown();
}

void TestNewCustomerDialog::cleanup()
{
    // Reverse order of init(): the database is closed while its environment still exists.
    database_.reset();
    env_.reset();
}

// Modes 1 and 2 refresh the opener's list, modes 4 to 6 refill its name list, and mode 3 does
// neither. The tracker is 李四 in mode 1 because the copied region 杭州 meets the rule; the other
// modes start without a region and keep the current rep.
void TestNewCustomerDialog::modes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("tracker");  // 正在跟踪人 after show
    QTest::addColumn<int>("refreshes");    // the opener's list query on close
    QTest::addColumn<bool>("refills");     // the opener's name list on close
    QTest::newRow("1 raw data") << 1 << "李四" << 1 << false;
    QTest::newRow("2 console") << 2 << "张三" << 1 << false;
    QTest::newRow("3 toolbar") << 3 << "张三" << 0 << false;
    QTest::newRow("4 contact record") << 4 << "张三" << 0 << true;
    QTest::newRow("5 opportunity") << 5 << "张三" << 0 << true;
    QTest::newRow("6 order") << 6 << "张三" << 0 << true;
}

void TestNewCustomerDialog::modes()
{
    QFETCH(int, mode);
    addRawData(db(), 41, QStringLiteral("共享"));
    // The id 7 makes the new customer number 8, which the checks after the save rely on. Its name
    // is also the first entry expected in the refilled list.
    addCustomer(db(), 7, {{QStringLiteral("namefull"), QStringLiteral("已有客户")}});
    // The rules route Hangzhou customers to 李四; only the raw-data copy sets the region at show.
    addCustomerRule(db(), 1, QStringLiteral("全部"), QStringLiteral("地区"), QStringLiteral("杭州"),
                    QStringLiteral("李四"));

    int refreshes = 0;
    QStringList refilled;
    bool refilledCalled = false;
    orb::NewCustomerContext c = context();
    // The raw-data id is set in all six modes, so the later look at material.tocust can show that
    // a save in modes 2 to 6 leaves the raw data unmarked.
    c.matlID = 41;
    // The callbacks record into locals by reference. These are declared before the dialog and
    // therefore outlive it.
    c.refreshOpener = [&refreshes] { ++refreshes; };
    c.refillCustomerNames = [&](const QStringList& names) {
        refilledCalled = true;
        refilled = names;
    };
    orb::Tnewcustomer dialog(c, NewCustomerMode(mode));
    dialog.show();
    QCOMPARE(dialog.Tag(), mode);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Tessaly电话销售系统 ZELVO!"));
    QCOMPARE(dialog.PageControl1->currentIndex(), 0);
    // Edit22 takes the day of the clock and Edit5 the day after, which the save stores as
    // backdate.
    QCOMPARE(dialog.Edit22->text(), QStringLiteral("2024-05-06"));
    QCOMPARE(dialog.Edit5->text(), QStringLiteral("2024-05-07"));
    QCOMPARE(dialog.ComboBox7->currentText(), rep());
    QCOMPARE(dialog.ComboBox3->currentText(), QStringLiteral("潜在"));
    QCOMPARE(dialog.ComboBox8->currentText(), QStringLiteral("01 新建待跟"));
    QCOMPARE(dialog.ComboBox9->currentText(), QStringLiteral("系统默认"));
    QCOMPARE(dialog.ComboBox11->currentText(), QStringLiteral("当日跟踪"));
    QCOMPARE(dialog.ComboBox12->currentText(), QStringLiteral("潜在客户"));
    QCOMPARE(dialog.ComboBox13->currentText(), QString());
    QVERIFY(dialog.RadioButton1->isChecked());
    QCOMPARE(dialog.Edit_checksame->text(), QStringLiteral("0"));
    // The current rep may choose another tracker here; trackingRepNeedsRight() covers a rep who
    // may not. ComboBox7, the rep saved as devpman, is locked.
    QVERIFY(dialog.ComboBox4->isEnabled());
    QVERIFY(!dialog.ComboBox7->isEnabled());
    QVERIFY(dialog.ComboBox5->isHidden());
    QTEST(dialog.ComboBox4->currentText(), "tracker");
    if (mode == 1) {
        QCOMPARE(dialog.Edit1->text(), QStringLiteral("杭州西湖茶叶有限公司"));
        // The raw data fills the full name but leaves the short name to the user, so the short
        // name is typed below in all modes.
        QCOMPARE(dialog.Edit2->text(), QString());
        QCOMPARE(dialog.Edit21->text(), QStringLiteral("2024-04-01"));
        QCOMPARE(dialog.ComboBox6->currentText(), QStringLiteral("李四"));
        QCOMPARE(dialog.ComboBox1->currentText(), QStringLiteral("杭州"));
        QCOMPARE(dialog.Memo1->toPlainText(), QStringLiteral("龙井茶生产商"));
        QCOMPARE(dialog.Label_matlID->text(), QStringLiteral("41"));
    } else {
        QCOMPARE(dialog.Edit1->text(), QString());
        QCOMPARE(dialog.Edit21->text(), QString());
        QCOMPARE(dialog.ComboBox6->currentText(), QString());
        // From here on the modes work with the same full name: copied in mode 1, entered here in
        // the others. The checks after the save can therefore be shared.
        dialog.Edit1->setText(QStringLiteral("杭州西湖茶叶有限公司"));
    }
    dialog.Edit2->setText(QStringLiteral("西湖茶叶"));
    dialog.Edit3->setText(QStringLiteral("陈静"));
    dialog.SpeedButton1->click();

    QCOMPARE(lastMessage(), QStringLiteral("已添加了一个新的客户."));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Tessaly电话销售系统 ZELVO!"));
    // Zero means that the form now edits a stored customer: another click on SpeedButton1 updates
    // it instead of inserting, as saveTwiceThenAdd() shows.
    QCOMPARE(dialog.newCustomerInsertMode, 0);
    QCOMPARE(dialog.insertedCustomer(), 8);
    // Compares with the selector and not with a fixed name, because the tracker differs by mode:
    // 李四 in mode 1, 张三 in the others.
    QCOMPARE(value(db(), "customer", "nowman", "custID", 8).toString(),
             dialog.ComboBox4->currentText());
    QCOMPARE(toDate(value(db(), "customer", "backdate", "custID", 8)), today.addDays(1));
    QCOMPARE(value(db(), "customer", "devpman", "custID", 8).toString(), rep());
    QCOMPARE(value(db(), "ctcperson", "ctcname", "custID", 8).toString(), QStringLiteral("陈静"));
    QCOMPARE(value(db(), "contact", "saywords", "custID", 8).toString(),
             QStringLiteral("建立客户线索。"));
    // Only the raw-data mode turns the record into 已生成.
    QCOMPARE(value(db(), "material", "tocust", "matlID", 41).toString(),
             mode == 1 ? QStringLiteral("已生成") : QStringLiteral("未生成"));
    // Edit_checksame stayed "0", so no review was asked for and the managers get no reminder.
    QCOMPARE(count(db(), "mywarn"), 0);

    // The opener's callbacks belong to closing, not to saving, so the counters are compared after
    // this click.
    dialog.SpeedButton8->click();
    QVERIFY(!dialog.isVisible());
    QTEST(refreshes, "refreshes");
    QTEST(refilledCalled, "refills");
    if (refilledCalled)
        QCOMPARE(refilled, (QStringList{QStringLiteral("已有客户"), QStringLiteral("杭州西湖茶叶有限公司")}));
}

// Follows newCustomerInsertMode through its cycle: the first save inserts and turns it to 0, the
// second updates, and SpeedButton7 sets it back to 1 for another insert.
void TestNewCustomerDialog::saveTwiceThenAdd()
{
    addRawData(db(), 41, QStringLiteral("李四"));
    orb::NewCustomerContext c = context();
    c.matlID = 41;
    orb::Tnewcustomer dialog(c, NewCustomerMode::RawData);
    dialog.show();
    dialog.Edit2->setText(QStringLiteral("西湖茶叶"));
    dialog.SpeedButton1->click();
    QCOMPARE(count(db(), "customer"), 1);
    // Drops the message of the first save, so that the empty list below proves that the update
    // says nothing.
    MessageBox::clearShown();

    dialog.Edit19->setText(QStringLiteral("龙井路2号"));
    dialog.SpeedButton1->click();
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(count(db(), "customer"), 1);
    // Still one contact: the line 建立客户线索。 is written on the insert and is not repeated by the
    // update.
    QCOMPARE(count(db(), "contact"), 1);
    QCOMPARE(value(db(), "customer", "address", "custID", 1).toString(), QStringLiteral("龙井路2号"));

    // 添加: a blank form in insert state; the raw-data id stays and is marked again.
    dialog.PageControl1->setCurrentIndex(1);
    // Moves the page and the flag away from their start values; otherwise the checks for page 0
    // and "0" after SpeedButton7 would pass without any reset.
    dialog.Edit_checksame->setText(QStringLiteral("1"));
    dialog.SpeedButton7->click();
    QCOMPARE(dialog.newCustomerInsertMode, 1);
    QCOMPARE(dialog.Edit1->text(), QString());
    QCOMPARE(dialog.Edit21->text(), QString());
    QCOMPARE(dialog.Edit22->text(), QStringLiteral("2024-05-06"));
    QCOMPARE(dialog.ComboBox7->currentText(), rep());
    QCOMPARE(dialog.ComboBox4->currentText(), rep());
    QCOMPARE(dialog.Edit_checksame->text(), QStringLiteral("0"));
    QCOMPARE(dialog.PageControl1->currentIndex(), 0);
    QCOMPARE(dialog.Label_matlID->text(), QStringLiteral("41"));
    // The first save already marked the raw data. Setting it back makes the mark of the second
    // insert visible.
    db().exec(QStringLiteral("UPDATE material SET tocust = ?"), {QStringLiteral("未生成")});
    dialog.Edit1->setText(QStringLiteral("第二家公司"));
    dialog.Edit2->setText(QStringLiteral("第二家"));
    dialog.SpeedButton1->click();
    QCOMPARE(count(db(), "customer"), 2);
    QCOMPARE(value(db(), "material", "tocust", "matlID", 41).toString(), QStringLiteral("已生成"));
}

// The single rule sends 北京 to 李四. The tracker should change when the user edits the region, and
// stay when the program writes it or when another field is edited.
void TestNewCustomerDialog::picksFollowTheUsersEditsOnly()
{
    addCustomerRule(db(), 1, QStringLiteral("全部"), QStringLiteral("地区"), QStringLiteral("北京"),
                    QStringLiteral("李四"));
    orb::Tnewcustomer dialog(context(), NewCustomerMode::Toolbar);
    dialog.show();
    QCOMPARE(dialog.ComboBox4->currentText(), rep());

    // The program writing the text is no change of the user's.
    dialog.ComboBox1->setEditText(QStringLiteral("北京"));
    QCOMPARE(dialog.ComboBox4->currentText(), rep());

    // Typing: each change picks; "北" names no rule and leaves the selector alone.
    dialog.ComboBox1->lineEdit()->clear();
    type(dialog.ComboBox1->lineEdit(), QStringLiteral("北"));
    QCOMPARE(dialog.ComboBox4->currentText(), rep());
    type(dialog.ComboBox1->lineEdit(), QStringLiteral("京"));
    QCOMPARE(dialog.ComboBox4->currentText(), QStringLiteral("李四"));

    // A selection from the list, region entries indented, the value trimmed.
    dialog.ComboBox4->setEditText(rep());
    // The list entry carries two leading blanks while the rule says 北京, so the match depends on
    // trimming.
    choose(dialog.ComboBox1, QStringLiteral("  北京"));
    QCOMPARE(dialog.ComboBox4->currentText(), QStringLiteral("李四"));

    // The rules test the region: the industry and the category do nothing.
    dialog.ComboBox4->setEditText(rep());
    // Uses the very word of the rule in another field: if the rules looked at this field too, the
    // tracker would turn to 李四.
    type(dialog.ComboBox34->lineEdit(), QStringLiteral("北京"));
    choose(dialog.ComboBox13, QStringLiteral("企业客户"));
    QCOMPARE(dialog.ComboBox4->currentText(), rep());
}

void TestNewCustomerDialog::fieldBehaviour()
{
    // The 3 of this curve is the number of days to the next contact: choosing it moves Edit5 from
    // 2024-05-07 to 2024-05-09, which is 2024-05-06 plus 3.
    addCurve(db(), 2, QStringLiteral("快速跟进"), rep(), 3);
    db().exec(QStringLiteral("INSERT INTO product (productID, productname, producttype) "
                             "VALUES (1, ?, ?), (2, ?, ?)"),
              {QStringLiteral("路由器"), QStringLiteral("网络"), QStringLiteral("交换机"),
               QStringLiteral("网络")});
    orb::Tnewcustomer dialog(context(), NewCustomerMode::Console);
    dialog.show();

    choose(dialog.ComboBox3, QStringLiteral("成交"));
    // ComboBox12 follows a choice in ComboBox3, and the step back to 潜在 shows that it follows in
    // both directions.
    QCOMPARE(dialog.ComboBox12->currentText(), QStringLiteral("成交小客户"));
    choose(dialog.ComboBox3, QStringLiteral("潜在"));
    QCOMPARE(dialog.ComboBox12->currentText(), QStringLiteral("潜在客户"));

    // The curve added above plus 系统默认.
    QCOMPARE(dialog.ComboBox9->count(), 2);
    choose(dialog.ComboBox9, QStringLiteral("快速跟进"));
    QCOMPARE(dialog.Edit5->text(), QStringLiteral("2024-05-09"));
    choose(dialog.ComboBox9, QStringLiteral("系统默认"));
    QCOMPARE(dialog.Edit5->text(), QStringLiteral("2024-05-07"));

    // With no product chosen the button adds nothing, not even a comma. Two picks afterwards are
    // appended in the order of the clicks and joined by one comma.
    dialog.SpeedButton9->click();
    QCOMPARE(dialog.Edit27->text(), QString());
    choose(dialog.ComboBox35, QStringLiteral("路由器"));
    dialog.SpeedButton9->click();
    choose(dialog.ComboBox35, QStringLiteral("交换机"));
    dialog.SpeedButton9->click();
    QCOMPARE(dialog.Edit27->text(), QStringLiteral("路由器,交换机"));

    dialog.DateTimePicker1->pick(QDate(2024, 3, 2));
    QCOMPARE(dialog.Edit21->text(), QStringLiteral("2024-03-02"));
    // The date can be entered through the date button but not typed, which keeps its text in the
    // form the button writes.
    QVERIFY(dialog.Edit21->isReadOnly());
}

// 李四 lacks the right to choose a tracker, so the selector is disabled. It is filled with its four
// entries all the same and shows 李四, the current rep.
void TestNewCustomerDialog::trackingRepNeedsRight()
{
    orb::Tnewcustomer dialog(context(QStringLiteral("李四")), NewCustomerMode::Toolbar);
    dialog.show();
    QVERIFY(!dialog.ComboBox4->isEnabled());
    QCOMPARE(dialog.ComboBox4->currentText(), QStringLiteral("李四"));
    QCOMPARE(dialog.ComboBox4->count(), 4);
}

void TestNewCustomerDialog::userDefinedFields()
{
    // The captions decide which user-defined fields appear: c1, m1 and m12 get one, the others
    // stay hidden. The blanks around the first caption must be gone on the label.
    db().exec(QStringLiteral("UPDATE fieldinfo SET c1 = ?, m1 = ?, m12 = ?"),
              {QStringLiteral(" 客户等级 "), QStringLiteral("来源"), QStringLiteral("备注线索")});
    // The choices are tied to a field by its column name: two go to c1, one to m1.
    db().exec(QStringLiteral("INSERT INTO fielditem (id, fieldname, fielditem) VALUES "
                             "(1, 'c1', ?), (2, 'c1', ?), (3, 'm1', ?)"),
              {QStringLiteral("A级"), QStringLiteral("B级"), QStringLiteral("展会")});
    orb::Tnewcustomer dialog(context(), NewCustomerMode::Toolbar);
    dialog.show();

    QCOMPARE(dialog.fieldCaptions[0]->text(), QStringLiteral("客户等级"));
    QVERIFY(!dialog.fieldBoxes[0]->isHidden());
    QVERIFY(!dialog.fieldColons[0]->isHidden());
    QCOMPARE(dialog.fieldBoxes[0]->count(), 2);
    // The box has choices but starts empty, so a customer does not receive the first choice
    // unasked.
    QCOMPARE(dialog.fieldBoxes[0]->currentText(), QString());
    QVERIFY(dialog.fieldBoxes[1]->isHidden());
    QVERIFY(dialog.fieldColons[1]->isHidden());

    QVERIFY(!dialog.clueEdits[0]->isHidden());
    QCOMPARE(dialog.clueBoxes[0]->count(), 1);
    QVERIFY(dialog.clueEdits[1]->isHidden());
    QVERIFY(dialog.clueButtons[1]->isHidden());
    // The arrays count from 0 and the columns from 1, so m12 is element 11. It shows although the
    // fields between it and m1 are hidden.
    QVERIFY(!dialog.clueEdits[11]->isHidden());
    QCOMPARE(dialog.clueCaptions[11]->text(), QStringLiteral("备注线索"));

    // A clue is chosen in its box and taken over into the edit by the button, while the value of a
    // c field is read from its box directly.
    choose(dialog.clueBoxes[0], QStringLiteral("展会"));
    dialog.clueButtons[0]->click();
    QCOMPARE(dialog.clueEdits[0]->text(), QStringLiteral("展会"));
    choose(dialog.fieldBoxes[0], QStringLiteral("B级"));
    dialog.Edit1->setText(QStringLiteral("成都天府软件有限公司"));
    dialog.Edit2->setText(QStringLiteral("天府软件"));
    dialog.SpeedButton1->click();
    // The choices for c1 and m1 end up in the customer columns field1 and clue1.
    QCOMPARE(value(db(), "customer", "field1", "custID", 1).toString(), QStringLiteral("B级"));
    QCOMPARE(value(db(), "customer", "clue1", "custID", 1).toString(), QStringLiteral("展会"));
}

// Goes through a whole review: a name check finds similar customers, the user asks to add anyway
// with 申请添加, and the later save writes one reminder to each of the two managers.
void TestNewCustomerDialog::similarCustomersAndReview()
{
    // The holder is stored with blanks around the name and must still be recognised as the current
    // rep when the list colours its rows.
    addCustomer(db(), 1, {{QStringLiteral("namefull"), QStringLiteral("深圳华南电子有限公司")},
                          {QStringLiteral("nameshort"), QStringLiteral("华南电子")},
                          {QStringLiteral("nowman"), QStringLiteral(" 张三 ")},
                          {QStringLiteral("tel"), QStringLiteral("0755-26668888")}});
    addCustomer(db(), 2, {{QStringLiteral("namefull"), QStringLiteral("广州华南贸易公司")},
                          {QStringLiteral("nowman"), QStringLiteral("李四")}});
    orb::Tnewcustomer dialog(context(), NewCustomerMode::Toolbar);
    dialog.show();
    dialog.Edit1->setText(QStringLiteral(" 华南 "));

    bool checked = false;
    // Registered before the click because the list is modal: click() does not return until the
    // list is closed. The flag is needed since a failed check inside the lambda leaves the lambda
    // alone; it stays false in that case and fails the test outside.
    whenModalShown([&checked](QWidget* window) {
        auto* list = qobject_cast<orb::Tchecksame*>(window);
        QVERIFY(list);
        QCOMPARE(list->windowTitle(), QStringLiteral("资料模糊查找重复结果---已存在类似客户!"));
        QVERIFY(!list->SpeedButton1->isHidden());
        QAbstractItemModel* shown = list->DBGridEh1->model();
        QStringList titles;
        for (int c = 0; c < shown->columnCount(); ++c)
            titles.append(shown->headerData(c, Qt::Horizontal).toString());
        QCOMPARE(titles, (QStringList{QStringLiteral("序号"), QStringLiteral("客户全称"),
                                      QStringLiteral("客户简称"), QStringLiteral("地区"),
                                      QStringLiteral("销售代表")}));
        QCOMPARE(shown->rowCount(), 2);
        // The first column is a running number for the rows shown.
        QCOMPARE(shown->index(0, 0).data().toString(), QStringLiteral("1"));
        QCOMPARE(shown->index(1, 0).data().toString(), QStringLiteral("2"));
        QCOMPARE(shown->index(1, 1).data().toString(), QStringLiteral("广州华南贸易公司"));
        const QColor own = orb::Tchecksame::ownCustomerColour();
        QCOMPARE(own, QColor(0xE8, 0xF3, 0xFF));
        // The colour covers the row of the rep's own customer, checked in the first and third
        // column; the row held by 李四 must differ.
        QCOMPARE(shown->index(0, 0).data(Qt::BackgroundRole).value<QBrush>().color(), own);
        QCOMPARE(shown->index(0, 2).data(Qt::BackgroundRole).value<QBrush>().color(), own);
        QVERIFY(shown->index(1, 2).data(Qt::BackgroundRole).value<QBrush>().color() != own);
        // Pressed twice: the list stays open, and the save below still writes two reminders in
        // all, so the second press adds none.
        list->SpeedButton1->click();
        list->SpeedButton1->click();
        QVERIFY(list->isVisible());
        checked = true;
        list->close();
    });
    dialog.SpeedButton2->click();
    QVERIFY(checked);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Tessaly电话销售系统 ZELVO!"));
    QCOMPARE(dialog.Edit_checksame->text(), QStringLiteral("1"));
    // The key is the trimmed text that was checked. It is kept apart from Edit1 because the name
    // may change before the save.
    QCOMPARE(dialog.Edit_key->text(), QStringLiteral("华南"));
    QVERIFY(MessageBox::shown().isEmpty());

    // The phone list shows the phone column and no 申请添加.
    dialog.Edit17->setText(QStringLiteral("26668888"));
    // Without this reset the flag from the first list would let the second check pass even if no
    // list opened.
    checked = false;
    whenModalShown([&checked](QWidget* window) {
        auto* list = qobject_cast<orb::Tchecksame*>(window);
        QVERIFY(list);
        QVERIFY(list->SpeedButton1->isHidden());
        // In the name list the fourth column is 地区; here the telephone takes its place.
        QCOMPARE(list->DBGridEh1->model()->headerData(3, Qt::Horizontal).toString(),
                 QStringLiteral("电话"));
        checked = true;
        list->close();
    });
    dialog.SpeedButton4->click();
    QVERIFY(checked);

    // The name is edited after 申请添加; the reminders name what was asked about.
    dialog.Edit1->setText(QStringLiteral("深圳华南新能源有限公司"));
    dialog.Edit2->setText(QStringLiteral("华南新能源"));
    dialog.Edit17->setText(QStringLiteral("0755-11112222"));
    // Reminders are due five minutes after the save. Starting at 10:58 gives 11:03, so the step
    // over the full hour is tested too.
    Clock::setFixed(QDateTime(today, QTime(10, 58)));
    dialog.SpeedButton1->click();
    QCOMPARE(lastMessage(), QStringLiteral("已添加了一个新的客户."));
    QCOMPARE(count(db(), "mywarn"), 2);
    orb::QueryRows r = db().query(QStringLiteral("SELECT xsdb, namefull, tstime, custID FROM mywarn ORDER BY id"));
    QVERIFY(r.next());
    QCOMPARE(r.value(0).toString(), QStringLiteral("王经理"));
    // The reminder carries 华南 from Edit_key, not the new full name 深圳华南新能源有限公司.
    QCOMPARE(r.value(1).toString(), QStringLiteral("华南"));
    QCOMPARE(r.value(2).toString(), QStringLiteral("11:03"));
    // Two customers existed before, so the new one is number 3 and the reminder points to it.
    QCOMPARE(r.value(3).toLongLong(), 3);
    QVERIFY(r.next());
    QCOMPARE(r.value(0).toString(), QStringLiteral("赵经理"));
}

// The cases where a check opens no list: it is silent, refuses the input, or reports that nothing
// similar exists. The stored customer is chosen so that near hits do not count, for example 长城
// appears in its full name but not in a short name.
void TestNewCustomerDialog::checksWithoutList()
{
    addCustomer(db(), 1, {{QStringLiteral("namefull"), QStringLiteral("北京长城公司")},
                          {QStringLiteral("email"), QStringLiteral("a@changcheng.cn")}});
    orb::Tnewcustomer dialog(context(), NewCustomerMode::Toolbar);
    dialog.show();

    // The pointers refer to widgets of the dialog above, which outlives the list of cases.
    struct Case {
        QLineEdit* edit;
        QToolButton* button;
        QString typed;
        QString message; // empty: silent
    };
    const QList<Case> cases = {
        {dialog.Edit1, dialog.SpeedButton2, QStringLiteral("北京"), QString()},
        {dialog.Edit1, dialog.SpeedButton2, QStringLiteral("科技公司"), QString()},
        {dialog.Edit1, dialog.SpeedButton2, QStringLiteral("西安古城"),
         QStringLiteral("资料库里没有相同或相似的客户全称")},
        {dialog.Edit2, dialog.SpeedButton3, QStringLiteral("长城"),
         QStringLiteral("资料库里没有相同或相似的客户简称")},
        {dialog.Edit17, dialog.SpeedButton4, QStringLiteral("123456"),
         QStringLiteral("输入的电话号码不能少于7位")},
        {dialog.Edit17, dialog.SpeedButton4, QString(), QStringLiteral("输入的电话号码不能少于7位")},
        {dialog.Edit18, dialog.SpeedButton5, QStringLiteral("b@changcheng"),
         QStringLiteral("资料库里没有相同或相似的EMAIL")},
        {dialog.Edit18, dialog.SpeedButton5, QString(), QString()},
        {dialog.Edit20, dialog.SpeedButton6, QStringLiteral("www.x.cn"),
         QStringLiteral("资料库里没有相同或相似的网址")},
        {dialog.Edit20, dialog.SpeedButton6, QString(), QString()},
    };
    for (const Case& c : cases) {
        // A silent case expects an empty last message, so the message of the case before has to be
        // removed first.
        MessageBox::clearShown();
        c.edit->setText(c.typed);
        c.button->click();
        QCOMPARE(lastMessage(), c.message);
        // No list may be left open; a modal list would also block the next case.
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Tessaly电话销售系统 ZELVO!"));
    }
    // Without a request from the list, the flag stays "0" after all ten checks.
    QCOMPARE(dialog.Edit_checksame->text(), QStringLiteral("0"));
}

void TestNewCustomerDialog::failedSaveKeepsTheForm()
{
    // Renaming the column makes the insert into contact fail in the middle of the save, while the
    // tables for customer and contact person are intact.
    db().exec(QStringLiteral("ALTER TABLE contact RENAME COLUMN saywords TO saywords_gone"));
    orb::Tnewcustomer dialog(context(), NewCustomerMode::Toolbar);
    dialog.show();
    dialog.Edit1->setText(QStringLiteral("武汉光谷光电有限公司"));
    dialog.Edit2->setText(QStringLiteral("光谷光电"));
    dialog.Edit3->setText(QStringLiteral("周敏"));
    // Set as if 申请添加 had been pressed, so that the save would owe reminders. The empty mywarn
    // table below then means something.
    dialog.Edit_checksame->setText(QStringLiteral("1"));
    dialog.Edit_key->setText(QStringLiteral("光谷"));
    dialog.SpeedButton1->click();

    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().constFirst().icon, MessageBox::Icon::Critical);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Tessaly电话销售系统 ZELVO!"));
    // The form stays in insert state with its texts and its review flag, so that the user can
    // press save again without typing anything anew.
    QCOMPARE(dialog.newCustomerInsertMode, 1);
    QCOMPARE(dialog.Edit1->text(), QStringLiteral("武汉光谷光电有限公司"));
    QCOMPARE(dialog.Edit3->text(), QStringLiteral("周敏"));
    QCOMPARE(dialog.Edit_checksame->text(), QStringLiteral("1"));
    // The save is all or nothing: a failure in one table must leave no row in the other three
    // either.
    QCOMPARE(count(db(), "customer"), 0);
    QCOMPARE(count(db(), "mywarn"), 0);
    QCOMPARE(count(db(), "ctcperson"), 0);
    QCOMPARE(count(db(), "contact"), 0);

    // Personal tracking without a rep is refused before anything is written.
    db().exec(QStringLiteral("ALTER TABLE contact RENAME COLUMN saywords_gone TO saywords"));
    MessageBox::clearShown();
    // RadioButton1 is preset, which means personal tracking, and that needs a name in the tracker
    // selector.
    dialog.ComboBox4->setEditText(QString());
    dialog.SpeedButton1->click();
    QCOMPARE(lastMessage(), QStringLiteral("个人跟踪的客户<正在跟踪人>不能为空。"));
    QCOMPARE(count(db(), "customer"), 0);
    // With RadioButton2 the empty selector is accepted, and 协同跟踪 is stored in place of a rep's
    // name.
    dialog.RadioButton2->setChecked(true);
    dialog.SpeedButton1->click();
    QCOMPARE(value(db(), "customer", "nowman", "custID", 1).toString(), QStringLiteral("协同跟踪"));
}

// Four endings of a save: success, refusal for missing names, refusal for a used name, and an
// error from the database. For the last one the text is left open and the critical icon is checked
// instead.
void TestNewCustomerDialog::captionIsPlainWhenTheSaveSpeaks_data()
{
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<bool>("refusedByTheDatabase");
    QTest::addColumn<QString>("message"); // empty: the database's refusal
    QTest::newRow("saved") << QStringLiteral("杭州西湖茶叶有限公司") << false
                           << QStringLiteral("已添加了一个新的客户.");
    QTest::newRow("names empty") << QString() << false << QStringLiteral("<客户全称><客户简称>都不能为空");
    QTest::newRow("name used") << QStringLiteral("已有客户") << false
                               << QStringLiteral("你已添加了这个客户的信息。请重输。");
    QTest::newRow("database refuses") << QStringLiteral("杭州西湖茶叶有限公司") << true << QString();
}

// Whatever the save ends with, its message shows over the window's plain caption.
void TestNewCustomerDialog::captionIsPlainWhenTheSaveSpeaks()
{
    QFETCH(QString, fullName);
    QFETCH(bool, refusedByTheDatabase);
    QFETCH(QString, message);
    addCustomer(db(), 7, {{QStringLiteral("namefull"), QStringLiteral("已有客户")}});
    if (refusedByTheDatabase)
        db().exec(QStringLiteral("ALTER TABLE contact RENAME COLUMN saywords TO saywords_gone"));
    orb::Tnewcustomer dialog(context(), NewCustomerMode::Toolbar);
    dialog.show();
    dialog.Edit1->setText(fullName);
    // The short name is cut from the full name, so the row with an empty name leaves both fields
    // empty, which is the condition of its message.
    dialog.Edit2->setText(fullName.left(4));
    dialog.SpeedButton1->click();

    QCOMPARE(MessageBox::shown().size(), 1);
    const MessageBox::Shown& shown = MessageBox::shown().constFirst();
    if (message.isEmpty())
        QCOMPARE(shown.icon, MessageBox::Icon::Critical);
    else
        QCOMPARE(shown.text, message);
    // This is the caption recorded together with the message, the next line the title after the
    // save. Both are needed: a title changed during the save and restored after the message would
    // pass the second check alone.
    QCOMPARE(shown.windowCaption, QStringLiteral("Tessaly电话销售系统 ZELVO!"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Tessaly电话销售系统 ZELVO!"));
}

// A field takes 255 characters at most, whatever is pasted into it, and its check still runs.
void TestNewCustomerDialog::overLongInput()
{
    addCustomer(db(), 1, {{QStringLiteral("namefull"), QStringLiteral("北京华南科技有限公司")}});
    orb::Tnewcustomer dialog(context(), NewCustomerMode::Toolbar);
    dialog.show();
    // The search is recursive and so also reaches the line edits inside the combo boxes. The inner
    // line edit of a spin box is left out because it manages its own input.
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
        if (!qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
            QVERIFY2(edit->maxLength() == 255, qPrintable(edit->objectName()));
    }
    // Setting text from code is cut to the maximum length by QLineEdit: 20000 characters become
    // 255. The typed 300 characters below test the same limit for keyboard input.
    dialog.Edit1->setText(QString(20000, QChar(0x534E)));
    QCOMPARE(dialog.Edit1->text(), QString(255, QChar(0x534E)));
    type(dialog.Edit2, QString(300, QChar(0x534E)));
    QCOMPARE(dialog.Edit2->text().size(), 255);
    // The stored name contains this character once, so a run of 255 finds nothing. The one message
    // shows that the long text went through the check and did not fail.
    dialog.SpeedButton2->click();
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(lastMessage(), QStringLiteral("资料库里没有相同或相似的客户全称"));
}

void TestNewCustomerDialog::toolbarOpensAndSaves()
{
    // The application in this test works on a database of its own, so the one from init() is not
    // needed.
    database_.reset();
    // Both switches are set before the main window is created and taken back after the inner block
    // has destroyed it.
    BrowserPane::setTestMode(true);
    Shell::setTestMode(true);
    {
        auto gui = std::make_unique<GuiTestBase>();
        auto database = std::make_unique<TestDatabase>();
        addTeam(database->db());
        addUser(database->db(), {9, QStringLiteral("无权限"), {}});
        // The data module takes over the connection. From here on the tables are reached through
        // appDb, not through the TestDatabase.
        gui->dataModule1().setConnection(database->take());
        Database& appDb = *gui->dataModule1().ADOConnection1();
        orb::Tmain& main = gui->mainWindow();

        // Without the right to add customers nothing opens.
        gui->context().session().setCurrentRep(QStringLiteral("无权限"));
        // The call returns at once with Rejected. No handler for a modal window is registered at
        // this point, so an opened dialog would have nobody to close it.
        QCOMPARE(orb::openNewCustomer(&main, gui->context()), int(QDialog::Rejected));
        QCOMPARE(count(appDb, "customer"), 0);

        // The session name has blanks around it. The dialog and the saved xsdb and nowman must
        // show it trimmed.
        gui->context().session().setCurrentRep(QStringLiteral(" ") + rep() + QStringLiteral(" "));
        // The rep is a team manager too: his open reminders, as the login loaded them, take
        // the review reminder the save writes for him.
        appDb.exec(QStringLiteral("UPDATE users SET f = 1 WHERE xsdb = ?"), {rep()});
        Dataset& timewarn = gui->dataModule1().timewarn();
        timewarn.open(QStringLiteral("SELECT * FROM mywarn WHERE xsdb = ? AND state = ?"),
                      {rep(), QStringLiteral("正进行")});
        // Starts empty, so the one row found after the save must come from that save.
        QCOMPARE(timewarn.count(), 0);
        bool driven = false;
        // Has to be registered before openNewCustomer(), which does not return until SpeedButton8
        // at the end of the lambda closes the dialog.
        whenModalShown([&driven](QWidget* window) {
            auto* dialog = qobject_cast<orb::Tnewcustomer*>(window);
            QVERIFY(dialog);
            QCOMPARE(dialog->Tag(), 3);
            QCOMPARE(dialog->ComboBox7->currentText(), rep());
            dialog->Edit1->setText(QStringLiteral("重庆山城火锅连锁有限公司"));
            dialog->Edit2->setText(QStringLiteral("山城火锅"));
            // Sets the flag and the key directly, in place of a check and a press on 申请添加 in the
            // list.
            dialog->Edit_checksame->setText(QStringLiteral("1"));
            dialog->Edit_key->setText(QStringLiteral("山城"));
            dialog->SpeedButton1->click();
            driven = true;
            dialog->SpeedButton8->click();
        });
        orb::openNewCustomer(&main, gui->context(), NewCustomerMode::Toolbar);
        QVERIFY(driven);
        QCOMPARE(lastMessage(), QStringLiteral("已添加了一个新的客户."));
        QCOMPARE(count(appDb, "customer"), 1);
        QCOMPARE(value(appDb, "customer", "xsdb", "custID", 1).toString(), rep());
        QCOMPARE(value(appDb, "customer", "nowman", "custID", 1).toString(), rep());
        // Three reminders: two for the managers of the team and one for the rep, who became a
        // manager through the update above.
        QCOMPARE(count(appDb, "mywarn"), 3);
        // The data set was not opened again here, so the save itself must have brought the new
        // reminder into it. Its filter admits the rep's own row and not those of the other two
        // managers.
        QCOMPARE(timewarn.count(), 1);
        QCOMPARE(timewarn.field(QStringLiteral("namefull")).toString(), QStringLiteral("山城"));
        // Ends the application while the TestDatabase still exists. Left to the end of the block,
        // the order would be reversed, as database was declared after gui.
        gui.reset();
    }
    Shell::setTestMode(false);
    BrowserPane::setTestMode(false);
}

// Fills the form with plausible values, including five user-defined captions, and stores a picture
// of it next to the test program. It proves that the dialog can be drawn; the look itself is for a
// person to judge.
void TestNewCustomerDialog::screenshot()
{
    db().exec(QStringLiteral("UPDATE fieldinfo SET c1 = ?, c2 = ?, m1 = ?, m2 = ?, m3 = ?"),
              {QStringLiteral("客户等级"), QStringLiteral("年营业额"), QStringLiteral("信息来源"),
               QStringLiteral("竞争对手"), QStringLiteral("决策周期")});
    orb::Tnewcustomer dialog(context(), NewCustomerMode::Toolbar);
    dialog.show();
    dialog.Edit1->setText(QStringLiteral("成都天府软件科技有限公司"));
    dialog.Edit2->setText(QStringLiteral("天府软件"));
    dialog.Edit3->setText(QStringLiteral("王建国"));
    dialog.ComboBox42->setEditText(QStringLiteral("总经理"));
    dialog.Edit17->setText(QStringLiteral("028-85556666"));
    dialog.Edit4->setText(QStringLiteral("028-85556667"));
    dialog.Edit25->setText(QStringLiteral("13908001234"));
    dialog.Edit23->setText(QStringLiteral("610041"));
    dialog.Edit18->setText(QStringLiteral("wang@tianfusoft.cn"));
    dialog.Edit20->setText(QStringLiteral("www.tianfusoft.cn"));
    dialog.Edit19->setText(QStringLiteral("成都市高新区天府大道100号"));
    choose(dialog.ComboBox1, QStringLiteral("  成都"));
    dialog.ComboBox34->setEditText(QStringLiteral("软件"));
    dialog.fieldBoxes[0]->setEditText(QStringLiteral("A级"));
    dialog.Edit27->setText(QStringLiteral("服务器,交换机"));
    dialog.Memo6->setPlainText(QStringLiteral("下周三上午回电，约见技术负责人。"));
    dialog.clueEdits[0]->setText(QStringLiteral("行业展会"));
    // Lets pending layout and paint events run before the picture is taken, so that it shows the
    // texts just set.
    QApplication::processEvents();

    const QString path =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tnewcustomer.png"));
    QVERIFY(dialog.grab().save(path));
    // A lower bound on the file size, to catch a picture that was written but is practically
    // empty.
    QVERIFY(QFileInfo(path).size() > 10000);
}

ORB_TEST(TestNewCustomerDialog)
} // namespace tst_newcustomer_dialog
#include "tst_newcustomer_dialog.moc"
