// The product catalogue: the list query with its filters, profit, the name rule at insert and
// rename, the prices an edit and an insert store, and deleting several products.

#include "opportunities/tst_opportunities_fixture.h"
#include "orders/products/ProductCatalogue.h"
#include "platform/NumberText.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QTest>

namespace tst_product_catalogue {

using namespace orb;
using namespace orb::test;
using namespace orb::test::opportunities;

namespace {

// Returns the ids in row order, so a comparison with the result checks the sorting as well as
// which products match.
QList<qint64> listed(Database& db, const ProductSearch& search)
{
    // The SQL text and its parameters travel separately to the database, which is why a quote in a
    // search text needs no escaping here.
    const BoundSql sql = ProductCatalogue::query(db.dialect(), search);
    orb::QueryRows rows = db.query(sql.sql, sql.params);
    QList<qint64> ids;
    while (rows.next())
        ids.append(rows.value(QStringLiteral("productID")).toLongLong());
    return ids;
}

// Category and currency are fixed because the tests vary just the name and the prices. A price
// left out stays an empty string, which insert and update treat differently.
ProductFields fields(const QString& name, const QString& sell = {}, const QString& cost = {})
{
    ProductFields f;
    f.productname = name;
    f.producttype = QStringLiteral("软件");
    f.sellprice = sell;
    f.baseprice = cost;
    f.moneykind = QStringLiteral("RMB");
    return f;
}

} // namespace

// Each test makes its own TestDatabase, so ids and names from one test cannot affect another. Qt
// Test pairs query and profit with the _data slot of the same name and runs them once per row.
class TestProductCatalogue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void query_data();
    void query();
    void profit_data();
    void profit();
    void insertTakesTheNextIdAndRefusesATakenName();
    void insertKeepsEmptyPricesEmpty();
    void updateFillsPricesAndRefusesAnotherProductsName();
    void removeSeveral();
};

void TestProductCatalogue::query_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("content");
    // The expected ids are in list order: by category first, then ascending by id within a
    // category.
    QTest::addColumn<QList<qint64>>("ids");
    // Ordered by category: 网络设备 sorts before 软件 by code point.
    QTest::newRow("all, by category") << "" << "" << "" << "" << QList<qint64>{1, 2, 4, 3, 5};
    // The blanks around the category are ignored when matching. Product 0 is also 软件 but is not
    // expected.
    QTest::newRow("category") << " 软件 " << "" << "" << "" << QList<qint64>{3, 5};
    QTest::newRow("name contains") << "" << "路由" << "" << "" << QList<qint64>{1, 4};
    QTest::newRow("规格 contains") << "" << "" << "规格" << "48口" << QList<qint64>{2};
    QTest::newRow("a quote in the text") << "" << "" << "说明" << "O'Neil" << QList<qint64>{5};
    QTest::newRow("% is a character") << "" << "" << "说明" << "100%" << QList<qint64>{3};
    QTest::newRow("销售价格 as text") << "" << "" << "销售价格" << "1200.5" << QList<qint64>{1};
    // 颜色 is not a searchable item, so its content is dropped and the full list comes back instead
    // of an error or an empty result.
    QTest::newRow("unknown item adds nothing") << "" << "" << "颜色" << "x"
                                               << QList<qint64>{1, 2, 4, 3, 5};
    // An item chosen without content must not filter either.
    QTest::newRow("item without content") << "" << "" << "规格" << ""
                                          << QList<qint64>{1, 2, 4, 3, 5};
    // The filters are combined with AND: the category alone would leave 1, 2 and 4, and the name
    // narrows that to 2.
    QTest::newRow("all three") << "网络设备" << "交换" << "币种" << "人民" << QList<qint64>{2};
}

void TestProductCatalogue::query()
{
    QFETCH(QString, category);
    QFETCH(QString, name);
    QFETCH(QString, item);
    QFETCH(QString, content);
    QFETCH(QList<qint64>, ids);
    TestDatabase database;
    Database& db = database.db();
    addCatalogue(db);
    addProduct(db, 5, QStringLiteral("字典"), QStringLiteral("软件"), 5, 1, QStringLiteral("RMB"));
    // A row with id 0 that the query has to leave out: no expected list contains it, not even the
    // unfiltered one.
    addProduct(db, 0, QStringLiteral("占位"), QStringLiteral("软件"), 0, 0, QStringLiteral("RMB"));
    db.exec(QStringLiteral("UPDATE product SET productgg = '48口千兆' WHERE productID = 2"));
    db.exec(QStringLiteral("UPDATE product SET remark = ? WHERE productID = 5"),
            {QStringLiteral("O'Neil 编")});
    // These two remarks make the % row meaningful. Read as a wildcard, 100% would match both "100%
    // 正版" and "1000 正版" and list products 1 and 3; read as a plain character it matches product 3
    // alone.
    db.exec(QStringLiteral("UPDATE product SET remark = '100% 正版' WHERE productID = 3"));
    db.exec(QStringLiteral("UPDATE product SET remark = '1000 正版' WHERE productID = 1"));

    // The braces fill ProductSearch by position, and all four values are strings, so reordering
    // its members would still compile but swap the filters.
    QCOMPARE(listed(db, {category, name, item, content}), ids);
}

void TestProductCatalogue::profit_data()
{
    QTest::addColumn<QString>("sell");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("profit");
    QTest::newRow("100 - 60.5") << "100" << "60.5" << "39.5";
    // Empty and blank prices both count as zero, so the profit is "0" and not an empty text.
    QTest::newRow("empty prices") << "" << " " << "0";
    QTest::newRow("loss") << "10" << "12.25" << "-2.25";
}

void TestProductCatalogue::profit()
{
    QFETCH(QString, sell);
    QFETCH(QString, cost);
    QFETCH(QString, profit);
    // Compares text, so the format matters too: 100 - 60.5 must read "39.5", without padding
    // zeros.
    QCOMPARE(ProductCatalogue::profitText(sell, cost), profit);
}

void TestProductCatalogue::insertTakesTheNextIdAndRefusesATakenName()
{
    TestDatabase database;
    Database& db = database.db();
    ProductCatalogue catalogue(db);

    // In a table without products the first id is 1.
    QCOMPARE(catalogue.insert(fields(QStringLiteral("字典"), QStringLiteral("100"),
                                     QStringLiteral("60.5"))),
             1);
    // The profit is stored with the row at insert: 100 - 60.5 = 39.5.
    QCOMPARE(value(db, "product", "leftmoney", "productID", 1).toDouble(), 39.5);
    QCOMPARE(value(db, "product", "moneykind", "productID", 1).toString(), QStringLiteral("RMB"));
    // The name is compared without its surrounding blanks, so " 字典 " counts as the 字典 already
    // stored.
    QVERIFY_THROWS_EXCEPTION(DuplicateProductName,
                             catalogue.insert(fields(QStringLiteral(" 字典 "))));
    // 词典 is still free here, so it is the price that causes the refusal.
    QVERIFY_THROWS_EXCEPTION(NotANumber,
                             catalogue.insert(fields(QStringLiteral("词典"), QStringLiteral("1.2.3"))));
    // Neither refused insert left a row behind. The next one therefore gets id 2, and 词典 is still
    // available to it.
    QCOMPARE(count(db, "product"), 1);
    QCOMPARE(catalogue.insert(fields(QStringLiteral("词典"))), 2);
}

void TestProductCatalogue::insertKeepsEmptyPricesEmpty()
{
    TestDatabase database;
    Database& db = database.db();
    ProductCatalogue catalogue(db);
    const qint64 id = catalogue.insert(fields(QStringLiteral("字典")));
    QVERIFY(value(db, "product", "sellprice", "productID", id).isNull());
    QVERIFY(value(db, "product", "baseprice", "productID", id).isNull());
    QCOMPARE(value(db, "product", "leftmoney", "productID", id).toDouble(), 0.0);
}

void TestProductCatalogue::updateFillsPricesAndRefusesAnotherProductsName()
{
    TestDatabase database;
    Database& db = database.db();
    addCatalogue(db);
    ProductCatalogue catalogue(db);

    QString profit;
    // Update returns the fields as it stored them and writes the profit through the pointer.
    // Unlike insert, it turns empty prices into "0".
    const ProductFields stored = catalogue.update(3, fields(QStringLiteral("办公套件")), &profit);
    QCOMPARE(stored.sellprice, QStringLiteral("0"));
    QCOMPARE(stored.baseprice, QStringLiteral("0"));
    QCOMPARE(profit, QStringLiteral("0"));
    QCOMPARE(value(db, "product", "productname", "productID", 3).toString(),
             QStringLiteral("办公套件"));
    QCOMPARE(value(db, "product", "sellprice", "productID", 3).toDouble(), 0.0);
    QVERIFY(!value(db, "product", "baseprice", "productID", 3).isNull());
    QCOMPARE(value(db, "product", "leftmoney", "productID", 3).toDouble(), 0.0);

    // Keeping its own name is fine; taking another product's name is not.
    catalogue.update(3, fields(QStringLiteral("办公套件"), QStringLiteral("100"),
                               QStringLiteral("60.5")), &profit);
    // The second update replaces the earlier "0" with 100 - 60.5.
    QCOMPARE(profit, QStringLiteral("39.5"));
    QVERIFY_THROWS_EXCEPTION(DuplicateProductName,
                             catalogue.update(3, fields(QStringLiteral("交换机"))));
    // The refused rename left the stored name as it was.
    QCOMPARE(value(db, "product", "productname", "productID", 3).toString(),
             QStringLiteral("办公套件"));
}

void TestProductCatalogue::removeSeveral()
{
    TestDatabase database;
    Database& db = database.db();
    addCatalogue(db);
    ProductCatalogue(db).remove({1, 2, 3});
    // The empty search sets no filter, so this lists all that remains of catalogue products 1 to
    // 4.
    QCOMPARE(listed(db, {}), QList<qint64>{4});
}

ORB_GUILESS_TEST(TestProductCatalogue)
} // namespace tst_product_catalogue
#include "tst_product_catalogue.moc"
