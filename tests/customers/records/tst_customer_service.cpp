// The customer rules: id rule, writable columns, the value sets and every state transition;
// and the time texts of reminders and contact records.

#include "customers/records/CustomerService.h"
#include "customers/records/ReminderTime.h"
#include "customers/tst_customers_fixture.h"
#include "platform/db/Transaction.h"
#include "platform/db/TruthValue.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QTest>

namespace tst_customer_service {

using namespace orb;
using namespace orb::test;
using namespace orb::test::customers;

// Checks the customer rules of CustomerService against a real test database, together with the
// fixed texts and the two time formats used beside them. The tests that touch the database put
// customers in, call one service operation and read the stored columns back, so they judge what
// was written and not what the service says it did. Creation and state changes are table-driven: a
// _data function lists the states before and after, and its partner turns each row into calls.
// Both halves of such a pair depend on the same column names and, for creation, on the same order
// of states.
class TestCustomerService : public QObject {
    Q_OBJECT

private:
    // The four state columns as text. A NULL column reads as an empty string here, so a comparison
    // with "" or QString() does not tell NULL from empty text.
    struct Row {
        QString step, follow, nowman, lastman;
    };
    // Fetches the state afresh from the table. Callers pass the id of a customer they have just
    // put in.
    static Row read(Database& db, qint64 id)
    {
        // The column order matters: value(0) to value(3) below fill Row by position, not by name.
        orb::QueryRows q = db.query(
            QStringLiteral("SELECT step, followstate, nowman, lastman FROM customer WHERE custID = ?"),
            {id});
        q.next();
        return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                q.value(3).toString()};
    }

private Q_SLOTS:
    void idsAndInsert();
    void insertRefusesStateAndUnknownColumns();
    void valueSets();
    void creationStates_data();
    void creationStates();
    void transitions_data();
    void transitions();
    void opportunityAddedTakesItsCallBackDate();
    void opportunityRunningForFullName();
    void endedOpportunityOffersOnlyLeadOrPaused();
    void reallocationNeedsAReceiver();
    void reminderTime_data();
    void reminderTime();
    void contactTime_data();
    void contactTime();
};

// Follows the id through one database: 1 in an empty table, 8 after a customer 7, then a given 20,
// and 21 after that. On the way it checks how values are cleaned before they are stored.
void TestCustomerService::idsAndInsert()
{
    TestDatabase database;
    Database& db = database.db();
    CustomerService customers(db);

    {
        // The block destroys tx before insert() runs. Asking for the id reserves nothing, so the
        // insert below still gets 1.
        Transaction tx(db); // an id is taken by the transaction that inserts it
        QCOMPARE(customers.nextId(), 1);
    }
    // The values are untidy on purpose: blanks and a tab around the texts and the holder must be
    // gone after storing, and the empty string for a date column must become NULL.
    const qint64 first = customers.insert(
        {{QStringLiteral("namefull"), QStringLiteral("  北京长城科技有限公司\t")},
         {QStringLiteral("city"), QStringLiteral("  北京")},
         {QStringLiteral("devpdate"), QDate(2024, 5, 6)},
         {QStringLiteral("collectdate"), QString()}},
        CustomerState::newEntry(CustomerStep::Closed, QStringLiteral(" 张三 ")));
    QCOMPARE(first, 1);
    QCOMPARE(value(db, "customer", "namefull", "custID", 1).toString(),
             QStringLiteral("北京长城科技有限公司"));
    QCOMPARE(value(db, "customer", "city", "custID", 1).toString(), QStringLiteral("北京"));
    QCOMPARE(toDate(value(db, "customer", "devpdate", "custID", 1)), QDate(2024, 5, 6));
    QVERIFY(value(db, "customer", "collectdate", "custID", 1).isNull());
    const Row row = read(db, 1);
    QCOMPARE(row.step, QStringLiteral("成交"));
    // newEntry() was given a step and a holder but no tracking state; a new customer starts as a
    // lead even when its step is already closed.
    QCOMPARE(row.follow, QStringLiteral("线索跟踪"));
    QCOMPARE(row.nowman, QStringLiteral("张三"));

    // Largest + 1, also after a gap; an explicit id (the import's and conversions' own rule).
    addCustomer(db, 7, {});
    // The ids in the table are 1 and 7, so the result is 8; the free numbers 2 to 6 are not
    // filled.
    QCOMPARE(customers.insert({}, CustomerState::newEntry(CustomerStep::Potential, rep())), 8);
    QCOMPARE(customers.insert({}, CustomerState::excelImport(CustomerStep::Potential, rep()), 20),
             20);
    {
        Transaction tx(db);
        // The given id 20 counts like one the service chose: the next is 21, not 9.
        QCOMPARE(customers.nextId(), 21);
    }

    // updateFields() trims texts in the same way as insert().
    customers.updateFields(8, {{QStringLiteral("tel"), QStringLiteral(" 010-1234567 ")}});
    QCOMPARE(value(db, "customer", "tel", "custID", 8).toString(), QStringLiteral("010-1234567"));
}

// Columns outside the writable set are refused by insert() and updateFields() alike, with an
// exception and without a row being written.
void TestCustomerService::insertRefusesStateAndUnknownColumns()
{
    TestDatabase database;
    CustomerService customers(database.db());
    // A valid state, so the exception can come from nothing but the column name.
    const CustomerState state = CustomerState::newEntry(CustomerStep::Potential, rep());
    // Three state columns, the key, an unknown name, and a name carrying SQL. A column name cannot
    // be bound as a parameter, so it has to be checked against the known names before it becomes
    // part of a statement.
    for (const char* column : {"step", "followstate", "nowman", "custID", "nosuchcolumn",
                               "namefull; DROP TABLE customer"}) {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 customers.insert({{QString::fromUtf8(column), QStringLiteral("x")}},
                                                  state));
        // There is no customer 1 in this database; the column name alone must cause the refusal.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 customers.updateFields(1, {{QString::fromUtf8(column),
                                                             QStringLiteral("x")}}));
    }
    // None of the six refused inserts left a row, and the table is still there to be counted.
    QCOMPARE(count(database.db(), "customer"), 0);
    // The former holder may be written as an ordinary field, while the present holder may not.
    QVERIFY(CustomerService::writableColumns().contains(QStringLiteral("lastman")));
    QVERIFY(!CustomerService::writableColumns().contains(QStringLiteral("nowman")));
}

// The texts are stored values, so each one must match to the character; these checks pin the
// mapping in both directions.
void TestCustomerService::valueSets()
{
    QCOMPARE(stepText(CustomerStep::Potential), QStringLiteral("潜在"));
    // Reading a text tolerates blanks around it.
    QCOMPARE(stepFromText(QStringLiteral(" 成交 ")), CustomerStep::Closed);
    // A text outside the set gives an empty optional, not some default step, so callers have to
    // handle that case.
    QVERIFY(!stepFromText(QStringLiteral("成功")).has_value());
    QCOMPARE(followStateFromText(QStringLiteral("暂停跟踪")), FollowState::Paused);
    QCOMPARE(followStateText(FollowState::Opportunity), QStringLiteral("商机跟踪"));
    // Pools are marked in the holder column by a text in place of a person. Both pool texts count;
    // a rep's name and a null string do not.
    QVERIFY(isPoolMarker(QStringLiteral("协同跟踪")));
    QVERIFY(isPoolMarker(QStringLiteral("储备")));
    QVERIFY(!isPoolMarker(rep()));
    QVERIFY(!isPoolMarker(QString()));
    QCOMPARE(relationForStep(CustomerStep::Closed), QStringLiteral("成交小客户"));
    QCOMPARE(relationForStep(CustomerStep::Potential), QStringLiteral("潜在客户"));
}

// The creator column is an index into the states[] array of creationStates(). A row added or moved
// here needs the same change there.
void TestCustomerService::creationStates_data()
{
    QTest::addColumn<int>("creator");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("follow");
    QTest::addColumn<QString>("nowman");
    QTest::newRow("entry, pool") << 0 << "潜在" << "线索跟踪" << "储备";
    QTest::newRow("batch conversion") << 1 << "潜在" << "线索跟踪" << "张三";
    QTest::newRow("order from raw data") << 2 << "成交" << "线索跟踪" << "张三";
    // The caller gives no step in this case: the customer starts as potential, but already tracked
    // in an opportunity.
    QTest::newRow("opportunity from raw data") << 3 << "潜在" << "商机跟踪" << "张三";
    // The holder column takes the pool's text, and being in the shared pool leaves the tracking
    // state at lead.
    QTest::newRow("import into shared pool") << 4 << "成交" << "线索跟踪" << "协同跟踪";
}

void TestCustomerService::creationStates()
{
    QFETCH(int, creator);
    // Kept in the order of the creator numbers: index 2, for example, is the closed conversion
    // that the row "order from raw data" expects.
    const CustomerState states[] = {
        CustomerState::newEntry(CustomerStep::Potential, poolText(CustomerPool::Reserve)),
        CustomerState::rawDataConversion(CustomerStep::Potential, rep()),
        CustomerState::rawDataConversion(CustomerStep::Closed, rep()),
        CustomerState::opportunityFromRawData(rep()),
        CustomerState::excelImport(CustomerStep::Closed, poolText(CustomerPool::Shared)),
    };
    TestDatabase database;
    // No fields at all are passed, so the three columns compared below come from the state alone.
    const qint64 id = CustomerService(database.db()).insert({}, states[creator]);
    const Row row = read(database.db(), id);
    QTEST(row.step, "step");
    QTEST(row.follow, "follow");
    QTEST(row.nowman, "nowman");
}

// Each row reads: operation, the four state columns before, the number of orders and of running
// opportunities, the four columns after, and the reported change. The counts describe the tables
// at the moment of the call, so for a deletion they are what is left afterwards.
void TestCustomerService::transitions_data()
{
    QTest::addColumn<QString>("operation"); // name, or name:argument
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("follow");
    QTest::addColumn<QString>("nowman");
    QTest::addColumn<QString>("lastman");
    QTest::addColumn<int>("orders");        // orders of the customer
    QTest::addColumn<int>("running");       // opportunities in state 正进行
    QTest::addColumn<QString>("toStep");
    QTest::addColumn<QString>("toFollow");
    QTest::addColumn<QString>("toNowman");
    QTest::addColumn<QString>("toLastman");
    // Reported by orderDeleted and opportunitiesEnded; rows for the other operations must say
    // true, the value transitions() starts with.
    QTest::addColumn<bool>("changed");

    // Transaction state
    QTest::newRow("order saved") << "orderSaved" << "潜在" << "线索跟踪" << "张三" << ""
                                 << 1 << 0 << "成交" << "线索跟踪" << "张三" << "" << true;
    QTest::newRow("last order deleted") << "orderDeleted" << "成交" << "线索跟踪" << "张三" << ""
                                        << 0 << 0 << "潜在" << "线索跟踪" << "张三" << "" << true;
    // One order remains, so the customer stays closed and the call reports that nothing changed.
    QTest::newRow("an order is left") << "orderDeleted" << "成交" << "线索跟踪" << "张三" << ""
                                      << 1 << 0 << "成交" << "线索跟踪" << "张三" << "" << false;
    // Tracking state
    QTest::newRow("opportunity added") << "opportunityAdded" << "潜在" << "线索跟踪" << "张三" << ""
                                       << 0 << 1 << "潜在" << "商机跟踪" << "张三" << "" << true;
    QTest::newRow("opportunity running again")
        << "opportunityRunning" << "潜在" << "暂停跟踪" << "张三" << "" << 0 << 1 << "潜在"
        << "商机跟踪" << "张三" << "" << true;
    // The argument after the colon is the tracking state the customer falls back to once no
    // opportunity is running; the next row does the same with lead.
    QTest::newRow("last opportunity ended: paused")
        << "opportunitiesEnded:暂停跟踪" << "潜在" << "商机跟踪" << "张三" << "" << 0 << 0
        << "潜在" << "暂停跟踪" << "张三" << "" << true;
    QTest::newRow("last opportunity ended: lead")
        << "opportunitiesEnded:线索跟踪" << "潜在" << "商机跟踪" << "张三" << "" << 0 << 0
        << "潜在" << "线索跟踪" << "张三" << "" << true;
    // With one opportunity still running the requested pause is not applied, and the call returns
    // false.
    QTest::newRow("another opportunity still runs")
        << "opportunitiesEnded:暂停跟踪" << "潜在" << "商机跟踪" << "张三" << "" << 0 << 1
        << "潜在" << "商机跟踪" << "张三" << "" << false;
    QTest::newRow("paused after an order") << "pausedAfterOrder" << "成交" << "线索跟踪" << "张三"
                                           << "" << 1 << 0 << "成交" << "暂停跟踪" << "张三" << ""
                                           << true;
    // Holder and pools
    QTest::newRow("rep to rep") << "reallocate:李四" << "潜在" << "线索跟踪" << "张三" << "王五"
                                << 0 << 0 << "潜在" << "线索跟踪" << "李四" << "张三" << true;
    // Going into the reserve also pauses the tracking, and the rep who gave the customer up
    // becomes the former holder.
    QTest::newRow("rep into reserve") << "reallocate:储备" << "潜在" << "线索跟踪" << "张三" << ""
                                      << 0 << 0 << "潜在" << "暂停跟踪" << "储备" << "张三" << true;
    // Leaving the reserve turns paused into lead. The former holder stays 王五: the reserve text is
    // not recorded as one.
    QTest::newRow("reserve to rep") << "reallocate:李四" << "潜在" << "暂停跟踪" << "储备" << "王五"
                                    << 0 << 0 << "潜在" << "线索跟踪" << "李四" << "王五" << true;
    // The shared pool counts as a receiver like a rep here: tracking resumes as a lead.
    QTest::newRow("reserve to shared pool")
        << "reallocate:协同跟踪" << "潜在" << "暂停跟踪" << "储备" << "王五" << 0 << 0 << "潜在"
        << "线索跟踪" << "协同跟踪" << "王五" << true;
    // Unlike the reserve, the shared pool is recorded as the former holder, and the tracking state
    // is kept.
    QTest::newRow("shared pool to rep") << "reallocate:李四" << "成交" << "商机跟踪" << "协同跟踪"
                                        << "张三" << 0 << 0 << "成交" << "商机跟踪" << "李四"
                                        << "协同跟踪" << true;
    // The third part names the former holder explicitly, so 赵六 is stored and not 张三, who held the
    // customer until now.
    QTest::newRow("opportunity reassigned with its customer")
        << "reallocate:李四:赵六" << "潜在" << "商机跟踪" << "张三" << "" << 0 << 1 << "潜在"
        << "商机跟踪" << "李四" << "赵六" << true;
    // Free edits of the detail window and the state update dialog
    QTest::newRow("edited by user") << "setByUser" << "成交" << "暂停跟踪" << "张三" << "王五" << 0
                                    << 0 << "潜在" << "商机跟踪" << "储备" << "王五" << true;
}

// Builds customer 5 as the row describes, runs the named operation on it, and compares the stored
// state. Rows that do not belong to the case are added as well, to catch a count or an update that
// reaches too far.
void TestCustomerService::transitions()
{
    QFETCH(QString, operation);
    QFETCH(QString, step);
    QFETCH(QString, follow);
    QFETCH(QString, nowman);
    QFETCH(QString, lastman);
    QFETCH(int, orders);
    QFETCH(int, running);

    TestDatabase database;
    Database& db = database.db();
    addCustomer(db, 5, {{QStringLiteral("namefull"), QStringLiteral("上海浦江贸易有限公司")},
                        {QStringLiteral("step"), step},
                        {QStringLiteral("followstate"), follow},
                        {QStringLiteral("nowman"), nowman},
                        {QStringLiteral("lastman"), lastman}});
    // A bystander: an update without its condition on the customer would change this one too.
    addCustomer(db, 6, {{QStringLiteral("step"), QStringLiteral("潜在")}});
    for (int i = 0; i < orders; ++i)
        db.exec(QStringLiteral("INSERT INTO orders (orderID, custID) VALUES (?, 5)"), {i + 1});
    // An order of the other customer. In "last order deleted" customer 5 has none, yet the table
    // is not empty, so the count must be per customer.
    db.exec(QStringLiteral("INSERT INTO orders (orderID, custID) VALUES (99, 6)"));
    for (int i = 0; i < running; ++i)
        db.exec(QStringLiteral("INSERT INTO opportunity (optyID, custID, state) VALUES (?, 5, ?)"),
                {i + 1, QStringLiteral("正进行")});
    // An ended opportunity of customer 5 itself. If it were counted as running, the rows where the
    // last opportunity ended would keep the old state.
    db.exec(QStringLiteral("INSERT INTO opportunity (optyID, custID, state) VALUES (98, 5, ?)"),
            {QStringLiteral("已结束")});

    CustomerService customers(db);
    // "reallocate:李四:赵六" gives three parts, and the last is passed as former holder;
    // "reallocate:李四" gives two, and the service gets nullopt and decides by itself.
    const QStringList parts = operation.split(QLatin1Char(':'));
    const QString name = parts.first();
    // Stays true for the operations whose result is not taken.
    bool changed = true;
    Transaction tx(db);
    if (name == QLatin1String("orderSaved"))
        customers.orderSaved(5);
    else if (name == QLatin1String("orderDeleted"))
        changed = customers.orderDeleted(5);
    else if (name == QLatin1String("opportunityAdded"))
        customers.opportunityAdded(5, QDate(2024, 6, 1));
    else if (name == QLatin1String("opportunityRunning"))
        customers.opportunityRunning(5);
    else if (name == QLatin1String("opportunitiesEnded"))
        changed = customers.opportunitiesEnded(5, *followStateFromText(parts.at(1)));
    else if (name == QLatin1String("pausedAfterOrder"))
        customers.pausedAfterOrder(5);
    else if (name == QLatin1String("reallocate"))
        customers.reallocate(5, parts.at(1),
                             parts.size() > 2 ? std::optional<QString>(parts.at(2)) : std::nullopt);
    else if (name == QLatin1String("setByUser"))
        customers.setByUser(5, CustomerStep::Potential, FollowState::Opportunity,
                            poolText(CustomerPool::Reserve));
    else
        QFAIL("unknown operation");
    // Committed before the state is read back, so the comparison sees the finished change.
    tx.commit();

    const Row row = read(db, 5);
    QTEST(row.step, "toStep");
    QTEST(row.follow, "toFollow");
    QTEST(row.nowman, "toNowman");
    QTEST(row.lastman, "toLastman");
    QTEST(changed, "changed");
    // The other customer is never touched.
    QCOMPARE(read(db, 6).step, QStringLiteral("潜在"));
    QCOMPARE(read(db, 6).nowman, QString());
}

// The customer starts with an earlier date, so a call that left the column alone would fail the
// test.
void TestCustomerService::opportunityAddedTakesItsCallBackDate()
{
    TestDatabase database;
    addCustomer(database.db(), 1, {{QStringLiteral("backdate"), QDate(2024, 5, 1)}});
    CustomerService(database.db()).opportunityAdded(1, QDate(2024, 6, 15));
    QCOMPARE(toDate(value(database.db(), "customer", "backdate", "custID", 1)), QDate(2024, 6, 15));
}

// Finds the customer by its full name instead of its id; blanks around the name are ignored, but a
// shorter name must not match.
void TestCustomerService::opportunityRunningForFullName()
{
    TestDatabase database;
    Database& db = database.db();
    addCustomer(db, 1, {{QStringLiteral("namefull"), QStringLiteral("南京钟山电子有限公司")},
                        {QStringLiteral("followstate"), QStringLiteral("线索跟踪")}});
    // This name is the beginning of the other one, so a comparison by similarity would wrongly
    // take it out of its pause.
    addCustomer(db, 2, {{QStringLiteral("namefull"), QStringLiteral("南京钟山电子")},
                        {QStringLiteral("followstate"), QStringLiteral("暂停跟踪")}});
    QCOMPARE(CustomerService(db).opportunityRunningForFullName(QStringLiteral(" 南京钟山电子有限公司 ")),
             1);
    QCOMPARE(read(db, 1).follow, QStringLiteral("商机跟踪"));
    QCOMPARE(read(db, 2).follow, QStringLiteral("暂停跟踪"));
}

// An ended opportunity cannot leave the customer in the opportunity state: that argument is
// refused with an exception, and the stored state stays as it was.
void TestCustomerService::endedOpportunityOffersOnlyLeadOrPaused()
{
    TestDatabase database;
    addCustomer(database.db(), 1, {{QStringLiteral("followstate"), QStringLiteral("商机跟踪")}});
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             CustomerService(database.db()).opportunitiesEnded(1, FollowState::Opportunity));
    QCOMPARE(read(database.db(), 1).follow, QStringLiteral("商机跟踪"));
}

// A receiver of blanks alone counts as none; the call throws and the holder keeps the customer.
void TestCustomerService::reallocationNeedsAReceiver()
{
    TestDatabase database;
    addCustomer(database.db(), 1, {{QStringLiteral("nowman"), rep()}});
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             CustomerService(database.db()).reallocate(1, QStringLiteral("  ")));
    QCOMPARE(read(database.db(), 1).nowman, rep());
}

// The rows fix this rule: two minutes later if that is still within the hour, otherwise three
// minutes past the next hour. So 10:57 gives 10:59, but 10:58 would reach 11:00 and gives 11:03.
// Hours are padded to two digits.
void TestCustomerService::reminderTime_data()
{
    QTest::addColumn<QTime>("now");
    QTest::addColumn<int>("dayShift");
    QTest::addColumn<QString>("time");
    QTest::newRow("9:05") << QTime(9, 5) << 0 << "09:07";
    QTest::newRow("9:00") << QTime(9, 0) << 0 << "09:02";
    QTest::newRow("10:05") << QTime(10, 5) << 0 << "10:07";
    QTest::newRow("10:08") << QTime(10, 8) << 0 << "10:10";
    QTest::newRow("10:57") << QTime(10, 57) << 0 << "10:59";
    QTest::newRow("10:58") << QTime(10, 58) << 0 << "11:03";
    // Seconds do not matter: 14:59:59 is treated as 14:59.
    QTest::newRow("14:59") << QTime(14, 59, 59) << 0 << "15:03";
    QTest::newRow("23:57") << QTime(23, 57) << 0 << "23:59";
    // The next hour belongs to the next day, so the date must move along with the time.
    QTest::newRow("23:58") << QTime(23, 58) << 1 << "00:03";
    QTest::newRow("23:59") << QTime(23, 59) << 1 << "00:03";
}

void TestCustomerService::reminderTime()
{
    QFETCH(QTime, now);
    // The last day of a year, so the rows with a day shift also cross month and year, to 1 January
    // 2025.
    const QDate today(2024, 12, 31);
    const ReminderMoment due = reminderMomentAfter(QDateTime(today, now));
    QFETCH(int, dayShift);
    QCOMPARE(due.date, today.addDays(dayShift));
    QTEST(due.time, "time");
}

// Contact records write the hour without a leading zero, unlike reminders: 9:05 here, 09:05 there.
// Minutes keep two digits and seconds are dropped.
void TestCustomerService::contactTime_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("text");
    QTest::newRow("9:05") << QTime(9, 5) << "9:05";
    QTest::newRow("9:00") << QTime(9, 0, 30) << "9:00";
    QTest::newRow("14:30") << QTime(14, 30) << "14:30";
    QTest::newRow("0:07") << QTime(0, 7) << "0:07";
}

void TestCustomerService::contactTime()
{
    QFETCH(QTime, time);
    QTEST(contactTimeText(time), "text");
}

ORB_GUILESS_TEST(TestCustomerService)
} // namespace tst_customer_service
#include "tst_customer_service.moc"
