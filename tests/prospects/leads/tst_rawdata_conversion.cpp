// The batch conversion of raw data into customers: duplicates, ids, the limit, the pooled
// developer, and a refused write in the middle.

#include "platform/TrimmedText.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/TruthValue.h"
#include "prospects/leads/RawDataConversion.h"
#include "support/Builders.h"
#include "support/RefuseWrites.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QSqlQuery>
#include <QTest>

namespace tst_rawdata_conversion {

using namespace orb;
using namespace orb::test;

namespace {

// Each batch call gets this as its conversion day, so the date checks do not depend on the
// machine's clock.
const QDate today(2025, 6, 9);
const QString zhang = QStringLiteral("张三");

// Writes one row of `material`. Who holds the record follows from `developer`: with 共享 the row
// counts as pooled and 张三 is its holder, with anyone else it has no holder (未有). The collect date
// lies three days before `today`, which keeps it apart from the date of the conversion.
void addRaw(Database& db, qint64 id, const QString& name, const QString& developer = zhang,
            const QString& tocust = QStringLiteral("未生成"))
{
    addRow(db, QStringLiteral("material"),
           {{QStringLiteral("matlID"), id},
            {QStringLiteral("namefull"), name},
            {QStringLiteral("keyman"), QStringLiteral(" 王经理 ")},
            {QStringLiteral("addr"), QStringLiteral("杭州市文三路1号")},
            {QStringLiteral("clue3"), QStringLiteral("线索三")},
            {QStringLiteral("collectman"), QStringLiteral("李四")},
            {QStringLiteral("collectdate"), today.addDays(-3)},
            {QStringLiteral("devpman"), developer},
            {QStringLiteral("handleman"), developer == QStringLiteral("共享") ? zhang : QStringLiteral("未有")},
            {QStringLiteral("tocust"), tocust},
            {QStringLiteral("devpstate"), QStringLiteral("未联系")},
            {QStringLiteral("devpresult"), QStringLiteral("未知线索")}});
}

// Only the id and the name are given. They are what the batch tests need from an existing
// customer: the name to collide with and the id that new ones must follow.
void addCustomerNamed(Database& db, qint64 id, const QString& name)
{
    addRow(db, QStringLiteral("customer"),
           {{QStringLiteral("custID"), id}, {QStringLiteral("namefull"), name}});
}

// The column name is put into the SQL text because a placeholder can stand only for a value; the
// id is bound as usual.
QString materialText(Database& db, const char* column, qint64 id)
{
    // `column` is a fixed name of the test.
    return trimmedValue(db.scalar(
        QStringLiteral("SELECT %1 FROM material WHERE matlID = ?").arg(QLatin1String(column)), {id}));
}

// Sorted by id, so a test can compare the result with a literal list whatever order the rows are
// stored in.
QList<qint64> customerIds(Database& db)
{
    QList<qint64> out;
    orb::QueryRows rows = db.query(QStringLiteral("SELECT custID FROM customer ORDER BY custID"));
    while (rows.next())
        out.append(rows.value(0).toLongLong());
    return out;
}

} // namespace

// Each slot builds its own TestDatabase, so no rows carry over and the slots can run in any order.
class TestRawDataConversion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void duplicateInTheMiddle();
    void emptyCustomerTableStartsAtOne();
    // Qt Test pairs this with limit() by the `_data` suffix and runs limit() once for each row
    // added here.
    void limit_data();
    void limit();
    void pooledRecordGetsTheRep();
    void exactNameOnly();
    void refusedInsertEndsTheBatch();
    void duplicateTestSeeksTheName();
};

void TestRawDataConversion::duplicateInTheMiddle()
{
    TestDatabase database;
    Database& db = database.db();
    // Id 7 makes the first new customer number 8. The blanks around the name show that 乙公司 is
    // matched against the trimmed name.
    addCustomerNamed(db, 7, QStringLiteral(" 乙公司 "));
    addRaw(db, 1, QStringLiteral("甲公司"));
    addRaw(db, 2, QStringLiteral("乙公司"));
    addRaw(db, 3, QStringLiteral("丙公司"));
    // Record 1 becomes customer 8, record 2 is skipped as a duplicate, and record 3 becomes
    // customer 9.
    const RawDataConversion::Result r = RawDataConversion(db).batch(zhang, {1, 2, 3}, today);
    QVERIFY(!r.failure);
    QCOMPARE(r.made, 2);
    QCOMPARE(r.duplicates, 1);
    QCOMPARE(RawDataConversion::summary(r.made, r.duplicates),
             QStringLiteral("已有2条原始资料生成了客户 ,1条原始资料与客户资料有重复,没生成"));
    // Consecutive new ids: a skipped record leaves no gap.
    QCOMPARE(customerIds(db), (QList<qint64>{7, 8, 9}));
    QCOMPARE(trimmedValue(db.scalar(QStringLiteral("SELECT namefull FROM customer WHERE custID = 9"))),
             QStringLiteral("丙公司"));
    // The skipped record keeps its mark, while the record after it is converted and marked.
    QCOMPARE(materialText(db, "tocust", 2), QStringLiteral("未生成"));
    QCOMPARE(materialText(db, "tocust", 3), QStringLiteral("已生成"));

    // Customer 8 comes from record 1. The checks below cover first the values taken over from
    // addRaw(), then those the conversion sets itself.
    orb::QueryRows c = db.query(QStringLiteral("SELECT * FROM customer WHERE custID = 8"));
    QVERIFY(c.next());
    auto col = [&c](const char* name) { return trimmedValue(c.value(QLatin1String(name))); };
    QCOMPARE(col("namefull"), QStringLiteral("甲公司"));
    QCOMPARE(col("nameshort"), QStringLiteral("甲公司"));
    QCOMPARE(col("keyman"), QStringLiteral("王经理"));
    QCOMPARE(col("address"), QStringLiteral("杭州市文三路1号"));
    QCOMPARE(col("clue3"), QStringLiteral("线索三"));
    QCOMPARE(col("collectman"), QStringLiteral("李四"));
    // The two dates must stay apart: the collect date is the raw record's, 6 June 2025, and
    // `devpdate` is the day of the conversion, 9 June.
    QCOMPARE(toDate(c.value(QStringLiteral("collectdate"))), today.addDays(-3));
    QCOMPARE(toDate(c.value(QStringLiteral("devpdate"))), today);
    // Both names are 张三 here, so these two lines cannot tell the record's developer from the rep
    // who converts; pooledRecordGetsTheRep() does that.
    QCOMPARE(col("devpman"), zhang);
    QCOMPARE(col("nowman"), zhang);
    QCOMPARE(col("followstate"), QStringLiteral("线索跟踪"));
    QCOMPARE(col("followstep"), QStringLiteral("01 新建待跟"));
    QCOMPARE(col("relation"), QStringLiteral("潜在客户"));
    QCOMPARE(col("lateset"), QStringLiteral("系统默认"));
    QCOMPARE(col("step"), QStringLiteral("潜在"));
    QCOMPARE(col("xsdb"), QString());
    // Nothing else is made.
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ctcperson")).toInt(), 0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM contact")).toInt(), 0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM mywarn")).toInt(), 0);
    // The marks.
    QCOMPARE(materialText(db, "devpstate", 1), QStringLiteral("已联系"));
    QCOMPARE(materialText(db, "devpresult", 1), QStringLiteral("获得线索"));
    QCOMPARE(toDate(db.scalar(QStringLiteral("SELECT devpdate FROM material WHERE matlID = 1"))), today);
}

void TestRawDataConversion::emptyCustomerTableStartsAtOne()
{
    TestDatabase database;
    Database& db = database.db();
    // The ids are added and passed as 5, 6, 4, neither ascending nor descending, so a batch that
    // sorted them would give customer 2 the wrong name.
    addRaw(db, 5, QStringLiteral("甲公司"));
    addRaw(db, 6, QStringLiteral("  "));
    addRaw(db, 4, QStringLiteral("丁公司"));
    // Record 5 becomes customer 1, record 6 with its blank name is skipped, and record 4 becomes
    // customer 2.
    const RawDataConversion::Result r = RawDataConversion(db).batch(zhang, {5, 6, 4}, today);
    QCOMPARE(r.made, 2);
    QCOMPARE(r.duplicates, 1); // the empty name is always skipped
    QCOMPARE(customerIds(db), (QList<qint64>{1, 2}));
    // In the given order.
    QCOMPARE(trimmedValue(db.scalar(QStringLiteral("SELECT namefull FROM customer WHERE custID = 2"))),
             QStringLiteral("丁公司"));
    QCOMPARE(materialText(db, "tocust", 6), QStringLiteral("未生成"));
}

void TestRawDataConversion::limit_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("allowed");
    // The two rows sit on either side of the limit: 30 records are still converted, 31 are
    // refused.
    QTest::newRow("30") << 30 << true;
    QTest::newRow("31") << 31 << false;
}

void TestRawDataConversion::limit()
{
    QFETCH(int, count);
    QFETCH(bool, allowed);
    TestDatabase database;
    Database& db = database.db();
    QList<qint64> ids;
    for (int i = 1; i <= count; ++i) {
        // The number makes each name unique; otherwise later records would count as duplicates of
        // customers made earlier in the same batch and `made` would fall short of `count`.
        addRaw(db, i, QStringLiteral("公司%1").arg(i));
        ids.append(i);
    }
    if (allowed) {
        QCOMPARE(RawDataConversion(db).batch(zhang, ids, today).made, count);
        QCOMPARE(customerIds(db).size(), count);
    } else {
        // Too many ids are refused by an exception, not through `failure` in the result, so there
        // are no counts to look at.
        QVERIFY_THROWS_EXCEPTION(UserRefusal, RawDataConversion(db).batch(zhang, ids, today));
        // No customer and no marked record: the refusal comes as a whole, not after the first 30
        // have been converted.
        QCOMPARE(customerIds(db).size(), 0);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM material WHERE tocust = '已生成'")).toInt(), 0);
    }
}

void TestRawDataConversion::pooledRecordGetsTheRep()
{
    TestDatabase database;
    Database& db = database.db();
    // Record 1 is pooled and held by 张三, record 2 belongs to 王五; 张三 converts both.
    addRaw(db, 1, QStringLiteral("甲公司"), QStringLiteral("共享"));
    addRaw(db, 2, QStringLiteral("乙公司"), QStringLiteral("王五"));
    QCOMPARE(RawDataConversion(db).batch(zhang, {1, 2}, today).made, 2);
    // Only the pooled record changes its developer: 共享 gives way to the converting rep, in the
    // record and in the customer, whereas 王五 stays in both places.
    QCOMPARE(materialText(db, "devpman", 1), zhang);
    QCOMPARE(materialText(db, "devpman", 2), QStringLiteral("王五"));
    QCOMPARE(trimmedValue(db.scalar(QStringLiteral("SELECT devpman FROM customer WHERE custID = 1"))), zhang);
    QCOMPARE(trimmedValue(db.scalar(QStringLiteral("SELECT devpman FROM customer WHERE custID = 2"))),
             QStringLiteral("王五"));
    // `nowman` is the rep who converts, even where the developer is somebody else.
    QCOMPARE(trimmedValue(db.scalar(QStringLiteral("SELECT nowman FROM customer WHERE custID = 2"))), zhang);
}

void TestRawDataConversion::exactNameOnly()
{
    // A name that differs from a customer's only in letter case is converted.
    TestDatabase database;
    Database& db = database.db();
    addCustomerNamed(db, 1, QStringLiteral("Acme Ltd"));
    // Record 1 differs in letter case and is converted. Record 2 differs only in the blanks around
    // the name and is a duplicate.
    addRaw(db, 1, QStringLiteral("ACME LTD"));
    addRaw(db, 2, QStringLiteral(" Acme Ltd "));
    const RawDataConversion::Result r = RawDataConversion(db).batch(zhang, {1, 2}, today);
    QCOMPARE(r.made, 1);
    QCOMPARE(r.duplicates, 1);
    QCOMPARE(materialText(db, "tocust", 1), QStringLiteral("已生成"));
}

void TestRawDataConversion::refusedInsertEndsTheBatch()
{
    TestDatabase database;
    Database& db = database.db();
    addRaw(db, 1, QStringLiteral("甲公司"));
    addRaw(db, 2, QStringLiteral("乙公司"));
    addRaw(db, 3, QStringLiteral("丙公司"));
    // Only the insert for the second record is refused, so the batch has one record done, one
    // failing and one still to come.
    refuseInsert(db, QStringLiteral("customer"), QStringLiteral("namefull"), QStringLiteral("乙公司"));
    const RawDataConversion::Result r = RawDataConversion(db).batch(zhang, {1, 2, 3}, today);
    // The error is handed back in the result instead of being thrown, so the count of records
    // already converted is not lost with it.
    QVERIFY(r.failure);
    // Rethrowing the stored exception is the way to check its type.
    QVERIFY_THROWS_EXCEPTION(DbError, std::rethrow_exception(r.failure));
    QCOMPARE(r.made, 1);
    // The refused record counts neither as made nor as a duplicate.
    QCOMPARE(r.duplicates, 0);
    // What was finished before the failure stays. The failing record keeps both its old marks, and
    // the third is not tried.
    QCOMPARE(materialText(db, "tocust", 1), QStringLiteral("已生成"));
    QCOMPARE(materialText(db, "tocust", 2), QStringLiteral("未生成"));
    QCOMPARE(materialText(db, "devpstate", 2), QStringLiteral("未联系"));
    QCOMPARE(materialText(db, "tocust", 3), QStringLiteral("未生成"));
    QCOMPARE(customerIds(db), QList<qint64>{1});
    // The failed step must not leave its transaction open for whatever uses the connection next.
    QVERIFY(!db.inTransaction());
}

// A team has a hundred thousand customers: each record's duplicate test seeks the trimmed name
// in an index instead of trimming every customer's name.
void TestRawDataConversion::duplicateTestSeeksTheName()
{
    TestDatabase database;
    Database& db = database.db();
    addCustomerNamed(db, 1, QStringLiteral(" 乙公司 "));
    // The plan is asked for the very query that customerNamed() builds, so a change there that no
    // longer fits the index shows up here without any timing.
    const QString plan = TestDatabase::planOf(db, RawDataConversion::customerNamed(QStringLiteral("乙公司")));
    QVERIFY2(plan.contains(QStringLiteral("ix_customer_namefull_trim")), qPrintable(plan));
}

ORB_GUILESS_TEST(TestRawDataConversion)
} // namespace tst_rawdata_conversion
#include "tst_rawdata_conversion.moc"

