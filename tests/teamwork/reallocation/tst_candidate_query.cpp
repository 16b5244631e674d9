// The reallocation console's candidate lists on a small company with a set day: every filter of
// every tab, the group scopes, the two quick views at their day bounds, the contact kinds, the
// query items, and names with a quote, a percent sign and an underscore.
#include "teamwork/reallocation/CandidateQuery.h"
#include "teamwork/reallocation/tst_reallocation_fixture.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QSqlQuery>
#include <QTest>

namespace tst_candidate_query {

using namespace orb;
using namespace orb::test;
using namespace orb::test::reallocation;

namespace {

using Ids = QList<qint64>;
using Tab = ReallocationTab;

} // namespace


// Table-driven slots share one company, filled once and only read afterwards. run() turns a tab,
// filters, mode and manager into a statement and returns its ids; lists() compares them in order
// and noStatement() expects none to be built. The last two tests look past the rows, at the query
// plan and at the statements a paged Dataset sends.
class TestCandidateQuery : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase() { database_.reset(); }
    void lists_data();
    void lists();
    void noStatement_data();
    void noStatement();
    void noOrderKeysComeFromAnIndexAlone();
    void keyOrderedListsPageAlongTheKey_data();
    void keyOrderedListsPageAlongTheKey();

private:
    // The listed ids; nothing when no statement runs.
    std::optional<Ids> run(Tab tab, const CandidateFilters& filters, const QString& mode,
                           const QString& manager);

    // Empty until initTestCase() and again after cleanupTestCase(); db() dereferences it
    // unchecked, so it may be called only between the two.
    std::unique_ptr<TestDatabase> database_;
    Database& db() { return database_->db(); }
};

// Runs once, not before each row, so the expected ids below all rest on the same data. A row added
// to the company can change several lists at once.
void TestCandidateQuery::initTestCase()
{
    database_ = std::make_unique<TestDatabase>();
    addReallocationCompany(db());
}

// The manager's name becomes a group scope, and the day is passed in as a fixed value, so the date
// bounds do not move with the clock.
std::optional<Ids> TestCandidateQuery::run(Tab tab, const CandidateFilters& filters,
                                           const QString& mode, const QString& manager)
{
    const std::optional<BoundSql> sql = CandidateQuery::build(
        db().dialect(), tab, filters, mode, GroupScope::ofRep(db(), manager), today);
    // No statement is kept apart from an empty list: nullopt means build() declined, while an
    // empty Ids means the query ran and matched no row.
    if (!sql)
        return std::nullopt;
    // Just the text and its parameters are passed on, not the separate order member, so the rows
    // come in whatever order the statement text itself asks for.
    orb::QueryRows rows = db().query(sql->sql, sql->params);
    Ids ids;
    // The id is read by the tab's own key column, so the same number on two tabs stands for
    // different records.
    while (rows.next())
        ids << rows.value(CandidateQuery::keyColumn(tab)).toLongLong();
    return ids;
}

void TestCandidateQuery::lists_data()
{
    // Each row below must stream its values in this column order and with exactly these types. Qt
    // Test checks that at run time, not when compiling.
    QTest::addColumn<Tab>("tab");
    QTest::addColumn<CandidateFilters>("filters");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("manager");
    QTest::addColumn<Ids>("ids");

    const QString byCondition = candidateByCondition();
    const QString all = candidateAll();
    const QString boss = QStringLiteral("总经理");
    const QString groupA = QStringLiteral("A组经理");
    // Starts from default filters and lets the lambda change just the fields under test, so the
    // rest of the row stays at its defaults.
    auto f = [](auto set) {
        CandidateFilters filters;
        set(filters);
        return filters;
    };
    // The bounds are counted back from the set day, the older one first: dates(kind, 3, 0) runs
    // from three days ago up to the day itself. dateOn has to be set, or the range is ignored, as
    // the "date box off" row shows.
    auto dates = [](const char* kind, int fromAgo, int toAgo) {
        CandidateFilters filters;
        filters.dateOn = true;
        filters.dateKind = QString::fromUtf8(kind);
        filters.from = daysAgo(fromAgo);
        filters.to = daysAgo(toAgo);
        return filters;
    };

    // Customers: scopes. The whole company sees the pool; a group lead never does.
    QTest::newRow("customers 全部 全组") << Tab::Customers << CandidateFilters{} << all << boss
                                     << Ids{1, 2, 3, 4, 5};
    QTest::newRow("customers 全部 group A") << Tab::Customers << CandidateFilters{} << all
                                          << groupA << Ids{1, 2, 5};
    // The scopes nest: the whole company gives 1 to 5, group A gives 1, 2 and 5, and its sub-group
    // a1 gives 1 and 5.
    QTest::newRow("customers 全部 sub-group a1") << Tab::Customers << CandidateFilters{} << all
                                               << QStringLiteral("a1组长") << Ids{1, 5};
    // Under 按条件查询 this name finds customer 1 alone; under 全部 the same filter leaves the five
    // customers in place.
    QTest::newRow("customers 全部 ignores the filters")
        << Tab::Customers << f([](auto& x) { x.name = QStringLiteral("O'Neil"); }) << all << boss
        << Ids{1, 2, 3, 4, 5};
    QTest::newRow("customers pool holder, 全组")
        << Tab::Customers << f([](auto& x) { x.holder = QStringLiteral("协同跟踪"); })
        << byCondition << boss << Ids{4};
    // The filter that finds customer 4 for the whole company finds nothing here. The statement
    // still has to be built and run, because lists() fails when there is none.
    QTest::newRow("customers pool holder, group lead")
        << Tab::Customers << f([](auto& x) { x.holder = QStringLiteral("协同跟踪"); })
        << byCondition << groupA << Ids{};
    // Each filter.
    QTest::newRow("customers name with a quote")
        << Tab::Customers << f([](auto& x) { x.name = QStringLiteral(" O'Neil "); })
        << byCondition << boss << Ids{1};
    // As a LIKE wildcard the percent sign would match any name and list five customers. One id
    // shows that it is searched for as a plain character.
    QTest::newRow("customers name % literal")
        << Tab::Customers << f([](auto& x) { x.name = QStringLiteral("%"); }) << byCondition
        << boss << Ids{2};
    // An unescaped underscore stands for any single character in LIKE and would match every name
    // that is not empty; here it has to find customer 3 alone.
    QTest::newRow("customers name _ literal")
        << Tab::Customers << f([](auto& x) { x.name = QStringLiteral("_"); }) << byCondition
        << boss << Ids{3};
    // The result 1 and 5 is the yardstick for the later rows that add an ignored date or caption
    // to this same holder.
    QTest::newRow("customers holder") << Tab::Customers
                                      << f([](auto& x) { x.holder = QStringLiteral("张三"); })
                                      << byCondition << boss << Ids{1, 5};
    QTest::newRow("customers step") << Tab::Customers
                                    << f([](auto& x) { x.step = QStringLiteral("成交"); })
                                    << byCondition << boss << Ids{2};
    QTest::newRow("customers region") << Tab::Customers
                                      << f([](auto& x) { x.region = QStringLiteral("杭州"); })
                                      << byCondition << boss << Ids{1};
    QTest::newRow("customers relation") << Tab::Customers
                                        << f([](auto& x) { x.relation = QStringLiteral("大客户"); })
                                        << byCondition << boss << Ids{1};
    QTest::newRow("customers sort") << Tab::Customers
                                    << f([](auto& x) { x.sort = QStringLiteral("A类"); })
                                    << byCondition << boss << Ids{1};
    QTest::newRow("customers followstate")
        << Tab::Customers << f([](auto& x) { x.followState = QStringLiteral("暂停跟踪"); })
        << byCondition << boss << Ids{3};
    QTest::newRow("customers 回访日期 both ends included")
        << Tab::Customers << dates("回访日期", 3, 0) << byCondition << boss << Ids{1, 2, 4};
    // From is the set day and to is three days earlier. The bounds are not swapped, so the
    // statement runs and matches nothing.
    QTest::newRow("customers 回访日期 from after to")
        << Tab::Customers << dates("回访日期", 0, 3) << byCondition << boss << Ids{};
    // Customers 1 and 2 both fall in this two-day window, yet the month-long quick view further
    // down lists 2 and not 1.
    QTest::newRow("customers 最近联系日期") << Tab::Customers << dates("最近联系日期", 31, 30)
                                         << byCondition << boss << Ids{1, 2};
    // From and to are the same day. The range still finds a customer, which it could not do if
    // either end were left out.
    QTest::newRow("customers 创建日期") << Tab::Customers << dates("创建日期", 60, 60)
                                     << byCondition << boss << Ids{1};
    QTest::newRow("customers 收集日期") << Tab::Customers << dates("收集日期", 95, 95)
                                     << byCondition << boss << Ids{4};
    QTest::newRow("customers 已联系 全组") << Tab::Customers << dates("已联系", 1, 0)
                                      << byCondition << boss << Ids{1, 2};
    // 王五's contact with customer 2 is outside group A: there it counts as not contacted.
    QTest::newRow("customers 已联系 group A") << Tab::Customers << dates("已联系", 1, 0)
                                          << byCondition << groupA << Ids{1};
    // The complement of the row above within the scope: group A holds 1, 2 and 5, customer 1
    // counts as contacted, so 2 and 5 remain.
    QTest::newRow("customers 未联系 group A") << Tab::Customers << dates("未联系", 1, 0)
                                          << byCondition << groupA << Ids{2, 5};
    // The holder supplies a real condition, so a statement is built at all. The ids equal those of
    // the plain holder row, which shows that the date part was dropped and did not empty the list.
    QTest::newRow("customers unknown date kind adds nothing")
        << Tab::Customers << f([](auto& x) {
               x.holder = QStringLiteral("张三");
               x.dateOn = true;
               x.dateKind = QStringLiteral("下次日期");
               x.from = daysAgo(0);
               x.to = daysAgo(0);
           })
        << byCondition << boss << Ids{1, 5};
    // dateOn keeps its default here. Applying the range would drop customer 5, who is already
    // missing from the wider 3-to-0 range of the same date kind above.
    QTest::newRow("customers date box off")
        << Tab::Customers << f([](auto& x) {
               x.holder = QStringLiteral("张三");
               x.dateKind = QStringLiteral("回访日期");
               x.from = daysAgo(0);
               x.to = daysAgo(0);
           })
        << byCondition << boss << Ids{1, 5};
    // A caption set by the user wins over a fixed item of the same name: with c1 captioned 地区 the
    // text 华东 finds customer 1, while the next row, without captions, searches another field under
    // the same word.
    QTest::newRow("customers user caption 地区 names field1")
        << Tab::Customers << f([](auto& x) {
               x.customItem = QStringLiteral("地区");
               x.customText = QStringLiteral("华东");
               x.captions = {{QStringLiteral("c1"), QStringLiteral("地区")}};
           })
        << byCondition << boss << Ids{1};
    QTest::newRow("customers fixed caption 地区")
        << Tab::Customers << f([](auto& x) {
               x.customItem = QStringLiteral("地区");
               x.customText = QStringLiteral("上海");
           })
        << byCondition << boss << Ids{2, 4};
    // The item text is matched against known captions and does not reach the SQL as it stands. If
    // it did, the OR would list all five customers instead of the holder's 1 and 5.
    QTest::newRow("customers unknown caption adds nothing")
        << Tab::Customers << f([](auto& x) {
               x.holder = QStringLiteral("张三");
               x.customItem = QStringLiteral("custID) OR (1=1");
               x.customText = QStringLiteral("x");
           })
        << byCondition << boss << Ids{1, 5};
    // The quick views ignore every filter; the day bounds are strict.
    const CandidateFilters narrow = f([](auto& x) { x.holder = QStringLiteral("张三"); });
    QTest::newRow("customers not contacted for a month")
        << Tab::Customers << narrow << candidateNotContactedMonth() << boss << Ids{2, 4, 5};
    // The whole company's 2, 4 and 5 cut down to group A's 1, 2 and 5 leaves 2 and 5.
    QTest::newRow("customers not contacted for a month, group A")
        << Tab::Customers << narrow << candidateNotContactedMonth() << groupA << Ids{2, 5};
    // The ids are not in key order on purpose: this view puts the oldest development date first,
    // and lists() compares the sequence, not just the set.
    QTest::newRow("customers no order for two months")
        << Tab::Customers << narrow << candidateNoOrderTwoMonths() << boss << Ids{4, 3, 5};
    QTest::newRow("customers no order for two months, group A")
        << Tab::Customers << narrow << candidateNoOrderTwoMonths() << groupA << Ids{5};

    // Opportunities.
    QTest::newRow("opportunities 全部 group A") << Tab::Opportunities << CandidateFilters{} << all
                                              << groupA << Ids{1, 2};
    // From here on the ids are opportunity keys, no longer customer keys.
    QTest::newRow("opportunities name") << Tab::Opportunities
                                        << f([](auto& x) { x.name = QStringLiteral("客户3"); })
                                        << byCondition << boss << Ids{3};
    QTest::newRow("opportunities product") << Tab::Opportunities
                                           << f([](auto& x) { x.product = QStringLiteral("茶具"); })
                                           << byCondition << boss << Ids{2};
    // The shared holder field serves as the seller on this tab, as it serves as the developer on
    // the raw data tab.
    QTest::newRow("opportunities seller") << Tab::Opportunities
                                          << f([](auto& x) { x.holder = QStringLiteral("张三"); })
                                          << byCondition << boss << Ids{1};
    QTest::newRow("opportunities region, group A")
        << Tab::Opportunities << f([](auto& x) { x.region = QStringLiteral("上海"); })
        << byCondition << groupA << Ids{1, 2};
    QTest::newRow("opportunities step")
        << Tab::Opportunities << f([](auto& x) { x.sellStep = QStringLiteral("初步接触"); })
        << byCondition << boss << Ids{1, 3};
    QTest::newRow("opportunities 创建日期") << Tab::Opportunities << dates("创建日期", 15, 15)
                                         << byCondition << boss << Ids{2};
    QTest::newRow("opportunities item 总金额")
        << Tab::Opportunities << f([](auto& x) {
               x.customItem = QStringLiteral("总金额");
               x.customText = QStringLiteral("2000");
           })
        << byCondition << boss << Ids{2};

    // Orders.
    QTest::newRow("orders 全部 group A") << Tab::Orders << CandidateFilters{} << all << groupA
                                       << Ids{1, 2};
    QTest::newRow("orders name") << Tab::Orders
                                 << f([](auto& x) { x.name = QStringLiteral("客户2"); })
                                 << byCondition << boss << Ids{2};
    QTest::newRow("orders holder") << Tab::Orders
                                   << f([](auto& x) { x.holder = QStringLiteral("王五"); })
                                   << byCondition << boss << Ids{3};
    QTest::newRow("orders money back") << Tab::Orders
                                       << f([](auto& x) { x.moneyBack = QStringLiteral("未回款"); })
                                       << byCondition << groupA << Ids{1};
    QTest::newRow("orders 回款日期") << Tab::Orders << dates("回款日期", 2, 1) << byCondition
                                  << boss << Ids{2};

    // Raw data: the tocust condition always applies to 按条件查询, never to 全部.
    QTest::newRow("raw data 全部 lists both") << Tab::RawData << CandidateFilters{} << all
                                            << boss << Ids{1, 2, 3, 4};
    // Default filters are enough for a statement here, unlike on the customer, opportunity and
    // order tabs, because the converted flag is itself a condition.
    QTest::newRow("raw data unconverted") << Tab::RawData << CandidateFilters{} << byCondition
                                          << boss << Ids{1, 3, 4};
    // Together with the row above this splits the four records: 1, 3 and 4 are unconverted, 2 is
    // converted, and no record shows up in both.
    QTest::newRow("raw data converted") << Tab::RawData
                                        << f([](auto& x) { x.converted = true; }) << byCondition
                                        << boss << Ids{2};
    QTest::newRow("raw data calling, group A")
        << Tab::RawData << f([](auto& x) { x.calling = QStringLiteral("机械"); }) << byCondition
        << groupA << Ids{4};
    QTest::newRow("raw data developer") << Tab::RawData
                                        << f([](auto& x) { x.holder = QStringLiteral("王五"); })
                                        << byCondition << boss << Ids{3};
    // The date range is added to the unconverted condition and does not replace it, so a converted
    // record would not be listed whatever its date.
    QTest::newRow("raw data 开发日期") << Tab::RawData << dates("开发日期", 3, 1) << byCondition
                                    << boss << Ids{1, 3};

    // Sources: no scope, no mode.
    QTest::newRow("sources all, group lead") << Tab::Sources << CandidateFilters{} << QString()
                                             << groupA << Ids{1, 2};
    // The mode is an empty string, yet the filter takes effect, so on this tab the filters do not
    // depend on choosing 按条件查询.
    QTest::newRow("sources title") << Tab::Sources
                                   << f([](auto& x) { x.title = QStringLiteral("展会"); })
                                   << QString() << boss << Ids{2};
    QTest::newRow("sources collector") << Tab::Sources
                                       << f([](auto& x) { x.collectman = QStringLiteral("张"); })
                                       << QString() << boss << Ids{1};
    QTest::newRow("sources type") << Tab::Sources
                                  << f([](auto& x) { x.type = QStringLiteral("网站"); })
                                  << QString() << boss << Ids{1};
    QTest::newRow("sources area") << Tab::Sources
                                  << f([](auto& x) { x.area = QStringLiteral("北京"); })
                                  << QString() << boss << Ids{2};
    // A condition without a match still yields a statement and an empty list, not a missing
    // statement.
    QTest::newRow("sources calling") << Tab::Sources
                                     << f([](auto& x) { x.calling = QStringLiteral("机械"); })
                                     << QString() << boss << Ids{};
}

void TestCandidateQuery::lists()
{
    QFETCH(Tab, tab);
    QFETCH(CandidateFilters, filters);
    QFETCH(QString, mode);
    QFETCH(QString, manager);
    QFETCH(Ids, ids);
    const std::optional<Ids> listed = run(tab, filters, mode, manager);
    // QVERIFY returns from the test when it fails, so the next line never dereferences an empty
    // optional.
    QVERIFY(listed);
    // QList equality includes the order, so a right set in the wrong sequence fails too.
    QCOMPARE(*listed, ids);
}

// Cases where build() must return nothing. There is no column for ids, since no query runs, nor
// for the manager, which noStatement() fixes.
void TestCandidateQuery::noStatement_data()
{
    QTest::addColumn<Tab>("tab");
    QTest::addColumn<CandidateFilters>("filters");
    QTest::addColumn<QString>("mode");

    // An item that matches no caption adds no condition. In lists_data() a holder stood beside
    // such an item; here it stands alone, so nothing is left to search by.
    CandidateFilters unknownItem;
    unknownItem.customItem = QStringLiteral("无此项");
    unknownItem.customText = QStringLiteral("x");
    // Text made of spaces counts as empty. The same trimming lets the quoted name with a space at
    // each end find its customer in lists_data().
    CandidateFilters blank;
    blank.name = QStringLiteral("   ");
    // A conditional query without a condition must not fall back to listing the whole company,
    // which is what 全部 is for.
    QTest::newRow("customers without a condition") << Tab::Customers << CandidateFilters{}
                                                   << candidateByCondition();
    QTest::newRow("blank text is no condition") << Tab::Customers << blank
                                                << candidateByCondition();
    QTest::newRow("an unknown caption alone") << Tab::Customers << unknownItem
                                              << candidateByCondition();
    QTest::newRow("opportunities without a condition")
        << Tab::Opportunities << CandidateFilters{} << candidateByCondition();
    QTest::newRow("orders without a condition") << Tab::Orders << CandidateFilters{}
                                                << candidateByCondition();
    QTest::newRow("an unknown mode") << Tab::Opportunities << blank << QStringLiteral("其它");
    // The quick views belong to the customer tab; asked for on another tab they give no statement
    // instead of an unfiltered list.
    QTest::newRow("a quick view off the customer tab")
        << Tab::Orders << CandidateFilters{} << candidateNotContactedMonth();
}

void TestCandidateQuery::noStatement()
{
    QFETCH(Tab, tab);
    QFETCH(CandidateFilters, filters);
    QFETCH(QString, mode);
    // The widest scope is used, so a missing statement comes from the filters or the mode and not
    // from a narrow group.
    QVERIFY(!run(tab, filters, mode, QStringLiteral("总经理")));
}

// 已开发2个月以上还未有订单 of the whole team: SQLite reads the keys of the customers still 潜在,
// oldest first, from an index alone, without a row to test each one's state and without a sort.
void TestCandidateQuery::noOrderKeysComeFromAnIndexAlone()
{
    // The checks below read the wording of SQLite's query plan, so they have no meaning on the
    // other engine.
    if (TestDatabase::usesPostgres())
        QSKIP("PostgreSQL scans and sorts these keys in parallel within a click; it keeps no such index, "
              "which every write of a customer would pay for");
    const std::optional<BoundSql> tab =
        CandidateQuery::build(db().dialect(), Tab::Customers, {}, candidateNoOrderTwoMonths(),
                              GroupScope::ofRep(db(), QStringLiteral("总经理")), today);
    QVERIFY(tab);
    // As the paged list reads the keys of a list in its own order.
    const QString plan = TestDatabase::planOf(
        db(), {QStringLiteral("SELECT orb_page.custID FROM (%1) orb_page").arg(tab->sql), tab->params});
    // COVERING means that SQLite answers from the index without visiting the table. Selecting a
    // column the index lacks, or renaming the index, breaks this check.
    QVERIFY2(plan.contains(QStringLiteral("COVERING INDEX ix_customer_devpdate_custid_step")), qPrintable(plan));
    // SQLite reports a separate sorting step as a temporary B-tree; its absence shows that the
    // index already delivers the wanted order.
    QVERIFY2(!plan.contains(QStringLiteral("TEMP B-TREE")), qPrintable(plan));
}

// The tabs' 全部 lists are ordered by their key and name that order: a paged list reads them
// along the key as a list without an order of its own (one run, its order the wrapping
// statement's), every key never read at once; the rows are the statement's, in its order.
void TestCandidateQuery::keyOrderedListsPageAlongTheKey_data()
{
    QTest::addColumn<Tab>("tab");
    QTest::addColumn<QString>("mode");
    const QString all = candidateAll();
    QTest::newRow("customers") << Tab::Customers << all;
    QTest::newRow("opportunities") << Tab::Opportunities << all;
    QTest::newRow("orders") << Tab::Orders << all;
    QTest::newRow("raw data") << Tab::RawData << all;
    QTest::newRow("sources") << Tab::Sources << QString();
}

void TestCandidateQuery::keyOrderedListsPageAlongTheKey()
{
    QFETCH(Tab, tab);
    QFETCH(QString, mode);
    const QString boss = QStringLiteral("总经理");
    const QString key = CandidateQuery::keyColumn(tab);
    const std::optional<BoundSql> sql =
        CandidateQuery::build(db().dialect(), tab, {}, mode, GroupScope::ofRep(db(), boss), today);
    QVERIFY(sql);
    // The order has to be the bare key with no direction or second column, since the paged
    // statement below is expected to order by that key alone.
    QCOMPARE(sql->order, QStringLiteral(" ORDER BY ") + key);

    QStringList statements;
    // Set after build() and GroupScope::ofRep(), whose own queries would otherwise be counted with
    // the statements of the list.
    db().setStatementObserver([&statements](const QString& statement, const QVariantList&) {
        statements << statement;
    });
    Dataset list(&db(), QStringLiteral("candidates"));
    list.setKeyField(key);
    // Key field and paging are set before open(), which is the call that sends the statement being
    // checked.
    list.setFetchInPages(true);
    list.open(*sql);
    // Taken off before the later checks: the lambda refers to a local list, and run() at the end
    // would add statements of its own.
    db().setStatementObserver({});
    QVERIFY(list.isPaged());
    // Opening costs a single statement; a list that first read its keys would need a second one.
    QCOMPARE(statements.size(), 1);
    QVERIFY2(statements.first().contains(QStringLiteral(" ORDER BY orb_page.%1 LIMIT ").arg(key)),
             qPrintable(statements.first()));
    // The statement's own order must be gone from the inside. The wrapper's order does not trip
    // this check, because there orb_page. stands between ORDER BY and the key.
    QVERIFY2(!statements.first().contains(sql->order), qPrintable(statements.first()));
    Ids listed;
    for (int row = 0; row < list.count(); ++row)
        listed << list.fieldValue(row, key).toLongLong();
    // The paged rows must equal those of the plain statement, in sequence as well. Dereferencing
    // is fine because the same arguments gave a statement above.
    QCOMPARE(listed, *run(tab, {}, mode, boss));
}

ORB_GUILESS_TEST(TestCandidateQuery)
} // namespace tst_candidate_query
#include "tst_candidate_query.moc"
