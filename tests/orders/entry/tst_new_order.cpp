// The service of 添加新订单: the customer actually taken gets the order, refusals write nothing,
// the raw-data mode converts the record, the order and its customer in one transaction, the
// tracker comes from the order hand-over rules, later saves rewrite the order, and the answers to
// the questions after a save.

#include "orders/entry/NewOrder.h"
#include "orders/entry/OrderReport.h"
#include "orders/entry/tst_order_entry_fixture.h"
#include "platform/Clock.h"
#include "platform/TrimmedText.h"
#include "platform/UserRefusal.h"
#include "platform/db/DbError.h"
#include "platform/db/TruthValue.h"
#include "support/RefuseWrites.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QTest>

namespace tst_new_order {

using namespace orb;
using namespace orb::test;
using namespace orb::test::orders;

namespace {

// The day the clock is fixed to. The orders below are dated 2024, so a year taken from the clock
// by mistake would show up as 2025.
const QDate today(2025, 3, 14);
const QString rawName = QStringLiteral("杭州西湖茶叶有限公司");

// A filled-in form that the tests vary. The typed city 杭州 and industry 食品 differ from those of the
// two 华信 customers, which shows whether a stored value came from the form or from the customer.
// The total that is left empty has to be stored as 0.
NewOrderInput orderInput(qint64 custID, const QString& name)
{
    NewOrderInput in;
    in.custID = custID;
    in.namefull = name;
    in.city = QStringLiteral("杭州");
    in.calling = QStringLiteral("食品");
    in.contactman = QStringLiteral("王建国");
    in.orderno = QStringLiteral("HX-001");
    in.carrystep = QStringLiteral("01 合同签订");
    in.nowman = QStringLiteral("张三");
    in.setdate = dateText(QDate(2024, 3, 5));
    in.backdate = dateText(QDate(2024, 3, 6));
    in.product = QStringLiteral("路由器");
    in.tlsum = QStringLiteral("1200");
    in.tlmoney = QString();
    // The first entry of fields is stored in field1.
    in.fields = {QStringLiteral("HT-9")};
    return in;
}

} // namespace

// Each test gets a database of its own from init, so ids and counts start from the same company
// every time and a test may change rows freely. The tests work on the service alone, without the
// dialog.
class TestNewOrder : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> database_;
    Database& db() { return database_->db(); }
    // Each call makes a new service object. An insert and a later update therefore share nothing
    // but the database, and update has to be told the order's id.
    NewOrderEntry entry(const QString& rep = QStringLiteral("张三"))
    {
        return NewOrderEntry(db(), session(rep));
    }

private Q_SLOTS:
    void init();
    void cleanup();
    void orderGoesToTheCustomerTaken();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void laterSaveRewrites();
    void rawDataUnconverted();
    void rawDataRefusedInsertLeavesTheRecord();
    void rawDataConverted();
    void tracker_data();
    void tracker();
    void answersAfterTheSave();
    void reportRowAndCaptions();
};

// The clock is fixed before the company is added, so anything that reads it during the setup
// already sees 14 March 2025.
void TestNewOrder::init()
{
    Clock::setFixed(QDateTime(today, QTime(10, 0)));
    database_ = std::make_unique<TestDatabase>();
    addOrderCompany(db());
}

// The fixed time is set through static calls and would outlive the test object's database, so it
// has to be released after each test.
void TestNewOrder::cleanup()
{
    database_.reset();
    Clock::release();
}

// Two customers of the same full name: the order goes to the one taken, with its names,
// province, region and industry; it is 成交 afterwards, the other is not.
void TestNewOrder::orderGoesToTheCustomerTaken()
{
    // An existing order 7 makes the expected id 8, one past the largest; in an empty table the
    // numbering could not be told from a constant.
    addOrder(db(), 7, huaxin);
    const SavedOrder saved = entry().insert(NewOrderMode::ContactPlatform,
                                            orderInput(huaxinTwin, QStringLiteral("北京华信科技有限公司")));
    QCOMPARE(saved.orderID, qint64(8));
    // The two customers cannot be told apart by the full name in the form. Only the id that was
    // passed in leads to the twin, so a look-up by name would be caught here and in the stored
    // custID.
    QCOMPARE(saved.custID, huaxinTwin);
    QCOMPARE(value(db(), QStringLiteral("orders"), QStringLiteral("custID"),
                   QStringLiteral("orderID"), 8).toLongLong(),
             huaxinTwin);
    QCOMPARE(orderText(db(), QStringLiteral("nameshort"), 8), QStringLiteral("上海华信"));
    QCOMPARE(orderText(db(), QStringLiteral("province"), 8), QStringLiteral("上海市"));
    // The form said 杭州 and 食品, but for a customer already on file the customer's own region and
    // industry are stored.
    QCOMPARE(orderText(db(), QStringLiteral("city"), 8), QStringLiteral("上海"));
    QCOMPARE(orderText(db(), QStringLiteral("calling"), 8), QStringLiteral("电子"));
    // Year and month are taken from the order date, 5 March 2024, and the month is stored without
    // a leading zero.
    QCOMPARE(orderText(db(), QStringLiteral("orderyear"), 8), QStringLiteral("2024"));
    QCOMPARE(orderText(db(), QStringLiteral("ordermonth"), 8), QStringLiteral("3"));
    QCOMPARE(orderText(db(), QStringLiteral("state"), 8), QStringLiteral("正进行"));
    QCOMPARE(orderText(db(), QStringLiteral("moneyback"), 8), QStringLiteral("未回款"));
    // Both columns get the user of the session; the console tests read them as the order's
    // creator.
    QCOMPARE(orderText(db(), QStringLiteral("xsdb"), 8), QStringLiteral("张三"));
    QCOMPARE(orderText(db(), QStringLiteral("salesman"), 8), QStringLiteral("张三"));
    QCOMPARE(orderText(db(), QStringLiteral("field1"), 8), QStringLiteral("HT-9"));
    QCOMPARE(value(db(), QStringLiteral("orders"), QStringLiteral("tlmoney"),
                   QStringLiteral("orderID"), 8).toDouble(),
             0.0);
    // The step changes only for the customer who got the order. An update that went by the full
    // name would have changed both.
    QCOMPARE(customerText(db(), QStringLiteral("step"), huaxinTwin), QStringLiteral("成交"));
    QCOMPARE(customerText(db(), QStringLiteral("step"), huaxin), QStringLiteral("潜在"));
}

// The first three rows have to be refused for the customer, the last one for its total. The order
// table and the customer's step are checked after each.
void TestNewOrder::refusalsWriteNothing_data()
{
    QTest::addColumn<qint64>("custID");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("total");
    QTest::addColumn<bool>("noCustomer"); // refused for the customer, else for the number

    // The name is filled in here, so it must not be enough to find a customer when no id was
    // taken.
    QTest::newRow("no customer taken") << qint64(0) << QStringLiteral("北京华信科技有限公司")
                                       << QStringLiteral("1") << true;
    // An id is given, but no customer has it, as when the customer was deleted while the form was
    // open.
    QTest::newRow("customer gone") << qint64(99) << QStringLiteral("北京华信科技有限公司")
                                   << QStringLiteral("1") << true;
    // The customer exists, but a name of blanks counts as empty.
    QTest::newRow("empty name") << huaxin << QStringLiteral("  ") << QStringLiteral("1") << true;
    // Customer and name are in order, so the refusal can only come from the total, which has two
    // decimal points.
    QTest::newRow("total no number") << huaxin << QStringLiteral("北京华信科技有限公司")
                                     << QStringLiteral("1.2.3") << false;
}

// The customer's step stays, no order is written.
void TestNewOrder::refusalsWriteNothing()
{
    QFETCH(qint64, custID);
    QFETCH(QString, name);
    QFETCH(QString, total);
    QFETCH(bool, noCustomer);
    NewOrderInput in = orderInput(custID, name);
    in.tlsum = total;
    // Only a UserRefusal is caught. A database error would leave the test function and count as a
    // failure, so a row cannot pass by breaking the statement.
    try {
        entry().insert(NewOrderMode::Console, in);
        QFAIL("saved");
    } catch (const UserRefusal& e) {
        // Compares two truth values: the message has to be the one about the customer in the first
        // three rows, and has to be another one in the last.
        QCOMPARE(QString::fromUtf8(e.what()) == NewOrderEntry::customerRequiredMessage(),
                 noCustomer);
    }
    QCOMPARE(count(db(), QStringLiteral("orders")), 0);
    // A successful save would turn 潜在 into 成交. Finding the old step shows that the checks come
    // before the write to the customer, or that this write was undone.
    QCOMPARE(customerText(db(), QStringLiteral("step"), huaxin), QStringLiteral("潜在"));
}

// The second 保存 rewrites the order, not its owner, state and payment; the year and month
// follow the new date.
void TestNewOrder::laterSaveRewrites()
{
    const SavedOrder saved = entry().insert(NewOrderMode::Console,
                                            orderInput(huaxin, QStringLiteral("北京华信科技有限公司")));
    // Moves state and payment away from the values an insert gives them. Without this step a save
    // that reset them to 正进行 and 未回款 would go unnoticed.
    db().exec(QStringLiteral("UPDATE orders SET state = ?, moneyback = ? WHERE orderID = ?"),
              {QStringLiteral("已结束"), QStringLiteral("已回款"), saved.orderID});
    // The later save also moves the order to another customer, so custID and the copied short name
    // have to change together.
    NewOrderInput in = orderInput(huaxinTwin, QStringLiteral("北京华信科技有限公司"));
    in.setdate = dateText(QDate(2024, 12, 1));
    // An emptied total is stored as 0, not left at the 1200 of the first save.
    in.tlsum = QString();
    in.product = QStringLiteral("交换机");
    entry().update(saved.orderID, in);
    // Still one order: the second save must not insert.
    QCOMPARE(count(db(), QStringLiteral("orders")), 1);
    QCOMPARE(orderText(db(), QStringLiteral("product"), saved.orderID), QStringLiteral("交换机"));
    QCOMPARE(orderText(db(), QStringLiteral("ordermonth"), saved.orderID), QStringLiteral("12"));
    QCOMPARE(orderText(db(), QStringLiteral("nameshort"), saved.orderID), QStringLiteral("上海华信"));
    QCOMPARE(value(db(), QStringLiteral("orders"), QStringLiteral("custID"),
                   QStringLiteral("orderID"), saved.orderID).toLongLong(),
             huaxinTwin);
    QCOMPARE(value(db(), QStringLiteral("orders"), QStringLiteral("tlsum"),
                   QStringLiteral("orderID"), saved.orderID).toDouble(),
             0.0);
    QCOMPARE(orderText(db(), QStringLiteral("state"), saved.orderID), QStringLiteral("已结束"));
    QCOMPARE(orderText(db(), QStringLiteral("moneyback"), saved.orderID), QStringLiteral("已回款"));
}

// An unconverted record: marked converted, a customer with the next id in 成交 and lead
// tracking, the order with its id, the full name as short name and no province.
void TestNewOrder::rawDataUnconverted()
{
    // The customer id 0 is accepted in this mode, since the customer is made from the raw record;
    // in the console mode the same 0 is refused.
    const SavedOrder saved =
        entry().insert(NewOrderMode::RawData, orderInput(0, rawName), rawRecord);
    // huaxinTwin is the largest customer id of the fixture, so the new customer gets the one after
    // it.
    QCOMPARE(saved.custID, huaxinTwin + 1);
    QCOMPARE(trimmedValue(value(db(), QStringLiteral("material"), QStringLiteral("tocust"),
                                QStringLiteral("matlID"), rawRecord)),
             QStringLiteral("已生成"));
    // The conversion also enters the session's user as the record's devpman.
    QCOMPARE(trimmedValue(value(db(), QStringLiteral("material"), QStringLiteral("devpman"),
                                QStringLiteral("matlID"), rawRecord)),
             QStringLiteral("张三"));
    QCOMPARE(customerText(db(), QStringLiteral("step"), saved.custID), QStringLiteral("成交"));
    QCOMPARE(customerText(db(), QStringLiteral("followstate"), saved.custID),
             QStringLiteral("线索跟踪"));
    QCOMPARE(customerText(db(), QStringLiteral("nameshort"), saved.custID), rawName);
    QCOMPARE(customerText(db(), QStringLiteral("nowman"), saved.custID), QStringLiteral("张三"));
    // The order has to point at the customer made in the same call, whose id was not known to the
    // caller.
    QCOMPARE(value(db(), QStringLiteral("orders"), QStringLiteral("custID"),
                   QStringLiteral("orderID"), saved.orderID).toLongLong(),
             saved.custID);
    QCOMPARE(orderText(db(), QStringLiteral("nameshort"), saved.orderID), rawName);
    QCOMPARE(orderText(db(), QStringLiteral("province"), saved.orderID), QString());
    // The typed city is kept here, unlike in a save for a customer on file, where the customer's
    // region replaces it.
    QCOMPARE(orderText(db(), QStringLiteral("city"), saved.orderID), QStringLiteral("杭州"));
}

// A refused order insert rolls the conversion back: no customer, the record unconverted.
void TestNewOrder::rawDataRefusedInsertLeavesTheRecord()
{
    // Makes the database refuse inserts into orders alone, so the steps on customer and material
    // can still succeed and have to be undone by the rollback.
    refuseWrites(db(), QStringLiteral("orders"), QStringLiteral("INSERT"));
    QVERIFY_THROWS_EXCEPTION(DbError, entry().insert(NewOrderMode::RawData,
                                                     orderInput(0, rawName), rawRecord));
    // Six is the number of customers in the fixture. A seventh would mean that the conversion was
    // committed apart from the order.
    QCOMPARE(count(db(), QStringLiteral("customer")), 6);
    QCOMPARE(trimmedValue(value(db(), QStringLiteral("material"), QStringLiteral("tocust"),
                                QStringLiteral("matlID"), rawRecord)),
             QStringLiteral("未生成"));
}

// A converted record makes no customer: the order goes to the customer of its full name, whose
// step stays.
void TestNewOrder::rawDataConverted()
{
    // Puts the record into the converted state by hand and gives it the name of a customer that
    // exists, so the name is the only link between them.
    db().exec(QStringLiteral("UPDATE material SET tocust = ?, namefull = ? WHERE matlID = ?"),
              {QStringLiteral("已生成"), QStringLiteral("上海东方贸易有限公司"), rawRecord});
    const SavedOrder saved = entry().insert(
        NewOrderMode::RawData, orderInput(0, QStringLiteral("上海东方贸易有限公司")), rawRecord);
    // No id was passed, so the customer was found by the full name. The name used here belongs to
    // one customer; the shared 华信 name would not give a clear answer.
    QCOMPARE(saved.custID, dongfang);
    QCOMPARE(count(db(), QStringLiteral("customer")), 6);
    // The other saves turn the step into 成交. With a converted record it stays as it was.
    QCOMPARE(customerText(db(), QStringLiteral("step"), dongfang), QStringLiteral("潜在"));
    QCOMPARE(orderText(db(), QStringLiteral("nameshort"), saved.orderID),
             QStringLiteral("上海东方贸易有限公司"));
}

// Each rule is written as creator, region and tracker, separated by bars. The rows run from no
// rule at all to the fallback for regions without a rule, and the creator in all of them is 张三.
void TestNewOrder::tracker_data()
{
    QTest::addColumn<bool>("takesPart"); // new5
    QTest::addColumn<QStringList>("rules"); // creator|region|tracker
    QTest::addColumn<QStringList>("trackers"); // earlier orders' trackers (region 北京)
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no rules") << true << QStringList{} << QStringList{} << QStringLiteral("北京")
                              << QStringLiteral("张三");
    QTest::newRow("new5 off, region rule")
        << false << QStringList{QStringLiteral("张三|北京|赵六")} << QStringList{}
        << QStringLiteral("北京") << QStringLiteral("赵六");
    // Two rules for 全部 creators stand beside one for 张三 himself, and the expected tracker is 甲,
    // from the first of the 全部 rows, not 丙. No earlier order exists, so the rotation starts at the
    // beginning.
    QTest::newRow("全部 creator rows, none used yet")
        << true << QStringList{QStringLiteral("全部|全部|甲"), QStringLiteral("全部|全部|乙"),
                               QStringLiteral("张三|全部|丙")}
        << QStringList{} << QStringLiteral("北京") << QStringLiteral("甲");
    // 甲 already tracks an order, so the turn passes to 乙. The earlier orders are what the rotation
    // goes by, as the service object is new in each call.
    QTest::newRow("全部 creator rows rotate")
        << true << QStringList{QStringLiteral("全部|全部|甲"), QStringLiteral("全部|全部|乙")}
        << QStringList{QStringLiteral("甲")} << QStringLiteral("北京") << QStringLiteral("乙");
    // 张三's rule covers 北京 only, and the order is for 上海. The 其他 row therefore decides, though its
    // creator is 全部 and not 张三.
    QTest::newRow("other region falls back to 其他")
        << false << QStringList{QStringLiteral("张三|北京|赵六"), QStringLiteral("全部|其他|钱七")}
        << QStringList{} << QStringLiteral("上海") << QStringLiteral("钱七");
    // No rule fits 上海 and there is no fallback row, so the order stays with its creator.
    QTest::newRow("no 其他 row: creator result stands")
        << false << QStringList{QStringLiteral("张三|北京|赵六")} << QStringList{}
        << QStringLiteral("上海") << QStringLiteral("张三");
}

// Fills the rule and order tables from the row's lists, then asks for a tracker without saving an
// order.
void TestNewOrder::tracker()
{
    QFETCH(bool, takesPart);
    QFETCH(QStringList, rules);
    QFETCH(QStringList, trackers);
    QFETCH(QString, region);
    QFETCH(QString, expected);
    // new5 is set for 张三 because entry() works for him by default; with another user in the
    // session this switch would have no bearing on the result.
    db().exec(QStringLiteral("UPDATE users SET new5 = ? WHERE xsdb = ?"),
              {takesPart ? 1 : 0, QStringLiteral("张三")});
    qint64 id = 0;
    // The ids count up from 1 in the order of the list, so the first rule of a row is also the one
    // with the smallest id. std::as_const keeps the loop from detaching the shared Qt list.
    for (const QString& rule : std::as_const(rules)) {
        const QStringList p = rule.split(QLatin1Char('|'));
        addOrderRule(db(), ++id, p[0], p[1], p[2]);
    }
    // Rules and orders are in separate tables, so the numbering may start again.
    id = 0;
    for (const QString& tracker : std::as_const(trackers))
        addTrackedOrder(db(), ++id, tracker, QStringLiteral("北京"));
    QCOMPARE(entry().chooseTracker(region), expected);
}

// 暂停跟踪 for the customer, 已结束 for the opportunity.
void TestNewOrder::answersAfterTheSave()
{
    addOpportunity(db(), 3, huaxin);
    // Both calls act on ids alone and need no saved order; asking the user is left to the caller.
    entry().pauseCustomer(huaxin);
    entry().endOpportunity(3);
    QCOMPARE(customerText(db(), QStringLiteral("followstate"), huaxin), QStringLiteral("暂停跟踪"));
    QCOMPARE(trimmedValue(value(db(), QStringLiteral("opportunity"), QStringLiteral("state"),
                                QStringLiteral("optyID"), 3)),
             QStringLiteral("已结束"));
}

// The report's row carries the captions as column names and labels; a caption that could break
// a statement is only a value.
void TestNewOrder::reportRowAndCaptions()
{
    // The quote would end a string and the dashes would comment out the rest if the caption were
    // pasted into SQL. The statement has no WHERE, so it changes the caption wherever fieldinfo
    // has a row.
    db().exec(QStringLiteral("UPDATE fieldinfo SET d2 = ?"), {QStringLiteral("x' AS y, --")});
    const SavedOrder saved = entry().insert(NewOrderMode::Console,
                                            orderInput(huaxin, QStringLiteral("北京华信科技有限公司")));
    const OrderReport::Print print = OrderReport(db()).prepare(saved.orderID);
    QCOMPARE(print.rows.rowCount(), 1);
    QCOMPARE(print.rows.value(0, print.rows.columnOf(QStringLiteral("客户全称"))).toString(),
             QStringLiteral("北京华信科技有限公司"));
    // The column is found by the caption of the first custom field, which holds HT-9 from the
    // form.
    QCOMPARE(print.rows.value(0, print.rows.columnOf(QStringLiteral("合同编号"))).toString(),
             QStringLiteral("HT-9"));
    QCOMPARE(print.rows.value(0, print.rows.columnOf(QStringLiteral("销售代表"))).toString(),
             QStringLiteral("张三"));
    // The caption has to come back character for character as a column name, which shows that it
    // was neither cut nor escaped.
    QVERIFY(print.rows.columnOf(QStringLiteral("x' AS y, --")) >= 0);
    QVERIFY(print.rows.columnOf(QStringLiteral("自定义字段15")) >= 0);
    // One label for each of the fifteen custom fields, keyed d1label and so on, whether or not the
    // order fills the field.
    QCOMPARE(print.labels.size(), 15);
    QVERIFY(print.labels.value(QStringLiteral("d1label")).contains(QStringLiteral("合同编号")));
    // An order that does not exist is refused with a message for the user instead of giving an
    // empty report.
    QVERIFY_THROWS_EXCEPTION(UserRefusal, OrderReport(db()).prepare(99));
}

ORB_GUILESS_TEST(TestNewOrder)
} // namespace tst_new_order
#include "tst_new_order.moc"
