// The statistics reports on a small company: 张三 leads 一组, 李四 and 孙七 form its subgroup 甲,
// 王五 is in 二组 and the 总经理 sees everybody. Each table holds X1 (张三), X2 (李四), X3 (孙七),
// X4 (王五) in January 2024 (X3 on the first, X2 on the last day) and X5 (张三) in February.

#include "core/baseinfo/FieldInfo.h"
#include "core/baseinfo/ReportCaptions.h"
#include "core/session/Session.h"
#include "platform/NumberText.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/report/CapitalAmount.h"
#include "platform/report/ReportLayout.h"
#include "reports/statistics/StatisticsReports.h"
#include "support/Builders.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace tst_statistics_reports {

using namespace orb;
using namespace orb::test;

namespace {

using R = StatisticsReport;

// Shared defaults of inputOf. Both ends are tested by the fixture: X3 lies exactly on `from` and
// X2 exactly on `to`, so a report that excluded either end would lose a row.
const QDate from(2024, 1, 1);
const QDate to(2024, 1, 31);

// A function, not the u8 literal prefix: u8("甲") is a call that decodes the literal's bytes.
// Chinese text has to go through it, since fromLatin1 would turn each UTF-8 byte into a character
// of its own. Plain ASCII such as the view numbers may use Latin-1.
QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

// What the generic tests need to know about a report's table, so that one test body can serve
// several reports. idColumn is the database side of the row's name and idCaption the report side:
// addRecord writes through the first and ids reads back through the second.
struct TableOf {
    const char* table;
    const char* idColumn;  // the text that names a fixture row
    const char* idCaption; // the report column that shows it
    QStringList owners;    // the columns that hold the row's rep
    QStringList dates;     // the columns the period or a date kind may read
};

// The owner columns of a table all receive the same rep and the date columns the same day, unless
// a test overrides them, so the fixture rows alone do not show which of these columns a report
// reads. dateKinds separates the date columns for that purpose.
TableOf tableOf(R report)
{
    switch (report) {
    case R::Ranking:
    case R::Orders:
        // Ranking and Orders share a table, which is why addCompany and the data loops name only
        // Orders: listing Ranking as well would insert X1 to X5 into orders twice.
        return {"orders", "orderno", "订单号", {"salesman", "xsdb"}, {"setdate", "backdate", "mbdate"}};
    case R::Customers:
        return {"customer", "namefull", "客户全称", {"nowman", "xsdb"},
                {"backdate", "lastdate", "devpdate", "collectdate"}};
    case R::Opportunities:
        return {"opportunity", "namefull", "客户全称", {"sellman", "xsdb"}, {"backdate", "lastdate", "setdate"}};
    case R::Material:
        return {"material", "namefull", "客户全称", {"collectman", "xsdb"}, {"collectdate"}};
    case R::Sources:
        return {"source", "title", "标题", {"xsdb"}, {"setdate"}};
    }
    // Reached only by a value outside the enum's cases. It leaves the text pointers null, so a new
    // report needs its own case before addRecord or ids can be used with it.
    return {};
}

// A row of the report's table: owned by `rep`, every date column on `date`, plus `more`.
void addRecord(Database& db, R report, const QString& id, const char* rep, const QDate& date,
               QVariantMap more = {})
{
    // The id is inserted unconditionally and replaces a value of the same column in `more`,
    // whereas owners and dates give way to what the caller put there. dateKinds relies on this: it
    // passes a null date and supplies each date column itself.
    const TableOf t = tableOf(report);
    more.insert(QLatin1String(t.idColumn), id);
    for (const QString& owner : t.owners)
        if (!more.contains(owner))
            more.insert(owner, u8(rep));
    for (const QString& column : t.dates)
        if (!more.contains(column))
            more.insert(column, date);
    addRow(db, QLatin1String(t.table), more);
}

// Insertion order matters: the reports list rows by key, and the expected lists follow it. X3 has
// the earliest date of the five, yet it is expected third, after X2.
void addCompany(Database& db)
{
    const QStringList rights = allRights();
    // add2 and add3 hold group and subgroup, and decide what a team view covers. 全组 in add3 gives
    // 张三 the whole of 一组, 甲 gives 李四 only the subgroup, and 全组 in both gives 总经理 everybody. The
    // same text serves as username and rep, so a session can be built from the rep name alone.
    auto user = [&](const char* rep, const char* g1, const char* g2) {
        UserRow row;
        row.username = row.rep = u8(rep);
        row.password = QStringLiteral("x");
        row.add2 = u8(g1);
        row.add3 = u8(g2);
        row.rights = rights;
        addUser(db, row);
    };
    user("张三", "一组", "全组");
    user("李四", "一组", "甲");
    user("孙七", "一组", "甲");
    user("王五", "二组", "乙");
    user("总经理", "全组", "全组");

    // Each table gets the same five ids and dates, so one expected list holds for the five
    // reports. X5 belongs to 张三 but lies one day past the period, which shows that the period is
    // applied on top of the owner.
    for (R report : {R::Orders, R::Customers, R::Opportunities, R::Material, R::Sources}) {
        addRecord(db, report, QStringLiteral("X1"), "张三", {2024, 1, 5});
        addRecord(db, report, QStringLiteral("X2"), "李四", {2024, 1, 31});
        addRecord(db, report, QStringLiteral("X3"), "孙七", {2024, 1, 1});
        addRecord(db, report, QStringLiteral("X4"), "王五", {2024, 1, 15});
        addRecord(db, report, QStringLiteral("X5"), "张三", {2024, 2, 1});
    }
}

// Builds the session directly, without a login. The rights come from the argument and not from the
// user's row, so a test can drop one right while the database still grants it. Passing {} means no
// rights at all, not the default.
Session sessionOf(const char* me, QStringList rights = allRights())
{
    Session s;
    s.setCurrentRep(u8(me));
    s.setRights(QSet<QString>(rights.cbegin(), rights.cend()));
    return s;
}

// `view` is "1" for personal and "2" for team. The filters go by position in
// StatisticsReports::filters(report), so a caller may give just the first few.
StatisticsInput inputOf(R report, const char* view, QStringList filters = {}, QDate start = from,
                        QDate end = to)
{
    StatisticsInput in;
    in.viewScope = QString::fromLatin1(view);
    in.filters = filters;
    // Pads with null strings up to the number of filters the report has, so that there is one text
    // per filter. For example {"未生成"} fills the first filter of the raw data and leaves the others
    // empty, meaning no restriction.
    while (in.filters.size() < StatisticsReports::filters(report).size())
        in.filters << QString();
    in.dateKind = StatisticsReports::presetDateKind(report);
    in.from = start;
    in.to = end;
    return in;
}

// Looks the column up by caption, as a reader of the report would, so it also depends on the
// caption being the expected one. A null value comes out as an empty string.
QStringList column(const ReportData& rows, const QString& caption)
{
    const int c = rows.columnOf(caption);
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r)
        out << rows.value(r, c).toString();
    return out;
}

// The fixture ids of the listed rows, in the order of the report. Comparing this list checks the
// selection and the sorting at once. Not for Ranking, whose rows are customers with amounts:
// rankingRows reads those.
QStringList ids(R report, const StatisticsResult& result)
{
    return column(result.rows, u8(tableOf(report).idCaption));
}

} // namespace

// Qt Test runs the private slots as tests and pairs each with the slot of the same name ending in
// _data. A _data slot runs before init(), when there is no database yet, so it may use only the
// static functions of StatisticsReports and must not call db().
class TestStatisticsReports : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once, before the first init(). The function has to be registered before
    // shippedTemplates lays out the templates whose text shows an amount in capital characters
    // (大写).
    void initTestCase() { addCapitalAmountFunction(); }
    // Runs before every test and again for every data row, so each row starts from the plain
    // company. Tests may therefore update, add and delete rows without restoring them.
    void init()
    {
        database_ = std::make_unique<TestDatabase>();
        addCompany(db());
    }
    void cleanup() { database_.reset(); }

    // Personal: the rep's own; team: everybody (全组), the group (一组) or the subgroup (甲).
    void rowsPerView_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<QString>("me");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QStringList>("expected");
        for (R report : {R::Orders, R::Customers, R::Opportunities, R::Material, R::Sources}) {
            const QString name = StatisticsReports::title(report);
            // The report's title is part of the row name, which keeps the rows of the five reports
            // apart, as each view is added once per report.
            auto add = [&](const char* view, const char* me, const char* v, const QStringList& rows) {
                QTest::newRow(qPrintable(name + QLatin1Char(' ') + QLatin1String(view)))
                    << int(report) << u8(me) << QString::fromLatin1(v) << rows;
            };
            add("personal", "张三", "1", {"X1"});
            add("team 全组", "总经理", "2", {"X1", "X2", "X3", "X4"});
            add("team group", "张三", "2", {"X1", "X2", "X3"});
            add("team subgroup", "李四", "2", {"X2", "X3"});
        }
    }
    void rowsPerView()
    {
        QFETCH(int, report);
        QFETCH(QString, me);
        QFETCH(QString, view);
        QFETCH(QStringList, expected);
        const R r = R(report);
        // The temporary byte arrays live until the end of the full statement, and sessionOf and
        // inputOf copy the text into strings, so nothing points into them afterwards.
        const auto result = reports().run(r, sessionOf(me.toUtf8().constData()),
                                          inputOf(r, view.toLatin1().constData()));
        // On failure QVERIFY returns from the test, so the result is not dereferenced when run()
        // gave none. Keep this check ahead of each use of *result.
        QVERIFY(result);
        QCOMPARE(ids(r, *result), expected);
        // The texts are what the template prints beside the rows. The count has to agree with the
        // listed rows, so it is compared with the size of the same expected list.
        QCOMPARE(result->texts.value(QStringLiteral("count")), QString::number(expected.size()));
        QCOMPARE(result->texts.value(QStringLiteral("startdate")), QStringLiteral("2024-01-01"));
        QCOMPARE(result->texts.value(QStringLiteral("enddate")), QStringLiteral("2024-01-31"));

        // A period that ends before it starts holds nothing.
        const auto none = reports().run(r, sessionOf(me.toUtf8().constData()),
                                        inputOf(r, view.toLatin1().constData(), {}, to, from));
        QVERIFY(none);
        QCOMPARE(none->rows.rowCount(), 0);
        QCOMPARE(none->texts.value(QStringLiteral("count")), QStringLiteral("0"));
        // The reversed dates are printed as they were given and not swapped: the start is still
        // the 31st.
        QCOMPARE(none->texts.value(QStringLiteral("startdate")), QStringLiteral("2024-01-31"));
    }

    // Each filter alone, in the team view of the whole company: a row holding the value is
    // listed, one holding another value is not; a rep chooser lists that rep's rows.
    void eachFilterAlone_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<int>("filter");
        // The data rows are taken from the report's own filter list, so a filter added there is
        // tested without a change here.
        for (R report : {R::Orders, R::Customers, R::Opportunities, R::Material, R::Sources}) {
            const QList<StatisticsFilter> filters = StatisticsReports::filters(report);
            for (int i = 0; i < filters.size(); ++i)
                QTest::newRow(qPrintable(StatisticsReports::title(report) + QLatin1Char(' ')
                                         + filters.at(i).label))
                    << int(report) << i;
        }
    }
    void eachFilterAlone()
    {
        QFETCH(int, report);
        QFETCH(int, filter);
        const R r = R(report);
        const StatisticsFilter f = StatisticsReports::filters(r).at(filter);
        QStringList texts(StatisticsReports::filters(r).size());
        // A rep chooser is tested on the fixture rows, since the reps already own some: of X1 to
        // X4 only X2 belongs to 李四. The spaces around the name check that the typed text is
        // trimmed.
        if (f.rep) {
            texts[filter] = u8(" 李四 ");
            const auto result = reports().run(r, sessionOf("总经理"), inputOf(r, "2", texts));
            QVERIFY(result);
            QCOMPARE(ids(r, *result), QStringList{QStringLiteral("X2")});
            return;
        }
        // F and G differ in the filter's column alone and both lie within the period, so only the
        // filter can separate them. The fixture rows do not hold the value either, hence the
        // single expected id. A contains filter passes the same way, as 值乙 does not contain 值甲.
        addRecord(db(), r, QStringLiteral("F"), "王五", {2024, 1, 10}, {{f.column, u8("值甲")}});
        addRecord(db(), r, QStringLiteral("G"), "王五", {2024, 1, 10}, {{f.column, u8("值乙")}});
        texts[filter] = u8(" 值甲 ");
        const auto result = reports().run(r, sessionOf("总经理"), inputOf(r, "2", texts));
        QVERIFY(result);
        QCOMPARE(ids(r, *result), QStringList{QStringLiteral("F")});
    }

    // 定购产品 and 销售产品 are contains-tests that take %, _ and a quote as they are.
    void productTextIsLiteral_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        for (R report : {R::Orders, R::Opportunities}) {
            const QString name = StatisticsReports::title(report);
            // As a LIKE wildcard the % would also match P2 to P5. Taken literally it is found only
            // in P1, 螺丝%钉. In the same way _ would match one character of each product but occurs
            // only in P3, a_b, and not in P4, axb.
            QTest::newRow(qPrintable(name + QStringLiteral(" %"))) << int(report) << QStringLiteral("%") << QStringList{"P1"};
            QTest::newRow(qPrintable(name + QStringLiteral(" _"))) << int(report) << QStringLiteral("_") << QStringList{"P3"};
            // The quote is searched as part of 'N, which occurs only in O'Neil. If it were pasted
            // into the SQL unescaped, it would end the string literal early.
            QTest::newRow(qPrintable(name + QStringLiteral(" quote"))) << int(report) << QStringLiteral("'N") << QStringList{"P5"};
            QTest::newRow(qPrintable(name + QStringLiteral(" part"))) << int(report) << u8("螺丝") << QStringList{"P1", "P2"};
        }
    }
    void productTextIsLiteral()
    {
        QFETCH(int, report);
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        const R r = R(report);
        const QStringList products{u8("螺丝%钉"), u8("螺丝钉"), QStringLiteral("a_b"),
                                   QStringLiteral("axb"), QStringLiteral("O'Neil")};
        // The numbering starts at 1, so products.at(0) becomes P1 and the expected ids follow the
        // order of the list above.
        for (int i = 0; i < products.size(); ++i)
            addRecord(db(), r, QStringLiteral("P%1").arg(i + 1), "王五", {2024, 1, 10},
                      {{QStringLiteral("product"), products.at(i)}});
        QStringList texts(StatisticsReports::filters(r).size());
        texts.last() = typed; // the product text is the last filter of both
        // Guards the assumption of the line before: if another filter were appended after the
        // product text, this fails instead of the test typing into the wrong filter.
        QVERIFY(StatisticsReports::filters(r).last().contains);
        const auto result = reports().run(r, sessionOf("总经理"), inputOf(r, "2", texts));
        QVERIFY(result);
        QCOMPARE(ids(r, *result), expected);
    }

    // Each date kind reads its own column, both ends included; the empty kind reads none, and
    // the period's texts are the pickers' dates all the same.
    void dateKinds_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("column");
        const auto add = [](R report, const char* kind, const char* column) {
            QTest::newRow(qPrintable(StatisticsReports::title(report) + QLatin1Char(' ')
                                     + (*kind ? u8(kind) : QStringLiteral("(empty)"))))
                << int(report) << u8(kind) << QString::fromLatin1(column);
        };
        add(R::Orders, "回访日期", "backdate");
        add(R::Orders, "创建日期", "setdate");
        add(R::Orders, "回款日期", "mbdate");
        // An empty kind comes with an empty column name, which the test below takes as the sign
        // that no period is applied.
        add(R::Orders, "", "");
        add(R::Customers, "回访日期", "backdate");
        add(R::Customers, "最近联系日期", "lastdate");
        add(R::Customers, "创建日期", "devpdate");
        add(R::Customers, "收集日期", "collectdate");
        add(R::Opportunities, "回访日期", "backdate");
        add(R::Opportunities, "最近联系日期", "lastdate");
        add(R::Opportunities, "创建日期", "setdate");
        add(R::Opportunities, "", "");
    }
    void dateKinds()
    {
        QFETCH(int, report);
        QFETCH(QString, kind);
        QFETCH(QString, column);
        const R r = R(report);
        // Confirms that the report really offers this kind, so that a misspelt kind fails here and
        // not through a puzzling list of rows.
        QVERIFY(StatisticsReports::dateKinds(r).contains(kind));
        // D1 on the first day, D2 on the last, D3 the day after, by this column only.
        const QDate elsewhere(2023, 6, 1);
        int n = 0;
        for (const QDate& date : {QDate(2024, 1, 1), QDate(2024, 1, 31), QDate(2024, 2, 1)}) {
            QVariantMap more;
            // Only the column under test carries the interesting date; the rest lie in June 2023,
            // outside the period. If the report read another column, D1 and D2 would be missing.
            // For the empty kind no column matches and all three rows are dated 2023. The range
            // binds to a member of the temporary, which keeps that temporary alive for the loop.
            for (const QString& c : tableOf(r).dates)
                more.insert(c, c == column ? date : elsewhere);
            addRecord(db(), r, QStringLiteral("D%1").arg(++n), "王五", {}, more);
        }
        StatisticsInput in = inputOf(r, "2");
        in.dateKind = kind;
        const auto result = reports().run(r, sessionOf("总经理"), in);
        QVERIFY(result);
        // Without a period X5 and D3 are listed too. With one, X5 and D3 fall out, both dated the
        // first of February, the day after the period ends.
        const QStringList expected = column.isEmpty()
            ? QStringList{"X1", "X2", "X3", "X4", "X5", "D1", "D2", "D3"}
            : QStringList{"X1", "X2", "X3", "X4", "D1", "D2"};
        QCOMPARE(ids(r, *result), expected);
        QCOMPARE(result->texts.value(QStringLiteral("startdate")), QStringLiteral("2024-01-01"));
        QCOMPARE(result->texts.value(QStringLiteral("enddate")), QStringLiteral("2024-01-31"));
    }

    void rawDataByGenerated()
    {
        // Sets every row first and then overrides X2 and X4, so X5 is 未生成 as well. It is still
        // absent from the first list because it was collected in February.
        db().exec(QStringLiteral("UPDATE material SET tocust = ?"), {u8("未生成")});
        db().exec(QStringLiteral("UPDATE material SET tocust = ? WHERE namefull IN ('X2', 'X4')"),
                  {u8("已生成")});
        const auto notYet = reports().material(sessionOf("总经理"), inputOf(R::Material, "2", {u8("未生成")}));
        const auto made = reports().material(sessionOf("总经理"), inputOf(R::Material, "2", {u8("已生成")}));
        QVERIFY(notYet && made);
        QCOMPARE(ids(R::Material, *notYet), (QStringList{"X1", "X3"}));
        QCOMPARE(ids(R::Material, *made), (QStringList{"X2", "X4"}));
    }

    void totals()
    {
        // The two tables name their amount and their id differently, so both names are chosen per
        // table and put into the same statements.
        for (const char* table : {"orders", "opportunity"}) {
            const QString sum = QLatin1String(table) == QLatin1String("orders") ? QStringLiteral("tlsum")
                                                                               : QStringLiteral("sellsum");
            db().exec(QStringLiteral("UPDATE %1 SET %2 = 100 WHERE %3 = 'X1'")
                          .arg(QLatin1String(table), sum, QLatin1String(table) == QLatin1String("orders") ? QStringLiteral("orderno") : QStringLiteral("namefull")));
            db().exec(QStringLiteral("UPDATE %1 SET %2 = 50.5 WHERE %3 = 'X2'")
                          .arg(QLatin1String(table), sum, QLatin1String(table) == QLatin1String("orders") ? QStringLiteral("orderno") : QStringLiteral("namefull")));
            // X5 gets an amount too, so that a total that ignored the period would show: 张三's team
            // has 100 + 50.5 + 30 = 180.5 in January, and 210.5 with X5.
            db().exec(QStringLiteral("UPDATE %1 SET %2 = 30 WHERE %3 IN ('X3', 'X5')")
                          .arg(QLatin1String(table), sum, QLatin1String(table) == QLatin1String("orders") ? QStringLiteral("orderno") : QStringLiteral("namefull")));
        }
        for (R r : {R::Orders, R::Opportunities}) {
            const auto three = reports().run(r, sessionOf("张三"), inputOf(r, "2"));
            QVERIFY(three);
            QCOMPARE(three->rows.rowCount(), 3);
            QCOMPARE(three->texts.value(QStringLiteral("sum")), QStringLiteral("180.5"));
            const auto none = reports().run(r, sessionOf("张三"), inputOf(r, "2", {}, to, from));
            QVERIFY(none);
            // An empty report prints the total as 0, not as an empty text.
            QCOMPARE(none->texts.value(QStringLiteral("sum")), QStringLiteral("0"));
        }
        const auto customers = reports().customers(sessionOf("张三"), inputOf(R::Customers, "2"));
        QVERIFY(customers);
        // Customers have no amount column to add up, so the text is left out altogether instead of
        // being 0.
        QVERIFY(!customers->texts.contains(QStringLiteral("sum")));
    }

    void captions()
    {
        // Covers the cases of a user caption: c1 is trimmed but keeps its quote, the empty c2 and
        // m3 fall back to the built-in 自定义字段2 and 线索3, and m4 replaces its default.
        saveUserCaptions(db(), {{QStringLiteral("c1"), u8(" 客户'等级 ")}, {QStringLiteral("c2"), QString()},
                                {QStringLiteral("m3"), QString()}, {QStringLiteral("m4"), u8("来源")}});
        const auto result = reports().customers(sessionOf("张三"), inputOf(R::Customers, "1"));
        QVERIFY(result);
        const ReportData& rows = result->rows;
        // The column is found by its caption and then checked by name: a caption changes what is
        // printed, while the column keeps reading the same field.
        QCOMPARE(rows.columns().at(rows.columnOf(u8("客户'等级"))).name, QStringLiteral("field1"));
        QCOMPARE(rows.columns().at(rows.columnOf(u8("自定义字段2"))).name, QStringLiteral("field2"));
        QCOMPARE(rows.columns().at(rows.columnOf(u8("线索3"))).name, QStringLiteral("clue3"));
        QCOMPARE(rows.columns().at(rows.columnOf(u8("来源"))).name, QStringLiteral("clue4"));
        // The column counts and positions here are fixed, so adding a column to a report means
        // adjusting them. In the raw data the first clue is at index 19, so the third is at 19 +
        // 2.
        QCOMPARE(rows.columns().size(), 29 + 10 + 12);

        // The other kinds use the same captions.
        const QList<ReportColumn> material = reportColumns(ReportRecordKind::Material, db());
        QCOMPARE(material.at(19 + 2).caption, u8("线索3"));
        QCOMPARE(material.at(19 + 3).caption, u8("来源"));
        QCOMPARE(reportColumns(ReportRecordKind::Source, db()).size(), 9 + 3);
        QCOMPARE(reportColumns(ReportRecordKind::Orders, db()).last().caption, u8("自定义字段15"));
        const QList<ReportColumn> opportunity = reportColumns(ReportRecordKind::Opportunity, db());
        QCOMPARE(opportunity.at(10).caption, u8("销售结束"));
        QCOMPARE(opportunity.at(10).name, QStringLiteral("result"));
        // The labels use the caption's key with "label" appended, and the fallback for an empty
        // caption has to be resolved here too: c2 gives 自定义字段2.
        const ObjectTexts labels = reportCaptionLabels(ReportRecordKind::Customer, readUserCaptions(db()));
        QCOMPARE(labels.value(QStringLiteral("c2label")), u8("自定义字段2"));
    }

    // The list of customers and the amounts come from different sets of orders. Customers are
    // those sold to in the period by the group the user may see, amounts only count the reps asked
    // for. So 张三's personal ranking still lists 乙公司, without an amount, but not 丙公司, which belongs
    // to 二组.
    void ranking_data()
    {
        QTest::addColumn<QString>("me");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("rep");
        QTest::addColumn<QStringList>("expected");
        // 张三's own amounts; 乙公司 only 孙七 sold to: no amount, last.
        QTest::newRow("personal") << u8("张三") << "1" << QString() << QStringList{u8("甲公司=100"), u8("乙公司=")};
        QTest::newRow("personal, a rep left in the hidden chooser")
            << u8("张三") << "1" << u8("李四") << QStringList{u8("甲公司=100"), u8("乙公司=")};
        // 甲公司 adds X1 and X2, 100 + 50.5, across two reps. 丁公司 does not appear because its only
        // order, X5, is from February.
        QTest::newRow("team group") << u8("张三") << "2" << QString() << QStringList{u8("甲公司=150.5"), u8("乙公司=30")};
        QTest::newRow("team group, a rep") << u8("张三") << "2" << u8("李四") << QStringList{u8("甲公司=50.5"), u8("乙公司=")};
        QTest::newRow("team 全组") << u8("总经理") << "2" << QString()
                                  << QStringList{u8("丙公司=500"), u8("甲公司=150.5"), u8("乙公司=30")};
        // With two customers lacking an amount, their order is expected as well: 乙公司 before 甲公司.
        QTest::newRow("team 全组, a rep") << u8("总经理") << "2" << u8("王五")
                                         << QStringList{u8("丙公司=500"), u8("乙公司="), u8("甲公司=")};
    }
    void ranking()
    {
        QFETCH(QString, me);
        QFETCH(QString, view);
        QFETCH(QString, rep);
        QFETCH(QStringList, expected);
        // Must come before the report is run, since the fixture orders carry no customer names or
        // amounts until then.
        setRankingOrders();
        const auto result = reports().ranking(sessionOf(me.toUtf8().constData()),
                                              inputOf(R::Ranking, view.toLatin1().constData(), {rep}));
        QVERIFY(result);
        QCOMPARE(rankingRows(*result), expected);
        QCOMPARE(result->texts.value(QStringLiteral("count")), QString::number(expected.size()));
        QCOMPARE(result->texts.value(QStringLiteral("startdate")), QStringLiteral("2024-01-01"));
    }

    void rankingRunsAreIndependent()
    {
        setRankingOrders();
        const auto january = reports().ranking(sessionOf("张三"), inputOf(R::Ranking, "2"));
        const auto february = reports().ranking(sessionOf("张三"), inputOf(R::Ranking, "2", {},
                                                                          {2024, 2, 1}, {2024, 2, 29}));
        // January's rows are read after February's report has run, so rows kept in something the
        // two runs share would be replaced by then. February holds only X5, and January has 甲公司
        // and 乙公司.
        QVERIFY(january && february);
        QCOMPARE(rankingRows(*february), QStringList{u8("丁公司=70")});
        QCOMPARE(rankingRows(*january).size(), 2);
    }

    // In the personal view a rep left in a hidden chooser changes nothing.
    void hiddenRepChooserIsIgnored_data()
    {
        QTest::addColumn<int>("report");
        for (R report : {R::Orders, R::Customers, R::Opportunities, R::Material, R::Sources})
            QTest::newRow(qPrintable(StatisticsReports::title(report))) << int(report);
    }
    void hiddenRepChooserIsIgnored()
    {
        QFETCH(int, report);
        const R r = R(report);
        QStringList texts(StatisticsReports::filters(r).size());
        // Fills just the rep choosers and leaves the other filters empty. If the name were used,
        // 李四 would exclude X1 and the list would be empty.
        for (int i = 0; i < texts.size(); ++i)
            if (StatisticsReports::filters(r).at(i).rep)
                texts[i] = u8("李四");
        const auto result = reports().run(r, sessionOf("张三"), inputOf(r, "1", texts));
        QVERIFY(result);
        QCOMPARE(ids(r, *result), QStringList{QStringLiteral("X1")});
    }

    void rightsAndViews()
    {
        QStringList rights = allRights();
        rights.removeAll(QStringLiteral("cc8"));
        // Without cc8 the order report gives no result at all, not an empty one, while the
        // customer report with the same rights still runs: each right governs its own report.
        QVERIFY(!reports().orders(sessionOf("张三", rights), inputOf(R::Orders, "2")));
        QVERIFY(reports().customers(sessionOf("张三", rights), inputOf(R::Customers, "2")));
        QCOMPARE(StatisticsReports::right(R::Ranking), QStringLiteral("cc7"));
        QCOMPARE(StatisticsReports::right(R::Opportunities), QStringLiteral("cc10"));
        // Raw data and sources need no right.
        QVERIFY(reports().material(sessionOf("张三", {}), inputOf(R::Material, "1")));
        QVERIFY(reports().sources(sessionOf("张三", {}), inputOf(R::Sources, "1")));
        // Here the session has every right, so it is the empty view that is refused.
        QVERIFY(!reports().sources(sessionOf("张三"), inputOf(R::Sources, "")));
    }

    // A report of thousands of rows is read as its pages reach it: the first page reads the
    // first stretch of rows alone, and the rows and pages are those of the whole statement read
    // at once. A row deleted meanwhile prints empty, the others stay where they were.
    void longReportReadAsItsPagesNeedIt_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("period");
        QTest::addColumn<int>("kind");
        // Each row names the table, key and date column needed to write the report's statement by
        // hand. The fixture gives the date columns of a row the same day, so the hand-written
        // period selects the same rows as the report's preset date kind.
        QTest::newRow("customers") << int(R::Customers) << QStringLiteral("customer")
                                   << QStringLiteral("custID") << QStringLiteral("devpdate")
                                   << int(ReportRecordKind::Customer);
        QTest::newRow("raw data") << int(R::Material) << QStringLiteral("material")
                                  << QStringLiteral("matlID") << QStringLiteral("collectdate")
                                  << int(ReportRecordKind::Material);
        QTest::newRow("orders, with the total") << int(R::Orders) << QStringLiteral("orders")
                                                << QStringLiteral("orderID") << QStringLiteral("setdate")
                                                << int(ReportRecordKind::Orders);
    }
    void longReportReadAsItsPagesNeedIt()
    {
        QFETCH(int, report);
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, period);
        QFETCH(int, kind);
        const R r = R(report);
        // Past three stretches of rows: the first short one, then longer ones.
        const int added = 2300;
        {
            // One transaction around the 2300 inserts spares a commit for each of them. It has to
            // be committed before the report runs below.
            Transaction tx(db());
            for (int i = 0; i < added; ++i)
                addRecord(db(), r, QStringLiteral("L%1").arg(i), i % 2 ? "李四" : "王五",
                          QDate(2024, 1, 1 + i % 31), {{QStringLiteral("city"), QStringLiteral("城%1").arg(i % 7)}});
            tx.commit();
        }
        const auto result = reports().run(r, sessionOf("总经理"), inputOf(r, "2"));
        QVERIFY(result);
        const int count = added + 4; // X5 is in February
        QCOMPARE(result->rows.rowCount(), count);
        QCOMPARE(result->texts.value(QStringLiteral("count")), QString::number(count));

        // The same rows read whole, as one statement.
        const QList<ReportColumn> columns = reportColumns(ReportRecordKind(kind), db());
        // The reference for everything below, built without the report's own reading in stretches.
        // The ORDER BY the key is needed, since rows and pages are compared position by position.
        const ReportData whole = ReportData::fromStatement(
            db(), columns,
            QStringLiteral("FROM %1 WHERE %2 >= ? AND %2 <= ? ORDER BY %3").arg(table, period, key),
            {from, to});
        QCOMPARE(whole.rowCount(), count);
        if (r == R::Orders)
            QCOMPARE(result->texts.value(QStringLiteral("sum")),
                     numberText(whole.sum(whole.columnOf(QStringLiteral("总金额"))).toDouble()));

        // The first page reads one stretch of rows; the whole layout the rest.
        const QString path = QDir(QStringLiteral(ORBWELL_SHIPPED_TEMPLATES))
                                 .filePath(StatisticsReports::templateName(r) + QStringLiteral(".xml"));
        QStringList statements;
        // Installed only after run(), so the reading of the keys is not counted: what it records
        // is the reading of rows. The lambda holds a reference to the local list.
        db().setStatementObserver([&statements](const QString& sql, const QVariantList&) { statements << sql; });
        StreamedReport streamed(ReportTemplate::load(path), std::make_shared<const ReportData>(result->rows),
                                {}, result->texts);
        streamed.pageSoFar(0);
        // One statement after the first page shows that the layout asks for no row beyond the
        // first stretch, although the count is already known.
        QCOMPARE(statements.size(), 1);
        // textDump needs every page, so this line makes the remaining stretches load.
        const QString pages = streamed.prepared().textDump();
        // Removed before the comparisons below, so that their reads are not added to the count,
        // and before the list it refers to goes out of scope.
        db().setStatementObserver({});
        QVERIFY(statements.size() > 3);
        QCOMPARE(pages, prepareReport(ReportTemplate::load(path), whole, {}, result->texts).textDump());

        // Read backwards, past what is held: the same values.
        for (int row = count - 1; row >= 0; row -= 7)
            for (int c = 0; c < columns.size(); ++c)
                QCOMPARE(result->rows.value(row, c), whole.value(row, c));

        // A row of the third stretch deleted since the keys were read (the orders' total reads
        // every row with the keys).
        if (r == R::Orders)
            return;
        // A fresh run, because the rows of the first result have already been read. Nothing may
        // read row 1500 of this one before the DELETE, or the value would already have been
        // loaded.
        const auto again = reports().run(r, sessionOf("总经理"), inputOf(r, "2"));
        const int gone = 1500;
        const int idColumn = again->rows.columnOf(u8(tableOf(r).idCaption));
        // The id is taken from the reference, which was read whole and still knows it. The ids are
        // unique, so exactly one row goes: with X1 to X4 in front, row 1500 is L1496.
        db().exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, QLatin1String(tableOf(r).idColumn)),
                  {whole.value(gone, idColumn)});
        // The count stays that of the keys read by run(), so a deleted row leaves a gap and the
        // rows after it do not move up.
        QCOMPARE(again->rows.rowCount(), count);
        QCOMPARE(again->rows.value(gone, idColumn), QVariant());
        QCOMPARE(again->rows.value(gone - 1, idColumn), whole.value(gone - 1, idColumn));
        QCOMPARE(again->rows.value(gone + 1, idColumn), whole.value(gone + 1, idColumn));
    }

    // Every shipped template keeps its canonical bytes, lays out over its report's rows and
    // shows the objects' texts.
    void shippedTemplates_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<QStringList>("shown");
        const auto add = [](R report, const QStringList& shown) {
            QTest::newRow(qPrintable(StatisticsReports::templateName(report))) << int(report) << shown;
        };
        // The expected texts come from the amounts set in the test, seen by 张三's team: 甲公司 has 100
        // + 50.5 = 150.5, and orders and opportunities both total 180.5, hence the same amount in
        // capitals.
        add(R::Ranking, {"客户成交排行榜", "期间：", "2024-01-01", "至", "2024-01-31", "名次", "甲公司",
                         "150.5", "记录数：", "第1页/共1页"});
        add(R::Orders, {"订单统计报表", "期间：", "2024-01-01", "2024-01-31", "订单号", "X2", "记录数：",
                        "3", "合计金额：", "180.5", "大写：壹佰捌拾圆伍角", "第1页/共1页"});
        add(R::Customers, {"客户统计报表", "2024-01-31", "客户全称", "X3", "记录数：", "3"});
        add(R::Opportunities, {"商机统计报表", "X1", "合计金额：", "180.5", "大写：壹佰捌拾圆伍角"});
        add(R::Material, {"原始资料统计报表", "X1", "X3", "记录数："});
        add(R::Sources, {"资源库统计报表", "X2", "记录数：", "3"});
    }
    void shippedTemplates()
    {
        QFETCH(int, report);
        QFETCH(QStringList, shown);
        const R r = R(report);
        const QString path = QDir(QStringLiteral(ORBWELL_SHIPPED_TEMPLATES))
                                 .filePath(StatisticsReports::templateName(r) + QStringLiteral(".xml"));
        const ReportTemplate shipped = ReportTemplate::load(path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Loading a template and writing it back must give the file byte for byte, so a change in
        // spacing or attribute order made by hand fails here even if the layout is unaffected.
        QCOMPARE(shipped.toXml(), file.readAll());
        QCOMPARE(shipped.page.orientation, QPageLayout::Landscape);

        // Fills the orders for both Ranking and Orders. The opportunities get the same three
        // amounts by the statements that follow, and the other reports ignore them.
        setRankingOrders();
        db().exec(QStringLiteral("UPDATE opportunity SET sellsum = 100 WHERE namefull = 'X1'"));
        db().exec(QStringLiteral("UPDATE opportunity SET sellsum = 50.5 WHERE namefull = 'X2'"));
        db().exec(QStringLiteral("UPDATE opportunity SET sellsum = 30 WHERE namefull = 'X3'"));
        const auto result = reports().run(r, sessionOf("张三"), inputOf(r, "2"));
        QVERIFY(result);
        const PreparedReport prepared = prepareReport(shipped, result->rows, {}, result->texts);
        // A warning counts as a failure, and its text is printed as the message. This is checked
        // before the texts so that the cause is shown first.
        QVERIFY2(prepared.warnings.isEmpty(), qPrintable(prepared.warnings.join(QLatin1Char('\n'))));
        const QString dump = prepared.textDump();
        for (const QString& text : shown)
            QVERIFY2(dump.contains(text), qPrintable(text + QLatin1Char('\n') + dump));
    }

private:
    Database& db() { return database_->db(); }
    // Makes a new object for each call, which is gone at the end of the calling statement. The
    // results are read after that, so they must depend on the database and not on this object.
    StatisticsReports reports() { return StatisticsReports(db()); }

    // Customers of the orders: X1 张三 甲公司 100, X2 李四 甲公司 50.5, X3 孙七 乙公司 30,
    // X4 王五 丙公司 500, X5 张三 丁公司 70 in February.
    void setRankingOrders()
    {
        // The position in the list decides the order that is changed: index 0 updates X1, index 4
        // updates X5. It therefore relies on the ids given by addCompany.
        const QList<QPair<const char*, double>> rows{
            {"甲公司", 100}, {"甲公司", 50.5}, {"乙公司", 30}, {"丙公司", 500}, {"丁公司", 70}};
        for (int i = 0; i < rows.size(); ++i)
            db().exec(QStringLiteral("UPDATE orders SET namefull = ?, tlsum = ? WHERE orderno = ?"),
                      {u8(rows.at(i).first), rows.at(i).second, QStringLiteral("X%1").arg(i + 1)});
    }
    // Writes each row as customer=amount, reading the columns by position. A null amount leaves
    // the right side empty, as in 乙公司=, which keeps it distinct from a real zero, 乙公司=0.
    static QStringList rankingRows(const StatisticsResult& result)
    {
        QStringList out;
        for (int r = 0; r < result.rows.rowCount(); ++r) {
            const QVariant amount = result.rows.value(r, 1);
            out << result.rows.value(r, 0).toString() + QLatin1Char('=')
                    + (amount.isNull() ? QString() : QString::number(amount.toDouble()));
        }
        return out;
    }

    // Set by init() and released by cleanup(), so it is null outside a running test. Report
    // results read their rows from it later, and must therefore not be kept beyond the test.
    std::unique_ptr<TestDatabase> database_;
};

ORB_TEST(TestStatisticsReports)
} // namespace tst_statistics_reports
#include "tst_statistics_reports.moc"
