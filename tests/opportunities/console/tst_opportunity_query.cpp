// The opportunity console's statements on a small company with a set day: the six views in the
// personal view and at each team scope, the edges of the five-day views, the sort of 已过回访日期
// by group level, the filters of both pages, the contact-record date kinds, the custom items,
// literal filter texts; and the row painting rules.

#include "opportunities/console/OpportunityConsoleQuery.h"
#include "customers/tst_customers_fixture.h"
#include "platform/db/Database.h"
#include "support/Builders.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QSqlQuery>
#include <QTest>

#include <algorithm>

namespace tst_opportunity_query {

using namespace orb;
using namespace orb::test;

namespace {

// A fixed Wednesday that stands in for the current date. Every stored date is an offset from it
// and it is also handed to the query, so expected lists don't depend on the day the tests run.
const QDate today(2024, 5, 15);

// Offsets count from the fixed day: day(-1) is 2024-05-14, which the custom-item test later
// searches for as the text "05-14".
QDate day(int offset)
{
    return today.addDays(offset);
}

using Ids = QList<qint64>;

const QString zhang = QStringLiteral("张三");
const QString li = QStringLiteral("李四");
const QString wang = QStringLiteral("王五");
const QString zhao = QStringLiteral("赵六");

// Who asks: his rep name, his view and his two group levels.
struct Viewer {
    QString rep;
    // "1" asks for the personal view and "2" for a team view; the text is matched exactly, as
    // runsNothing shows with "1 ".
    QString scope; // "1" or "2"
    // The two levels narrow a team view together; 全组 at a level means that level doesn't narrow.
    QString add2;
    QString add3;
};
// The personal viewer is also the rep who sells opportunities 1 to 9 and created 13, so his name
// decides what he sees rather than his group levels.
const Viewer personal{zhang, QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("X")};
// The three team viewers have names that no seeded user or opportunity carries. Whatever they list
// therefore comes from the group levels, not from their own name.
const Viewer everybody{QStringLiteral("总经理"), QStringLiteral("2"), QStringLiteral("全组"),
                       QStringLiteral("全组")};
const Viewer groupA{QStringLiteral("A经理"), QStringLiteral("2"), QStringLiteral("A"),
                    QStringLiteral("全组")};
// Both levels are set here, which leaves 张三 and 李四 in scope. It is also the case where 已过回访日期
// turns to earliest first.
const Viewer groupAX{QStringLiteral("AX经理"), QStringLiteral("2"), QStringLiteral("A"),
                     QStringLiteral("X")};

// 张三 and 李四 in A/X, 王五 in A/Y, 赵六 in B/Z.
void addCompany(Database& db)
{
    using customers::addUser;
    // The last two values are the group levels that the viewers' add2 and add3 are compared with.
    // An opportunity is reached through its sellman's entry here, so a new seller needs a user row
    // to appear at group scope.
    addUser(db, {1, zhang, {}, QStringLiteral("全部"), QStringLiteral("A"), QStringLiteral("X")});
    addUser(db, {2, li, {}, QStringLiteral("全部"), QStringLiteral("A"), QStringLiteral("X")});
    addUser(db, {3, wang, {}, QStringLiteral("全部"), QStringLiteral("A"), QStringLiteral("Y")});
    addUser(db, {4, zhao, {}, QStringLiteral("全部"), QStringLiteral("B"), QStringLiteral("Z")});
}

// Inserts one opportunity. The two dates are offsets from the fixed day, and more carries extra
// columns by name; it is taken by value because the function completes it before inserting.
void addOpportunity(Database& db, qint64 id, const QString& sellman, int backdate, int lastdate,
                    QVariantMap more = {})
{
    more.insert(QStringLiteral("optyID"), id);
    // The customer id repeats the opportunity id, which is what lets addContact fill custID from
    // optyID.
    more.insert(QStringLiteral("custID"), id);
    more.insert(QStringLiteral("sellman"), sellman);
    // Creator, state and full name are defaults that a caller may override through more. Id,
    // seller and dates are not: their inserts replace whatever more held under those names.
    if (!more.contains(QStringLiteral("setman")))
        more.insert(QStringLiteral("setman"), sellman);
    if (!more.contains(QStringLiteral("state")))
        more.insert(QStringLiteral("state"), QStringLiteral("正进行"));
    if (!more.contains(QStringLiteral("namefull")))
        more.insert(QStringLiteral("namefull"), QStringLiteral("客户%1").arg(id));
    // backdate is the call-back day and lastdate the latest contact. The views filter on one or
    // the other, and lastdate gives the usual newest-first order.
    more.insert(QStringLiteral("backdate"), day(backdate));
    more.insert(QStringLiteral("lastdate"), day(lastdate));
    addRow(db, QStringLiteral("opportunity"), more);
}

// Adds one contact record, with rep as the person who made it. It leaves the opportunity's
// lastdate alone, so the 已联系 and 最近联系日期 kinds can be tested apart.
void addContact(Database& db, qint64 id, qint64 optyID, const QString& rep, const QDate& on)
{
    addRow(db, QStringLiteral("contact"),
           {{QStringLiteral("contactID"), id}, {QStringLiteral("custID"), optyID},
            {QStringLiteral("optyID"), optyID}, {QStringLiteral("contactdate"), on},
            {QStringLiteral("xsdb"), rep}});
}

// 张三's running 1 … 8 at the edges of the views (each last contacted on its own day, so that
// every order is fixed), his ended 9; the others' running 10 … 12, 14, 15 and 李四's ended 13
// that 张三 created.
void addOpportunities(Database& db)
{
    const QString name = QStringLiteral("namefull");
    // Ids 1 to 3 sit at the edges of the call-back window today to today+4: offsets 0 and 4 fall
    // inside, 5 just outside.
    addOpportunity(db, 1, zhang, 0, -10,
                   {{name, QStringLiteral("北京华信科技有限公司")},
                    {QStringLiteral("product"), QStringLiteral("路由器")},
                    {QStringLiteral("importance"), QStringLiteral("***")}});
    addOpportunity(db, 2, zhang, 4, -11,
                   {{name, QStringLiteral("北京华信科技有限公司")},
                    {QStringLiteral("product"), QStringLiteral("交换机")}});
    addOpportunity(db, 3, zhang, 5, -12,
                   {{QStringLiteral("nameshort"), QStringLiteral("华信电子")},
                    {QStringLiteral("product"), QStringLiteral("路由器")},
                    {QStringLiteral("sellstep"), QStringLiteral("02 初步接触")}});
    // Ids 4 and 5 are overdue by one and three days. With 14 at two days and 15 at five, the
    // overdue order interleaves the reps: 4, 14, 5, 15.
    addOpportunity(db, 4, zhang, -1, -13, {{QStringLiteral("field1"), QStringLiteral("HT-2024-7")}});
    addOpportunity(db, 5, zhang, -3, -14, {{QStringLiteral("amounts"), 12}});
    // Ids 6, 7 and 8 test the contacted window: last contact at -4 and 0 is inside, -5 just
    // outside. Their call-back at +10 keeps them out of the call-back views.
    addOpportunity(db, 6, zhang, 10, -4, {{QStringLiteral("nameshort"), QStringLiteral("O'Neil贸易")}});
    addOpportunity(db, 7, zhang, 10, -5, {{QStringLiteral("product"), QStringLiteral("100%纯棉")}});
    // 1000件 is the decoy for the literal-text rows. If % or _ worked as a wildcard, "100%" and
    // "1_0" would both find this row.
    addOpportunity(db, 8, zhang, 10, 0, {{QStringLiteral("product"), QStringLiteral("1000件")}});
    // Ended, yet due today and contacted two days ago, so it would show up in several running
    // views if the state were not checked.
    addOpportunity(db, 9, zhang, 0, -2, {{QStringLiteral("state"), QStringLiteral("已结束")}});
    addOpportunity(db, 10, li, 0, -20);
    addOpportunity(db, 11, wang, 0, -21);
    addOpportunity(db, 12, zhao, 0, -22);
    // Sold by 李四 but created by 张三: it reaches 张三's list of all opportunities through setman
    // alone. Its contact at -30 puts it last.
    addOpportunity(db, 13, li, 0, -30,
                   {{QStringLiteral("state"), QStringLiteral("已结束")}, {QStringLiteral("setman"), zhang}});
    addOpportunity(db, 14, li, -2, -23);
    addOpportunity(db, 15, wang, -5, -24);

    // 1 contacted by 张三 in the range, 2 only by 李四, 3 by 张三 long before.
    addContact(db, 1, 1, zhang, day(-2));
    // The record by another rep separates the scopes: 张三's personal 已联系 must miss opportunity 2,
    // while group A/X must find it.
    addContact(db, 2, 2, li, day(-2));
    addContact(db, 3, 3, zhang, day(-20));
}

const QString allView = QStringLiteral("全部");
const QString byCondition = QStringLiteral("按条件查询");

// Works on its own copy, so the caller's list keeps its order. Used where the statement leaves the
// order of ties open.
Ids sortedIds(Ids ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace


// Each test builds a search and a viewer, has opportunityConsoleQuery turn them into a statement,
// runs it on the seeded company and compares ids. The last test checks the row painting and needs
// no rows. The helpers before the slots are not run as tests, since Qt Test calls private slots.
class TestOpportunityQuery : public QObject {
    Q_OBJECT

private:
    // Lives from init to cleanup, so db() may be called only between the two.
    std::unique_ptr<TestDatabase> database_;
    Database& db() { return database_->db(); }

    // Gathers everything the statement builder needs from a viewer and a search. Page and search
    // pass through unchanged, so bad values reach the builder as the test wrote them.
    OpportunityQueryInput input(OpportunityPage page, const OpportunitySearch& search,
                                const Viewer& who)
    {
        OpportunityQueryInput in;
        in.page = page;
        in.search = search;
        in.currentRep = who.rep;
        in.viewScope = who.scope;
        in.scope = GroupScope{who.add2, who.add3};
        // The user's own caption for a spare field: s1 is the key of column field1, which
        // customItems confirms by searching 合同号.
        in.captions = {{QStringLiteral("s1"), QStringLiteral("合同号")}};
        in.today = today;
        return in;
    }

    // The ids a page lists, in the statement's order.
    Ids list(OpportunityPage page, const OpportunitySearch& search, const Viewer& who)
    {
        // The builder returns no value for input it refuses, so the result must be checked before
        // it is used.
        const std::optional<BoundSql> statement =
            opportunityConsoleQuery(db().dialect(), input(page, search, who));
        if (!statement) {
            // qFail records the failure but doesn't leave the function, hence the return after it.
            // The test stays failed even when the caller expected an empty list.
            QTest::qFail("no statement", __FILE__, __LINE__);
            return {};
        }
        orb::QueryRows rows = db().query(statement->sql, statement->params);
        Ids ids;
        while (rows.next())
            ids << rows.value(QStringLiteral("optyID")).toLongLong();
        return ids;
    }

    // A search with just the view chosen and all its filters left at their defaults.
    static OpportunitySearch view(const QString& text)
    {
        OpportunitySearch s;
        s.view = text;
        return s;
    }

private Q_SLOTS:
    void init();
    void cleanup();
    void views_data();
    void views();
    void filtersOnlyInByCondition();
    void teamRepFilter();
    void contactDateKinds_data();
    void contactDateKinds();
    void allPageFilters_data();
    void allPageFilters();
    void customItems_data();
    void customItems();
    void runsNothing();
    void rowStyle_data();
    void rowStyle();
};

// Qt Test runs this before each test function and, for data-driven ones, before each row. All rows
// thus start from the same data, whatever an earlier one updated.
void TestOpportunityQuery::init()
{
    database_ = std::make_unique<TestDatabase>();
    addCompany(db());
    addOpportunities(db());
}

void TestOpportunityQuery::cleanup()
{
    database_.reset();
}

void TestOpportunityQuery::views_data()
{
    // The column types must match both the values streamed into the rows and the types named in
    // QFETCH.
    QTest::addColumn<Viewer>("who");
    QTest::addColumn<QString>("view");
    QTest::addColumn<Ids>("ids"); // in order

    // Last contacts run 0, -4, -5, -10 and on to -14, which gives 8, 6, 7, 1 to 5. The ended 9,
    // contacted at -2, would stand second if it were not left out.
    QTest::newRow("personal 全部: newest contact first")
        << personal << allView << Ids{8, 6, 7, 1, 2, 3, 4, 5};
    QTest::newRow("personal 今日要回访") << personal << QStringLiteral("今日要回访") << Ids{1};
    QTest::newRow("personal 近5日要回访: today … today+4")
        << personal << QStringLiteral("近5日要回访") << Ids{1, 2};
    QTest::newRow("personal 已过回访日期: latest first")
        << personal << QStringLiteral("已过回访日期") << Ids{4, 5};
    // 8 at 0 and 6 at -4 are in; 7 at -5 is one day too old. 9 falls in the window but has ended.
    QTest::newRow("personal 近5日已联系: today−4 … today")
        << personal << QStringLiteral("近5日已联系") << Ids{8, 6};
    QTest::newRow("personal 按条件查询, nothing filled")
        << personal << byCondition << Ids{8, 6, 7, 1, 2, 3, 4, 5};

    // The others' last contacts, -20 to -24, are all older than 张三's, so 10, 11, 12, 14 and 15
    // follow his block in id order.
    QTest::newRow("全组 全部") << everybody << allView
                             << Ids{8, 6, 7, 1, 2, 3, 4, 5, 10, 11, 12, 14, 15};
    QTest::newRow("全组 今日要回访") << everybody << QStringLiteral("今日要回访") << Ids{1, 10, 11, 12};
    // Only the members of this list matter: views() sorts both sides for this view, because four
    // of these share today as call-back date.
    QTest::newRow("全组 近5日要回访") << everybody << QStringLiteral("近5日要回访")
                                   << Ids{1, 10, 11, 12, 2};
    QTest::newRow("全组 已过回访日期: latest first")
        << everybody << QStringLiteral("已过回访日期") << Ids{4, 14, 5, 15};
    QTest::newRow("全组 近5日已联系") << everybody << QStringLiteral("近5日已联系") << Ids{8, 6};
    QTest::newRow("全组 按条件查询") << everybody << byCondition
                                  << Ids{8, 6, 7, 1, 2, 3, 4, 5, 10, 11, 12, 14, 15};

    // 赵六's 12 drops out because he is in group B. 王五's 11 and 15 stay, since the second level is
    // open.
    QTest::newRow("group A 全部") << groupA << allView << Ids{8, 6, 7, 1, 2, 3, 4, 5, 10, 11, 14, 15};
    QTest::newRow("group A 今日要回访") << groupA << QStringLiteral("今日要回访") << Ids{1, 10, 11};
    QTest::newRow("group A 已过回访日期: one level, latest first")
        << groupA << QStringLiteral("已过回访日期") << Ids{4, 14, 5, 15};
    QTest::newRow("group A/X 全部") << groupAX << allView << Ids{8, 6, 7, 1, 2, 3, 4, 5, 10, 14};
    QTest::newRow("group A/X 近5日要回访") << groupAX << QStringLiteral("近5日要回访") << Ids{1, 10, 2};
    // The same view in the opposite order: offsets -3, -2, -1 give 5, 14, 4, where one set level
    // or none gives latest first. 王五's 15 is outside X.
    QTest::newRow("group A/X 已过回访日期: both levels, earliest first")
        << groupAX << QStringLiteral("已过回访日期") << Ids{5, 14, 4};
    QTest::newRow("group A/X 近5日已联系") << groupAX << QStringLiteral("近5日已联系") << Ids{8, 6};
    QTest::newRow("group A/X 按条件查询") << groupAX << byCondition
                                       << Ids{8, 6, 7, 1, 2, 3, 4, 5, 10, 14};
}

void TestOpportunityQuery::views()
{
    QFETCH(Viewer, who);
    QFETCH(QString, view);
    QFETCH(Ids, ids);
    // this-> is needed because the fetched variable view hides the helper of the same name.
    const Ids listed = list(OpportunityPage::Running, this->view(view), who);
    // 近5日要回访 sorts by the call-back date alone, and several share one.
    if (view == QStringLiteral("近5日要回访"))
        QCOMPARE(sortedIds(listed), sortedIds(ids));
    else
        QCOMPARE(listed, ids);
}

void TestOpportunityQuery::filtersOnlyInByCondition()
{
    // Filters are filled in before a view that ignores them is chosen. The full list in 全部 shows
    // that leftover filter values don't leak into it.
    OpportunitySearch s = view(allView);
    s.name = QStringLiteral("华信");
    s.importance = QStringLiteral("***");
    QCOMPARE(list(OpportunityPage::Running, s, personal), (Ids{8, 6, 7, 1, 2, 3, 4, 5}));
    // This view can't tell ignored filters from applied ones, as opportunity 1 matches both; the
    // 全部 check above carries that proof.
    s.view = QStringLiteral("今日要回访");
    QCOMPARE(list(OpportunityPage::Running, s, personal), Ids{1});
    s.view = byCondition;
    // Name and importance combine: 1 and 2 have 华信 in the full name and 3 in the short one, but
    // just 1 is marked ***.
    QCOMPARE(list(OpportunityPage::Running, s, personal), Ids{1});
    // 客户 finds the short name too; 销售进程 compares whole.
    s.importance.clear();
    QCOMPARE(list(OpportunityPage::Running, s, personal), (Ids{1, 2, 3}));
    s.step = QStringLiteral("02 初步接触");
    QCOMPARE(list(OpportunityPage::Running, s, personal), Ids{3});
    // A prefix of the stored "02 初步接触" finds nothing, unlike the name filter, which matches part
    // of the text.
    s.step = QStringLiteral("02");
    QCOMPARE(list(OpportunityPage::Running, s, personal), Ids{});
}

void TestOpportunityQuery::teamRepFilter()
{
    // The team's rep filter narrows every view, 全部 included.
    OpportunitySearch s = view(allView);
    // The rep filter is left set while view, viewer and page change below, so each check differs
    // from the last in those alone.
    s.rep = li;
    QCOMPARE(list(OpportunityPage::Running, s, everybody), (Ids{10, 14}));
    s.view = QStringLiteral("已过回访日期");
    QCOMPARE(list(OpportunityPage::Running, s, everybody), Ids{14});
    s.view = byCondition;
    QCOMPARE(list(OpportunityPage::Running, s, groupAX), (Ids{10, 14}));
    // Hidden in the personal view, it narrows nothing.
    s.view = allView;
    QCOMPARE(list(OpportunityPage::Running, s, personal), (Ids{8, 6, 7, 1, 2, 3, 4, 5}));
    // The page of all opportunities adds the ended 9 and the 13 that he created, even though s.rep
    // still names 李四.
    QCOMPARE(list(OpportunityPage::All, s, personal), (Ids{8, 9, 6, 7, 1, 2, 3, 4, 5, 13}));
    // For the team, the filter goes by seller: 13 appears because 李四 sells it. Contacts at -20,
    // -23 and -30 fix the order.
    QCOMPARE(list(OpportunityPage::All, s, everybody), (Ids{10, 14, 13}));
}

void TestOpportunityQuery::contactDateKinds_data()
{
    QTest::addColumn<Viewer>("who");
    // The page travels as an int and is cast to OpportunityPage in the test: 0 is the running
    // page, 1 the page of all opportunities.
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Ids>("ids");

    // Contacted between today−4 and today: 1 by 张三, 2 by 李四.
    QTest::newRow("已联系, personal: his own records") << personal << 0 << QStringLiteral("已联系") << Ids{1};
    QTest::newRow("已联系, group A/X: the group's") << groupAX << 0 << QStringLiteral("已联系") << Ids{1, 2};
    QTest::newRow("已联系, page 1 personal") << personal << 1 << QStringLiteral("已联系") << Ids{1};
    // The complement of his own records: 2 stays in because its contact was made by 李四, and 3
    // because 张三's contact, at -20, is before the range.
    QTest::newRow("未联系, personal") << personal << 0 << QStringLiteral("未联系")
                                   << Ids{8, 6, 7, 2, 3, 4, 5};
    // Call-backs at 0, -1 and -3 lie in the range. The order 1, 4, 5 still comes from the last
    // contact, not from the date filtered on.
    QTest::newRow("回访日期 range") << personal << 0 << QStringLiteral("回访日期") << Ids{1, 4, 5};
    QTest::newRow("最近联系日期 range") << personal << 0 << QStringLiteral("最近联系日期") << Ids{8, 6};
    QTest::newRow("创建日期: setdate") << personal << 1 << QStringLiteral("创建日期") << Ids{7};
    QTest::newRow("a kind that is none adds nothing") << personal << 0 << QStringLiteral("收集日期")
                                                      << Ids{8, 6, 7, 1, 2, 3, 4, 5};
}

void TestOpportunityQuery::contactDateKinds()
{
    QFETCH(Viewer, who);
    QFETCH(int, page);
    QFETCH(QString, kind);
    QFETCH(Ids, ids);
    // The fixture leaves setdate unset, so this update makes 7 the one match for 创建日期. It
    // disappears with the database after the row.
    db().exec(QStringLiteral("UPDATE opportunity SET setdate = ? WHERE optyID = 7"), {day(-1)});
    OpportunitySearch s = view(byCondition);
    // The switch, the kind and both ends of the range work together. The ends are inclusive:
    // opportunity 6 is found at -4 and 8 at 0.
    s.dateOn = true;
    s.dateKind = kind;
    s.from = day(-4);
    s.to = day(0);
    QCOMPARE(list(OpportunityPage(page), s, who), ids);
    // With the switch off, the kind and range must have no effect. Expected counts: 8 running for
    // 张三, 10 for group A/X with 10 and 14 added, and 10 on page 1, his 1 to 9 plus 13.
    s.dateOn = false;
    QCOMPARE(list(OpportunityPage(page), s, who).size(),
             page == 0 ? (who.scope == QStringLiteral("1") ? 8 : 10) : 10);
}

void TestOpportunityQuery::allPageFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Ids>("ids");

    // 张三 sells or created: 1 … 9 and 13.
    QTest::newRow("nothing") << QString() << QString() << Ids{8, 9, 6, 7, 1, 2, 3, 4, 5, 13};
    // 华信 finds 1, 2 and 3 and 路由 finds 1 and 3, so both together leave 1 and 3. The text column
    // stays empty as the test supplies these two values itself.
    QTest::newRow("name and product both apply") << "name+product" << QString() << Ids{1, 3};
    QTest::newRow("a quote matches literally") << "name" << QStringLiteral("O'Neil") << Ids{6};
    QTest::newRow("a percent sign matches literally") << "product" << QStringLiteral("100%") << Ids{7};
    // As a wildcard, the underscore would match both 1000件 and 100%纯棉; taken literally it matches
    // neither.
    QTest::newRow("an underscore matches literally") << "product" << QStringLiteral("1_0") << Ids{};
    QTest::newRow("状态 contains") << "state" << QStringLiteral("结束") << Ids{9, 13};
    QTest::newRow("重要程度 equals") << "importance" << QStringLiteral("***") << Ids{1};
}

void TestOpportunityQuery::allPageFilters()
{
    QFETCH(QString, filter);
    QFETCH(QString, text);
    QFETCH(Ids, ids);
    // The view is left empty on purpose: the page of all opportunities doesn't use it, while the
    // running page would give no statement.
    OpportunitySearch s;
    if (filter == QStringLiteral("name+product")) {
        // The blanks around the name must be trimmed before the search, or nothing would match.
        s.name = QStringLiteral(" 华信 ");
        s.product = QStringLiteral("路由");
    } else if (filter == QStringLiteral("name")) {
        s.name = text;
    } else if (filter == QStringLiteral("product")) {
        s.product = text;
    } else if (filter == QStringLiteral("state")) {
        s.state = text;
    } else if (filter == QStringLiteral("importance")) {
        s.importance = text;
    }
    QCOMPARE(list(OpportunityPage::All, s, personal), ids);
}

void TestOpportunityQuery::customItems_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("column");
    QTest::addColumn<Ids>("ids");

    QTest::newRow("数量 searches amounts") << QStringLiteral("数量") << QStringLiteral("12")
                                        << QStringLiteral("amounts") << Ids{5};
    // The id is searched as text, by part: "1" is found in 1 and 13. Ids 10, 11, 12, 14 and 15
    // contain it too but are not 张三's.
    QTest::newRow("商机ID as text") << QStringLiteral("商机ID") << QStringLiteral("1")
                                  << QStringLiteral("optyID") << Ids{1, 13};
    QTest::newRow("回访日期 as its text") << QStringLiteral("回访日期") << QStringLiteral("05-14")
                                      << QStringLiteral("backdate") << Ids{4};
    // The lower-case text finds the stored HT-2024-7, so the match ignores case.
    QTest::newRow("a user caption names its field") << QStringLiteral("合同号") << QStringLiteral("ht-2024")
                                                    << QStringLiteral("field1") << Ids{4};
    QTest::newRow("an item that names nothing adds nothing")
        << QStringLiteral("不存在") << QStringLiteral("x") << QString()
        << Ids{8, 9, 6, 7, 1, 2, 3, 4, 5, 13};
    QTest::newRow("a quote in the text is harmless") << QStringLiteral("产品") << QStringLiteral("'")
                                                     << QStringLiteral("product") << Ids{};
}

void TestOpportunityQuery::customItems()
{
    QFETCH(QString, item);
    QFETCH(QString, text);
    QFETCH(QString, column);
    QFETCH(Ids, ids);
    // Checks the mapping from item to column by itself first, so a wrong caption shows up apart
    // from a wrong statement. An unknown item maps to an empty name.
    QCOMPARE(opportunityQueryColumn(item, {{QStringLiteral("s1"), QStringLiteral("合同号")}}), column);
    OpportunitySearch s;
    s.customItem = item;
    s.customText = text;
    QCOMPARE(list(OpportunityPage::All, s, personal), ids);
    // Page 0 applies it in 按条件查询 only.
    s.view = byCondition;
    Ids running;
    // The expected ids were written for the page of all opportunities; 9 and 13 have ended and
    // can't be on the running page.
    for (const qint64 id : ids)
        if (id != 9 && id != 13)
            running << id;
    QCOMPARE(sortedIds(list(OpportunityPage::Running, s, personal)), sortedIds(running));
}

void TestOpportunityQuery::runsNothing()
{
    const Dialect& dialect = db().dialect();
    // A view text that is none of the six, a view scope that is neither, the analysis page.
    QVERIFY(opportunityConsoleQuery(dialect, input(OpportunityPage::Running, view(QStringLiteral(" 全部 ")), personal)));
    // The accepted view text just above has blanks around it, so view texts are trimmed. An
    // unknown or empty one gives no statement rather than falling back to 全部.
    QVERIFY(!opportunityConsoleQuery(dialect, input(OpportunityPage::Running, view(QStringLiteral("本周")), personal)));
    QVERIFY(!opportunityConsoleQuery(dialect, input(OpportunityPage::Running, view({}), personal)));
    Viewer nobody = personal;
    // A trailing blank is enough to refuse the scope: unlike the view text, it isn't trimmed. The
    // refusal holds on both list pages.
    nobody.scope = QStringLiteral("1 ");
    QVERIFY(!opportunityConsoleQuery(dialect, input(OpportunityPage::Running, view(allView), nobody)));
    QVERIFY(!opportunityConsoleQuery(dialect, input(OpportunityPage::All, {}, nobody)));
    QVERIFY(!opportunityConsoleQuery(dialect, input(OpportunityPage::Analysis, {}, personal)));
    // Every value is bound: no filter text reaches the statement.
    OpportunitySearch s = view(byCondition);
    s.name = QStringLiteral("O'Neil");
    s.rep = QStringLiteral("x' OR '1'='1");
    // A team viewer is needed here, because the personal view ignores the rep filter and its text
    // would then never be bound.
    const std::optional<BoundSql> statement =
        opportunityConsoleQuery(dialect, input(OpportunityPage::Running, s, groupAX));
    QVERIFY(statement);
    QVERIFY(!statement->sql.contains(QStringLiteral("O'Neil")));
    QVERIFY(!statement->sql.contains(QStringLiteral("1'='1")));
    // The rep text must arrive whole among the parameters. Its absence from the SQL alone would
    // also hold if the filter had been dropped.
    QVERIFY(statement->params.contains(QStringLiteral("x' OR '1'='1")));
}

void TestOpportunityQuery::rowStyle_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("importance");
    QTest::addColumn<int>("lastdate");
    QTest::addColumn<QString>("state");
    // Column 1 is listed apart because it can carry the *** colour; column2 stands for the colour
    // of the rest of the row.
    QTest::addColumn<int>("column1"); // 0: none
    QTest::addColumn<int>("column2");

    // Copied to int because the values streamed into a row must have the declared column type.
    const int green = contactedTodayColour;
    const int key = keyOpportunityColour;
    const int silver = silverColour;
    // Contact today wins over *** on page 0, so column 1 is green like the rest. The blanks around
    // the stars check that importance is trimmed.
    QTest::newRow("page 0: *** contacted today: the row colour in column 1")
        << 0 << " *** " << 0 << "正进行" << green << green;
    QTest::newRow("page 0: ***") << 0 << "***" << -1 << "正进行" << key << 0;
    QTest::newRow("page 0: contacted today") << 0 << "*" << 0 << "正进行" << green << green;
    QTest::newRow("page 0: nothing") << 0 << "**" << -3 << "正进行" << 0 << 0;
    // On page 1 the ended state takes column 1 from the *** colour, and the rest of the row stays
    // unpainted.
    QTest::newRow("page 1: *** ended: silver over it") << 1 << "***" << 0 << "已结束" << silver << 0;
    QTest::newRow("page 1: *** running") << 1 << "***" << 0 << "正进行" << key << 0;
    QTest::newRow("page 1: ended") << 1 << "" << -2 << " 已结束" << silver << 0;
    QTest::newRow("page 1: contacted today is not painted") << 1 << "*" << 0 << "正进行" << 0 << 0;
}

void TestOpportunityQuery::rowStyle()
{
    QFETCH(int, page);
    QFETCH(QString, importance);
    QFETCH(int, lastdate);
    QFETCH(QString, state);
    QFETCH(int, column1);
    QFETCH(int, column2);
    // The style is computed from three plain values and the fixed day, with no query, so the
    // painting rules are tested apart from the statements.
    const ConsoleRowStyle style =
        opportunityRowStyle(OpportunityPage(page), {importance, day(lastdate), state}, today);
    // No colour is turned into 0 to compare with the table, which works as long as no real colour
    // is 0.
    QCOMPARE(style.colourOf(1).value_or(0), column1);
    QCOMPARE(style.colourOf(2).value_or(0), column2);
    // Column 0 is expected to look like column 2, which shows that the row colour covers both
    // sides of column 1.
    QCOMPARE(style.colourOf(0).value_or(0), column2);
}

ORB_GUILESS_TEST(TestOpportunityQuery)
} // namespace tst_opportunity_query
#include "tst_opportunity_query.moc"
