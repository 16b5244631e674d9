// My Office's figures and the today's-tasks counts: the month's sales curve, the team ranking,
// the due call-backs, the team's target, and what the rep has due and done today.
#include "teamwork/monitoring/OfficeFigures.h"
#include "teamwork/monitoring/TodayTasks.h"
#include "platform/NumberText.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "support/Builders.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QSqlQuery>
#include <QTest>

#include <algorithm>

namespace tst_office_figures {

using namespace orb;
using namespace orb::test;

namespace {

const QDate officeToday(2025, 3, 14);

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

void addRep(Database& db, const char* rep, const char* add2, const char* add3)
{
    addUser(db, UserRow{u(rep), {}, u(rep), {}, u("个人"), u(add2), u(add3)});
}

void addOrder(Database& db, qint64 id, const char* rep, const QDate& day, double sum)
{
    addRow(db, QStringLiteral("orders"),
           {{"orderID", id}, {"xsdb", u(rep)}, {"salesman", u(rep)}, {"setdate", day},
            {"tlsum", sum}, {"orderyear", QString::number(day.year())},
            {"ordermonth", QString::number(day.month())}});
}

// 张三, 赵六 (no orders) in A/a1, 李四 in A/a2, 王五 in B/b1, the company's and group A's
// managers. March 2025: 张三 150 on the 5th, 200 on the 10th, 400 on the 20th; 李四 300 on the 8th;
// 王五 20 on the 5th. 张三 also 1000 in February and 李四 999 in December 2024.
void addSalesTeam(Database& db)
{
    addRep(db, "张三", "A", "a1");
    addRep(db, "赵六", "A", "a1");
    addRep(db, "李四", "A", "a2");
    addRep(db, "王五", "B", "b1");
    addRep(db, "总经理", "全组", "全组");
    addRep(db, "A组经理", "A", "全组");
    addOrder(db, 1, "张三", QDate(2025, 3, 5), 100);
    addOrder(db, 2, "张三", QDate(2025, 3, 5), 50);
    addOrder(db, 3, "张三", QDate(2025, 3, 10), 200);
    addOrder(db, 4, "张三", QDate(2025, 3, 20), 400);
    addOrder(db, 5, "李四", QDate(2025, 3, 8), 300);
    addOrder(db, 6, "王五", QDate(2025, 3, 5), 20);
    addOrder(db, 7, "张三", QDate(2025, 2, 3), 1000);
    addOrder(db, 8, "李四", QDate(2024, 12, 1), 999);
}

// The curve in runs of equal values: "1-4:-,5-9:150" (days, then the total or "-" for none).
QString curveRuns(const QList<SalesCurvePoint>& points)
{
    QStringList runs;
    auto text = [](const std::optional<double>& v) { return v ? numberText(*v) : u("-"); };
    for (qsizetype i = 0; i < points.size();) {
        qsizetype j = i;
        while (j + 1 < points.size() && points[j + 1].total == points[i].total)
            ++j;
        const int a = points[i].day.day();
        const int b = points[j].day.day();
        runs << (a == b ? QString::number(a) : QStringLiteral("%1-%2").arg(a).arg(b)) + u(":")
                + text(points[i].total);
        i = j + 1;
    }
    return runs.join(u(","));
}

// The ranking as text after checking its order (largest first, empty values last); keys of
// equal values are put in name order, since the engines order ties differently.
QString rankingText(QList<StatisticsRow> rows)
{
    auto before = [](const StatisticsRow& a, const StatisticsRow& b) {
        if (a.value.isNull() != b.value.isNull())
            return b.value.isNull();
        return !a.value.isNull() && a.value.toDouble() > b.value.toDouble();
    };
    for (qsizetype i = 1; i < rows.size(); ++i)
        if (before(rows[i], rows[i - 1]))
            return u("out of order at ") + rows[i].key;
    std::stable_sort(rows.begin(), rows.end(), [&](const StatisticsRow& a, const StatisticsRow& b) {
        if (before(a, b) || before(b, a))
            return before(a, b);
        return a.key < b.key;
    });
    QStringList out;
    for (const StatisticsRow& r : rows)
        out << r.key + u("=") + (r.value.isNull() ? u("-") : numberText(r.value.toDouble()));
    return out.join(u(","));
}

// The logged-in user: with the team right `f` (the managers) or without it (a rep).
Session sessionOf(const QString& rep, bool teamRight)
{
    Session session;
    session.setCurrentRep(rep);
    if (teamRight)
        session.setRights({QStringLiteral("f")});
    return session;
}

QVariant storedTarget(Database& db)
{
    orb::QueryRows row = db.query(QStringLiteral("SELECT ordertop FROM flow"));
    return row.next() ? row.value(0) : QVariant(u("no row"));
}

} // namespace

class TestOfficeFigures : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void curve_data();
    void curve();
    void laterYearDrawsNoNewCurve();
    void yearBelow1900IsRefused();
    void ranking_data();
    void ranking();
    void dueCountsFollowTheCurrentReps();
    void target();
    void targetRefusesText();
    void idleRepHasNothing();
    void todayTasks();
    void contactsOfTodayReadOnlyTheIndex();
    void todaysRowsAlongTheDay_data();
    void todaysRowsAlongTheDay();
};

void TestOfficeFigures::curve_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("runs");
    // The logged-in rep without the team right `f`; none: the company's manager, who has it.
    QTest::addColumn<QString>("repWithoutF");

    QTest::newRow("current month of a rep ends at today")
        << 2025 << 3 << u("张三") << u("1-4:-,5-9:150,10-14:350,15-31:-") << QString();
    QTest::newRow("current month of the team ends at today")
        << 2025 << 3 << u("团队") << u("1-4:-,5-7:170,8-9:470,10-14:670,15-31:-") << QString();
    QTest::newRow("another rep has only his own")
        << 2025 << 3 << u("李四") << u("1-7:-,8-14:300,15-31:-") << QString();
    QTest::newRow("a past month is complete")
        << 2025 << 2 << u(" 张三 ") << u("1-2:-,3-28:1000") << QString();
    QTest::newRow("a later month of this year has no orders yet")
        << 2025 << 4 << u("团队") << u("1-30:-") << QString();
    QTest::newRow("a past year's month")
        << 2024 << 12 << u("团队") << u("1-31:999") << QString();
    QTest::newRow("a rep without orders") << 2025 << 3 << u("赵六") << u("1-31:-") << QString();
    // Without `f` only the own curve, whatever member is asked for.
    const QString own = u("1-4:-,5-9:150,10-14:350,15-31:-");
    QTest::newRow("without f, another rep asked") << 2025 << 3 << u("李四") << own << u("张三");
    QTest::newRow("without f, the team asked") << 2025 << 3 << u("团队") << own << u("张三");
    QTest::newRow("without f, nothing asked") << 2025 << 3 << QString() << own << u("张三");
}

void TestOfficeFigures::curve()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(QString, member);
    QFETCH(QString, runs);
    QFETCH(QString, repWithoutF);
    TestDatabase database;
    addSalesTeam(database.db());
    const Session session = repWithoutF.isEmpty() ? sessionOf(u("总经理"), true)
                                                  : sessionOf(repWithoutF, false);
    const auto points =
        SalesProgress(database.db()).curve(year, month, member, session, officeToday);
    QVERIFY(points.has_value());
    QCOMPARE(points->size(), QDate(year, month, 1).daysInMonth());
    QCOMPARE(curveRuns(*points), runs);
}

void TestOfficeFigures::laterYearDrawsNoNewCurve()
{
    TestDatabase database;
    addSalesTeam(database.db());
    addOrder(database.db(), 9, "张三", QDate(2026, 1, 5), 5);
    QVERIFY(!SalesProgress(database.db())
                 .curve(2026, 1, u("团队"), sessionOf(u("总经理"), true), officeToday)
                 .has_value());
}

void TestOfficeFigures::yearBelow1900IsRefused()
{
    TestDatabase database;
    const Session manager = sessionOf(u("总经理"), true);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             SalesProgress(database.db()).curve(0, 3, u("团队"), manager, officeToday));
    QVERIFY_THROWS_EXCEPTION(
        std::invalid_argument,
        SalesProgress(database.db()).curve(2025, 13, u("团队"), manager, officeToday));
}

void TestOfficeFigures::ranking_data()
{
    QTest::addColumn<QString>("lead");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("measure");
    QTest::addColumn<QString>("expected");

    // The whole month counts, also the orders after today.
    QTest::newRow("全组 by amount: no orders last")
        << u("总经理") << 3 << int(SalesRankMeasure::Amount)
        << u("张三=750,李四=300,王五=20,A组经理=-,总经理=-,赵六=-");
    QTest::newRow("全组 by count: 0 without orders")
        << u("总经理") << 3 << int(SalesRankMeasure::Count)
        << u("张三=4,李四=1,王五=1,A组经理=0,总经理=0,赵六=0");
    QTest::newRow("a group lead ranks only his group")
        << u("A组经理") << 3 << int(SalesRankMeasure::Amount)
        << u("张三=750,李四=300,A组经理=-,赵六=-");
    QTest::newRow("another month counts only its orders")
        << u("总经理") << 2 << int(SalesRankMeasure::Count)
        << u("张三=1,A组经理=0,总经理=0,李四=0,王五=0,赵六=0");
}

void TestOfficeFigures::ranking()
{
    QFETCH(QString, lead);
    QFETCH(int, month);
    QFETCH(int, measure);
    QFETCH(QString, expected);
    TestDatabase database;
    addSalesTeam(database.db());
    const GroupScope scope = GroupScope::ofRep(database.db(), lead);
    const auto rows = SalesRanking(database.db())
                          .rank(2025, month, SalesRankMeasure(measure), scope);
    QCOMPARE(rankingText(rows), expected);
}

void TestOfficeFigures::dueCountsFollowTheCurrentReps()
{
    TestDatabase database;
    Database& db = database.db();
    addRow(db, u("opportunity"), {{"optyID", 1}, {"sellman", u("张三")}, {"backdate", officeToday}});
    addRow(db, u("opportunity"), {{"optyID", 2}, {"sellman", u("李四")}, {"backdate", officeToday}});
    addRow(db, u("opportunity"),
           {{"optyID", 3}, {"sellman", u("张三")}, {"backdate", officeToday.addDays(1)}});
    // My Office counts customers of any tracking state.
    addRow(db, u("customer"), {{"custID", 1}, {"nowman", u("张三")}, {"devpman", u("李四")},
                               {"backdate", officeToday}, {"followstate", u("商机跟踪")}});
    addRow(db, u("customer"), {{"custID", 2}, {"nowman", u("张三")}, {"backdate", officeToday},
                               {"followstate", u("线索跟踪")}});
    const DueCounts due = dueCounts(db, u("张三"), officeToday);
    QCOMPARE(due.opportunities, 1);
    QCOMPARE(due.customers, 2);
    QCOMPARE(dueCounts(db, u("李四"), officeToday).customers, 0);
}

void TestOfficeFigures::target()
{
    TestDatabase database;
    Database& db = database.db();
    db.exec(QStringLiteral("DELETE FROM flow"));
    SalesTarget target(db);
    QCOMPARE(target.read(), QString());
    target.store(u(" 50000.5 "));
    QCOMPARE(storedTarget(db).toDouble(), 50000.5);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM flow")).toInt(), 1);
    target.store(u("60000"));
    QCOMPARE(target.read(), u("60000"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM flow")).toInt(), 1);
}

void TestOfficeFigures::targetRefusesText()
{
    TestDatabase database;
    Database& db = database.db();
    SalesTarget target(db);
    target.store(u("100"));
    QVERIFY_THROWS_EXCEPTION(UserRefusal, target.store(u("abc")));
    QCOMPARE(target.read(), u("100"));
}

namespace {

// 张三's day at 10:30 on the fixed day.
void addTaskDay(Database& db)
{
    auto row = [&](const char* table, QVariantMap values) { addRow(db, u(table), values); };
    row("opportunity", {{"optyID", 1}, {"sellman", u("张三")}, {"backdate", officeToday},
                        {"setman", u("张三")}, {"setdate", officeToday}});
    row("opportunity", {{"optyID", 2}, {"sellman", u("张三")}, {"backdate", officeToday.addDays(1)}});
    row("customer", {{"custID", 1}, {"nowman", u("张三")}, {"backdate", officeToday},
                     {"followstate", u("线索跟踪")}, {"devpman", u("张三")}, {"devpdate", officeToday}});
    row("customer", {{"custID", 2}, {"nowman", u("张三")}, {"backdate", officeToday},
                     {"followstate", u("商机跟踪")}});
    row("customer", {{"custID", 3}, {"nowman", u("张三")}, {"backdate", officeToday},
                     {"followstate", u("暂停跟踪")}});
    // Own undeveloped, held from the shared pool, someone else's held record, already developed.
    row("material", {{"matlID", 1}, {"devpman", u("张三")}, {"devpstate", u("未联系")},
                     {"tocust", u("未生成")}, {"collectman", u("张三")}, {"collectdate", officeToday}});
    row("material", {{"matlID", 2}, {"devpman", u("共享")}, {"handleman", u("张三")},
                     {"devpstate", u("未联系")}, {"tocust", u("未生成")}});
    row("material", {{"matlID", 3}, {"devpman", u("共享")}, {"handleman", u("李四")},
                     {"devpstate", u("未联系")}, {"tocust", u("未生成")}});
    row("material", {{"matlID", 4}, {"devpman", u("张三")}, {"devpdate", officeToday},
                     {"devpstate", u("已联系")}, {"tocust", u("未生成")}});
    // Reminders: at the current minute, a minute later, tomorrow early, paused, yesterday.
    auto warn = [&](int id, const QDate& d, const char* time, const char* state) {
        row("mywarn", {{"id", id}, {"tsdate", d}, {"tstime", u(time)}, {"state", u(state)},
                       {"xsdb", u("张三")}, {"tstext", u("回访")}});
    };
    warn(1, officeToday, "10:30", "正进行");
    warn(2, officeToday, "10:31", "正进行");
    warn(3, officeToday.addDays(1), "08:00", "正进行");
    warn(4, officeToday, "11:00", "暂停");
    warn(5, officeToday.addDays(-1), "23:00", "正进行");
    addOrder(db, 1, "张三", officeToday, 10);
    addOrder(db, 2, "张三", officeToday.addDays(-1), 10);
    row("source", {{"sourceID", 1}, {"setman", u("张三")}, {"setdate", officeToday}});
    // Two records on customer 1 today, one on customer 2 yesterday, one by 李四 today.
    row("contact", {{"contactID", 1}, {"custID", 1}, {"sales", u("张三")}, {"contactdate", officeToday}});
    row("contact", {{"contactID", 2}, {"custID", 1}, {"sales", u("张三")}, {"contactdate", officeToday}});
    row("contact", {{"contactID", 3}, {"custID", 2}, {"sales", u("张三")},
                    {"contactdate", officeToday.addDays(-1)}});
    row("contact", {{"contactID", 4}, {"custID", 2}, {"sales", u("李四")}, {"contactdate", officeToday}});
}

QList<qint64> listedIds(Database& db, const BoundSql& list)
{
    orb::QueryRows rows = db.query(list.sql, list.params);
    QList<qint64> ids;
    while (rows.next())
        ids << rows.value(0).toLongLong();
    return ids;
}

} // namespace

void TestOfficeFigures::idleRepHasNothing()
{
    TestDatabase database;
    Database& db = database.db();
    addTaskDay(db);
    const TodayTaskCounts c = TodayTasks::compute(db, u("王五"), officeToday, QTime(10, 30));
    const QList<int> all{c.opportunities, c.customers, c.material, c.reminders, c.orders,
                         c.newOpportunities, c.newCustomers, c.developedLeads,
                         c.collectedMaterial, c.sources, c.contactedCustomers, c.contactRecords};
    QCOMPARE(all, QList<int>(12, 0));
    QVERIFY(listedIds(db, TodayTasks::waitMaterial(db.dialect(), u("王五"))).isEmpty());
}

void TestOfficeFigures::todayTasks()
{
    TestDatabase database;
    Database& db = database.db();
    addTaskDay(db);
    const QTime now(10, 30, 59);
    const TodayTaskCounts c = TodayTasks::compute(db, u("张三"), officeToday, now);
    QCOMPARE((QList<int>{c.opportunities, c.customers, c.material, c.reminders}),
             (QList<int>{1, 1, 2, 2}));
    QCOMPARE((QList<int>{c.orders, c.newOpportunities, c.newCustomers, c.developedLeads,
                         c.collectedMaterial, c.sources, c.contactedCustomers, c.contactRecords}),
             (QList<int>{1, 1, 1, 1, 1, 1, 1, 2}));
    // Only the 线索跟踪 customer is due; the held shared record is in the window's list but
    // not in the one the task button opens.
    QCOMPARE(listedIds(db, TodayTasks::waitCustomer(db.dialect(), u("张三"), officeToday)), QList<qint64>{1});
    QCOMPARE(listedIds(db, TodayTasks::customerConsoleList(u("张三"), officeToday)),
             QList<qint64>{1});
    QCOMPARE(listedIds(db, TodayTasks::waitMaterial(db.dialect(), u("张三"))), (QList<qint64>{1, 2}));
    QCOMPARE(listedIds(db, TodayTasks::ownMaterialList(u("张三"))), QList<qint64>{1});
    QCOMPARE(listedIds(db, TodayTasks::opportunityConsoleList(u("张三"), officeToday)),
             QList<qint64>{1});
    // The reminder at the current minute is not to come; the next minute's is.
    QCOMPARE(listedIds(db, TodayTasks::waitMywarn(u("张三"), officeToday, now)),
             (QList<qint64>{2, 3}));
}

// A team's day has thousands of contact records, a rep's few hundred: both counts come from the
// index of the rep's contacts by day alone, never from the records.
void TestOfficeFigures::contactsOfTodayReadOnlyTheIndex()
{
    TestDatabase database;
    if (database.engine() != SqlEngine::SQLite)
        QSKIP("PostgreSQL chooses among the indexes by statistics that a few rows do not give");
    Database& db = database.db();
    addTaskDay(db);
    const QString plan = TestDatabase::planOf(db, TodayTasks::contactsOfToday(u("张三"), officeToday));
    QVERIFY2(plan.contains(u("COVERING INDEX ix_contact_sales_contactdate_custid")), qPrintable(plan));
}

// A rep's rows of every day outnumber the team's of one day (in a team of a million customers
// a rep holds twenty thousand, a day's call-backs of the team are a thousand): what he made
// today and his call-backs of today are found along the index of the day. His leads still to
// contact are found by the index of the developer and the state, without reading his other leads.
void TestOfficeFigures::todaysRowsAlongTheDay_data()
{
    QTest::addColumn<int>("statement");
    QTest::addColumn<QString>("index");
    QTest::newRow("orders") << 0 << u("ix_orders_setdate");
    QTest::newRow("opportunities") << 1 << u("ix_opportunity_setdate");
    QTest::newRow("customers") << 2 << u("ix_customer_devpdate");
    QTest::newRow("developed raw data") << 3 << u("ix_material_devpdate");
    QTest::newRow("collected raw data") << 4 << u("ix_material_collectdate");
    QTest::newRow("sources") << 5 << u("ix_source_setdate");
    QTest::newRow("opportunity call-backs") << 6 << u("ix_opportunity_backdate");
    QTest::newRow("customer call-backs") << 7 << u("ix_customer_backdate");
    QTest::newRow("leads to contact") << 8 << u("ix_material_devpman_devpstate_tocust_handleman");
}

void TestOfficeFigures::todaysRowsAlongTheDay()
{
    QFETCH(int, statement);
    QFETCH(QString, index);
    TestDatabase database;
    if (database.engine() != SqlEngine::SQLite)
        QSKIP("PostgreSQL chooses among the indexes by statistics that a few rows do not give");
    Database& db = database.db();
    addTaskDay(db);
    const Dialect& d = db.dialect();
    const QString rep = u("张三");
    const QList<BoundSql> statements = {
        TodayTasks::doneToday(d, u("orders"), u("salesman"), u("setdate"), rep, officeToday),
        TodayTasks::doneToday(d, u("opportunity"), u("setman"), u("setdate"), rep, officeToday),
        TodayTasks::doneToday(d, u("customer"), u("devpman"), u("devpdate"), rep, officeToday),
        TodayTasks::doneToday(d, u("material"), u("devpman"), u("devpdate"), rep, officeToday),
        TodayTasks::doneToday(d, u("material"), u("collectman"), u("collectdate"), rep, officeToday),
        TodayTasks::doneToday(d, u("source"), u("setman"), u("setdate"), rep, officeToday),
        TodayTasks::waitOpportunity(d, rep, officeToday),
        TodayTasks::waitCustomer(d, rep, officeToday),
        TodayTasks::waitMaterial(d, rep)};
    const QString plan = TestDatabase::planOf(db, statements.at(statement));
    QVERIFY2(plan.contains(u("INDEX ") + index), qPrintable(plan));
    if (statement == 8) {
        // The leads he holds from the pool: sought by the holder, not by the pool's developer
        // (every row of the pool).
        QVERIFY2(plan.contains(u("INDEX ix_material_handleman (handleman=?)")), qPrintable(plan));
    }
}

ORB_GUILESS_TEST(TestOfficeFigures)
} // namespace tst_office_figures
#include "tst_office_figures.moc"
