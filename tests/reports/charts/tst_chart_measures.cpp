// The measures of the six bar charts on a small company of two groups: the (key, value) rows of
// every chart in each view, option keys kept in the list's order, cities trimmed and taken from
// the rows measured, the rights, and flb per run and per connection.

#include "core/session/Session.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "reports/charts/ChartMeasures.h"
#include "support/Builders.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QTest>

namespace tst_chart_measures {

using namespace orb;
using namespace orb::test;

namespace {

// Decodes the literal as UTF-8, which the Chinese keys need, and wraps it as the QVariant that the
// row builders take. Callers that need plain text add toString().
QVariant text(const char* s)
{
    return QString::fromUtf8(s);
}

// The measured period is January 2024. The rows dated 31 December 2023 and 1 February 2024 lie one
// day outside it on either side and must not be counted.
const QDate from(2024, 1, 1);
const QDate to(2024, 1, 31);

// 张三 leads group 一组 (with 李四 of its subgroup 甲 and 赵六, a manager without records), 王五
// is in 二组, the 总经理 sees everybody.
void addCompany(Database& db)
{
    // Everybody gets the same full rights, so any difference between two reps' rows comes from the
    // view and the group, not from a missing right.
    const QStringList rights = allRights();
    auto user = [&](const char* rep, const char* g1, const char* g2) {
        UserRow row;
        row.username = row.rep = QString::fromUtf8(rep);
        row.password = QStringLiteral("x");
        // add2 holds the group and add3 the subgroup. 全组 in add3 alone makes a manager of the
        // group in add2, and 全组 in both covers the whole company.
        row.add2 = QString::fromUtf8(g1);
        row.add3 = QString::fromUtf8(g2);
        row.rights = rights;
        addUser(db, row);
    };
    user("张三", "一组", "全组");
    user("李四", "一组", "甲");
    user("王五", "二组", "乙");
    user("赵六", "一组", "全组");
    user("总经理", "全组", "全组");

    // Option lists out of name order, with a blank and a repeated entry, other lists between.
    db.exec(QStringLiteral("DELETE FROM items WHERE fields IN (?, ?, ?)"),
            {QStringLiteral("销售进程"), QStringLiteral("原因分析"), QStringLiteral("跟踪进程")});
    // Five entries give three bars: the blank one is dropped and the second 需求确认 folds into the
    // first. The expected order is therefore 初期沟通, 需求确认, 方案报价, as entered and not sorted by name.
    for (const char* step : {"初期沟通", "需求确认", "", "方案报价", "需求确认"})
        addOption(db, QStringLiteral("销售进程"), text(step).toString());
    for (const char* reason : {"价格", "服务"})
        addOption(db, QStringLiteral("原因分析"), text(reason).toString());
    for (const char* step : {"初访", "回访", "成交"})
        addOption(db, QStringLiteral("跟踪进程"), text(step).toString());

    // The result and reason default to empty, which suits the opportunities still running. Only
    // the closed ones pass them, and the lost sales chart depends on both.
    auto opportunity = [&](const char* step, double rate, double sum, const char* state,
                           const QDate& set, const char* rep, const char* result = "",
                           const char* reason = "") {
        addRow(db, QStringLiteral("opportunity"),
               {{QStringLiteral("sellstep"), text(step)}, {QStringLiteral("sussrate"), rate},
                {QStringLiteral("sellsum"), sum}, {QStringLiteral("state"), text(state)},
                {QStringLiteral("setdate"), set}, {QStringLiteral("xsdb"), text(rep)},
                {QStringLiteral("sellman"), text(rep)}, {QStringLiteral("result"), text(result)},
                {QStringLiteral("reason"), text(reason)}});
    };
    // Together with the next row this is 张三's share of the first step: 100 + 50 = 150 in the
    // process chart, and 50 + 10 = 60 in the forecast once each sum is weighted by its rate.
    opportunity("初期沟通", 0.5, 100, "正进行", {2024, 1, 10}, "张三");
    opportunity("初期沟通", 0.2, 50, "正进行", {2024, 1, 15}, "张三");
    opportunity("方案报价", 0.5, 400, "正进行", {2024, 1, 20}, "李四");
    opportunity("方案报价", 1.0, 1000, "正进行", {2024, 2, 5}, "张三"); // after the period
    // 王五 is outside 张三's group, so this row separates the views: it adds 0.1×200 = 20 to the
    // forecast and 200 to the process chart for the 总经理, and nothing for 张三.
    opportunity("初期沟通", 0.1, 200, "正进行", {2024, 1, 25}, "王五");
    // A closed opportunity on a listed step. It must leave 需求确认 empty in the forecast and process
    // charts, which take only the running ones, yet bring 300 to 价格 among the lost sales.
    opportunity("需求确认", 0.5, 300, "已结束", {2024, 1, 12}, "王五", "销售失败", "价格");
    // 签约 is not in the step list. The lost sales chart groups by reason and so still counts the 80
    // under 服务.
    opportunity("签约", 1.0, 80, "已结束", {2024, 1, 5}, "张三", "销售失败", "服务");
    opportunity("需求确认", 0.3, 20, "已结束", {2024, 1, 6}, "李四", "销售失败", "价格");
    // A won sale that also carries a reason. If the result were not checked, 价格 would come to 410
    // for the whole team instead of 300 + 20 = 320.
    opportunity("需求确认", 0.3, 90, "已结束", {2024, 1, 7}, "李四", "销售成功", "价格");

    // Customers: the owner xsdb counts; nowman (the follower) never does.
    auto customer = [&](const char* city, const char* step, const QDate& developed,
                        const char* owner, const char* follower) {
        addRow(db, QStringLiteral("customer"),
               {{QStringLiteral("city"), text(city)}, {QStringLiteral("followstep"), text(step)},
                {QStringLiteral("devpdate"), developed}, {QStringLiteral("xsdb"), text(owner)},
                {QStringLiteral("nowman"), text(follower)}});
    };
    customer("北京", "初访", {2024, 1, 3}, "张三", "张三");
    // Two cases in one row: the blanks around the city must be trimmed for 北京 to reach 3, and the
    // follower 李四 must not gain a customer of 张三's.
    customer(" 北京 ", "回访", {2024, 1, 4}, "张三", "李四");
    customer("北京", "初访", {2024, 1, 5}, "张三", "张三");
    // Developed one day before the period, so it adds nothing to a count, but its city still
    // appears in the customer area chart as 上海=0.
    customer("上海", "初访", {2023, 12, 31}, "张三", "张三");
    customer("广州", "成交", {2024, 1, 9}, "李四", "李四");
    customer("广州 ", "成交", {2024, 1, 12}, "李四", "李四");
    customer("深圳", "初访", {2024, 1, 10}, "王五", "王五");
    // A customer without a city gets no bar in the area chart but still counts by step, which is
    // why 张三 has 初访=3 and not 2.
    customer("", "初访", {2024, 1, 11}, "张三", "张三");
    customer("杭州", "回访", {2023, 11, 1}, "王五", "张三");

    auto order = [&](const char* city, double sum, const QDate& set, const char* rep) {
        addRow(db, QStringLiteral("orders"),
               {{QStringLiteral("city"), text(city)}, {QStringLiteral("tlsum"), sum},
                {QStringLiteral("setdate"), set}, {QStringLiteral("xsdb"), text(rep)},
                {QStringLiteral("salesman"), text(rep)}});
    };
    // Stored with blanks around the city while the next order has none. Both must land under one
    // key, giving 100 + 50 = 150 for the group.
    order(" 北京 ", 100, {2024, 1, 5}, "张三");
    order("北京", 50, {2024, 1, 6}, "李四");
    order("上海", 30, {2024, 1, 7}, "张三");
    order("广州", 500, {2024, 1, 8}, "王五");
    order("广州", 70, {2024, 2, 1}, "张三"); // after the period
    // An order without a city, inside the period: its 10 must not show up as a bar with an empty
    // key.
    order("", 10, {2024, 1, 9}, "张三");
}

// Builds the session directly, without a login. It carries only the rep and the rights; the view
// and the chosen rep are passed to run() separately.
Session sessionOf(const QString& me)
{
    Session s;
    s.setCurrentRep(me);
    s.setRights(QSet<QString>(allRights().cbegin(), allRights().cend()));
    return s;
}

// "key=value" per row; an empty sum is "key=".
QStringList rowsOf(const Dataset& result)
{
    QStringList out;
    for (int row = 0; row < result.count(); ++row) {
        // A null sum has to stay distinct from zero: the sum charts expect "价格=" where nothing
        // matched, while the counting chart expects "成交=0".
        const QVariant value = result.fieldValue(row, QStringLiteral("ynum"));
        // QString::number with its default format prints six significant digits without trailing
        // zeros, so a sum of 60.0 reads "60" and tiny rounding differences in the weighted sums
        // vanish.
        out << result.fieldValue(row, QStringLiteral("xnum")).toString() + QLatin1Char('=')
                + (value.isNull() ? QString() : QString::number(value.toDouble()));
    }
    return out;
}

// Rows largest first, equal values in name order, so that the engines' orders of equal values
// compare.
QStringList largestFirst(const QStringList& rows)
{
    QStringList sorted = rows;
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        // The value is the part after the first equals sign. An empty one converts to 0 and so
        // sorts level with a real zero.
        const double va = a.section(QLatin1Char('='), 1).toDouble();
        const double vb = b.section(QLatin1Char('='), 1).toDouble();
        // Comparing the whole row on equal values makes the order complete: 上海=0 and 杭州=0 always
        // come out in the same sequence, whichever the database returned first.
        return va != vb ? va > vb : a < b;
    });
    return sorted;
}

} // namespace

class TestChartMeasures : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Qt Test calls init() before every test function and before every data row, so each row
        // starts from a new database and no keys in flb carry over from the previous run.
        database_ = std::make_unique<TestDatabase>();
        addCompany(database_->db());
    }
    void cleanup() { database_.reset(); }

    // Per chart and view: P(me) 张三's own; A the 总经理's whole team; G 张三's group; G(x) a rep
    // of it; P(x) a rep under 全组.
    void rowsPerChartAndView_data()
    {
        // The chart travels as an int, since a test column of the enum type would need that type
        // registered with Qt's meta-type system. The test casts it back.
        QTest::addColumn<int>("chart");
        QTest::addColumn<QString>("me");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("rep");
        QTest::addColumn<QStringList>("rows");

        const auto add = [](const char* name, ChartKind chart, const char* me, const char* view,
                            const char* rep, const QStringList& rows) {
            QTest::newRow(name) << int(chart) << QString::fromUtf8(me) << QString::fromUtf8(view)
                                << QString::fromUtf8(rep) << rows;
        };
        using C = ChartKind;
        // The forecast: 0.5×100 + 0.2×50 = 60 for 张三's first step.
        add("forecast P(me)", C::SalesForecast, "张三", "1", "", {"初期沟通=60", "需求确认=", "方案报价="});
        // 初期沟通 is 60 from 张三 plus 20 from 王五. 方案报价 is 0.5×400 = 200 from 李四 alone, because the
        // 1000 of February is outside the period.
        add("forecast A", C::SalesForecast, "总经理", "2", "", {"初期沟通=80", "需求确认=", "方案报价=200"});
        add("forecast G", C::SalesForecast, "张三", "2", "", {"初期沟通=60", "需求确认=", "方案报价=200"});
        add("forecast G(x)", C::SalesForecast, "张三", "2", "李四", {"初期沟通=", "需求确认=", "方案报价=200"});
        // Choosing a rep of another group is no error: the run succeeds, but the group limit still
        // applies and every step stays empty instead of showing 王五's 20.
        add("forecast G(x) outside the group", C::SalesForecast, "张三", "2", "王五",
            {"初期沟通=", "需求确认=", "方案报价="});
        add("forecast P(x)", C::SalesForecast, "总经理", "2", "王五", {"初期沟通=20", "需求确认=", "方案报价="});
        add("process P(me)", C::SalesProcess, "张三", "1", "", {"初期沟通=150", "需求确认=", "方案报价="});
        // 100 + 50 + 200 = 350 for the first step, the plain sums without the rate.
        add("process A", C::SalesProcess, "总经理", "2", "", {"初期沟通=350", "需求确认=", "方案报价=400"});
        add("process G", C::SalesProcess, "张三", "2", "", {"初期沟通=150", "需求确认=", "方案报价=400"});
        add("process G(x)", C::SalesProcess, "张三", "2", "李四", {"初期沟通=", "需求确认=", "方案报价=400"});
        add("process P(x)", C::SalesProcess, "总经理", "2", "王五", {"初期沟通=200", "需求确认=", "方案报价="});
        add("lost P(me)", C::LostSales, "张三", "1", "", {"价格=", "服务=80"});
        add("lost A", C::LostSales, "总经理", "2", "", {"价格=320", "服务=80"});
        add("lost G", C::LostSales, "张三", "2", "", {"价格=20", "服务=80"});
        add("lost G(x)", C::LostSales, "张三", "2", "李四", {"价格=20", "服务="});
        add("lost P(x)", C::LostSales, "总经理", "2", "王五", {"价格=300", "服务="});
        add("tracking P(me)", C::CustomerProcess, "张三", "1", "", {"初访=3", "回访=1", "成交=0"});
        // 初访 is made up of three customers of 张三, the one without a city included, and one of 王五.
        // The customer of 31 December is left out.
        add("tracking A", C::CustomerProcess, "总经理", "2", "", {"初访=4", "回访=1", "成交=2"});
        add("tracking G", C::CustomerProcess, "张三", "2", "", {"初访=3", "回访=1", "成交=2"});
        // Steps without customers give 0 here, unlike the empty sums of the three charts above,
        // because this chart counts rows.
        add("tracking G(x)", C::CustomerProcess, "张三", "2", "李四", {"初访=0", "回访=0", "成交=2"});
        add("tracking P(x)", C::CustomerProcess, "总经理", "2", "王五", {"初访=1", "回访=0", "成交=0"});
        // Cities of the view's customers by owner (杭州 is followed by 张三 but 王五's).
        add("customer area P(me)", C::CustomerArea, "张三", "1", "", {"北京=3", "上海=0"});
        // Cities whose customers were all developed earlier stay with 0. The rows are listed
        // largest first with ties by name, though the comparison sorts both sides anyway.
        add("customer area A", C::CustomerArea, "总经理", "2", "",
            {"北京=3", "广州=2", "深圳=1", "上海=0", "杭州=0"});
        add("customer area G", C::CustomerArea, "张三", "2", "", {"北京=3", "广州=2", "上海=0"});
        add("customer area G(x)", C::CustomerArea, "张三", "2", "李四", {"广州=2"});
        add("customer area P(x)", C::CustomerArea, "总经理", "2", "王五", {"深圳=1", "杭州=0"});
        // " 北京 " and "北京" under one key.
        add("order area P(me)", C::OrderArea, "张三", "1", "", {"北京=100", "上海=30"});
        // Order cities come only from orders inside the period, so 张三's 70 from February neither
        // adds to 广州 here nor gives it a bar in the personal view above.
        add("order area A", C::OrderArea, "总经理", "2", "",
            {"广州=500", "北京=150", "上海=30"});
        add("order area G", C::OrderArea, "张三", "2", "", {"北京=150", "上海=30"});
        add("order area G(x)", C::OrderArea, "张三", "2", "李四", {"北京=50"});
        add("order area P(x)", C::OrderArea, "总经理", "2", "王五", {"广州=500"});
        // A manager without orders of their own sees the group's cities.
        add("order area, manager without orders", C::OrderArea, "赵六", "2", "",
            {"北京=150", "上海=30"});
    }
    void rowsPerChartAndView()
    {
        QFETCH(int, chart);
        QFETCH(QString, me);
        QFETCH(QString, view);
        QFETCH(QString, rep);
        QFETCH(QStringList, rows);
        Dataset result(&db(), QStringLiteral("ADOQuery17"));
        QVERIFY(ChartMeasures(db()).run(ChartKind(chart), view, sessionOf(me), rep, from, to,
                                        result));
        const QStringList got = rowsOf(result);
        // Relies on the enum's order: the four charts built on an option list stand before
        // CustomerArea. A new chart kind has to be placed on the right side of it for the proper
        // check to apply.
        if (ChartKind(chart) < ChartKind::CustomerArea) {
            QCOMPARE(got, rows); // the option list's order
            return;
        }
        // The rows must already arrive in falling order of value. This is checked on the raw
        // result, because the sort in the final comparison would hide a wrong order.
        for (int i = 1; i < got.size(); ++i)
            QVERIFY(got.at(i - 1).section(QLatin1Char('='), 1).toDouble()
                    >= got.at(i).section(QLatin1Char('='), 1).toDouble());
        QCOMPARE(largestFirst(got), largestFirst(rows));
    }

    // Nothing in the period: every option of the first four charts with an empty sum or a 0
    // count; no bar at all for the area charts.
    void nothingMatches_data()
    {
        QTest::addColumn<int>("chart");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("forecast") << int(ChartKind::SalesForecast)
                                  << QStringList{"初期沟通=", "需求确认=", "方案报价="};
        QTest::newRow("process") << int(ChartKind::SalesProcess)
                                 << QStringList{"初期沟通=", "需求确认=", "方案报价="};
        QTest::newRow("lost") << int(ChartKind::LostSales) << QStringList{"价格=", "服务="};
        QTest::newRow("tracking") << int(ChartKind::CustomerProcess)
                                  << QStringList{"初访=0", "回访=0", "成交=0"};
        // The order area belongs here because no order falls in 2030 and so no city is left. The
        // customer area keeps its cities and is checked separately in the test.
        QTest::newRow("order area") << int(ChartKind::OrderArea) << QStringList{};
    }
    void nothingMatches()
    {
        QFETCH(int, chart);
        QFETCH(QStringList, rows);
        Dataset result(&db(), QStringLiteral("ADOQuery17"));
        QVERIFY(ChartMeasures(db()).run(ChartKind(chart), QStringLiteral("2"),
                                        sessionOf(QStringLiteral("总经理")), {}, QDate(2030, 1, 1),
                                        QDate(2030, 12, 31), result));
        QCOMPARE(rowsOf(result), rows);
        // The customers' cities stay, with nobody developed in the period.
        QVERIFY(ChartMeasures(db()).run(ChartKind::CustomerArea, QStringLiteral("1"),
                                        sessionOf(QStringLiteral("李四")), {}, QDate(2030, 1, 1),
                                        QDate(2030, 12, 31), result));
        // 李四's two 广州 customers, one stored with a trailing blank, share a single bar, and it
        // shows 0.
        QCOMPARE(rowsOf(result), QStringList{"广州=0"});
        // A rep without customers: no bar.
        QVERIFY(ChartMeasures(db()).run(ChartKind::CustomerArea, QStringLiteral("1"),
                                        sessionOf(QStringLiteral("赵六")), {}, from, to, result));
        // The same dataset held a row a moment ago, so this also shows that a run with no bars
        // replaces the former rows.
        QCOMPARE(result.count(), 0);
    }

    // Without the chart's right, or outside both views, nothing runs: flb and the list stay.
    void refusedRunsChangeNothing()
    {
        // A marker row that no chart would produce. Finding it afterwards in the open dataset
        // shows that the refused runs left the list alone.
        db().exec(QStringLiteral("INSERT INTO flb (xnum) VALUES ('前一次')"));
        Dataset result(&db(), QStringLiteral("ADOQuery17"));
        result.open(QStringLiteral("SELECT xnum, xnum AS ynum FROM flb"));
        Session noLostSales = sessionOf(QStringLiteral("张三"));
        // Works on a copy of the rights, so the reduced set takes effect only when it is handed
        // back to the session.
        QSet<QString> rights = noLostSales.rights();
        rights.remove(QStringLiteral("cc3"));
        noLostSales.setRights(rights);
        ChartMeasures charts(db());
        QVERIFY(!charts.run(ChartKind::LostSales, QStringLiteral("1"), noLostSales, {}, from, to,
                            result));
        // Here the user holds every right and only the empty view is the reason for the refusal.
        QVERIFY(!charts.run(ChartKind::SalesProcess, QString(), sessionOf(QStringLiteral("张三")),
                            {}, from, to, result));
        QVERIFY(result.isOpen());
        QCOMPARE(result.count(), 1);
        QCOMPARE(result.fieldValue(0, QStringLiteral("xnum")).toString(), QStringLiteral("前一次"));
        // The other charts run for the same user.
        QVERIFY(charts.run(ChartKind::SalesProcess, QStringLiteral("1"), noLostSales, {}, from, to,
                           result));
        // Three bars, one for each distinct step, have replaced the marker row. The missing cc3
        // blocks the lost sales chart alone.
        QCOMPARE(result.count(), 3);
        QCOMPARE(chartRight(ChartKind::SalesForecast), QStringLiteral("cc1"));
        QCOMPARE(chartRight(ChartKind::OrderArea), QStringLiteral("cc6"));
    }

    // A second chart leaves only its own keys; two connections at once each keep their own.
    void runsKeepTheirOwnKeys()
    {
        Dataset result(&db(), QStringLiteral("ADOQuery17"));
        const Session zhang = sessionOf(QStringLiteral("张三"));
        ChartMeasures(db()).run(ChartKind::SalesForecast, QStringLiteral("1"), zhang, {}, from, to,
                                result);
        ChartMeasures(db()).run(ChartKind::LostSales, QStringLiteral("1"), zhang, {}, from, to,
                                result);
        QCOMPARE(rowsOf(result), (QStringList{"价格=", "服务=80"}));
        // The forecast wrote three keys first. A count of 2 shows they were removed from flb
        // itself and not merely filtered out of the displayed result.
        QCOMPARE(db().scalar(QStringLiteral("SELECT count(*) FROM flb")).toInt(), 2);

        // Declared before the dataset that uses it, so that on leaving the test the dataset is
        // destroyed first and never outlives its connection.
        std::unique_ptr<Database> other = database_->openAnother();
        Dataset theirs(other.get(), QStringLiteral("ADOQuery17"));
        ChartMeasures(*other).run(ChartKind::OrderArea, QStringLiteral("2"),
                                  sessionOf(QStringLiteral("总经理")), {}, from, to, theirs);
        ChartMeasures(db()).run(ChartKind::CustomerProcess, QStringLiteral("1"), zhang, {}, from,
                                to, result);
        // Both datasets are opened again after both runs, so the rows compared reflect flb as each
        // connection sees it now and not what was loaded straight after its own run.
        result.open();
        theirs.open();
        QCOMPARE(rowsOf(result), (QStringList{"初访=3", "回访=1", "成交=0"}));
        QCOMPARE(largestFirst(rowsOf(theirs)),
                 (QStringList{"广州=500", "北京=150", "上海=30"}));
    }

private:
    // Valid only between init() and cleanup(), while the test database exists.
    Database& db() { return database_->db(); }
    std::unique_ptr<TestDatabase> database_;
};

ORB_GUILESS_TEST(TestChartMeasures)
} // namespace tst_chart_measures
#include "tst_chart_measures.moc"
