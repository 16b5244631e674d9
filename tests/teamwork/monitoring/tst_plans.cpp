// The work plans: a new plan's id and date, saving from both editors (the team monitor only
// within the manager's group), deleting several at once, the team search, and two reps adding
// plans at the same moment.
#include "teamwork/monitoring/PlanService.h"
#include "teamwork/monitoring/tst_monitoring_fixture.h"
#include "platform/Clock.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "support/RefuseWrites.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <barrier>
#include <mutex>
#include <thread>

namespace tst_plans {

using namespace orb;
using namespace orb::test;
using namespace orb::test::monitoring;

namespace {

using Ids = QList<qint64>;

// Runs the statement and reads planID by column name. The ids keep the order of the rows, so
// comparing them with an expected list checks the sorting as well as the selection.
Ids listedPlans(Database& db, const BoundSql& sql)
{
    orb::QueryRows rows = db.query(sql.sql, sql.params);
    Ids ids;
    while (rows.next())
        ids << rows.value(QStringLiteral("planID")).toLongLong();
    return ids;
}

// Reads the row back from the table rather than through PlanService. With no such row it returns a
// default record instead of failing, so a test should compare a field that a default record would
// not match, such as the rep.
PlanRecord storedPlan(Database& db, qint64 id)
{
    orb::QueryRows row = db.query(QStringLiteral("SELECT * FROM plans WHERE planID = ?"), {id});
    return row.next() ? PlanRecord::fromRecord(row.record()) : PlanRecord{};
}

// Inserts straight into the table, so a test picks the id and date that PlanService::add would
// otherwise choose. The five count columns are not given.
void addPlan(Database& db, qint64 id, const char* rep, const QDate& date, const char* morning = "",
             const char* afternoon = "")
{
    addRow(db, QStringLiteral("plans"),
           {{QStringLiteral("planID"), id}, {QStringLiteral("xsdb"), QString::fromUtf8(rep)},
            {QStringLiteral("setdate"), date},
            {QStringLiteral("morning"), QString::fromUtf8(morning)},
            {QStringLiteral("afternoon"), QString::fromUtf8(afternoon)}});
}

} // namespace


class TestPlans : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, also after a failure, so a
    // clock fixed by one test does not reach the next.
    void cleanup() { Clock::release(); }
    void addDatesTomorrowWithTheNextId();
    void newPlanIsLastOfTheRepsList();
    void todayTakesTheFirstPlanOfTheDay();
    void saveWritesEveryField();
    void failedSaveChangesNothing();
    void teamSaveKeepsTheRepInTheScope();
    void removeDeletesEveryGivenPlan();
    void search_data();
    void search();
    void twoRepsAddAtOnce();
};

void TestPlans::addDatesTomorrowWithTheNextId()
{
    TestDatabase database;
    Database& db = database.db();
    // The last day of January makes tomorrow cross a month end: the plan must be dated 1 February.
    // The clock has to be set before add() reads it.
    Clock::setFixed(QDateTime(QDate(2024, 1, 31), QTime(17, 0)));
    PlanService plans(db);
    QCOMPARE(plans.hasPlans(QStringLiteral("张三")), false);
    // The padded name must be stored trimmed, otherwise the later lookups by the bare name would
    // miss this plan.
    const qint64 first = plans.add(QStringLiteral(" 张三 "));
    QCOMPARE(first, 1);
    const PlanRecord stored = storedPlan(db, first);
    QCOMPARE(stored.setdate, QDate(2024, 2, 1));
    QCOMPARE(stored.rep, QStringLiteral("张三"));
    QCOMPARE(stored.neworders, 0);
    QVERIFY(stored.morning.isEmpty());
    // Ids run over the whole table, not per rep: the first plan of a second rep gets 2.
    QCOMPARE(plans.add(QStringLiteral("李四")), 2);
    QVERIFY(plans.hasPlans(QStringLiteral("张三")));
}

void TestPlans::newPlanIsLastOfTheRepsList()
{
    TestDatabase database;
    Database& db = database.db();
    // Stored out of id order, with another rep's plan between.
    addPlan(db, 5, "张三", QDate(2024, 1, 5));
    addPlan(db, 9, "李四", QDate(2024, 1, 5));
    addPlan(db, 2, "张三", QDate(2024, 1, 9));
    const qint64 id = PlanService(db).add(QStringLiteral("张三"));
    // The highest id is 9 and belongs to the other rep, so the next is 10. The clock is not fixed
    // here because the new plan's date is not checked.
    QCOMPARE(id, 10);
    // The list goes by id, not by date: plan 2 is dated after plan 5 yet comes first. Sorting by
    // date would put 5 before 2.
    QCOMPARE(listedPlans(db, PlanService::forRep(QStringLiteral("张三"))), (Ids{2, 5, 10}));
}

void TestPlans::todayTakesTheFirstPlanOfTheDay()
{
    TestDatabase database;
    Database& db = database.db();
    Clock::setFixed(QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
    addPlan(db, 7, "张三", QDate(2024, 3, 1));
    addPlan(db, 3, "张三", QDate(2024, 3, 1));
    addPlan(db, 4, "张三", QDate(2024, 3, 2));
    addPlan(db, 5, "李四", QDate(2024, 3, 1));
    // Plan 7 was inserted before plan 3, so the expected order shows sorting by id. Plan 4 drops
    // out by its day and plan 5 by its rep.
    QCOMPARE(listedPlans(db, PlanService::today(QStringLiteral("张三"))), (Ids{3, 7}));
}

void TestPlans::saveWritesEveryField()
{
    TestDatabase database;
    Database& db = database.db();
    addPlan(db, 1, "张三", QDate(2024, 3, 1));
    // The five counts all differ, so two swapped columns would show up. The quote in the morning
    // text would break a statement that had the value pasted in unescaped.
    PlanRecord plan{1, QDate(2024, 3, 4), QStringLiteral("张三"), 1, 2, 3, 4, 5,
                    QStringLiteral("拜访O'Neil"), QStringLiteral("整理资料")};
    PlanService(db).save(plan);
    const PlanRecord stored = storedPlan(db, 1);
    QCOMPARE(stored.setdate, plan.setdate);
    QCOMPARE((QList<int>{stored.neworders, stored.newopty, stored.newcust, stored.newmaterail,
                         stored.newsource}),
             (QList<int>{1, 2, 3, 4, 5}));
    QCOMPARE(stored.morning, plan.morning);
    QCOMPARE(stored.afternoon, plan.afternoon);
}

void TestPlans::failedSaveChangesNothing()
{
    TestDatabase database;
    Database& db = database.db();
    addPlan(db, 1, "张三", QDate(2024, 3, 1), "旧的");
    refuseWrites(db, QStringLiteral("plans"), QStringLiteral("UPDATE"));
    // Starting from the stored record leaves the morning text as the one difference, and the check
    // below reads the table again because this copy already holds the new text.
    PlanRecord plan = storedPlan(db, 1);
    plan.morning = QStringLiteral("新的");
    QVERIFY_THROWS_EXCEPTION(DbError, PlanService(db).save(plan));
    QCOMPARE(storedPlan(db, 1).morning, QStringLiteral("旧的"));
}

void TestPlans::teamSaveKeepsTheRepInTheScope()
{
    TestDatabase database;
    Database& db = database.db();
    addActivityCompany(db);
    addPlan(db, 1, "张三", QDate(2024, 3, 1), "上午", "下午");
    const GroupScope groupA = GroupScope::ofRep(db, QStringLiteral("A组经理"));
    PlanService plans(db);

    PlanRecord plan = storedPlan(db, 1);
    plan.rep = QStringLiteral("王五"); // group B
    plan.morning = QStringLiteral("改过");
    // Written out as try and catch because the refusal's message is compared too, not just its
    // type.
    try {
        plans.saveTeam(plan, groupA);
        QFAIL("a rep outside the scope was taken");
    } catch (const UserRefusal& refusal) {
        QCOMPARE(refusal.message(), planRepOutsideScopeText());
    }
    // An empty rep is refused as well; it does not mean keeping the stored one.
    plan.rep.clear();
    QVERIFY_THROWS_EXCEPTION(UserRefusal, plans.saveTeam(plan, groupA));
    // The record already carried the changed morning text in both refused calls, so the old text
    // here shows that no part of a refused save is kept.
    QCOMPARE(storedPlan(db, 1).rep, QStringLiteral("张三"));
    QCOMPARE(storedPlan(db, 1).morning, QStringLiteral("上午"));

    // The same record is sent again with a rep of group A, so the morning text set above is now
    // expected in the table, while the 9 must be ignored and the stored 0 remain.
    plan.rep = QStringLiteral("李四");
    plan.setdate = QDate(2024, 3, 2);
    plan.neworders = 9; // not edited in the team monitor
    plans.saveTeam(plan, groupA);
    const PlanRecord stored = storedPlan(db, 1);
    QCOMPARE(stored.rep, QStringLiteral("李四"));
    QCOMPARE(stored.setdate, QDate(2024, 3, 2));
    QCOMPARE(stored.morning, QStringLiteral("改过"));
    QCOMPARE(stored.neworders, 0);
    QCOMPARE(listedPlans(db, PlanService::forRep(QStringLiteral("李四"))), (Ids{1}));
}

void TestPlans::removeDeletesEveryGivenPlan()
{
    TestDatabase database;
    Database& db = database.db();
    for (int id = 1; id <= 4; ++id)
        addPlan(db, id, "张三", QDate(2024, 3, id));
    PlanService plans(db);
    // An empty list must be accepted and delete nothing. If it emptied the table, plan 2 would be
    // missing below.
    plans.remove({});
    plans.remove({1, 3, 4});
    QCOMPARE(listedPlans(db, PlanService::forRep(QStringLiteral("张三"))), (Ids{2}));
}

void TestPlans::search_data()
{
    QTest::addColumn<QString>("manager");
    QTest::addColumn<std::optional<PlanDateRange>>("dates");
    QTest::addColumn<QString>("rep");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Ids>("ids");

    const QString boss = QStringLiteral("总经理");
    // An empty optional means no date limit. The column type must match the one in QFETCH exactly.
    const std::optional<PlanDateRange> all;
    // Sorted by date, then by id, both descending: plans 5 and 2 share 2 March, so 5 comes first.
    QTest::newRow("everything, newest first") << boss << all << QString() << QString()
                                              << Ids{4, 3, 5, 2, 1};
    QTest::newRow("range includes both ends")
        << boss << std::optional(PlanDateRange{QDate(2024, 3, 2), QDate(2024, 3, 3)}) << QString()
        << QString() << Ids{3, 5, 2};
    QTest::newRow("group A") << QStringLiteral("A组经理") << all << QString() << QString()
                             << Ids{3, 5, 2, 1};
    QTest::newRow("one rep") << boss << all << QStringLiteral("李四") << QString() << Ids{5};
    // The rep filter narrows the manager's scope and cannot widen it: 王五 has plan 4, but it lies
    // outside group A.
    QTest::newRow("rep outside the scope") << QStringLiteral("A组经理") << all
                                           << QStringLiteral("王五") << QString() << Ids{};
    QTest::newRow("text in the morning") << boss << all << QString() << QStringLiteral("拜访")
                                         << Ids{2, 1};
    QTest::newRow("text in the afternoon") << boss << all << QString() << QStringLiteral("报价")
                                           << Ids{3};
    // Plan 5 contains 1000, so an unescaped percent sign acting as a wildcard would find it
    // besides plan 4.
    QTest::newRow("percent is literal") << boss << all << QString() << QStringLiteral("100%")
                                        << Ids{4};
    QTest::newRow("quote is ordinary") << boss << all << QString() << QStringLiteral("O'Neil")
                                       << Ids{1};
}

void TestPlans::search()
{
    QFETCH(QString, manager);
    QFETCH(std::optional<PlanDateRange>, dates);
    QFETCH(QString, rep);
    QFETCH(QString, text);
    QFETCH(Ids, ids);

    TestDatabase database;
    Database& db = database.db();
    // The company must exist before GroupScope::ofRep looks up the manager's group below.
    addActivityCompany(db);
    addPlan(db, 1, "张三", QDate(2024, 3, 1), "拜访O'Neil");
    addPlan(db, 2, "张三", QDate(2024, 3, 2), "电话拜访", "");
    addPlan(db, 3, "张三", QDate(2024, 3, 3), "", "发报价单");
    addPlan(db, 4, "王五", QDate(2024, 3, 4), "完成100%目标");
    addPlan(db, 5, "李四", QDate(2024, 3, 2), "完成1000个");
    QCOMPARE(listedPlans(db, PlanService::search(db.dialect(), GroupScope::ofRep(db, manager), dates,
                                                 rep, text)),
             ids);
}

void TestPlans::twoRepsAddAtOnce()
{
    TestDatabase database;
    constexpr int writers = 2;
    const QStringList reps = {QStringLiteral("张三"), QStringLiteral("李四")};
    std::barrier start(writers);
    std::mutex lock;
    QStringList failures;
    QList<qint64> added(writers);
    QList<Ids> lists(writers);
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([&, w] {
            // Each thread opens and destroys its own connection, since Qt allows a connection to
            // be used only in the thread that created it. Exceptions are caught inside the thread
            // because an escaping one would end the process.
            std::unique_ptr<Database> db;
            try {
                db = database.openAnother();
            } catch (const std::exception& e) {
                std::scoped_lock guard(lock);
                failures << QString::fromUtf8(e.what());
            }
            // A thread whose connection failed must arrive too, or the other would wait at the
            // barrier forever.
            start.arrive_and_wait(); // both press 添加 at once
            if (!db)
                return;
            try {
                // Each thread writes just its own element of the presized lists, without the lock;
                // the shared failure list grows and needs it.
                added[w] = PlanService(*db).add(reps.at(w));
                lists[w] = listedPlans(*db, PlanService::forRep(reps.at(w)));
            } catch (const std::exception& e) {
                std::scoped_lock guard(lock);
                failures << QString::fromUtf8(e.what());
            }
        });
    }
    // The results are read and checked on the main thread after both writers have ended.
    for (std::thread& t : threads)
        t.join();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    // Compared as a set because either rep may come first. If both took the same next id, the set
    // would hold one value or an insert would fail.
    QCOMPARE(QSet<qint64>(added.cbegin(), added.cend()), (QSet<qint64>{1, 2}));
    for (int w = 0; w < writers; ++w)
        QCOMPARE(lists[w], Ids{added[w]}); // each rep's last row is his own new plan
}

ORB_GUILESS_TEST(TestPlans)
} // namespace tst_plans
#include "tst_plans.moc"
