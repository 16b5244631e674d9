// The opportunity and order analyses on a small company of two groups: the keys kept with 0 or
// no value, the measures per view, rep column, rep, state and payment state, date keys and date
// ranges, product lines with their empty name, the empty value against its detail, the detail of
// every key against its figure, the texts that name nothing, and flb per connection.

#include "customers/tst_customers_fixture.h"
#include "platform/db/Dataset.h"
#include "reports/analysis/SalesAnalysis.h"
#include "support/Builders.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QSqlQuery>
#include <QTest>

namespace tst_sales_analysis {

using namespace orb;
using namespace orb::test;
using namespace orb::test::customers;

namespace {

using Values = QMap<QString, QVariant>;

// These names must match the literals that addCompany passes for sellman, setman, salesman and
// nowman, because a test logs in under the constant and the expected figures count the rows stored
// under the literal.
const QString zhang = QStringLiteral("张三");
const QString li = QStringLiteral("李四");
const QString wang = QStringLiteral("王五");
const QString boss = QStringLiteral("总经理");

// Wraps UTF-8 text for binding. text("") yields an empty but non-null string, while a caller
// passes QVariant() for no value at all; opportunities 5 and 6 differ in exactly this way and both
// have to land in the empty value.
QVariant text(const char* s)
{
    return QString::fromUtf8(s);
}

// City, sellsum and setdate are QVariants so that a row can leave them without a value. The
// success rate isn't set here; addCompany adds it afterwards for three of the rows.
void addOpportunityRow(Database& db, qint64 id, const QVariant& city, const char* sellman,
                       const char* setman, const char* state, const QVariant& sellsum,
                       const QVariant& setdate)
{
    addRow(db, QStringLiteral("opportunity"),
           {{QStringLiteral("optyID"), id},
            {QStringLiteral("city"), city},
            {QStringLiteral("sellman"), text(sellman)},
            {QStringLiteral("setman"), text(setman)},
            {QStringLiteral("state"), text(state)},
            {QStringLiteral("sellsum"), sellsum},
            {QStringLiteral("setdate"), setdate}});
}

// Serves both line tables: parent is the name of the column that holds parentId, optyID for
// oppproduct and orderID for orderproduct. units goes to sellnum and amount to sellmoney, the two
// columns behind 数量 and 金额 of product lines.
void addLineRow(Database& db, const char* table, const char* parent, qint64 id, qint64 parentId,
                const QVariant& name, double units, double amount)
{
    addRow(db, QString::fromLatin1(table),
           {{QStringLiteral("id"), id},
            {QString::fromLatin1(parent), parentId},
            {QStringLiteral("productname"), name},
            {QStringLiteral("sellnum"), units},
            {QStringLiteral("sellmoney"), amount}});
}

// salesman and nowman are separate so that the rep columns can give different results: order 2 is
// sold by 张三 but tracked by 李四, and order 3 is the reverse. mbdate may be left without a value.
void addOrderRow(Database& db, qint64 id, const QVariant& city, const char* salesman,
                 const char* nowman, const char* state, const char* moneyback, double tlsum,
                 const QVariant& mbdate)
{
    addRow(db, QStringLiteral("orders"),
           {{QStringLiteral("orderID"), id},
            {QStringLiteral("city"), city},
            {QStringLiteral("salesman"), text(salesman)},
            {QStringLiteral("nowman"), text(nowman)},
            {QStringLiteral("state"), text(state)},
            {QStringLiteral("moneyback"), text(moneyback)},
            {QStringLiteral("tlsum"), tlsum},
            {QStringLiteral("mbdate"), mbdate}});
}

// 张三 and 李四 form group A/X, 王五 group B/Y; the 总经理 sees everybody. 上海's opportunities
// are all ended (one stored blank-padded); 广州 is 王五's alone; 5 has no region, 6 an empty one.
void addCompany(Database& db)
{
    addUser(db, {1, zhang, {}, QStringLiteral("全部"), QStringLiteral("A"), QStringLiteral("X")});
    addUser(db, {2, li, {}, QStringLiteral("全部"), QStringLiteral("A"), QStringLiteral("X")});
    addUser(db, {3, wang, {}, QStringLiteral("全部"), QStringLiteral("B"), QStringLiteral("Y")});
    addUser(db, {4, boss, {}});
    const QDate first(2024, 5, 1), second(2024, 5, 2), third(2024, 5, 3);
    // Every expected figure below is worked out from these rows, so a changed or added row shifts
    // several tests at once. As sellman 张三 has 1, 3, 5 and 6, as setman he has 1, 2, 5 and 6.
    addOpportunityRow(db, 1, text("北京"), "张三", "张三", "正进行", 100, first);
    addOpportunityRow(db, 2, text("北京"), "李四", "张三", "已结束", 200, first);
    addOpportunityRow(db, 3, text("上海"), "张三", "李四", "已结束", 50, second);
    addOpportunityRow(db, 4, text("广州"), "王五", "王五", "正进行", 300, third);
    addOpportunityRow(db, 5, QVariant(), "张三", "张三", "正进行", 10, QVariant());
    addOpportunityRow(db, 6, text(""), "张三", "张三", "正进行", 20, second);
    addOpportunityRow(db, 7, text(" 上海 "), "李四", "李四", "已结束", QVariant(), second);
    // Only 1, 3 and 4 get a rate. Of 张三's own opportunities, 1 and 3 then share the key 0.5, and 5
    // and 6 fall into the empty value.
    for (const auto& [id, rate] : {std::pair{1, 0.5}, std::pair{3, 0.5}, std::pair{4, 0.2}})
        db.exec(QStringLiteral("UPDATE opportunity SET sussrate = ? WHERE optyID = ?"), {rate, id});
    addLineRow(db, "oppproduct", "optyID", 1, 1, text("路由器"), 2, 200);
    addLineRow(db, "oppproduct", "optyID", 2, 1, text("交换机"), 1, 300);
    addLineRow(db, "oppproduct", "optyID", 3, 4, text("路由器"), 5, 500);
    // The line without a product name belongs to 李四's opportunity 2, so it lies outside 张三's
    // personal view but still inside the view of the whole company.
    addLineRow(db, "oppproduct", "optyID", 4, 2, text(""), 3, 30);
    addLineRow(db, "oppproduct", "optyID", 5, 3, text("办公软件"), 1, 10);
    addOrderRow(db, 1, text("北京"), "张三", "张三", "正进行", "已回款", 100, QDate(2024, 6, 1));
    // Orders 2, 3 and 4 have no payment date, so a range on 回款日期 can match order 1 alone.
    addOrderRow(db, 2, text("北京"), "张三", "李四", "正进行", "未回款", 200, QVariant());
    addOrderRow(db, 3, text("上海"), "李四", "张三", "已结束", "未回款", 50, QVariant());
    addOrderRow(db, 4, text(""), "张三", "张三", "正进行", "未回款", 20, QVariant());
    addLineRow(db, "orderproduct", "orderID", 1, 1, text("路由器"), 4, 400);
    addLineRow(db, "orderproduct", "orderID", 2, 3, text("交换机"), 1, 300);
}

// Builds a filter from the labels a user would pick; fields not named here keep the defaults of
// SalesAnalysisFilter. The helpers below take the filter by value and return it changed, so they
// can be nested inside one data row.
SalesAnalysisFilter filter(const char* grouping, const char* measure = "数量",
                           const char* state = "全部")
{
    SalesAnalysisFilter f;
    f.grouping = text(grouping).toString();
    f.measure = text(measure).toString();
    f.state = text(state).toString();
    return f;
}

// repColumn is the label, such as 销售代表 or 创建人, not the database column: unknownItemsRunNothing
// passes "sellman" and expects a refusal. Leaving rep out sets a null string, meaning no single
// rep is chosen.
SalesAnalysisFilter withRep(SalesAnalysisFilter f, const char* repColumn, const QString& rep = {})
{
    f.repColumn = text(repColumn).toString();
    f.rep = rep;
    return f;
}

// dateKind names which date the range applies to. Both ends count: a range from 2 to 3 May keeps
// 上海 with its opportunity of 2 May and 广州 with its one of 3 May.
SalesAnalysisFilter inRange(SalesAnalysisFilter f, const char* dateKind, const QDate& from,
                            const QDate& to)
{
    f.dateKind = text(dateKind).toString();
    f.from = from;
    f.to = to;
    return f;
}

SalesAnalysisFilter paid(SalesAnalysisFilter f, const char* payment)
{
    f.payment = text(payment).toString();
    return f;
}

// Numbers compare as doubles whatever type the engine gave back; no value stays invalid.
QVariant number(const QVariant& v)
{
    return v.isNull() ? QVariant() : QVariant(v.toDouble());
}

} // namespace


// Runs both analyses directly on a database, without any window. Most tests set the view with
// as(), then call run() for keys and figures or detail() for the records behind a key, and compare
// with values counted by hand from addCompany.
class TestSalesAnalysis : public QObject {
    Q_OBJECT

private:
    // Recreated by init() for each test function and each data row, so a row that a test writes,
    // such as the one put into flb, can't reach the next.
    std::unique_ptr<TestDatabase> database_;
    Database& db() { return database_->db(); }
    Session session_;

    const SalesAnalysisDefinition& definition(bool orders)
    {
        return orders ? orderAnalysis() : opportunityAnalysis();
    }

    // Sets whose data is seen and how widely: scope "1" is the personal view, "2" the team view.
    // An empty scope means no view is chosen, and then neither a run nor a detail takes place.
    void as(const QString& rep, const QString& scope)
    {
        session_.setCurrentRep(rep);
        session_.setViewScope(scope);
    }

    // The keys of a run in their order, and the measure of each.
    QList<QPair<QString, QVariant>> run(bool orders, const SalesAnalysisFilter& f,
                                        QVariant* empty = nullptr)
    {
        Dataset result(&db(), QStringLiteral("ADOQuery17"));
        SalesAnalysis analysis(db(), session_, definition(orders));
        const std::optional<QVariant> none = analysis.run(f, result);
        // The marker text keeps a run that did not happen apart from an empty value without a
        // figure, which is an invalid QVariant. A test expecting either a number or no value then
        // fails if the scope is missing.
        if (empty)
            *empty = none ? number(*none) : QVariant(QStringLiteral("no scope"));
        QList<QPair<QString, QVariant>> out;
        for (int row = 0; row < result.count(); ++row)
            out.append({result.fieldValue(row, QStringLiteral("xnum")).toString(),
                        number(result.fieldValue(row, QStringLiteral("ynum")))});
        return out;
    }

    // Returns the record ids in the order the query gives them, and callers compare that order
    // too. Passing {} as key asks for the records behind the empty value. With no scope the list
    // is simply empty, so noViewRunsNothing checks the optional itself instead.
    QList<qint64> detail(bool orders, const SalesAnalysisFilter& f, const QString& key)
    {
        const std::optional<BoundSql> sql =
            SalesAnalysis(db(), session_, definition(orders)).detail(f, key);
        if (!sql)
            return {};
        orb::QueryRows q = db().query(sql->sql, sql->params);
        const QString id = orders ? QStringLiteral("orderID") : QStringLiteral("optyID");
        QList<qint64> ids;
        while (q.next())
            ids << q.value(id).toLongLong();
        return ids;
    }

private Q_SLOTS:
    void init()
    {
        database_ = std::make_unique<TestDatabase>();
        addCompany(db());
        session_ = Session();
    }
    void cleanup() { database_.reset(); }

    // Each row must stream values of exactly the column's type, which is why empty is written as
    // QVariant(2.0) rather than 2.0. The expected text fixes the order as well: larger figures
    // first, equal ones by code point, so 上海 precedes 北京.
    void measures_data()
    {
        QTest::addColumn<bool>("orders");
        QTest::addColumn<QString>("rep");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<SalesAnalysisFilter>("f");
        QTest::addColumn<QString>("expected"); // key=value in order, no value as "-"
        QTest::addColumn<QVariant>("empty");

        // Ongoing and sold by 张三 are 1, 5 and 6, giving 北京=1 and an empty value of 2. 上海 keeps its
        // key although its opportunities are ended, and 广州 although it is 王五's.
        QTest::newRow("ended region stays with 0, another rep's key too")
            << false << zhang << "1" << filter("地区", "数量", "正进行")
            << "北京=1 上海=0 广州=0" << QVariant(2.0);
        QTest::newRow("personal, every state")
            << false << zhang << "1" << filter("地区") << "上海=1 北京=1 广州=0" << QVariant(2.0);
        // Counting by setman swaps 3 for 2: 北京 gets 1 and 2, while 上海 drops to 0 because 李四
        // created both 3 and 7.
        QTest::newRow("personal, created by")
            << false << zhang << "1" << withRep(filter("地区"), "创建人")
            << "北京=2 上海=0 广州=0" << QVariant(2.0);
        QTest::newRow("personal ignores the rep box")
            << false << zhang << "1" << withRep(filter("地区"), "销售代表", wang)
            << "上海=1 北京=1 广州=0" << QVariant(2.0);
        // A sum over no records is no value rather than 0, unlike a count, and such keys sort
        // behind those with a figure. The empty value adds 10 and 20 from opportunities 5 and 6.
        QTest::newRow("amount: no value last")
            << false << zhang << "1" << filter("地区", "金额", "正进行") << "北京=100 上海=- 广州=-"
            << QVariant(30.0);
        // The group adds 李四's 2 and 7. Opportunity 7 is stored as " 上海 " yet counts under 上海,
        // which makes 2; an untrimmed key would show up as a fourth region.
        QTest::newRow("team of a group")
            << false << zhang << "2" << filter("地区") << "上海=2 北京=2 广州=0" << QVariant(2.0);
        // Only 2 and 7 are 李四's. The empty value is 0 and not missing, since it is a count and
        // none of his opportunities lacks a region.
        QTest::newRow("team of a group, one rep")
            << false << zhang << "2" << withRep(filter("地区"), "销售代表", li)
            << "上海=1 北京=1 广州=0" << QVariant(0.0);
        QTest::newRow("team 全组")
            << false << boss << "2" << filter("地区") << "上海=2 北京=2 广州=1" << QVariant(2.0);
        // For product lines 数量 adds up sellnum instead of counting rows: one line of 2 units gives
        // 路由器=2. The empty name is a key of its own here, printed as "=-", because its only line
        // is outside the personal view; the empty value therefore has no figure either.
        QTest::newRow("product lines in scope, every name a key")
            << false << zhang << "1" << filter("产品明细")
            << "路由器=2 交换机=1 办公软件=1 =-" << QVariant();
        // 路由器 adds 200 from opportunity 1 and 500 from opportunity 4. The nameless line's 30
        // appears twice, once under the empty key and once as the empty value.
        QTest::newRow("product lines, team 全组, amount")
            << false << boss << "2" << filter("产品明细", "金额")
            << "路由器=700 交换机=300 =30 办公软件=10" << QVariant(30.0);
        QTest::newRow("success rates, a number")
            << false << zhang << "1" << filter("成功率") << "0.5=2 0.2=0" << QVariant(2.0);
        // 2 May holds opportunities 3 and 6, and 1 May only 1. Opportunity 5 has no creation date
        // and makes up the empty value.
        QTest::newRow("created days, one key per day")
            << false << zhang << "1" << filter("创建日期")
            << "2024-05-02=2 2024-05-01=1 2024-05-03=0" << QVariant(1.0);
        // Unlike the state, the range also removes keys: both 北京 opportunities date from 1 May, so
        // 北京 is gone instead of showing 0. Opportunity 6 remains in the empty value, while 5 drops
        // out for having no date.
        QTest::newRow("date range limits keys and measure")
            << false << zhang << "1"
            << inRange(filter("地区"), "创建日期", QDate(2024, 5, 2), QDate(2024, 5, 3))
            << "上海=1 广州=0" << QVariant(1.0);
        // Of 张三's orders 1, 2 and 4 only 1 is paid. The unpaid order 4 is the one without a
        // region, so the empty value falls to 0.
        QTest::newRow("orders: payment narrows the measure, not the keys")
            << true << zhang << "1" << paid(filter("地区"), "已回款") << "北京=1 上海=0"
            << QVariant(0.0);
        QTest::newRow("orders: every payment state")
            << true << zhang << "1" << paid(filter("地区"), "全部") << "北京=2 上海=0"
            << QVariant(1.0);
        // By nowman 张三 has 1, 3 and 4 instead of 1, 2 and 4, so 上海 rises to 1 and 北京 falls to 1.
        QTest::newRow("orders: tracked by")
            << true << zhang << "1" << withRep(filter("地区"), "跟踪人") << "上海=1 北京=1"
            << QVariant(1.0);
        QTest::newRow("orders: paid in June drops orders without a payment date")
            << true << zhang << "1"
            << inRange(filter("地区"), "回款日期", QDate(2024, 6, 1), QDate(2024, 6, 30))
            << "北京=1" << QVariant(0.0);
        QTest::newRow("orders: amount of the lines")
            << true << boss << "2" << filter("产品明细", "金额") << "路由器=400 交换机=300"
            << QVariant();
    }

    void measures()
    {
        QFETCH(bool, orders);
        QFETCH(QString, rep);
        QFETCH(QString, scope);
        QFETCH(SalesAnalysisFilter, f);
        QFETCH(QString, expected);
        QFETCH(QVariant, empty);
        as(rep, scope);
        QVariant emptyValue;
        QStringList got;
        // Each pair becomes key=value, with "-" for no value so that it can't be mistaken for 0.
        // Joining them into one string lets a single comparison cover the keys, their figures and
        // their order.
        for (const auto& [key, value] : run(orders, f, &emptyValue))
            got << key + QLatin1Char('=') + (value.isNull() ? QStringLiteral("-") : value.toString());
        QCOMPARE(got.join(QLatin1Char(' ')), expected);
        QCOMPARE(emptyValue, empty);
    }

    // Every count, the empty one too, equals the number of records its detail lists.
    void detailsListWhatWasCounted_data()
    {
        QTest::addColumn<bool>("orders");
        QTest::addColumn<QString>("rep");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<SalesAnalysisFilter>("f");
        QTest::newRow("regions, ongoing") << false << zhang << "1" << filter("地区", "数量", "正进行");
        QTest::newRow("regions, team, one rep")
            << false << zhang << "2" << withRep(filter("地区"), "销售代表", li);
        QTest::newRow("regions, 全组") << false << boss << "2" << filter("地区");
        QTest::newRow("created days") << false << zhang << "1" << filter("创建日期");
        QTest::newRow("success rates") << false << zhang << "1" << filter("成功率");
        QTest::newRow("orders, paid") << true << zhang << "1" << paid(filter("地区"), "已回款");
        QTest::newRow("orders, paid days, team")
            << true << boss << "2" << filter("回款日期");
    }

    void detailsListWhatWasCounted()
    {
        QFETCH(bool, orders);
        QFETCH(QString, rep);
        QFETCH(QString, scope);
        QFETCH(SalesAnalysisFilter, f);
        as(rep, scope);
        QVariant empty;
        const auto rows = run(orders, f, &empty);
        // Without this check a run that returned no keys would skip the loop and pass with nothing
        // compared.
        QVERIFY(!rows.isEmpty());
        for (const auto& [key, value] : rows)
            QCOMPARE(detail(orders, f, key).size(), value.toInt());
        QCOMPARE(detail(orders, f, {}).size(), empty.toInt());
    }

    void detailOfOneKey()
    {
        as(zhang, QStringLiteral("1"));
        // 上海 also holds 7, but that one is 李四's, so the personal detail lists 3 alone. The empty
        // key finds both 5, which has no region, and 6, whose region is an empty string.
        QCOMPARE(detail(false, filter("地区"), QStringLiteral("上海")), QList<qint64>({3}));
        QCOMPARE(detail(false, filter("地区"), {}), QList<qint64>({5, 6}));
        QCOMPARE(detail(false, filter("创建日期"), QStringLiteral("2024-05-02")),
                 QList<qint64>({3, 6}));
        // Orders 1 and 2 are both 张三's in 北京; the payment state leaves only the unpaid 2.
        QCOMPARE(detail(true, paid(filter("地区"), "未回款"), QStringLiteral("北京")),
                 QList<qint64>({2}));
    }

    // The two analyses word their refusal differently, so each message is checked as a whole.
    // Between them the rows cover both groupings that have no detail.
    void productLinesHaveNoDetail_data()
    {
        QTest::addColumn<bool>("orders");
        QTest::addColumn<QString>("grouping");
        QTest::addColumn<QString>("message");
        QTest::newRow("opportunity") << false << "产品明细" << "<产品明细>和<产品分类>没有详情.";
        QTest::newRow("order") << true << "产品分类" << "<产品明细>和<产品分类>没有详细情况";
    }

    void productLinesHaveNoDetail()
    {
        QFETCH(bool, orders);
        QFETCH(QString, grouping);
        QFETCH(QString, message);
        as(zhang, QStringLiteral("1"));
        SalesAnalysisFilter f;
        f.grouping = grouping;
        // The refusal is an exception, not an empty result, so a caller can tell it from a key
        // without records. Any other exception type would escape this catch and fail the test.
        try {
            SalesAnalysis(db(), session_, definition(orders)).detail(f, QStringLiteral("路由器"));
            QFAIL("a detail of product lines");
        } catch (const NoLineDetail& e) {
            QCOMPARE(e.message(), message);
        }
    }

    // A typed text that names no grouping, measure, date kind or rep column runs nothing.
    void unknownItemsRunNothing_data()
    {
        QTest::addColumn<SalesAnalysisFilter>("f");
        QTest::newRow("grouping") << filter("地区 OR 1=1");
        QTest::newRow("measure") << filter("地区", "件数");
        // Both dates are null, so this row shows that an unknown date kind is refused for its name
        // alone, even when no range is given.
        QTest::newRow("date kind") << inRange(filter("地区"), "结束日期", QDate(), QDate());
        QTest::newRow("rep column") << withRep(filter("地区"), "sellman");
        // 回款状态 is a valid label, but only for orders; each definition accepts just its own
        // groupings.
        QTest::newRow("order grouping in the opportunity analysis") << filter("回款状态");
    }

    void unknownItemsRunNothing()
    {
        QFETCH(SalesAnalysisFilter, f);
        as(zhang, QStringLiteral("1"));
        // A row left from an earlier run. If it is still there at the end, the filter was refused
        // before flb was cleared or filled.
        db().exec(QStringLiteral("INSERT INTO flb (xnum) VALUES ('前一次')"));
        Dataset result(&db(), QStringLiteral("ADOQuery17"));
        SalesAnalysis analysis(db(), session_, opportunityAnalysis());
        try {
            analysis.run(f, result);
            QFAIL("ran");
        } catch (const UnknownAnalysisItem& e) {
            QCOMPARE(e.message(), QStringLiteral("请选择分析项。"));
        }
        QCOMPARE(db().scalar(QStringLiteral("SELECT xnum FROM flb")).toString(),
                 QStringLiteral("前一次"));
    }

    void noViewRunsNothing()
    {
        as(zhang, QString());
        Dataset result(&db(), QStringLiteral("ADOQuery17"));
        QVERIFY(!SalesAnalysis(db(), session_, opportunityAnalysis()).run(filter("地区"), result));
        QVERIFY(!SalesAnalysis(db(), session_, opportunityAnalysis()).detail(filter("地区"), {}));
    }

    // Two users' runs at once: each connection reads back its own keys.
    void runsOfTwoConnectionsNeverMix()
    {
        std::unique_ptr<Database> other = database_->openAnother();
        Session otherSession;
        otherSession.setCurrentRep(wang);
        otherSession.setViewScope(QStringLiteral("1"));
        as(zhang, QStringLiteral("1"));
        SalesAnalysis mine(db(), session_, opportunityAnalysis());
        // Fills flb on the first connection without reading it back, so its three region keys are
        // still there while the second connection runs. The scope condition may be dereferenced
        // directly because as() has just set a view.
        Statistics(db()).fill(mine.statisticsRun(filter("地区"), *mine.scopeCondition(filter("地区"))));
        Dataset theirs(other.get(), QStringLiteral("ADOQuery17"));
        SalesAnalysis(*other, otherSession, orderAnalysis()).run(filter("创建日期"), theirs);
        // addOrderRow sets no creation date, so this run has no keys of its own. Any row found
        // here would have to be one of the three keys from the first connection; the counts below
        // check that neither table was touched from the other side.
        QCOMPARE(theirs.count(), 0);
        QCOMPARE(db().scalar(QStringLiteral("SELECT count(*) FROM flb")).toInt(), 3);
        QCOMPARE(other->scalar(QStringLiteral("SELECT count(*) FROM flb")).toInt(), 0);
    }
};

ORB_GUILESS_TEST(TestSalesAnalysis)
} // namespace tst_sales_analysis
#include "tst_sales_analysis.moc"
