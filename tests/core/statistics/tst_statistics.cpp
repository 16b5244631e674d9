/*
 * Runs the grouped statistics against a test database: a run fills table flb with distinct keys
 * and then reads one measure per key, which may be a count, a sum or a summed product. Each test
 * builds its own TestDatabase, inserts rows, describes the question in a StatisticsRun and
 * compares the result as "key=value" text in order. One data-driven test recomputes the rows with
 * a correlated sub-query over the flb that the run left filled, so the run has to come first. Two
 * others catch the run's statements through the statement observer and look into their query
 * plans.
 */
#include "core/statistics/Statistics.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <stdexcept>

namespace tst_statistics {

using orb::Database;
using orb::Dataset;
using orb::DbError;
using orb::Statistics;
using orb::StatisticsMeasure;
using orb::StatisticsRow;
using orb::StatisticsRun;
using orb::test::TestDatabase;

namespace {

// City and collectdate are variants so that a caller can store NULL, by passing an empty QVariant,
// as something different from the empty string. The id also goes into namefull, which keeps the
// records distinguishable.
void addCustomer(Database& db, int id, const QVariant& city, const QString& nowman,
                 const QVariant& collectdate = {})
{
    db.exec(QStringLiteral("INSERT INTO customer (custID, namefull, city, nowman, collectdate) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {id, QStringLiteral("客户%1").arg(id), city, nowman, collectdate});
}

// "key=value" per row, a null measure written as "key=".
QStringList texts(const QList<StatisticsRow>& rows)
{
    // The rows keep their order, so comparing two of these lists checks the sorting along with the
    // values.
    QStringList out;
    for (const StatisticsRow& r : rows)
        out.append(r.key + QLatin1Char('=')
                   + (r.value.isNull() ? QString() : QString::number(r.value.toDouble())));
    return out;
}

// The measure as the run first read it: one correlated sub-query per key of the filled flb.
// The grouped pass must give exactly these rows.
QList<StatisticsRow> measuredPerKey(Database& db, const StatisticsRun& run)
{
    // An empty measureTable means that the measured rows are those of the key table, and an empty
    // measureColumn that they are matched by the key column. Keys from customer.city are matched
    // against customer.city, while users.xsdb with measureTable orders gives orders.xsdb.
    const QString table = run.measureTable.isEmpty() ? run.keyTable : run.measureTable;
    const QString column = table + QLatin1Char('.')
        + (run.measureColumn.isEmpty() ? run.keyColumn : run.measureColumn);
    // A row has to be matched in the form its key was stored in: the day for date keys, the
    // trimmed text otherwise. Without the trim a customer in " 北京 " would not count for the key
    // 北京.
    const QString matched = run.keyKind == StatisticsRun::KeyKind::Date
        ? db.dialect().datePart(orb::Dialect::DatePart::Date, column)
        : QStringLiteral("trim(%1)").arg(column);
    // Kinds other than Sum become count(*) here, so a run with a product measure cannot be
    // compared through this function.
    const QString measure = run.measure.kind == StatisticsMeasure::Kind::Sum
        ? QStringLiteral("sum(%1)").arg(run.measure.column)
        : QStringLiteral("count(*)");
    // Reads flb as the last run on this database left it and fills nothing itself. The measure
    // condition starts with AND and stands inside the sub-query, so it narrows what is counted but
    // drops no key: a key without matching rows shows 0 for a count and null for a sum. Equal
    // values are ordered by key.
    orb::QueryRows q = db.query(QStringLiteral("SELECT xnum, (SELECT %1 FROM %2 WHERE %3 = flb.xnum")
                                   .arg(measure, table, matched)
                               + run.measureCondition.sql
                               + QStringLiteral(") AS ynum FROM flb ORDER BY %1, xnum")
                                     .arg(db.dialect().descendingNullsLast(QStringLiteral("ynum"))),
                           run.measureCondition.params);
    QList<StatisticsRow> rows;
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1)});
    return rows;
}

// The common starting point: count the customers for each value of one column. Callers add the key
// kind and the conditions they need before the run.
StatisticsRun customersBy(const QString& column)
{
    StatisticsRun run;
    run.keyTable = QStringLiteral("customer");
    run.keyColumn = column;
    run.measure = StatisticsMeasure::count();
    return run;
}

} // namespace

// A slot whose name ends in _data is called by QTest before the slot of the same name and supplies
// its rows, which QFETCH reads by column name. The column names in the two must therefore agree,
// and so must the types.
class TestStatistics : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Keys are the trimmed distinct values of the range; the measure only counts the scope, so
    // a key whose customers are all out of scope stays, with 0, after the others.
    void textKeysTrimmedAndOutOfScopeKeysKept()
    {
        TestDatabase tdb;
        Database& db = tdb.db();
        addCustomer(db, 1, QStringLiteral("北京"), QStringLiteral("张三"));
        addCustomer(db, 2, QStringLiteral(" 北京 "), QStringLiteral("张三"));
        addCustomer(db, 3, QStringLiteral("上海"), QStringLiteral("张三"));
        addCustomer(db, 4, QStringLiteral("广州"), QStringLiteral("李四"));
        // Cities that are empty, NULL or nothing but blanks make no key, so customers 5, 6 and 7
        // are missing from the result although they are in the measure's scope.
        addCustomer(db, 5, QStringLiteral(""), QStringLiteral("张三"));
        addCustomer(db, 6, QVariant(), QStringLiteral("张三"));
        addCustomer(db, 7, QStringLiteral("   "), QStringLiteral("张三"));
        addCustomer(db, 8, QStringLiteral("深圳"), QStringLiteral("张三"));

        StatisticsRun run = customersBy(QStringLiteral("city"));
        // Customer 8 is kept out of the fill, so 深圳 is no key at all. That differs from 广州, whose
        // one customer passes the fill and is left out by the measure condition alone, which gives
        // 0.
        run.fillCondition = {QStringLiteral(" AND custID <> ?"), {8}};
        run.measureCondition = {QStringLiteral(" AND nowman = ?"), {QStringLiteral("张三")}};

        const QList<StatisticsRow> rows = Statistics(db).run(run);
        // 北京 counts customers 1 and 2, whose cities differ only in blanks, and 上海 counts customer
        // 3.
        QCOMPARE(texts(rows), (QStringList{"北京=2", "上海=1", "广州=0"}));
    }

    void dateKeysAreDays()
    {
        TestDatabase tdb;
        Database& db = tdb.db();
        addCustomer(db, 1, QStringLiteral("北京"), QStringLiteral("张三"), QDate(2024, 3, 5));
        addCustomer(db, 2, QStringLiteral("北京"), QStringLiteral("张三"), QDate(2024, 3, 5));
        addCustomer(db, 3, QStringLiteral("北京"), QStringLiteral("张三"), QDate(2024, 11, 20));
        // This day lies before the start of the range and is dropped by the fill condition; the
        // next customer has no day and makes no key either.
        addCustomer(db, 4, QStringLiteral("北京"), QStringLiteral("李四"), QDate(2023, 1, 9));
        addCustomer(db, 5, QStringLiteral("北京"), QStringLiteral("张三"), QVariant());

        StatisticsRun run = customersBy(QStringLiteral("collectdate"));
        run.keyKind = StatisticsRun::KeyKind::Date;
        run.fillCondition = {QStringLiteral(" AND collectdate >= ?"), {QDate(2024, 1, 1)}};
        run.measureCondition = {QStringLiteral(" AND nowman = ?"), {QStringLiteral("张三")}};

        // Day keys read as ISO dates. Both the larger count and the earlier day come first here,
        // so the order alone does not tell which of them decides.
        QCOMPARE(texts(Statistics(db).run(run)),
                 (QStringList{"2024-03-05=2", "2024-11-20=1"}));
    }

    // The sales ranking's form: keys from users, sums over orders; a rep without orders has an
    // empty sum and comes last.
    void keysFromOneTableSumsFromAnother()
    {
        TestDatabase tdb;
        Database& db = tdb.db();
        int id = 0;
        for (const char* rep : {"甲", "乙", "丙"})
            db.exec(QStringLiteral("INSERT INTO users (userID, username, xsdb) VALUES (?, ?, ?)"),
                    {++id, QString::fromUtf8(rep), QString::fromUtf8(rep)});
        // The year is fixed in the statement, so the month is what puts an order inside or outside
        // the measure condition.
        auto order = [&](int oid, const char* rep, double sum, const char* month) {
            db.exec(QStringLiteral("INSERT INTO orders (orderID, xsdb, tlsum, orderyear, ordermonth) "
                                   "VALUES (?, ?, ?, '2024', ?)"),
                    {oid, QString::fromUtf8(rep), sum, QString::fromUtf8(month)});
        };
        order(1, "甲", 100.5, "3");
        order(2, "乙", 300, "3");
        order(3, "甲", 50, "3");
        // The order falls into month 4 while the run asks for month 3. So 丙 has a key from users
        // but nothing to sum, which gives null and not 0.
        order(4, "丙", 999, "4");

        StatisticsRun run;
        run.keyTable = QStringLiteral("users");
        run.keyColumn = QStringLiteral("xsdb");
        // With a separate measure table the keys still come from users.xsdb, and orders.xsdb says
        // which key an order belongs to.
        run.measureTable = QStringLiteral("orders");
        run.measureColumn = QStringLiteral("xsdb");
        run.measure = StatisticsMeasure::sum(QStringLiteral("tlsum"));
        run.measureCondition = {QStringLiteral(" AND orders.orderyear = ? AND orders.ordermonth = ?"),
                                {QStringLiteral("2024"), QStringLiteral("3")}};

        // 甲 sums 100.5 + 50 = 150.5 from orders 1 and 3, less than the 300 of 乙. The null sum of 丙
        // sorts after both numbers.
        QCOMPARE(texts(Statistics(db).run(run)), (QStringList{"乙=300", "甲=150.5", "丙="}));
    }

    // Every run starts from an empty table: the keys of the run before never come back.
    void eachRunStartsEmpty()
    {
        TestDatabase tdb;
        Database& db = tdb.db();
        addCustomer(db, 1, QStringLiteral("北京"), QStringLiteral("张三"));
        // A key left over from earlier use. If the run did not clear the table, it would appear in
        // the result as an extra key with the count 0.
        db.exec(QStringLiteral("INSERT INTO flb (xnum) VALUES ('旧的')"));
        // One Statistics object serves both runs, so the test also covers state that might be
        // carried over from the first to the second.
        Statistics stats(db);
        QCOMPARE(texts(stats.run(customersBy(QStringLiteral("city")))), QStringList{"北京=1"});
        QCOMPARE(texts(stats.run(customersBy(QStringLiteral("nowman")))), QStringList{"张三=1"});
        // The keys stay in flb after a run: here the single key of the second run, with neither
        // the old entry nor the city of the first run beside it.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM flb")).toInt(), 1);
    }

    void nothingToGroupGivesNoRows()
    {
        TestDatabase tdb;
        Database& db = tdb.db();
        // An empty city makes no key, so the result is an empty list and not one row with an empty
        // key.
        addCustomer(db, 1, QStringLiteral(""), QStringLiteral("张三"));
        QVERIFY(Statistics(db).run(customersBy(QStringLiteral("city"))).isEmpty());
    }

    // Grids and charts bind to the dataset the run leaves open.
    void runIntoTheSharedDataset()
    {
        TestDatabase tdb;
        Database& db = tdb.db();
        addCustomer(db, 1, QStringLiteral("北京"), QStringLiteral("张三"));
        addCustomer(db, 2, QStringLiteral("上海"), QStringLiteral("张三"));
        addCustomer(db, 3, QStringLiteral("上海"), QStringLiteral("李四"));
        // The dataset belongs to the caller and is passed by reference; the run fills it and
        // leaves it open instead of returning a list.
        Dataset result(&db, QStringLiteral("ADOQuery17"));

        Statistics(db).run(customersBy(QStringLiteral("city")), result);
        QVERIFY(result.isOpen());
        QCOMPARE(result.count(), 2);
        // The result's columns are named xnum for the key and ynum for the measure, and code bound
        // to the dataset reads them by these names. 上海 has two customers and so comes before 北京
        // with one.
        QCOMPARE(result.fieldValue(0, QStringLiteral("xnum")).toString(), QStringLiteral("上海"));
        QCOMPARE(result.fieldValue(0, QStringLiteral("ynum")).toInt(), 2);
        QCOMPARE(result.fieldValue(1, QStringLiteral("xnum")).toString(), QStringLiteral("北京"));
        QCOMPARE(result.fieldValue(1, QStringLiteral("ynum")).toInt(), 1);

        // A statement the database refuses stops the run and leaves the dataset closed.
        StatisticsRun broken = customersBy(QStringLiteral("city"));
        // The name is a plain identifier and passes the check on names, so it is the database that
        // fails on it. That is why a DbError is expected here and not std::invalid_argument.
        broken.measure = StatisticsMeasure::sum(QStringLiteral("nosuchcolumn"));
        QVERIFY_THROWS_EXCEPTION(DbError, Statistics(db).run(broken, result));
        // The dataset still held the two rows of the run before. It must not stay open with them,
        // or a grid would go on showing an answer to a different question.
        QVERIFY(!result.isOpen());
    }

    // The grouped pass against one sub-query per key, on keys that are empty, differ only in
    // blanks, fall out of scope or are days, with counts and with sums.
    void groupedPassMatchesOneSubQueryPerKey_data()
    {
        // Empty texts choose the simpler form: no measureTable means the key table itself, no
        // summed column means a count, and no fill means that the keys are taken from the whole
        // column. The expected lists are ordered by value downwards and then by key.
        QTest::addColumn<QString>("keyTable");
        QTest::addColumn<QString>("keyColumn");
        QTest::addColumn<bool>("dateKeys");
        QTest::addColumn<QString>("measureTable");
        QTest::addColumn<QString>("summed");
        QTest::addColumn<QString>("fill");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<QStringList>("expected");

        const QVariantList none;
        // Customers 1 and 2 give 北京=2 and customer 3 gives 上海=1. The customers in 广州 and 深圳 belong
        // to others, so these keys stay with 0 and are ordered between themselves by key.
        QTest::newRow("regions, one rep")
            << "customer" << "city" << false << "" << "" << "" << " AND nowman = ?"
            << QVariantList{QStringLiteral("张三")}
            << QStringList{"北京=2", "上海=1", "广州=0", "深圳=0"};
        // Without a condition customer 9 counts as well, which raises 北京 to 3.
        QTest::newRow("regions, whole team")
            << "customer" << "city" << false << "" << "" << "" << "" << none
            << QStringList{"北京=3", "上海=1", "广州=1", "深圳=1"};
        // Customer 8 alone belongs to 储备, so 深圳 leads and the other three tie at 0 in key order.
        QTest::newRow("regions, reserve pool")
            << "customer" << "city" << false << "" << "" << "" << " AND nowman = ?"
            << QVariantList{QStringLiteral("储备")}
            << QStringList{"深圳=1", "上海=0", "北京=0", "广州=0"};
        // The placeholder in the fill gets its date in the test body, and params holds just the
        // values of the measure condition, in the order of its placeholders. The days of 2022 and
        // 2023 fall outside the range; 2024-11-21 is inside it but belongs to another rep, hence
        // 0.
        QTest::newRow("days in a range, one rep")
            << "customer" << "collectdate" << true << "" << "" << " AND collectdate >= ?"
            << " AND nowman = ? AND collectdate >= ?"
            << QVariantList{QStringLiteral("张三"), QDate(2024, 1, 1)}
            << QStringList{"2024-03-05=2", "2024-11-20=1", "2024-11-21=0"};
        // Days of the whole column: found by seeks, rows without a day give none.
        QTest::newRow("every day, one rep")
            << "customer" << "collectdate" << true << "" << "" << "" << " AND nowman = ?"
            << QVariantList{QStringLiteral("张三")}
            << QStringList{"2024-03-05=2", "2023-06-01=1", "2024-11-20=1", "2022-02-02=0",
                           "2024-11-21=0"};
        // Each day is counted whoever owns the customer, so the 0 rows of the case above become 1
        // and the four ties follow each other by date.
        QTest::newRow("every day, whole team")
            << "customer" << "collectdate" << true << "" << "" << "" << "" << none
            << QStringList{"2024-03-05=2", "2022-02-02=1", "2023-06-01=1", "2024-11-20=1",
                           "2024-11-21=1"};
        // 甲 gets 100.5 plus the 50 stored under " 甲" with a leading blank; the 70 of 2023 is out.
        // 丙 has an order without a sum and 丁 has no order: both end as null, and 丁 precedes 丙 by
        // key.
        QTest::newRow("sums of another table's rows")
            << "users" << "xsdb" << false << "orders" << "tlsum" << ""
            << " AND orders.orderyear = ?" << QVariantList{QStringLiteral("2024")}
            << QStringList{"乙=300", "甲=150.5", "丁=", "丙="};
        // All years count here, so 甲 has three orders. The order of 丙 counts although its sum is
        // NULL, because the count is of rows and not of values.
        QTest::newRow("counts of another table's rows")
            << "users" << "xsdb" << false << "orders" << "" << "" << "" << none
            << QStringList{"甲=3", "丙=1", "乙=1", "丁=0"};
    }
    void groupedPassMatchesOneSubQueryPerKey()
    {
        QFETCH(QString, keyTable);
        QFETCH(QString, keyColumn);
        QFETCH(bool, dateKeys);
        QFETCH(QString, measureTable);
        QFETCH(QString, summed);
        QFETCH(QString, fill);
        QFETCH(QString, condition);
        QFETCH(QVariantList, params);
        QFETCH(QStringList, expected);

        TestDatabase tdb;
        Database& db = tdb.db();
        addCustomer(db, 1, QStringLiteral("北京"), QStringLiteral("张三"), QDate(2024, 3, 5));
        addCustomer(db, 2, QStringLiteral(" 北京 "), QStringLiteral("张三"), QDate(2024, 3, 5));
        addCustomer(db, 3, QStringLiteral("上海  "), QStringLiteral("张三"), QDate(2023, 6, 1));
        addCustomer(db, 4, QStringLiteral("广州"), QStringLiteral("李四"), QDate(2024, 11, 21));
        addCustomer(db, 5, QStringLiteral(""), QStringLiteral("张三"), QDate(2024, 11, 20));
        addCustomer(db, 6, QVariant(), QStringLiteral("张三"));
        addCustomer(db, 7, QStringLiteral("   "), QStringLiteral("张三"));
        addCustomer(db, 8, QStringLiteral("深圳"), QStringLiteral("储备"));
        addCustomer(db, 9, QStringLiteral("北京"), QStringLiteral("李四"), QDate(2022, 2, 2));
        int userId = 0;
        for (const char* rep : {"甲", "乙", "丙", "丁"})
            db.exec(QStringLiteral("INSERT INTO users (userID, username, xsdb) VALUES (?, ?, ?)"),
                    {++userId, QString::fromUtf8(rep), QString::fromUtf8(rep)});
        int orderId = 0;
        auto order = [&](const char* rep, const QVariant& sum, const char* year) {
            db.exec(QStringLiteral("INSERT INTO orders (orderID, xsdb, tlsum, orderyear) "
                                   "VALUES (?, ?, ?, ?)"),
                    {++orderId, QString::fromUtf8(rep), sum, QString::fromUtf8(year)});
        };
        order("甲", 100.5, "2024");
        order("乙", 300, "2024");
        order(" 甲", 50, "2024");
        order("甲", 70, "2023");
        // A null variant that still carries the type double: the order row exists, but its sum is
        // NULL. This separates a null sum over existing rows from one over no rows.
        order("丙", QVariant(QMetaType::fromType<double>()), "2024");

        StatisticsRun run;
        run.keyTable = keyTable;
        run.keyColumn = keyColumn;
        run.keyKind = dateKeys ? StatisticsRun::KeyKind::Date : StatisticsRun::KeyKind::Text;
        run.measureTable = measureTable;
        // The key column's name is used in the measure table too, which works because xsdb exists
        // in both users and orders.
        run.measureColumn = measureTable.isEmpty() ? QString() : keyColumn;
        run.measure = summed.isEmpty() ? StatisticsMeasure::count() : StatisticsMeasure::sum(summed);
        // The date is bound only when there is a placeholder for it; with an empty fill the
        // condition stays as it was, without parameters.
        if (!fill.isEmpty())
            run.fillCondition = {fill, {QDate(2024, 1, 1)}};
        run.measureCondition = {condition, params};

        // This has to run before measuredPerKey, which takes its keys from the flb filled here.
        const QList<StatisticsRow> grouped = Statistics(db).run(run);
        QCOMPARE(texts(grouped), expected);
        QCOMPARE(texts(measuredPerKey(db, run)), expected);
        // The same kind of value too: a count stays an integer, an empty sum has no value.
        const QList<StatisticsRow> perKey = measuredPerKey(db, run);
        // Both lists have matched expected by now, since a failed QCOMPARE leaves the function, so
        // they are of equal length and the index is valid for both.
        for (int i = 0; i < grouped.size(); ++i) {
            QCOMPARE(grouped.at(i).value.isNull(), perKey.at(i).value.isNull());
            // Where there is no value, being null is all that is compared; the type is checked for
            // real values.
            if (!perKey.at(i).value.isNull())
                QCOMPARE(grouped.at(i).value.typeId(), perKey.at(i).value.typeId());
        }
    }

    // The days or the regions of a whole table's column are sought in its index, one seek per
    // value: the rows themselves are not read to find them. Values differing only in blanks
    // still make one key, and no value (NULL, '') makes none.
    void keysOfAWholeColumnAreSoughtInTheIndex_data()
    {
        QTest::addColumn<QString>("column");
        // The key kind travels as an int and is cast back to KeyKind in the test body.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("expected");
        // 2024-03-02 is the day of rows 1, 4 and 7. Row 7 has an empty city but still counts for
        // its day, and row 6 has no day and counts nowhere.
        QTest::newRow("days") << "collectdate" << int(StatisticsRun::KeyKind::Date)
                              << QStringList{"2024-03-02=3", "2024-03-03=2", "2024-03-01=1"};
        // 上海 joins rows 4 and 5, one of them stored with blanks around it. Rows 6 and 7 hold NULL
        // and an empty text and make no region.
        QTest::newRow("regions") << "city" << int(StatisticsRun::KeyKind::Text)
                                 << QStringList{"北京=3", "上海=2"};
    }

    void keysOfAWholeColumnAreSoughtInTheIndex()
    {
        QFETCH(QString, column);
        QFETCH(int, kind);
        QFETCH(QStringList, expected);
        TestDatabase tdb;
        Database& db = tdb.db();
        const QList<std::pair<QVariant, QVariant>> rows = {
            {QStringLiteral("北京"), QDate(2024, 3, 2)},  {QStringLiteral("北京"), QDate(2024, 3, 3)},
            {QStringLiteral("北京"), QDate(2024, 3, 1)},  {QStringLiteral(" 上海 "), QDate(2024, 3, 2)},
            {QStringLiteral("上海"), QDate(2024, 3, 3)},  {QVariant(), QVariant()},
            {QStringLiteral(""), QDate(2024, 3, 2)}};
        // The custID runs from 1, so customer id is entry id - 1 of the list.
        for (int id = 1; id <= rows.size(); ++id)
            addCustomer(db, id, rows.at(id - 1).first, QStringLiteral("张三"), rows.at(id - 1).second);
        QStringList fills;
        // Collects the statements that fill flb, so that the plan is asked for exactly the SQL the
        // run sent and not for a copy of it written here.
        db.setStatementObserver([&fills](const QString& sql, const QVariantList&) {
            if (sql.startsWith(QStringLiteral("INSERT INTO flb")))
                fills.append(sql);
        });
        StatisticsRun run = customersBy(column);
        run.keyKind = StatisticsRun::KeyKind(kind);
        QCOMPARE(texts(Statistics(db).run(run)), expected);
        // The observer is taken off once the run is over, so that what follows adds nothing to the
        // list.
        db.setStatementObserver({});
        // One statement has to fill in all keys. A fill with one INSERT per key would give three
        // entries for the days.
        QCOMPARE(fills.size(), 1);

        // A table this small is read whole on PostgreSQL unless told not to.
        const QString text = TestDatabase::planOf(db, {fills.first(), {}});
        // The index is named after the column, ix_customer_collectdate for the days and
        // ix_customer_city for the regions.
        QVERIFY2(text.contains(QStringLiteral("ix_customer_") + column), qPrintable(text));
        // Sought, not read from end to end.
        QVERIFY2(text.contains(QStringLiteral("SEARCH customer"))
                     || text.contains(QStringLiteral("Index Cond")),
                 qPrintable(text));
        // The two engines word their plans differently: SQLite writes SEARCH or SCAN, PostgreSQL
        // writes Index Cond or Seq Scan. Both wordings are tested, so the same check serves either
        // engine.
        QVERIFY2(!text.contains(QStringLiteral("SCAN customer"))
                     && !text.contains(QStringLiteral("Seq Scan on customer")),
                 qPrintable(text));
    }

    // A rep's own customers counted by day: the count comes from the index of the rep and the
    // day alone, not from each customer's row (a rep of a large team has 20 000 of them, spread
    // over the whole table).
    void aRepsCustomersByDayAreCountedFromTheIndex()
    {
        TestDatabase tdb;
        Database& db = tdb.db();
        const QList<std::pair<const char*, QVariant>> rows = {
            {"张三", QDate(2024, 3, 2)}, {"李四", QDate(2024, 3, 2)}, {"张三", QDate(2024, 3, 2)},
            {"张三", QDate(2024, 3, 1)}, {"李四", QDate(2024, 3, 3)}, {"张三", QVariant()}};
        for (int id = 1; id <= rows.size(); ++id)
            addCustomer(db, id, QStringLiteral("北京"), QString::fromUtf8(rows.at(id - 1).first),
                        rows.at(id - 1).second);
        QString measure;
        // The measuring statement is recognised by how it begins. If that beginning changes in the
        // service, measure stays empty and the check after the run reports it.
        db.setStatementObserver([&measure](const QString& sql, const QVariantList&) {
            if (sql.startsWith(QStringLiteral("SELECT x.xnum")))
                measure = sql;
        });
        StatisticsRun run = customersBy(QStringLiteral("collectdate"));
        run.keyKind = StatisticsRun::KeyKind::Date;
        run.measureCondition = {QStringLiteral(" AND nowman = ?"), {QStringLiteral("张三")}};
        // 2024-03-03 has a customer of 李四 only and stays with 0. The customer of 张三 without a day
        // is counted under none of the keys.
        QCOMPARE(texts(Statistics(db).run(run)),
                 (QStringList{"2024-03-02=2", "2024-03-01=1", "2024-03-03=0"}));
        db.setStatementObserver({});
        QVERIFY(!measure.isEmpty());

        // The statement needs its parameter again, so the run's own params go with it.
        const QString text = TestDatabase::planOf(db, {measure, run.measureCondition.params});
        // SQLite says COVERING INDEX when the index alone answers the query, so there the test
        // proves that no customer row is read. On PostgreSQL it checks just that this index is
        // used.
        QVERIFY2(text.contains(db.engine() == orb::SqlEngine::SQLite
                                   ? QStringLiteral("COVERING INDEX ix_customer_nowman_custid_collectdate")
                                   : QStringLiteral("ix_customer_nowman_custid_collectdate")),
                 qPrintable(text));
    }

    // Keys from an option list in the list's order, the measure a row-by-row product summed
    // over another table: every option stays in its place, with no value where nothing matches.
    void optionKeysAsFilledWithProductMeasure_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<QStringList>("expected");
        // 初期沟通 sums 0.5 * 100 + 0.2 * 50 = 60, and 方案报价 is 0.5 * 500 = 250. The rows stay in list
        // order although 250 is the larger value.
        QTest::newRow("every opportunity")
            << "" << QVariantList{}
            << QStringList{"初期沟通=60", "需求确认=", "方案报价=250", "签约="};
        // Of the two opportunities in 初期沟通 the one of 乙 remains, 0.2 * 50 = 10.
        QTest::newRow("one rep") << " AND xsdb = ?" << QVariantList{QStringLiteral("乙")}
                                 << QStringList{"初期沟通=10", "需求确认=", "方案报价=", "签约="};
        QTest::newRow("nothing matches") << " AND xsdb = ?" << QVariantList{QStringLiteral("无人")}
                                         << QStringList{"初期沟通=", "需求确认=", "方案报价=", "签约="};
    }
    void optionKeysAsFilledWithProductMeasure()
    {
        QFETCH(QString, condition);
        QFETCH(QVariantList, params);
        QFETCH(QStringList, expected);
        TestDatabase tdb;
        Database& db = tdb.db();
        // Entered out of name order, one twice, one blank, and another category between.
        db.exec(QStringLiteral("DELETE FROM items"));
        // The number rises across both categories, so the options of 销售进程 get 1, 3, 4, 5, 6 and 7.
        // The order must come from comparing these numbers, not from their being consecutive.
        int sortID = 0;
        auto option = [&](const char* category, const char* item) {
            db.exec(QStringLiteral("INSERT INTO items (sortID, fields, items) VALUES (?, ?, ?)"),
                    {++sortID, QString::fromUtf8(category), QString::fromUtf8(item)});
        };
        option("销售进程", "初期沟通");
        option("原因分析", "价格");
        option("销售进程", "需求确认");
        option("销售进程", "");
        option("销售进程", "方案报价");
        // The second entry of this option has sortID 6, after 方案报价 with 5. The expected lists put
        // it second, so a repeated option keeps the place of its first entry, 3, and appears once.
        option("销售进程", "需求确认");
        option("销售进程", "签约");
        int id = 0;
        auto opportunity = [&](const char* step, double rate, double sum, const char* rep) {
            db.exec(QStringLiteral("INSERT INTO opportunity (optyID, sellstep, sussrate, sellsum, "
                                   "xsdb) VALUES (?, ?, ?, ?, ?)"),
                    {++id, QString::fromUtf8(step), rate, sum, QString::fromUtf8(rep)});
        };
        opportunity("初期沟通", 0.5, 100, "甲");
        opportunity("初期沟通", 0.2, 50, "乙");
        opportunity("方案报价", 0.5, 500, "甲");
        opportunity("价格", 1, 999, "甲"); // not a step

        StatisticsRun run;
        run.keyTable = QStringLiteral("items");
        run.keyColumn = QStringLiteral("items");
        run.fillCondition = {QStringLiteral(" AND fields = ?"), {QStringLiteral("销售进程")}};
        // As-filled order replaces the sorting by value and needs fillOrderColumn to say what the
        // order is.
        run.keyOrder = StatisticsRun::KeyOrder::AsFilled;
        run.fillOrderColumn = QStringLiteral("sortID");
        run.measureTable = QStringLiteral("opportunity");
        run.measureColumn = QStringLiteral("sellstep");
        run.measure = StatisticsMeasure::product(QStringLiteral("sussrate"),
                                                 QStringLiteral("sellsum"));
        run.measureCondition = {condition, params};

        QCOMPARE(texts(Statistics(db).run(run)), expected);
        // A count keeps the fill order too, with 0 for an option without rows.
        run.measure = StatisticsMeasure::count();
        // The values are written with toString here, not through texts, so a count has to read "0"
        // by itself, while a null would read as an empty text.
        QStringList counts;
        for (const StatisticsRow& r : Statistics(db).run(run))
            counts << r.key + QLatin1Char('=') + r.value.toString();
        QCOMPARE(counts.size(), 4);
        // The count of the first option depends on the data row, 2, 1 or 0, so its key alone is
        // compared. The options checked next have no opportunity in any data row.
        QCOMPARE(counts.first().section(QLatin1Char('='), 0, 0), QStringLiteral("初期沟通"));
        QCOMPARE(counts.at(1), QStringLiteral("需求确认=0"));
        QCOMPARE(counts.last(), QStringLiteral("签约=0"));

        // Without an order column an as-filled run is refused before anything runs.
        run.fillOrderColumn.clear();
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Statistics(db).run(run));
    }

    void namesMustBePlainIdentifiers_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("summed");
        // Names stand in the SQL text itself, since a placeholder can bind a value but not a table
        // or a column. Each row spoils one of the names and keeps the others valid.
        QTest::newRow("table") << "customer; DROP TABLE users" << "city" << "";
        QTest::newRow("key column") << "customer" << "city) FROM users --" << "";
        QTest::newRow("summed column") << "customer" << "city" << "x) FROM users --";
        QTest::newRow("product factor") << "customer" << "city" << "*";
    }
    void namesMustBePlainIdentifiers()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, summed);
        TestDatabase tdb;
        addCustomer(tdb.db(), 1, QStringLiteral("北京"), QStringLiteral("张三"));
        StatisticsRun run;
        run.keyTable = table;
        run.keyColumn = column;
        // The star is a mark for this test and never reaches the run: it asks for a product whose
        // first factor is a valid column and whose second is not.
        if (summed == QStringLiteral("*"))
            run.measure = StatisticsMeasure::product(QStringLiteral("custID"),
                                                     QStringLiteral("1) FROM users --"));
        else if (!summed.isEmpty())
            run.measure = StatisticsMeasure::sum(summed);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Statistics(tdb.db()).run(run));
        // The query can succeed only if table users still exists, and the count is 0 because this
        // test adds no user.
        QCOMPARE(tdb.db().scalar(QStringLiteral("SELECT count(*) FROM users")).toInt(), 0);
    }
};

ORB_GUILESS_TEST(TestStatistics)
} // namespace tst_statistics
#include "tst_statistics.moc"
