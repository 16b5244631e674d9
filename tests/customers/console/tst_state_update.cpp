// 状态更新 as a service: only the ticked parts that hold a value are written, on the chosen
// customers only, all of them in one transaction; no selection and a date that is not one are
// refused before anything is written.

#include "customers/console/StateUpdate.h"
#include "customers/tst_customers_fixture.h"
#include "platform/UserRefusal.h"
#include "platform/db/DbError.h"
#include "platform/db/TruthValue.h"
#include "support/RefuseWrites.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QSqlQuery>
#include <QTest>

namespace tst_state_update {

using namespace orb;
using namespace orb::test;
using namespace orb::test::customers;


namespace {

// backdate, followstep, followstate, step, relation, nowman of one customer.
QStringList stateOf(Database& db, qint64 custID)
{
    // The column order here is the order of every expected list in these tests: position 0 is the
    // backdate, 3 the step, 5 the holder. A change has to be made in before and in the data rows
    // too.
    orb::QueryRows q = db.query(QStringLiteral("SELECT backdate, followstep, followstate, step, "
                                          "relation, nowman FROM customer WHERE custID = ?"),
                           {custID});
    // An unknown customer gives an empty list, which can never equal the six expected values, so a
    // missing row fails the comparison.
    if (!q.next())
        return {};
    return {dateText(toDate(q.value(0))), q.value(1).toString(), q.value(2).toString(),
            q.value(3).toString(), q.value(4).toString(), q.value(5).toString()};
}

// The starting state, in the order of stateOf. It serves both as the data written by addThree and
// as the expected result wherever nothing may change.
const QStringList before = {QStringLiteral("2024-03-01"), QStringLiteral("01 新建待跟"),
                            QStringLiteral("线索跟踪"), QStringLiteral("潜在"),
                            QStringLiteral("潜在客户"), QStringLiteral("协同跟踪")};

// Three customers in the same state; the tests choose 1 and 3, and 2 stands for the current row
// that is not selected.
void addThree(Database& db)
{
    for (qint64 id = 1; id <= 3; ++id) {
        addCustomer(db, id,
                    {{QStringLiteral("backdate"), QDate(2024, 3, 1)},
                     {QStringLiteral("followstep"), before.at(1)},
                     {QStringLiteral("followstate"), before.at(2)},
                     {QStringLiteral("step"), before.at(3)},
                     {QStringLiteral("relation"), before.at(4)},
                     {QStringLiteral("nowman"), before.at(5)}});
    }
}

} // namespace

// Each run, including each data row, creates its own TestDatabase and the three customers anew, so
// no case sees what another has written.
class TestStateUpdate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writesTickedPartsWithValues_data();
    void writesTickedPartsWithValues();
    void refusals_data();
    void refusals();
    void failureOnALaterRowWritesNone();
};

void TestStateUpdate::writesTickedPartsWithValues_data()
{
    QTest::addColumn<StateUpdateInput>("input");
    QTest::addColumn<QStringList>("after"); // of customers 1 and 3

    // Takes a copy of the starting state and replaces one position, so every other field is
    // checked as unchanged. changed(1, step) expects 03 需求确认 as followstep and the old values in
    // the other five.
    auto changed = [](int part, const QString& value) {
        QStringList row = before;
        row[part] = value;
        return row;
    };
    const QString date = QStringLiteral("2024-06-15");
    const QString step = QStringLiteral("03 需求确认");
    const QString paused = QStringLiteral("暂停跟踪");
    const QString closed = QStringLiteral("成交");

    // The input alternates tick and value for backdate, followstep, followstate and step. Here all
    // values are present without a tick, so a value alone must not cause a write.
    QTest::newRow("nothing ticked, values given")
        << StateUpdateInput{false, date, false, step, false, paused, false, closed} << before;
    QTest::newRow("回访日期") << StateUpdateInput{true, date, false, {}, false, {}, false, {}}
                             << changed(0, date);
    QTest::newRow("回访日期 with blanks, as typed")
        << StateUpdateInput{true, QStringLiteral(" 2024-06-15 "), false, {}, false, {}, false, {}}
        << changed(0, date);
    // Blanks alone count as no value. They must neither clear the stored date nor be refused as an
    // invalid one.
    QTest::newRow("回访日期 ticked, empty") << StateUpdateInput{true, QStringLiteral("  "), false, {}, false, {}, false, {}}
                                           << before;
    QTest::newRow("跟踪进程") << StateUpdateInput{false, {}, true, step, false, {}, false, {}}
                             << changed(1, step);
    QTest::newRow("跟踪进程 ticked, empty") << StateUpdateInput{false, {}, true, {}, false, {}, false, {}}
                                           << before;
    QTest::newRow("跟踪状态") << StateUpdateInput{false, {}, false, {}, true, paused, false, {}}
                             << changed(2, paused);
    // Only position 3 changes. Closing a deal here must leave relation at 潜在客户 and nowman at 协同跟踪.
    QTest::newRow("交易状态, relation and holder stay")
        << StateUpdateInput{false, {}, false, {}, false, {}, true, closed} << changed(3, closed);
    QStringList all = {date, step, paused, closed, before.at(4), before.at(5)};
    QTest::newRow("all four") << StateUpdateInput{true, date, true, step, true, paused, true, closed}
                              << all;
    // The parts are judged one by one: the empty date and follow state keep positions 0 and 2,
    // while the filled ones are still written to 1 and 3.
    QTest::newRow("all ticked, two empty")
        << StateUpdateInput{true, {}, true, step, true, {}, true, closed}
        << QStringList{before.at(0), step, before.at(2), closed, before.at(4), before.at(5)};
}

void TestStateUpdate::writesTickedPartsWithValues()
{
    QFETCH(StateUpdateInput, input);
    QFETCH(QStringList, after);
    TestDatabase database;
    Database& db = database.db();
    addThree(db);

    // The customers are given out of order and with a gap, so writing a range from 1 to 3 would
    // show up in customer 2.
    updateCustomerStates(db, {3, 1}, input);
    QCOMPARE(stateOf(db, 1), after);
    QCOMPARE(stateOf(db, 3), after);
    QCOMPARE(stateOf(db, 2), before);
    // Holds for every data row, including those where there was nothing to write.
    QVERIFY(!db.inTransaction());
}

void TestStateUpdate::refusals_data()
{
    QTest::addColumn<QList<qint64>>("custIDs");
    QTest::addColumn<QString>("backdate");
    QTest::addColumn<QString>("message");
    // The date is valid here, so the empty selection is the only possible reason for the refusal.
    QTest::newRow("no customer selected")
        << QList<qint64>{} << QStringLiteral("2024-06-15") << noCustomerSelectedMessage();
    // The first date has the right format but names no real day; the next one is a real day
    // written with slashes. Both must be refused, so neither the format nor the calendar alone
    // decides.
    QTest::newRow("no such day") << QList<qint64>{1, 3} << QStringLiteral("2024-02-30")
                                 << invalidBackdateMessage();
    QTest::newRow("another format") << QList<qint64>{1} << QStringLiteral("2024/06/15")
                                    << invalidBackdateMessage();
    QTest::newRow("words") << QList<qint64>{1} << QStringLiteral("下周一")
                           << invalidBackdateMessage();
}

void TestStateUpdate::refusals()
{
    QFETCH(QList<qint64>, custIDs);
    QFETCH(QString, backdate);
    QFETCH(QString, message);
    TestDatabase database;
    Database& db = database.db();
    addThree(db);
    // The valid parts come first in the table, yet nothing of them is written.
    const StateUpdateInput input{true, backdate, true, QStringLiteral("03 需求确认"), true,
                                 QStringLiteral("暂停跟踪"), true, QStringLiteral("成交")};
    try {
        updateCustomerStates(db, custIDs, input);
        // QFAIL records the failure and returns from the method without throwing, so the handler
        // below does not catch it. An exception of another type is not caught here either.
        QFAIL("the update was not refused");
    } catch (const UserRefusal& e) {
        QCOMPARE(e.message(), message);
    }
    // Customer 2 is checked as well, so a refused call has to leave the whole table as it was.
    for (qint64 id = 1; id <= 3; ++id)
        QCOMPARE(stateOf(db, id), before);
}

void TestStateUpdate::failureOnALaterRowWritesNone()
{
    TestDatabase database;
    Database& db = database.db();
    addThree(db);
    // Only updates of customer 3 are made to fail. Customer 1 would be accepted on its own, so
    // finding it unchanged afterwards shows that both rows share one transaction that was rolled
    // back.
    refuseWrites(db, QStringLiteral("customer"), QStringLiteral("UPDATE"),
                 QStringLiteral("NEW.custID = 3"), QStringLiteral("磁盘已满"));
    const StateUpdateInput input{true, QStringLiteral("2024-06-15"), false, {}, true,
                                 QStringLiteral("暂停跟踪"), false, {}};
    try {
        updateCustomerStates(db, {1, 3}, input);
        QFAIL("the refused update was reported as done");
    } catch (const DbError& e) {
        // The database's own error text must survive in the DbError, so the cause of the failure
        // reaches the caller.
        QVERIFY2(e.message().contains(QStringLiteral("磁盘已满")), qPrintable(e.message()));
    }
    QCOMPARE(stateOf(db, 1), before);
    QCOMPARE(stateOf(db, 3), before);
    // Asks for the server's view instead of db.inTransaction(), so a transaction left open there
    // would be noticed even if the connection object considered it finished.
    QVERIFY(!TestDatabase::serverSeesOpenTransaction(db));
}

ORB_GUILESS_TEST(TestStateUpdate)
} // namespace tst_state_update
#include "tst_state_update.moc"
