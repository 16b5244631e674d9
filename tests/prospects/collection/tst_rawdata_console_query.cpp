// The raw-data console's statement on a small company: the personal and the three team scopes in
// both modes; each filter alone, the date range's ends, the query items, and names with a quote
// or a percent sign.
#include "prospects/collection/RawDataConsoleQuery.h"
#include "prospects/collection/tst_rawdata_console_fixture.h"
#include "platform/db/Database.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QSqlQuery>
#include <QTest>

namespace tst_rawdata_console_query {

using namespace orb;
using namespace orb::test;
using namespace orb::test::rawdata;

namespace {

using Ids = QList<qint64>;

// Returns the ids in the order the rows arrive, so a comparison with an expected list checks the
// sort order as well as the content.
Ids runList(Database& db, const RawDataConsoleQuery& query)
{
    const BoundSql sql = query.statement(db.dialect());
    orb::QueryRows rows = db.query(sql.sql, sql.params);
    Ids ids;
    while (rows.next())
        ids << rows.value(QStringLiteral("matlID")).toLongLong();
    return ids;
}

// Builds a query whose search still has its default values; callers set the filters afterwards.
// The scope is worked out from the database, so the reps must be stored first. The caption 来源 for
// m3 is what the "m3's caption" row searches by.
RawDataConsoleQuery queryFor(Database& db, const QString& rep, bool team)
{
    RawDataConsoleQuery q;
    q.rep = rep;
    q.team = team;
    q.scope = GroupScope::ofRep(db, rep);
    q.captions = {{QStringLiteral("m3"), QStringLiteral("来源")}};
    return q;
}

} // namespace

// One database serves every data row: initTestCase() fills it and the tests only read it, so the
// rows don't depend on each other. A test that writes here would have to restore the five material
// rows.
class TestRawDataConsoleQuery : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase() { database_.reset(); }
    void scopes_data();
    void scopes();
    void filters_data();
    void filters();
    void queryItems();

private:
    // Null until initTestCase() has run and again after cleanupTestCase(); db() dereferences it
    // without a check.
    std::unique_ptr<TestDatabase> database_;
    Database& db() { return database_->db(); }
};

void TestRawDataConsoleQuery::initTestCase()
{
    database_ = std::make_unique<TestDatabase>();
    addRawDataCompany(db());
}

// byCondition is the list of an untouched search, which leaves out row 4 because it is already
// converted; all is the list in mode 全部, where row 4 returns. Developers decide the team rows:
// group A covers 张三 and 李四, hence 1 to 4, while a1 covers 张三 alone, so row 3 drops out.
void TestRawDataConsoleQuery::scopes_data()
{
    QTest::addColumn<QString>("rep");
    QTest::addColumn<bool>("team");
    QTest::addColumn<Ids>("byCondition");
    QTest::addColumn<Ids>("all");
    // Personal: what the rep collected, row 3 too though 李四 develops it. Team: by developer.
    QTest::newRow("personal 张三") << "张三" << false << Ids{1, 2, 3} << Ids{1, 2, 3, 4};
    // He develops row 3, but the personal view goes by the collector, so both lists are empty.
    QTest::newRow("personal 李四 collected nothing") << "李四" << false << Ids{} << Ids{};
    QTest::newRow("team 全组") << "总经理" << true << Ids{1, 2, 3, 5} << Ids{1, 2, 3, 4, 5};
    QTest::newRow("team group A") << "A组经理" << true << Ids{1, 2, 3} << Ids{1, 2, 3, 4};
    QTest::newRow("team sub-group a1") << "a1组长" << true << Ids{1, 2} << Ids{1, 2, 4};
}

// Takes one query object through three states: default search, mode 全部 with hostile filters, then
// the same filters by condition. The order matters, since the last step reuses what the second one
// set.
void TestRawDataConsoleQuery::scopes()
{
    QFETCH(QString, rep);
    QFETCH(bool, team);
    QFETCH(Ids, byCondition);
    QFETCH(Ids, all);
    RawDataConsoleQuery q = queryFor(db(), rep, team);
    QCOMPARE(runList(db(), q), byCondition);

    // 全部 ignores every filter.
    q.search.mode = RawDataMode::All;
    // The values from here on match no row, except converted, which would leave just row 4. If one
    // of them leaked into mode 全部, the list would come out shorter than expected.
    q.search.name = QStringLiteral("不存在的客户");
    q.search.converted = true;
    q.search.dateOn = true;
    q.search.from = q.search.to = consoleToday.addYears(-5);
    q.search.developer = q.search.state = q.search.region = q.search.result = QStringLiteral("无");
    q.search.customItem = QStringLiteral("简介");
    q.search.customText = QStringLiteral("无");
    QCOMPARE(runList(db(), q), all);
    // In key order, named so for a team's list: it is paged along the key.
    QCOMPARE(q.statement(db().dialect()).order, team ? QStringLiteral(" ORDER BY matlID") : QString());
    // The counter-check: with nothing changed but the mode, the same filters empty the list, so
    // they were truly set while 全部 ignored them.
    q.search.mode = RawDataMode::ByCondition;
    QCOMPARE(runList(db(), q), Ids{});
}

void TestRawDataConsoleQuery::filters_data()
{
    QTest::addColumn<QString>("rep");
    QTest::addColumn<bool>("team");
    QTest::addColumn<RawDataSearch>("search");
    QTest::addColumn<Ids>("expected");
    // Starts from a default search and changes just what the row is about, so the rest of the
    // expectation follows from the defaults, above all that converted rows stay hidden.
    auto with = [](auto change) {
        RawDataSearch s;
        change(s);
        return s;
    };
    const QString zhang = QStringLiteral("张三");
    const QString boss = QStringLiteral("总经理");
    // The flag selects converted rows instead of adding them: 1, 2 and 3 disappear.
    QTest::newRow("已生成") << zhang << false << with([](auto& s) { s.converted = true; }) << Ids{4};
    // The range runs from 2025-03-04 to 2025-03-13. Row 3 lies exactly on the first day and row 2
    // exactly on the last, so both ends belong to the range; row 1, collected on the 14th, is
    // outside.
    QTest::newRow("dates, both ends") << zhang << false << with([](auto& s) {
        s.dateOn = true;
        s.from = consoleToday.addDays(-10);
        s.to = consoleToday.addDays(-1);
    }) << Ids{2, 3};
    QTest::newRow("dates, one day") << zhang << false << with([](auto& s) {
        s.dateOn = true;
        s.from = s.to = consoleToday;
    }) << Ids{1};
    // The dates would leave row 1 alone, but without dateOn they have no effect.
    QTest::newRow("dates unchecked") << zhang << false << with([](auto& s) {
        s.from = s.to = consoleToday;
    }) << Ids{1, 2, 3};
    QTest::newRow("O'Neil") << zhang << false << with([](auto& s) { s.name = QStringLiteral("O'Neil"); }) << Ids{1};
    QTest::newRow("100%") << zhang << false << with([](auto& s) { s.name = QStringLiteral("100%"); }) << Ids{2};
    // As a wildcard the sign would match every name and give 1, 2, 3; taken literally it is found
    // only in row 2. The next row does the same for the underscore, which no name contains.
    QTest::newRow("% alone") << zhang << false << with([](auto& s) { s.name = QStringLiteral("%"); }) << Ids{2};
    QTest::newRow("_ literal") << zhang << false << with([](auto& s) { s.name = QStringLiteral("_"); }) << Ids{};
    QTest::newRow("developer, team") << boss << true << with([](auto& s) { s.developer = QStringLiteral("李四"); }) << Ids{3};
    // The same condition gives row 3 in the team view above. In the personal view it is dropped,
    // otherwise this list would be 3 alone.
    QTest::newRow("developer ignored, personal") << zhang << false << with([](auto& s) { s.developer = QStringLiteral("李四"); }) << Ids{1, 2, 3};
    QTest::newRow("state") << zhang << false << with([](auto& s) { s.state = QStringLiteral("开发中"); }) << Ids{1, 3};
    // Row 5 has the same city but was collected by 王五, so the personal view leaves it out.
    QTest::newRow("region contains") << zhang << false << with([](auto& s) { s.region = QStringLiteral("  杭州"); }) << Ids{1};
    // The quote counts as part of the text, so the rows in 上海 don't match and the statement still
    // runs.
    QTest::newRow("region with quote") << zhang << false << with([](auto& s) { s.region = QStringLiteral("'上海"); }) << Ids{};
    QTest::newRow("result") << boss << true << with([](auto& s) { s.result = QStringLiteral("有意向"); }) << Ids{1};
    QTest::newRow("简介 with text") << zhang << false << with([](auto& s) {
        s.customItem = QStringLiteral("简介");
        s.customText = QStringLiteral("茶叶");
    }) << Ids{1};
    // Text made of blanks counts as empty and switches the condition off, instead of searching for
    // two spaces.
    QTest::newRow("简介, empty text ignored") << zhang << false << with([](auto& s) {
        s.customItem = QStringLiteral("简介");
        s.customText = QStringLiteral("  ");
    }) << Ids{1, 2, 3};
    // The caption leads to clue3, which the fixture fills for row 2 alone with 展会名单.
    QTest::newRow("m3's caption") << zhang << false << with([](auto& s) {
        s.customItem = QStringLiteral("来源");
        s.customText = QStringLiteral("展会");
    }) << Ids{2};
    // An item without a column drops the condition; it neither fails nor empties the list.
    QTest::newRow("unknown item adds nothing") << zhang << false << with([](auto& s) {
        s.customItem = QStringLiteral("无此项");
        s.customText = QStringLiteral("展会");
    }) << Ids{1, 2, 3};
    QTest::newRow("原始资料ID") << zhang << false << with([](auto& s) {
        s.customItem = QStringLiteral("原始资料ID");
        s.customText = QStringLiteral("3");
    }) << Ids{3};
    // Row 2 was collected one day before 2025-03-14. The date is searched in its year-month-day
    // text form, as the user reads it in the list.
    QTest::newRow("收集日期 as shown") << zhang << false << with([](auto& s) {
        s.customItem = QStringLiteral("收集日期");
        s.customText = QStringLiteral("2025-03-13");
    }) << Ids{2};
}

void TestRawDataConsoleQuery::filters()
{
    QFETCH(QString, rep);
    QFETCH(bool, team);
    QFETCH(RawDataSearch, search);
    QFETCH(Ids, expected);
    RawDataConsoleQuery q = queryFor(db(), rep, team);
    q.search = search;
    QCOMPARE(runList(db(), q), expected);
}

// Checks the mapping from the item a user picks to a column name, without touching the database.
void TestRawDataConsoleQuery::queryItems()
{
    // m1 takes over a built-in item name and m2 and m5 share one caption, which sets up the two
    // conflicts checked below.
    const UserCaptions captions{{QStringLiteral("m1"), QStringLiteral("简介")},
                                {QStringLiteral("m2"), QStringLiteral("批次")},
                                {QStringLiteral("m5"), QStringLiteral("批次")}};
    QCOMPARE(rawDataConsoleColumn(QStringLiteral("简介"), {}), QStringLiteral("resume"));
    // Blanks around the item are ignored.
    QCOMPARE(rawDataConsoleColumn(QStringLiteral(" 手机 "), {}), QStringLiteral("add1"));
    // A user caption beats the built-in item of the same name: 简介 gave resume above and now gives
    // clue1.
    QCOMPARE(rawDataConsoleColumn(QStringLiteral("简介"), captions), QStringLiteral("clue1"));
    // Of two fields with the same caption the later one, m5, wins.
    QCOMPARE(rawDataConsoleColumn(QStringLiteral("批次"), captions), QStringLiteral("clue5"));
    // A raw column name is not an item, so it yields an empty string, just as an unknown item
    // does. Only names offered to the user reach the statement.
    QCOMPARE(rawDataConsoleColumn(QStringLiteral("namefull"), captions), QString());
    QCOMPARE(rawDataConsoleColumn(QStringLiteral("无此项"), captions), QString());
}

ORB_GUILESS_TEST(TestRawDataConsoleQuery)
} // namespace tst_rawdata_console_query
#include "tst_rawdata_console_query.moc"
