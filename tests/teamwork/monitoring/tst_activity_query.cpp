// The activity lists of the team monitor and the work review on a small company with a set
// day: the date modes, the group scopes with and without a member, the contact views and the
// development-result filter.
#include "teamwork/monitoring/ActivityQuery.h"
#include "teamwork/monitoring/tst_monitoring_fixture.h"
#include "platform/db/Database.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <algorithm>
#include <array>

namespace tst_activity_query {

using namespace orb;
using namespace orb::test;
using namespace orb::test::monitoring;

namespace {

using Ids = QList<qint64>;
using View = ActivityView;
using Kind = ActivityKind;

} // namespace


// One database is filled once and shared by all the tests here, so a test that adds rows must take
// them away again. Some tests run the statements of ActivityQuery::build and compare ids in order;
// others only read the query plan, to hold the statements to certain indexes, with separate
// expectations for SQLite and PostgreSQL.
class TestActivityQuery : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Drops the shared database after the last test; db() must not be called from then on.
    void cleanupTestCase() { database_.reset(); }
    void lists_data();
    void lists();
    void pages_data();
    void pages();
    void contactRecordsReadInTheListsOrder_data();
    void contactRecordsReadInTheListsOrder();
    void contactedCustomersReadOnlyTheIndex_data();
    void contactedCustomersReadOnlyTheIndex();
    void contactedCustomersOfEverybodyFollowTheirOrder_data();
    void contactedCustomersOfEverybodyFollowTheirOrder();
    void contactedCustomersOfEverybodyInTheListsOrder_data();
    void contactedCustomersOfEverybodyInTheListsOrder();

private:
    // A pointer, so that the database is created in initTestCase and not with the test object.
    // db() dereferences it without a check and is valid only between initTestCase and
    // cleanupTestCase.
    std::unique_ptr<TestDatabase> database_;
    Database& db() { return database_->db(); }
};

void TestActivityQuery::initTestCase()
{
    database_ = std::make_unique<TestDatabase>();
    // The ids expected below refer to the rows this call adds. Dates are counted back from the
    // fixture's `day`, before(n) being n days earlier.
    addActivityCompany(db());
}

// Each row gives the arguments of one build() call and the ids it must list, in list order. Most
// rows differ from a neighbour in one argument, which shows what that argument does.
void TestActivityQuery::lists_data()
{
    QTest::addColumn<View>("view");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("manager"); // whose scope; the review's rep is `member`
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QString>("result");
    QTest::addColumn<Ids>("ids");

    const QString boss = QStringLiteral("总经理");
    const QString groupA = QStringLiteral("A组经理");
    const QString a1 = QStringLiteral("a1组长");
    const QString single = QStringLiteral("单日");
    const QString range = QStringLiteral("一段日期");
    const QString zhang = QStringLiteral("张三");
    // An invalid date, passed as the last day in single-day rows: that mode reads only the first.
    const QDate none;

    QTest::newRow("single day is equality") << View::NewOrders << Kind::Monitor << boss << QString()
                                            << single << day << none << QString() << Ids{3, 1};
    // Order 2 comes before 4, so the list runs by date, latest first, and the id only settles ties
    // within a day, as with 3 and 1 above.
    QTest::newRow("range includes both ends")
        << View::NewOrders << Kind::Monitor << boss << QString() << range << before(3)
        << before(1) << QString() << Ids{2, 4};
    QTest::newRow("range of one day") << View::NewOrders << Kind::Monitor << boss << QString()
                                      << range << day << day << QString() << Ids{3, 1};
    // Both dates are set to `day`, yet orders 2 and 4 of earlier days are listed: without a mode
    // the dates are ignored.
    QTest::newRow("empty mode lists all dates") << View::NewOrders << Kind::Monitor << boss << QString()
                                                << QString() << day << day << QString()
                                                << Ids{3, 1, 2, 4};
    // A mode that is not known behaves like an empty one; it neither fails nor lists nothing.
    QTest::newRow("unknown mode lists all dates")
        << View::NewOrders << Kind::Monitor << boss << QString() << QStringLiteral("每周") << day
        << day << QString() << Ids{3, 1, 2, 4};
    QTest::newRow("mode trimmed") << View::NewOrders << Kind::Monitor << boss << QString()
                                  << QStringLiteral(" 单日 ") << before(1) << none << QString()
                                  << Ids{2};
    // Compared with the full list 3, 1, 2, 4, order 3 is missing because its rep is outside group
    // A.
    QTest::newRow("group A without member")
        << View::NewOrders << Kind::Monitor << groupA << QString() << QString() << day << day
        << QString() << Ids{1, 2, 4};
    // The sub-group is narrower than its group: order 2 belongs to 李四, who is in A but not in a1.
    QTest::newRow("sub-group a1") << View::NewOrders << Kind::Monitor << a1 << QString() << QString()
                                  << day << day << QString() << Ids{1, 4};
    QTest::newRow("member inside the scope")
        << View::NewOrders << Kind::Monitor << groupA << QStringLiteral("李四") << QString() << day
        << day << QString() << Ids{2};
    // A member is looked for within the manager's scope and does not replace it, so naming
    // somebody from another group gives an empty list, not that person's orders.
    QTest::newRow("member outside the scope")
        << View::NewOrders << Kind::Monitor << groupA << QStringLiteral("王五") << QString() << day
        << day << QString() << Ids{};
    // The name has to reach the database as a value: the quote must not break the statement, and
    // no rep of that name has an order, so the list is empty.
    QTest::newRow("member with a quote")
        << View::NewOrders << Kind::Monitor << boss << QStringLiteral("O'Neil") << QString() << day
        << day << QString() << Ids{};
    QTest::newRow("全组 whatever add3") << View::NewOrders << Kind::Monitor
                                        << QStringLiteral("全组甲") << QString() << single << day
                                        << none << QString() << Ids{3, 1};
    // In a review the member alone decides whose rows are listed. The boss's scope covers
    // everybody, yet only 张三's orders 1 and 4 appear.
    QTest::newRow("review: the rep alone")
        << View::NewOrders << Kind::Review << boss << zhang << QString() << day << day << QString()
        << Ids{1, 4};
    QTest::newRow("review single day") << View::NewOrders << Kind::Review << a1 << zhang << single
                                       << day << none << QString() << Ids{1};
    QTest::newRow("opportunities by setman")
        << View::NewOpportunities << Kind::Monitor << groupA << QString() << single << day << none
        << QString() << Ids{1};
    QTest::newRow("new customers by devpman")
        << View::NewCustomers << Kind::Monitor << boss << QString() << QString() << day << day
        << QString() << Ids{1, 2};
    QTest::newRow("new customers of group A")
        << View::NewCustomers << Kind::Monitor << groupA << QString() << QString() << day << day
        << QString() << Ids{1};
    // The result filter belongs to lead contacts only; given to another view, it removes nothing.
    QTest::newRow("raw data by collector, result ignored")
        << View::NewRawData << Kind::Monitor << boss << QString() << QString() << day << day
        << QStringLiteral("有意向") << Ids{3, 2, 1};
    QTest::newRow("sources by setman") << View::NewSources << Kind::Monitor << boss << QString()
                                       << single << day << none << QString() << Ids{1};
    QTest::newRow("contact records") << View::ContactRecords << Kind::Monitor << boss << QString()
                                     << single << day << none << QString() << Ids{4, 3, 2, 1};
    // With no mode, record 5 of an earlier day joins the list and comes last in spite of its
    // higher id. Record 4, present in the row above, is outside group A.
    QTest::newRow("contact records of group A")
        << View::ContactRecords << Kind::Monitor << groupA << QString() << QString() << day << day
        << QString() << Ids{3, 2, 1, 5};
    // Group A has the contact records 1, 2 and 3 on this day, yet customer 1 is listed a single
    // time.
    QTest::newRow("contacted customer listed once")
        << View::ContactCustomers << Kind::Monitor << groupA << QString() << single << day << none
        << QString() << Ids{1};
    QTest::newRow("contacted customers of everybody")
        << View::ContactCustomers << Kind::Monitor << boss << QString() << single << day << none
        << QString() << Ids{1, 2};
    QTest::newRow("contacted customers of everybody in a range")
        << View::ContactCustomers << Kind::Monitor << boss << QString() << range << before(5)
        << day << QString() << Ids{1, 2};
    QTest::newRow("contacted customers of a member")
        << View::ContactCustomers << Kind::Monitor << boss << QStringLiteral("王五") << range
        << before(5) << day << QString() << Ids{2};
    // The days are compared with the date of the contact: between before(5) and before(4) 张三
    // contacted customer 2, so customer 1 stays out.
    QTest::newRow("contacted customers in the range, by the contact's date")
        << View::ContactCustomers << Kind::Review << boss << zhang << range << before(5)
        << before(4) << QString() << Ids{2};
    // An empty result means any result. The next row asks for one result, with blanks around it
    // that are trimmed before comparing, and keeps only 1.
    QTest::newRow("lead contacts, any result")
        << View::LeadContacts << Kind::Monitor << boss << QString() << single << day << none
        << QString() << Ids{2, 1};
    QTest::newRow("lead contacts, one result")
        << View::LeadContacts << Kind::Monitor << boss << QString() << single << day << none
        << QStringLiteral(" 有意向 ") << Ids{1};
    QTest::newRow("lead contacts of group B") << View::LeadContacts << Kind::Monitor
                                              << QStringLiteral("王五") << QString() << QString()
                                              << day << day << QString() << Ids{};
}

void TestActivityQuery::lists()
{
    QFETCH(View, view);
    QFETCH(Kind, kind);
    QFETCH(QString, manager);
    QFETCH(QString, member);
    QFETCH(QString, mode);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QString, result);
    QFETCH(Ids, ids);

    // The scope is looked up from the manager's name for each row, so the rows also cover how
    // GroupScope::ofRep reads the users of the fixture.
    const BoundSql sql = ActivityQuery::build(view, kind, GroupScope::ofRep(db(), manager), member,
                                              mode, first, last, result);
    orb::QueryRows rows = db().query(sql.sql, sql.params);
    Ids listed;
    // The key column differs from view to view; asking keyColumn() for it lets one loop read all
    // of them.
    while (rows.next())
        listed << rows.value(ActivityQuery::keyColumn(view)).toLongLong();
    QCOMPARE(listed, ids);
}

void TestActivityQuery::pages_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("selector");
    QTest::addColumn<int>("view"); // -1: no view

    QTest::newRow("orders") << 0 << QString() << int(View::NewOrders);
    // Page 1 ignores the selector: the same text picks ContactCustomers on page 8 but changes
    // nothing here.
    QTest::newRow("opportunities") << 1 << QStringLiteral("新联系客户") << int(View::NewOpportunities);
    // The hidden pages have no view at all, so the caller gets an empty optional.
    QTest::newRow("hidden 新联系客户 page") << 2 << QString() << -1;
    QTest::newRow("hidden 新开发线索 page") << 5 << QString() << -1;
    QTest::newRow("customers") << 4 << QString() << int(View::NewCustomers);
    QTest::newRow("raw data") << 6 << QString() << int(View::NewRawData);
    QTest::newRow("sources") << 7 << QString() << int(View::NewSources);
    // Page 8 is shared by three views and the selector chooses among them, with blanks at its ends
    // ignored.
    QTest::newRow("contact records") << 8 << QStringLiteral("新联系记录") << int(View::ContactRecords);
    QTest::newRow("contact customers") << 8 << QStringLiteral(" 新联系客户 ")
                                       << int(View::ContactCustomers);
    QTest::newRow("lead contacts") << 8 << QStringLiteral("线索开发联系") << int(View::LeadContacts);
    // An unknown or empty selector on page 8 gives no view; there is no default among the three.
    QTest::newRow("unknown selector") << 8 << QStringLiteral("别的") << -1;
    QTest::newRow("empty selector") << 8 << QString() << -1;
}

void TestActivityQuery::pages()
{
    QFETCH(int, page);
    QFETCH(QString, selector);
    QFETCH(int, view);
    const std::optional<View> found = ActivityQuery::viewOfPage(page, selector);
    // The empty optional is turned into -1, so that the hidden pages and unknown selectors can be
    // compared in the same way as real views.
    QCOMPARE(found ? int(*found) : -1, view);
}

void TestActivityQuery::contactRecordsReadInTheListsOrder_data()
{
    QTest::addColumn<QString>("mode");
    // In this mode only the first date counts, so the plan is for the single day before(30); the
    // month runs from there to `day`.
    QTest::newRow("one day") << QStringLiteral("单日");
    QTest::newRow("a month") << QStringLiteral("一段日期");
}

// The whole team's contact records of some days, latest first: the first page is read from the
// index of day and record in the list's order, never sorted out of every record of those days.
void TestActivityQuery::contactRecordsReadInTheListsOrder()
{
    QFETCH(QString, mode);
    BoundSql sql = ActivityQuery::build(View::ContactRecords, Kind::Monitor, GroupScope::ofRep(db(), QStringLiteral("总经理")),
                                        {}, mode, before(30), day, {});
    // The limit is part of what is tested: a planner that needs only the first rows has reason to
    // walk an index in order. The wrapper adds no placeholder, so the bound parameters still fit
    // the statement.
    sql.sql = QStringLiteral("SELECT * FROM (%1) orb_page LIMIT 2001").arg(sql.sql);
    const QString plan = TestDatabase::planOf(db(), sql);
    // The engines need different indexes for the same order. In an ordinary SQLite table each
    // index entry ends with the rowid, while PostgreSQL must have the record id as a second column
    // to keep the records of one day in order.
    const bool sqlite = database_->engine() == SqlEngine::SQLite;
    QVERIFY2(plan.contains(sqlite ? QStringLiteral("ix_contact_contactdate") : QStringLiteral("ix_contact_contactdate_contactid")),
             qPrintable(plan));
    // SQLite reports a sort as a temporary B-tree and PostgreSQL as a Sort node. Either one would
    // mean reading all the records of those days before the first could be shown.
    QVERIFY2(!plan.contains(QStringLiteral("TEMP B-TREE")) && !plan.contains(QStringLiteral("Sort")), qPrintable(plan));
}

void TestActivityQuery::contactedCustomersReadOnlyTheIndex_data()
{
    QTest::addColumn<QString>("manager");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("index");
    // Both indexes hold the same four columns, so either can answer without the table. The leading
    // column makes the difference: the date when no rep is given, the rep when the reps are known
    // and each has one stretch of dates to read.
    const QString byDate = QStringLiteral("ix_contact_contactdate_xsdb_custid_contactid");
    const QString byRep = QStringLiteral("ix_contact_xsdb_contactdate_custid_contactid");
    QTest::newRow("everybody, a month") << QStringLiteral("总经理") << QString()
                                        << QStringLiteral("一段日期") << byDate;
    QTest::newRow("everybody, one day") << QStringLiteral("总经理") << QString()
                                        << QStringLiteral("单日") << byDate;
    QTest::newRow("group A, a month") << QStringLiteral("A组经理") << QString()
                                      << QStringLiteral("一段日期") << byRep;
    // A single member uses the same index as a group, being one rep where the group has several.
    QTest::newRow("one member, a month") << QStringLiteral("A组经理") << QStringLiteral("张三")
                                         << QStringLiteral("一段日期") << byRep;
}

// A whole company's month of contact records is about a hundred thousand rows: the list of
// contacted customers takes their customer ids from an index, never from the records: by date
// for everybody, by rep and date for a group or a member.
void TestActivityQuery::contactedCustomersReadOnlyTheIndex()
{
    QFETCH(QString, manager);
    QFETCH(QString, member);
    QFETCH(QString, mode);
    QFETCH(QString, index);
    const BoundSql sql = ActivityQuery::build(View::ContactCustomers, Kind::Monitor,
                                              GroupScope::ofRep(db(), manager), member, mode,
                                              before(30), day, {});
    const bool sqlite = database_->engine() == SqlEngine::SQLite;
    const QString plan = TestDatabase::planOf(db(), sql);
    if (sqlite) {
        // SQLite says COVERING only when the index holds every column the query needs from that
        // table; a plain USING INDEX would mean a visit to the record for each entry.
        QVERIFY2(plan.contains(QStringLiteral("COVERING INDEX ") + index), qPrintable(plan));
        return;
    }
    // PostgreSQL weighs the two indexes by its statistics, which tables this small do not have:
    // here, whichever it takes, it reads contact through an index alone.
    const QStringList lines = plan.split(QLatin1Char('\n'));
    // Without this check the loop below would pass on a plan that never mentions contact.
    QVERIFY2(std::any_of(lines.cbegin(), lines.cend(),
                         [](const QString& line) { return line.contains(u" on contact"); }),
             qPrintable(plan));
    // Each node that reads contact must be an index-only scan; one that also fetches the records
    // fails the test, even beside others that do not.
    for (const QString& line : lines)
        if (line.contains(u" on contact"))
            QVERIFY2(line.contains(u"Index Only Scan"), qPrintable(plan));
}

void TestActivityQuery::contactedCustomersOfEverybodyFollowTheirOrder_data()
{
    QTest::addColumn<QString>("manager");
    QTest::addColumn<QString>("member");
    // True when the customers are to be read along the list's order, false when they are to be
    // sought by id and sorted afterwards.
    QTest::addColumn<bool>("alongOrder");
    QTest::newRow("everybody") << QStringLiteral("总经理") << QString() << true;
    QTest::newRow("group A") << QStringLiteral("A组经理") << QString() << false;
    // The scope covers everybody, but a named member narrows the contacts all the same, so this
    // row expects the plan of a group.
    QTest::newRow("one member of everybody") << QStringLiteral("总经理") << QStringLiteral("张三")
                                             << false;
}

// A month of the whole team's contacts reaches about half of all customers: they are read along
// the lastdate index in the list's order, with no sort of the whole list; a group's or a
// member's customers are sought by their ids.
void TestActivityQuery::contactedCustomersOfEverybodyFollowTheirOrder()
{
    QFETCH(QString, manager);
    QFETCH(QString, member);
    QFETCH(bool, alongOrder);
    const bool sqlite = database_->engine() == SqlEngine::SQLite;
    // On PostgreSQL only the row for everybody is judged.
    if (!sqlite && !alongOrder)
        QSKIP("PostgreSQL chooses between the two by its statistics");
    const BoundSql sql = ActivityQuery::build(View::ContactCustomers, Kind::Monitor,
                                              GroupScope::ofRep(db(), manager), member,
                                              QStringLiteral("一段日期"), before(30), day, {});
    const QString plan = TestDatabase::planOf(db(), sql);
    if (sqlite) {
        // The two comparisons go together and work both ways. For everybody the lastdate index
        // supplies the order and no sort may appear; for a group or a member that scan must be
        // absent and the sort present, since customers found by id come in no useful order.
        QCOMPARE(plan.contains(QStringLiteral("SCAN customer USING INDEX ix_customer_lastdate")), alongOrder);
        QCOMPARE(plan.contains(QStringLiteral("TEMP B-TREE FOR ORDER BY")), !alongOrder);
        return;
    }
    // PostgreSQL reads the customers backwards along lastdate and custID, the contacted ids
    // hashed once: no join, so neither workers of its own nor a sort of their results.
    QVERIFY2(plan.contains(QStringLiteral("Backward using ix_customer_lastdate_custid")), qPrintable(plan));
    QVERIFY2(plan.contains(QStringLiteral("hashed SubPlan")), qPrintable(plan));
    // Gather would also match Gather Merge, so a plan with parallel workers fails in either form.
    QVERIFY2(!plan.contains(QStringLiteral("Sort")) && !plan.contains(QStringLiteral("Gather")),
             qPrintable(plan));
}

void TestActivityQuery::contactedCustomersOfEverybodyInTheListsOrder_data()
{
    QTest::addColumn<QString>("mode");
    // Only the first day varies; the test itself ends the range at before(50).
    QTest::addColumn<QDate>("first");
    QTest::addColumn<Ids>("ids");
    // 31 and 32 share their last day; 35 was contacted last; 36 outside the days; 37 only by
    // the record 0, which lists nobody.
    QTest::newRow("some days") << QStringLiteral("一段日期") << before(70) << Ids{35, 32, 31, 34};
    // On this day there are the records 301, 303 and 0. The first two bring 31 and 32; customer 37
    // has only record 0 and is left out. 34 was contacted a day earlier and 35 five days later.
    QTest::newRow("one day") << QStringLiteral("单日") << before(60) << Ids{32, 31};
}

// The whole team's contacted customers, whichever way the statement is planned: each listed
// once, latest last contact first, the newer customer first among those of one day.
void TestActivityQuery::contactedCustomersOfEverybodyInTheListsOrder()
{
    QFETCH(QString, mode);
    QFETCH(QDate, first);
    QFETCH(Ids, ids);
    // Declared before the inserts, so the rows go even when a comparison fails and returns early;
    // the other tests share this database. The deletes go by id, so the fixture's own contacts
    // must keep ids from 1 to 300 and its customers ids up to 30.
    const auto gone = qScopeGuard([this] {
        db().exec(QStringLiteral("DELETE FROM contact WHERE contactID = 0 OR contactID > 300"));
        db().exec(QStringLiteral("DELETE FROM customer WHERE custID > 30"));
    });
    // Each pair is a customer id and how many days before `day` its lastdate lies. 37 and 36 have
    // the latest dates, so they would head the list if they were wrongly let in.
    const QList<std::pair<int, int>> lastContacted = {{31, 60}, {32, 60}, {34, 61}, {35, 59}, {36, 58}, {37, 57}};
    for (const auto& [id, daysBefore] : lastContacted)
        addRow(db(), QStringLiteral("customer"), {{QStringLiteral("custID"), id}, {QStringLiteral("lastdate"), before(daysBefore)}});
    // Each entry is a record id, a customer id and the days before `day`. Customer 31 has two
    // records in the range and must still appear once. Record 306 is 80 days back, outside the
    // range from 70 to 50.
    const QList<std::array<int, 3>> contacts = {
        {301, 31, 60}, {302, 31, 62}, {303, 32, 60}, {304, 34, 61}, {305, 35, 55}, {306, 36, 80}, {0, 37, 60}};
    for (const auto& [id, customer, daysBefore] : contacts)
        addRow(db(), QStringLiteral("contact"),
               {{QStringLiteral("contactID"), id}, {QStringLiteral("custID"), customer},
                {QStringLiteral("xsdb"), QStringLiteral("张三")}, {QStringLiteral("contactdate"), before(daysBefore)}});

    // Selection goes by the contact's date and order by the customer's lastdate. From before(70)
    // on, the customers found are 31, 32, 34 and 35, with lastdates 60, 60, 61 and 59 days back.
    // That puts 35 first and 34 last, and 32 ahead of 31 by its higher id.
    const BoundSql sql = ActivityQuery::build(View::ContactCustomers, Kind::Monitor,
                                              GroupScope::ofRep(db(), QStringLiteral("总经理")), {},
                                              mode, first, before(50), {});
    orb::QueryRows rows = db().query(sql.sql, sql.params);
    Ids listed;
    while (rows.next())
        listed << rows.value(QStringLiteral("custID")).toLongLong();
    // Compares the whole sequence, so a customer listed twice or in the wrong place fails as
    // surely as a missing one.
    QCOMPARE(listed, ids);
}

ORB_GUILESS_TEST(TestActivityQuery)
} // namespace tst_activity_query
#include "tst_activity_query.moc"
