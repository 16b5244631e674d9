// Opportunity records: the id rule, the creation defaults and the customer's side of a new
// opportunity, ending and running again, updates, and deleting with what hangs on the id.

#include "opportunities/records/OpportunityService.h"
#include "opportunities/tst_opportunities_fixture.h"
#include "platform/Clock.h"
#include "platform/NumberText.h"
#include "platform/db/TruthValue.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QTest>

namespace tst_opportunity_records {

using namespace orb;
using namespace orb::test;
using namespace orb::test::opportunities;

namespace {

// The day on which init stops the clock. Default dates are checked against it, so they do not
// depend on when the tests run.
const QDate today(2024, 3, 5);

// Reads the customer's tracking state straight from the table, past the service, to see what was
// really stored.
QString followState(Database& db, qint64 custID)
{
    return value(db, "customer", "followstate", "custID", custID).toString();
}

// A NULL comes back as empty text here, so tests that must tell NULL from empty call
// value(...).isNull() instead.
QString text(Database& db, const QString& column, qint64 optyID)
{
    return value(db, "opportunity", column, "optyID", optyID).toString();
}

} // namespace

// Each test has a database of its own; only the clock is shared by the program, which is why it is
// set and released around every test.
class TestOpportunityRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before and cleanup after each test function, also when the test fails, so
    // the stopped clock does not leak into others.
    void init() { Clock::setFixed(QDateTime(today, QTime(10, 0))); }
    void cleanup() { Clock::release(); }
    void createWithDefaults();
    void createMovesTheCustomer();
    void createRefusesWhatItDoesNotWrite();
    void endAndRunAgain();
    void update();
    void removeTakesWhatHangsOnTheId();
};

// The first record shows the defaults on an empty table, the second that given values replace
// them. The name also shows that surrounding blanks are trimmed.
void TestOpportunityRecords::createWithDefaults()
{
    TestDatabase database;
    Database& db = database.db();
    addCustomer(db, 3, {});
    OpportunityService opportunities(db, session());

    const qint64 id = opportunities.create(
        3, {{QStringLiteral("namefull"), QStringLiteral(" 北京长城科技有限公司 ")},
            {QStringLiteral("description"), QStringLiteral("机房改造")},
            {QStringLiteral("sellsum"), QStringLiteral("12000")}});
    QCOMPARE(id, 1);
    QCOMPARE(text(db, "state", 1), QStringLiteral("正进行"));
    QCOMPARE(text(db, "sellstep", 1), QStringLiteral("01 新建待跟"));
    QCOMPARE(text(db, "importance", 1), QStringLiteral("*"));
    QCOMPARE(value(db, "opportunity", "sussrate", "optyID", 1).toDouble(), 0.5);
    QCOMPARE(toDate(value(db, "opportunity", "setdate", "optyID", 1)), today);
    // Without a given date the next contact is due one day after creation, here 6 March.
    QCOMPARE(toDate(value(db, "opportunity", "backdate", "optyID", 1)), today.addDays(1));
    QCOMPARE(text(db, "setman", 1), rep());
    QCOMPARE(text(db, "xsdb", 1), rep());
    QCOMPARE(text(db, "sellman", 1), rep());
    // These columns stay NULL, not empty text, until the opportunity is followed up or ended. The
    // column name is passed as the message, so a failure tells which one it was.
    for (const char* empty : {"lastdate", "closedate", "result", "reason", "lastman"})
        QVERIFY2(value(db, "opportunity", empty, "optyID", 1).isNull(), empty);
    QCOMPARE(text(db, "namefull", 1), QStringLiteral("北京长城科技有限公司"));
    QCOMPARE(value(db, "opportunity", "custID", "optyID", 1).toLongLong(), 3);
    QCOMPARE(value(db, "opportunity", "sellsum", "optyID", 1).toDouble(), 12000.0);

    // What the dialog chose wins over the presets; ids go on from the largest.
    addOpportunity(db, 40, 3);
    // With 1 and 40 in the table the next id is 41: the gap between them is not filled.
    const qint64 next = opportunities.create(
        3, {{QStringLiteral("sellman"), QStringLiteral("李四")},
            {QStringLiteral("sellstep"), QStringLiteral("02 需求确认")},
            {QStringLiteral("sussrate"), QStringLiteral("0.8")},
            {QStringLiteral("backdate"), QDate(2024, 4, 1)}});
    QCOMPARE(next, 41);
    QCOMPARE(text(db, "sellman", 41), QStringLiteral("李四"));
    // Choosing another salesman changes sellman only; setman still records who created the
    // opportunity.
    QCOMPARE(text(db, "setman", 41), rep());
    QCOMPARE(text(db, "sellstep", 41), QStringLiteral("02 需求确认"));
    QCOMPARE(value(db, "opportunity", "sussrate", "optyID", 41).toDouble(), 0.8);
    QCOMPARE(toDate(value(db, "opportunity", "backdate", "optyID", 41)), QDate(2024, 4, 1));
}

// A new opportunity changes its customer as well: the tracking state, the next contact date and
// the reminders. The second customer, with the same state and the same kind of reminder, shows
// that the change is limited to one customer.
void TestOpportunityRecords::createMovesTheCustomer()
{
    TestDatabase database;
    Database& db = database.db();
    addCustomer(db, 1, {{QStringLiteral("followstate"), QStringLiteral("线索跟踪")},
                        {QStringLiteral("backdate"), QDate(2024, 3, 20)}});
    addCustomer(db, 2, {{QStringLiteral("followstate"), QStringLiteral("线索跟踪")}});
    addReminder(db, 1, 1, 0, 0, QStringLiteral("客户跟踪"));
    addReminder(db, 2, 1, 0, 0, QStringLiteral("客户跟踪"));
    addReminder(db, 3, 1, 0, 5, QStringLiteral("订单跟踪"));
    // This reminder belongs to no opportunity either, but is of another kind. It must survive, so
    // the kind decides what is removed.
    addReminder(db, 4, 1, 0, 0, QStringLiteral("客户查重"));
    addReminder(db, 5, 2, 0, 0, QStringLiteral("客户跟踪"));

    OpportunityService(db, session())
        .create(1, {{QStringLiteral("backdate"), QDate(2024, 4, 1)}});
    QCOMPARE(followState(db, 1), QStringLiteral("商机跟踪"));
    // The customer takes over the opportunity's date, 1 April, in place of its own 20 March.
    QCOMPARE(toDate(value(db, "customer", "backdate", "custID", 1)), QDate(2024, 4, 1));
    // Of customer 1's reminders only number 1, the 客户跟踪 one, is gone.
    QCOMPARE(idsUnder(db, "mywarn", "id", "custID", 1), (QList<qint64>{3, 4}));
    // Another customer keeps its state and reminders.
    QCOMPARE(followState(db, 2), QStringLiteral("线索跟踪"));
    QCOMPARE(idsUnder(db, "mywarn", "id", "custID", 2), QList<qint64>{5});
}

// Two kinds of refusal: a column the caller may not give, and a value that is no number. Neither
// may leave a trace in the opportunity, the customer or the reminders.
void TestOpportunityRecords::createRefusesWhatItDoesNotWrite()
{
    TestDatabase database;
    Database& db = database.db();
    addCustomer(db, 1, {{QStringLiteral("followstate"), QStringLiteral("线索跟踪")}});
    addReminder(db, 1, 1, 0, 0, QStringLiteral("客户跟踪"));
    OpportunityService opportunities(db, session());

    // The names cover columns create fills itself, columns that belong to a later stage, the two
    // ids, and names that are no column at all. Each is tried in a call of its own, so one refusal
    // cannot hide that another is missing.
    for (const char* column : {"state", "setman", "xsdb", "lastdate", "closedate", "result",
                               "reason", "lastman", "optyID", "custID", "nosuchcolumn",
                               "namefull; DROP TABLE opportunity"}) {
        QVERIFY_THROWS_EXCEPTION(
            std::invalid_argument,
            opportunities.create(1, {{QString::fromUtf8(column), QStringLiteral("x")}}));
    }
    // A forecast amount that is no number stores nothing, neither the record nor its effect.
    QVERIFY_THROWS_EXCEPTION(
        NotANumber, opportunities.create(1, {{QStringLiteral("sellsum"), QStringLiteral("1.2.3")}}));
    // One check after all the failed calls is enough, since any of them that had stored something
    // would show here.
    QCOMPARE(count(db, "opportunity"), 0);
    QCOMPARE(followState(db, 1), QStringLiteral("线索跟踪"));
    QCOMPARE(count(db, "mywarn"), 1);
    // No refusal may leave a transaction open on the connection.
    QVERIFY(!db.inTransaction());
}

// end returns whether the customer has no running opportunity left. Only then is the chosen
// customer state applied.
void TestOpportunityRecords::endAndRunAgain()
{
    TestDatabase database;
    Database& db = database.db();
    addCustomer(db, 1, {{QStringLiteral("followstate"), QStringLiteral("商机跟踪")}});
    addOpportunity(db, 1, 1);
    addOpportunity(db, 2, 1);
    OpportunityService opportunities(db, session());

    // One of two running opportunities: the customer stays in opportunity tracking.
    OpportunityEnding ending{QDate(2024, 3, 5), QStringLiteral("销售成功"),
                             QStringLiteral("价格合适"), FollowState::Lead};
    // Opportunity 2 is still running, so the result is false and the choice FollowState::Lead is
    // ignored: the customer stays at 商机跟踪.
    QVERIFY(!opportunities.end(1, ending));
    QCOMPARE(text(db, "state", 1), QStringLiteral("已结束"));
    QCOMPARE(toDate(value(db, "opportunity", "closedate", "optyID", 1)), QDate(2024, 3, 5));
    QCOMPARE(text(db, "result", 1), QStringLiteral("销售成功"));
    QCOMPARE(text(db, "reason", 1), QStringLiteral("价格合适"));
    QCOMPARE(followState(db, 1), QStringLiteral("商机跟踪"));

    // The last one: the user's choice.
    ending.customerState = FollowState::Paused;
    // Nothing is running any more, so the result is true and the customer goes to 暂停跟踪.
    QVERIFY(opportunities.end(2, ending));
    QCOMPARE(followState(db, 1), QStringLiteral("暂停跟踪"));

    // Running again puts the customer back into opportunity tracking, overriding the pause chosen
    // a moment before.
    opportunities.resetRunning(1);
    QCOMPARE(text(db, "state", 1), QStringLiteral("正进行"));
    QCOMPARE(followState(db, 1), QStringLiteral("商机跟踪"));

    // There is no opportunity 9. Both calls must refuse it with a message for the user instead of
    // quietly changing no row.
    QVERIFY_THROWS_EXCEPTION(UserRefusal, opportunities.end(9, ending));
    QVERIFY_THROWS_EXCEPTION(UserRefusal, opportunities.resetRunning(9));
}

// update accepts other columns than create: lastman and closedate are allowed here, while xsdb is
// refused in both.
void TestOpportunityRecords::update()
{
    TestDatabase database;
    Database& db = database.db();
    addCustomer(db, 1, {});
    addOpportunity(db, 1, 1, 100.0);
    OpportunityService opportunities(db, session());

    opportunities.update(1, {{QStringLiteral("sellstep"), QStringLiteral(" 03 报价 ")},
                             {QStringLiteral("sellsum"), QString()},
                             {QStringLiteral("closedate"), QString()},
                             {QStringLiteral("lastman"), QStringLiteral("李四")}});
    QCOMPARE(text(db, "sellstep", 1), QStringLiteral("03 报价"));
    // The amount was 100 before, so the NULL proves that an empty text clears the column and is
    // neither skipped nor stored as 0.
    QVERIFY(value(db, "opportunity", "sellsum", "optyID", 1).isNull());
    QCOMPARE(text(db, "lastman", 1), QStringLiteral("李四"));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             opportunities.update(1, {{QStringLiteral("xsdb"), rep()}}));
    // Only opportunity 1 exists; updating a missing record is a refusal to the user, whereas a
    // forbidden column is a programming error and throws invalid_argument.
    QVERIFY_THROWS_EXCEPTION(UserRefusal,
                             opportunities.update(2, {{QStringLiteral("sellstep"), rep()}}));
}

// Deletes an opportunity, creates one under the same id, then deletes until none is left.
// Opportunity 1 serves as the neighbour whose rows must stay.
void TestOpportunityRecords::removeTakesWhatHangsOnTheId()
{
    TestDatabase database;
    Database& db = database.db();
    addCustomer(db, 1, {{QStringLiteral("followstate"), QStringLiteral("商机跟踪")}});
    addOpportunity(db, 1, 1);
    addOpportunity(db, 2, 1);
    for (qint64 opty : {1, 2}) {
        addLine(db, LineTable::Opportunity, opty * 10, opty, QStringLiteral("路由器"), 100);
        addContact(db, opty, 1, opty);
        addReminder(db, opty, 1, opty, 0, QStringLiteral("商机跟踪"));
    }
    // A reminder of the customer itself, tied to no opportunity; it has to outlive the deletion.
    addReminder(db, 3, 1, 0, 0, QStringLiteral("客户跟踪"));
    OpportunityService opportunities(db, session());

    // The newest one goes with its line, contact record and reminder; the other keeps its own.
    const RemovedOpportunity removed = opportunities.remove(2);
    QCOMPARE(removed.custID, 1);
    // Opportunity 1 is still running, so the customer's last running one is not gone yet.
    QVERIFY(!removed.lastRunningGone);
    QCOMPARE(count(db, "opportunity"), 1);
    QCOMPARE(lineIds(db, LineTable::Opportunity, 1), QList<qint64>{10});
    QCOMPARE(idsUnder(db, "contact", "contactID", "custID", 1), QList<qint64>{1});
    QCOMPARE(idsUnder(db, "mywarn", "id", "custID", 1), (QList<qint64>{1, 3}));

    // Its id is given again, and the new opportunity starts with nothing.
    const qint64 again = opportunities.create(1, {});
    // After the deletion the largest id is 1, so 2 is given out again. Rows left under 2 would now
    // appear as the new opportunity's own, which is why remove has to take them along.
    QCOMPARE(again, 2);
    QVERIFY(lineIds(db, LineTable::Opportunity, 2).isEmpty());
    QVERIFY(idsUnder(db, "contact", "contactID", "optyID", 2).isEmpty());
    QVERIFY(idsUnder(db, "mywarn", "id", "optyID", 2).isEmpty());

    // Deleting the customer's last running ones tells the console to ask.
    QVERIFY(!opportunities.remove(2).lastRunningGone);
    QVERIFY(opportunities.remove(1).lastRunningGone);
    // A second deletion of the same id finds no record and is refused.
    QVERIFY_THROWS_EXCEPTION(UserRefusal, opportunities.remove(1));
}

ORB_GUILESS_TEST(TestOpportunityRecords)
} // namespace tst_opportunity_records
#include "tst_opportunity_records.moc"
