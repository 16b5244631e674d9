// The duplicate clean-up: which rows the check lists and in what order, which rows delete-all
// takes (each group keeps its oldest), empty and NULL values, letter case, the customer cascade,
// a refused delete, and two managers cleaning up at once.
#include "teamwork/reallocation/DuplicateCleanup.h"
#include "core/rawdata/RawDataService.h"
#include "core/schema/Schema.h"
#include "platform/db/Database.h"
#include "support/Builders.h"
#include "support/RefuseWrites.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <atomic>
#include <latch>
#include <thread>

namespace tst_duplicate_cleanup {

using namespace orb;
using namespace orb::test;

namespace {

using Ids = QList<qint64>;

// Anything other than RawData falls through to customer; the name is pasted into SQL text by the
// helpers and tests below.
QString tableOf(DuplicateTable table)
{
    return table == DuplicateTable::RawData ? QStringLiteral("material") : QStringLiteral("customer");
}

// A raw-data row or customer with one value in the criterion's column.
void addWith(Database& db, DuplicateTable table, qint64 id, const QString& column,
             const QVariant& value)
{
    // The key column comes from DuplicateCleanup itself, so one helper fills either table. Only
    // the key and the criterion's column are given a value.
    addRow(db, tableOf(table),
           {{DuplicateCleanup::keyColumn(table), id}, {column, value}});
}

// Runs the check's own statement and keeps its row order, so a comparison with an Ids list tests
// the order as well as the members.
Ids listed(Database& db, DuplicateTable table, DuplicateKey key)
{
    const BoundSql sql = DuplicateCleanup::check(db.engine(), table, key);
    orb::QueryRows rows = db.query(sql.sql, sql.params);
    Ids ids;
    // The key is read by column name, so the test does not depend on where the check puts it in
    // its select list.
    while (rows.next())
        ids.append(rows.value(DuplicateCleanup::keyColumn(table)).toLongLong());
    return ids;
}

// Sorted by key, so an expected list can be written in ascending order whatever the order of
// insertion or deletion was.
Ids remaining(Database& db, DuplicateTable table)
{
    const QString key = DuplicateCleanup::keyColumn(table);
    // Identifiers cannot be bound as parameters, hence the text substitution; %1 stands twice and
    // takes the key column in both places.
    orb::QueryRows rows = db.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(key, tableOf(table)));
    Ids ids;
    while (rows.next())
        ids.append(rows.value(0).toLongLong());
    return ids;
}

} // namespace


// Qt Test calls init() and cleanup() around each test function and around each data row of it, so
// every row starts on its own database and the tests can reuse small ids such as 1 to 3.
class TestDuplicateCleanup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { database_ = std::make_unique<TestDatabase>(); }
    // Runs even when a failed QCOMPARE has left the test early, so the next row does not meet the
    // rows of a failed one.
    void cleanup() { database_.reset(); }
    void groupsKeepTheirOldest_data();
    void groupsKeepTheirOldest();
    void emptyValuesNeverMatch_data();
    void emptyValuesNeverMatch();
    void shortNameOnlyUnderItsCriterion();
    void rawDataHasNoShortName();
    void customerGoesWithWhatHangsOnIt();
    void chosenRowsGo();
    void refusedDeleteRemovesNothing_data();
    void refusedDeleteRemovesNothing();
    void questionNamesTheCount();
    void twoManagersAtOnce();
    // Qt Test finds a test's data by the name with _data added, so a shared table of rows has to
    // be reached through a function of that name.
    void checksUseTheLoweredIndex_data() { groupsKeepTheirOldest_data(); }
    void checksUseTheLoweredIndex();
    void twinsComeFromTheIndexAlone_data();
    void twinsComeFromTheIndexAlone();
    void manyCustomersGoInParts();

private:
    // Valid between init() and cleanup() only; the pointer is empty outside a running test.
    Database& db() { return database_->db(); }
    std::unique_ptr<TestDatabase> database_;
};

void TestDuplicateCleanup::groupsKeepTheirOldest_data()
{
    // Each row pairs a criterion with the column it reads. Raw data by short name is left out
    // because that pair has no column, which rawDataHasNoShortName checks.
    QTest::addColumn<DuplicateTable>("table");
    QTest::addColumn<DuplicateKey>("key");
    QTest::addColumn<QString>("column");
    QTest::newRow("raw data by full name") << DuplicateTable::RawData << DuplicateKey::FullName << "namefull";
    QTest::newRow("raw data by phone") << DuplicateTable::RawData << DuplicateKey::Phone << "tel";
    QTest::newRow("customers by full name") << DuplicateTable::Customers << DuplicateKey::FullName << "namefull";
    QTest::newRow("customers by short name") << DuplicateTable::Customers << DuplicateKey::ShortName << "nameshort";
    QTest::newRow("customers by phone") << DuplicateTable::Customers << DuplicateKey::Phone << "tel";
}

// Takes one set of rows through check, count, delete-all and check again. The groups are {3, 7}
// and {5, 9, 12}, and the lowest id of each is the one to keep.
void TestDuplicateCleanup::groupsKeepTheirOldest()
{
    QFETCH(DuplicateTable, table);
    QFETCH(DuplicateKey, key);
    QFETCH(QString, column);
    // 12, 5, 9 share a value (inserted out of order); 3 and 7 differ only in letter case; 4 is
    // alone.
    addWith(db(), table, 12, column, QStringLiteral("杭州茶叶公司"));
    addWith(db(), table, 5, column, QStringLiteral("杭州茶叶公司"));
    addWith(db(), table, 9, column, QStringLiteral("杭州茶叶公司"));
    addWith(db(), table, 7, column, QStringLiteral("abc公司"));
    addWith(db(), table, 3, column, QStringLiteral("ABC公司"));
    addWith(db(), table, 4, column, QStringLiteral("独家公司"));

    // Groups stay together and ids rise within each: 3 and 7, then 5, 9 and 12, although 12 was
    // inserted first. Row 4 has no twin and is not listed.
    QCOMPARE(listed(db(), table, key), (Ids{3, 7, 5, 9, 12}));
    DuplicateCleanup cleanup(db());
    // The count is taken before the delete and must agree with it: 7 from the first group, 9 and
    // 12 from the second, so 3.
    QCOMPARE(cleanup.countRemovable(table, key), 3);
    QCOMPARE(cleanup.removeAll(table, key), 3);
    QCOMPARE(remaining(db(), table), (Ids{3, 4, 5}));
    // With one row left per value there is no group any more, so a second check comes back empty.
    QCOMPARE(listed(db(), table, key), Ids{});
}

void TestDuplicateCleanup::emptyValuesNeverMatch_data()
{
    QTest::addColumn<DuplicateTable>("table");
    QTest::newRow("raw data") << DuplicateTable::RawData;
    QTest::newRow("customers") << DuplicateTable::Customers;
}

// Rows 1 to 4 carry no phone. If a missing value counted as equal to another, they would be listed
// and all but row 1 deleted; only 5 and 6 are real twins.
void TestDuplicateCleanup::emptyValuesNeverMatch()
{
    QFETCH(DuplicateTable, table);
    addWith(db(), table, 1, QStringLiteral("tel"), QString());
    addWith(db(), table, 2, QStringLiteral("tel"), QString());
    // A variant built from a type alone is null but still typed as a string, so this row stands
    // for a column without a value.
    addWith(db(), table, 3, QStringLiteral("tel"), QVariant(QMetaType::fromType<QString>()));
    addWith(db(), table, 4, QStringLiteral("tel"), QVariant(QMetaType::fromType<QString>()));
    addWith(db(), table, 5, QStringLiteral("tel"), QStringLiteral("0571-1234"));
    addWith(db(), table, 6, QStringLiteral("tel"), QStringLiteral("0571-1234"));

    QCOMPARE(listed(db(), table, DuplicateKey::Phone), (Ids{5, 6}));
    // Only 6 goes, as the newer of the pair, and the four rows without a phone stay.
    QCOMPARE(DuplicateCleanup(db()).removeAll(table, DuplicateKey::Phone), 1);
    QCOMPARE(remaining(db(), table), (Ids{1, 2, 3, 4, 5}));
}

// Two customers with different full names share a short name. Each criterion must look at its own
// column alone, so the same pair is no duplicate under one and a duplicate under the other.
void TestDuplicateCleanup::shortNameOnlyUnderItsCriterion()
{
    const auto add = [&](qint64 id, const char* full, const char* shortName) {
        addRow(db(), QStringLiteral("customer"),
               {{QStringLiteral("custID"), id}, {QStringLiteral("namefull"), QString::fromUtf8(full)},
                {QStringLiteral("nameshort"), QString::fromUtf8(shortName)}});
    };
    add(1, "杭州西湖茶叶有限公司", "西湖茶叶");
    add(2, "西湖茶叶贸易公司", "西湖茶叶");
    const DuplicateTable customers = DuplicateTable::Customers;
    QCOMPARE(listed(db(), customers, DuplicateKey::FullName), Ids{});
    // The delete by full name runs first and has to leave both rows, or the short-name check after
    // it would have nothing to find.
    QCOMPARE(DuplicateCleanup(db()).removeAll(customers, DuplicateKey::FullName), 0);
    QCOMPARE(listed(db(), customers, DuplicateKey::ShortName), (Ids{1, 2}));
    QCOMPARE(DuplicateCleanup(db()).removeAll(customers, DuplicateKey::ShortName), 1);
    QCOMPARE(remaining(db(), customers), Ids{1});
}

// column() answers the impossible pair with an empty result, while check() throws. No statement is
// run, so the engine can be fixed to SQLite whichever server the tests use.
void TestDuplicateCleanup::rawDataHasNoShortName()
{
    QVERIFY(!DuplicateCleanup::column(DuplicateTable::RawData, DuplicateKey::ShortName));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             DuplicateCleanup::check(SqlEngine::SQLite, DuplicateTable::RawData,
                                                     DuplicateKey::ShortName));
}

// Customer 2 is the newer twin and everything is hung on it, so delete-all of one customer must
// clear five other tables and leave the orders alone.
void TestDuplicateCleanup::customerGoesWithWhatHangsOnIt()
{
    const DuplicateTable customers = DuplicateTable::Customers;
    addWith(db(), customers, 1, QStringLiteral("namefull"), QStringLiteral("同名公司"));
    addWith(db(), customers, 2, QStringLiteral("namefull"), QStringLiteral("同名公司"));
    addRow(db(), QStringLiteral("ctcperson"), {{QStringLiteral("ctcID"), 1}, {QStringLiteral("custID"), 2}});
    addRow(db(), QStringLiteral("contact"), {{QStringLiteral("contactID"), 1}, {QStringLiteral("custID"), 2}});
    addRow(db(), QStringLiteral("opportunity"), {{QStringLiteral("optyID"), 1}, {QStringLiteral("custID"), 2}});
    // This row names an opportunity and no customer. It can only be found through opportunity 1,
    // so it has to be dealt with while that link can still be followed.
    addRow(db(), QStringLiteral("oppproduct"), {{QStringLiteral("id"), 1}, {QStringLiteral("optyID"), 1}});
    addRow(db(), QStringLiteral("mywarn"), {{QStringLiteral("id"), 1}, {QStringLiteral("custID"), 2}});
    addRow(db(), QStringLiteral("orders"), {{QStringLiteral("orderID"), 1}, {QStringLiteral("custID"), 2}});

    QCOMPARE(DuplicateCleanup(db()).removeAll(customers, DuplicateKey::FullName), 1);
    QCOMPARE(remaining(db(), customers), Ids{1});
    for (const char* table : {"ctcperson", "contact", "opportunity", "oppproduct", "mywarn"})
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt(), 0);
    // The order outlives its customer and keeps custID 2.
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM orders WHERE custID = 2")).toInt(), 1);
}

// remove() takes the ids as chosen and applies no keep-the-oldest rule: 1 is the lowest of the
// group and goes, while 2 stays. The ids are given out of order on purpose of the check.
void TestDuplicateCleanup::chosenRowsGo()
{
    for (const DuplicateTable table : {DuplicateTable::RawData, DuplicateTable::Customers}) {
        for (qint64 id = 1; id <= 3; ++id)
            addWith(db(), table, id, QStringLiteral("namefull"), QStringLiteral("同名"));
        DuplicateCleanup(db()).remove(table, {3, 1});
        QCOMPARE(remaining(db(), table), Ids{2});
    }
}

void TestDuplicateCleanup::refusedDeleteRemovesNothing_data()
{
    QTest::addColumn<DuplicateTable>("table");
    // An SQL condition on the row being deleted, written with OLD; it names the key column, which
    // differs between the two tables.
    QTest::addColumn<QString>("condition");
    QTest::newRow("raw data") << DuplicateTable::RawData << "OLD.matlID = 3";
    QTest::newRow("customers") << DuplicateTable::Customers << "OLD.custID = 3";
}

// Only row 3 refuses to be deleted. Both calls also cover row 2, which could go by itself, so
// finding it still there shows that a failed clean-up is undone as a whole.
void TestDuplicateCleanup::refusedDeleteRemovesNothing()
{
    QFETCH(DuplicateTable, table);
    QFETCH(QString, condition);
    for (qint64 id = 1; id <= 3; ++id)
        addWith(db(), table, id, QStringLiteral("namefull"), QStringLiteral("同名"));
    refuseWrites(db(), tableOf(table), QStringLiteral("DELETE"), condition);
    DuplicateCleanup cleanup(db());
    // Delete-all would keep 1 and take 2 and 3, so it meets the refused row just as the explicit
    // list on the next step does.
    QVERIFY_THROWS_EXCEPTION(std::exception, cleanup.removeAll(table, DuplicateKey::FullName));
    QVERIFY_THROWS_EXCEPTION(std::exception, cleanup.remove(table, {2, 3}));
    QCOMPARE(remaining(db(), table), (Ids{1, 2, 3}));
}

// The raw-data question is compared in full, with its count of 7. For customers only the ending is
// checked, the part that warns of the linked records going too.
void TestDuplicateCleanup::questionNamesTheCount()
{
    QCOMPARE(DuplicateCleanup::question(DuplicateTable::RawData, 7),
             QStringLiteral("将删除7条重复记录(每组保留编号最小的一条),确定吗?"));
    QVERIFY(DuplicateCleanup::question(DuplicateTable::Customers, 2)
                .endsWith(QStringLiteral("相关的联系人,联系记录,商机记录也同时被删掉。")));
}

// Two connections run the same delete-all at the same moment. Neither may fail, and together they
// must leave exactly the oldest row of each group.
void TestDuplicateCleanup::twoManagersAtOnce()
{
    if (!TestDatabase::usesPostgres())
        QSKIP("two writers at once are a matter of the team server");
    for (int round = 0; round < 3; ++round) {
        // init() runs once for the whole function, so each round empties the table itself before
        // filling it again.
        db().exec(QStringLiteral("DELETE FROM material"));
        // The remainder by 6 makes six groups of ten. Ids 1 to 5 are the oldest of remainders 1 to
        // 5, and 6 is the oldest of remainder 0, so 54 rows are to go.
        for (qint64 id = 1; id <= 60; ++id)
            addWith(db(), DuplicateTable::RawData, id, QStringLiteral("namefull"),
                    QStringLiteral("公司%1").arg(id % 6));
        // Holds each thread until the other is connected as well, so the time needed to connect
        // does not pull the two deletes apart.
        std::latch start(2);
        std::atomic<int> failures = 0;
        // Each thread opens its own connection, because a Qt SQL connection may be used only in
        // the thread that created it. Exceptions are counted here, since one that left a thread
        // function would end the program.
        auto manager = [&] {
            try {
                const std::unique_ptr<Database> own = database_->openAnother();
                start.arrive_and_wait();
                DuplicateCleanup(*own).removeAll(DuplicateTable::RawData, DuplicateKey::FullName);
            } catch (...) {
                ++failures;
            }
        };
        std::thread first(manager);
        std::thread second(manager);
        // Both threads are joined before any QCOMPARE: a failing one returns from the function,
        // and destroying a thread that is still joinable terminates the process.
        first.join();
        second.join();
        QCOMPARE(failures.load(), 0);
        QCOMPARE(remaining(db(), DuplicateTable::RawData), (Ids{1, 2, 3, 4, 5, 6}));
    }
}

// Asks SQLite for the plan of the check and looks for the index by name. PostgreSQL is skipped
// here and has its plans examined in twinsComeFromTheIndexAlone.
void TestDuplicateCleanup::checksUseTheLoweredIndex()
{
    if (TestDatabase::usesPostgres())
        QSKIP("PostgreSQL plans a near-empty table without its indexes");
    QFETCH(DuplicateTable, table);
    QFETCH(DuplicateKey, key);
    QFETCH(QString, column);
    const BoundSql sql = DuplicateCleanup::check(db().engine(), table, key);
    orb::QueryRows plan = db().query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql.sql, sql.params);
    QStringList steps;
    // EXPLAIN QUERY PLAN returns four columns, and the readable step is the last of them, index 3.
    while (plan.next())
        steps.append(plan.value(3).toString());
    // For customers by phone this gives ix_customer_tel_lower.
    const QString index = QStringLiteral("ix_%1_%2_lower").arg(tableOf(table), column);
    QVERIFY2(steps.join(QLatin1Char('\n')).contains(index), qPrintable(steps.join(QLatin1Char('\n'))));
}

void TestDuplicateCleanup::twinsComeFromTheIndexAlone_data()
{
    groupsKeepTheirOldest_data();
}

// Delete-all over 200 000 raw-data rows or 100 000 customers: SQLite seeks each row's older
// twin in the lowered index; PostgreSQL reads its index of the lowered value and the key once,
// in that order, without a row of the table and without a sort, and so finds the values the
// check lists, whose rows it then seeks in that index in the list's order (or, where the index
// carries the list's columns, joins with that index read in its order).
void TestDuplicateCleanup::twinsComeFromTheIndexAlone()
{
    QFETCH(DuplicateTable, table);
    QFETCH(DuplicateKey, key);
    QFETCH(QString, column);
    const QString olderTwins = olderTwinKeys(db().engine(), tableOf(table), DuplicateCleanup::keyColumn(table), column);
    // The raw-data service must produce the very same statement, so a plan proved here holds for
    // its duplicate search too.
    if (table == DuplicateTable::RawData)
        QCOMPARE(olderTwins, RawDataService::duplicateIds(db().engine(), key == DuplicateKey::Phone ? RawDataKey::Phone
                                                                                                    : RawDataKey::FullName));
    const QString plan = TestDatabase::planOf(db(), {olderTwins, {}});
    if (!TestDatabase::usesPostgres()) {
        // In SQLite's wording SEARCH means a seek through the index, whereas SCAN would mean
        // walking all of it, so the word matters as much as the index name.
        QVERIFY2(plan.contains(QStringLiteral("SEARCH x USING INDEX ix_%1_%2_lower").arg(tableOf(table), column)),
                 qPrintable(plan));
        return;
    }
    // The key column is lower-cased because PostgreSQL folds unquoted names; with custID and tel
    // the name ends in ix_customer_tel_lower_custid. "Index Only Scan" says that the values come
    // from the index itself.
    const QString index = QStringLiteral("Index Only Scan using ix_%1_%2_lower_%3")
                              .arg(tableOf(table), column, DuplicateCleanup::keyColumn(table).toLower());
    QVERIFY2(plan.contains(index), qPrintable(plan));
    QVERIFY2(!plan.contains(QStringLiteral("Sort")), qPrintable(plan));

    const BoundSql check = DuplicateCleanup::check(db().engine(), table, key);
    if (findTable(tableOf(table))->loweredCarried.contains(column)) {
        // The customers' short names: the index carries the list's columns as well, and at a
        // team's size the list joins it, read alone in its order, with the shared values it
        // gives; no row of the table is read and nothing is sorted. (A near-empty table is
        // planned otherwise.)
        QSqlDatabase connection = db().connection();
        // The names match PostgreSQL's planner switches. Hash join and nested loop are among them,
        // which leaves the merge join that the next check expects.
        const QString joined = TestDatabase::planOf(
            connection, db().engine(), check.sql,
            {QStringLiteral("seqscan"), QStringLiteral("bitmapscan"), QStringLiteral("sort"),
             QStringLiteral("incremental_sort"), QStringLiteral("hashjoin"), QStringLiteral("nestloop")});
        // The index must appear twice, once for the shared values and once for the list. "Index
        // Scan" is not part of "Index Only Scan", so ruling it out catches only the scans that
        // fetch rows of the table.
        QVERIFY2(joined.contains(QStringLiteral("Merge Join"))
                     && joined.count(index + QStringLiteral("_listed")) == 2
                     && !joined.contains(QStringLiteral("Index Scan")) && !joined.contains(QStringLiteral("Sort")),
                 qPrintable(joined));
        return;
    }
    const QString listPlan = TestDatabase::planOf(db(), check);
    QVERIFY2(listPlan.contains(index), qPrintable(listPlan));
    // "Join" rules out hash and merge joins. A plain nested loop is printed as "Nested Loop" and
    // still passes, which suits seeking the rows value by value.
    QVERIFY2(!listPlan.contains(QStringLiteral("Sort")) && !listPlan.contains(QStringLiteral("Seq Scan"))
                 && !listPlan.contains(QStringLiteral("Join")),
             qPrintable(listPlan));
}

// Delete-all of a thousand customers' twins: what hangs on them goes too, the others stay, and
// the customers go in parts, each by one statement per table, the dialog hearing of each.
void TestDuplicateCleanup::manyCustomersGoInParts()
{
    // Exactly two full parts, so the expected numbers of statements and progress calls follow from
    // the constant.
    constexpr int twins = 2 * int(DuplicateCleanup::customersPerPart);
    // The recursion goes on while i <= twins, so it ends at twins + 1. Those ids all share one
    // name: 1 is kept and the other twins customers go.
    db().exec(QStringLiteral("INSERT INTO customer (custID, namefull) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                             "SELECT i + 1 FROM n WHERE i <= ?) SELECT i, '同名公司' FROM n"),
              {twins});
    addWith(db(), DuplicateTable::Customers, 5000, QStringLiteral("namefull"), QStringLiteral("别的公司"));
    // Hangs rows on the customer that stays, the first and the last one to go, and an unrelated
    // one, so leftovers of either part would show.
    for (const qint64 custID : {qint64(1), qint64(2), qint64(twins + 1), qint64(5000)}) {
        addRow(db(), QStringLiteral("contact"), {{QStringLiteral("contactID"), custID}, {QStringLiteral("custID"), custID}});
        addRow(db(), QStringLiteral("mywarn"), {{QStringLiteral("id"), custID}, {QStringLiteral("custID"), custID}});
    }

    int deletes = 0;
    // Installed after the set-up, so it sees the clean-up's statements. Only those that start with
    // the customer delete are counted, one for each part.
    db().setStatementObserver([&deletes](const QString& sql, const QVariantList&) {
        deletes += sql.startsWith(QStringLiteral("DELETE FROM customer")) ? 1 : 0;
    });
    QList<std::pair<qint64, qint64>> heard;
    QCOMPARE(DuplicateCleanup(db()).removeAll(DuplicateTable::Customers, DuplicateKey::FullName,
                                              [&heard](qint64 done, qint64 total) { heard.append({done, total}); }),
             twins);
    // The observer holds a reference to a local counter, so it is taken off before the function
    // goes on to its own queries.
    db().setStatementObserver({});

    QCOMPARE(deletes, 2);
    // The first number is the running total and not the size of the part: half after the first
    // part, everything after the second.
    QCOMPARE(heard, (QList<std::pair<qint64, qint64>>{{twins / 2, twins}, {twins, twins}}));
    QCOMPARE(remaining(db(), DuplicateTable::Customers), (Ids{1, 5000}));
    for (const char* table : {"contact", "mywarn"}) {
        orb::QueryRows left = db().query(QStringLiteral("SELECT custID FROM %1 ORDER BY custID").arg(QLatin1String(table)));
        Ids ids;
        while (left.next())
            ids.append(left.value(0).toLongLong());
        QCOMPARE(ids, (Ids{1, 5000}));
    }
}

ORB_GUILESS_TEST(TestDuplicateCleanup)
} // namespace tst_duplicate_cleanup
#include "tst_duplicate_cleanup.moc"
