// Order records: the id rule, the values an order is created with, updates, and deleting with
// the lines and reminders that hang on the id and the customer's way back to 潜在.

#include "opportunities/tst_opportunities_fixture.h"
#include "orders/records/OrderService.h"
#include "platform/Clock.h"
#include "platform/NumberText.h"
#include "platform/db/TruthValue.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QTest>

namespace tst_order_records {

using namespace orb;
using namespace orb::test;
using namespace orb::test::opportunities;

namespace {

// A NULL column reads as an empty string here, so checks that must tell the two apart use value()
// with isNull().
QString text(Database& db, const QString& column, qint64 orderID)
{
    return value(db, "orders", column, "orderID", orderID).toString();
}

} // namespace

// Each test that needs orders makes its own TestDatabase, and the expected ids rest on that: the
// first order created in an empty table gets 1. The fixed clock is the one thing shared between
// the tests.
class TestOrderRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test function, also after one that a failed check left early, so a clock
    // fixed in one test cannot reach the next.
    void cleanup() { Clock::release(); }
    void yearAndMonth_data();
    void yearAndMonth();
    void createWithItsValues();
    void createRefusesWhatItDoesNotWrite();
    void update();
    void removeBringsTheCustomerBack();
    void removeTakesWhatHangsOnTheId();
};

void TestOrderRecords::yearAndMonth_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    // The month has no leading zero: March is "3", not "03".
    QTest::newRow("5 March 2024") << QDate(2024, 3, 5) << "2024" << "3";
    QTest::newRow("December") << QDate(2023, 12, 31) << "2023" << "12";
    // An invalid date gives empty texts rather than a 0.
    QTest::newRow("no date") << QDate() << "" << "";
}

void TestOrderRecords::yearAndMonth()
{
    QFETCH(QDate, date);
    QFETCH(QString, year);
    QFETCH(QString, month);
    QCOMPARE(orderYearText(date), year);
    QCOMPARE(orderMonthText(date), month);
}

void TestOrderRecords::createWithItsValues()
{
    TestDatabase database;
    Database& db = database.db();
    // Today is 1 June 2024 for the whole test; the follow-up date and the undated order below are
    // reckoned from it.
    Clock::setFixed(QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
    addCustomer(db, 3, {});
    OrderService orders(db, session());

    // The March date differs from the clock's June, so the year and month checked below can only
    // come from setdate. The padded order number and the two blank sums show what is cleaned
    // before writing.
    const qint64 id = orders.create({{QStringLiteral("custID"), 3},
                                     {QStringLiteral("orderno"), QStringLiteral(" A-001 ")},
                                     {QStringLiteral("setdate"), QDate(2024, 3, 5)},
                                     {QStringLiteral("tlsum"), QString()},
                                     {QStringLiteral("tlmoney"), QStringLiteral("  ")}});
    QCOMPARE(id, 1);
    QCOMPARE(text(db, "orderyear", 1), QStringLiteral("2024"));
    QCOMPARE(text(db, "ordermonth", 1), QStringLiteral("3"));
    QCOMPARE(text(db, "state", 1), QStringLiteral("正进行"));
    QCOMPARE(text(db, "moneyback", 1), QStringLiteral("未回款"));
    QCOMPARE(text(db, "orderno", 1), QStringLiteral("A-001"));
    // A NULL would also convert to 0.0, so this alone proves little; the isNull() checks after it
    // show that a blank sum is stored as a real 0.
    QCOMPARE(value(db, "orders", "tlsum", "orderID", 1).toDouble(), 0.0);
    QVERIFY(!value(db, "orders", "tlsum", "orderID", 1).isNull());
    QVERIFY(!value(db, "orders", "tlmoney", "orderID", 1).isNull());
    // No name was passed in, so all three columns fall back to rep().
    QCOMPARE(text(db, "xsdb", 1), rep());
    QCOMPARE(text(db, "salesman", 1), rep());
    QCOMPARE(text(db, "nowman", 1), rep());
    // One day after the fixed clock, not after the order's own date of 5 March.
    QCOMPARE(toDate(value(db, "orders", "backdate", "orderID", 1)), QDate(2024, 6, 2));
    // These stay NULL on a new order, not empty text; the second argument puts the column's name
    // in the failure message.
    for (const char* empty : {"mbdate", "goodout", "followsay", "lastman"})
        QVERIFY2(value(db, "orders", empty, "orderID", 1).isNull(), empty);

    // Without a date the order is dated today; the tracker chosen by the rules wins.
    addOrder(db, 9, 3);
    // The next id is the highest plus one: 9 was just added, so 10 follows and the gap from 2 to 8
    // stays open.
    QCOMPARE(orders.create({{QStringLiteral("custID"), 3},
                            {QStringLiteral("nowman"), QStringLiteral("李四")},
                            {QStringLiteral("tlsum"), QStringLiteral("150.5")}}),
             10);
    QCOMPARE(text(db, "orderyear", 10), QStringLiteral("2024"));
    // June comes from the clock, since no setdate was passed.
    QCOMPARE(text(db, "ordermonth", 10), QStringLiteral("6"));
    // A tracker passed in replaces the default for nowman only; salesman remains rep().
    QCOMPARE(text(db, "nowman", 10), QStringLiteral("李四"));
    QCOMPARE(text(db, "salesman", 10), rep());
    QCOMPARE(value(db, "orders", "tlsum", "orderID", 10).toDouble(), 150.5);
}

void TestOrderRecords::createRefusesWhatItDoesNotWrite()
{
    TestDatabase database;
    OrderService orders(database.db(), session());
    // The list mixes columns create() fills by itself, such as state and orderyear, columns it
    // leaves to update(), such as goodout and mbdate, and a name that does not exist. Each is
    // tried alone, so that one refusal cannot hide another column being let through.
    for (const char* column : {"orderID", "state", "moneyback", "orderyear", "ordermonth", "xsdb",
                               "salesman", "mbdate", "goodout", "followsay", "lastman", "amount",
                               "nosuchcolumn"}) {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 orders.create({{QString::fromUtf8(column), QStringLiteral("x")}}));
    }
    // Text that is no number is refused, while blank text counts as 0, as createWithItsValues()
    // shows.
    QVERIFY_THROWS_EXCEPTION(NotANumber,
                             orders.create({{QStringLiteral("tlsum"), QStringLiteral("一百")}}));
    // None of the fourteen attempts, thirteen columns and one bad number, may leave a row behind.
    QCOMPARE(count(database.db(), "orders"), 0);
}

void TestOrderRecords::update()
{
    TestDatabase database;
    Database& db = database.db();
    addCustomer(db, 1, {});
    addOrder(db, 1, 1, 100.0);
    OrderService orders(db, session());

    // goodout and mbdate are refused by create() but accepted here; a sum may come as text and is
    // stored as a number.
    orders.update(1, {{QStringLiteral("goodout"), QStringLiteral("已发货")},
                      {QStringLiteral("mbdate"), QDate(2024, 7, 1)},
                      {QStringLiteral("tlsum"), QStringLiteral("88.5")}});
    QCOMPARE(text(db, "goodout", 1), QStringLiteral("已发货"));
    QCOMPARE(toDate(value(db, "orders", "mbdate", "orderID", 1)), QDate(2024, 7, 1));
    QCOMPARE(value(db, "orders", "tlsum", "orderID", 1).toDouble(), 88.5);
    // Lines and reminders refer to the order by its id, so the id cannot be rewritten.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             orders.update(1, {{QStringLiteral("orderID"), 5}}));
    // Order 2 does not exist. A missing row is a UserRefusal, unlike a forbidden column, which is
    // a std::invalid_argument.
    QVERIFY_THROWS_EXCEPTION(UserRefusal, orders.update(2, {{QStringLiteral("state"), rep()}}));
}

void TestOrderRecords::removeBringsTheCustomerBack()
{
    TestDatabase database;
    Database& db = database.db();
    // The customer starts at 成交, so that a step back to 潜在 can be seen.
    addCustomer(db, 1, {{QStringLiteral("step"), QStringLiteral("成交")}});
    addOrder(db, 1, 1);
    addOrder(db, 2, 1);
    OrderService orders(db, session());

    // One of two: still 成交.
    RemovedOrder removed = orders.remove(1);
    QCOMPARE(removed.custID, 1);
    QVERIFY(!removed.customerBackToPotential);
    QCOMPARE(value(db, "customer", "step", "custID", 1).toString(), QStringLiteral("成交"));
    // The last one: 潜在 again.
    removed = orders.remove(2);
    QVERIFY(removed.customerBackToPotential);
    QCOMPARE(value(db, "customer", "step", "custID", 1).toString(), QStringLiteral("潜在"));
    // The order is already gone, and removing it again is refused rather than passed over in
    // silence.
    QVERIFY_THROWS_EXCEPTION(UserRefusal, orders.remove(2));
}

void TestOrderRecords::removeTakesWhatHangsOnTheId()
{
    TestDatabase database;
    Database& db = database.db();
    addCustomer(db, 1, {});
    addOrder(db, 1, 1);
    addOrder(db, 2, 1);
    for (qint64 order : {1, 2}) {
        addLine(db, LineTable::Order, order * 10, order, QStringLiteral("路由器"), 100, 30);
        addReminder(db, order, 1, 0, order, QStringLiteral("订单跟踪"));
    }
    // Reminder 3 is the customer's, with 0 for the order. It must survive, which shows that
    // reminders are not removed by customer.
    addReminder(db, 3, 1, 0, 0, QStringLiteral("客户跟踪"));
    OrderService orders(db, session());

    // The order with the highest id is removed on purpose: that id is the one the next create()
    // hands out again.
    orders.remove(2);
    QCOMPARE(lineIds(db, LineTable::Order, 1), QList<qint64>{10});
    QVERIFY(lineIds(db, LineTable::Order, 2).isEmpty());
    // Only the order's own follow-up reminders go with it.
    QCOMPARE(idsUnder(db, "mywarn", "id", "custID", 1), (QList<qint64>{1, 3}));

    // Order 1 is the highest left, so the new order is 2 once more. Any line or reminder left from
    // the old order 2 would now appear under it.
    const qint64 again = orders.create({{QStringLiteral("custID"), 1}});
    QCOMPARE(again, 2);
    QVERIFY(lineIds(db, LineTable::Order, 2).isEmpty());
    QVERIFY(idsUnder(db, "mywarn", "id", "orderID", 2).isEmpty());
}

ORB_GUILESS_TEST(TestOrderRecords)
} // namespace tst_order_records
#include "tst_order_records.moc"
