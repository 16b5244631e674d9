// The shared pool's service: the claim dialog's search over the free pool.

#include "core/baseinfo/FieldInfo.h"
#include "platform/db/Database.h"
#include "prospects/pool/PoolService.h"
#include "support/Builders.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QSqlQuery>
#include <QTest>

namespace tst_pool_service {

using namespace orb;
using namespace orb::test;

namespace {

// Each data row of the search test seeds its own database with the same six records, dated around
// this fixed day, and sets only the search criteria. The service turns the criteria into bound
// SQL, which is run here, so statement and parameters are checked together. The matlID values that
// come back are compared as a list, so their order counts too. A separate check pins the captions,
// which are also the strings that a search names its item by.
const QDate today(2025, 6, 9);

// With the defaults a row is free: holder 未有 and developer 共享. Changing either one takes it out of
// the free pool, as rows 5 and 6 do.
void addPooled(Database& db, qint64 id, const QString& name, const QDate& collected,
               const QString& holder = QStringLiteral("未有"),
               const QString& developer = QStringLiteral("共享"))
{
    addRow(db, QStringLiteral("material"),
           {{QStringLiteral("matlID"), id},
            {QStringLiteral("namefull"), name},
            {QStringLiteral("city"), id % 2 ? QStringLiteral("杭州") : QStringLiteral("宁波")},
            {QStringLiteral("collectdate"), collected},
            {QStringLiteral("devpman"), developer},
            {QStringLiteral("handleman"), holder},
            {QStringLiteral("tocust"), QStringLiteral("未生成")},
            {QStringLiteral("clue1"), QStringLiteral("线索")}});
}

// Keeps the order in which the query returns the rows, so an expected list such as {2, 3} fails on
// {3, 2}.
QList<qint64> ids(Database& db, const BoundSql& set)
{
    orb::QueryRows rows = db.query(set.sql, set.params);
    QList<qint64> out;
    while (rows.next())
        out.append(rows.value(QStringLiteral("matlID")).toLongLong());
    return out;
}

} // namespace

class TestPoolService : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void itemCaptions();
    void search_data();
    void search();
};

void TestPoolService::itemCaptions()
{
    const QStringList& items = poolItemCaptions();
    QCOMPARE(items.size(), 18);
    QCOMPARE(items.first(), QStringLiteral("原始资料ID"));
    QCOMPARE(items.last(), QStringLiteral("简介"));
    // These two captions must stay out of the list; the search data shows that naming 开发人 anyway
    // filters nothing.
    QVERIFY(!items.contains(QStringLiteral("开发人")));
    QVERIFY(!items.contains(QStringLiteral("生成客户")));
}

void TestPoolService::search_data()
{
    QTest::addColumn<bool>("dateOn");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qint64>>("expected");
    // Rows 5 and 6 are never expected: one has a holder, the other a developer of its own. Row 1
    // lies before the range and row 4 after it, so getting both proves that the dates are ignored
    // while dateOn is false.
    QTest::newRow("all free") << false << QString() << QString() << QList<qint64>{1, 2, 3, 4};
    // Both ends of the range count.
    QTest::newRow("collect dates") << true << QString() << QString() << QList<qint64>{2, 3};
    // One character is enough, because the text may match a part of the value.
    QTest::newRow("region") << false << QStringLiteral("地区") << QStringLiteral("杭") << QList<qint64>{1, 3};
    // Both conditions must hold. 乙 also occurs in rows 5 and 6, but they are not free.
    QTest::newRow("range and name") << true << QStringLiteral("客户全称") << QStringLiteral("乙")
                                    << QList<qint64>{2};
    QTest::newRow("item without text") << false << QStringLiteral("地区") << QString()
                                       << QList<qint64>{1, 2, 3, 4};
    // An unknown item drops the condition instead of giving an empty result.
    QTest::newRow("developer is no item") << false << QStringLiteral("开发人") << QStringLiteral("x")
                                          << QList<qint64>{1, 2, 3, 4};
    // Taken as a wildcard, % would match each name; taken as text, it is found only in 100%公司.
    QTest::newRow("like signs are text") << false << QStringLiteral("客户全称") << QStringLiteral("%")
                                         << QList<qint64>{4};
    // If the quote ended the string, the OR would let rows through; as plain text it matches no
    // name.
    QTest::newRow("quote is text") << false << QStringLiteral("客户全称") << QStringLiteral("' OR 1=1 --")
                                   << QList<qint64>{};
    QTest::newRow("id as text") << false << QStringLiteral("原始资料ID") << QStringLiteral("3")
                                << QList<qint64>{3};
}

void TestPoolService::search()
{
    QFETCH(bool, dateOn);
    QFETCH(QString, item);
    QFETCH(QString, text);
    QFETCH(QList<qint64>, expected);
    TestDatabase database;
    Database& db = database.db();
    addPooled(db, 1, QStringLiteral("甲公司"), today.addDays(-30));
    addPooled(db, 2, QStringLiteral("乙公司"), today.addDays(-8));
    addPooled(db, 3, QStringLiteral("丙公司"), today);
    addPooled(db, 4, QStringLiteral("100%公司"), today.addDays(1));
    addPooled(db, 5, QStringLiteral("乙公司"), today, QStringLiteral("张三")); // held
    addPooled(db, 6, QStringLiteral("乙公司"), today, QStringLiteral("未有"), QStringLiteral("张三"));
    PoolSearch s;
    s.dateOn = dateOn;
    // The range is filled in even when dateOn is false, so the flag alone decides whether it
    // applies.
    s.from = today.addDays(-8);
    s.to = today;
    s.item = item;
    s.text = text;
    QCOMPARE(ids(db, PoolService(db).freePool(s, readUserCaptions(db))), expected);
}

ORB_GUILESS_TEST(TestPoolService)
} // namespace tst_pool_service
#include "tst_pool_service.moc"
