// The order tracking dialog: the note's three lines, notes appended to the stored history, totals
// from the lines on 保存 and on close, the after-sales mode, the reminder's date shown again, and
// a screenshot of the 跟踪记录 tab.
#include "core/data/TDataModule1.h"
#include "opportunities/tst_opportunities_fixture.h"
#include "orders/tracking/OrderTracking.h"
#include "orders/tracking/Torder.h"
#include "core/mainwindow/Navigator.h"
#include "platform/Clock.h"
#include "platform/TrimmedText.h"
#include "platform/db/Dataset.h"
#include "platform/db/TruthValue.h"
#include "platform/ui/MessageBox.h"
#include "support/RefuseWrites.h"
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"
#include "support/TestRunner.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace tst_order_tracking {

using namespace orb;
using namespace orb::test;
using namespace orb::test::opportunities;

namespace {

const QDateTime noon(QDate(2025, 3, 14), QTime(12, 5, 9));
const QString firstNote = QStringLiteral(
    "===============================\r\n2025-03-14 12:05:09   跟踪人：张三   联系人：王建国\r\n"
    " 客户确认收货");

QString history(Database& db, qint64 orderID)
{
    return trimmedValue(value(db, "orders", "followsay", "orderID", orderID));
}

// A memo shows the stored CR LF as plain line breaks.
QString shownAs(QString stored)
{
    return stored.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

class TestOrderTracking : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> env_;
    std::unique_ptr<TestDatabase> database_;
    std::unique_ptr<TDataModule1> module_;
    Navigator* navigator_ = nullptr;

    Database& db() { return *module_->ADOConnection1(); }
    TorderContext context()
    {
        TorderContext c;
        c.db = &db();
        c.session = session(QStringLiteral("张三"));
        c.dataModule = module_.get();
        return c;
    }
    void openOrders(Dataset& list, qint64 orderID)
    {
        list.close();
        list.open(QStringLiteral("SELECT * FROM orders WHERE orderID = ?"), {orderID});
        list.setCurrentRow(list.isEmpty() ? -1 : 0);
    }

private Q_SLOTS:
    void init();
    void cleanup();
    void noteLines();
    void notesAppendToTheStoredHistory();
    void totals_data();
    void totals();
    void savingKeepsTheHistory();
    void afterSalesMode();
    void noRowStoresNothing();
    void refusedWritesKeepTheFields();
    void reminderDateShownAgain();
    void printing();
    void screenshot();
};

void TestOrderTracking::init()
{
    env_ = std::make_unique<TestEnvironment>();
    database_ = std::make_unique<TestDatabase>();
    Database& d = database_->db();
    addCustomer(d, 1, {{QStringLiteral("namefull"), QStringLiteral("北京华信科技有限公司")},
                       {QStringLiteral("keyman"), QStringLiteral("王建国")},
                       {QStringLiteral("fax"), QStringLiteral("010-62345678")}});
    addOrder(d, 7, 1, 300.0, 40.0);
    d.exec(QStringLiteral("UPDATE orders SET namefull = ?, contactman = ?, nowman = ?, state = ?, "
                          "followsay = ? WHERE orderID = 7"),
           {QStringLiteral("北京华信科技有限公司"), QStringLiteral("王建国"), QStringLiteral("张三"),
            QStringLiteral("正进行"), firstNote});
    module_ = std::make_unique<TDataModule1>();
    module_->setConnection(database_->take());
    Clock::setFixed(noon);
    MessageBox::clearShown();
}

void TestOrderTracking::cleanup()
{
    module_.reset();
    database_.reset();
    env_.reset();
    Clock::release();
}

void TestOrderTracking::noteLines()
{
    QCOMPARE(followUpNoteLines(noon, QStringLiteral("张三"), QStringLiteral("王建国"),
                               QStringLiteral("  客户确认收货 \n")),
             firstNote);
}

// A second note keeps the first, also when the dialog's copy of the history is older; an empty
// note stores nothing.
void TestOrderTracking::notesAppendToTheStoredHistory()
{
    OrderTracking tracking(db(), session());
    const QString stored = tracking.appendNote(7, noon.addSecs(60), QStringLiteral("张三"),
                                               QStringLiteral("李明"), QStringLiteral("已付款"));
    QVERIFY(stored.startsWith(firstNote + QStringLiteral("\r\n===")));
    QVERIFY(stored.endsWith(QStringLiteral("联系人：李明\r\n 已付款")));
    QCOMPARE(history(db(), 7), stored);
    QCOMPARE(tracking.appendNote(7, noon, QStringLiteral("张三"), {}, QStringLiteral("  ")), stored);
    QCOMPARE(history(db(), 7), stored);
}

void TestOrderTracking::totals_data()
{
    QTest::addColumn<QList<double>>("lines");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("expected");
    QTest::newRow("no lines keep the typed total") << QList<double>{} << "88.5" << 88.5;
    QTest::newRow("empty total is 0") << QList<double>{} << "" << 0.0;
    QTest::newRow("100 + 50.5") << QList<double>{100, 50.5} << "1" << 150.5;
}

// 保存 and close bring the totals in line with the stored lines.
void TestOrderTracking::totals()
{
    QFETCH(QList<double>, lines);
    QFETCH(QString, typed);
    QFETCH(double, expected);
    for (int i = 0; i < lines.size(); ++i)
        addLine(db(), LineTable::Order, i + 1, 7, QStringLiteral("路由器"), lines[i]);
    openOrders(module_->ADOQuery5(), 7);
    {
        Torder w(context(), OrderMode::Console);
        w.show();
        w.Edit9->setText(typed);
        w.SpeedButton2->click();
        QCOMPARE(MessageBox::shown().constLast().text, OrderTracking::savedMessage());
        QCOMPARE(value(db(), "orders", "tlsum", "orderID", 7).toDouble(), expected);
        QCOMPARE(module_->ADOQuery5().fieldValue(0, QStringLiteral("tlsum")).toDouble(), expected);
        // Changed behind the dialog's back: closing recomputes from the lines again.
        db().exec(QStringLiteral("UPDATE orders SET tlsum = 5 WHERE orderID = 7"));
        w.close();
    }
    QCOMPARE(value(db(), "orders", "tlsum", "orderID", 7).toDouble(), lines.isEmpty() ? 5.0 : expected);
}

// The history is in the memo from the start; 保存 without the 跟踪记录 tab keeps it, and a note
// added by another user meanwhile survives both 保存 and this dialog's own note.
void TestOrderTracking::savingKeepsTheHistory()
{
    openOrders(module_->ADOQuery5(), 7);
    Torder w(context(), OrderMode::Console);
    w.show();
    QCOMPARE(w.Memo3->toPlainText(), shownAs(firstNote));
    OrderTracking(db(), session()).appendNote(7, noon, QStringLiteral("李四"), {}, QStringLiteral("别人的记录"));
    w.SpeedButton2->click();
    QVERIFY(history(db(), 7).contains(QStringLiteral("别人的记录")));
    w.PageControl5->setCurrentIndex(3);
    w.Memo1->setPlainText(QStringLiteral("再次回访"));
    w.SpeedButton1->click();
    QVERIFY(history(db(), 7).startsWith(firstNote));
    QVERIFY(history(db(), 7).contains(QStringLiteral("别人的记录")));
    QVERIFY(history(db(), 7).endsWith(QStringLiteral(" 再次回访")));
    QCOMPARE(w.Memo3->toPlainText(), shownAs(history(db(), 7)));
    QVERIFY(w.Memo1->toPlainText().isEmpty());
    w.close();
}

void TestOrderTracking::afterSalesMode()
{
    openOrders(module_->ADOQuery_feedorder(), 7);
    Torder w(context(), OrderMode::AfterSales);
    w.show();
    QVERIFY(!w.SpeedButton2->isEnabled());
    QVERIFY(w.SpeedButton1->isEnabled());
    QVERIFY(w.SpeedButton4->isEnabled());
    QVERIFY(w.SpeedButton5->isVisibleTo(&w));
    w.PageControl5->setCurrentIndex(3);
    w.Memo1->setPlainText(QStringLiteral("售后回访"));
    w.SpeedButton1->click();
    QVERIFY(history(db(), 7).endsWith(QStringLiteral(" 售后回访")));
    w.close();

    // Tags 2 to 4 read the one-customer list and hide 客户详情.
    openOrders(module_->ADOQuery27(), 7);
    Torder detail(context(), OrderMode::CustomerDetail);
    detail.show();
    QCOMPARE(detail.orderID(), 7);
    QVERIFY(!detail.SpeedButton5->isVisibleTo(&detail));
    detail.close();
}

// A list without a row: 保存 and the note do nothing, and the note stays in its memo.
void TestOrderTracking::noRowStoresNothing()
{
    openOrders(module_->ADOQuery5(), 99);
    Torder w(context(), OrderMode::Console);
    w.show();
    // No powerwords row: no marquee.
    QVERIFY(!w.Panel17->isVisibleTo(&w));
    w.Memo1->setPlainText(QStringLiteral("无处存放"));
    w.SpeedButton1->click();
    w.SpeedButton2->click();
    QCOMPARE(w.Memo1->toPlainText(), QStringLiteral("无处存放"));
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(history(db(), 7), firstNote);
    w.close();
}

// A refused write changes nothing, shows the database's words, and the dialog keeps what the
// user typed: the fields, and the note in its memo.
void TestOrderTracking::refusedWritesKeepTheFields()
{
    addLine(db(), LineTable::Order, 1, 7, QStringLiteral("路由器"), 100);
    refuseWrites(db(), QStringLiteral("orders"), QStringLiteral("UPDATE"), QStringLiteral("1 = 1"),
                 QStringLiteral("磁盘已满"));
    openOrders(module_->ADOQuery5(), 7);
    Torder w(context(), OrderMode::Console);
    w.show();
    w.Edit1->setText(QStringLiteral("DD-NEW"));
    w.SpeedButton2->click();
    QVERIFY(MessageBox::shown().constLast().text.contains(QStringLiteral("磁盘已满")));
    QCOMPARE(w.Edit1->text(), QStringLiteral("DD-NEW"));
    QCOMPARE(value(db(), "orders", "tlsum", "orderID", 7).toDouble(), 300.0);
    QVERIFY(trimmedValue(value(db(), "orders", "orderno", "orderID", 7)).isEmpty());
    w.PageControl5->setCurrentIndex(3);
    w.Memo1->setPlainText(QStringLiteral("未能保存的记录"));
    w.SpeedButton1->click();
    QCOMPARE(w.Memo1->toPlainText(), QStringLiteral("未能保存的记录"));
    QCOMPARE(w.Memo3->toPlainText(), shownAs(firstNote));
    QCOMPARE(history(db(), 7), firstNote);
    w.close();
}

// The reminder dialog writes its date into the order; the field shows it afterwards, so a later
// 保存 keeps it.
void TestOrderTracking::reminderDateShownAgain()
{
    openOrders(module_->ADOQuery5(), 7);
    {
        Torder hidden(context(), OrderMode::Console);
        hidden.show();
        QVERIFY(!hidden.SpeedButton12->isVisibleTo(&hidden));
        hidden.close();
    }
    TorderContext c = context();
    QStringList opened;
    c.hasDialog = [](const QString& dialog) { return dialog == QStringLiteral("Tmywarn"); };
    // A stand-in for the team-work reminder dialog: it stores its date in the order.
    c.openDialog = [this, &opened](const QString& dialog, QWidget* owner, int tag) {
        auto* order = qobject_cast<Torder*>(owner);
        opened << QStringLiteral("%1/%2/%3").arg(dialog).arg(tag).arg(order ? order->orderID() : 0);
        db().exec(QStringLiteral("UPDATE orders SET backdate = ? WHERE orderID = 7"),
                  {QDate(2025, 4, 1)});
        return true;
    };
    Torder w(c, OrderMode::Console);
    w.show();
    QVERIFY(w.SpeedButton12->isVisibleTo(&w));
    w.SpeedButton12->click();
    QCOMPARE(opened, QStringList{QStringLiteral("Tmywarn/4/7")});
    QCOMPARE(w.Edit10->text(), QStringLiteral("2025-04-01"));
    w.SpeedButton2->click();
    QCOMPARE(toDate(value(db(), "orders", "backdate", "orderID", 7)), QDate(2025, 4, 1));
    w.close();
}

// 打印 is there with the order report and enabled by print9 as the users row holds it now (a
// right granted after the login counts); the button and its action ask the same; it previews
// this order.
void TestOrderTracking::printing()
{
    customers::addUser(db(), customers::UserRow{1, QStringLiteral("张三"), {QStringLiteral("print9")}});
    openOrders(module_->ADOQuery_feedorder(), 7);
    TorderContext c = context();
    c.session.setRights({}); // granted after the login
    QList<qint64> printed;
    c.printOrder = [&printed](QWidget*, qint64 orderID) { printed << orderID; };
    Torder w(c, OrderMode::AfterSales);
    w.show();
    QVERIFY(w.SpeedButton6->isVisibleTo(&w));
    QVERIFY(w.SpeedButton6->isEnabled());
    w.SpeedButton6->click();
    QCOMPARE(printed, QList<qint64>{7});
    // Withdrawn while the window is open: the action, reached all the same, prints nothing.
    db().exec(QStringLiteral("UPDATE users SET print9 = 0"));
    emit w.SpeedButton6->clicked(false);
    QCOMPARE(printed, QList<qint64>{7});
    w.close();

    Torder plain(context(), OrderMode::Console);
    plain.show();
    QVERIFY(!plain.SpeedButton6->isVisibleTo(&plain));
    plain.close();
}

void TestOrderTracking::screenshot()
{
    addRow(db(), QStringLiteral("powerwords"),
           {{QStringLiteral("xsdb"), QStringLiteral("张三")},
            {QStringLiteral("orders"), QStringLiteral("每一个订单都是客户的信任！")}});
    OrderTracking(db(), session()).appendNote(7, noon.addDays(1), QStringLiteral("张三"),
                                              QStringLiteral("王建国"), QStringLiteral("已发货，等待回款。"));
    openOrders(module_->ADOQuery5(), 7);
    Torder w(context(), OrderMode::Console);
    w.show();
    QVERIFY(w.Panel17->isVisibleTo(&w));
    QCOMPARE(w.Label262->text(), QStringLiteral("每一个订单都是客户的信任！"));
    QCOMPARE(w.Label262->x(), 350);
    w.Timer1Timer();
    QCOMPARE(w.Label262->x(), 340);
    QTest::mouseClick(w.Label262, Qt::LeftButton);
    QVERIFY(!w.Timer1->isActive());
    QCOMPARE(w.Label262->x(), 10);
    w.PageControl5->setCurrentIndex(3);
    w.Memo1->setPlainText(QStringLiteral("下周一电话确认到货情况"));
    QApplication::processEvents();
    const QString dir = QStringLiteral("/tmp/shots-31");
    QDir().mkpath(dir);
    QVERIFY(w.grab().save(dir + QStringLiteral("/torder-notes.png")));
    w.close();
}

ORB_TEST(TestOrderTracking)
} // namespace tst_order_tracking
#include "tst_order_tracking.moc"
