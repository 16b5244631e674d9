// The lead analysis on a small company of two groups: the contact state narrowing the counts of
// every key, the rep column of the personal view, a typed rep in the team view, the date kinds,
// day keys, the empty count (NULL and '' alike) against its detail, and what it refuses.

#include "customers/tst_customers_fixture.h"
#include "platform/db/Dataset.h"
#include "reports/analysis/SalesAnalysis.h"
#include "support/Builders.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QSqlQuery>
#include <QTest>

namespace tst_lead_analysis {

using namespace orb;
using namespace orb::test;
using namespace orb::test::customers;

namespace {

// The fixture rows repeat these names as plain literals, so a change here must be made in
// addLeadCompany and in the expected texts as well.
const QString zhang = QStringLiteral("张三");
const QString li = QStringLiteral("李四");
const QString wang = QStringLiteral("王五");
const QString boss = QStringLiteral("总经理");

// Returns a QVariant so that one helper serves both the nullable columns and, through toString(),
// the filter texts. An empty literal gives an empty but non-null string, stored as '', whereas
// QVariant() stores NULL; rows 5 and 6 rely on that difference.
QVariant leadText(const char* s)
{
    return QString::fromUtf8(s);
}

// The columns that some row leaves NULL are QVariant; the others are filled in every row and stay
// plain UTF-8 literals until leadText converts them.
struct LeadRow {
    qint64 id;
    QVariant city;
    const char* collectman;
    QVariant collectdate;
    const char* devpman;
    QVariant devpdate;
    const char* devpstate;
    const char* tocust;
};

// 张三 and 李四 form group A/X, 王五 group B/Y; the 总经理 sees everybody. 5 has no region and
// no dates, 6 an empty region; 2 and 5 have no development date.
void addLeadCompany(Database& db)
{
    // The group pair A/X or B/Y decides whom the team view covers: for 张三 it takes in himself and
    // 李四 but not 王五.
    addUser(db, {1, zhang, {}, QStringLiteral("全部"), QStringLiteral("A"), QStringLiteral("X")});
    addUser(db, {2, li, {}, QStringLiteral("全部"), QStringLiteral("A"), QStringLiteral("X")});
    addUser(db, {3, wang, {}, QStringLiteral("全部"), QStringLiteral("B"), QStringLiteral("Y")});
    addUser(db, {4, boss, {}});
    const QDate may1(2024, 5, 1), may2(2024, 5, 2), may3(2024, 5, 3);
    // The expected counts below follow from these rows. Developers: 张三 has 1, 2, 5 and 6, 李四 has
    // 3, 王五 has 4. Collectors: 张三 has 1, 3 and 5, 李四 has 2, 王五 has 4 and 6. Changing or adding a
    // row shifts nearly every expectation, so tests needing more add their own.
    const QList<LeadRow> rows = {
        {1, leadText("北京"), "张三", may1, "张三", QDate(2024, 5, 10), "未联系", "未生成"},
        {2, leadText("北京"), "李四", may1, "张三", QVariant(), "已联系", "已生成"},
        {3, leadText("上海"), "张三", may2, "李四", QDate(2024, 5, 11), "未联系", "未生成"},
        {4, leadText("广州"), "王五", may3, "王五", QDate(2024, 5, 12), "未联系", "未生成"},
        {5, QVariant(), "张三", QVariant(), "张三", QVariant(), "未联系", "未生成"},
        {6, leadText(""), "王五", may2, "张三", QDate(2024, 5, 10), "已联系", "未生成"},
    };
    for (const LeadRow& r : rows) {
        addRow(db, QStringLiteral("material"),
               {{QStringLiteral("matlID"), r.id},
                {QStringLiteral("namefull"), QStringLiteral("公司%1").arg(r.id)},
                {QStringLiteral("city"), r.city},
                {QStringLiteral("collectman"), leadText(r.collectman)},
                {QStringLiteral("collectdate"), r.collectdate},
                {QStringLiteral("devpman"), leadText(r.devpman)},
                {QStringLiteral("devpdate"), r.devpdate},
                {QStringLiteral("devpstate"), leadText(r.devpstate)},
                {QStringLiteral("tocust"), leadText(r.tocust)}});
    }
}

// The defaults narrow nothing: any contact state, counted by developer, no typed rep. Date kind,
// payment and measure keep whatever a fresh SalesAnalysisFilter holds, and leadRange and converted
// set the first two on top.
SalesAnalysisFilter leadFilter(const char* grouping, const char* state = "全部",
                               const char* repColumn = "开发人", const QString& rep = {})
{
    SalesAnalysisFilter f;
    f.grouping = leadText(grouping).toString();
    f.state = leadText(state).toString();
    f.repColumn = leadText(repColumn).toString();
    f.rep = rep;
    return f;
}

// Takes the filter by value and returns it, so calls can be nested around leadFilter. May 2024
// contains every date of the fixture, hence the range itself excludes no dated row; what drops out
// is only the rows lacking a date of the chosen kind.
SalesAnalysisFilter leadRange(SalesAnalysisFilter f, const char* dateKind)
{
    f.dateKind = leadText(dateKind).toString();
    f.from = QDate(2024, 5, 1);
    f.to = QDate(2024, 5, 31);
    return f;
}

// The lead analysis takes its conversion state from the filter's payment field, so 已生成 and 未生成 go
// there.
SalesAnalysisFilter converted(SalesAnalysisFilter f, const char* tocust)
{
    f.payment = leadText(tocust).toString();
    return f;
}

} // namespace


class TestLeadAnalysis : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> database_;
    // Valid only between init() and cleanup(), as it dereferences the database of the running
    // test.
    Database& db() { return database_->db(); }
    Session session_;

    // Sets who is looking and how widely: scope "1" is the personal view, "2" the team view. Both
    // are set together because the same filter gives different counts for each pair, and a test
    // may call this again midway to change the viewer.
    void as(const QString& rep, const QString& scope)
    {
        session_.setCurrentRep(rep);
        session_.setViewScope(scope);
    }

    // "key=count" in the result's order, and the empty count.
    QStringList run(const SalesAnalysisFilter& f, int* empty)
    {
        Dataset result(&db(), QStringLiteral("ADOQuery17"));
        // A run without an empty count is reported as -1, so it cannot pass for a real count of 0.
        const std::optional<QVariant> none = SalesAnalysis(db(), session_, leadAnalysis()).run(f, result);
        *empty = none ? none->toInt() : -1;
        QStringList out;
        for (int row = 0; row < result.count(); ++row)
            out << result.fieldValue(row, QStringLiteral("xnum")).toString() + QLatin1Char('=')
                    + QString::number(result.fieldValue(row, QStringLiteral("ynum")).toInt());
        return out;
    }

    // Lists the ids in the order the detail gives them, so comparisons check the order too. An
    // empty key asks for the records without a value. A detail that does not open yields an empty
    // list, the same as one that opens without rows.
    QList<qint64> detail(const SalesAnalysisFilter& f, const QString& key)
    {
        Dataset list;
        if (!SalesAnalysis(db(), session_, leadAnalysis()).openDetail(f, key, list))
            return {};
        QList<qint64> ids;
        for (int row = 0; row < list.count(); ++row)
            ids << list.fieldValue(row, QStringLiteral("matlID")).toLongLong();
        return ids;
    }

private Q_SLOTS:
    // A new database and Session for each data row, so inserted records, the flb content and the
    // viewer of one test cannot reach the next. The database must exist before addLeadCompany,
    // which goes through db().
    void init()
    {
        database_ = std::make_unique<TestDatabase>();
        addLeadCompany(db());
        session_ = Session();
    }
    void cleanup() { database_.reset(); }

    void counts_data()
    {
        QTest::addColumn<QString>("rep");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<SalesAnalysisFilter>("f");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("empty");

        // 张三 develops 1, 2, 5 and 6, of which 1 and 5 are not contacted. 已联系 is still listed with
        // 0, because the filter narrows the counts and not the keys.
        QTest::newRow("contact state: 已联系 listed with 0")
            << zhang << "1" << leadFilter("开发状态", "未联系") << "未联系=2 已联系=0" << 0;
        // Of his four leads 1 and 2 are in 北京, while 5 (NULL) and 6 ('') make up the empty count
        // of 2.
        QTest::newRow("personal, developed by")
            << zhang << "1" << leadFilter("地区") << "北京=2 上海=0 广州=0" << 2;
        // He collected 1, 3 and 5: one in 北京, one in 上海, one without region. That 李四 develops 3
        // does not matter here. Equal counts come in key order, so 上海 stands before 北京.
        QTest::newRow("personal, collected by, whoever develops")
            << zhang << "1" << leadFilter("地区", "全部", "收集人") << "上海=1 北京=1 广州=0" << 1;
        QTest::newRow("personal ignores the typed rep")
            << zhang << "1" << leadFilter("地区", "全部", "开发人", wang) << "北京=2 上海=0 广州=0"
            << 2;
        // The developers 张三 and 李四 together have 1, 2, 3, 5 and 6; lead 4 in 广州 belongs to the
        // other group and leaves a 0.
        QTest::newRow("team, empty rep box: the whole group")
            << zhang << "2" << leadFilter("地区") << "北京=2 上海=1 广州=0" << 2;
        QTest::newRow("team, typed developer")
            << zhang << "2" << leadFilter("地区", "全部", "开发人", li) << "上海=1 北京=0 广州=0" << 0;
        // 李四 collected only 2, which 张三 develops, so 北京=1 proves that the typed name is matched
        // against the collector.
        QTest::newRow("team, typed collector")
            << zhang << "2" << leadFilter("地区", "全部", "收集人", li) << "北京=1 上海=0 广州=0" << 0;
        QTest::newRow("team 全组")
            << boss << "2" << leadFilter("地区") << "北京=2 上海=1 广州=1" << 2;
        // Leads 2 and 5 have no development date. That leaves 1, 3 and 4 with one region each, and
        // 6 as the single empty one.
        QTest::newRow("development date drops rows without one")
            << boss << "2" << leadRange(leadFilter("地区"), "开发日期") << "上海=1 北京=1 广州=1" << 1;
        // Only 5 lacks a collection date, so 北京 keeps both its leads and the empty count falls
        // from 2 to 1.
        QTest::newRow("collection date keeps rows with one")
            << boss << "2" << leadRange(leadFilter("地区"), "收集日期") << "北京=2 上海=1 广州=1" << 1;
        // Days are keys in ISO form: 1 and 2 on the first, 3 and 6 on the second, 4 on the third;
        // 5 without a date is the empty count.
        QTest::newRow("collection days as keys")
            << boss << "2" << leadFilter("收集日期") << "2024-05-01=2 2024-05-02=2 2024-05-03=1"
            << 1;
        QTest::newRow("development days, personal")
            << zhang << "1" << leadFilter("开发日期") << "2024-05-10=2 2024-05-11=0 2024-05-12=0"
            << 2;
        // Lead 2 is the only converted one. It has a region, so the empty count is 0 as well.
        QTest::newRow("converted ones only")
            << boss << "2" << converted(leadFilter("地区"), "已生成") << "北京=1 上海=0 广州=0" << 0;
        QTest::newRow("conversion 全部 adds nothing")
            << boss << "2" << converted(leadFilter("生成客户"), "全部") << "未生成=5 已生成=1" << 0;
    }

    void counts()
    {
        QFETCH(QString, rep);
        QFETCH(QString, scope);
        QFETCH(SalesAnalysisFilter, f);
        QFETCH(QString, expected);
        QFETCH(int, empty);
        as(rep, scope);
        int emptyCount = -1;
        // Joining the rows into one text makes the comparison cover keys, counts and their order
        // at once.
        QCOMPARE(run(f, &emptyCount).join(QLatin1Char(' ')), expected);
        QCOMPARE(emptyCount, empty);
    }

    // Every count, the empty one too, equals the number of records its detail lists.
    void detailsListWhatWasCounted_data()
    {
        QTest::addColumn<QString>("rep");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<SalesAnalysisFilter>("f");
        QTest::newRow("regions, personal") << zhang << "1" << leadFilter("地区");
        QTest::newRow("regions, team, typed rep") << zhang << "2" << leadFilter("地区", "全部", "收集人", li);
        QTest::newRow("regions, 全组, not contacted") << boss << "2" << leadFilter("地区", "未联系");
        QTest::newRow("collection days, 全组") << boss << "2" << leadFilter("收集日期");
        QTest::newRow("development days in May")
            << boss << "2" << leadRange(leadFilter("开发日期"), "开发日期");
        // The fixture sets no development result, so this case rests on the closing check of the
        // empty value.
        QTest::newRow("results, none set") << boss << "2" << leadFilter("开发结果");
    }

    void detailsListWhatWasCounted()
    {
        QFETCH(QString, rep);
        QFETCH(QString, scope);
        QFETCH(SalesAnalysisFilter, f);
        as(rep, scope);
        int empty = -1;
        const QStringList rows = run(f, &empty);
        for (const QString& row : rows) {
            // Takes "北京=2" apart again into the key 北京 and the count 2. This works as long as no
            // key contains an equals sign.
            const QString key = row.section(QLatin1Char('='), 0, 0);
            QCOMPARE(detail(f, key).size(), row.section(QLatin1Char('='), 1).toInt());
        }
        // The loop covers only keys with a value; the records without one are asked for by an
        // empty key.
        QCOMPARE(detail(f, {}).size(), empty);
    }

    void detailOfOneKey()
    {
        as(boss, QStringLiteral("2"));
        QCOMPARE(detail(leadFilter("地区"), QStringLiteral("北京")), QList<qint64>({1, 2}));
        QCOMPARE(detail(leadFilter("地区"), {}), QList<qint64>({5, 6}));
        QCOMPARE(detail(leadFilter("收集日期"), QStringLiteral("2024-05-02")), QList<qint64>({3, 6}));
        QCOMPARE(detail(leadFilter("开发日期"), {}), QList<qint64>({2, 5}));
        as(zhang, QStringLiteral("2"));
        QCOMPARE(detail(leadFilter("地区", "全部", "开发人", li), QStringLiteral("上海")),
                 QList<qint64>({3}));
        // 北京 is listed with 0 for 李四, and its detail accordingly opens without rows.
        QCOMPARE(detail(leadFilter("地区", "全部", "开发人", li), QStringLiteral("北京")),
                 QList<qint64>());
    }

    // A region is its value without surrounding blanks; a region of blanks only is no region,
    // like NULL and ''. The detail of each lists what was counted.
    void regionsMatchTrimmed()
    {
        // Has to be counted with lead 3, giving 上海=2, and not as a second region of its own.
        addRow(db(), QStringLiteral("material"),
               {{QStringLiteral("matlID"), 7}, {QStringLiteral("city"), QStringLiteral(" 上海  ")},
                {QStringLiteral("devpman"), leadText("张三")}});
        // Joins 5 and 6 in the empty count, which becomes 3.
        addRow(db(), QStringLiteral("material"),
               {{QStringLiteral("matlID"), 8}, {QStringLiteral("city"), QStringLiteral("   ")},
                {QStringLiteral("devpman"), leadText("张三")}});
        as(boss, QStringLiteral("2"));
        int empty = -1;
        QVERIFY(run(leadFilter("地区"), &empty).contains(QStringLiteral("上海=2")));
        QCOMPARE(empty, 3);
        QCOMPARE(detail(leadFilter("地区"), QStringLiteral("上海")), QList<qint64>({3, 7}));
        // The key is trimmed like the stored value, so blanks around it change nothing, and a key
        // of blanks only means no region.
        QCOMPARE(detail(leadFilter("地区"), QStringLiteral(" 上海 ")), QList<qint64>({3, 7}));
        QCOMPARE(detail(leadFilter("地区"), {}), QList<qint64>({5, 6, 8}));
        QCOMPARE(detail(leadFilter("地区"), QStringLiteral("  ")), QList<qint64>({5, 6, 8}));
    }

    // The detail of a region, of no region too, seeks its rows by the trimmed region's index
    // instead of reading every record.
    void regionDetailSeeksItsRows_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("a region") << QStringLiteral("北京");
        QTest::newRow("no region") << QString();
    }

    void regionDetailSeeksItsRows()
    {
        QFETCH(QString, key);
        if (key.isEmpty() && TestDatabase::usesPostgres())
            QSKIP("PostgreSQL joins the no-value and the blank rows in a bitmap of two indexes, a plan "
                  "this helper turns off; the schema test checks that one");
        as(boss, QStringLiteral("2"));
        // detail() only builds the statement and its parameters, so its plan can be examined
        // without opening a list.
        const std::optional<BoundSql> sql =
            SalesAnalysis(db(), session_, leadAnalysis()).detail(leadFilter("地区"), key);
        QVERIFY(sql);
        const QString plan = TestDatabase::planOf(db(), *sql);
        QVERIFY2(plan.contains(QStringLiteral("ix_material_city_trim")), qPrintable(plan));
    }

    // On PostgreSQL a region's paged detail reads its first records in key order and counts
    // the others from the region's index, sorting none of them and reading no other record;
    // the records it lists are those of the region in key order all the same.
    void regionDetailOpensFromAnIndex()
    {
        if (!TestDatabase::usesPostgres())
            QSKIP("SQLite's list reads the keys of its own order from the trimmed region's index, "
                  "which ends in the key");
        // More records than the list reads at once, so that it counts the others.
        db().exec(QStringLiteral("INSERT INTO material (matlID, city, devpman) SELECT g, ' 深圳', "
                                 "'张三' FROM generate_series(100, 5200) g"));
        as(boss, QStringLiteral("2"));
        QList<BoundSql> statements;
        // Records the statements on material that openDetail sends, with their parameters, so that
        // each can be planned again below. The observer holds a reference to the local list.
        db().setStatementObserver([&statements](const QString& sql, const QVariantList& params) {
            if (sql.contains(QStringLiteral("FROM material")))
                statements.append({sql, params});
        });
        Dataset list;
        QVERIFY(SalesAnalysis(db(), session_, leadAnalysis())
                    .openDetail(leadFilter("地区"), QStringLiteral("深圳"), list));
        // Removed before the plans are read: planOf's own statements must not be added to the list
        // being looped over, nor may the observer outlive it.
        db().setStatementObserver({});
        QCOMPARE(statements.size(), 2);
        QVERIFY2(statements.constLast().sql.startsWith(QStringLiteral("SELECT count(*)")),
                 qPrintable(statements.constLast().sql));
        for (const BoundSql& statement : std::as_const(statements)) {
            const QString plan = TestDatabase::planOf(db(), statement);
            QVERIFY2(plan.contains(QStringLiteral("ix_material_city_trim_matlid"))
                         && !plan.contains(QStringLiteral("Sort")),
                     qPrintable(plan));
        }
        // 100 to 5200 inclusive makes 5101 records. The stored region is ' 深圳' while the key has
        // no blank, so the match goes through the trimmed value.
        QCOMPARE(list.count(), 5101);
        for (int row = 0; row < list.count(); ++row)
            QCOMPARE(list.fieldValue(row, QStringLiteral("matlID")).toLongLong(), 100 + row);
    }

    // A text that names nothing of the lead analysis runs nothing, 金额 included.
    void unknownItemsRunNothing_data()
    {
        QTest::addColumn<SalesAnalysisFilter>("f");
        // The grouping is looked up as a whole text, so one that begins with a known item but goes
        // on differently is unknown.
        QTest::newRow("grouping") << leadFilter("地区' OR '1'='1");
        QTest::newRow("opportunity grouping") << leadFilter("销售进程");
        // The filter expects the caption 开发人; the name of the database column behind it is
        // refused.
        QTest::newRow("rep column") << leadFilter("地区", "全部", "devpman");
        QTest::newRow("date kind") << leadRange(leadFilter("地区"), "回访日期");
        SalesAnalysisFilter amount = leadFilter("地区");
        amount.measure = QStringLiteral("金额");
        QTest::newRow("amount") << amount;
    }

    void unknownItemsRunNothing()
    {
        QFETCH(SalesAnalysisFilter, f);
        as(zhang, QStringLiteral("1"));
        // A marker standing for the result of an earlier run. Finding it unchanged afterwards
        // shows that the refusal came before anything in flb was replaced.
        db().exec(QStringLiteral("INSERT INTO flb (xnum) VALUES ('前一次')"));
        Dataset result(&db(), QStringLiteral("ADOQuery17"));
        try {
            SalesAnalysis(db(), session_, leadAnalysis()).run(f, result);
            QFAIL("ran");
        } catch (const UnknownAnalysisItem& e) {
            QCOMPARE(e.message(), QStringLiteral("请选择分析项。"));
        }
        QCOMPARE(db().scalar(QStringLiteral("SELECT xnum FROM flb")).toString(),
                 QStringLiteral("前一次"));
    }
};

ORB_GUILESS_TEST(TestLeadAnalysis)
} // namespace tst_lead_analysis
#include "tst_lead_analysis.moc"
