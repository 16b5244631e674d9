// The reallocation console's moves: the previous holders they record, the rows they take, that a
// failure moves nothing, and two managers moving one opportunity at once.
#include "teamwork/reallocation/CandidateQuery.h"
#include "teamwork/reallocation/ReallocationService.h"
#include "teamwork/reallocation/tst_reallocation_fixture.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "support/RefuseWrites.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QSqlQuery>
#include <QTest>

#include <latch>
#include <thread>

namespace tst_reallocation_moves {

using namespace orb;
using namespace orb::test;
using namespace orb::test::reallocation;

namespace {

using Ids = QList<qint64>;

} // namespace

// Each test moves rows through ReallocationService and then reads the single columns back with
// plain SQL, so the checks do not depend on the service's own view of the data.
class TestReallocationMoves : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before every test function and again for every data row, so no test sees
    // the moves of another.
    void init();
    void cleanup() { database_.reset(); }
    void opportunitiesTakeTheirCustomer();
    void manyOpportunitiesInTheirOrder();
    void allRowsOfAFilteredList();
    void rawDataToThePool();
    void sourcesTakeTheirCollector();
    void refusals_data();
    void refusals();
    void failureMovesNothing();
    void twoManagersAtOnce();

private:
    // Table, key and column names cannot be bound as parameters, so they are put into the text and
    // must be literals from the tests; only the id is bound. A NULL reads as an empty string,
    // which is why an untouched lastman compares equal to QString().
    QString value(const QString& table, const QString& key, qint64 id, const QString& column)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(column, table, key),
                           {id})
            .toString()
            .trimmed();
    }
    QString opportunity(qint64 id, const char* column)
    {
        return value(QStringLiteral("opportunity"), QStringLiteral("optyID"), id,
                     QLatin1String(column));
    }
    QString customer(qint64 id, const char* column)
    {
        return value(QStringLiteral("customer"), QStringLiteral("custID"), id,
                     QLatin1String(column));
    }

    // Set by init() and released by cleanup(), so db() may be called only between the two.
    std::unique_ptr<TestDatabase> database_;
    Database& db() { return database_->db(); }
};

void TestReallocationMoves::init()
{
    database_ = std::make_unique<TestDatabase>();
    addReallocationCompany(db());
}

void TestReallocationMoves::opportunitiesTakeTheirCustomer()
{
    // Customer 4 sits in a pool; its opportunity moves it out regardless, state untouched.
    addRow(db(), QStringLiteral("opportunity"),
           {{QStringLiteral("optyID"), 4}, {QStringLiteral("custID"), 4},
            {QStringLiteral("sellman"), QStringLiteral("张三")}});
    // The target carries outer blanks, while the checks below compare trimmed names. Opportunities
    // 1 and 2 share customer 1, and opportunity 4 belongs to the pooled customer.
    ReallocationService(db()).moveOpportunities({1, 2, 4}, QStringLiteral(" 王五 "));

    QCOMPARE(opportunity(1, "sellman"), QStringLiteral("王五"));
    QCOMPARE(opportunity(1, "lastman"), QStringLiteral("张三"));
    QCOMPARE(opportunity(2, "sellman"), QStringLiteral("王五"));
    QCOMPARE(opportunity(2, "lastman"), QStringLiteral("李四"));
    // Customer 1 followed each of its opportunities: the previous holder is the second's seller.
    QCOMPARE(customer(1, "nowman"), QStringLiteral("王五"));
    // Opportunity 1 hands customer 1 over with 张三 as previous holder, then opportunity 2 replaces
    // that with its own seller, 李四. The last row in the list decides.
    QCOMPARE(customer(1, "lastman"), QStringLiteral("李四"));
    QCOMPARE(customer(1, "followstate"), QStringLiteral("线索跟踪"));
    QCOMPARE(customer(4, "nowman"), QStringLiteral("王五"));
    // The customer's own holder was the pool name 协同跟踪, yet the recorded previous holder is the
    // opportunity's seller. The value comes from the opportunity, not from the customer row.
    QCOMPARE(customer(4, "lastman"), QStringLiteral("张三"));
    QCOMPARE(customer(4, "followstate"), QStringLiteral("线索跟踪"));
    // Nothing else moved.
    QCOMPARE(opportunity(3, "sellman"), QStringLiteral("王五"));
    QCOMPARE(customer(5, "nowman"), QStringLiteral("张三"));
}

void TestReallocationMoves::manyOpportunitiesInTheirOrder()
{
    // More rows than one statement takes, walked from the highest id: the customer's previous
    // holder is the seller of the row taken last, the lowest.
    Ids ids;
    {
        // One transaction spares a commit for each of the 1200 inserts. It is committed and its
        // scope closed before the service starts its move on the same connection.
        Transaction tx(db());
        // Ids 1300 down to 101 make 1200 rows, well clear of the fixture's 1 to 3. The list keeps
        // this descending order, which the expected previous holder depends on.
        for (qint64 id = 1300; id >= 101; --id) {
            // Only row 101, the last in the list, is sold by 李四. Had the rows been taken in
            // ascending order, customer 5 would end with 张三 as previous holder instead.
            db().exec(QStringLiteral("INSERT INTO opportunity (optyID, custID, sellman) "
                                     "VALUES (?, 5, ?)"),
                      {id, id == 101 ? QStringLiteral("李四") : QStringLiteral("张三")});
            ids << id;
        }
        tx.commit();
    }
    ReallocationService(db()).moveOpportunities(ids, QStringLiteral("王五"));
    // The lower bound on the id leaves out the fixture's opportunity 3, which 王五 already sells.
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM opportunity WHERE sellman = ? "
                                        "AND optyID > 100"),
                         {QStringLiteral("王五")})
                 .toInt(),
             1200);
    // Each opportunity records its own former seller, even when many are moved together.
    QCOMPARE(opportunity(101, "lastman"), QStringLiteral("李四"));
    QCOMPARE(opportunity(700, "lastman"), QStringLiteral("张三"));
    QCOMPARE(customer(5, "nowman"), QStringLiteral("王五"));
    QCOMPARE(customer(5, "lastman"), QStringLiteral("李四"));
}

// The ids to move come from the list's own query, so this covers the path from a filter to the
// rows that change.
void TestReallocationMoves::allRowsOfAFilteredList()
{
    CandidateFilters filters;
    filters.holder = QStringLiteral("张三");
    // The scope is that of the general manager, so the holder filter is what narrows the list. The
    // fixture's today is passed in to match the dates of the rows.
    const std::optional<BoundSql> sql =
        CandidateQuery::build(db().dialect(), ReallocationTab::Orders, filters,
                              candidateByCondition(), GroupScope::ofRep(db(), QStringLiteral("总经理")),
                              today);
    // The builder may return no query, so this must hold before the optional is dereferenced
    // below.
    QVERIFY(sql);
    orb::QueryRows rows = db().query(sql->sql, sql->params);
    Ids listed;
    while (rows.next())
        listed << rows.value(QStringLiteral("orderID")).toLongLong();
    QCOMPARE(listed, Ids{1});

    ReallocationService(db()).moveOrders(listed, QStringLiteral("李四"));
    auto order = [&](qint64 id, const char* column) {
        return value(QStringLiteral("orders"), QStringLiteral("orderID"), id, QLatin1String(column));
    };
    QCOMPARE(order(1, "nowman"), QStringLiteral("李四"));
    QCOMPARE(order(1, "lastman"), QStringLiteral("张三"));
    // Order 2 belonged to 李四 from the start and was not in the list. Its empty lastman shows that
    // the move left it alone, which the holder's name could not.
    QCOMPARE(order(2, "nowman"), QStringLiteral("李四"));
    QCOMPARE(order(2, "lastman"), QString());
    QCOMPARE(order(3, "nowman"), QStringLiteral("王五"));
}

void TestReallocationMoves::rawDataToThePool()
{
    // The pool is named as the target just as a rep would be. The ids are both rows of 张三, given
    // out of order.
    ReallocationService(db()).moveRawData({4, 1}, QStringLiteral("共享"));
    auto developer = [&](qint64 id) {
        return value(QStringLiteral("material"), QStringLiteral("matlID"), id,
                     QStringLiteral("devpman"));
    };
    QCOMPARE(developer(1), QStringLiteral("共享"));
    QCOMPARE(developer(4), QStringLiteral("共享"));
    QCOMPARE(developer(2), QStringLiteral("李四"));
    QCOMPARE(developer(3), QStringLiteral("王五"));
}

void TestReallocationMoves::sourcesTakeTheirCollector()
{
    ReallocationService(db()).moveSources({2}, QStringLiteral("李四"));
    QCOMPARE(value(QStringLiteral("source"), QStringLiteral("sourceID"), 2,
                   QStringLiteral("collectman")),
             QStringLiteral("李四"));
    // Source 1 was not in the list and keeps its collector.
    QCOMPARE(value(QStringLiteral("source"), QStringLiteral("sourceID"), 1,
                   QStringLiteral("collectman")),
             QStringLiteral("张三"));
}

// Each row breaks one precondition and keeps the other valid, so the expected message can have
// only one cause. A target of blanks alone counts as no target.
void TestReallocationMoves::refusals_data()
{
    QTest::addColumn<Ids>("ids");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message");
    QTest::newRow("no target") << Ids{1} << QStringLiteral("  ")
                               << ReallocationService::noTargetMessage();
    QTest::newRow("no rows") << Ids{} << QStringLiteral("李四")
                             << ReallocationService::noRowsMessage();
}

void TestReallocationMoves::refusals()
{
    QFETCH(Ids, ids);
    QFETCH(QString, target);
    QFETCH(QString, message);
    ReallocationService moves(db());
    // Wrapping the four moves as functions applies the same rule to each of them. They capture by
    // reference, so they must not outlive this function's locals.
    const std::vector<std::function<void()>> all = {
        [&] { moves.moveOpportunities(ids, target); }, [&] { moves.moveOrders(ids, target); },
        [&] { moves.moveRawData(ids, target); }, [&] { moves.moveSources(ids, target); }};
    for (const auto& move : all) {
        // Only UserRefusal is caught here. Another kind of exception leaves the loop and fails the
        // test instead of passing for a refusal.
        try {
            move();
            QFAIL("the move was not refused");
        } catch (const UserRefusal& e) {
            QCOMPARE(e.message(), message);
        }
    }
    QCOMPARE(opportunity(1, "sellman"), QStringLiteral("张三"));
    QCOMPARE(opportunity(1, "lastman"), QString());
}

void TestReallocationMoves::failureMovesNothing()
{
    // The condition refuses the update of opportunity 2 alone, so opportunity 1 is a row that
    // could have been moved by itself.
    refuseWrites(db(), QStringLiteral("opportunity"), QStringLiteral("UPDATE"),
                 QStringLiteral("NEW.optyID = 2"));
    QVERIFY_THROWS_EXCEPTION(std::exception, ReallocationService(db()).moveOpportunities(
                                                 {1, 2}, QStringLiteral("王五")));
    // Opportunity 1 and its customer must both be as before, which holds only if the whole list
    // and the customer updates share one transaction.
    QCOMPARE(opportunity(1, "sellman"), QStringLiteral("张三"));
    QCOMPARE(opportunity(1, "lastman"), QString());
    QCOMPARE(customer(1, "nowman"), QStringLiteral("张三"));
    QCOMPARE(customer(1, "lastman"), QString());
}

void TestReallocationMoves::twoManagersAtOnce()
{
    if (!TestDatabase::usesPostgres())
        QSKIP("two writers at once are a matter of the team server");
    for (int round = 0; round < 3; ++round) {
        // Every round starts again from 王五 with no previous seller. Thread timing differs from run
        // to run, so three rounds give the two moves more chances to overlap.
        db().exec(QStringLiteral("UPDATE opportunity SET sellman = ?, lastman = ? WHERE optyID = 3"),
                  {QStringLiteral("王五"), QString()});
        // Each thread opens its connection first and then waits here for the other, so the time
        // needed to connect does not keep the two moves apart.
        std::latch start(2);
        std::atomic<int> failures = 0;
        auto manager = [&](const QString& target) {
            // An exception that left a thread's function would end the whole process. It is
            // counted instead, and the count is checked on the main thread after both joins.
            try {
                const std::unique_ptr<Database> own = database_->openAnother();
                start.arrive_and_wait();
                ReallocationService(*own).moveOpportunities({3}, target);
            } catch (...) {
                ++failures;
            }
        };
        std::thread toB(manager, QStringLiteral("张三"));
        std::thread toC(manager, QStringLiteral("李四"));
        toB.join();
        toC.join();
        QCOMPARE(failures.load(), 0);

        // Either order is right. If 张三 is set first, the second move records him as previous
        // seller and leaves 李四 as seller; the other order mirrors this. If both moves had read the
        // starting row, 王五 would remain as lastman.
        const QSet<QString> holders = {opportunity(3, "sellman"), opportunity(3, "lastman")};
        QCOMPARE(holders, (QSet<QString>{QStringLiteral("张三"), QStringLiteral("李四")}));
        // The customer must show the same winner and the same previous holder as the opportunity,
        // so the two tables may not be updated in different orders.
        QCOMPARE(customer(3, "nowman"), opportunity(3, "sellman"));
        QCOMPARE(customer(3, "lastman"), opportunity(3, "lastman"));
    }
}

ORB_GUILESS_TEST(TestReallocationMoves)
} // namespace tst_reallocation_moves
#include "tst_reallocation_moves.moc"
