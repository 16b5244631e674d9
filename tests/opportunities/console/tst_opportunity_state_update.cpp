// 状态更新 of the opportunity console as a service: only the ticked parts that hold a value are
// written, on the chosen opportunities only, nothing else of them nor of their customers; the
// batch is one transaction, so a refused row leaves every row as it was; no selection and a date
// that is not one are refused before anything is written.

#include "opportunities/console/OpportunityStateUpdate.h"
#include "opportunities/tst_opportunities_fixture.h"
#include "platform/UserRefusal.h"
#include "platform/db/DbError.h"
#include "platform/db/TruthValue.h"
#include "support/RefuseWrites.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QSqlQuery>
#include <QTest>

namespace tst_opportunity_state_update {

using namespace orb;
using namespace orb::test;
using namespace orb::test::opportunities;

namespace {

// backdate, source, sellstep, result, state, lastdate of one opportunity, and its customer's
// tracking state.
QStringList stateOf(Database& db, qint64 optyID)
{
    orb::QueryRows q = db.query(QStringLiteral("SELECT o.backdate, o.source, o.sellstep, o.result, o.state, "
                                          "o.lastdate, c.followstate FROM opportunity o "
                                          "JOIN customer c ON c.custID = o.custID WHERE o.optyID = ?"),
                           {optyID});
    if (!q.next())
        return {};
    return {dateText(toDate(q.value(0))), q.value(1).toString(), q.value(2).toString(),
            q.value(3).toString(), q.value(4).toString(), dateText(toDate(q.value(5))),
            q.value(6).toString()};
}

const QStringList before = {QStringLiteral("2024-03-01"), QStringLiteral("电话营销"),
                            QStringLiteral("01 新建待跟"), QString(), QStringLiteral("正进行"),
                            QStringLiteral("2024-02-20"), QStringLiteral("商机跟踪")};

// Three running opportunities 1 … 3 of customers 1 … 3, alike.
void addThree(Database& db)
{
    for (qint64 id = 1; id <= 3; ++id) {
        addCustomer(db, id, {{QStringLiteral("followstate"), before.at(6)}});
        addRow(db, QStringLiteral("opportunity"),
               {{QStringLiteral("optyID"), id},
                {QStringLiteral("custID"), id},
                {QStringLiteral("backdate"), QDate(2024, 3, 1)},
                {QStringLiteral("source"), before.at(1)},
                {QStringLiteral("sellstep"), before.at(2)},
                {QStringLiteral("state"), before.at(4)},
                {QStringLiteral("lastdate"), QDate(2024, 2, 20)}});
    }
}

QStringList with(QStringList row, int index, const QString& value)
{
    row[index] = value;
    return row;
}

} // namespace


class TestOpportunityStateUpdate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writesTickedPartsWithValues_data();
    void writesTickedPartsWithValues();
    void refusalsWriteNothing();
};

void TestOpportunityStateUpdate::writesTickedPartsWithValues_data()
{
    QTest::addColumn<OpportunityStateInput>("input");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QVariantMap>("written");

    OpportunityStateInput step;
    step.sellstepTicked = true;
    step.sellstep = QStringLiteral(" 03 需求确认 ");
    step.source = QStringLiteral("展会"); // filled, not ticked
    QTest::newRow("only 销售进程 ticked") << step << with(before, 2, QStringLiteral("03 需求确认"))
                                       << QVariantMap{{QStringLiteral("sellstep"), QStringLiteral("03 需求确认")}};

    OpportunityStateInput emptyDate;
    emptyDate.backdateTicked = true;
    emptyDate.backdate = QStringLiteral("  ");
    emptyDate.resultTicked = true;
    emptyDate.result = QStringLiteral("成功");
    QTest::newRow("回访日期 ticked but empty") << emptyDate << with(before, 3, QStringLiteral("成功"))
                                           << QVariantMap{{QStringLiteral("result"), QStringLiteral("成功")}};

    OpportunityStateInput all;
    all.backdateTicked = all.sourceTicked = all.sellstepTicked = all.resultTicked = true;
    all.backdate = QStringLiteral("2024-06-01");
    all.source = QStringLiteral("自定来源"); // not in the option list: written as typed
    all.sellstep = QStringLiteral("04 方案报价");
    all.result = QStringLiteral("失败");
    QTest::newRow("every part; the state stays running")
        << all
        << QStringList{QStringLiteral("2024-06-01"), QStringLiteral("自定来源"), QStringLiteral("04 方案报价"),
                       QStringLiteral("失败"), before.at(4), before.at(5), before.at(6)}
        << QVariantMap{{QStringLiteral("backdate"), QDate(2024, 6, 1)},
                       {QStringLiteral("source"), QStringLiteral("自定来源")},
                       {QStringLiteral("sellstep"), QStringLiteral("04 方案报价")},
                       {QStringLiteral("result"), QStringLiteral("失败")}};

    QTest::newRow("nothing ticked") << OpportunityStateInput{} << before << QVariantMap{};
}

void TestOpportunityStateUpdate::writesTickedPartsWithValues()
{
    QFETCH(OpportunityStateInput, input);
    QFETCH(QStringList, after);
    QFETCH(QVariantMap, written);
    TestDatabase database;
    Database& db = database.db();
    addThree(db);
    // Three rows chosen, listed in another order than their ids.
    const QList<qint64> chosen = {3, 1, 2};
    QCOMPARE(updateOpportunityStates(db, session(), chosen, input), written);
    for (const qint64 id : chosen)
        QCOMPARE(stateOf(db, id), after);
    QVERIFY(!db.inTransaction());
}

void TestOpportunityStateUpdate::refusalsWriteNothing()
{
    TestDatabase database;
    Database& db = database.db();
    addThree(db);
    OpportunityStateInput input;
    input.sellstepTicked = true;
    input.sellstep = QStringLiteral("05 成交");

    // No row selected: the hint, nothing written.
    try {
        updateOpportunityStates(db, session(), {}, input);
        QFAIL("no selection was taken");
    } catch (const UserRefusal& refusal) {
        QCOMPARE(QString::fromUtf8(refusal.what()), QStringLiteral("按<CTRL>键可选定多条商机进行状态更新."));
    }

    // Not a date.
    OpportunityStateInput badDate = input;
    badDate.backdateTicked = true;
    badDate.backdate = QStringLiteral("2024-02-30");
    QVERIFY_THROWS_EXCEPTION(UserRefusal, updateOpportunityStates(db, session(), {1, 2}, badDate));

    // A row that is gone meanwhile: the rows before it are rolled back.
    db.exec(QStringLiteral("DELETE FROM opportunity WHERE optyID = 3"));
    QVERIFY_THROWS_EXCEPTION(UserRefusal, updateOpportunityStates(db, session(), {1, 2, 3}, input));

    // The database refuses the last row: every row stays.
    addRow(db, QStringLiteral("opportunity"),
           {{QStringLiteral("optyID"), 3}, {QStringLiteral("custID"), 3},
            {QStringLiteral("backdate"), QDate(2024, 3, 1)}, {QStringLiteral("source"), before.at(1)},
            {QStringLiteral("sellstep"), before.at(2)}, {QStringLiteral("state"), before.at(4)},
            {QStringLiteral("lastdate"), QDate(2024, 2, 20)}});
    refuseWrites(db, QStringLiteral("opportunity"), QStringLiteral("UPDATE"),
                 QStringLiteral("NEW.optyID = 3"), QStringLiteral("磁盘已满"));
    try {
        updateOpportunityStates(db, session(), {1, 2, 3}, input);
        QFAIL("the refused row was taken");
    } catch (const DbError& error) {
        QVERIFY(QString::fromUtf8(error.what()).contains(QStringLiteral("磁盘已满")));
    }
    for (qint64 id = 1; id <= 3; ++id)
        QCOMPARE(stateOf(db, id), before);
    QVERIFY(!db.inTransaction());
}

ORB_GUILESS_TEST(TestOpportunityStateUpdate)
} // namespace tst_opportunity_state_update
#include "tst_opportunity_state_update.moc"
