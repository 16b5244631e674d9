// Product lines without widgets: the line computation, the catalogue look-ups, the staging list,
// the commit of staged lines with the totals rule, and the lines of saved records.

#include "opportunities/records/ProductLines.h"
#include "opportunities/tst_opportunities_fixture.h"
#include "core/data/TDataModule1.h"
#include "platform/NumberText.h"
#include "platform/db/Dataset.h"
#include "support/RefuseWrites.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QTest>

namespace tst_product_lines {

using namespace orb;
using namespace orb::test;
using namespace orb::test::opportunities;

namespace {

// The data module's staging list, on a module of its own that owns the test's connection.
struct Staging {
    // Declared before list because members are initialised in declaration order, and list binds to
    // a dataset that this module hands out.
    TDataModule1 module;
    Dataset& list;

    explicit Staging(TestDatabase& database)
        : list(module.midproduct())
    {
        // The connection is set before the load, which gets only the list and no database of its
        // own. From here on tests reach the database through db(), not through the TestDatabase
        // the connection was taken from.
        module.setConnection(database.take());
        staging::load(list);
    }
    Database& db() { return *module.ADOConnection1(); }
};

// Keeps row order instead of sorting, so a comparison checks where a line sits as well as which
// ids exist. Reading by row index leaves the cursor of the const list alone.
QList<qint64> stagedIds(const Dataset& list)
{
    QList<qint64> ids;
    for (int row = 0; row < list.count(); ++row)
        ids.append(list.fieldValue(row, QStringLiteral("id")).toLongLong());
    return ids;
}

} // namespace

// Each slot that needs rows builds its own TestDatabase, so no slot relies on what another one
// left behind and they can run singly. Qt Test pairs a slot with the _data slot of the same name
// and runs it once per row.
class TestProductLines : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void computeLine_data();
    void computeLine();
    void computeRefusesWhatIsNoNumber();
    void catalogueLookups();
    void stagingList();
    void commit_data();
    void commit();
    void commitRefusedLeavesNothing();
    void commitNeedsItsRecord();
    void linesOfSavedRecords();
    void recomputeTotals();
};

// The rows follow two formulas: amount = quantity × price − discount, and profit = quantity ×
// (price − cost). An empty field counts as 0 in both.
void TestProductLines::computeLine_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("typedAmount");
    // What 保存 stores: amount, profit, and the quantity, discount, price and cost fields.
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("profit");
    QTest::addColumn<QStringList>("filled");

    // Amount 2 × 1.5 − 0.5 = 2.5 and profit 2 × (1.5 − 1) = 1. Taking the discount off the profit
    // too would give 0.5.
    QTest::newRow("discount lowers the amount, not the profit")
        << "2" << "1.5" << "0.5" << "1" << "" << "2.5" << "1"
        << QStringList{"2", "0.5", "1.5", "1"};
    // 3 × 10 − 40 = −10, which is not raised to 0. The empty cost counts as 0, so the profit is
    // the full 3 × 10 = 30.
    QTest::newRow("negative amount is stored")
        << "3" << "10" << "40" << "" << "" << "-10" << "30" << QStringList{"3", "40", "10", "0"};
    // Empty entries are no error: the results and the four filled fields all come back as the text
    // 0, not as empty text.
    QTest::newRow("all empty") << "" << "" << "" << "" << "" << "0" << "0"
                               << QStringList{"0", "0", "0", "0"};
    QTest::newRow("unknown product: no price, no cost")
        << "5" << "" << "" << "" << "" << "0" << "0" << QStringList{"5", "0", "0", "0"};
    // 4 × 2.5 = 10 takes the place of the typed 1000, and the profit is 4 × (2.5 − 2) = 2.
    QTest::newRow("a typed amount is always replaced")
        << "4" << "2.5" << "" << "2" << "1000" << "10" << "2" << QStringList{"4", "0", "2.5", "2"};
    // Blanks around a number are accepted and dropped from the stored text. In binary floating
    // point 3 × 0.1 gives 0.30000000000000004, so the expected text 0.3 also pins the rounding
    // done when the number is turned back into text.
    QTest::newRow("general number text") << " 3 " << "0.1" << "" << "" << "" << "0.3" << "0.3"
                                         << QStringList{"3", "0", "0.1", "0"};
}

void TestProductLines::computeLine()
{
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, discount);
    QFETCH(QString, cost);
    QFETCH(QString, typedAmount);
    QFETCH(QString, amount);
    QFETCH(QString, profit);
    QFETCH(QStringList, filled);

    // The blanks around the name are there for the trimming check below. The currency is cleared
    // because stagedLine presets one, which would hide a computation that filled it in.
    ProductLine entered = stagedLine(QStringLiteral(" 路由器 "), typedAmount, QString());
    entered.moneykind.clear();
    entered.sellnum = quantity;
    entered.sellprice = price;
    entered.lessmoney = discount;
    entered.baseprice = cost;
    // Qualified with orb:: because inside this class the plain name finds the test slot, which
    // takes no arguments.
    const ProductLine line = orb::computeLine(entered);
    QCOMPARE(line.sellmoney, amount);
    QCOMPARE(line.leftmoney, profit);
    // Quantity, discount, price, cost: the order of the filled column, not the order in which the
    // fields were entered. The extra parentheses keep the commas in the braces from splitting the
    // macro's arguments.
    QCOMPARE((QStringList{line.sellnum, line.lessmoney, line.sellprice, line.baseprice}), filled);
    QCOMPARE(line.productname, QStringLiteral("路由器"));
    QCOMPARE(line.moneykind, QString()); // the currency is never filled in
}

void TestProductLines::computeRefusesWhatIsNoNumber()
{
    // One field is wrong at a time, so each exception can only come from the field under test. A
    // lone point is refused although an empty field would count as 0.
    ProductLine entered = stagedLine(QStringLiteral("路由器"), QString());
    entered.sellnum = QStringLiteral(".");
    QVERIFY_THROWS_EXCEPTION(NotANumber, orb::computeLine(entered));
    // Repairs the quantity first; otherwise the next exception could still come from it and the
    // cost would go untested.
    entered.sellnum = QStringLiteral("1");
    entered.baseprice = QStringLiteral("1.2.3");
    QVERIFY_THROWS_EXCEPTION(NotANumber, orb::computeLine(entered));
    // The amount is replaced, so what was typed there does not matter.
    entered.baseprice.clear();
    // With quantity 1 and no price the amount is 1 × 0 − 0 = 0. Getting 0 instead of an exception
    // shows that the old amount is not even parsed.
    entered.sellmoney = QStringLiteral(".");
    QCOMPARE(orb::computeLine(entered).sellmoney, QStringLiteral("0"));
}

void TestProductLines::catalogueLookups()
{
    TestDatabase database;
    addCatalogue(database.db());
    ProductLineService lines(database.db());

    // Three things at once: blanks around the type are ignored, 路由器 appears once although products
    // 1 and 4 both carry it, and 交换机 comes first although its id 2 is higher than 1.
    QCOMPARE(lines.namesOfType(QStringLiteral(" 网络设备 ")).value(),
             (QStringList{QStringLiteral("交换机"), QStringLiteral("路由器")}));
    QCOMPARE(lines.namesOfType(QStringLiteral("软件")).value(),
             QStringList{QStringLiteral("办公软件")});
    // A type without products gives an empty list, while a blank type gives no value at all.
    // Callers have to tell the two apart: the first is an answer, the second means that nothing
    // was asked.
    QCOMPARE(lines.namesOfType(QStringLiteral("没有的分类")).value(), QStringList{});
    QVERIFY(!lines.namesOfType(QStringLiteral("  ")).has_value());

    // A name entered twice: the product with the smallest id counts.
    auto prices = lines.pricesOf(QStringLiteral("路由器"));
    QVERIFY(prices.has_value());
    QCOMPARE(prices->sellprice, QStringLiteral("1200.5"));
    QCOMPARE(prices->baseprice, QStringLiteral("800"));
    QCOMPARE(prices->moneykind, QStringLiteral("人民币"));
    // A name the catalogue does not hold empties the three; saving then stores 0 for both.
    prices = lines.pricesOf(QStringLiteral("不存在的产品"));
    // Still a value, unlike the empty name at the end of this test: the caller is meant to
    // overwrite its old price, cost and currency with empty texts.
    QVERIFY(prices.has_value());
    QCOMPARE(prices->sellprice, QString());
    QCOMPARE(prices->baseprice, QString());
    QCOMPARE(prices->moneykind, QString());
    ProductLine unknown = stagedLine(QStringLiteral("不存在的产品"), QString());
    unknown.sellprice = prices->sellprice;
    unknown.baseprice = prices->baseprice;
    const ProductLine saved = orb::computeLine(unknown);
    QCOMPARE(saved.sellprice, QStringLiteral("0"));
    QCOMPARE(saved.baseprice, QStringLiteral("0"));
    QVERIFY(!lines.pricesOf(QString()).has_value());
}

void TestProductLines::stagingList()
{
    TestDatabase database;
    Staging staged(database);
    Dataset& list = staged.list;
    QVERIFY(list.isEmpty());

    // add returns the id it gave the line. The parent is 0 here because the record the lines
    // belong to has not been saved yet.
    QCOMPARE(staging::add(list, LineTable::Opportunity, 0, stagedLine("路由器", "100")), 1);
    QCOMPARE(staging::add(list, LineTable::Opportunity, 0, stagedLine("交换机", "200")), 2);
    QCOMPARE(staging::add(list, LineTable::Opportunity, 0, stagedLine("办公软件", "300")), 3);
    QCOMPARE(list.fieldValue(0, QStringLiteral("optyID")).toLongLong(), 0);
    QCOMPARE(list.fieldValue(1, QStringLiteral("sellmoney")).toDouble(), 200.0);

    // Deleting the last staged line gives its id to the next one.
    list.setCurrentRow(2);
    // remove works on the current row, which is why the cursor is set first. Ids 1 and 2 remain,
    // so the next line gets 3 again.
    QVERIFY(list.remove());
    QCOMPARE(staging::add(list, LineTable::Opportunity, 0, stagedLine("显示器", "400")), 3);
    // Deleting a line in the middle does not.
    list.setCurrentRow(1);
    QVERIFY(list.remove());
    // Ids 1 and 3 are left, so the new line gets 4 and the gap at 2 stays open. The same list
    // takes lines of either kind; for an order the parent goes into orderID.
    QCOMPARE(staging::add(list, LineTable::Order, 7, stagedLine("键盘", "5")), 4);
    QCOMPARE(stagedIds(list), (QList<qint64>{1, 3, 4}));
    QCOMPARE(list.fieldValue(2, QStringLiteral("orderID")).toLongLong(), 7);

    // A change rewrites the line it names and leaves the cursor where it is.
    list.setCurrentRow(2);
    // The line is found by its id and not by the cursor: id 1 sits in row 0 while the cursor
    // stands on row 2. A change that used the cursor would overwrite the amount 5 checked below.
    QVERIFY(staging::change(list, 1, stagedLine("路由器", "150")));
    QCOMPARE(list.currentRow(), 2);
    QCOMPARE(ProductLine::fromRow(list, 0).sellmoney, QStringLiteral("150"));
    QCOMPARE(ProductLine::fromRow(list, 2).sellmoney, QStringLiteral("5"));
    // Id 2 was deleted above, so there is nothing to change; the call reports that with false and
    // does not add a line.
    QVERIFY(!staging::change(list, 2, stagedLine("路由器", "1")));

    // An order made from an opportunity starts with its lines, parent key empty.
    addLine(staged.db(), LineTable::Opportunity, 10, 5, QStringLiteral("交换机"), 60, 6);
    addLine(staged.db(), LineTable::Opportunity, 11, 5, QStringLiteral("路由器"), 40, 4);
    staging::seedFromOpportunity(list, staged.db(), 5);
    QCOMPARE(stagedIds(list), (QList<qint64>{1, 3, 4, 5, 6}));
    QCOMPARE(ProductLine::fromRow(list, 3).productname, QStringLiteral("交换机"));
    QCOMPARE(ProductLine::fromRow(list, 4).leftmoney, QStringLiteral("4"));
    // Null and not 5: the opportunity's id must not pass for an order id. The real parent is given
    // later, to commit.
    QVERIFY(list.fieldValue(4, QStringLiteral("orderID")).isNull());

    // Nothing ever reached the table, and a reload empties the list.
    QCOMPARE(count(staged.db(), "midproduct"), 0);
    staging::load(list);
    QVERIFY(list.isEmpty());
}

// A total is overwritten only when the staged lines add up to something other than 0; otherwise
// the typed figure stays. The rows cover both outcomes for both kinds of record.
void TestProductLines::commit_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<QStringList>("profits");
    QTest::addColumn<double>("total");  // sellsum or tlsum afterwards (typed: 999)
    // Compared for orders only; the 0.0 in the opportunity rows is a filler, because an
    // opportunity has just the one total here.
    QTest::addColumn<double>("profit"); // tlmoney afterwards (typed: 77)

    // 100 + 250.5 + 0 = 350.5 replaces the typed 999. A line with amount 0 is still written like
    // the others.
    QTest::newRow("opportunity: the lines' sum")
        << int(LineTable::Opportunity) << QStringList{"100", "250.5", "0"}
        << QStringList{"0", "0", "0"} << 350.5 << 0.0;
    // 10 − 10 + 0 = 0, so 999 stays. The rule looks at the sum, not at whether there are lines or
    // whether each amount is 0.
    QTest::newRow("opportunity: amounts adding up to 0 keep the typed total")
        << int(LineTable::Opportunity) << QStringList{"10", "-10", "0"}
        << QStringList{"0", "0", "0"} << 999.0 << 0.0;
    QTest::newRow("order: amounts and profits")
        << int(LineTable::Order) << QStringList{"100", "50.5"} << QStringList{"30", "0"} << 150.5
        << 30.0;
    // The two totals are decided separately: 20 + 0.1 = 20.1 replaces 999, while 5 − 5 = 0 leaves
    // the typed profit of 77.
    QTest::newRow("order: profits adding up to 0 keep the typed profit")
        << int(LineTable::Order) << QStringList{"20", "0.1"} << QStringList{"5", "-5"} << 20.1
        << 77.0;
}

void TestProductLines::commit()
{
    QFETCH(int, target);
    QFETCH(QStringList, amounts);
    QFETCH(QStringList, profits);
    QFETCH(double, total);
    QFETCH(double, profit);
    const auto table = LineTable(target);

    TestDatabase database;
    Staging staged(database);
    Database& db = staged.db();
    addCustomer(db, 1, {});
    // The opportunity and the order share id 4 on purpose. Totals written to the wrong table would
    // then hit an existing row and show up in the checks at the end.
    addOpportunity(db, 4, 1, 999.0);
    addOrder(db, 4, 1, 999.0, 77.0);
    // The table's largest id belongs to another record.
    addLine(db, table, 57, 3, QStringLiteral("旧产品"), 1);

    // Staged under parent 0, as for a record being entered; the id 4 passed to commit is what the
    // written rows must carry.
    for (int i = 0; i < amounts.size(); ++i)
        staging::add(staged.list, table, 0,
                     stagedLine(QStringLiteral("产品%1").arg(i), amounts.at(i), profits.at(i)));
    const CommittedLines written = ProductLineService(db).commit(staged.list, table, 4);

    QCOMPARE(written.lines, int(amounts.size()));
    QList<qint64> expectedIds;
    for (int i = 0; i < amounts.size(); ++i)
        expectedIds.append(58 + i);
    QCOMPARE(lineIds(db, table, 4), expectedIds);
    for (int i = 0; i < amounts.size(); ++i) {
        // Lines are written in staging order, so 产品1, staged second, has to be found under 59.
        const qint64 id = 58 + i;
        QCOMPARE(value(db, lineTableName(table), "productname", "id", id).toString(),
                 QStringLiteral("产品%1").arg(i));
        QCOMPARE(value(db, lineTableName(table), "sellmoney", "id", id).toDouble(),
                 amounts.at(i).toDouble());
    }
    if (table == LineTable::Opportunity) {
        QCOMPARE(value(db, "opportunity", "sellsum", "optyID", 4).toDouble(), total);
        // The other record with id 4 must keep its typed total.
        QCOMPARE(value(db, "orders", "tlsum", "orderID", 4).toDouble(), 999.0);
    } else {
        QCOMPARE(value(db, "orders", "tlsum", "orderID", 4).toDouble(), total);
        QCOMPARE(value(db, "orders", "tlmoney", "orderID", 4).toDouble(), profit);
        QCOMPARE(value(db, "opportunity", "sellsum", "optyID", 4).toDouble(), 999.0);
    }
    // Staged lines go straight to the target table; a commit does not store them in midproduct on
    // the way.
    QCOMPARE(count(db, "midproduct"), 0);
}

void TestProductLines::commitRefusedLeavesNothing()
{
    TestDatabase database;
    Staging staged(database);
    Database& db = staged.db();
    addCustomer(db, 1, {});
    addOpportunity(db, 4, 1, 999.0);
    // The refused product is staged between two good ones, so a good line comes before the
    // failure. An empty table afterwards shows that this line was undone as well, not just that
    // the bad one is missing.
    refuseInsert(db, QStringLiteral("oppproduct"), QStringLiteral("productname"),
                 QStringLiteral("坏产品"));
    staging::add(staged.list, LineTable::Opportunity, 0, stagedLine("路由器", "100"));
    staging::add(staged.list, LineTable::Opportunity, 0, stagedLine("坏产品", "200"));
    staging::add(staged.list, LineTable::Opportunity, 0, stagedLine("交换机", "300"));

    QVERIFY_THROWS_EXCEPTION(DbError,
                             ProductLineService(db).commit(staged.list, LineTable::Opportunity, 4));
    QCOMPARE(count(db, "oppproduct"), 0);
    QCOMPARE(value(db, "opportunity", "sellsum", "optyID", 4).toDouble(), 999.0);
    // The exception must not leave the transaction open, or later work on the same connection
    // would become part of it.
    QVERIFY(!db.inTransaction());
    // The staged lines are still there for another try.
    QCOMPARE(staged.list.count(), 3);
}

void TestProductLines::commitNeedsItsRecord()
{
    TestDatabase database;
    Staging staged(database);
    Database& db = staged.db();
    ProductLineService lines(db);
    addCustomer(db, 1, {});
    addOrder(db, 2, 1);

    // An empty list, or a record not yet saved (id 0): nothing to write.
    QCOMPARE(lines.commit(staged.list, LineTable::Order, 2).lines, 0);
    // This line stays staged for the rest of the test, so each commit below has something it could
    // write by mistake.
    staging::add(staged.list, LineTable::Order, 0, stagedLine("路由器", "100", "10"));
    QCOMPARE(lines.commit(staged.list, LineTable::Order, 0).lines, 0);
    QCOMPARE(count(db, "orderproduct"), 0);

    // A record deleted meanwhile: refused, and no line lands under its id.
    try {
        // A try block instead of the macro used elsewhere, because the message has to be compared
        // and not just the type of the exception.
        lines.commit(staged.list, LineTable::Order, 3);
        QFAIL("a commit under a missing order was not refused");
    } catch (const UserRefusal& refusal) {
        QCOMPARE(refusal.message(), ProductLineService::parentGoneMessage(LineTable::Order));
    }
    // Id 2 exists as an order but not as an opportunity, so the check has to look in the target's
    // own parent table.
    QVERIFY_THROWS_EXCEPTION(UserRefusal,
                             lines.commit(staged.list, LineTable::Opportunity, 2));
    QCOMPARE(count(db, "orderproduct"), 0);
    QCOMPARE(count(db, "oppproduct"), 0);
}

void TestProductLines::linesOfSavedRecords()
{
    TestDatabase database;
    Database& db = database.db();
    ProductLineService lines(db);
    addCustomer(db, 1, {});
    addOpportunity(db, 1, 1, 500.0);
    // This line belongs to another opportunity but holds the largest id, so the first line added
    // below gets 10.
    addLine(db, LineTable::Opportunity, 9, 2, QStringLiteral("别的商机"), 1);

    ProductLine line = stagedLine("路由器", QString());
    line.sellnum = QStringLiteral("2");
    line.sellprice = QStringLiteral("1200.5");
    // 2 × 1200.5 = 2401 is the amount expected in the table. The computation also turns the empty
    // discount and cost into 0, which the comparison with the reread line relies on.
    line = orb::computeLine(line);
    QCOMPARE(lines.addLine(LineTable::Opportunity, 1, line), 10);
    QCOMPARE(lines.addLine(LineTable::Opportunity, 1, stagedLine("交换机", "3000")), 11);
    QCOMPARE(lineIds(db, LineTable::Opportunity, 1), (QList<qint64>{10, 11}));
    QCOMPARE(value(db, "oppproduct", "sellmoney", "id", 10).toDouble(), 2401.0);
    QCOMPARE(value(db, "oppproduct", "sellnum", "id", 10).toDouble(), 2.0);
    // The editor never touches the totals.
    QCOMPARE(value(db, "opportunity", "sellsum", "optyID", 1).toDouble(), 500.0);

    Dataset list(&db, QStringLiteral("oppproduct"));
    lines.openLines(list, LineTable::Opportunity, 1);
    QCOMPARE(list.count(), 2);
    // Compares the whole line, so a field that is not stored, or that comes back in a different
    // number text, fails here.
    QCOMPARE(ProductLine::fromRow(list, 0), line);

    lines.changeLine(LineTable::Opportunity, 11, stagedLine("交换机", "2999"));
    QCOMPARE(value(db, "oppproduct", "sellmoney", "id", 11).toDouble(), 2999.0);
    lines.deleteLine(LineTable::Opportunity, 11);
    QCOMPARE(lineIds(db, LineTable::Opportunity, 1), QList<qint64>{10});
    QVERIFY_THROWS_EXCEPTION(UserRefusal,
                             lines.changeLine(LineTable::Opportunity, 11, stagedLine("交换机", "1")));
    // No line lands under a record that is gone, nor under id 0.
    QVERIFY_THROWS_EXCEPTION(UserRefusal, lines.addLine(LineTable::Opportunity, 2, line));
    QVERIFY_THROWS_EXCEPTION(UserRefusal, lines.addLine(LineTable::Order, 1, line));
    QVERIFY_THROWS_EXCEPTION(UserRefusal, lines.addLine(LineTable::Opportunity, 0, line));
    QCOMPARE(count(db, "oppproduct"), 2);
    QCOMPARE(count(db, "orderproduct"), 0);
}

void TestProductLines::recomputeTotals()
{
    TestDatabase database;
    Database& db = database.db();
    ProductLineService lines(db);
    addCustomer(db, 1, {});
    addOpportunity(db, 1, 1, 500.0);
    addOrder(db, 1, 1, 800.0, 90.0);
    addOrder(db, 2, 1, 700.0, 60.0);
    // 0.1 + 0.2 is 0.30000000000000004 in binary floating point; the text form rounds it to the
    // 0.3 expected below, which replaces the typed 500.
    addLine(db, LineTable::Opportunity, 1, 1, QStringLiteral("路由器"), 0.1);
    addLine(db, LineTable::Opportunity, 2, 1, QStringLiteral("交换机"), 0.2);
    // Line ids are counted per table, so 1 and 2 can be used again here. The order's totals become
    // 100 + 50.5 = 150.5 and 30 + 0 = 30.
    addLine(db, LineTable::Order, 1, 1, QStringLiteral("路由器"), 100, 30);
    addLine(db, LineTable::Order, 2, 1, QStringLiteral("交换机"), 50.5, 0);

    lines.recomputeTotals(LineTable::Opportunity, 1);
    lines.recomputeTotals(LineTable::Order, 1);
    lines.recomputeTotals(LineTable::Order, 2); // no lines: the typed totals stay
    // The sum is stored as the general text shows it.
    QCOMPARE(value(db, "opportunity", "sellsum", "optyID", 1).toDouble(), 0.3);
    QCOMPARE(value(db, "orders", "tlsum", "orderID", 1).toDouble(), 150.5);
    QCOMPARE(value(db, "orders", "tlmoney", "orderID", 1).toDouble(), 30.0);
    QCOMPARE(value(db, "orders", "tlsum", "orderID", 2).toDouble(), 700.0);
    QCOMPARE(value(db, "orders", "tlmoney", "orderID", 2).toDouble(), 60.0);
}

ORB_GUILESS_TEST(TestProductLines)
} // namespace tst_product_lines
#include "tst_product_lines.moc"
