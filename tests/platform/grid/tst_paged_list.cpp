#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/ListReads.h"
#include "platform/db/Transaction.h"
#include "platform/grid/DataGrid.h"
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"
#include "support/Shown.h"
#include "support/TestRunner.h"

#include <QAbstractItemModelTester>
#include <QScrollBar>
#include <QTest>


namespace tst_paged_list {

using orb::Database;
using orb::Dataset;
using orb::DataGrid;
using orb::GridColumn;
using orb::GridFooter;
using orb::SqlEngine;
using orb::test::TestDatabase;

namespace {

// Twelve thousand customers: sixty pages, more than a paged list holds at once.
constexpr int customers = 12000;

} // namespace

struct Fixture {
    orb::test::TestEnvironment env;
    TestDatabase tdb{TestDatabase::Content::Empty};
    Database& db = tdb.db();

    Fixture()
    {
        const bool pg = db.engine() == SqlEngine::PostgreSQL;
        db.exec(QStringLiteral("CREATE TABLE customer (custID INTEGER PRIMARY KEY, namefull TEXT, "
                               "nowman TEXT, amount %1)")
                    .arg(pg ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL")));
        db.exec(QStringLiteral("CREATE TABLE note (custID INTEGER, words TEXT)"));
        db.setCanonicalNames({QStringLiteral("custID"), QStringLiteral("namefull"),
                              QStringLiteral("nowman"), QStringLiteral("amount")});
        // Ids with gaps, names that sort differently from the ids, a few empty names.
        db.exec(QStringLiteral("INSERT INTO customer (custID, namefull, nowman, amount) "
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                               "WHERE i < %1) SELECT i * 3, CASE WHEN i % 97 = 0 THEN NULL "
                               "ELSE '客户' || ((i * 7919) % %1) END, CASE WHEN i % 2 = 0 "
                               "THEN '张三' ELSE '李四' END, i % 50 FROM n")
                    .arg(customers));
        db.exec(QStringLiteral("INSERT INTO note (custID, words) VALUES (3, 'a'), (3, 'b')"));
    }

    void open(Dataset& ds, bool paged, const QString& sql, const QVariantList& params = {})
    {
        ds.setDatabase(&db);
        ds.setTable(QStringLiteral("customer"));
        ds.setFetchInPages(paged);
        ds.open(sql, params);
    }
};

namespace {

const QString allCustomers = QStringLiteral("SELECT custID, namefull, nowman, amount FROM customer "
                                            "WHERE custID <> ?");

QStringList column(const Dataset& ds, const QString& field)
{
    QStringList values;
    for (int row = 0; row < ds.count(); ++row)
        values.append(ds.fieldValue(row, field).toString());
    return values;
}

QList<GridColumn> gridColumns()
{
    GridColumn number;
    number.title = QStringLiteral("序号");
    number.rowNumber = true;
    number.footer = GridFooter::fixedText(QStringLiteral("记录:"));
    GridColumn name;
    name.field = QStringLiteral("namefull");
    name.title = QStringLiteral("客户全称");
    name.footer = GridFooter::count();
    GridColumn id;
    id.field = QStringLiteral("custID");
    id.title = QStringLiteral("客户ID");
    return {number, name, id};
}

// The grid's columns, with the amounts' total under the ids.
QList<GridColumn> columnsWithTotal()
{
    QList<GridColumn> columns = gridColumns();
    columns[2].footer = GridFooter::sum(QStringLiteral("amount"));
    return columns;
}

} // namespace

class TestPagedList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The grid of a paged list shows the whole count at once and, after a title sort and after
    // scrolling to the end, exactly the rows of the same list loaded at once and sorted.
    void aPagedListInItsGridShowsTheRightRows()
    {
        Fixture f;
        Dataset paged;
        f.open(paged, true, allCustomers, {0});
        QVERIFY(paged.isPaged());
        Dataset whole;
        f.open(whole, false, allCustomers, {0});
        QVERIFY(!whole.isPaged());

        DataGrid grid;
        grid.setColumns(gridColumns());
        grid.resize(400, 300);
        grid.setDataModel(&paged);
        QVERIFY(orb::test::paintedWhenRead(&grid));
        QCOMPARE(grid.footerText(1), QString::number(customers));
        QCOMPARE(grid.model()->index(0, 2).data().toString(), QStringLiteral("3"));

        // A title click sorts by the name; the rows not yet read are sorted by their stored name.
        QVERIFY(grid.titleClick(1));
        QVERIFY(whole.sortBy(QStringLiteral("namefull"), Qt::AscendingOrder));
        QVERIFY(orb::test::paintedWhenRead(&grid));
        QCOMPARE(column(paged, QStringLiteral("custID")), column(whole, QStringLiteral("custID")));
        QCOMPARE(grid.footerText(1), QString::number(customers));

        // Scrolled to the end, the last screenful shows the last rows of the sorted list.
        grid.scrollToBottom();
        QVERIFY(orb::test::paintedWhenRead(&grid));
        const int last = grid.model()->rowCount() - 1;
        QCOMPARE(last, customers - 1);
        QCOMPARE(grid.model()->index(last, 1).data().toString(),
                 whole.fieldValue(last, QStringLiteral("namefull")).toString());
        QCOMPARE(grid.model()->index(last, 0).data().toString(), QString::number(customers));
        QVERIFY(grid.titleClick(1));
        QVERIFY(whole.sortBy(QStringLiteral("namefull"), Qt::DescendingOrder));
        QVERIFY(orb::test::paintedWhenRead(&grid));
        QCOMPARE(column(paged, QStringLiteral("namefull")), column(whole, QStringLiteral("namefull")));
    }

    // A grid painting a paged list reads nothing on the list's connection, and its painting rule
    // reads only rows that are in memory: rows not read yet paint empty and plain until their
    // page, read beside the window, has come.
    void aPaintReadsNothingOnTheListsConnection()
    {
        Fixture f;
        Dataset paged;
        f.open(paged, true, allCustomers, {0});
        DataGrid grid;
        grid.setColumns(gridColumns());
        grid.resize(400, 300);
        int styled = 0;
        int styledUnread = 0;
        grid.setCellStyler([&](const orb::CellContext& cell, orb::CellStyle&) {
            ++styled;
            if (!paged.isRowRead(cell.sourceRow))
                ++styledUnread;
        });
        grid.setDataModel(&paged);
        QTRY_COMPARE(orb::ListReads::underWay(), 0);
        int own = 0;
        f.db.setStatementObserver([&own](const QString&, const QVariantList&) { ++own; });
        grid.scrollToBottom();
        grid.grab();
        const int last = grid.model()->rowCount() - 1;
        QVERIFY(!paged.isRowRead(last));
        QCOMPARE(grid.model()->index(last, 2).data().toString(), QString());
        QVERIFY(orb::test::paintedWhenRead(&grid));
        f.db.setStatementObserver({});
        QCOMPARE(own, 0);
        QVERIFY(styled > 0);
        QCOMPARE(styledUnread, 0);
        QVERIFY(paged.isRowRead(last));
        QCOMPARE(grid.model()->index(last, 2).data().toString(),
                 paged.fieldValue(last, QStringLiteral("custID")).toString());
    }

    // Reading the list from end to end lets rows go and fetches them again: every value read is
    // the stored one, in the statement's order.
    void rowsLetGoComeBackTheSame_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("reference");
        const QString select =
            QStringLiteral("SELECT custID, namefull, nowman, amount FROM customer WHERE nowman <> ");
        QTest::newRow("no order of its own: key order")
            << select + "?" << select + "? ORDER BY custID";
        QTest::newRow("its own order") << select + "? ORDER BY amount DESC, custID"
                                       << select + "? ORDER BY amount DESC, custID";
        QTest::newRow("named parameters") << select + ":rep ORDER BY namefull DESC"
                                          << select + ":rep ORDER BY namefull DESC";
    }
    void rowsLetGoComeBackTheSame()
    {
        QFETCH(QString, sql);
        QFETCH(QString, reference);
        Fixture f;
        const QString rep = QStringLiteral("王五");
        auto open = [&](Dataset& ds, bool paged, const QString& statement) {
            if (!statement.contains(QLatin1String(":rep"))) {
                f.open(ds, paged, statement, {rep});
                return;
            }
            ds.setDatabase(&f.db);
            ds.setTable(QStringLiteral("customer"));
            ds.setFetchInPages(paged);
            ds.open(statement, QVariantMap{{QStringLiteral("rep"), rep}});
        };
        Dataset whole;
        open(whole, false, reference);
        Dataset paged;
        open(paged, true, sql);
        QVERIFY(paged.isPaged());
        QCOMPARE(paged.count(), whole.count());
        for (const QString& field : {QStringLiteral("custID"), QStringLiteral("namefull")})
            QCOMPARE(column(paged, field), column(whole, field));
        QCOMPARE(paged.fieldValue(0, QStringLiteral("namefull")),
                 whole.fieldValue(0, QStringLiteral("namefull")));
    }

    // Statements a key cannot page are loaded at once, with the same rows.
    void statementsWithoutOneRowPerKeyLoadAtOnce_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("rows");
        QTest::newRow("no key column") << "SELECT namefull FROM customer WHERE custID < 30" << 9;
        QTest::newRow("a key twice")
            << "SELECT c.custID, n.words FROM customer c JOIN note n ON n.custID = c.custID" << 2;
        QTest::newRow("a key twice, in an order of its own")
            << "SELECT c.custID, n.words FROM customer c JOIN note n ON n.custID = c.custID "
               "ORDER BY n.words DESC" << 2;
        QTest::newRow("no rows") << "SELECT custID, namefull FROM customer WHERE custID = 1" << 0;
    }
    void statementsWithoutOneRowPerKeyLoadAtOnce()
    {
        QFETCH(QString, sql);
        QFETCH(int, rows);
        Fixture f;
        Dataset ds;
        // Inside a transaction the try at paging must leave the transaction usable.
        orb::Transaction tx(f.db);
        f.open(ds, true, sql);
        QVERIFY(!ds.isPaged());
        QCOMPARE(ds.count(), rows);
        QVERIFY(ds.fieldNames().size() >= 1);
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT count(*) FROM note")).toInt(), 2);
        tx.commit();
    }

    // Rows the database can no longer deliver paint empty and plain; a reader asking for them
    // hears the database's refusal.
    void aPageTheDatabaseRefusesPaintsEmpty()
    {
        Fixture f;
        Dataset ds;
        f.open(ds, true, allCustomers, {0});
        DataGrid grid;
        grid.setColumns(gridColumns());
        grid.resize(400, 300);
        int styled = 0;
        grid.setCellStyler([&styled](const orb::CellContext& cell, orb::CellStyle& style) {
            const auto* rows = qobject_cast<const Dataset*>(cell.model);
            if (!rows->fieldValue(cell.sourceRow, QStringLiteral("namefull")).isNull()) {
                style.background = Qt::yellow;
                ++styled;
            }
        });
        grid.setDataModel(&ds);
        grid.grab();
        QVERIFY(styled > 0);

        f.db.exec(QStringLiteral("DROP TABLE customer"));
        grid.scrollToBottom();
        grid.grab();
        const int last = grid.model()->rowCount() - 1;
        QCOMPARE(last, customers - 1);
        QVERIFY(grid.model()->index(last, 1).data().isNull());
        QVERIFY(!grid.model()->index(last, 1).data(Qt::BackgroundRole).isValid());
        QVERIFY_THROWS_EXCEPTION(orb::DbError, ds.fieldValue(last, QStringLiteral("namefull")));
        QCOMPARE(ds.fieldValue(0, QStringLiteral("custID")).toInt(), 3);
    }

    // Edits of a paged list reach the table and the list alike, under Qt's model checker.
    void editingAPagedListKeepsTheModelRules()
    {
        Fixture f;
        Dataset ds;
        f.open(ds, true, allCustomers, {0});
        QAbstractItemModelTester tester(&ds, QAbstractItemModelTester::FailureReportingMode::QtTest);

        // A row far down, not read yet, is edited and posted.
        ds.setCurrentRow(customers - 2);
        QCOMPARE(ds.field(QStringLiteral("custID")).toInt(), (customers - 1) * 3);
        ds.setField(QStringLiteral("namefull"), QStringLiteral("改过的名字"));
        QVERIFY(ds.post());
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT namefull FROM customer WHERE custID = ?"),
                             {(customers - 1) * 3}).toString(),
                 QStringLiteral("改过的名字"));

        // An insert gets the next id; sorting keeps it and finds it among the stored rows.
        QVERIFY(ds.insert());
        ds.setField(QStringLiteral("namefull"), QStringLiteral("新客户"));
        QVERIFY(ds.post());
        QCOMPARE(ds.count(), customers + 1);
        const int newId = ds.field(QStringLiteral("custID")).toInt();
        QCOMPARE(newId, customers * 3 + 1);
        QVERIFY(ds.sortBy(QStringLiteral("custID"), Qt::DescendingOrder));
        QCOMPARE(ds.fieldValue(0, QStringLiteral("namefull")).toString(), QStringLiteral("新客户"));
        QCOMPARE(ds.currentRow(), 0);
        QCOMPARE(ds.fieldValue(2, QStringLiteral("namefull")).toString(),
                 QStringLiteral("改过的名字"));

        // A removed row leaves the table and the list; the rows after it move up.
        ds.setCurrentRow(1);
        QVERIFY(ds.remove());
        QCOMPARE(ds.count(), customers);
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT count(*) FROM customer")).toInt(), customers);
        QCOMPARE(ds.fieldValue(1, QStringLiteral("custID")).toInt(), (customers - 1) * 3);

        // An insert cancelled goes away again; a new query starts from the table.
        QVERIFY(ds.insert());
        ds.cancel();
        QCOMPARE(ds.count(), customers);
        ds.open();
        QCOMPARE(ds.count(), customers);
        QCOMPARE(ds.fieldValue(customers - 1, QStringLiteral("custID")).toInt(), customers * 3 + 1);
    }

    // What a service wrote itself reaches a paged list without reading it again: a record gone
    // takes its key along, so the rows after it, loaded or not, stay on their records; a value
    // changed shows on a loaded row, and a row not read yet shows what is stored.
    void aServicesOwnWritesReachAPagedList()
    {
        Fixture f;
        Dataset ds;
        f.open(ds, true, allCustomers, {0});
        QVERIFY(ds.isPaged());
        const int far = customers - 10; // beyond the first page: not read yet

        ds.setLoadedValue(1, QStringLiteral("namefull"), QStringLiteral("新名字"));
        QCOMPARE(ds.fieldValue(1, QStringLiteral("namefull")).toString(), QStringLiteral("新名字"));
        f.db.exec(QStringLiteral("UPDATE customer SET namefull = ? WHERE custID = ?"),
                  {QStringLiteral("库里的名字"), far * 3 + 3});
        ds.setLoadedValue(far, QStringLiteral("namefull"), QStringLiteral("库里的名字"));
        QCOMPARE(ds.fieldValue(far, QStringLiteral("namefull")).toString(),
                 QStringLiteral("库里的名字"));

        ds.forgetRow(far - 5);
        ds.forgetRow(0);
        QCOMPARE(ds.count(), customers - 2);
        QCOMPARE(ds.fieldValue(0, QStringLiteral("custID")).toInt(), 6);
        QCOMPARE(ds.fieldValue(far - 2, QStringLiteral("custID")).toInt(), far * 3 + 3);
        QCOMPARE(ds.fieldValue(customers - 3, QStringLiteral("custID")).toInt(), customers * 3);
    }

    // A paged list's amount footer is one SUM over the list's own statement and values, whatever
    // it holds; it equals the sum of the same rows loaded at once. The order the statement's
    // builder named is left off the SUM, and only that order: one that picks rows stays, as does
    // an ORDER BY inside the statement or its texts.
    void aPagedListsTotalIsOneStatement_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<QString>("order");
        QTest::addColumn<bool>("named"); // the builder named the order
        QTest::addColumn<bool>("summedInOrder");
        const QString byName = QStringLiteral(" ORDER BY namefull");
        QTest::newRow("every customer") << QString() << QVariantList{0} << byName << false << true;
        QTest::newRow("one rep's") << QStringLiteral(" AND nowman = ?")
                                   << QVariantList{0, QStringLiteral("张三")} << byName << false << true;
        QTest::newRow("the order named") << QString() << QVariantList{0} << byName << true << false;
        QTest::newRow("the order named, another inside")
            << QStringLiteral(" AND custID IN (SELECT custID FROM customer WHERE namefull <> 'x ORDER BY y' "
                              "ORDER BY amount, custID LIMIT 5000)")
            << QVariantList{0} << byName << true << false;
        QTest::newRow("an order named that picks rows")
            << QString() << QVariantList{0} << QStringLiteral(" ORDER BY namefull LIMIT 300") << true << true;
    }
    void aPagedListsTotalIsOneStatement()
    {
        QFETCH(QString, condition);
        QFETCH(QVariantList, params);
        QFETCH(QString, order);
        QFETCH(bool, named);
        QFETCH(bool, summedInOrder);
        Fixture f;
        orb::BoundSql list{allCustomers + condition, params};
        if (named)
            list.orderBy(order);
        else
            list.sql += order;
        const QString sql = list.sql;
        Dataset paged;
        paged.setDatabase(&f.db);
        paged.setTable(QStringLiteral("customer"));
        paged.setFetchInPages(true);
        paged.open(list);
        QVERIFY(paged.isPaged());
        Dataset whole;
        f.open(whole, false, sql, params);

        DataGrid grid;
        grid.setColumns(columnsWithTotal());
        grid.resize(400, 300);
        grid.setDataModel(&whole);
        const QString loaded = grid.footerText(2);
        QVERIFY(!loaded.isEmpty());

        // Read beside the window: empty until it has come, then the same total; the list's own
        // connection runs nothing for it.
        const orb::test::StatementsReadBeside beside;
        int ownStatements = 0;
        f.db.setStatementObserver([&](const QString&, const QVariantList&) { ++ownStatements; });
        grid.setDataModel(&paged);
        QCOMPARE(grid.footerText(2), QString());
        QTRY_COMPARE(grid.footerText(2), loaded);
        f.db.setStatementObserver({});
        QCOMPARE(ownStatements, 0);
        const QStringList statements = beside.statements();
        QCOMPARE(statements.size(), 1);
        QVERIFY2(statements.first().contains(QStringLiteral("SUM(")), qPrintable(statements.first()));
        QVERIFY2(statements.first().contains(sql.left(sql.size() - order.size())), qPrintable(statements.first()));
        QCOMPARE(statements.first().contains(order), summedInOrder);
    }

    // A list opened again under a grid that showed its total brings the total with its rows: the
    // footer has it as soon as the list shows, summed once. A list without that column is not
    // summed over it.
    void aListOpenedAgainBringsItsTotalWithIt()
    {
        Fixture f;
        Dataset paged;
        f.open(paged, true, allCustomers, {0});
        DataGrid grid;
        grid.setColumns(columnsWithTotal());
        grid.resize(400, 300);
        grid.setDataModel(&paged);
        QTRY_VERIFY(!grid.footerText(2).isEmpty());
        const QString total = grid.footerText(2);

        const orb::test::StatementsReadBeside beside;
        const auto sums = [&beside] { return beside.statements().filter(QStringLiteral("SUM(")).size(); };

        paged.open(allCustomers, {0});
        QCOMPARE(grid.footerText(2), total);
        QVERIFY(orb::test::paintedWhenRead(&grid));
        QCOMPARE(grid.footerText(2), total);
        QCOMPARE(sums(), 1);

        paged.open(QStringLiteral("SELECT custID, namefull, nowman FROM customer WHERE custID <> ?"), {0});
        QVERIFY(orb::test::paintedWhenRead(&grid));
        QCOMPARE(paged.count(), customers);
        QCOMPARE(sums(), 1);
    }
};

ORB_TEST(TestPagedList)
} // namespace tst_paged_list
#include "tst_paged_list.moc"
