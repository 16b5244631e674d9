#include "core/statistics/Statistics.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "support/TestDatabase.h"

#include <QTest>

#include <stdexcept>

using orb::Database;
using orb::Dataset;
using orb::DbError;
using orb::Statistics;
using orb::StatisticsMeasure;
using orb::StatisticsRow;
using orb::StatisticsRun;
using orb::test::TestDatabase;

namespace {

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
    QStringList out;
    for (const StatisticsRow& r : rows)
        out.append(r.key + QLatin1Char('=')
                   + (r.value.isNull() ? QString() : QString::number(r.value.toDouble())));
    return out;
}

StatisticsRun customersBy(const QString& column)
{
    StatisticsRun run;
    run.keyTable = QStringLiteral("customer");
    run.keyColumn = column;
    run.measure = StatisticsMeasure::count();
    return run;
}

} // namespace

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
        addCustomer(db, 5, QStringLiteral(""), QStringLiteral("张三"));
        addCustomer(db, 6, QVariant(), QStringLiteral("张三"));
        addCustomer(db, 7, QStringLiteral("   "), QStringLiteral("张三"));
        addCustomer(db, 8, QStringLiteral("深圳"), QStringLiteral("张三"));

        StatisticsRun run = customersBy(QStringLiteral("city"));
        run.fillCondition = {QStringLiteral(" AND custID <> ?"), {8}};
        run.measureCondition = {QStringLiteral(" AND nowman = ?"), {QStringLiteral("张三")}};

        const QList<StatisticsRow> rows = Statistics(db).run(run);
        QCOMPARE(texts(rows), (QStringList{"北京=2", "上海=1", "广州=0"}));
    }

    void dateKeysAreDays()
    {
        TestDatabase tdb;
        Database& db = tdb.db();
        addCustomer(db, 1, QStringLiteral("北京"), QStringLiteral("张三"), QDate(2024, 3, 5));
        addCustomer(db, 2, QStringLiteral("北京"), QStringLiteral("张三"), QDate(2024, 3, 5));
        addCustomer(db, 3, QStringLiteral("北京"), QStringLiteral("张三"), QDate(2024, 11, 20));
        addCustomer(db, 4, QStringLiteral("北京"), QStringLiteral("李四"), QDate(2023, 1, 9));
        addCustomer(db, 5, QStringLiteral("北京"), QStringLiteral("张三"), QVariant());

        StatisticsRun run = customersBy(QStringLiteral("collectdate"));
        run.keyKind = StatisticsRun::KeyKind::Date;
        run.fillCondition = {QStringLiteral(" AND collectdate >= ?"), {QDate(2024, 1, 1)}};
        run.measureCondition = {QStringLiteral(" AND nowman = ?"), {QStringLiteral("张三")}};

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
        auto order = [&](int oid, const char* rep, double sum, const char* month) {
            db.exec(QStringLiteral("INSERT INTO orders (orderID, xsdb, tlsum, orderyear, ordermonth) "
                                   "VALUES (?, ?, ?, '2024', ?)"),
                    {oid, QString::fromUtf8(rep), sum, QString::fromUtf8(month)});
        };
        order(1, "甲", 100.5, "3");
        order(2, "乙", 300, "3");
        order(3, "甲", 50, "3");
        order(4, "丙", 999, "4");

        StatisticsRun run;
        run.keyTable = QStringLiteral("users");
        run.keyColumn = QStringLiteral("xsdb");
        run.measureTable = QStringLiteral("orders");
        run.measureColumn = QStringLiteral("xsdb");
        run.measure = StatisticsMeasure::sum(QStringLiteral("tlsum"));
        run.measureCondition = {QStringLiteral(" AND orders.orderyear = ? AND orders.ordermonth = ?"),
                                {QStringLiteral("2024"), QStringLiteral("3")}};

        QCOMPARE(texts(Statistics(db).run(run)), (QStringList{"乙=300", "甲=150.5", "丙="}));
    }

    // Every run starts from an empty table: the keys of the run before never come back.
    void eachRunStartsEmpty()
    {
        TestDatabase tdb;
        Database& db = tdb.db();
        addCustomer(db, 1, QStringLiteral("北京"), QStringLiteral("张三"));
        db.exec(QStringLiteral("INSERT INTO flb (xnum) VALUES ('旧的')"));
        Statistics stats(db);
        QCOMPARE(texts(stats.run(customersBy(QStringLiteral("city")))), QStringList{"北京=1"});
        QCOMPARE(texts(stats.run(customersBy(QStringLiteral("nowman")))), QStringList{"张三=1"});
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM flb")).toInt(), 1);
    }

    void nothingToGroupGivesNoRows()
    {
        TestDatabase tdb;
        Database& db = tdb.db();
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
        Dataset result(&db, QStringLiteral("ADOQuery17"));

        Statistics(db).run(customersBy(QStringLiteral("city")), result);
        QVERIFY(result.isOpen());
        QCOMPARE(result.count(), 2);
        QCOMPARE(result.fieldValue(0, QStringLiteral("xnum")).toString(), QStringLiteral("上海"));
        QCOMPARE(result.fieldValue(0, QStringLiteral("ynum")).toInt(), 2);
        QCOMPARE(result.fieldValue(1, QStringLiteral("xnum")).toString(), QStringLiteral("北京"));
        QCOMPARE(result.fieldValue(1, QStringLiteral("ynum")).toInt(), 1);

        // A statement the database refuses stops the run and leaves the dataset closed.
        StatisticsRun broken = customersBy(QStringLiteral("city"));
        broken.measure = StatisticsMeasure::sum(QStringLiteral("nosuchcolumn"));
        QVERIFY_THROWS_EXCEPTION(DbError, Statistics(db).run(broken, result));
        QVERIFY(!result.isOpen());
    }

    void namesMustBePlainIdentifiers_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("summed");
        QTest::newRow("table") << "customer; DROP TABLE users" << "city" << "";
        QTest::newRow("key column") << "customer" << "city) FROM users --" << "";
        QTest::newRow("summed column") << "customer" << "city" << "x) FROM users --";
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
        if (!summed.isEmpty())
            run.measure = StatisticsMeasure::sum(summed);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Statistics(tdb.db()).run(run));
        QCOMPARE(tdb.db().scalar(QStringLiteral("SELECT count(*) FROM users")).toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TestStatistics)
#include "tst_statistics.moc"
