// The lead list's statement on a small company: the personal view and the three team scopes,
// the radio choices, the developer, both date kinds and the query items, with names that hold a
// quote or a percent sign.
#include "prospects/leads/LeadListQuery.h"
#include "prospects/leads/tst_lead_fixture.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QSqlQuery>
#include <QTest>

namespace tst_lead_list_query {

using namespace orb;
using namespace orb::test;
using namespace orb::test::leads;

namespace {

using Ids = QList<qint64>;

enum Filter { Defaults, Converted, Contacted, Developer, Collected, CollectedToday, Developed,
              Item, UnknownItem };

} // namespace


class TestLeadListQuery : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase() { database_.reset(); }
    void listed_data();
    void listed();
    void teamListPagesAlongTheKey();

private:
    std::unique_ptr<TestDatabase> database_;
    Database& db() { return database_->db(); }
};

void TestLeadListQuery::initTestCase()
{
    database_ = std::make_unique<TestDatabase>();
    addLeadCompany(db());
}

void TestLeadListQuery::listed_data()
{
    QTest::addColumn<QString>("rep");
    QTest::addColumn<bool>("team");
    QTest::addColumn<Filter>("filter");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Ids>("expected");
    // The defaults: 未生成 and 未联系; the pooled row 5 is not 张三's.
    QTest::newRow("personal defaults") << "张三" << false << Defaults << "" << Ids{1, 2};
    QTest::newRow("personal 已联系") << "张三" << false << Contacted << "" << Ids{3};
    QTest::newRow("personal 已生成") << "张三" << false << Converted << "" << Ids{4};
    QTest::newRow("personal ignores the developer") << "张三" << false << Developer << "李四" << Ids{1, 2};
    QTest::newRow("personal 李四") << "李四" << false << Defaults << "" << Ids{6};
    QTest::newRow("team 全组") << "总经理" << true << Defaults << "" << Ids{1, 2, 5, 6, 7};
    QTest::newRow("team group A") << "A组经理" << true << Defaults << "" << Ids{1, 2, 6};
    QTest::newRow("team sub-group a1") << "a1组长" << true << Defaults << "" << Ids{1, 2};
    QTest::newRow("team developer") << "总经理" << true << Developer << "李四" << Ids{6};
    QTest::newRow("收集日期 both ends") << "总经理" << true << Collected << "" << Ids{1, 2, 5, 6, 7};
    QTest::newRow("收集日期 today only") << "总经理" << true << CollectedToday << "" << Ids{1, 7};
    // Rows without a development date drop out.
    QTest::newRow("开发日期") << "总经理" << true << Developed << "" << Ids{1, 6};
    QTest::newRow("item with a quote") << "张三" << false << Item << "O'Neil" << Ids{1};
    QTest::newRow("item with a percent") << "张三" << false << Item << "100%" << Ids{2};
    QTest::newRow("percent is literal") << "总经理" << true << Item << "%" << Ids{2};
    QTest::newRow("underscore is literal") << "总经理" << true << Item << "_" << Ids{};
    QTest::newRow("unknown item adds nothing") << "张三" << false << UnknownItem << "x" << Ids{1, 2};
}

void TestLeadListQuery::listed()
{
    QFETCH(QString, rep);
    QFETCH(bool, team);
    QFETCH(Filter, filter);
    QFETCH(QString, text);
    QFETCH(Ids, expected);
    LeadListQuery q;
    q.rep = rep;
    q.team = team;
    q.scope = GroupScope::ofRep(db(), rep);
    LeadSearch& s = q.search;
    switch (filter) {
    case Defaults: break;
    case Converted: s.converted = true; break;
    case Contacted: s.contacted = true; break;
    case Developer: s.developer = text; break;
    case Collected:
    case CollectedToday:
    case Developed:
        s.dateOn = true;
        s.dateKind = filter == Developed ? LeadDateKind::Developed : LeadDateKind::Collected;
        // From three days ago to today, both ends included, or today alone.
        s.from = filter == CollectedToday ? leadToday : leadToday.addDays(-3);
        s.to = leadToday;
        break;
    case Item: s.customItem = QStringLiteral("客户全称"); s.customText = text; break;
    case UnknownItem: s.customItem = QStringLiteral("不存在的项"); s.customText = text; break;
    }
    const BoundSql sql = q.statement(db().dialect());
    QCOMPARE(sql.order, team ? QStringLiteral(" ORDER BY matlID") : QString());
    // Values are bound, never in the text.
    QVERIFY(text.isEmpty() || !sql.sql.contains(text));
    orb::QueryRows rows = db().query(sql.sql, sql.params);
    Ids ids;
    while (rows.next())
        ids << rows.value(QStringLiteral("matlID")).toLongLong();
    QCOMPARE(ids, expected);
}

// A team's list names its order, the key's: a paged list reads it along the key in one run (the
// first page and, for a short list, every key), never every key of a team's list at once in an
// order of its own; the rows are the statement's, in its order.
void TestLeadListQuery::teamListPagesAlongTheKey()
{
    LeadListQuery q;
    q.rep = QStringLiteral("总经理");
    q.team = true;
    q.scope = GroupScope::ofRep(db(), q.rep);
    const BoundSql sql = q.statement(db().dialect());
    QStringList statements;
    db().setStatementObserver([&statements](const QString& statement, const QVariantList&) {
        statements << statement;
    });
    Dataset list(&db(), QStringLiteral("leads"));
    list.setTable(QStringLiteral("material"));
    list.setFetchInPages(true);
    list.open(sql);
    db().setStatementObserver({});
    QVERIFY(list.isPaged());
    QCOMPARE(statements.size(), 1);
    QVERIFY2(statements.first().contains(QStringLiteral(" ORDER BY orb_page.matlID LIMIT ")),
             qPrintable(statements.first()));
    Ids listed;
    for (int row = 0; row < list.count(); ++row)
        listed << list.fieldValue(row, QStringLiteral("matlID")).toLongLong();
    QCOMPARE(listed, (Ids{1, 2, 5, 6, 7}));
}

ORB_GUILESS_TEST(TestLeadListQuery)
} // namespace tst_lead_list_query
#include "tst_lead_list_query.moc"
