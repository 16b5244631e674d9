// The customer analysis on a small company of two groups, both pools and three reps: what each
// view, rep kind, rep and pool counts, the keys kept with 0, date ranges and date keys, the empty
// count against its drill-down, the drill-down of every group against its figure, and the texts
// that name no grouping.

#include "core/mainwindow/OpenerTable.h"
#include "reports/analysis/CustomerAnalysis.h"
#include "customers/tst_customers_fixture.h"
#include "platform/db/Dataset.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QRegularExpression>
#include <QTest>

namespace tst_customer_analysis {

using namespace orb;
using namespace orb::test;
using namespace orb::test::customers;

namespace {

using Counts = QMap<QString, qint64>;

const QString zhang = QStringLiteral("张三");
const QString li = QStringLiteral("李四");
const QString wang = QStringLiteral("王五");
const QString boss = QStringLiteral("总经理");

// City and collectdate are QVariant so that a row can hold a database NULL, which the char
// pointers of the other columns are not used for here.
struct Row {
    qint64 id;
    QVariant city;
    const char* nowman;
    const char* devpman;
    const char* step;
    const char* followstate;
    QVariant collectdate;
};

// Gives a text value even for "", which keeps the empty region of customer 6 apart from the NULL
// region of customer 5, written as a bare QVariant().
QVariant text(const char* s)
{
    return QString::fromUtf8(s);
}

// 张三 and 李四 form group A/X, 王五 group B/Y; the 总经理 sees everybody. 张三 developed 1, 2,
// 5, 6 and 8; the regions hold a blank-padded 上海, a NULL and an empty one; 广州 belongs to
// 王五 only, 杭州 to the reserve pool only.
const QList<Row> rows = {
    {1, text("北京"), "张三", "张三", "潜在", "线索跟踪", QDate(2024, 5, 1)},
    {2, text("北京"), "李四", "张三", "成交", "线索跟踪", QDate(2024, 4, 30)},
    {3, text("上海"), "张三", "李四", "潜在", "商机跟踪", QDate(2024, 5, 31)},
    {4, text("广州"), "王五", "王五", "潜在", "线索跟踪", QDate(2024, 6, 1)},
    {5, QVariant(), "张三", "张三", "潜在", "线索跟踪", QVariant()},
    {6, text(""), "张三", "张三", "成交", "暂停跟踪", QDate(2024, 5, 15)},
    {7, text(" 上海 "), "张三", "李四", "潜在", "线索跟踪", QDate(2024, 5, 15)},
    {8, text("深圳"), "储备", "张三", "潜在", "线索跟踪", QDate(2024, 5, 20)},
    {9, text("北京"), "协同跟踪", "王五", "潜在", "线索跟踪", QVariant()},
    {10, text("杭州"), "储备", "李四", "成交", "线索跟踪", QDate(2024, 5, 2)},
};

// The users come with the customers because the team view is worked out from their groups. The 总经理
// is added without a group. The collectman is 李四 throughout, so no expected figure can come from
// that column by mistake.
void addCompany(Database& db)
{
    addUser(db, {1, zhang, {}, QStringLiteral("全部"), QStringLiteral("A"), QStringLiteral("X")});
    addUser(db, {2, li, {}, QStringLiteral("全部"), QStringLiteral("A"), QStringLiteral("X")});
    addUser(db, {3, wang, {}, QStringLiteral("全部"), QStringLiteral("B"), QStringLiteral("Y")});
    addUser(db, {4, boss, {}});
    for (const Row& r : rows) {
        addCustomer(db, r.id,
                    {{QStringLiteral("namefull"), QStringLiteral("客户%1").arg(r.id)},
                     {QStringLiteral("city"), r.city},
                     {QStringLiteral("nowman"), QString::fromUtf8(r.nowman)},
                     {QStringLiteral("devpman"), QString::fromUtf8(r.devpman)},
                     {QStringLiteral("collectman"), li},
                     {QStringLiteral("step"), QString::fromUtf8(r.step)},
                     {QStringLiteral("followstate"), QString::fromUtf8(r.followstate)},
                     {QStringLiteral("collectdate"), r.collectdate}});
    }
}

// A blank rep stands for a rep box left empty. The fields not set here keep the defaults of the
// filter, as in the three builders below.
CustomerAnalysisFilter withRepKind(AnalysisRepKind kind, const QString& rep = {})
{
    CustomerAnalysisFilter f;
    f.repKind = kind;
    f.rep = rep;
    return f;
}

CustomerAnalysisFilter inPool(AnalysisPool pool, const QString& rep = {})
{
    CustomerAnalysisFilter f;
    f.pool = pool;
    f.rep = rep;
    return f;
}

// Sets the date kind along with the two ends, and both ends belong to the range: from 05-01 to
// 05-31 takes in customers 1 and 3, collected on exactly those days.
CustomerAnalysisFilter collectedIn(const QDate& from, const QDate& to)
{
    CustomerAnalysisFilter f;
    f.dateKind = AnalysisDateKind::Collectdate;
    f.from = from;
    f.to = to;
    return f;
}

// An empty text leaves that state open: 成交 with an empty tracking state still finds customer 6,
// which is 暂停跟踪.
CustomerAnalysisFilter withStates(const QString& step, const QString& followState)
{
    CustomerAnalysisFilter f;
    f.step = step;
    f.followState = followState;
    return f;
}

} // namespace


// Works on the analysis without any window: as() plays the login and the opener by setting rep and
// view in the session, counts() runs a grouping, and drilled() fetches the customers behind one
// key. Comparing the last two is the heart of the suite.
class TestCustomerAnalysis : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> database_;
    Database& db() { return database_->db(); }
    Session session_;

    // Scope "1" is the personal view and "2" the team view. It has to be called before a run, as
    // init() leaves a session in which neither is set.
    void as(const QString& rep, const QString& scope)
    {
        session_.setCurrentRep(rep);
        session_.setViewScope(scope);
    }

    // The groups of a run, and whether they came largest first.
    Counts counts(const QString& grouping, const CustomerAnalysisFilter& filter,
                  qint64* empty = nullptr)
    {
        Dataset result(&db(), QStringLiteral("ADOQuery17"));
        CustomerAnalysis analysis(db(), session_);
        const std::optional<qint64> none = analysis.run(grouping, filter, result);
        // A run that was refused for want of a view gives -1, which cannot be taken for a true
        // count of 0.
        if (empty)
            *empty = none.value_or(-1);
        Counts out;
        // Starts at the largest value, so the first row cannot raise the warning. Equal neighbours
        // pass; only a rise is reported.
        qint64 previous = std::numeric_limits<qint64>::max();
        for (int row = 0; row < result.count(); ++row) {
            const qint64 n = result.fieldValue(row, QStringLiteral("ynum")).toLongLong();
            if (n > previous)
                qWarning("not largest first at row %d", row);
            previous = n;
            // The map sorts by key and loses the order of the rows, which is why the order is
            // checked in this loop and not by the callers.
            out.insert(result.fieldValue(row, QStringLiteral("xnum")).toString(), n);
        }
        return out;
    }

    // Returns the ids in the order of the statement, and the callers compare that order too. The
    // key is the text of a group, or blank for the customers without one.
    QList<qint64> drilled(const QString& grouping, const CustomerAnalysisFilter& filter,
                          const QString& key)
    {
        const std::optional<BoundSql> sql =
            CustomerAnalysis(db(), session_).drillDown(grouping, filter, key);
        // No statement and a statement without rows both end as an empty list;
        // noScopeRunsNothing() tells them apart by asking drillDown() itself.
        if (!sql)
            return {};
        orb::QueryRows q = db().query(sql->sql, sql->params);
        QList<qint64> ids;
        while (q.next())
            ids << q.value(0).toLongLong();
        return ids;
    }

private Q_SLOTS:
    // Qt Test calls this before each data row as well, so a row starts with a fresh database and a
    // session without rep or view, whatever the row before it did.
    void init()
    {
        database_ = std::make_unique<TestDatabase>();
        addCompany(db());
        session_ = Session();
    }
    void cleanup() { database_.reset(); }

    void counts_data();
    // Overloads the helper counts() above. Qt Test runs the slot without arguments and finds its
    // rows through the name counts_data; the helper is no slot and is not run as a test.
    void counts();
    void personalViewIgnoresTheRepBox();
    void dateGroupingsKeyByDay();
    void emptyCountEqualsItsDrillDown_data();
    void emptyCountEqualsItsDrillDown();
    void everyGroupDrillsDownToItsFigure();
    void drillDownTakesTheFilterItIsGiven();
    void unknownGroupingRunsNothing_data();
    void unknownGroupingRunsNothing();
    void noScopeRunsNothing();
    void theOpenersOfferKnownGroupings();
};

void TestCustomerAnalysis::counts_data()
{
    QTest::addColumn<QString>("rep");
    QTest::addColumn<QString>("scope");
    QTest::addColumn<CustomerAnalysisFilter>("filter");
    QTest::addColumn<Counts>("expected");
    QTest::addColumn<qint64>("empty");

    // The five regions found among the ten customers. Without a date range they all stay as keys,
    // with 0 where the filter counts nobody; NULL and the empty text are no keys and go to the
    // empty count.
    const Counts noneOfThem = {{QStringLiteral("北京"), 0}, {QStringLiteral("上海"), 0},
                               {QStringLiteral("广州"), 0}, {QStringLiteral("深圳"), 0},
                               {QStringLiteral("杭州"), 0}};
    auto with = [&noneOfThem](Counts counts) {
        Counts out = noneOfThem;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            out[it.key()] = it.value();
        return out;
    };
    // 张三 developed 1, 2, 5, 6 and 8: 1 and 2 are in 北京, 8 in 深圳, while 5 and 6 have no region and
    // make the empty count 2.
    QTest::newRow("personal, 开发人: the rep's developed customers; others' regions with 0")
        << zhang << "1" << withRepKind(AnalysisRepKind::Devpman)
        << with({{QStringLiteral("北京"), 2}, {QStringLiteral("深圳"), 1}}) << qint64(2);
    // 张三 is tracking 1, 3, 5, 6 and 7. Customer 7 holds 上海 with blanks around it and has to join
    // customer 3 under one key, hence 2.
    QTest::newRow("personal, 正在跟踪人 (blank-padded 上海 is 上海)")
        << zhang << "1" << withRepKind(AnalysisRepKind::Nowman)
        << with({{QStringLiteral("北京"), 1}, {QStringLiteral("上海"), 2}}) << qint64(2);
    // 李四 developed 3, 7 and 10. Customer 10 lies in the reserve pool and still counts, since the
    // condition is on the developer and not on who is tracking.
    QTest::newRow("team 全组, rep chosen: that rep in the chosen column")
        << boss << "2" << withRepKind(AnalysisRepKind::Devpman, li)
        << with({{QStringLiteral("上海"), 2}, {QStringLiteral("杭州"), 1}}) << qint64(0);
    QTest::newRow("team 全组, no rep: everybody, pools too")
        << boss << "2" << withRepKind(AnalysisRepKind::Nowman)
        << with({{QStringLiteral("北京"), 3}, {QStringLiteral("上海"), 2},
                 {QStringLiteral("广州"), 1}, {QStringLiteral("深圳"), 1},
                 {QStringLiteral("杭州"), 1}})
        << qint64(2);
    // Customers 1 to 3 and 5 to 7 are tracked by 张三 or 李四. Customer 4 is 王五's, and 8, 9 and 10
    // have a pool in the rep column, so all four drop out.
    QTest::newRow("team of group A/X: its reps in the rep column")
        << zhang << "2" << withRepKind(AnalysisRepKind::Nowman)
        << with({{QStringLiteral("北京"), 2}, {QStringLiteral("上海"), 2}}) << qint64(2);
    QTest::newRow("team of group A/X, 开发人 李四")
        << zhang << "2" << withRepKind(AnalysisRepKind::Devpman, li)
        << with({{QStringLiteral("上海"), 2}, {QStringLiteral("杭州"), 1}}) << qint64(0);
    QTest::newRow("储备, personal") << zhang << "1" << inPool(AnalysisPool::Reserve)
        << with({{QStringLiteral("深圳"), 1}, {QStringLiteral("杭州"), 1}}) << qint64(0);
    // 王五 developed neither 8 nor 10, the two customers of the pool. Were the rep applied, both
    // figures would fall to 0.
    QTest::newRow("储备, team, a rep chosen changes nothing")
        << boss << "2" << inPool(AnalysisPool::Reserve, wang)
        << with({{QStringLiteral("深圳"), 1}, {QStringLiteral("杭州"), 1}}) << qint64(0);
    QTest::newRow("协同跟踪") << wang << "1" << inPool(AnalysisPool::Shared)
        << with({{QStringLiteral("北京"), 1}}) << qint64(0);
    // Customers 1, 3, 6, 7, 8 and 10 fall in the range, 6 of them without a region. The days just
    // outside, 04-30 of customer 2 and 06-01 of customer 4, are left out. With a date range the
    // keys come from the range too, so 广州 is missing here instead of standing with 0.
    QTest::newRow("collected 05-01 … 05-31: keys and counts, both ends included")
        << boss << "2" << collectedIn(QDate(2024, 5, 1), QDate(2024, 5, 31))
        << Counts{{QStringLiteral("北京"), 1}, {QStringLiteral("上海"), 2},
                  {QStringLiteral("深圳"), 1}, {QStringLiteral("杭州"), 1}}
        << qint64(1);
    QTest::newRow("one day") << boss << "2" << collectedIn(QDate(2024, 6, 1), QDate(2024, 6, 1))
        << Counts{{QStringLiteral("广州"), 1}} << qint64(0);
    // Both states must hold: 1, 4, 5, 7, 8 and 9 remain. Customer 3 is 商机跟踪, which leaves 上海 with
    // 7 alone, and of the two without a region only 5 is still 潜在.
    QTest::newRow("trade and tracking state")
        << boss << "2" << withStates(QStringLiteral("潜在"), QStringLiteral("线索跟踪"))
        << with({{QStringLiteral("北京"), 2}, {QStringLiteral("上海"), 1},
                 {QStringLiteral("广州"), 1}, {QStringLiteral("深圳"), 1}})
        << qint64(1);
    QTest::newRow("全部 and unknown state texts add nothing")
        << boss << "2" << withStates(QStringLiteral("全部"), QStringLiteral("别的"))
        << with({{QStringLiteral("北京"), 3}, {QStringLiteral("上海"), 2},
                 {QStringLiteral("广州"), 1}, {QStringLiteral("深圳"), 1},
                 {QStringLiteral("杭州"), 1}})
        << qint64(2);
}

void TestCustomerAnalysis::counts()
{
    QFETCH(QString, rep);
    QFETCH(QString, scope);
    QFETCH(CustomerAnalysisFilter, filter);
    QFETCH(Counts, expected);
    QFETCH(qint64, empty);
    as(rep, scope);
    qint64 emptyCount = -1;
    // Turns the warning of the helper into a failure of this test. In the other tests a wrong
    // order is only logged.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("not largest first")));
    // The grouping is given with blanks around it, so each row also checks that they are trimmed.
    QCOMPARE(counts(QStringLiteral(" 地区 "), filter, &emptyCount), expected);
    QCOMPARE(emptyCount, empty);
}

void TestCustomerAnalysis::personalViewIgnoresTheRepBox()
{
    as(zhang, QStringLiteral("1"));
    qint64 without = -1;
    qint64 with = -1;
    const Counts plain = counts(QStringLiteral("地区"), withRepKind(AnalysisRepKind::Devpman), &without);
    QCOMPARE(counts(QStringLiteral("地区"), withRepKind(AnalysisRepKind::Devpman, wang), &with), plain);
    QCOMPARE(with, without);
    // 王五 developed 9 in 北京, so applying the box would list 9. 1 and 2 are the ones 张三 developed
    // there.
    QCOMPARE(drilled(QStringLiteral("地区"), withRepKind(AnalysisRepKind::Devpman, wang),
                     QStringLiteral("北京")),
             (QList<qint64>{1, 2}));
}

void TestCustomerAnalysis::dateGroupingsKeyByDay()
{
    as(boss, QStringLiteral("2"));
    qint64 empty = -1;
    const Counts days = counts(QStringLiteral("收集日期"), {}, &empty);
    // Eight customers have a date, and 6 and 7 share 05-15, which leaves seven days.
    QCOMPARE(days.size(), 7);
    for (const QString& key : days.keys())
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$")).match(key).hasMatch(),
                 qPrintable(key));
    QCOMPARE(days.value(QStringLiteral("2024-05-15")), 2);
    QCOMPARE(empty, 2); // 5 and 9 have no date
    QCOMPARE(drilled(QStringLiteral("收集日期"), {}, QStringLiteral("2024-05-15")),
             (QList<qint64>{6, 7}));
    // The empty key asks for the customers without a date, the same two as the empty count.
    QCOMPARE(drilled(QStringLiteral("收集日期"), {}, QString()), (QList<qint64>{5, 9}));

    // A range restricts the day keys as it does any other.
    const Counts may = counts(QStringLiteral("收集日期"),
                              collectedIn(QDate(2024, 5, 2), QDate(2024, 5, 20)), &empty);
    QCOMPARE(may.keys(), (QStringList{QStringLiteral("2024-05-02"), QStringLiteral("2024-05-15"),
                                      QStringLiteral("2024-05-20")}));
    // 5 and 9 have no date and so cannot lie in a range; with a range on the grouped date itself
    // nobody is left to count as empty.
    QCOMPARE(empty, 0);
}

void TestCustomerAnalysis::emptyCountEqualsItsDrillDown_data()
{
    QTest::addColumn<QString>("rep");
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("grouping");
    QTest::addColumn<CustomerAnalysisFilter>("filter");
    QTest::addColumn<QList<qint64>>("ids");

    // Region: 5 holds NULL and 6 the empty text; both count and both are listed.
    QTest::newRow("personal, NULL and ''") << zhang << "1" << "地区" << CustomerAnalysisFilter()
                                           << QList<qint64>{5, 6};
    // 成交 holds for 2, 6 and 10, and only 6 of these has no region.
    QTest::newRow("team, 成交 only") << boss << "2" << "地区"
                                     << withStates(QStringLiteral("成交"), {}) << QList<qint64>{6};
    QTest::newRow("储备: none") << zhang << "1" << "地区" << inPool(AnalysisPool::Reserve)
                                << QList<qint64>{};
    // No customer is given this date, so all ten are empty, which also shows that the 总经理 sees the
    // pools.
    QTest::newRow("回访日期: nobody has one") << boss << "2" << "回访日期"
                                             << CustomerAnalysisFilter()
                                             << QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
}

void TestCustomerAnalysis::emptyCountEqualsItsDrillDown()
{
    QFETCH(QString, rep);
    QFETCH(QString, scope);
    QFETCH(QString, grouping);
    QFETCH(CustomerAnalysisFilter, filter);
    QFETCH(QList<qint64>, ids);
    as(rep, scope);
    CustomerAnalysis analysis(db(), session_);
    // Compares with an optional that holds a number, so a refused count fails even where the
    // expected list is empty.
    QCOMPARE(analysis.emptyCount(grouping, filter), std::optional<qint64>(ids.size()));
    QCOMPARE(drilled(grouping, filter, QString()), ids);
    // Blanks alone are empty too, as no key holds them.
    QCOMPARE(drilled(grouping, filter, QStringLiteral("  ")), ids);
}

void TestCustomerAnalysis::everyGroupDrillsDownToItsFigure()
{
    for (const auto& [rep, scope] : {std::pair{zhang, QStringLiteral("1")},
                                     {zhang, QStringLiteral("2")}, {boss, QStringLiteral("2")}}) {
        as(rep, scope);
        for (const QString& grouping : {QStringLiteral("地区"), QStringLiteral("开发人"),
                                        QStringLiteral("收集日期"), QStringLiteral("跟踪状态")}) {
            // 潜在 leaves out 2, 6 and 10. 杭州 is known from customer 10 only, so it stays as a key
            // with 0 and its drill-down has to come back empty: the groups with 0 are compared
            // too.
            const CustomerAnalysisFilter filter = withStates(QStringLiteral("潜在"), {});
            const Counts figures = counts(grouping, filter);
            // With no groups the loop below would compare nothing and pass.
            QVERIFY(!figures.isEmpty());
            for (auto it = figures.cbegin(); it != figures.cend(); ++it)
                QCOMPARE(drilled(grouping, filter, it.key()).size(), it.value());
        }
    }
}

void TestCustomerAnalysis::drillDownTakesTheFilterItIsGiven()
{
    as(boss, QStringLiteral("2"));
    const Counts before = counts(QStringLiteral("地区"), {});
    QCOMPARE(before.value(QStringLiteral("北京")), 3);
    // The filter changed after the run: the old key, the new filter.
    QCOMPARE(drilled(QStringLiteral("地区"), withStates(QStringLiteral("成交"), {}),
                     QStringLiteral("北京")),
             QList<qint64>{2});
    QCOMPARE(drilled(QStringLiteral("地区"), inPool(AnalysisPool::Shared), QStringLiteral("北京")),
             QList<qint64>{9});
}

void TestCustomerAnalysis::unknownGroupingRunsNothing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("another word") << "城市";
    QTest::newRow("a column name") << "city";
    // Text that would change the condition if it went into a statement as typed. It is expected to
    // be refused like any other word that is no caption.
    QTest::newRow("SQL") << "city) OR (1=1";
    QTest::newRow("empty") << "";
}

void TestCustomerAnalysis::unknownGroupingRunsNothing()
{
    QFETCH(QString, typed);
    as(boss, QStringLiteral("2"));
    Dataset result(&db(), QStringLiteral("ADOQuery17"));
    CustomerAnalysis analysis(db(), session_);
    // A run that succeeds comes first, so that there is an open result, a statement and a filled
    // flb for the refused run to leave unchanged.
    analysis.run(QStringLiteral("行业"), {}, result);
    const QString before = result.sql();
    const int keys = db().scalar(QStringLiteral("SELECT count(*) FROM flb")).toInt();
    try {
        analysis.run(typed, {}, result);
        // Reached only when no exception came. The catch names UnknownGrouping alone, so another
        // kind of exception also fails the test.
        QFAIL("the text was taken");
    } catch (const UnknownGrouping& refusal) {
        QCOMPARE(refusal.message(), QStringLiteral("不能按<") + typed.trimmed() + QStringLiteral(">分析。"));
    }
    QVERIFY(result.isOpen());
    QCOMPARE(result.sql(), before);
    QCOMPARE(db().scalar(QStringLiteral("SELECT count(*) FROM flb")).toInt(), keys);
    QVERIFY_THROWS_EXCEPTION(UnknownGrouping, analysis.drillDown(typed, {}, QStringLiteral("x")));
    QVERIFY_THROWS_EXCEPTION(UnknownGrouping, analysis.emptyCount(typed, {}));
}

void TestCustomerAnalysis::noScopeRunsNothing()
{
    as(boss, QString()); // no opener has set a view
    Dataset result(&db(), QStringLiteral("ADOQuery17"));
    CustomerAnalysis analysis(db(), session_);
    QCOMPARE(analysis.run(QStringLiteral("地区"), {}, result), std::nullopt);
    QVERIFY(!result.isOpen());
    QCOMPARE(analysis.drillDown(QStringLiteral("地区"), {}, QStringLiteral("北京")), std::nullopt);
    // The pools need no view.
    QCOMPARE(analysis.run(QStringLiteral("地区"), inPool(AnalysisPool::Reserve), result),
             std::optional<qint64>(0));
    // The five regions again: 深圳 and 杭州 with 1 each, the other three with 0.
    QCOMPARE(result.count(), 5);
}

void TestCustomerAnalysis::theOpenersOfferKnownGroupings()
{
    QStringList personal;
    QStringList team;
    QStringList typedOnly;
    for (const AnalysisGrouping& g : customerAnalysisGroupings()) {
        (g.listed ? (g.teamOnly ? team : personal) : typedOnly) << g.caption;
        // A caption with blanks around it has to lead back to the column of its own entry, which
        // would fail if two entries shared a caption but not a column.
        QCOMPARE(CustomerAnalysis::grouping(QLatin1Char(' ') + g.caption + QLatin1Char(' ')).column,
                 g.column);
    }
    QCOMPARE(analysisItems(QStringLiteral("ScrollBox7"), false), personal);
    // The team opener offers the personal groupings first and its own after them, both in the
    // order of the table. The entries that are not listed appear in neither and can only be typed.
    QCOMPARE(analysisItems(QStringLiteral("ScrollBox7"), true), personal + team);
    QCOMPARE(typedOnly.size(), 4);
}

ORB_GUILESS_TEST(TestCustomerAnalysis)
} // namespace tst_customer_analysis
#include "tst_customer_analysis.moc"
