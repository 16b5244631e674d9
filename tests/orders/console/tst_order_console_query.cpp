// The order console's statements run on a small company: every view in the personal and the three
// team scopes on both lists of 跟踪任务 and on 我的订单; the unpaid view's day boundary and order;
// filters with a quote and a percent sign; the 创建人 filter; the custom items; row painting.
#include "orders/console/OrderConsoleQuery.h"
#include "orders/console/tst_order_console_fixture.h"
#include "platform/db/Database.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QSqlQuery>
#include <QTest>

#include <algorithm>

namespace tst_order_console_query {

using namespace orb;
using namespace orb::test;
using namespace orb::test::orders;


namespace {

using Ids = QList<qint64>;

// Sorting by id lets a test say which orders come back without fixing their sequence; keepOrder
// leaves the rows as the database returned them. Duplicates stay in the list, so an order returned
// twice fails the comparison.
Ids runOrders(Database& db, const OrderQueryInput& input, bool keepOrder = false)
{
    const BoundSql sql = orderConsoleQuery(db.dialect(), input);
    orb::QueryRows rows = db.query(sql.sql, sql.params);
    Ids ids;
    while (rows.next())
        ids << rows.value(QStringLiteral("orderID")).toLongLong();
    if (!keepOrder)
        std::sort(ids.begin(), ids.end());
    return ids;
}

// The group scope is read from the database for rep, so the users have to be there first. The date
// comes from the fixture and not from the clock, which keeps the ages of the orders constant.
OrderQueryInput inputFor(Database& db, const QString& rep, bool team, OrderList list,
                         OrderView view = OrderView::ByCondition)
{
    OrderQueryInput in;
    in.list = list;
    in.search.view = view;
    in.rep = rep;
    in.team = team;
    in.scope = GroupScope::ofRep(db, rep);
    in.today = consoleToday;
    return in;
}

} // namespace

// One database serves the whole class: initTestCase fills it and the tests only read it, so a test
// that wrote would change the results of those after it. db() is usable from initTestCase until
// cleanupTestCase.
class TestOrderConsoleQuery : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase() { database_.reset(); }
    void scopes_data();
    void scopes();
    void unpaidNewestFirst();
    void filtersMatchLiterally_data();
    void filtersMatchLiterally();
    void customItems();
    void painting();

private:
    std::unique_ptr<TestDatabase> database_;
    Database& db() { return database_->db(); }
};

void TestOrderConsoleQuery::initTestCase()
{
    database_ = std::make_unique<TestDatabase>();
    addConsoleCompany(db());
}

// Makes seven rows per scope, 28 in all: the two tracked lists in two views, the same lists in the
// unpaid view, and 我的订单 once.
void TestOrderConsoleQuery::scopes_data()
{
    QTest::addColumn<QString>("rep");
    QTest::addColumn<bool>("team");
    QTest::addColumn<OrderList>("list");
    QTest::addColumn<OrderView>("view");
    QTest::addColumn<Ids>("expected");
    // The ids one user should see. The tracked lists go by nowman, created goes by the creator; 全部
    // and 按条件查询 share their expected ids because no filter is set at first.
    struct Scope {
        const char* name;
        const char* rep;
        bool team;
        Ids running, tracked, created, runningUnpaid, trackedUnpaid;
    };
    // Order 3 was created 15 days ago: not yet "more than 15 days".
    const Scope scopes[] = {
        {"personal", "张三", false, {1, 5}, {1, 2, 5}, {1, 2, 3}, {1}, {1, 2}},
        {"team, whole company", "总经理", true, {1, 3, 4, 5}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5},
         {1}, {1, 2}},
        {"team, group A", "A组经理", true, {1, 3, 5}, {1, 2, 3, 5}, {1, 2, 3, 5}, {1}, {1, 2}},
        {"team, sub-group a1", "a1组长", true, {1, 5}, {1, 2, 5}, {1, 2, 3}, {1}, {1, 2}},
    };
    // Example: group A holds 张三 and 李四, so its running list is 1, 3 and 5, as order 2 has ended
    // and order 4 is 王五's. In the unpaid view 3 drops out for its age and 5 because it is paid,
    // which leaves 1.
    for (const Scope& s : scopes) {
        const QString rep = QString::fromUtf8(s.rep);
        for (OrderView view : {OrderView::ByCondition, OrderView::All}) {
            const char* v = view == OrderView::All ? "全部" : "按条件查询";
            QTest::addRow("%s, 正进行的订单, %s", s.name, v) << rep << s.team << OrderList::Running << view << s.running;
            QTest::addRow("%s, 全部订单, %s", s.name, v) << rep << s.team << OrderList::AllTracked << view << s.tracked;
        }
        QTest::addRow("%s, 正进行的订单, unpaid", s.name)
            << rep << s.team << OrderList::Running << OrderView::UnpaidOverFifteenDays << s.runningUnpaid;
        QTest::addRow("%s, 全部订单, unpaid", s.name)
            << rep << s.team << OrderList::AllTracked << OrderView::UnpaidOverFifteenDays << s.trackedUnpaid;
        QTest::addRow("%s, 我的订单", s.name) << rep << s.team << OrderList::Created << OrderView::ByCondition << s.created;
    }
}

void TestOrderConsoleQuery::scopes()
{
    QFETCH(QString, rep);
    QFETCH(bool, team);
    QFETCH(OrderList, list);
    QFETCH(OrderView, view);
    QFETCH(Ids, expected);
    OrderQueryInput in = inputFor(db(), rep, team, list, view);
    QCOMPARE(runOrders(db(), in), expected);
    // 全部 and the unpaid view ignore the filters; 我的订单 has no views.
    in.search.name = QStringLiteral("不存在的客户");
    // The unknown customer name empties the result only where the filters are read. The rows of
    // 我的订单 run with ByCondition and so take this branch too.
    if (view == OrderView::ByCondition)
        QCOMPARE(runOrders(db(), in), Ids{});
    else
        QCOMPARE(runOrders(db(), in), expected);
}

void TestOrderConsoleQuery::unpaidNewestFirst()
{
    const OrderQueryInput in = inputFor(db(), QStringLiteral("总经理"), true, OrderList::AllTracked,
                                        OrderView::UnpaidOverFifteenDays);
    // Order 2 is 16 days old and order 1 is 20, so 2 comes first; without keepOrder the helper
    // would sort them to 1, 2. The extra parentheses keep the comma inside the braces from
    // splitting the macro's arguments.
    QCOMPARE(runOrders(db(), in, true), (Ids{2, 1}));
}

void TestOrderConsoleQuery::filtersMatchLiterally_data()
{
    QTest::addColumn<OrderList>("list");
    QTest::addColumn<QString>("rep");
    QTest::addColumn<bool>("team");
    QTest::addColumn<OrderSearch>("search");
    QTest::addColumn<Ids>("expected");
    OrderSearch quote;
    quote.name = QStringLiteral("O'Brien");
    OrderSearch percent;
    percent.name = QStringLiteral("50%");
    OrderSearch region;
    // The fixture stores 北京 without a quote, so this text has to match nothing and must not break
    // the statement either.
    region.region = QStringLiteral("'北京");
    OrderSearch creator;
    creator.rep = QStringLiteral("李四");
    OrderSearch paid;
    paid.moneyback = QStringLiteral("已回款");
    paid.dateOn = true;
    paid.dateKind = QStringLiteral("创建日期");
    // Covers ages from 1 to 31 days: order 4 at 30 days is inside, order 5 of today is outside.
    paid.from = consoleToday.addDays(-31);
    paid.to = consoleToday.addDays(-1);
    // The same filter without a date kind: the range then has no effect, and order 5 comes back
    // beside order 4.
    OrderSearch noKind = paid;
    noKind.dateKind.clear();
    QTest::newRow("O'Brien") << OrderList::AllTracked << "张三" << false << quote << Ids{1};
    QTest::newRow("50%") << OrderList::AllTracked << "张三" << false << percent << Ids{2};
    QTest::newRow("quote in 地区") << OrderList::AllTracked << "张三" << false << region << Ids{};
    QTest::newRow("创建人, team") << OrderList::Created << "总经理" << true << creator << Ids{5};
    // In the personal scope the creator filter is ignored: it asks for 李四, yet the three orders 张三
    // created come back.
    QTest::newRow("创建人 hidden, personal") << OrderList::Created << "张三" << false << creator << Ids{1, 2, 3};
    QTest::newRow("跟踪人 filter in 我的订单 is 创建人") << OrderList::Created << "A组经理" << true << creator << Ids{5};
    QTest::newRow("paid, created in range") << OrderList::AllTracked << "总经理" << true << paid << Ids{4};
    QTest::newRow("empty date kind") << OrderList::AllTracked << "总经理" << true << noKind << Ids{4, 5};
}

void TestOrderConsoleQuery::filtersMatchLiterally()
{
    QFETCH(OrderList, list);
    QFETCH(QString, rep);
    QFETCH(bool, team);
    QFETCH(OrderSearch, search);
    QFETCH(Ids, expected);
    OrderQueryInput in = inputFor(db(), rep, team, list);
    // Replaces the whole search, including the view that inputFor set, so the view is the one in
    // the row's own OrderSearch.
    in.search = search;
    QCOMPARE(runOrders(db(), in), expected);
}

void TestOrderConsoleQuery::customItems()
{
    // d2 bears the name of a built-in item, and the user's caption has to win over the state
    // column. d1 and d3 share a caption, which has to resolve to field3 and not to field1.
    UserCaptions captions{{QStringLiteral("d2"), QStringLiteral("状态")},
                          {QStringLiteral("d1"), QStringLiteral("批次")},
                          {QStringLiteral("d3"), QStringLiteral("批次")}};
    QCOMPARE(orderConsoleColumn(QStringLiteral("状态"), {}), QStringLiteral("state"));
    QCOMPARE(orderConsoleColumn(QStringLiteral("状态"), captions), QStringLiteral("field2"));
    QCOMPARE(orderConsoleColumn(QStringLiteral("批次"), captions), QStringLiteral("field3"));
    QCOMPARE(orderConsoleColumn(QStringLiteral("无此项"), captions), QString());

    OrderQueryInput in = inputFor(db(), QStringLiteral("张三"), false, OrderList::AllTracked);
    in.search.customItem = QStringLiteral("订单号");
    in.search.customText = QStringLiteral("DD-2");
    QCOMPARE(runOrders(db(), in), Ids{2});
    // The same text box serves numbers and dates: 250.5 has to find the total of order 2, and the
    // date text further down finds order 5, created on consoleToday.
    in.search.customItem = QStringLiteral("总金额");
    in.search.customText = QStringLiteral("250.5");
    QCOMPARE(runOrders(db(), in), Ids{2});
    in.search.customItem = QStringLiteral("创建日期");
    in.search.customText = QStringLiteral("2025-03-14");
    QCOMPARE(runOrders(db(), in), Ids{5});
    // customText still holds the date here. An item without a column is left out of the statement,
    // so the three orders 张三 tracks all return.
    in.search.customItem = QStringLiteral("无此项");
    QCOMPARE(runOrders(db(), in), (Ids{1, 2, 5}));
}

void TestOrderConsoleQuery::painting()
{
    const QString ended = QStringLiteral("已结束");
    // Three days back, so the colour for orders created today cannot come into the checks that use
    // this date.
    const QDate old = consoleToday.addDays(-3);
    // The mark of an ended order sits in column 1 while column 2 stays plain; in the running list
    // the same row gets no mark there.
    QCOMPARE(orderRowStyle(OrderList::AllTracked, ended, old, consoleToday).colourOf(1),
             std::optional<int>(orderEndedColour));
    QCOMPARE(orderRowStyle(OrderList::AllTracked, ended, old, consoleToday).colourOf(2),
             std::nullopt);
    QCOMPARE(orderRowStyle(OrderList::Running, ended, old, consoleToday).colourOf(1), std::nullopt);
    // In 我的订单 an order created today is coloured across the row, sampled here at three columns,
    // and that colour wins although the order has ended.
    for (int column : {0, 1, 5})
        QCOMPARE(orderRowStyle(OrderList::Created, ended, consoleToday, consoleToday).colourOf(column),
                 std::optional<int>(orderCreatedTodayColour));
}

ORB_GUILESS_TEST(TestOrderConsoleQuery)
} // namespace tst_order_console_query
#include "tst_order_console_query.moc"
