// The customer console's statements on a small company with a set day: the views of tab 0 at
// their edges, the team scopes by group level, the pools, the contact-record date kinds, the
// custom field and literal filter texts; and the row painting rules.

#include "core/baseinfo/QueryItems.h"
#include "customers/console/CustomerConsoleQuery.h"
#include "customers/tst_customers_fixture.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QSqlQuery>
#include <QTest>

#include <algorithm>

namespace tst_console_query {

using namespace orb;
using namespace orb::test;
using namespace orb::test::customers;

namespace {

// Handed to build() and customerRowStyle() as an argument, so that results do not depend on the
// day the tests run.
const QDate today(2024, 5, 15);

// day(-2) is 2024-05-13 and day(4) is 2024-05-19.
QDate day(int offset)
{
    return today.addDays(offset);
}

using Ids = QList<qint64>;

const QString lead = QStringLiteral("线索跟踪");
const QString potential = QStringLiteral("潜在");
const QString closed = QStringLiteral("成交");
const QString sharedPool = QStringLiteral("协同跟踪");
const QString reservePool = QStringLiteral("储备");

// Groups: 张三 and 李四 in A/X, 王五 in A/Y, 赵六 in B/Z; managers over all, over A, over A/X.
void addCompany(Database& db)
{
    // The last two texts are the two group levels that the team view compares.
    addUser(db, {1, QStringLiteral("张三"), {QStringLiteral("newcust1")}, QStringLiteral("全部"),
                 QStringLiteral("A"), QStringLiteral("X")});
    addUser(db, {2, QStringLiteral("李四"), {}, QStringLiteral("全部"), QStringLiteral("A"),
                 QStringLiteral("X")});
    addUser(db, {3, QStringLiteral("王五"), {}, QStringLiteral("全部"), QStringLiteral("A"),
                 QStringLiteral("Y")});
    addUser(db, {4, QStringLiteral("赵六"), {}, QStringLiteral("全部"), QStringLiteral("B"),
                 QStringLiteral("Z")});
    addUser(db, {5, QStringLiteral("总经理"), {}});  // 全组 / 全组
    // 全组 on the second level opens all of A: this manager reaches 张三, 李四 and 王五, but not 赵六 in B.
    addUser(db, {6, QStringLiteral("A经理"), {}, QStringLiteral("全部"), QStringLiteral("A"),
                 QStringLiteral("全组")});
}

// The name is built from the id, so a name filter picks ids by their digits: 客户4 is contained in
// the names of 4 and 40, 客户1 in those of 1 and 10 to 16. With the defaults the row is an open lead
// as tab 0 lists it.
void addLead(Database& db, qint64 id, const QString& nowman, const QDate& backdate,
             const QDate& lastdate, const QString& step = QStringLiteral("潜在"),
             const QString& follow = QStringLiteral("线索跟踪"))
{
    addCustomer(db, id,
                {{QStringLiteral("namefull"), QStringLiteral("客户%1").arg(id)},
                 {QStringLiteral("nowman"), nowman},
                 {QStringLiteral("step"), step},
                 {QStringLiteral("followstate"), follow},
                 {QStringLiteral("backdate"), backdate},
                 {QStringLiteral("lastdate"), lastdate}});
}

void addContact(Database& db, qint64 id, qint64 custID, const QString& rep, const QDate& on)
{
    // The rep is written to both xsdb and sales, so the record belongs to the same person
    // whichever of the two a statement reads.
    db.exec(QStringLiteral("INSERT INTO contact (contactID, custID, contactdate, xsdb, sales) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {id, custID, on, rep, rep});
}

// 张三's leads 1 … 7 and 40 at the edges of the views (each last contacted on its own day, so
// that every order is fixed); 8 closed, 9 in opportunity tracking; the others' leads 10 … 12,
// leads in both pools 13 and 14, 李四's closed 15 and a closed pool customer 16.
void addCustomers(Database& db)
{
    const QString zhang = QStringLiteral("张三");
    // Leads 1 to 4 and 40 test the follow-up date: day 4 is the last one inside 近5日要回访, day 5 the
    // first one outside, and days -1 and -3 are overdue.
    addLead(db, 1, zhang, day(0), day(-10));
    addLead(db, 2, zhang, day(4), day(-11));
    addLead(db, 3, zhang, day(5), day(-12));
    addLead(db, 4, zhang, day(-1), day(-13));
    addLead(db, 40, zhang, day(-3), day(-14));
    // Leads 5 to 7 are due only in ten days, which keeps them out of the follow-up views. Their
    // last contact tests 近5日已联系 instead: day -4 is still inside, day -5 is not.
    addLead(db, 5, zhang, day(10), day(-4));
    addLead(db, 6, zhang, day(10), day(-5));
    addLead(db, 7, zhang, day(10), day(0));
    // 8 and 9 are due today and were contacted two days ago, so nothing but step or followstate
    // can keep them off tab 0.
    addLead(db, 8, zhang, day(0), day(-2), closed);
    addLead(db, 9, zhang, day(0), day(-2), potential, QStringLiteral("商机跟踪"));
    // The others' leads are due today as well, so in that view only the scope or the rep filter
    // tells them from lead 1.
    addLead(db, 10, QStringLiteral("李四"), day(0), day(-20));
    addLead(db, 11, QStringLiteral("王五"), day(0), day(-21));
    addLead(db, 12, QStringLiteral("赵六"), day(0), day(-22));
    // Open leads in all but their holder: a team view of tab 0 that let the pools in would show
    // them.
    addLead(db, 13, sharedPool, day(0), day(-23));
    addLead(db, 14, reservePool, day(0), day(-24));
    addLead(db, 15, QStringLiteral("李四"), day(0), day(-25), closed);
    // Closed like 15 but held by the pool, so it belongs on the shared tab and not among a team's
    // closed customers.
    addLead(db, 16, sharedPool, day(0), day(-26), closed);

    // 1 contacted by 张三 in the range, 2 only by 李四, 3 by 张三 long before.
    addContact(db, 1, 1, zhang, day(-2));
    // Customer 2 is 张三's, the contact is 李四's: the record counts in the team view and not in 张三's
    // personal one.
    addContact(db, 2, 2, QStringLiteral("李四"), day(-2));
    addContact(db, 3, 3, zhang, day(-20));
}

// For tests where only the set of customers matters; it sorts a copy.
Ids sorted(Ids ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

// Runs the statements of CustomerConsoleQuery against a real database and compares the ids they
// list. Qt Test calls init() and cleanup() around every test function and every data row, so each
// starts with the same company and may add customers or change captions without touching the next.
// Most tests go through list(), which needs a tab, a search, a rep and a view scope but no window.
class TestConsoleQuery : public QObject {
    Q_OBJECT

private:
    // Made anew in init(), so db() is valid only between init() and cleanup().
    std::unique_ptr<TestDatabase> database_;
    Database& db() { return database_->db(); }

    // The ids a tab lists, in the statement's order.
    Ids list(ConsoleTab tab, const ConsoleSearch& search, const QString& rep, const QString& scope)
    {
        // The session knows the rep's name and the scope and nothing else, so the group levels
        // have to come from the user rows in the database.
        Session session;
        session.setCurrentRep(rep);
        session.setViewScope(scope);
        CustomerConsoleQuery query(db(), session);
        // Text and parameters travel together: the statement has to be run with its own params.
        const BoundSql statement = query.build(tab, search, today);
        orb::QueryRows rows = db().query(statement.sql, statement.params);
        // Column 0 of every list statement is the customer's id, which is all that the comparisons
        // need.
        Ids ids;
        while (rows.next())
            ids << rows.value(0).toLongLong();
        return ids;
    }

private Q_SLOTS:
    void init();
    void cleanup();
    void potentialViews_data();
    void potentialViews();
    void teamScopes_data();
    void teamScopes();
    void teamRepFilter();
    void listsAreSortedNotReadAlongADateIndex_data();
    void listsAreSortedNotReadAlongADateIndex();
    void contactDateKinds_data();
    void contactDateKinds();
    void dateRangeBackwardsListsNothing();
    void repFilterOnlyInTeamView();
    void customField();
    void literalFilterTexts_data();
    void literalFilterTexts();
    void everyFixedItemNamesAColumn();
    void jumpStatements();
    void onlyListTabsHaveStatements();
    void rowStyle_data();
    void rowStyle();
};

void TestConsoleQuery::init()
{
    database_ = std::make_unique<TestDatabase>();
    addCompany(db());
    addCustomers(db());
}

void TestConsoleQuery::cleanup()
{
    database_.reset();
}

// Each row names a view and the ids it must list for 张三 in the personal scope; the order is part
// of the expectation.
void TestConsoleQuery::potentialViews_data()
{
    QTest::addColumn<int>("view");
    QTest::addColumn<Ids>("ids"); // in order

    // The last contacts behind this order are day 0 for 7, then -4, -5, -10, -11, -12, -13 and -14
    // for 40.
    QTest::newRow("全部: newest contact first") << int(ConsoleView::All) << Ids{7, 5, 6, 1, 2, 3, 4, 40};
    QTest::newRow("今日要回访: today only") << int(ConsoleView::DueToday) << Ids{1};
    // Lead 2 on day 4 is in and lead 3 on day 5 is out, because today counts as the first of the
    // five days.
    QTest::newRow("近5日要回访: today … today+4") << int(ConsoleView::DueInFiveDays) << Ids{1, 2};
    // Lead 1 is due today and therefore not overdue yet; day -1 comes before day -3.
    QTest::newRow("已过回访日期: before today, latest first") << int(ConsoleView::Overdue) << Ids{4, 40};
    // Today counts here too: 5 on day -4 is the oldest contact kept, 6 on day -5 falls out.
    QTest::newRow("近5日已联系: today−4 … today") << int(ConsoleView::ContactedLately) << Ids{7, 5};
    QTest::newRow("按条件查询, empty box") << int(ConsoleView::ByCondition)
                                          << Ids{7, 5, 6, 1, 2, 3, 4, 40};
}

void TestConsoleQuery::potentialViews()
{
    QFETCH(int, view);
    QFETCH(Ids, ids);
    ConsoleSearch search;
    search.view = ConsoleView(view);
    QCOMPARE(list(ConsoleTab::Potential, search, QStringLiteral("张三"), QStringLiteral("1")), ids);

    // The search box counts only in 按条件查询.
    search.name = QStringLiteral("客户4");
    // The second run keeps the view and adds a text that fits only 4 and 40. 今日要回访 must still list
    // 1, while 按条件查询 drops to the two matches.
    const Ids filtered = list(ConsoleTab::Potential, search, QStringLiteral("张三"), QStringLiteral("1"));
    if (ConsoleView(view) == ConsoleView::ByCondition)
        QCOMPARE(filtered, (Ids{4, 40}));
    else
        QCOMPARE(filtered, ids);
}

// The same company seen by reps of different group levels. The pools are what differs between the
// tabs: the team view of tabs 0 and 1 leaves them out, tab 4 adds both.
void TestConsoleQuery::teamScopes_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("rep");   // whose group levels count
    QTest::addColumn<QString>("scope"); // view scope
    QTest::addColumn<Ids>("ids");

    // 张三's open leads; 8 is closed and 9 is in 商机跟踪, so neither counts for tab 0.
    const Ids mine = {1, 2, 3, 4, 5, 6, 7, 40};
    const int potentialTab = int(ConsoleTab::Potential);
    const int closedTab = int(ConsoleTab::Closed);
    const int archive = int(ConsoleTab::Archive);
    QTest::newRow("tab 0 personal") << potentialTab << QStringLiteral("张三") << QStringLiteral("1") << mine;
    // 李四 shares both levels with 张三, which adds his lead 10; 王五 shares only A, so 11 stays out.
    QTest::newRow("tab 0 team A/X") << potentialTab << QStringLiteral("张三") << QStringLiteral("2")
                                    << sorted(mine + Ids{10});
    QTest::newRow("tab 0 team A/全组") << potentialTab << QStringLiteral("A经理") << QStringLiteral("2")
                                      << sorted(mine + Ids{10, 11});
    // Being over all groups adds 11 and 12, yet 13 and 14 stay out: a pool is nobody's group.
    QTest::newRow("tab 0 team 全组: no pools") << potentialTab << QStringLiteral("总经理")
                                             << QStringLiteral("2") << sorted(mine + Ids{10, 11, 12});
    QTest::newRow("tab 1 personal") << closedTab << QStringLiteral("张三") << QStringLiteral("1") << Ids{8};
    // 16 is closed too, but the shared pool holds it, so only 8 and 15 remain.
    QTest::newRow("tab 1 team 全组: no pools") << closedTab << QStringLiteral("总经理")
                                             << QStringLiteral("2") << Ids{8, 15};
    // The pool tab does not look at the step: 13 is potential and 16 closed, and both are listed
    // even in the personal scope.
    QTest::newRow("tab 2 shared pool") << int(ConsoleTab::Shared) << QStringLiteral("张三")
                                       << QStringLiteral("1") << Ids{13, 16};
    // 赵六 is in group B and still sees the pool's customer, so the group levels do not limit this
    // tab.
    QTest::newRow("tab 3 reserve pool") << int(ConsoleTab::Reserve) << QStringLiteral("赵六")
                                        << QStringLiteral("2") << Ids{14};
    // The archive takes every step and follow state, which brings in 8 and 9, but no pool in the
    // personal scope.
    QTest::newRow("tab 4 personal: own only") << archive << QStringLiteral("张三") << QStringLiteral("1")
                                              << sorted(mine + Ids{8, 9});
    QTest::newRow("tab 4 team A/X: reps and both pools")
        << archive << QStringLiteral("张三") << QStringLiteral("2")
        << sorted(mine + Ids{8, 9, 10, 13, 14, 15, 16});
    QTest::newRow("tab 4 team A/全组") << archive << QStringLiteral("A经理") << QStringLiteral("2")
                                      << sorted(mine + Ids{8, 9, 10, 11, 13, 14, 15, 16});
    // Every customer of the company: 1 to 16 and 40.
    QTest::newRow("tab 4 team 全组: everybody") << archive << QStringLiteral("总经理")
                                              << QStringLiteral("2")
                                              << sorted(mine + Ids{8, 9, 10, 11, 12, 13, 14, 15, 16});
}

void TestConsoleQuery::teamScopes()
{
    QFETCH(int, tab);
    QFETCH(QString, rep);
    QFETCH(QString, scope);
    QFETCH(Ids, ids);
    // Compared as sets; the empty search adds no condition, so the scope alone decides.
    QCOMPARE(sorted(list(ConsoleTab(tab), {}, rep, scope)), ids);
}

// The order is expected here as listed, since the test is about how the statement reaches it.
void TestConsoleQuery::listsAreSortedNotReadAlongADateIndex_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("rep");
    QTest::addColumn<QString>("scope");
    QTest::addColumn<Ids>("ids"); // in the order listed
    // The other reps' leads follow 张三's because their last contacts, days -20 to -22, are older
    // than his oldest on day -14.
    QTest::newRow("tab 0 team 全组, last contact first")
        << int(ConsoleTab::Potential) << QStringLiteral("总经理") << QStringLiteral("2")
        << Ids{7, 5, 6, 1, 2, 3, 4, 40, 10, 11, 12};
    QTest::newRow("tab 1 team 全组") << int(ConsoleTab::Closed) << QStringLiteral("总经理")
                                     << QStringLiteral("2") << Ids{8, 15};
    QTest::newRow("tab 2 shared pool") << int(ConsoleTab::Shared) << QStringLiteral("张三")
                                       << QStringLiteral("1") << Ids{13, 16};
    QTest::newRow("tab 3 reserve pool") << int(ConsoleTab::Reserve) << QStringLiteral("赵六")
                                        << QStringLiteral("2") << Ids{14};
}

void TestConsoleQuery::listsAreSortedNotReadAlongADateIndex()
{
    QFETCH(int, tab);
    QFETCH(QString, rep);
    QFETCH(QString, scope);
    QFETCH(Ids, ids);
    // The ids and their order must hold on both engines; only the plan below is particular to
    // SQLite.
    QCOMPARE(list(ConsoleTab(tab), {}, rep, scope), ids);
    if (database_->engine() != SqlEngine::SQLite)
        return; // PostgreSQL weighs an index walk against a sort by itself

    // Walking ix_customer_lastdate over a whole team's rows takes several times a sort of them.
    Session session;
    // Builds the statement a second time with the same session values as list(), which gives back
    // ids and not the statement.
    session.setCurrentRep(rep);
    session.setViewScope(scope);
    const BoundSql statement = CustomerConsoleQuery(db(), session).build(ConsoleTab(tab), {}, today);
    // The prefix makes SQLite describe its plan instead of running the query; the parameters are
    // still bound as for the real run.
    orb::QueryRows rows = db().query(QStringLiteral("EXPLAIN QUERY PLAN ") + statement.sql,
                                statement.params);
    QString plan;
    // Column 3 of SQLite's plan rows is the readable detail, one step per row.
    while (rows.next())
        plan += rows.value(3).toString() + QLatin1Char('\n');
    // Naming either date index would mean that rows are fetched in index order, one by one across
    // the table.
    QVERIFY2(!plan.contains(QStringLiteral("ix_customer_lastdate"))
                 && !plan.contains(QStringLiteral("ix_customer_devpdate")),
             qPrintable(plan));
    // SQLite's wording for a full sort. A sort of only the later terms is worded differently and
    // would not match.
    QVERIFY2(plan.contains(QStringLiteral("TEMP B-TREE FOR ORDER BY")), qPrintable(plan));
}

void TestConsoleQuery::teamRepFilter()
{
    // In the team view a rep chosen in 正在跟踪人 narrows every view of tab 0.
    ConsoleSearch search;
    // The blanks around the name have to be trimmed, or the filter would match no rep.
    search.rep = QStringLiteral(" 李四 ");
    search.view = ConsoleView::DueToday;
    // Without the rep this view would give 总经理 the leads 1, 10, 11 and 12, all due today.
    QCOMPARE(list(ConsoleTab::Potential, search, QStringLiteral("总经理"), QStringLiteral("2")), Ids{10});
    search.view = ConsoleView::ByCondition;
    search.name = QStringLiteral("客户1");
    // The name alone fits the open leads 1, 10, 11 and 12; rep and name together leave 10.
    QCOMPARE(list(ConsoleTab::Potential, search, QStringLiteral("总经理"), QStringLiteral("2")), Ids{10});
    // … and is ignored in the personal view.
    search.name.clear();
    // search.rep is still 李四 here, and 张三's own lead 1 must come back all the same.
    search.view = ConsoleView::DueToday;
    QCOMPARE(list(ConsoleTab::Potential, search, QStringLiteral("张三"), QStringLiteral("1")), Ids{1});
}

void TestConsoleQuery::contactDateKinds_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("scope");
    QTest::addColumn<Ids>("ids");

    // The archive's personal list, ten customers, is the starting point from which each date kind
    // takes away.
    const Ids mine = {1, 2, 3, 4, 5, 6, 7, 8, 9, 40};
    // 1 was contacted by 张三 in the range, 2 only by 李四, 3 by 张三 before it.
    QTest::newRow("已联系 personal: own records only") << QStringLiteral("已联系") << QStringLiteral("1") << Ids{1};
    // Customer 2 is listed although 李四 contacted it on day -2, and 3 because 张三's contact on day
    // -20 lies before the range.
    QTest::newRow("未联系 personal: another rep's contact counts as none")
        << QStringLiteral("未联系") << QStringLiteral("1") << sorted(Ids{2, 3, 4, 5, 6, 7, 8, 9, 40});
    // In the team scope 李四 belongs to the group, so his record makes customer 2 count as
    // contacted.
    QTest::newRow("已联系 team A/X") << QStringLiteral("已联系") << QStringLiteral("2") << Ids{1, 2};
    // Follow-up dates from day -5 to today: 1, 8 and 9 are due today, 4 on day -1 and 40 on day
    // -3, while 2 on day 4 lies beyond the end.
    QTest::newRow("回访日期 personal") << QStringLiteral("回访日期") << QStringLiteral("1")
                                    << Ids{1, 4, 8, 9, 40};
    QTest::newRow("a kind the list does not hold: no condition")
        << QStringLiteral("随便") << QStringLiteral("1") << mine;
}

void TestConsoleQuery::contactDateKinds()
{
    QFETCH(QString, kind);
    QFETCH(QString, scope);
    QFETCH(Ids, ids);
    ConsoleSearch search;
    search.dateOn = true;
    search.dateKind = kind;
    // The range runs from 2024-05-10 to 2024-05-15, so the contacts of day -2 fall inside and the
    // one of day -20 outside.
    search.from = day(-5);
    search.to = today;
    QCOMPARE(sorted(list(ConsoleTab::Archive, search, QStringLiteral("张三"), scope)), ids);
}

// Walks through every date kind the archive offers, so a kind added to that list is tested here
// without further work.
void TestConsoleQuery::dateRangeBackwardsListsNothing()
{
    ConsoleSearch search;
    search.dateOn = true;
    // From 15 May to 14 May: no date can satisfy both ends.
    search.from = today;
    search.to = day(-1);
    for (const QString& kind : dateKindTexts(ConsoleTab::Archive)) {
        search.dateKind = kind;
        const Ids ids = list(ConsoleTab::Archive, search, QStringLiteral("张三"), QStringLiteral("1"));
        // Nobody was contacted within no days, so 未联系 lists them all.
        if (kind == QStringLiteral("未联系"))
            QCOMPARE(ids.size(), 10);
        else
            QVERIFY2(ids.isEmpty(), qPrintable(kind));
    }
    // The box unticked: the range does not count.
    search.dateOn = false;
    // Both dates are still reversed; only the tick decides whether they are read, so all ten
    // customers return.
    QCOMPARE(list(ConsoleTab::Archive, search, QStringLiteral("张三"), QStringLiteral("1")).size(), 10);
}

void TestConsoleQuery::repFilterOnlyInTeamView()
{
    // A rep picked in the team view of tab 1 …
    ConsoleSearch search;
    search.rep = QStringLiteral("李四");
    // Without the rep the team's closed customers would be 8 and 15.
    QCOMPARE(list(ConsoleTab::Closed, search, QStringLiteral("张三"), QStringLiteral("2")), Ids{15});
    // … then the personal view still lists the rep's own customers; the same on tab 4.
    QCOMPARE(list(ConsoleTab::Closed, search, QStringLiteral("张三"), QStringLiteral("1")), Ids{8});
    // 李四 owns none of these ten, so a filter that still applied would leave the list empty.
    QCOMPARE(list(ConsoleTab::Archive, search, QStringLiteral("张三"), QStringLiteral("1")).size(), 10);
    // The rep filter also removes the pool customers 13, 14 and 16, which the team's archive would
    // otherwise include.
    QCOMPARE(sorted(list(ConsoleTab::Archive, search, QStringLiteral("张三"), QStringLiteral("2"))),
             (Ids{10, 15}));
}

void TestConsoleQuery::customField()
{
    // c1 is captioned like the fixed 地区: the item filters the spare column field1.
    db().exec(QStringLiteral("UPDATE fieldinfo SET c1 = ?, m3 = ?"),
              {QStringLiteral("地区"), QStringLiteral("来源")});
    // 20 and 21 hold the same 杭州 in different columns, city and field1. Whichever of them a filter
    // on 地区 returns tells which column it used.
    addCustomer(db(), 20, {{QStringLiteral("nowman"), sharedPool}, {QStringLiteral("city"), QStringLiteral("杭州")},
                           {QStringLiteral("backdate"), today}});
    addCustomer(db(), 21, {{QStringLiteral("nowman"), sharedPool}, {QStringLiteral("field1"), QStringLiteral("杭州")},
                           {QStringLiteral("clue3"), QStringLiteral("展会")},
                           {QStringLiteral("devpresult"), QStringLiteral("有意向")}});

    // One filter on the shared pool, with the ids it must leave of 13, 16, 20 and 21.
    struct Case {
        const char* item;
        const char* text;
        Ids ids;
    };
    // Matching is by contained text, for dates and ids as well: 2024-05 finds the customers due on
    // 2024-05-15 and leaves out 21, which was given no date, and 2 finds the ids 20 and 21 but
    // neither 13 nor 16.
    const QList<Case> cases = {
        {"地区", "杭州", {21}},
        {"来源", "展", {21}},
        {"开发结果", "意向", {21}},
        {"回访日期", "2024-05", {13, 16, 20}},
        {"客户ID", "2", {20, 21}},
        {"没有这一项", "杭州", {13, 16, 20, 21}},  // unmapped: no condition
        {"地区", "", {13, 16, 20, 21}},            // no text: no condition
        {"", "杭州", {13, 16, 20, 21}},            // no item: no condition
    };
    for (const Case& c : cases) {
        ConsoleSearch search;
        search.customItem = QString::fromUtf8(c.item);
        search.customText = QString::fromUtf8(c.text);
        QCOMPARE(sorted(list(ConsoleTab::Shared, search, QStringLiteral("张三"), QStringLiteral("1"))),
                 c.ids);
    }
    // A fixed caption still names its own column where no user caption takes it.
    QCOMPARE(consoleCustomColumn(QStringLiteral("地区"), {}), QStringLiteral("city"));
    // The user's caption wins over the fixed one, and m12 leads to clue12 by the same numbering as
    // m3 to clue3.
    QCOMPARE(consoleCustomColumn(QStringLiteral("地区"), {{QStringLiteral("m12"), QStringLiteral("地区")}}),
             QStringLiteral("clue12"));
}

// Each text holds a character with a meaning in SQL or in LIKE and has to find just the one name
// that really contains it.
void TestConsoleQuery::literalFilterTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Ids>("ids");
    // Read as a wildcard, the percent sign would also let in 31, 百分1000公司.
    QTest::newRow("percent") << QStringLiteral("100%") << Ids{30};
    // As a wildcard the underscore stands for any one character and would bring in 33, AxB公司.
    QTest::newRow("underscore") << QStringLiteral("A_B") << Ids{32};
    QTest::newRow("quote") << QStringLiteral("O'Neil") << Ids{34};
    // Taken as an escape, the exclamation mark would vanish and leave a bare x, which 33 contains
    // too.
    QTest::newRow("escape character") << QStringLiteral("!x") << Ids{35};
}

void TestConsoleQuery::literalFilterTexts()
{
    QFETCH(QString, text);
    QFETCH(Ids, ids);
    // The position gives the id: the first name becomes customer 30, the last one 35.
    const QStringList names = {QStringLiteral("百分100%公司"), QStringLiteral("百分1000公司"),
                               QStringLiteral("A_B公司"),      QStringLiteral("AxB公司"),
                               QStringLiteral("O'Neil公司"),   QStringLiteral("叹号!x公司")};
    for (int i = 0; i < names.size(); ++i)
        addCustomer(db(), 30 + i, {{QStringLiteral("nowman"), reservePool},
                                   {QStringLiteral("namefull"), names.at(i)}});
    ConsoleSearch search;
    search.name = text;
    QCOMPARE(list(ConsoleTab::Reserve, search, QStringLiteral("张三"), QStringLiteral("1")), ids);
    // The same through the custom field.
    search.name.clear();
    // The name is cleared first, so that the custom field is the only filter and its own escaping
    // is put to the test.
    search.customItem = QStringLiteral("客户全称");
    search.customText = text;
    QCOMPARE(list(ConsoleTab::Reserve, search, QStringLiteral("张三"), QStringLiteral("1")), ids);
}

// Checks the code's column names against the real table, so that a misspelt or renamed column
// shows up here and not as a failing statement in the console.
void TestConsoleQuery::everyFixedItemNamesAColumn()
{
    const QStringList customerColumns = db().tableColumns(QStringLiteral("customer"));
    for (const QString& item : fixedQueryItems(QueryItemKind::Customer)) {
        // No user captions are passed, so each item has to resolve through the fixed names alone.
        const QString column = consoleCustomColumn(item, {});
        QVERIFY2(!column.isEmpty(), qPrintable(item));
        // Case is ignored because PostgreSQL folds unquoted names to lower case, while the code
        // writes names such as custID.
        QVERIFY2(customerColumns.contains(column, Qt::CaseInsensitive), qPrintable(column));
    }
    // The columns the list statements select are held to the same table.
    for (const QString& column : CustomerConsoleQuery::columns())
        QVERIFY2(customerColumns.contains(column, Qt::CaseInsensitive), qPrintable(column));
}

void TestConsoleQuery::jumpStatements()
{
    Session session;
    session.setCurrentRep(QStringLiteral("张三"));
    // Needs no session: 14 sits in the reserve pool, outside 张三's own customers, and is still
    // found by its id.
    const BoundSql one = CustomerConsoleQuery::oneCustomer(14);
    orb::QueryRows row = db().query(one.sql, one.params);
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toLongLong(), 14);
    // Exactly one row, so the jump cannot show a second customer.
    QVERIFY(!row.next());

    // The name is trimmed and then looked for inside the full names, so more than equal names are
    // found.
    const BoundSql same = CustomerConsoleQuery(db(), session).sameFullName(QStringLiteral(" 客户1 "));
    orb::QueryRows rows = db().query(same.sql, same.params);
    Ids ids;
    while (rows.next())
        ids << rows.value(0).toLongLong();
    // 12 of another group and the pool customers 13, 14 and 16 are among them: the duplicate check
    // is not bound to the rep's scope.
    QCOMPARE(sorted(ids), (Ids{1, 10, 11, 12, 13, 14, 15, 16}));
}

// A caller has to keep these two tabs away from build(), which answers them with an exception and
// not with an empty statement.
void TestConsoleQuery::onlyListTabsHaveStatements()
{
    Session session;
    session.setCurrentRep(QStringLiteral("张三"));
    CustomerConsoleQuery query(db(), session);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, query.build(ConsoleTab::Persons, {}, today));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, query.build(ConsoleTab::Analysis, {}, today));
}

void TestConsoleQuery::rowStyle_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QDate>("lastdate");
    QTest::addColumn<QString>("followstate");
    // Colours travel as plain integers, with 0 in place of an empty optional, which works because
    // neither colour used here is 0.
    QTest::addColumn<int>("column0"); // colour of grid columns 0, 1 and 2; 0 for none
    QTest::addColumn<int>("column1");
    QTest::addColumn<int>("column2");

    const int green = contactedTodayColour;
    const int silver = pausedColour;
    const QString paused = QStringLiteral("暂停跟踪");
    QTest::newRow("tab 0 contacted today") << 0 << today << lead << green << green << green;
    QTest::newRow("tab 0 yesterday") << 0 << day(-1) << lead << 0 << 0 << 0;
    // A customer never contacted has an invalid date, which equals no day and so leaves the row
    // unpainted.
    QTest::newRow("tab 0 never") << 0 << QDate() << lead << 0 << 0 << 0;
    QTest::newRow("tab 1 today") << 1 << today << lead << green << green << green;
    // 暂停跟踪 has no silver mark outside tab 4; the row is green for today's contact alone.
    QTest::newRow("tab 2 today") << 2 << today << paused << green << green << green;
    // Both reasons for a colour are given, and the reserve tab still paints nothing.
    QTest::newRow("tab 3 none") << 3 << today << paused << 0 << 0 << 0;
    // Silver marks column 1 only, whereas green covers the whole row.
    QTest::newRow("tab 4 paused") << 4 << day(-1) << paused << 0 << silver << 0;
    // Today's contact is decided over the pause: column 1 turns green and shows no silver.
    QTest::newRow("tab 4 paused and today: green over silver") << 4 << today << paused << green
                                                              << green << green;
    QTest::newRow("tab 4 today") << 4 << today << lead << green << green << green;
    QTest::newRow("tab 4 nothing") << 4 << day(-1) << lead << 0 << 0 << 0;
}

void TestConsoleQuery::rowStyle()
{
    QFETCH(int, tab);
    QFETCH(QDate, lastdate);
    QFETCH(QString, followstate);
    QFETCH(int, column0);
    QFETCH(int, column1);
    QFETCH(int, column2);
    // Takes the tab, two values of the row and the day, so the rules are tested without a grid or
    // a query.
    const ConsoleRowStyle style = customerRowStyle(ConsoleTab(tab), {lastdate, followstate}, today);
    QCOMPARE(style.colourOf(0).value_or(0), column0);
    QCOMPARE(style.colourOf(1).value_or(0), column1);
    QCOMPARE(style.colourOf(2).value_or(0), column2);
}

ORB_GUILESS_TEST(TestConsoleQuery)
} // namespace tst_console_query
#include "tst_console_query.moc"
