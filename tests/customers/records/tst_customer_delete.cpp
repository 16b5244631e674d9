// Deleting a customer: what goes with it and what stays, all or nothing; and the id of the next
// customer, which stays above the ids that orders and hand-over history keep.

#include "customers/records/CustomerService.h"
#include "customers/tst_customers_fixture.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "support/Builders.h"
#include "support/RefuseWrites.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QTest>

namespace tst_customer_delete {

using namespace orb;
using namespace orb::test;
using namespace orb::test::customers;

namespace {

// Customer 5 with two persons, three contact records (one of them its opportunity's), one
// opportunity with two product lines, an open reminder of its own and one of its opportunity,
// an order and a hand-over request; customer 3 with one of each, which must all stay.
void addCustomersWithTheirRows(Database& db)
{
    addCustomer(db, 3, {{QStringLiteral("namefull"), QStringLiteral("上海东方贸易有限公司")}});
    addCustomer(db, 5, {{QStringLiteral("namefull"), QStringLiteral("北京华信科技有限公司")}});
    for (const auto& [id, custID] : {std::pair{1, 5}, {2, 5}, {3, 3}})
        addRow(db, QStringLiteral("ctcperson"), {{QStringLiteral("ctcID"), id}, {QStringLiteral("custID"), custID}});
    for (const auto& [id, custID, optyID] : {std::tuple{1, 5, 0}, {2, 5, 0}, {3, 5, 7}, {4, 3, 8}})
        addRow(db, QStringLiteral("contact"),
               {{QStringLiteral("contactID"), id}, {QStringLiteral("custID"), custID},
                {QStringLiteral("optyID"), optyID}});
    for (const auto& [optyID, custID] : {std::pair{7, 5}, {8, 3}})
        addRow(db, QStringLiteral("opportunity"), {{QStringLiteral("optyID"), optyID}, {QStringLiteral("custID"), custID}});
    for (const auto& [id, optyID] : {std::pair{1, 7}, {2, 7}, {3, 8}})
        addRow(db, QStringLiteral("oppproduct"), {{QStringLiteral("id"), id}, {QStringLiteral("optyID"), optyID}});
    for (const auto& [id, custID, optyID] : {std::tuple{1, 5, 0}, {2, 0, 7}, {3, 3, 0}, {4, 0, 8}})
        addRow(db, QStringLiteral("mywarn"),
               {{QStringLiteral("id"), id}, {QStringLiteral("custID"), custID},
                {QStringLiteral("optyID"), optyID}, {QStringLiteral("orderID"), 0},
                {QStringLiteral("state"), QStringLiteral("正进行")}});
    addRow(db, QStringLiteral("orders"), {{QStringLiteral("orderID"), 1}, {QStringLiteral("custID"), 5}});
    addRow(db, QStringLiteral("custchange"), {{QStringLiteral("id"), 1}, {QStringLiteral("custID"), 5}});
}

int rowsOf(Database& db, const QString& table, const QString& condition)
{
    // Table and condition are the test's own texts.
    return db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table, condition)).toInt();
}

// How many rows of each kind the fixture's two customers have.
QList<int> rowCounts(Database& db)
{
    return {count(db, "customer"),    count(db, "ctcperson"), count(db, "contact"),
            count(db, "opportunity"), count(db, "oppproduct"), count(db, "mywarn"),
            count(db, "orders"),      count(db, "custchange")};
}

} // namespace

class TestCustomerDelete : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void deleteTakesWhatHangsOnTheCustomer();
    void severalCustomersGoTogether();
    void failureRemovesNothing_data();
    void failureRemovesNothing();
    void nextIdStaysAboveKeptIds_data();
    void nextIdStaysAboveKeptIds();
};

void TestCustomerDelete::deleteTakesWhatHangsOnTheCustomer()
{
    TestDatabase database;
    Database& db = database.db();
    addCustomersWithTheirRows(db);
    CustomerService customers(db);
    customers.deleteCustomer(5);

    QCOMPARE(rowsOf(db, "customer", "custID = 5"), 0);
    QCOMPARE(rowsOf(db, "ctcperson", "custID = 5"), 0);
    QCOMPARE(rowsOf(db, "contact", "custID = 5"), 0);
    QCOMPARE(rowsOf(db, "opportunity", "custID = 5"), 0);
    QCOMPARE(rowsOf(db, "oppproduct", "optyID = 7"), 0);
    QCOMPARE(rowsOf(db, "mywarn", "custID = 5 OR optyID = 7"), 0);
    // Orders and hand-over history stay; so does everything of the other customer.
    QCOMPARE(rowsOf(db, "orders", "custID = 5"), 1);
    QCOMPARE(rowsOf(db, "custchange", "custID = 5"), 1);
    QCOMPARE(rowCounts(db), (QList<int>{1, 1, 1, 1, 1, 2, 1, 1}));
    QVERIFY(!db.inTransaction());

    // The highest id is gone, yet the next customer does not take the id the order carries.
    QCOMPARE(customers.insert({}, CustomerState::newEntry(CustomerStep::Potential, rep())), 6);
    // A customer that does not exist: nothing to delete, nothing refused.
    customers.deleteCustomer(99);
    QCOMPARE(count(db, "customer"), 2);
}

// The duplicate clean-up deletes many customers at once: each with what hangs on it, a key
// given twice deleted once, the customer not named untouched.
void TestCustomerDelete::severalCustomersGoTogether()
{
    TestDatabase database;
    Database& db = database.db();
    addCustomersWithTheirRows(db);
    addCustomer(db, 9, {{QStringLiteral("namefull"), QStringLiteral("北京华信科技有限公司")}});
    addRow(db, QStringLiteral("opportunity"), {{QStringLiteral("optyID"), 9}, {QStringLiteral("custID"), 9}});
    addRow(db, QStringLiteral("oppproduct"), {{QStringLiteral("id"), 9}, {QStringLiteral("optyID"), 9}});
    addRow(db, QStringLiteral("contact"), {{QStringLiteral("contactID"), 9}, {QStringLiteral("custID"), 9}});
    addRow(db, QStringLiteral("mywarn"),
           {{QStringLiteral("id"), 9}, {QStringLiteral("custID"), 0}, {QStringLiteral("optyID"), 9}});

    CustomerService(db).deleteCustomers({9, 5, 9, 99});

    QCOMPARE(rowsOf(db, "customer", "custID <> 3"), 0);
    QCOMPARE(rowsOf(db, "contact", "custID <> 3"), 0);
    QCOMPARE(rowsOf(db, "opportunity", "custID <> 3"), 0);
    QCOMPARE(rowsOf(db, "oppproduct", "optyID <> 8"), 0);
    QCOMPARE(rowsOf(db, "mywarn", "custID <> 3 AND optyID <> 8"), 0);
    // Customer 3 keeps all of its rows; customer 5's order and hand-over history stay.
    QCOMPARE(rowCounts(db), (QList<int>{1, 1, 1, 1, 1, 2, 1, 1}));
    QVERIFY(!db.inTransaction());
}

void TestCustomerDelete::failureRemovesNothing_data()
{
    QTest::addColumn<QString>("table");
    // Each statement of the delete in turn, the first one to the last.
    for (const char* table : {"oppproduct", "mywarn", "opportunity", "contact", "ctcperson", "customer"})
        QTest::newRow(table) << QString::fromLatin1(table);
}

void TestCustomerDelete::failureRemovesNothing()
{
    QFETCH(QString, table);
    TestDatabase database;
    Database& db = database.db();
    addCustomersWithTheirRows(db);
    const QList<int> before = rowCounts(db);
    refuseWrites(db, table, QStringLiteral("DELETE"), QStringLiteral("1 = 1"),
                 QStringLiteral("磁盘已满"));
    try {
        CustomerService(db).deleteCustomer(5);
        QFAIL("the refused delete was reported as done");
    } catch (const DbError& e) {
        // The database's own words reach the caller.
        QVERIFY2(e.message().contains(QStringLiteral("磁盘已满")), qPrintable(e.message()));
    }
    QCOMPARE(rowCounts(db), before);
    QVERIFY(!db.inTransaction());
    QVERIFY(!TestDatabase::serverSeesOpenTransaction(db));
}

void TestCustomerDelete::nextIdStaysAboveKeptIds_data()
{
    QTest::addColumn<QList<int>>("customers");
    QTest::addColumn<QList<int>>("orders");
    QTest::addColumn<QList<int>>("history");
    QTest::addColumn<int>("next");
    QTest::newRow("nothing anywhere") << QList<int>{} << QList<int>{} << QList<int>{} << 1;
    QTest::newRow("customers only") << QList<int>{1, 4} << QList<int>{} << QList<int>{} << 5;
    QTest::newRow("an order of a deleted customer")
        << QList<int>{1, 4} << QList<int>{2, 9} << QList<int>{} << 10;
    QTest::newRow("history of a deleted customer")
        << QList<int>{1} << QList<int>{1} << QList<int>{12} << 13;
    QTest::newRow("the customers are the highest")
        << QList<int>{20} << QList<int>{3} << QList<int>{19} << 21;
    QTest::newRow("only orders are left") << QList<int>{} << QList<int>{6} << QList<int>{} << 7;
}

void TestCustomerDelete::nextIdStaysAboveKeptIds()
{
    QFETCH(QList<int>, customers);
    QFETCH(QList<int>, orders);
    QFETCH(QList<int>, history);
    QFETCH(int, next);
    TestDatabase database;
    Database& db = database.db();
    for (const int id : customers)
        addCustomer(db, id, {});
    int key = 0;
    for (const int id : orders)
        addRow(db, QStringLiteral("orders"), {{QStringLiteral("orderID"), ++key}, {QStringLiteral("custID"), id}});
    for (const int id : history)
        addRow(db, QStringLiteral("custchange"), {{QStringLiteral("id"), ++key}, {QStringLiteral("custID"), id}});
    CustomerService service(db);
    {
        Transaction tx(db); // an id is taken by the transaction that inserts it
        QCOMPARE(service.nextId(), next);
    }
    QCOMPARE(service.insert({}, CustomerState::newEntry(CustomerStep::Potential, rep())), next);
}

ORB_GUILESS_TEST(TestCustomerDelete)
} // namespace tst_customer_delete
#include "tst_customer_delete.moc"
