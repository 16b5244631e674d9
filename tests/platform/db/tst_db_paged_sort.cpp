#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/ListReads.h"
#include "platform/db/Transaction.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"
#include "support/TestRunner.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QTest>

#include <atomic>
#include <optional>

#include <thread>

namespace tst_db_paged_sort {

using orb::Database;
using orb::Dataset;
using orb::SqlEngine;
using orb::test::TestDatabase;


// A thousand customers, five pages: names in Chinese, Latin names equal but for case, empty
// names and NULLs, amounts and dates with many ties.
constexpr int pagedSortCustomers = 1000;

const QString pagedByKey = QStringLiteral(
    "SELECT custID, namefull, amount, lastdate FROM customer WHERE custID <> ?");
const QString pagedOwnOrder = pagedByKey + QStringLiteral(" ORDER BY amount DESC, custID");

const QStringList pagedSortNames = {
    QStringLiteral("张三商贸"), QStringLiteral("阿明电子"), QStringLiteral("李四科技"),
    QStringLiteral("ABC贸易"),  QStringLiteral("abc贸易"),  QStringLiteral("Abd"),
    QStringLiteral("北京客户"), QStringLiteral("上海客户"), QString(""),
    QStringLiteral("王五"),     QStringLiteral("赵六"),     QStringLiteral("安徽"),
    QStringLiteral("爱心"),     QStringLiteral("啊"),       QStringLiteral("中国"),
    QStringLiteral("Zeta")};

struct PagedSortFixture {
    orb::test::TestEnvironment env;
    TestDatabase tdb{TestDatabase::Content::Empty};
    Database& db = tdb.db();

    // `copies` more of the thousand, under other keys, for lists longer than one read at open.
    explicit PagedSortFixture(int copies = 0)
    {
        const bool pg = db.engine() == SqlEngine::PostgreSQL;
        db.exec(QStringLiteral("CREATE TABLE customer (custID INTEGER PRIMARY KEY, namefull TEXT, "
                               "amount %1, lastdate %2)")
                    .arg(pg ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL"),
                         pg ? QStringLiteral("DATE") : QStringLiteral("TEXT")));
        db.setCanonicalNames({QStringLiteral("custID"), QStringLiteral("namefull"),
                              QStringLiteral("amount"), QStringLiteral("lastdate")});
        orb::Transaction rows(db); // one commit for the thousand
        for (int i = 1; i <= pagedSortCustomers; ++i) {
            const int pick = (i * 7) % (int(pagedSortNames.size()) + 1);
            const QVariant name = pick == pagedSortNames.size()
                ? QVariant()
                : QVariant(pagedSortNames.at(pick) + (i % 3 == 0 ? QString() : QString::number(i % 5)));
            const QVariant amount = i % 11 == 0 ? QVariant() : QVariant(double((i * 13) % 40) / 2);
            const QVariant date = i % 13 == 0 ? QVariant()
                                              : QVariant(QDate(2024, 1, 1).addDays((i * 31) % 90));
            add(i * 3, name, amount, date);
        }
        for (int k = 1; k <= copies; ++k)
            db.exec(QStringLiteral("INSERT INTO customer (custID, namefull, amount, lastdate) "
                                   "SELECT custID + ?, namefull, amount, lastdate FROM customer "
                                   "WHERE custID <= ?"),
                    {k * 3 * pagedSortCustomers, 3 * pagedSortCustomers});
        rows.commit();
    }

    void add(int id, const QVariant& name, const QVariant& amount, const QVariant& date)
    {
        db.exec(QStringLiteral("INSERT INTO customer (custID, namefull, amount, lastdate) "
                               "VALUES (?, ?, ?, ?)"),
                {id, name, amount, date});
    }

    void open(Dataset& ds, bool paged, const QString& sql)
    {
        ds.setDatabase(&db);
        ds.setTable(QStringLiteral("customer"));
        ds.setFetchInPages(paged);
        ds.open(sql, {0});
    }

    // A read elsewhere as the program's: on a connection and a thread of their own, counted in
    // `reads`, its statements into `statements`; `meanwhile` runs on this thread while it reads,
    // as the window paints.
    Dataset::ReadElsewhere readElsewhere(int& reads, QStringList* statements = nullptr,
                                         const std::function<void()>& meanwhile = {})
    {
        return [this, &reads, statements, meanwhile](const std::function<void(Database&)>& read) {
            std::exception_ptr failed;
            std::thread reader([&] {
                try {
                    const std::unique_ptr<Database> other = tdb.openAnother();
                    if (statements)
                        other->setStatementObserver(
                            [statements](const QString& sql, const QVariantList&) { statements->append(sql); });
                    read(*other);
                } catch (...) {
                    failed = std::current_exception();
                }
            });
            if (meanwhile)
                meanwhile();
            reader.join();
            ++reads;
            if (failed)
                std::rethrow_exception(failed);
        };
    }
};

QStringList keysOf(const Dataset& ds)
{
    QStringList keys;
    for (int row = 0; row < ds.count(); ++row)
        keys.append(ds.fieldValue(row, QStringLiteral("custID")).toString());
    return keys;
}

// Where a list differs from the same list loaded at once: in its keys, or in its last row's
// values; empty when it does not.
QString differenceFrom(const Dataset& list, const Dataset& whole)
{
    if (keysOf(list) != keysOf(whole))
        return QStringLiteral("the keys");
    const int last = list.count() - 1;
    if (list.fieldValue(last, QStringLiteral("namefull")) != whole.fieldValue(last, QStringLiteral("namefull")))
        return QStringLiteral("the last row");
    return {};
}


class TestPagedSort : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A sort of a paged list is done by the database: one statement, the list's own with its
    // bound values, whose rows are the keys. The list comes out in exactly the order of the same
    // list loaded at once and sorted in memory, ties in the order they had before.
    void aSortInTheDatabaseMatchesASortInMemory_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("sortedBefore"); // a sort the user made first, or none
        QTest::addColumn<QString>("field");
        QTest::addColumn<Qt::SortOrder>("order");
        QTest::addColumn<bool>("addedSinceOpen");
        QTest::addColumn<bool>("farKey"); // one key far from the others

        const QString& byKey = pagedByKey;
        const QString& ownOrder = pagedOwnOrder;
        const auto up = Qt::AscendingOrder;
        const auto down = Qt::DescendingOrder;
        QTest::newRow("Chinese names, ascending") << byKey << QString() << "namefull" << up << false << false;
        QTest::newRow("Chinese names, descending") << byKey << QString() << "namefull" << down << false << false;
        QTest::newRow("amounts, ascending") << byKey << QString() << "amount" << up << false << false;
        QTest::newRow("amounts, descending") << byKey << QString() << "amount" << down << false << false;
        QTest::newRow("dates, ascending") << byKey << QString() << "lastdate" << up << false << false;
        QTest::newRow("dates, descending") << byKey << QString() << "lastdate" << down << false << false;
        QTest::newRow("keys, descending") << byKey << QString() << "custID" << down << false << false;
        QTest::newRow("names after a sort by date")
            << byKey << QStringLiteral("lastdate") << "namefull" << up << false << false;
        QTest::newRow("dates after a sort by name")
            << byKey << QStringLiteral("namefull") << "lastdate" << down << false << false;
        QTest::newRow("statement with its own order")
            << ownOrder << QString() << "namefull" << up << false << false;
        QTest::newRow("a customer added since the open")
            << byKey << QString() << "namefull" << down << true << false;
        QTest::newRow("Chinese names, keys far apart")
            << byKey << QString() << "namefull" << up << false << true;
        QTest::newRow("dates, keys far apart")
            << byKey << QString() << "lastdate" << down << false << true;
        QTest::newRow("names after a sort by date, keys far apart")
            << byKey << QStringLiteral("lastdate") << "namefull" << down << false << true;
    }

    void aSortInTheDatabaseMatchesASortInMemory()
    {
        QFETCH(QString, statement);
        QFETCH(QString, sortedBefore);
        QFETCH(QString, field);
        QFETCH(Qt::SortOrder, order);
        QFETCH(bool, addedSinceOpen);
        QFETCH(bool, farKey);

        PagedSortFixture f;
        if (farKey)
            f.add(2000000000, QStringLiteral("远方"), 3.0, QDate(2024, 3, 3));
        const int listed = pagedSortCustomers + (farKey ? 1 : 0);
        Dataset paged;
        f.open(paged, true, statement);
        QVERIFY(paged.isPaged());
        Dataset whole;
        f.open(whole, false, statement);
        QVERIFY(!whole.isPaged());
        QCOMPARE(paged.count(), listed);
        if (!sortedBefore.isEmpty()) {
            QVERIFY(paged.sortBy(sortedBefore, Qt::DescendingOrder));
            QVERIFY(whole.sortBy(sortedBefore, Qt::DescendingOrder));
        }
        if (addedSinceOpen)
            f.add(5, QStringLiteral("阿新"), 1.0, QDate(2024, 2, 2));

        QStringList statements;
        QList<QVariantList> bound;
        f.db.setStatementObserver([&](const QString& sql, const QVariantList& params) {
            statements.append(sql);
            bound.append(params);
        });
        QVERIFY(paged.sortBy(field, order));
        f.db.setStatementObserver({});
        QVERIFY(whole.sortBy(field, order));

        if (!addedSinceOpen) {
            QCOMPARE(statements.size(), 1);
            QCOMPARE(bound.first(), QVariantList{0});
            // The database orders; what it hands over is the key (with the field's sort value
            // where rows of one value must keep an order other than the keys'), no other column
            // of the list.
            const QString sql = statements.first();
            const QString reads = sql.section(QStringLiteral(" FROM ("), 0, 0);
            QVERIFY2(sql.section(QStringLiteral(") orb_page"), -1).contains(QStringLiteral("ORDER BY")),
                     qPrintable(sql));
            QVERIFY2(reads.startsWith(QStringLiteral("SELECT orb_page.custID")), qPrintable(reads));
            for (const QString& other : {QStringLiteral("namefull"), QStringLiteral("amount"),
                                         QStringLiteral("lastdate"), QStringLiteral("*")}) {
                if (other != field)
                    QVERIFY2(!reads.contains(other), qPrintable(reads));
            }
        }
        QCOMPARE(keysOf(paged), keysOf(whole));
        // The rows read after the sort hold their own values.
        for (const int row : {0, 1, 499, listed - 1})
            QCOMPARE(paged.fieldValue(row, field), whole.fieldValue(row, field));
    }

    // Opening runs the list's statement in full once: in key order its first page and the keys
    // of up to thousands of rows (a longer list gets its count instead and its other keys as it
    // is read); in an order of its own every key, sorted once, and then the first page by its
    // keys. Either way the rows read are exactly those of the list loaded at once.
    void anOpenRunsTheStatementOnce_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("statementsAtOpen");
        QTest::newRow("key order") << pagedByKey << 0 << 1;
        QTest::newRow("own order") << pagedOwnOrder << 0 << 1;
        QTest::newRow("key order, long: the count") << pagedByKey << 11 << 2;
        QTest::newRow("own order, long: the keys") << pagedOwnOrder << 2 << 1;
    }

    void anOpenRunsTheStatementOnce()
    {
        QFETCH(QString, statement);
        QFETCH(int, copies);
        QFETCH(int, statementsAtOpen);

        PagedSortFixture f(copies);
        // Full runs of the list's statement: a look at the table's key is none, nor a page read
        // by its keys.
        int statements = 0;
        f.db.setStatementObserver([&](const QString& sql, const QVariantList&) {
            statements += sql.contains(pagedByKey) && !sql.contains(QStringLiteral(" IN (")) ? 1 : 0;
        });
        Dataset paged;
        f.open(paged, true, statement);
        f.db.setStatementObserver({});
        QVERIFY(paged.isPaged());
        QCOMPARE(statements, statementsAtOpen);

        Dataset whole;
        f.open(whole, false, statement);
        QCOMPARE(paged.count(), (copies + 1) * pagedSortCustomers);
        QCOMPARE(differenceFrom(paged, whole), QString());
    }

    // A long list in an order of its own reads every key in that order, however the order is
    // written: by the list's columns, by the table's, by their numbers.
    void aLongListInItsOwnOrderReadsEveryKey_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::newRow("the list's columns") << pagedOwnOrder;
        QTest::newRow("the table's columns")
            << pagedByKey + QStringLiteral(" ORDER BY customer.lastdate, customer.custID DESC");
        QTest::newRow("column numbers") << pagedByKey + QStringLiteral(" ORDER BY 3 DESC, 1");
        QTest::newRow("an expression") << pagedByKey + QStringLiteral(" ORDER BY lower(namefull), custID");
    }

    void aLongListInItsOwnOrderReadsEveryKey()
    {
        QFETCH(QString, statement);
        PagedSortFixture f(2);
        Dataset paged;
        f.open(paged, true, statement);
        QVERIFY(paged.isPaged());
        Dataset whole;
        f.open(whole, false, statement);
        QCOMPARE(paged.count(), 3 * pagedSortCustomers);
        QCOMPARE(keysOf(paged), keysOf(whole));
        for (const int row : {0, 199, 200, 2999})
            QCOMPARE(paged.fieldValue(row, QStringLiteral("namefull")),
                     whole.fieldValue(row, QStringLiteral("namefull")));
    }

    // A list without a table to write to pages by the key field set for it, and is loaded at
    // once without one.
    void aReadOnlyListPagesByItsKeyField()
    {
        PagedSortFixture f(2);
        Dataset whole;
        f.open(whole, false, pagedOwnOrder);
        for (const bool keyed : {true, false}) {
            Dataset list(&f.db, QStringLiteral("readOnly"));
            if (keyed)
                list.setKeyField(QStringLiteral("custID"));
            list.setFetchInPages(true);
            list.open(pagedOwnOrder, {0});
            QCOMPARE(list.isPaged(), keyed);
            QCOMPARE(list.count(), 3 * pagedSortCustomers);
            QCOMPARE(keysOf(list), keysOf(whole));
            QCOMPARE(list.fieldValue(2999, QStringLiteral("namefull")),
                     whole.fieldValue(2999, QStringLiteral("namefull")));
        }
    }

    // A list that other readers load at once is paged for one open: the rows of the list loaded
    // at once, and its way of loading kept afterwards, also when the open is refused.
    void aListPagedForOneOpenKeepsItsWay()
    {
        PagedSortFixture f(2);
        Dataset whole;
        f.open(whole, false, pagedByKey);
        Dataset list(&f.db, QStringLiteral("shared"));
        list.setTable(QStringLiteral("customer"));
        orb::BoundSql byKey{pagedByKey, {0}};
        byKey.orderBy(QStringLiteral(" ORDER BY custID"));
        list.openInPages(byKey);
        QVERIFY(list.isPaged());
        QVERIFY(!list.fetchInPages());
        QCOMPARE(differenceFrom(list, whole), QString());
        QCOMPARE(list.fieldNames(), whole.fieldNames());
        QVERIFY_THROWS_EXCEPTION(orb::DbError,
                                 list.openInPages({QStringLiteral("SELECT nosuch FROM customer"), {}}));
        QVERIFY(!list.fetchInPages());
        list.open(byKey);
        QVERIFY(!list.isPaged());
    }

    // A long list whose last rows were deleted after its count: reading to its end shows them
    // empty, then they leave the list; a title sort goes on with the rows there are.
    void rowsDeletedSinceTheCountLeaveTheList()
    {
        PagedSortFixture f(11);
        Dataset paged;
        f.open(paged, true, pagedByKey);
        const int listed = paged.count();
        QCOMPARE(listed, 12 * pagedSortCustomers);
        f.db.exec(QStringLiteral("DELETE FROM customer WHERE custID > ?"), {33000});
        const int left = f.db.scalar(QStringLiteral("SELECT count(*) FROM customer")).toInt();
        QVERIFY(left < listed);

        QCOMPARE(paged.fieldValue(listed - 1, QStringLiteral("custID")), QVariant());
        QTRY_COMPARE(paged.count(), left);
        Dataset whole;
        f.open(whole, false, pagedByKey);
        QCOMPARE(keysOf(paged), keysOf(whole));
        QVERIFY(paged.sortBy(QStringLiteral("namefull"), Qt::AscendingOrder));
        QVERIFY(whole.sortBy(QStringLiteral("namefull"), Qt::AscendingOrder));
        QCOMPARE(keysOf(paged), keysOf(whole));
    }

    // A title sort of a long list in key order takes the keys not read yet from the sort itself:
    // one statement. A list with rows deleted among those keys since its count sorts as the same
    // list loaded now.
    void aLongListSortsWithItsUnreadKeys_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<Qt::SortOrder>("order");
        QTest::addColumn<int>("deletedKey");
        QTest::newRow("names, as counted") << "namefull" << Qt::AscendingOrder << 0;
        QTest::newRow("dates, as counted") << "lastdate" << Qt::DescendingOrder << 0;
        QTest::newRow("a row deleted since the count")
            << "namefull" << Qt::DescendingOrder << 30000;
    }

    void aLongListSortsWithItsUnreadKeys()
    {
        QFETCH(QString, field);
        QFETCH(Qt::SortOrder, order);
        QFETCH(int, deletedKey);

        PagedSortFixture f(11);
        Dataset paged;
        f.open(paged, true, pagedByKey);
        QCOMPARE(paged.count(), 12 * pagedSortCustomers);
        if (deletedKey)
            f.db.exec(QStringLiteral("DELETE FROM customer WHERE custID = ?"), {deletedKey});
        Dataset whole;
        f.open(whole, false, pagedByKey);
        QVERIFY(whole.sortBy(field, order));

        int statements = 0;
        f.db.setStatementObserver([&](const QString& sql, const QVariantList&) {
            statements += sql.contains(pagedByKey) ? 1 : 0;
        });
        QVERIFY(paged.sortBy(field, order));
        f.db.setStatementObserver({});
        if (!deletedKey)
            QCOMPARE(statements, 1);

        const QStringList expected = keysOf(whole);
        QTRY_COMPARE(keysOf(paged), expected);
        for (const int row : {0, 4999, 5000, int(expected.size()) - 1})
            QCOMPARE(paged.fieldValue(row, field), whole.fieldValue(row, field));
    }

    // A list whose builder orders it by its key is read along the key as a list without an
    // order of its own: a long one gets its first keys and its count, the others as it is read,
    // never every key at once nor a sort of them; its rows are those of the same list loaded at
    // once, in the same order.
    void aListOrderedByItsKeyPagesAlongIt_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<int>("statementsAtOpen"); // full runs of the statement
        QTest::newRow("by its key, ascending") << QStringLiteral(" ORDER BY custid ASC") << 2;
        QTest::newRow("by its key, descending: an order of its own")
            << QStringLiteral(" ORDER BY custID DESC") << 1;
    }
    void aListOrderedByItsKeyPagesAlongIt()
    {
        QFETCH(QString, order);
        QFETCH(int, statementsAtOpen);
        PagedSortFixture f(11);
        orb::BoundSql list{pagedByKey, {0}};
        list.orderBy(order);
        QStringList statements;
        f.db.setStatementObserver([&](const QString& sql, const QVariantList&) {
            if (sql.contains(pagedByKey) && !sql.contains(QStringLiteral(" IN (")))
                statements.append(sql);
        });
        Dataset paged(&f.db, QStringLiteral("paged"));
        paged.setTable(QStringLiteral("customer"));
        paged.setFetchInPages(true);
        paged.open(list);
        f.db.setStatementObserver({});
        QVERIFY(paged.isPaged());
        QCOMPARE(statements.size(), statementsAtOpen);
        if (statementsAtOpen == 2) {
            // The order along the key is the wrapping statement's alone.
            QVERIFY2(statements.first().contains(QStringLiteral("LIMIT")), qPrintable(statements.first()));
            for (const QString& sql : std::as_const(statements))
                QVERIFY2(!sql.contains(list.order), qPrintable(sql));
        }

        Dataset whole;
        f.open(whole, false, list.sql);
        QCOMPARE(differenceFrom(paged, whole), QString());
    }

    // A list may be read on another connection (the program's: off the window's thread): the
    // whole run of its statement is read there, the pages after it on the list's own; the rows
    // are those of the list read on its own connection. Inside a transaction the list's own
    // connection reads it all, and sees the transaction's writes.
    void aListReadElsewhereShowsTheSameRows_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("paged");
        QTest::newRow("key order, long") << pagedByKey << 11 << true;
        QTest::newRow("own order, long") << pagedOwnOrder << 2 << true;
        QTest::newRow("loaded at once") << pagedOwnOrder << 0 << false;
    }
    void aListReadElsewhereShowsTheSameRows()
    {
        QFETCH(QString, statement);
        QFETCH(int, copies);
        QFETCH(bool, paged);
        PagedSortFixture f(copies);
        int readsElsewhere = 0;
        const Dataset::ReadElsewhere elsewhere = f.readElsewhere(readsElsewhere);
        Dataset whole;
        f.open(whole, false, statement);

        int ownReads = 0;
        f.db.setStatementObserver([&](const QString& sql, const QVariantList&) {
            ownReads += sql.contains(pagedByKey) ? 1 : 0;
        });
        Dataset list(&f.db, QStringLiteral("list"));
        list.setTable(QStringLiteral("customer"));
        list.setFetchInPages(paged);
        list.open(orb::BoundSql{statement, {0}}, elsewhere);
        QCOMPARE(readsElsewhere, 1);
        QCOMPARE(ownReads, 0);
        QCOMPARE(list.isPaged(), paged);
        QCOMPARE(differenceFrom(list, whole), QString());
        f.db.setStatementObserver({});

        // A refusal there reaches the caller; the list is closed.
        QVERIFY_THROWS_EXCEPTION(orb::DbError,
                                 list.open(orb::BoundSql{QStringLiteral("SELECT * FROM nosuchtable"), {}},
                                           elsewhere));
        QCOMPARE(list.state(), Dataset::State::Inactive);

        orb::Transaction tx(f.db);
        f.add(1, QStringLiteral("未提交"), 1.0, QDate(2024, 2, 2));
        readsElsewhere = 0;
        list.open(orb::BoundSql{statement, {0}}, elsewhere);
        QCOMPARE(readsElsewhere, 0);
        QCOMPARE(list.count(), whole.count() + 1);
        QVERIFY(keysOf(list).contains(QStringLiteral("1")));
    }

    // A list in an order of its own read elsewhere may show its first page early: the
    // statement's first rows are shown while the other keys are still read, the window's events
    // turning meanwhile; the open then shows the whole list, the first page not read again.
    void aFirstPageReadEarlyIsShownBeforeTheRest_data()
    {
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("below"); // the list's customers have keys below this
        QTest::newRow("five thousand rows") << 4 << 1000000;
        QTest::newRow("fewer than a page") << 0 << 300;
    }
    void aFirstPageReadEarlyIsShownBeforeTheRest()
    {
        QFETCH(int, copies);
        QFETCH(int, below);
        PagedSortFixture f(copies);
        const QString statement = QString(pagedOwnOrder).replace(QStringLiteral("custID <> ?"),
                                                                 QStringLiteral("custID < ?"));
        Dataset whole(&f.db, QStringLiteral("whole"));
        whole.open(statement, {below});
        const int firstPage = std::min(whole.count(), Dataset::pageSize);
        QVERIFY(firstPage > 0);

        Dataset list(&f.db, QStringLiteral("list"));
        list.setTable(QStringLiteral("customer"));
        QList<int> shown;
        QObject::connect(&list, &QAbstractItemModel::modelReset, &list, [&] { shown.append(list.count()); });
        QStringList earlyKeys;
        QStringList elsewhereStatements;
        int reads = 0;
        const Dataset::ReadElsewhere elsewhere = f.readElsewhere(reads, &elsewhereStatements, [&] {
            QTRY_COMPARE(shown.size(), 1);
            earlyKeys = keysOf(list);
        });
        int ownReads = 0;
        f.db.setStatementObserver([&](const QString& sql, const QVariantList&) {
            ownReads += sql.contains(QStringLiteral("custID < ?")) ? 1 : 0;
        });
        list.openInPages(orb::BoundSql{statement, {below}}, elsewhere, Dataset::FirstPage::Early);
        f.db.setStatementObserver({});

        QCOMPARE(reads, 1);
        QCOMPARE(ownReads, 0);
        QCOMPARE(shown, QList<int>({firstPage, whole.count()}));
        QCOMPARE(earlyKeys, keysOf(whole).mid(0, firstPage));
        QCOMPARE(differenceFrom(list, whole), QString());
        QCOMPARE(list.fieldValue(firstPage - 1, QStringLiteral("namefull")),
                 whole.fieldValue(firstPage - 1, QStringLiteral("namefull")));
        // The first page was read once, with the statement's first rows: no read by its keys.
        for (const QString& sql : std::as_const(elsewhereStatements))
            QVERIFY2(!sql.contains(QStringLiteral(" IN (")), qPrintable(sql));
        QVERIFY(list.isPaged());
    }

    // No first page is shown early where the list is not read elsewhere (inside a transaction),
    // where it is read in key order, nor where the read elsewhere has ended before the window's
    // events turn: the open shows its list once.
    void aFirstPageIsShownEarlyOnlyWhileTheRestIsRead_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("inTransaction");
        QTest::newRow("inside a transaction") << pagedOwnOrder << true;
        QTest::newRow("key order") << pagedByKey << false;
        QTest::newRow("events turning after the read") << pagedOwnOrder << false;
    }
    void aFirstPageIsShownEarlyOnlyWhileTheRestIsRead()
    {
        QFETCH(QString, statement);
        QFETCH(bool, inTransaction);
        PagedSortFixture f(4);
        Dataset whole;
        f.open(whole, false, statement);
        Dataset list(&f.db, QStringLiteral("list"));
        list.setTable(QStringLiteral("customer"));
        QList<int> shown;
        QObject::connect(&list, &QAbstractItemModel::modelReset, &list, [&] { shown.append(list.count()); });
        int reads = 0;
        const Dataset::ReadElsewhere elsewhere = f.readElsewhere(reads);
        std::optional<orb::Transaction> tx;
        if (inTransaction)
            tx.emplace(f.db);
        list.openInPages(orb::BoundSql{statement, {0}}, elsewhere, Dataset::FirstPage::Early);
        QCoreApplication::processEvents();
        QCOMPARE(reads, inTransaction ? 0 : 1);
        QCOMPARE(shown, QList<int>({whole.count()}));
        QCOMPARE(differenceFrom(list, whole), QString());
    }

    // A list shown in a window sorts beside it: the statement that lists the keys in the
    // title's order runs on the reads' own connection and nothing of the sort on the list's; the
    // rows keep their order until it has come, and then stand as the same sort read on the list's
    // connection puts them. A row the window paints meanwhile is read beside it too.
    void aSortReadBesideTheWindowMatchesOneReadOnTheList_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<int>("copies");
        QTest::addColumn<QString>("field");
        QTest::addColumn<Qt::SortOrder>("order");
        QTest::addColumn<int>("paintedRow"); // a row the window paints meanwhile; -1: none

        const auto up = Qt::AscendingOrder;
        const auto down = Qt::DescendingOrder;
        QTest::newRow("names, ascending") << pagedByKey << 0 << "namefull" << up << -1;
        QTest::newRow("dates, descending") << pagedByKey << 0 << "lastdate" << down << -1;
        QTest::newRow("names, descending, keys not read yet")
            << pagedByKey << 11 << "namefull" << down << -1;
        QTest::newRow("dates, ascending, keys not read yet, some painted meanwhile")
            << pagedByKey << 11 << "lastdate" << up << 7000;
        QTest::newRow("own order: names, ascending") << pagedOwnOrder << 2 << "namefull" << up << -1;
        QTest::newRow("own order: dates, descending, a page painted meanwhile")
            << pagedOwnOrder << 2 << "lastdate" << down << 2500;
    }
    void aSortReadBesideTheWindowMatchesOneReadOnTheList()
    {
        QFETCH(QString, statement);
        QFETCH(int, copies);
        QFETCH(QString, field);
        QFETCH(Qt::SortOrder, order);
        QFETCH(int, paintedRow);

        PagedSortFixture f(copies);
        Dataset onItsOwn;
        f.open(onItsOwn, true, statement);
        QVERIFY(onItsOwn.isPaged());
        QVERIFY(onItsOwn.sortBy(field, order));

        Dataset list;
        list.setReadsBesideWindow(true);
        f.open(list, true, statement);
        const QStringList before = keysOf(list);
        const orb::test::StatementsReadBeside heard;
        int ownReads = 0;
        f.db.setStatementObserver([&](const QString& sql, const QVariantList&) {
            ownReads += sql.contains(pagedByKey) ? 1 : 0;
        });
        QVERIFY(list.sortBy(field, order));
        if (paintedRow >= 0)
            QVERIFY(!list.data(list.index(paintedRow, 1)).isValid() || list.isRowRead(paintedRow));
        QCOMPARE(ownReads, 0);
        f.db.setStatementObserver({});
        // The old order until the new one has come.
        QCOMPARE(keysOf(list), before);
        QTRY_COMPARE_WITH_TIMEOUT(orb::ListReads::underWay(), 0, 60000);
        const QStringList beside = heard.statements();
        QVERIFY(!beside.isEmpty());
        QVERIFY2(beside.first().contains(pagedByKey), qPrintable(beside.first()));
        const QStringList expected = keysOf(onItsOwn);
        QCOMPARE(keysOf(list), expected);
        for (const int row : {0, 199, 5000, int(expected.size()) - 1})
            QCOMPARE(list.fieldValue(row, field), onItsOwn.fieldValue(row, field));
    }

    // A second title click replaces the first: the rows come in the second's order, and the
    // first's never shows.
    void aLaterSortReplacesOneStillBeingRead()
    {
        PagedSortFixture f(2);
        Dataset onItsOwn;
        f.open(onItsOwn, true, pagedByKey);
        QVERIFY(onItsOwn.sortBy(QStringLiteral("lastdate"), Qt::DescendingOrder));

        Dataset list;
        list.setReadsBesideWindow(true);
        f.open(list, true, pagedByKey);
        int moves = 0;
        connect(&list, &QAbstractItemModel::layoutChanged, this, [&] { ++moves; });
        QVERIFY(list.sortBy(QStringLiteral("namefull"), Qt::AscendingOrder));
        QVERIFY(list.sortBy(QStringLiteral("lastdate"), Qt::DescendingOrder));
        QTRY_COMPARE_WITH_TIMEOUT(orb::ListReads::underWay(), 0, 60000);
        QCOMPARE(moves, 1);
        QCOMPARE(keysOf(list), keysOf(onItsOwn));
    }

    // Inside a transaction a title sort is read on the list's own connection, which sees the
    // transaction's writes: another would sort by what was stored before it.
    void aSortInsideATransactionReadsOnTheList()
    {
        PagedSortFixture f(11);
        Dataset list;
        list.setReadsBesideWindow(true);
        f.open(list, true, pagedByKey);
        // The connection the reads beside will use is made as the list opens.
        QTRY_COMPARE(orb::ListReads::underWay(), 0);
        std::atomic<int> beside = 0;
        orb::ListReads::setStatementObserver([&](const QString&, const QVariantList&) { ++beside; });
        const auto quiet = qScopeGuard([] { orb::ListReads::setStatementObserver({}); });

        orb::Transaction tx(f.db);
        // The customer with the smallest key loses its name: the first row of the ascending sort.
        f.db.exec(QStringLiteral("UPDATE customer SET namefull = NULL WHERE custID = ?"), {3});
        QVERIFY(list.sortBy(QStringLiteral("namefull"), Qt::AscendingOrder));
        QCOMPARE(orb::ListReads::underWay(), 0);
        QCOMPARE(beside.load(), 0);
        // In key order, as the paged list stands: PostgreSQL moved the updated row.
        Dataset whole;
        f.open(whole, false, pagedByKey + QStringLiteral(" ORDER BY custID"));
        QVERIFY(whole.sortBy(QStringLiteral("namefull"), Qt::AscendingOrder));
        QCOMPARE(keysOf(list).first(), QStringLiteral("3"));
        QCOMPARE(keysOf(list), keysOf(whole));
        tx.rollback();

        QVERIFY(list.sortBy(QStringLiteral("lastdate"), Qt::DescendingOrder));
        QTRY_COMPARE_WITH_TIMEOUT(orb::ListReads::underWay(), 0, 60000);
        QVERIFY(beside.load() > 0);
    }

    // A list may be paged by a key that is no number: every key held as it is, sorted, read
    // and let go as a list paged by a number is.
    void aListPagedByATextKey()
    {
        PagedSortFixture f(11);
        const QString byCode = QStringLiteral("SELECT 'k' || custID AS code, namefull, amount FROM customer "
                                              "WHERE custID <> ?");
        Dataset paged(&f.db, QStringLiteral("byCode"));
        paged.setKeyField(QStringLiteral("code"));
        paged.setFetchInPages(true);
        paged.open(byCode, {0});
        QVERIFY(paged.isPaged());
        Dataset whole;
        whole.setDatabase(&f.db);
        whole.open(byCode + QStringLiteral(" ORDER BY code"), {0});
        const auto codes = [](const Dataset& ds) {
            QStringList values;
            for (int row = 0; row < ds.count(); ++row)
                values.append(ds.fieldValue(row, QStringLiteral("code")).toString());
            return values;
        };
        QCOMPARE(codes(paged), codes(whole));
        QCOMPARE(paged.keyOfRow(7).toString(), whole.fieldValue(7, QStringLiteral("code")).toString());

        QVERIFY(paged.sortBy(QStringLiteral("namefull"), Qt::DescendingOrder));
        QVERIFY(whole.sortBy(QStringLiteral("namefull"), Qt::DescendingOrder));
        QCOMPARE(codes(paged), codes(whole));
        paged.forgetRow(3);
        whole.forgetRow(3);
        QCOMPARE(codes(paged), codes(whole));
        QCOMPARE(paged.fieldValue(paged.count() - 1, QStringLiteral("amount")),
                 whole.fieldValue(whole.count() - 1, QStringLiteral("amount")));
    }

    // A row added to a long list whose keys are not all read stays one row, at the end.
    void aRowAddedToALongListComesOnce()
    {
        PagedSortFixture f(11);
        Dataset paged;
        f.open(paged, true, pagedByKey);
        Dataset whole;
        f.open(whole, false, pagedByKey);
        QVERIFY(paged.insert());
        paged.setField(QStringLiteral("custID"), 20000); // among the keys not read yet
        paged.setField(QStringLiteral("namefull"), QStringLiteral("新客户"));
        QVERIFY(paged.post());
        QStringList expected = keysOf(whole);
        expected.append(QStringLiteral("20000"));
        QCOMPARE(keysOf(paged), expected);
    }
};

ORB_TEST(TestPagedSort)
} // namespace tst_db_paged_sort
#include "tst_db_paged_sort.moc"
