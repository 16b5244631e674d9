// 客户反馈 and 选择订单 offscreen, as a rep meets them from the after-sales panel: 添加 inserts with
// the next ID and lists the rep's own records; "<<" twice; "..." picks an order of the rep's
// scope without touching the order console's list; the customer id follows the chosen full name
// within the rep's look-up scope; 修改 loads the row, "..." shows the linked order read-only; a
// refused save keeps the dialog and its values; screenshots.
#include "core/data/TDataModule1.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "orders/console/tst_order_console_fixture.h"
#include "orders/service/AfterSalesPanel.h"
#include "orders/service/Tfeedinfo.h"
#include "orders/service/Torderselect.h"
#include "orders/tracking/Torder.h"
#include "platform/Clock.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/OptionalDateEdit.h"
#include "support/GuiTestBase.h"
#include "support/ModalDialogs.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>

namespace tst_feedinfo {

using namespace orb;
using namespace orb::test;
using namespace orb::test::orders;
using orb::test::customers::count;
using orb::test::customers::value;

namespace {

// 张三 (look-up scope 个人, group A/a1 with 李四) with two customers of his own whose names contain one another, and a
// customer of 李四's; the console company's orders; the feedback options.
class FeedinfoFixture {
public:
    FeedinfoFixture()
    {
        gui_ = std::make_unique<GuiTestBase>();
        Clock::setFixed(QDateTime(consoleToday, QTime(9, 30)));
        Database& db = this->db();
        addUser(db, QStringLiteral("zhang"), QStringLiteral("secret"), QStringLiteral("张三"),
                allRights());
        db.exec(QStringLiteral("UPDATE users SET add1 = ?, add2 = ?, add3 = ? WHERE xsdb = ?"),
                {QStringLiteral("个人"), QStringLiteral("A"), QStringLiteral("a1"),
                 QStringLiteral("张三")});
        // 李四 shares 张三's group: the team view covers both, not 王五 (group B).
        customers::addUser(db, customers::UserRow{20, QStringLiteral("李四"), {},
                                                  QStringLiteral("个人"), QStringLiteral("A"),
                                                  QStringLiteral("a1")});
        addConsoleCompany(db, false);
        const std::tuple<qint64, const char*, const char*> customers[] = {
            {11, "东方贸易", "张三"}, {12, "上海东方贸易有限公司", "张三"}, {13, "东方贸易分部", "李四"}};
        for (const auto& [id, name, rep] : customers)
            customers::addCustomer(db, id,
                                   {{QStringLiteral("namefull"), QString::fromUtf8(name)},
                                    {QStringLiteral("nameshort"), QString::fromUtf8(name)},
                                    {QStringLiteral("nowman"), QString::fromUtf8(rep)}});
        for (const char* product : {"路由器", "交换机"})
            addOption(db, QStringLiteral("产品"), QString::fromUtf8(product));
        addOption(db, QStringLiteral("反馈类型"), QStringLiteral("投诉"));
        addOption(db, QStringLiteral("处理类型"), QStringLiteral("上门维修"));
        addOption(db, QStringLiteral("处理结果"), QStringLiteral("已解决"));
        QVERIFY(gui_->login(QStringLiteral("zhang"), QStringLiteral("secret")));
    }
    ~FeedinfoFixture()
    {
        gui_.reset();
        Clock::release();
    }
    Tmain& main() { return gui_->mainWindow(); }
    Database& db() { return gui_->database().db(); }
    TDataModule1& module() { return gui_->dataModule1(); }
    AfterSalesPanel& panel() { return *main().findChild<AfterSalesPanel*>(); }
    FeedbackDialogContext context()
    {
        return feedbackDialogContext(gui_->context(), main().navigator());
    }
    // The order console's list holds order 4, as a query of its own left it.
    void openConsoleList()
    {
        module().ADOQuery5().open(QStringLiteral("SELECT * FROM orders WHERE orderID = ?"), {4});
    }
    QList<qint64> ids(Dataset& list)
    {
        QList<qint64> out;
        for (int row = 0; list.isOpen() && row < list.count(); ++row)
            out << list.fieldValue(row, list.table() == QLatin1String("orders")
                                            ? QStringLiteral("orderID")
                                            : QStringLiteral("ID"))
                       .toLongLong();
        std::sort(out.begin(), out.end());
        return out;
    }
    void addFeedback(qint64 id, const QString& setman, qint64 orderid)
    {
        addRow(db(), QStringLiteral("feedback"),
               {{QStringLiteral("ID"), id}, {QStringLiteral("setman"), setman},
                {QStringLiteral("title"), QStringLiteral("路由器不能上网")},
                {QStringLiteral("custID"), 12},
                {QStringLiteral("nameshort"), QStringLiteral("上海东方贸易有限公司")},
                {QStringLiteral("feeddate"), consoleToday.addDays(-2)},
                {QStringLiteral("setdate"), consoleToday.addDays(-2)},
                {QStringLiteral("state"), QStringLiteral("正进行")},
                {QStringLiteral("orderid"), orderid}});
    }

private:
    std::unique_ptr<GuiTestBase> gui_;
};

void chooseCustomer(Tfeedinfo& d, const QString& name)
{
    const int index = d.ComboBox_nameshort->findText(name);
    QVERIFY(index >= 0);
    d.ComboBox_nameshort->setCurrentIndex(index);
    Q_EMIT d.ComboBox_nameshort->activated(index);
}

// Chinese text cannot be typed key by key here: the edit takes it as one input.
void typeCustomer(Tfeedinfo& d, const QString& name)
{
    QLineEdit* edit = d.ComboBox_nameshort->lineEdit();
    edit->setText(name);
    Q_EMIT edit->textEdited(name);
}

QStringList sortedItems(const QComboBox* box)
{
    QStringList out = items(box);
    std::sort(out.begin(), out.end());
    return out;
}

// Runs `act` on the Tfeedinfo the next click shows, then lets it close.
void onFeedinfo(const std::function<void(Tfeedinfo&)>& act)
{
    whenModalShown([act](QWidget* window) {
        auto* dialog = qobject_cast<Tfeedinfo*>(window);
        QVERIFY(dialog);
        act(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

} // namespace

class TestFeedinfo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { MessageBox::clearShown(); }
    void addThroughThePanel();
    void customerIds();
    void editAndLinkedOrder();
    void refusedSave();
    void longNamesKeepTheBoxNarrow();
    void namesArriveBesideTheWindow();
    void screenshots();
};

void TestFeedinfo::addThroughThePanel()
{
    FeedinfoFixture f;
    f.openConsoleList();
    AfterSalesPanel& p = f.panel();
    QVERIFY(f.main().navigator().open(QStringLiteral("SpeedButton349")));

    // An empty table: ID 1, no order, the empty dates stay empty, two products.
    onFeedinfo([](Tfeedinfo& d) {
        QCOMPARE(d.Tag(), 1);
        QCOMPARE(d.windowTitle(), Tfeedinfo::caption());
        QCOMPARE(d.Label1->text(), Tfeedinfo::addHeading());
        QCOMPARE(d.Edit_feeddate->date(), consoleToday);
        QCOMPARE(d.Edit_setdate->date(), consoleToday);
        QVERIFY(d.Edit_handledate->isEmpty());
        QVERIFY(d.Edit_closedate->isEmpty());
        QCOMPARE(d.Edit_custid->text(), QStringLiteral("0"));
        QCOMPARE(d.ComboBox_state->currentText(), QStringLiteral("正进行"));
        QCOMPARE(d.ComboBox_setman->currentText(), QStringLiteral("张三"));
        QVERIFY(!d.ComboBox_setman->isEnabled());
        d.Edit_title->setText(QStringLiteral("  路由器不能上网 "));
        for (const QString& product : {QStringLiteral("路由器"), QStringLiteral("交换机")}) {
            d.ComboBox_product->setCurrentText(product);
            d.SpeedButton2->click();
        }
        QCOMPARE(d.Edit_product->text(), QStringLiteral("路由器,交换机"));
        d.SpeedButton55->click();
        QVERIFY(!d.isVisible());
    });
    p.SpeedButton351->click();
    QCOMPARE(count(f.db(), "feedback"), 1);
    QCOMPARE(value(f.db(), "feedback", "title", "ID", 1).toString(), QStringLiteral("路由器不能上网"));
    QCOMPARE(value(f.db(), "feedback", "product", "ID", 1).toString(), QStringLiteral("路由器,交换机"));
    QCOMPARE(value(f.db(), "feedback", "orderid", "ID", 1).toLongLong(), 0);
    QCOMPARE(value(f.db(), "feedback", "feeddate", "ID", 1).toDate(), consoleToday);
    QVERIFY(value(f.db(), "feedback", "handledate", "ID", 1).isNull());
    QVERIFY(value(f.db(), "feedback", "closedate", "ID", 1).isNull());
    QCOMPARE(value(f.db(), "feedback", "setman", "ID", 1).toString(), QStringLiteral("张三"));

    // With 李四's record 7 there: ID 8, with the order picked in 选择订单 among the rep's own
    // (tracked or sold) of this month; the list then holds the rep's own records only.
    f.addFeedback(7, QStringLiteral("李四"), 0);
    p.SpeedButton354->click();
    QCOMPARE(f.ids(f.module().ADOQuery37()), (QList<qint64>{1, 7}));
    onFeedinfo([&f](Tfeedinfo& d) {
        whenModalShown([&f](QWidget* window) {
            auto* picker = qobject_cast<Torderselect*>(window);
            QVERIFY(picker);
            QCOMPARE(picker->windowTitle(), Torderselect::caption());
            QVERIFY(picker->CheckBox1->isChecked());
            QCOMPARE(picker->ComboBox1->currentText(), QStringLiteral("创建日期"));
            QCOMPARE(picker->DateTimePicker1->date(), QDate(2025, 3, 1));
            QCOMPARE(picker->DateTimePicker2->date(), consoleToday);
            QCOMPARE(f.ids(picker->list()), QList<qint64>{5});
            QCOMPARE(picker->DBGridEh36->dataModel(), &picker->list());
            picker->CheckBox1->setChecked(false);
            picker->SpeedButton1->click();
            QCOMPARE(f.ids(picker->list()), (QList<qint64>{1, 2, 3, 5}));
            picker->list().setCurrentRow(picker->list().rowOf(QStringLiteral("orderID"), 3));
            picker->DBGridEh36DblClick();
            QVERIFY(!picker->isVisible());
        });
        d.SpeedButton1->click();
        QCOMPARE(d.Edit_orderid->text(), QStringLiteral("3"));
        d.Edit_title->setText(QStringLiteral("发票未到"));
        d.SpeedButton55->click();
    });
    p.SpeedButton351->click();
    QCOMPARE(value(f.db(), "feedback", "orderid", "ID", 8).toLongLong(), 3);
    QCOMPARE(value(f.db(), "feedback", "title", "ID", 8).toString(), QStringLiteral("发票未到"));
    QCOMPARE(f.ids(f.module().ADOQuery37()), (QList<qint64>{1, 8}));
    QCOMPARE(p.DBGridEh63->dataModel(), &f.module().ADOQuery37());
    // The order console's list kept its rows.
    QCOMPARE(f.ids(f.module().ADOQuery5()), QList<qint64>{4});
}

void TestFeedinfo::customerIds()
{
    FeedinfoFixture f;
    Tfeedinfo d(f.context(), FeedbackMode::Add);
    d.show();
    QTRY_VERIFY(!d.namesPending());
    // Only the rep's own customers are offered.
    const QStringList own = {QStringLiteral("上海东方贸易有限公司"), QStringLiteral("东方贸易")};
    QCOMPARE(sortedItems(d.ComboBox_nameshort), own);

    d.Edit1->setText(QStringLiteral("东方"));
    d.SpeedButton3->click();
    QCOMPARE(d.ComboBox_nameshort->currentText(), QStringLiteral("东方贸易"));
    QCOMPARE(d.Edit_custid->text(), QStringLiteral("11"));
    QCOMPARE(sortedItems(d.ComboBox_nameshort), own);

    const std::pair<std::function<void()>, const char*> steps[] = {
        {[&d] { chooseCustomer(d, QStringLiteral("上海东方贸易有限公司")); }, "12"},
        // The shorter name is its own customer, not the one whose name contains it.
        {[&d] { typeCustomer(d, QStringLiteral("东方贸易")); }, "11"},
        // Another rep's customer is not found by its name.
        {[&d] { typeCustomer(d, QStringLiteral("东方贸易分部")); }, "0"},
        {[&d] { chooseCustomer(d, QStringLiteral("东方贸易")); }, "11"},
    };
    for (const auto& [step, id] : steps) {
        step();
        QCOMPARE(d.Edit_custid->text(), QLatin1String(id));
    }

    // 查找 of another rep's customer finds nothing and changes nothing.
    d.Edit1->setText(QStringLiteral("分部"));
    d.SpeedButton3->click();
    QCOMPARE(d.ComboBox_nameshort->currentText(), QStringLiteral("东方贸易"));
    QCOMPARE(d.Edit_custid->text(), QStringLiteral("11"));
    QCOMPARE(sortedItems(d.ComboBox_nameshort), own);

    // An empty search: every customer of the scope, none chosen.
    d.Edit1->clear();
    d.SpeedButton3->click();
    QCOMPARE(d.ComboBox_nameshort->currentText(), QString());
    QCOMPARE(d.Edit_custid->text(), QStringLiteral("0"));
    QCOMPARE(sortedItems(d.ComboBox_nameshort), own);
    d.close();
}

void TestFeedinfo::editAndLinkedOrder()
{
    FeedinfoFixture f;
    f.addFeedback(1, QStringLiteral("张三"), 3);
    f.addFeedback(2, QStringLiteral("张三"), 0);
    f.openConsoleList();
    AfterSalesPanel& p = f.panel();
    QVERIFY(f.main().navigator().open(QStringLiteral("SpeedButton348")));
    Dataset& list = f.module().ADOQuery37();
    list.setCurrentRow(list.rowOf(QStringLiteral("ID"), 1));

    onFeedinfo([&f](Tfeedinfo& d) {
        QCOMPARE(d.Tag(), 2);
        QCOMPARE(d.Label1->text(), Tfeedinfo::editHeading());
        QCOMPARE(d.Edit_title->text(), QStringLiteral("路由器不能上网"));
        QCOMPARE(d.ComboBox_nameshort->currentText(), QStringLiteral("上海东方贸易有限公司"));
        QCOMPARE(d.Edit_custid->text(), QStringLiteral("12"));
        QCOMPARE(d.Edit_orderid->text(), QStringLiteral("3"));
        QCOMPARE(d.Edit_feeddate->date(), consoleToday.addDays(-2));
        QVERIFY(d.Edit_handledate->isEmpty());
        // "..." shows the linked order with 保存 disabled.
        int shown = 0;
        whenModalShown([&shown](QWidget* window) {
            auto* order = qobject_cast<Torder*>(window);
            QVERIFY(order);
            ++shown;
            QCOMPARE(order->Tag(), 6);
            QVERIFY(!order->SpeedButton2->isEnabled());
            QCOMPARE(order->Label23->text(), QStringLiteral("3"));
            QCOMPARE(order->Edit1->text(), QStringLiteral("DD-3"));
            order->close();
        });
        d.SpeedButton1->click();
        QCOMPARE(shown, 1);
        QCOMPARE(f.ids(f.module().ADOQuery5()), QList<qint64>{4});

        d.Edit_title->setText(QStringLiteral("已上门处理"));
        d.ComboBox_state->setCurrentText(QStringLiteral("已结束"));
        d.SpeedButton55->click();
    });
    p.SpeedButton352->click();
    QCOMPARE(value(f.db(), "feedback", "title", "ID", 1).toString(), QStringLiteral("已上门处理"));
    QCOMPARE(value(f.db(), "feedback", "state", "ID", 1).toString(), QStringLiteral("已结束"));
    QVERIFY(value(f.db(), "feedback", "handledate", "ID", 1).isNull());
    QCOMPARE(count(f.db(), "feedback"), 2);
    // The list shows the saved record without a query.
    QCOMPARE(list.field(QStringLiteral("title")).toString(), QStringLiteral("已上门处理"));
    QCOMPARE(f.ids(f.module().ADOQuery5()), QList<qint64>{4});

    // A record without an order: "..." opens nothing.
    list.setCurrentRow(list.rowOf(QStringLiteral("ID"), 2));
    FeedbackDialogContext c = f.context();
    int opened = 0;
    c.openDialog = [&opened](const QString&, QWidget*, int) { return ++opened > 0; };
    Tfeedinfo d(c, FeedbackMode::Edit);
    d.show();
    QCOMPARE(d.Edit_orderid->text(), QStringLiteral("0"));
    d.SpeedButton1->click();
    QCOMPARE(opened, 0);
    d.close();
}

void TestFeedinfo::refusedSave()
{
    FeedinfoFixture f;
    Tfeedinfo d(f.context(), FeedbackMode::Add);
    d.show();
    d.Edit_title->setText(QStringLiteral("屏幕坏了"));
    d.Edit_feedman->setText(QStringLiteral("王经理"));
    f.db().exec(QStringLiteral("ALTER TABLE feedback RENAME TO feedback_away"));
    d.SpeedButton55->click();
    f.db().exec(QStringLiteral("ALTER TABLE feedback_away RENAME TO feedback"));
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().constLast().icon, MessageBox::Icon::Critical);
    QVERIFY(d.isVisible());
    QCOMPARE(d.Edit_title->text(), QStringLiteral("屏幕坏了"));
    QCOMPARE(d.Edit_feedman->text(), QStringLiteral("王经理"));
    // Once the table is back the same values go in.
    d.SpeedButton55->click();
    QVERIFY(!d.isVisible());
    QCOMPARE(value(f.db(), "feedback", "feedman", "ID", 1).toString(), QStringLiteral("王经理"));
}

// The 客户 box holds every name of the scope (a hundred thousand for a manager): it is sized by
// its letters, never by measuring its names, so a long name neither widens it nor the dialog.
void TestFeedinfo::longNamesKeepTheBoxNarrow()
{
    FeedinfoFixture f;
    const QString longName = QStringLiteral("北京市海淀区中关村科技园区东方贸易").repeated(12);
    customers::addCustomer(f.db(), 14,
                           {{QStringLiteral("namefull"), longName},
                            {QStringLiteral("nameshort"), longName},
                            {QStringLiteral("nowman"), QStringLiteral("张三")}});
    Tfeedinfo d(f.context(), FeedbackMode::Add);
    d.show();
    QTRY_VERIFY(!d.namesPending());
    QVERIFY(items(d.ComboBox_nameshort).contains(longName));
    const int nameWidth = d.ComboBox_nameshort->fontMetrics().horizontalAdvance(longName);
    QVERIFY2(d.ComboBox_nameshort->sizeHint().width() * 4 < nameWidth,
             qPrintable(QString::number(d.ComboBox_nameshort->sizeHint().width())));
    QVERIFY(d.width() * 2 < nameWidth);
    // The name is still chosen whole, with its id.
    chooseCustomer(d, longName);
    QCOMPARE(d.ComboBox_nameshort->currentText(), longName);
    QCOMPARE(d.Edit_custid->text(), QStringLiteral("14"));
}

// The 客户 box's names are read beside the window, which is used meanwhile: what the user typed,
// or what 查找 put in the box, stays when they arrive. (They arrive through the window's event
// loop, which has not turned between the show and the first step of each part.)
void TestFeedinfo::namesArriveBesideTheWindow()
{
    FeedinfoFixture f;
    {
        Tfeedinfo d(f.context(), FeedbackMode::Add);
        d.show();
        QVERIFY(d.namesPending());
        typeCustomer(d, QStringLiteral("东方贸"));
        d.ComboBox_nameshort->lineEdit()->setCursorPosition(1);
        QTRY_VERIFY(!d.namesPending());
        QCOMPARE(sortedItems(d.ComboBox_nameshort),
                 (QStringList{QStringLiteral("上海东方贸易有限公司"), QStringLiteral("东方贸易")}));
        QCOMPARE(d.ComboBox_nameshort->currentText(), QStringLiteral("东方贸"));
        QCOMPARE(d.ComboBox_nameshort->lineEdit()->cursorPosition(), 1);
    }
    {
        Tfeedinfo d(f.context(), FeedbackMode::Add);
        d.show();
        d.Edit1->setText(QStringLiteral("上海"));
        d.SpeedButton3->click();
        QVERIFY(!d.namesPending());
        // The read has ended and what it sent has been delivered: the box keeps what 查找 found.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(items(d.ComboBox_nameshort), QStringList{QStringLiteral("上海东方贸易有限公司")});
        QCOMPARE(d.ComboBox_nameshort->currentText(), QStringLiteral("上海东方贸易有限公司"));
        QCOMPARE(d.Edit_custid->text(), QStringLiteral("12"));
    }
}

void TestFeedinfo::screenshots()
{
    FeedinfoFixture f;
    QDir().mkpath(QStringLiteral("/tmp/shots-33"));
    Tfeedinfo d(f.context(), FeedbackMode::Add);
    d.show();
    d.Edit_title->setText(QStringLiteral("路由器频繁掉线，影响营业"));
    d.Edit_product->setText(QStringLiteral("路由器,交换机"));
    d.Edit1->setText(QStringLiteral("东方"));
    d.SpeedButton3->click();
    d.Edit_feedman->setText(QStringLiteral("王经理"));
    d.Memo_content->setPlainText(QStringLiteral("客户反映上周安装的路由器每天下午断线两三次，\n重启后恢复。"));
    d.Edit_orderid->setText(QStringLiteral("3"));
    d.ComboBox_feedkind->setCurrentText(QStringLiteral("投诉"));
    d.ComboBox_handleman->setCurrentText(QStringLiteral("张三"));
    d.Edit_handledate->setDate(consoleToday);
    d.ComboBox_handlekind->setCurrentText(QStringLiteral("上门维修"));
    d.ComboBox_handleresult->setCurrentText(QStringLiteral("已解决"));
    d.Memo_handleresume->setPlainText(QStringLiteral("更换电源适配器，观察三天无断线。"));
    QApplication::processEvents();
    QVERIFY(d.grab().save(QStringLiteral("/tmp/shots-33/feedinfo.png")));

    Torderselect picker(f.context());
    picker.show();
    picker.CheckBox1->setChecked(false);
    picker.SpeedButton1->click();
    QApplication::processEvents();
    QVERIFY(picker.grab().save(QStringLiteral("/tmp/shots-33/orderselect.png")));
}

ORB_TEST(TestFeedinfo)
} // namespace tst_feedinfo
#include "tst_feedinfo.moc"
