// After-sales feedback: the list by view scope, date kind, query item and creator; the insert
// with its id, order id and empty dates; the update keeping stored dates; "<<"; the order
// picker's list by view scope, date kind and text filters.
#include "orders/console/tst_order_console_fixture.h"
#include "orders/service/FeedbackService.h"
#include "orders/service/OrderSelect.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QSqlQuery>
#include <QTest>

namespace tst_feedback {

using namespace orb;
using namespace orb::test;
using namespace orb::test::orders;
using orb::test::customers::count;
using orb::test::customers::value;


namespace {

// The records' dates and the ranges searched for are both counted from this day, so the results do
// not depend on when the test runs. The order picker's ranges are counted from consoleToday
// instead.
const QDate day(2025, 3, 14);

// closedate is a QVariant so that an open record can pass an empty one and store NULL. Customer
// and order are 0, meaning the record hangs on neither.
void addFeedback(Database& db, qint64 id, const QString& setman, const QDate& feeddate,
                 const QDate& setdate, const QVariant& closedate, const QString& title)
{
    addRow(db, QStringLiteral("feedback"),
           {{QStringLiteral("ID"), id}, {QStringLiteral("setman"), setman},
            {QStringLiteral("feeddate"), feeddate}, {QStringLiteral("setdate"), setdate},
            {QStringLiteral("closedate"), closedate}, {QStringLiteral("title"), title},
            {QStringLiteral("state"), QStringLiteral("正进行")}, {QStringLiteral("custID"), 0},
            {QStringLiteral("orderid"), 0}});
}

// Four records: 张三 two, 李四 one (group A), 王五 one (group B).
void addFeedbacks(Database& db)
{
    // Comes first, because the team views read their groups from the company's users.
    addConsoleCompany(db);
    // The dates are set apart so that each date kind picks different records: 1 was reported on
    // the day but created the day before, while 4 was reported forty days earlier but created on
    // the day. Only 2 has a closing date. The titles bring a percent sign and a quote for the text
    // filters.
    addFeedback(db, 1, QStringLiteral("张三"), day, day.addDays(-1), QVariant(),
                QStringLiteral("路由器坏了"));
    addFeedback(db, 2, QStringLiteral("张三"), day.addDays(-10), day.addDays(-10), day,
                QStringLiteral("100%不满意"));
    addFeedback(db, 3, QStringLiteral("李四"), day.addDays(-3), day.addDays(-3), QVariant(),
                QStringLiteral("O'Neil的投诉"));
    addFeedback(db, 4, QStringLiteral("王五"), day.addDays(-40), day, QVariant(),
                QStringLiteral("路由器安装"));
}

// The ids a list statement gives for a rep's view, in the statement's order (first column).
template <typename Input, typename Search>
QList<qint64> queriedIds(Database& db, const QString& rep, bool team, const Search& search,
                         BoundSql (*statement)(const Dialect&, const Input&))
{
    // Both lists are run through here: their input types have the same four members, and Input is
    // deduced from the statement function passed in.
    Input input;
    input.search = search;
    input.rep = rep;
    input.team = team;
    // The group scope is looked up for the team view only; in the personal view it stays as
    // constructed and rep decides.
    if (team)
        input.scope = GroupScope::ofRep(db, rep);
    // The builder gets the dialect and the input, not the database. Values come back as parameters
    // beside the SQL, so what the user typed need not be part of its text.
    const BoundSql sql = statement(db.dialect(), input);
    orb::QueryRows rows = db.query(sql.sql, sql.params);
    QList<qint64> ids;
    while (rows.next())
        ids << rows.value(0).toLongLong();
    return ids;
}

QList<qint64> listed(Database& db, const QString& rep, bool team, const FeedbackSearch& search)
{
    // Sorted, so the feedback cases check which records are found and not their order; picked()
    // leaves the order as it is.
    QList<qint64> ids = queriedIds(db, rep, team, search, &feedbackQuery);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Both ends belong to the range, so the same day twice means that one day.
FeedbackSearch dates(const QString& kind, const QDate& from, const QDate& to)
{
    FeedbackSearch s;
    s.dateOn = true;
    s.dateKind = kind;
    s.from = from;
    s.to = to;
    return s;
}

FeedbackSearch item(const QString& name, const QString& content)
{
    FeedbackSearch s;
    s.item = name;
    s.content = content;
    return s;
}

// The order picker's list as it comes, newest first.
QList<qint64> picked(Database& db, const QString& rep, bool team, const OrderSelectSearch& search)
{
    return queriedIds(db, rep, team, search, &orderSelectQuery);
}

// Offsets in days from consoleToday, negative for the past: -16 and 0 mean from sixteen days ago
// up to and including today.
OrderSelectSearch orderDates(const char* kind, int fromDays, int toDays)
{
    OrderSelectSearch s;
    s.dateOn = true;
    s.dateKind = QString::fromUtf8(kind);
    s.from = consoleToday.addDays(fromDays);
    s.to = consoleToday.addDays(toDays);
    return s;
}

} // namespace

// The two _data functions hold the search cases as table rows, and query() and orderPicker() run
// once for each row on a new database, so no case sees another's data.
class TestFeedback : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void query_data();
    void query();
    void insert();
    void updateAndRemove();
    void appendProduct();
    void orderPicker_data();
    void orderPicker();
};

void TestFeedback::query_data()
{
    QTest::addColumn<QString>("rep");
    QTest::addColumn<bool>("team");
    QTest::addColumn<FeedbackSearch>("search");
    QTest::addColumn<QList<qint64>>("ids");
    QTest::newRow("personal: own only") << "张三" << false << FeedbackSearch{}
                                        << QList<qint64>{1, 2};
    // The braces fill the fields by position and the creator is the seventh, so a field added
    // before it in FeedbackSearch would shift these values. The personal view drops the creator:
    // 张三 still gets his own two records.
    QTest::newRow("personal ignores a creator") << "张三" << false
        << FeedbackSearch{false, {}, {}, {}, {}, {}, QStringLiteral("李四")} << QList<qint64>{1, 2};
    QTest::newRow("team 全组") << "总经理" << true << FeedbackSearch{} << QList<qint64>{1, 2, 3, 4};
    // The scope narrows step by step: the whole company sees four records, group A loses 王五's
    // record 4, and sub-group a1 loses 李四's record 3 as well.
    QTest::newRow("team group A") << "A组经理" << true << FeedbackSearch{} << QList<qint64>{1, 2, 3};
    QTest::newRow("team sub-group a1") << "a1组长" << true << FeedbackSearch{} << QList<qint64>{1, 2};
    QTest::newRow("team creator") << "总经理" << true
        << FeedbackSearch{false, {}, {}, {}, {}, {}, QStringLiteral("王五")} << QList<qint64>{4};
    // Records 2 and 3 lie exactly on the first and last day, so both ends must count; 1 is later
    // and 4 is earlier.
    QTest::newRow("反馈日期 whole days") << "总经理" << true
        << dates(QStringLiteral("反馈日期"), day.addDays(-10), day.addDays(-3)) << QList<qint64>{2, 3};
    // Record 1 was reported on this day but created a day earlier, so only 4 matches by creation
    // date.
    QTest::newRow("创建日期") << "总经理" << true
        << dates(QStringLiteral("创建日期"), day, day) << QList<qint64>{4};
    // Records without a closing date never fall into a range; 2 is the only closed one.
    QTest::newRow("结束日期") << "总经理" << true
        << dates(QStringLiteral("结束日期"), day.addDays(-1), day) << QList<qint64>{2};
    // Kind and range are filled in but switched off, and must then have no effect; with the switch
    // on, the same range gives only record 4.
    QTest::newRow("dates off") << "总经理" << true
        << [] { FeedbackSearch s = dates(QStringLiteral("创建日期"), day, day); s.dateOn = false; return s; }()
        << QList<qint64>{1, 2, 3, 4};
    QTest::newRow("主题 contains") << "总经理" << true << item(QStringLiteral("主题"), QStringLiteral("路由"))
                                   << QList<qint64>{1, 4};
    // The quote must reach the database as part of the value and not end a string in the
    // statement.
    QTest::newRow("a quote") << "总经理" << true << item(QStringLiteral("主题"), QStringLiteral("O'Neil"))
                             << QList<qint64>{3};
    QTest::newRow("% is a character") << "总经理" << true
        << item(QStringLiteral("主题"), QStringLiteral("100%")) << QList<qint64>{2};
    // An item the query does not know adds no condition, so the whole list comes back, not an
    // empty one.
    QTest::newRow("unknown item") << "总经理" << true << item(QStringLiteral("颜色"), QStringLiteral("x"))
                                  << QList<qint64>{1, 2, 3, 4};
    // An item with nothing to look for adds no condition either.
    QTest::newRow("item without content") << "张三" << false << item(QStringLiteral("主题"), QString())
                                          << QList<qint64>{1, 2};
}

void TestFeedback::query()
{
    QFETCH(QString, rep);
    QFETCH(bool, team);
    QFETCH(FeedbackSearch, search);
    QFETCH(QList<qint64>, ids);
    TestDatabase database;
    addFeedbacks(database.db());
    QCOMPARE(listed(database.db(), rep, team, search), ids);
}

void TestFeedback::insert()
{
    TestDatabase database;
    Database& db = database.db();
    FeedbackService service(db);
    FeedbackRecord record;
    record.title = QStringLiteral(" 屏幕坏了 ");
    record.setman = QStringLiteral("张三");
    record.state = FeedbackService::runningState();
    // Only this date is set; the three others stay invalid and must arrive as NULL.
    record.feeddate = day;
    QCOMPARE(service.insert(record), 1);
    QCOMPARE(value(db, "feedback", "title", "ID", 1).toString(), QStringLiteral("屏幕坏了"));
    // The record was given no order, and that is stored as 0, not as NULL.
    QCOMPARE(value(db, "feedback", "orderid", "ID", 1).toLongLong(), 0);
    QCOMPARE(value(db, "feedback", "feeddate", "ID", 1).toDate(), day);
    for (const char* empty : {"handledate", "closedate", "setdate"})
        QVERIFY2(value(db, "feedback", empty, "ID", 1).isNull(), empty);

    // Takes id 7 directly, so that the next insert shows the rule: highest plus one, here 8, and
    // not the free 2.
    addFeedback(db, 7, QStringLiteral("李四"), day, day, QVariant(), QStringLiteral("x"));
    record.orderid = 5;
    QCOMPARE(service.insert(record), 8);
    QCOMPARE(value(db, "feedback", "orderid", "ID", 8).toLongLong(), 5);
}

void TestFeedback::updateAndRemove()
{
    TestDatabase database;
    Database& db = database.db();
    addFeedbacks(db);
    FeedbackService service(db);
    // Carries no feeddate, unlike the stored record 1, which the check on the kept date relies on.
    FeedbackRecord record;
    record.title = QStringLiteral("已处理");
    record.setman = QStringLiteral("张三");
    record.state = FeedbackService::closedState();
    // Record 1 had no closing date, so this shows that a date that is set does get written.
    record.closedate = day.addDays(1);
    service.update(1, record);
    QCOMPARE(value(db, "feedback", "title", "ID", 1).toString(), QStringLiteral("已处理"));
    QCOMPARE(value(db, "feedback", "closedate", "ID", 1).toDate(), day.addDays(1));
    // An empty date is not written: the stored one stays.
    QCOMPARE(value(db, "feedback", "feeddate", "ID", 1).toDate(), day);
    service.remove(1);
    QCOMPARE(count(db, "feedback"), 3);
}

void TestFeedback::appendProduct()
{
    // The first product goes into an empty text and gets no comma before it.
    QString text = appendFeedbackProduct(QString(), QStringLiteral("A"));
    text = appendFeedbackProduct(text, QStringLiteral("B"));
    QCOMPARE(text, QStringLiteral("A,B"));
    // A blank name adds nothing, not even a trailing comma.
    QCOMPARE(appendFeedbackProduct(text, QStringLiteral(" ")), QStringLiteral("A,B"));
}

// The orders (see the console fixture), newest first: 5 (today; tracked by 张三, sold by 李四),
// 3 (tracked by 李四, sold by 张三), 2 and 1 (张三), 4 (王五, group B).
void TestFeedback::orderPicker_data()
{
    QTest::addColumn<QString>("rep");
    QTest::addColumn<bool>("team");
    QTest::addColumn<OrderSelectSearch>("search");
    QTest::addColumn<QList<qint64>>("ids");
    // Shortens the cases that filter by text only; the dates keep their defaults.
    const auto text = [](const char* customer, const char* orderno) {
        OrderSelectSearch s;
        s.customer = QString::fromUtf8(customer);
        s.orderno = QString::fromUtf8(orderno);
        return s;
    };
    // Tracking or selling is enough: 张三 gets 5, which he tracks, and 3, which he sold, besides his
    // own 2 and 1.
    QTest::newRow("personal: tracked or sold") << "张三" << false << OrderSelectSearch{}
                                               << QList<qint64>{5, 3, 2, 1};
    // 李四 has the opposite part in the same two orders, so they are in his list as well.
    QTest::newRow("personal: another rep") << "李四" << false << OrderSelectSearch{}
                                           << QList<qint64>{5, 3};
    QTest::newRow("team 全组") << "总经理" << true << OrderSelectSearch{}
                               << QList<qint64>{5, 3, 2, 1, 4};
    QTest::newRow("team group A") << "A组经理" << true << OrderSelectSearch{}
                                  << QList<qint64>{5, 3, 2, 1};
    QTest::newRow("team group B") << "王五" << true << OrderSelectSearch{} << QList<qint64>{4};
    // Order 1 is older than sixteen days and drops out; 4 was never in this rep's view.
    QTest::newRow("创建日期 whole days") << "张三" << false << orderDates("创建日期", -16, 0)
                                         << QList<qint64>{5, 3, 2};
    // An order without this date cannot match a range on it, so the list is empty.
    QTest::newRow("回访日期 none set") << "张三" << false << orderDates("回访日期", -30, 0)
                                       << QList<qint64>{};
    // The switch is on, but without a kind there is no column to compare, so the range is ignored.
    QTest::newRow("empty kind: no dates") << "张三" << false << orderDates("", -1, 0)
                                          << QList<qint64>{5, 3, 2, 1};
    QTest::newRow("dates off") << "张三" << false
        << [] { OrderSelectSearch s = orderDates("创建日期", -1, 0); s.dateOn = false; return s; }()
        << QList<qint64>{5, 3, 2, 1};
    QTest::newRow("customer with a quote") << "张三" << false << text("O'Br", "")
                                           << QList<qint64>{1};
    // As a wildcard, _ would match any name of at least one character; taken literally, it is in
    // none of them.
    QTest::newRow("_ is a character") << "总经理" << true << text("_", "") << QList<qint64>{};
    QTest::newRow("order number") << "总经理" << true << text("", "DD-3") << QList<qint64>{3};
    // As a pattern, D%3 would find DD-3, the order of the case before; as plain text it finds
    // nothing.
    QTest::newRow("% in the order number") << "总经理" << true << text("", "D%3")
                                           << QList<qint64>{};
}

void TestFeedback::orderPicker()
{
    QFETCH(QString, rep);
    QFETCH(bool, team);
    QFETCH(OrderSelectSearch, search);
    QFETCH(QList<qint64>, ids);
    TestDatabase database;
    // The orders come with the company, so no feedback records are needed here.
    addConsoleCompany(database.db());
    // Compared unsorted: the newest-first order is part of what is checked.
    QCOMPARE(picked(database.db(), rep, team, search), ids);
}

ORB_GUILESS_TEST(TestFeedback)
} // namespace tst_feedback
#include "tst_feedback.moc"
