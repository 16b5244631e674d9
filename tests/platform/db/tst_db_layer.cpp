/*
 * Runs a Qt Test suite over the orb database layer: bound values, dialect expressions, row
 * readers, prepared statements, connections, nested transactions, id allocation and the reading of
 * stored values. Most database tests create an empty TestDatabase of their own, build the customer
 * table in it and judge the layer by what its calls return or throw. The same test bodies serve
 * SQLite and PostgreSQL; where the engines differ, a test branches on db.engine() or skips itself.
 * The test class has no fields, so nothing passes from one test to the next, and a slot ending in
 * _data only supplies the rows for the slot of the same name. Several tests include a control
 * case, so that a check which could not fail would be noticed.
 */
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Dialect.h"
#include "platform/db/IdAllocator.h"
#include "platform/db/Transaction.h"
#include "platform/db/TruthValue.h"
#include "platform/ui/ErrorReport.h"
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"
#include "support/TestRunner.h"

#include <QSqlField>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

#include <filesystem>

namespace tst_db_layer {

using orb::Database;
using orb::DbError;
using orb::Dialect;
using orb::IdAllocator;
using orb::SqlEngine;
using orb::Transaction;
using orb::test::TestDatabase;

namespace {

// SQLite has no date type of its own, so dates live there as text, while PostgreSQL gets a real
// DATE. A test that needs a QDate back therefore passes the value through orb::toDate instead of
// relying on the type the driver returns.
QString dateType(SqlEngine engine)
{
    return engine == SqlEngine::PostgreSQL ? QStringLiteral("DATE") : QStringLiteral("TEXT");
}

// A customer table of our own, so that a pasted "DROP TABLE customer" would have a victim.
void createCustomers(Database& db)
{
    // Other tests depend on this exact shape: three columns in this order, and custID as the only
    // unique column, which is what the clash tests collide on. The names are unquoted, so
    // PostgreSQL folds them to lower case (custID becomes custid); tests that look at names either
    // lower them or call setCanonicalNames first.
    db.exec(QStringLiteral("CREATE TABLE customer (custID INTEGER PRIMARY KEY, namefull TEXT, "
                           "lastdate %1)")
                .arg(dateType(db.engine())));
}

// The permission bits of a file, as ls shows them.
int modeOf(const QString& path)
{
    // The result is compared with octal literals such as 0600. A missing file has the permissions
    // perms::unknown, which the mask turns into 07777, so it cannot pass for either of the modes
    // the tests expect.
    return int(std::filesystem::status(path.toStdString()).permissions()
               & std::filesystem::perms::all);
}

qint64 countRows(Database& db, const QString& table)
{
    // A table name cannot be bound as a value, so it is spliced into the text; pass only names
    // written in the tests themselves.
    return db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toLongLong();
}

// Takes the query by value, so a caller with a named query has to move it in, and the query is
// gone when this returns. Values come back as text: the key 3 is compared as "3", and a null reads
// as an empty string.
QStringList names(orb::QueryRows query)
{
    QStringList result;
    while (query.next())
        result.append(query.value(0).toString());
    return result;
}

// readRows against a query of the same statement: the same names, the same columns declared
// as text, and each value of the same type, nullness and value.
void compareReadRowsWithQuery(Database& db, const QString& sql, const QVariantList& params)
{
    // The query is the reference here and readRows is what is being tested. QCOMPARE returns only
    // from this helper, so a caller has to ask QTest::currentTestFailed() before it goes on.
    orb::QueryRows query = db.query(sql, params);
    QStringList expectedFields;
    QVector<bool> expectedText;
    // Names and types are taken from the record before the first next(), so they are compared even
    // when the statement gives no row.
    for (int i = 0; i < query.record().count(); ++i) {
        expectedFields << query.record().fieldName(i);
        expectedText << (query.record().field(i).metaType().id() == QMetaType::QString);
    }
    QList<QVariantList> expected;
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < expectedFields.size(); ++i)
            row << query.value(i);
        expected << row;
    }
    QStringList fields;
    QList<QVariantList> rows;
    orb::RowShape shape;
    // Appending the vector keeps a copy of its own for each row, so the row stays as it was
    // whatever the reader does with its vector afterwards.
    db.readRows(sql, params, fields, [&rows](QVector<QVariant>& values) { rows << values; }, &shape);
    QCOMPARE(fields, expectedFields);
    QCOMPARE(shape.text, expectedText);
    // The sizes have to be compared before the loops: these run over rows and fields, and a failed
    // QCOMPARE leaves the function before expected.at(r) could go out of range.
    QCOMPARE(rows.size(), expected.size());
    for (qsizetype r = 0; r < rows.size(); ++r) {
        for (qsizetype c = 0; c < fields.size(); ++c) {
            const QVariant& got = rows.at(r).at(c);
            const QVariant& want = expected.at(r).at(c);
            // Comparing the values alone would let differences through: a QVariant holding int 1
            // equals one holding a 64-bit 1, and a null text equals an empty one. Type and
            // nullness are therefore checked on their own first.
            QCOMPARE(got.typeId(), want.typeId());
            QCOMPARE(got.isNull(), want.isNull());
            QCOMPARE(got, want);
        }
    }

    // A reader that wants only the first column after the first row gets the others null.
    orb::RowShape firstOnly;
    QList<QVariantList> narrowed;
    db.readRows(sql, params, fields, [&](QVector<QVariant>& values) {
        narrowed << values;
        // The callback changes the very shape object that was handed to readRows, so the choice
        // takes effect while the read is under way. With three columns the marks become false,
        // true, true; setting them again on later rows changes nothing. At least one column is
        // needed, or the index 0 below would be out of range.
        firstOnly.unwanted = QVector<bool>(values.size(), true);
        firstOnly.unwanted[0] = false;
    }, &firstOnly);
    QCOMPARE(narrowed.size(), expected.size());
    for (qsizetype r = 0; r < narrowed.size(); ++r) {
        QCOMPARE(narrowed.at(r).at(0), expected.at(r).at(0));
        for (qsizetype c = 1; c < fields.size(); ++c) {
            // Row 0 was delivered before the callback had marked anything, so it is still
            // complete. From row 1 on, an unwanted column must be an invalid QVariant, not merely
            // a typed null.
            if (r == 0)
                QCOMPARE(narrowed.at(r).at(c), expected.at(r).at(c));
            else
                QVERIFY(!narrowed.at(r).at(c).isValid());
        }
    }
}

} // namespace

// Qt Test calls each private slot in turn, and runs a slot once per row where its _data slot gives
// rows. A failed QVERIFY or QCOMPARE, like QSKIP, simply returns from the slot, so whatever must
// be undone has to hang on the destructor of a local, as an uncommitted Transaction does.
class TestDbLayer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before each test and each data row, and does not run the test if it fails.
    // The SQLite driver is needed even when the suite runs on PostgreSQL, because the connection
    // tests open SQLite files directly.
    void init() { QVERIFY(QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))); }

    // ---- bound values: a hostile text is data, never SQL -------------------------------------

    void hostileValuesRoundTrip_data()
    {
        // Each row pairs a text with a decoy that a careless search would find as well. Unescaped,
        // the pattern for "100%" is "%100%%", which also matches "1000"; likewise the underscore
        // in "a_b" stands for any one character and matches "aXb".
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("decoy"); // what an unescaped contains-pattern would also hit
        QTest::newRow("quote") << QStringLiteral("O'Brien 贸易") << QStringLiteral("OBrien 贸易");
        QTest::newRow("percent") << QStringLiteral("100%") << QStringLiteral("1000");
        QTest::newRow("underscore") << QStringLiteral("a_b") << QStringLiteral("aXb");
        // Here the text contains the escape character itself. "wow!_" has to become "%wow!!!_%":
        // "!!" for the exclamation mark and "!_" for the underscore. Escaping only the underscore
        // would leave the first mark to be read as the start of an escape.
        QTest::newRow("escape char") << QStringLiteral("wow!_") << QStringLiteral("wow!x");
        QTest::newRow("injection") << QStringLiteral("'; DROP TABLE customer; --")
                                   << QStringLiteral("x; DROP TABLE customer; --");
        QTest::newRow("all at once") << QStringLiteral("O'Brien 100%_a'; DROP TABLE customer; --")
                                     << QStringLiteral("O'Brien 1000xa'; DROP TABLE customer; --");
    }
    void hostileValuesRoundTrip()
    {
        QFETCH(QString, value);
        QFETCH(QString, decoy);
        orb::test::TestEnvironment env;
        TestDatabase tdb(TestDatabase::Content::Empty);
        Database& db = tdb.db();
        createCustomers(db);
        // Once through a list's post, once through a plain statement.
        orb::Dataset list(&db, QStringLiteral("ADOQuery2"));
        list.setTable(QStringLiteral("customer"));
        // No customer has the key 0, so the list opens empty but knows its columns, which is
        // enough to insert through it.
        list.open(QStringLiteral("SELECT custID, namefull FROM customer WHERE custID = 0"));
        QVERIFY(list.insert());
        list.setField(QStringLiteral("namefull"), value);
        QVERIFY(list.post());
        // The test never sets custID; by the end of the post the list shows the key the new row
        // was given, which is 1 in an empty table. The decoy is then written with the key 2 by
        // hand.
        QCOMPARE(list.field(QStringLiteral("custID")).toInt(), 1);
        db.exec(QStringLiteral("INSERT INTO customer (custID, namefull) VALUES (?, ?)"),
                {2, decoy});

        // Two rows show that the table is still there after both texts went in and that the decoy
        // is really present, without which the searches below would prove nothing.
        QCOMPARE(countRows(db, QStringLiteral("customer")), 2);
        QCOMPARE(db.scalar(QStringLiteral("SELECT namefull FROM customer WHERE custID = ?"), {1})
                     .toString(),
                 value);
        QCOMPARE(names(db.query(QStringLiteral("SELECT namefull FROM customer WHERE namefull = ?"),
                                {value})),
                 QStringList{value});
        // The condition and the pattern belong together: the dialect writes the SQL around the
        // column name, and containsPattern escapes the text for it. The pattern itself is bound,
        // so it is not part of the statement text. Only the stored value may come back, not the
        // decoy.
        QCOMPARE(names(db.query(QStringLiteral("SELECT namefull FROM customer WHERE %1")
                                    .arg(db.dialect().containsCondition(QStringLiteral("namefull"))),
                                {Dialect::containsPattern(value)})),
                 QStringList{value});
        // The same search through named parameters.
        QCOMPARE(db.scalar(QStringLiteral("SELECT custID FROM customer WHERE namefull = :name"),
                           QVariantMap{{QStringLiteral("name"), value}})
                     .toInt(),
                 1);
    }

    // The first search differs from the stored text in case alone, the second gives a part from
    // its middle, and the last shows that equality still means the whole text.
    void textComparesIgnoreLetterCase()
    {
        TestDatabase tdb(TestDatabase::Content::Empty);
        Database& db = tdb.db();
        createCustomers(db);
        db.exec(QStringLiteral("INSERT INTO customer (custID, namefull) VALUES (1, ?)"),
                {QStringLiteral("Admin 张")});
        const Dialect& d = db.dialect();
        QCOMPARE(db.scalar(QStringLiteral("SELECT custID FROM customer WHERE %1")
                               .arg(d.equalsIgnoreCaseCondition(QStringLiteral("namefull"))),
                           {QStringLiteral("ADMIN 张")})
                     .toInt(),
                 1);
        QCOMPARE(db.scalar(QStringLiteral("SELECT custID FROM customer WHERE %1")
                               .arg(d.containsCondition(QStringLiteral("namefull"))),
                           {Dialect::containsPattern(QStringLiteral("dmin"))})
                     .toInt(),
                 1);
        // "ADMIN" is only the beginning of "Admin 张", so no row matches, and scalar answers a
        // result without rows with a null value.
        QVERIFY(db.scalar(QStringLiteral("SELECT custID FROM customer WHERE %1")
                              .arg(d.equalsIgnoreCaseCondition(QStringLiteral("namefull"))),
                          {QStringLiteral("ADMIN")})
                    .isNull());
    }

    // ---- dialect ------------------------------------------------------------------------------

    void datePartsAreTheSameText_data()
    {
        // The enum value travels as an int and is cast back in the test. Month and day are
        // expected with their leading zero, "03" and "05", so both engines have to give text of a
        // fixed width rather than a number.
        QTest::addColumn<int>("part");
        QTest::addColumn<QString>("expected");
        QTest::newRow("date") << int(Dialect::DatePart::Date) << QStringLiteral("2024-03-05");
        QTest::newRow("year-month") << int(Dialect::DatePart::YearMonth)
                                    << QStringLiteral("2024-03");
        QTest::newRow("year") << int(Dialect::DatePart::Year) << QStringLiteral("2024");
        QTest::newRow("month") << int(Dialect::DatePart::Month) << QStringLiteral("03");
        QTest::newRow("day") << int(Dialect::DatePart::Day) << QStringLiteral("05");
    }
    void datePartsAreTheSameText()
    {
        QFETCH(int, part);
        QFETCH(QString, expected);
        TestDatabase tdb(TestDatabase::Content::Empty);
        Database& db = tdb.db();
        createCustomers(db);
        db.exec(QStringLiteral("INSERT INTO customer (custID, lastdate) VALUES (1, ?)"),
                {QDate(2024, 3, 5)});
        // datePart returns an SQL expression, not a value, so it can stand in a select list as it
        // does here. The column behind it is DATE on one engine and TEXT on the other, yet the
        // resulting text must be the same.
        const QString expr =
            db.dialect().datePart(Dialect::DatePart(part), QStringLiteral("lastdate"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT %1 FROM customer").arg(expr)).toString(),
                 expected);
        // A bound date finds the row by its text part as well.
        QCOMPARE(db.scalar(QStringLiteral("SELECT custID FROM customer WHERE lastdate = ?"),
                           {QDate(2024, 3, 5)})
                     .toInt(),
                 1);
        QCOMPARE(orb::toDate(db.scalar(QStringLiteral("SELECT lastdate FROM customer"))),
                 QDate(2024, 3, 5));
    }

    // The engines disagree by default: SQLite takes null as the smallest value, so it comes last
    // in descending order, while PostgreSQL takes it as the largest and would put it first. With
    // June on row 3, January on row 1 and null on row 2, the order has to be 3, 1, 2.
    void descendingOrderPutsEmptyValuesLast()
    {
        TestDatabase tdb(TestDatabase::Content::Empty);
        Database& db = tdb.db();
        createCustomers(db);
        db.exec(QStringLiteral("INSERT INTO customer (custID, lastdate) VALUES (1, ?), (2, ?), "
                               "(3, ?)"),
                {QDate(2024, 1, 1), QVariant(), QDate(2024, 6, 1)});
        orb::QueryRows q = db.query(QStringLiteral("SELECT custID FROM customer ORDER BY %1")
                                   .arg(db.dialect().descendingNullsLast(QStringLiteral("lastdate"))));
        QCOMPARE(names(std::move(q)), QStringList({"3", "1", "2"}));
    }

    // A list of keys bound as one value reads back as (place, key) rows: in the list's order,
    // a key given twice twice, a list far longer than either engine's count of bound values.
    void keyListsReadBackInTheirOrder_data()
    {
        QTest::addColumn<QList<qint64>>("keys");
        QTest::newRow("none") << QList<qint64>{};
        QTest::newRow("one") << QList<qint64>{7};
        // 3000000000 does not fit into a signed 32-bit integer, whose largest value is 2147483647,
        // so this row fails if keys are narrowed anywhere on the way. The key 5 stands at places 1
        // and 3 and must come back at both.
        QTest::newRow("out of order, twice") << QList<qint64>{12, 5, 9, 5, 3000000000LL};
        QList<qint64> many;
        // Builds 300000, 299997 and so on down to 3. The keys descend, so a result that came back
        // sorted by key instead of by place would be noticed.
        for (qint64 k = 100000; k > 0; --k)
            many.append(k * 3);
        QTest::newRow("a hundred thousand") << many;
    }

    void keyListsReadBackInTheirOrder()
    {
        QFETCH(QList<qint64>, keys);
        TestDatabase tdb(TestDatabase::Content::Empty);
        Database& db = tdb.db();
        const Dialect& d = db.dialect();
        // The whole list goes in as a single bound value, which keyListTable turns into rows
        // inside the statement; the two calls must come from the same dialect. An empty list has
        // to give no rows rather than an error.
        orb::QueryRows q = db.query(QStringLiteral("SELECT k.pos, k.id FROM %1 k ORDER BY k.pos").arg(d.keyListTable()),
                               {d.keyListValue(keys)});
        QList<qint64> read;
        while (q.next()) {
            // Places count from 0 without gaps. The size of read before the append is the number
            // of rows seen so far, so for 12, 5, 9 the pairs are (0, 12), (1, 5) and (2, 9).
            QCOMPARE(q.value(0).toLongLong(), qint64(read.size()));
            read.append(q.value(1).toLongLong());
        }
        QCOMPARE(read, keys);
    }

    void escapeLikeMakesWildcardsLiteral()
    {
        // Character by character: 5 stays, "%" becomes "!%", "_" becomes "!_", "!" becomes "!!", x
        // stays, and a bare "%" is put on both ends. An empty text leaves just the two outer
        // marks, a pattern that matches any text that is not null.
        QCOMPARE(Dialect::containsPattern(QStringLiteral("5%_!x")), QStringLiteral("%5!%!_!!x%"));
        QCOMPARE(Dialect::containsPattern(QString()), QStringLiteral("%%"));
    }

    // ---- statements and errors ----------------------------------------------------------------

    void statementsReportRowsAndErrors()
    {
        TestDatabase tdb(TestDatabase::Content::Empty);
        Database& db = tdb.db();
        createCustomers(db);
        // exec returns the number of rows the statement touched: two inserted here, and two
        // updated below because both keys are greater than 0.
        QCOMPARE(db.exec(QStringLiteral("INSERT INTO customer (custID) VALUES (?), (?)"), {1, 2}),
                 2);
        QCOMPARE(db.exec(QStringLiteral("UPDATE customer SET namefull = ? WHERE custID > ?"),
                         {QStringLiteral("x"), 0}),
                 2);
        QVERIFY(db.scalar(QStringLiteral("SELECT namefull FROM customer WHERE custID = ?"), {9})
                    .isNull());
        try {
            db.exec(QStringLiteral("INSERT INTO nosuchtable (a) VALUES (?)"), {1});
            QFAIL("a statement on a missing table must throw");
        } catch (const DbError& e) {
            QVERIFY(e.message().contains(QLatin1String("nosuchtable"), Qt::CaseInsensitive));
            QCOMPARE(e.kind(), DbError::Kind::Other);
        }
        // tableColumns takes a name that cannot be bound, so a name with SQL behind it has to end
        // in a DbError. The next line shows that the real table still has its three columns.
        QVERIFY_THROWS_EXCEPTION(DbError, db.tableColumns(QStringLiteral("customer; --")));
        QCOMPARE(db.tableColumns(QStringLiteral("customer")).size(), 3);
        // Lowered before comparing because PostgreSQL reports the unquoted custID as custid, while
        // SQLite keeps the spelling of the CREATE statement.
        QCOMPARE(db.keyColumn(QStringLiteral("customer")).toLower(), QStringLiteral("custid"));
    }

    // A read whose rows stop on an error part-way fails, whichever way its rows are read: it never
    // ends as if its rows had ended. The rows before the error may come; never all ten.
    void aReadThatFailsOnTheWayIsNoEndOfRows_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("query, row by row") << QStringLiteral("query");
        QTest::newRow("query with named values") << QStringLiteral("named");
        QTest::newRow("readRows") << QStringLiteral("readRows");
        QTest::newRow("readTexts") << QStringLiteral("readTexts");
    }

    void aReadThatFailsOnTheWayIsNoEndOfRows()
    {
        QFETCH(QString, way);
        TestDatabase tdb(TestDatabase::Content::Empty);
        Database& db = tdb.db();
        // Rows 1 to 5, then an error computing row 6 (an integer overflow, a division by zero).
        const QString sql = db.engine() == SqlEngine::SQLite
            ? QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < :last) "
                             "SELECT CASE WHEN x > 5 THEN abs(x - x - 9223372036854775807 - 1) ELSE x END AS v "
                             "FROM n")
            : QStringLiteral("SELECT CASE WHEN x > 5 THEN 1 / (x - x) ELSE x END AS v "
                             "FROM generate_series(1, :last) AS x");
        // One statement text serves both styles: ":last" for named values, "?" for values by
        // position. In it x - x is 0 on each row, but it ties the error to the row; a constant 1 /
        // 0 could be worked out while the statement is planned, before any row was read. With 5 as
        // the last value no row passes 5, so the check at the end gets the first row, 1.
        const QString positional = QString(sql).replace(QStringLiteral(":last"), QStringLiteral("?"));
        int seen = 0;
        QStringList fields;
        try {
            if (way == QLatin1String("query")) {
                orb::QueryRows rows = db.query(positional, {10});
                while (rows.next())
                    ++seen;
            } else if (way == QLatin1String("named")) {
                orb::QueryRows rows = db.query(sql, QVariantMap{{QStringLiteral("last"), 10}});
                while (rows.next())
                    ++seen;
            } else if (way == QLatin1String("readRows")) {
                db.readRows(positional, {10}, fields, [&seen](QVector<QVariant>&) { ++seen; });
            } else {
                db.readTexts(positional, {10}, [&seen](QByteArrayView, bool) { ++seen; });
            }
            // Reached only when the read came to an end without throwing. QFAIL raises no DbError,
            // so the handler below cannot mistake it for the expected failure.
            QFAIL(qPrintable(QStringLiteral("the read ended quietly after %1 rows").arg(seen)));
        } catch (const DbError& e) {
            QVERIFY(seen <= 5);
            QVERIFY(!e.message().isEmpty());
        }
        // The connection serves the next statement.
        QCOMPARE(db.scalar(positional, {5}).toInt(), 1);
    }

    // A statement prepared once serves every run of execEach on its connection (rows written as
    // they come, a few thousand at a time); it is let go cleanly even when its holder drops it
    // after another statement failed and before the rollback.
    void aPreparedStatementServesEveryRun()
    {
        TestDatabase tdb(TestDatabase::Content::Empty);
        Database& db = tdb.db();
        createCustomers(db);
        const bool server = db.engine() == SqlEngine::PostgreSQL;
        // PostgreSQL's own count of the runs of each statement prepared on this connection.
        auto serverRuns = [&db] {
            // The view lists only the statements of the session that asks, so this has to run on
            // the connection under test. SUM over no rows is null, and COALESCE turns that into 0,
            // the answer expected once the statement has been let go.
            return db.scalar(QStringLiteral("SELECT COALESCE(SUM(generic_plans + custom_plans), 0) FROM "
                                            "pg_prepared_statements WHERE statement LIKE '%INSERT INTO customer%'"))
                .toLongLong();
        };
        {
            Transaction tx(db);
            Database::Prepared insert(db, QStringLiteral("INSERT INTO customer (custID, namefull) VALUES (?, ?)"));
            // execEach returns the total of rows written over all its runs: 2 for two sets of
            // values, 1 for one, and 0 for an empty list, which runs nothing.
            QCOMPARE(db.execEach(insert, {{1, QStringLiteral("a")}, {2, QStringLiteral("b")}}), 2);
            QCOMPARE(db.execEach(insert, {{3, QStringLiteral("c")}}), 1);
            QCOMPARE(db.execEach(insert, {}), 0);
            // Two runs, then one, then none make 3. Had the statement been dropped and prepared
            // again between the calls, the earlier runs would have vanished from the view and the
            // sum would be smaller.
            if (server)
                QCOMPARE(serverRuns(), 3);
            tx.commit();
        }
        QCOMPARE(countRows(db, QStringLiteral("customer")), 3);
        {
            Transaction tx(db);
            // Held by pointer so that it can be let go at a chosen moment, after the failure but
            // while the transaction is still open.
            auto insert = std::make_unique<Database::Prepared>(
                db, QStringLiteral("INSERT INTO customer (custID, namefull) VALUES (?, ?)"));
            QCOMPARE(db.execEach(*insert, {{4, QStringLiteral("d")}}), 1);
            QVERIFY_THROWS_EXCEPTION(DbError, db.exec(QStringLiteral("INSERT INTO customer (custID) VALUES (1)")));
            // After an error PostgreSQL refuses ordinary commands until the transaction is rolled
            // back, and that happens only when tx goes out of scope below. Letting go of the
            // statement must neither throw at this point nor leave it behind on the server, which
            // the count of 0 at the end confirms.
            insert.reset();
        }
        // Row 4 was written successfully but never committed, so the count is still the 3 of the
        // first block.
        QCOMPARE(countRows(db, QStringLiteral("customer")), 3);
        QVERIFY(!db.inTransaction());
        if (server)
            QCOMPARE(serverRuns(), 0);
    }

    // readRows gives every row, name and value exactly as a query does (type and null included),
    // whatever kind of value is bound; a refused statement throws the same error.
    void readRowsGiveWhatAQueryGives_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QVariantList>("params");
        QTest::newRow("every row") << QStringLiteral("1 = 1") << QVariantList{};
        QTest::newRow("text") << QStringLiteral("namefull = ?") << QVariantList{QStringLiteral("甲公司")};
        // Finds row 2, whose name is empty, and row 1 by its key. Row 3, whose name is null, must
        // stay out, since null is not equal to an empty text.
        QTest::newRow("empty text") << QStringLiteral("namefull = ? OR custID = 1")
                                    << QVariantList{QStringLiteral("")};
        // The cast gives the mark a type, which PostgreSQL cannot work out from "? IS NULL" alone.
        // Bound as a true null, the name variant finds rows 2 and 3; bound as an empty text, it
        // would find only row 2.
        const QString noValue = QStringLiteral("(CAST(? AS TEXT) IS NULL AND %1 IS NULL) OR custID = 2");
        QTest::newRow("null text") << noValue.arg(u"namefull") << QVariantList{QString()};
        QTest::newRow("no value") << noValue.arg(u"namefull") << QVariantList{QVariant()};
        // Binds an int, a 64-bit integer and a double in one statement. A null rate fails the
        // comparison, so row 2 drops out as row 6 does with its rate of 7, leaving rows 1, 3, 4
        // and 5.
        QTest::newRow("numbers") << QStringLiteral("custID >= ? AND custID < ? AND rate < ?")
                                 << QVariantList{1, qlonglong(9), 3.5};
        QTest::newRow("date") << QStringLiteral("lastdate = ?") << QVariantList{QDate(2025, 3, 14)};
        QTest::newRow("no date") << noValue.arg(u"lastdate") << QVariantList{QDate()};
        QTest::newRow("date and time") << QStringLiteral("CAST(? AS TEXT) IS NOT NULL AND custID < 3")
                                       << QVariantList{QDateTime(QDate(2025, 3, 14), QTime(9, 30))};
        // With no row to read, the names and text marks of the columns are still compared.
        QTest::newRow("no row") << QStringLiteral("custID = ?") << QVariantList{99};
        // The question mark inside the quotes is text and must not be counted as a place for a
        // value; only the second one is. Rows 2, 4, 5 and 6 match, because comparing the null name
        // of row 3 gives no truth.
        QTest::newRow("mark in quotes") << QStringLiteral("namefull <> '?' AND custID > ?")
                                        << QVariantList{qlonglong(1)};
    }

    void readRowsGiveWhatAQueryGives()
    {
        QFETCH(QString, condition);
        QFETCH(QVariantList, params);
        TestDatabase tdb(TestDatabase::Content::Empty);
        Database& db = tdb.db();
        // This test needs a rate column as well, so it builds its own table instead of calling
        // createCustomers.
        db.exec(QStringLiteral("CREATE TABLE customer (custID INTEGER PRIMARY KEY, namefull TEXT, "
                               "lastdate %1, rate REAL)")
                    .arg(dateType(db.engine())));
        // Rows 5 and 6 repeat row 4's text and date: values the reader may share.
        db.exec(QStringLiteral("INSERT INTO customer VALUES (1, ?, ?, 2.5), (2, '', NULL, NULL), "
                               "(3, NULL, NULL, 1), (4, ?, ?, -0.125), (5, ?, ?, -0.125), "
                               "(6, ?, ?, 7)"),
                {QStringLiteral("甲公司 O'Brien 𠀀"), QDate(2025, 3, 14), QStringLiteral("  乙 "),
                 QDate(2024, 1, 2), QStringLiteral("  乙 "), QDate(2024, 1, 2),
                 QStringLiteral("  乙 "), QDate(2024, 1, 2)});
        // Every kind of column a read gives: whole numbers of both sizes and signs, a truth
        // value, exact and inexact numbers, and a time stamp (read through the driver).
        const QString sql = QStringLiteral("SELECT custID, namefull AS \"name\", lastdate, rate, "
                                           "custID * 2 AS twice, CAST(custID - 3 AS BIGINT) AS big, "
                                           "custID > 2 AS later, CAST(rate AS NUMERIC) AS exact, "
                                           "CAST(rate AS DOUBLE PRECISION) AS wide, lower(namefull) AS lowered "
                                           "FROM customer "
                                           "WHERE %1 ORDER BY custID")
                                .arg(condition);
        // The two reads are compared with each other and not with a fixed time. On SQLite,
        // TIMESTAMP is no type of its own and the cast keeps only the leading number, 2025.
        const QString stamped = QStringLiteral("SELECT custID, CAST('2025-03-14 09:30:00' AS "
                                               "TIMESTAMP) AS stamp FROM customer WHERE %1 "
                                               "ORDER BY custID")
                                    .arg(condition);
        for (const QString& statement : {sql, stamped}) {
            compareReadRowsWithQuery(db, statement, params);
            // A failed comparison returns only from the helper, so without this check the test
            // would carry on after a mismatch.
            if (QTest::currentTestFailed())
                return;
        }
        QStringList fields;
        QVERIFY_THROWS_EXCEPTION(DbError, db.readRows(QStringLiteral("SELECT nosuch FROM customer"), QVariantList(),
                                                      fields, [](QVector<QVariant>&) {}));
        // readTexts gives the first column's texts as the query does, a missing one apart from an
        // empty one: from the engine, and on PostgreSQL in a transaction through the driver.
        const QString texts = QStringLiteral("SELECT namefull, custID FROM customer WHERE %1 "
                                             "ORDER BY custID")
                                  .arg(condition);
        // The flag beside each text is needed because toString() turns a null into an empty
        // string; without it rows 2 and 3 would look the same.
        QList<std::pair<QString, bool>> expectedTexts;
        orb::QueryRows query = db.query(texts, params);
        while (query.next())
            expectedTexts.append({query.value(0).toString(), query.value(0).isNull()});
        for (const bool inTransaction : {false, true}) {
            std::optional<orb::Transaction> transaction;
            // Opened only on the second pass and undone at the end of that pass. The refused
            // statement at the end of the loop leaves a PostgreSQL transaction unusable, so it has
            // to be the last thing done inside it.
            if (inTransaction)
                transaction.emplace(db);
            QList<std::pair<QString, bool>> got;
            db.readTexts(texts, params, [&got](QByteArrayView utf8, bool missing) {
                got.append({QString::fromUtf8(utf8), missing});
            });
            QCOMPARE(got, expectedTexts);
            QVERIFY_THROWS_EXCEPTION(DbError, db.readTexts(QStringLiteral("SELECT nosuch FROM customer"),
                                                           {}, [](QByteArrayView, bool) {}));
        }
        // Read from the engine itself, a text the row before held is shared, not copied (the
        // driver copies every value).
        QStringList repeated;
        // Keys above 4 are rows 5 and 6, which hold the same name one after the other.
        db.readRows(QStringLiteral("SELECT namefull FROM customer WHERE custID > ? ORDER BY custID"),
                    {4}, fields,
                    [&repeated](QVector<QVariant>& values) { repeated << values.at(0).toString(); });
        QCOMPARE(repeated, QStringList({QStringLiteral("  乙 "), QStringLiteral("  乙 ")}));
        // Compares addresses, not texts: equal pointers mean that both strings share one buffer.
        // Both are still held in repeated, so the first buffer cannot have been freed and used
        // again for the second.
        QCOMPARE(repeated.at(0).constData(), repeated.at(1).constData());
    }

    void canonicalNamesGiveTheProgramsSpelling()
    {
        TestDatabase tdb(TestDatabase::Content::Empty);
        Database& db = tdb.db();
        createCustomers(db);
        // Only two of the three names are given. The third, lastdate, is lower case to begin with
        // and comes back as the engine reports it.
        db.setCanonicalNames({QStringLiteral("custID"), QStringLiteral("namefull")});
        QCOMPARE(db.tableColumns(QStringLiteral("customer")),
                 QStringList({"custID", "namefull", "lastdate"}));
        QCOMPARE(db.keyColumn(QStringLiteral("customer")), QStringLiteral("custID"));
    }

    // ---- connections --------------------------------------------------------------------------

    void aNewDatabaseFileIsOwnerOnly()
    {
        // No engine is set, so the default one, SQLite, opens these files. Each connection lives
        // in a block of its own and is closed before the mode is read.
        QTemporaryDir dir;
        orb::ConnectionSettings s;
        s.file = dir.filePath(QStringLiteral("orbwell.db"));
        { auto db = Database::open(s); }
        QCOMPARE(modeOf(s.file), 0600);

        // An existing file keeps what its owner gave it.
        const QString other = dir.filePath(QStringLiteral("shared.db"));
        QFile f(other);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // Set explicitly because the mode of a newly created file depends on the umask. Read and
        // write for owner and group make 0660. The file is empty, which SQLite accepts as a new
        // database.
        QVERIFY(QFile::setPermissions(other, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                 | QFileDevice::ReadGroup
                                                 | QFileDevice::WriteGroup));
        s.file = other;
        { auto db = Database::open(s); }
        QCOMPARE(modeOf(other), 0660);
    }

    // On a shared SQLite file a rep in the middle of reading never holds up another's save,
    // and keeps reading what was there when the read began.
    void aReaderNeverBlocksTheWriter()
    {
        QTemporaryDir dir;
        orb::ConnectionSettings s;
        s.file = dir.filePath(QStringLiteral("orbwell.db"));
        auto writer = Database::open(s);
        // The rest of the test depends on this mode: with a write-ahead log a writer appends while
        // readers go on with the state they began with.
        QCOMPARE(writer->scalar(QStringLiteral("PRAGMA journal_mode")).toString(),
                 QStringLiteral("wal"));
        createCustomers(*writer);
        writer->exec(QStringLiteral("INSERT INTO customer (custID) VALUES (1)"));

        // The reader stands inside a read of its own (its statement holds a snapshot); the
        // writer does not wait for it, and the reader keeps seeing the rows it started with.
        auto reader = Database::open(s);
        orb::QueryRows reading = reader->query(QStringLiteral("SELECT custID FROM customer"));
        // Fetching the first row is what starts the read; before that the statement holds no
        // snapshot, and the reader might see the row inserted below.
        QVERIFY(reading.next());
        QElapsedTimer waited;
        waited.start();
        writer->exec(QStringLiteral("INSERT INTO customer (custID) VALUES (2)"));
        // A blocked writer would wait for up to lockWaitMs, so finishing in under half of that
        // shows it was not held up.
        QVERIFY(waited.elapsed() < Database::lockWaitMs / 2);
        QCOMPARE(countRows(*writer, QStringLiteral("customer")), 2);
        // The read began with one row and has to end after it, although the writer already counts
        // two. Only once the statement is finished does the same connection see the second row.
        QVERIFY(!reading.next());
        reading.finish();
        QCOMPARE(countRows(*reader, QStringLiteral("customer")), 2);
    }

    // An SQLite connection keeps a page cache large enough to sort a long list in memory.
    void sqliteConnectionsKeepALargePageCache()
    {
        if (TestDatabase::usesPostgres())
            QSKIP("the server keeps its own pages");
        TestDatabase tdb(TestDatabase::Content::Empty);
        // A negative cache_size is a size in KiB, a positive one a number of pages; hence the
        // minus sign.
        QCOMPARE(tdb.db().scalar(QStringLiteral("PRAGMA cache_size")).toInt(), -Database::sqliteCacheKiB);
    }

    // On the server every statement runs in the connection's own process: no helper processes
    // are started for it, even where the planner would find them cheaper. The same plan with
    // the server's own setting shows the helpers, so the fixture would see them.
    void serverStatementsStartNoHelperProcesses()
    {
        if (!TestDatabase::usesPostgres())
            QSKIP("SQLite runs every statement in the program itself");
        TestDatabase tdb(TestDatabase::Content::Empty);
        Database& db = tdb.db();
        createCustomers(db);
        db.exec(QStringLiteral("INSERT INTO customer (custID) VALUES (1), (2), (3)"));
        db.exec(QStringLiteral("ANALYZE customer"));
        // Helpers made free: only the connection's own limit keeps the plan to one process.
        for (const char* free : {"parallel_setup_cost = 0", "parallel_tuple_cost = 0",
                                 "min_parallel_table_scan_size = 0"})
            db.exec(QStringLiteral("SET ") + QLatin1String(free));
        const QString count = QStringLiteral("SELECT count(*) FROM customer");
        // Copies of a QSqlDatabase refer to the same connection, so the settings made through db
        // also hold for the plans asked for here.
        QSqlDatabase connection = db.connection();
        const QString plan = TestDatabase::planOf(connection, db.engine(), count, {});
        // Gather is the node in a PostgreSQL plan where the rows of the helper processes are
        // brought together, so a plan without it runs in one process.
        QVERIFY2(!plan.contains(QStringLiteral("Gather")), qPrintable(plan));

        // Takes back the limit in this session and leaves the costs above at zero. The server's
        // own value has to be above 0 for the second plan to show the helpers.
        db.exec(QStringLiteral("RESET max_parallel_workers_per_gather"));
        const QString serverDefault = TestDatabase::planOf(connection, db.engine(), count, {});
        QVERIFY2(serverDefault.contains(QStringLiteral("Gather")), qPrintable(serverDefault));
    }

    // A list in the order of an index wider than its table (an expression and the column it
    // reads) is read along the index, as it is in memory; at the server's own cost of a page read
    // out of turn every row would be read and sorted instead.
    void anOrderOfAWideIndexIsReadAlongIt()
    {
        if (!TestDatabase::usesPostgres())
            QSKIP("SQLite weighs its pages alike");
        TestDatabase tdb(TestDatabase::Content::Empty);
        Database& db = tdb.db();
        db.exec(QStringLiteral("CREATE TABLE wide (id INTEGER PRIMARY KEY, t TEXT)"));
        // Three md5 texts of 32 characters make each t 96 characters long. The index holds both
        // lower(t) and t, about 192 characters a row, against about 96 in the table.
        db.exec(QStringLiteral("INSERT INTO wide SELECT i, md5(i::text) || md5((i * 7)::text) || "
                               "md5((i * 13)::text) FROM generate_series(1, 20000) i"));
        // The statement never selects t, but PostgreSQL considers an index-only scan for the
        // expression lower(t) only if t itself is in the index too.
        db.exec(QStringLiteral("CREATE INDEX wide_sort ON wide (lower(t), id) INCLUDE (t)"));
        // VACUUM marks the pages as visible to all, without which an index-only scan would have to
        // visit the table again; ANALYZE gives the planner its statistics. VACUUM cannot run
        // inside a transaction block, so no Transaction may be opened around this.
        db.exec(QStringLiteral("VACUUM ANALYZE wide"));
        const QString sorted = QStringLiteral("SELECT id FROM wide ORDER BY lower(t), id");
        QSqlDatabase connection = db.connection();
        const QString plan = TestDatabase::planOf(connection, db.engine(), sorted, {});
        QVERIFY2(plan.contains(QStringLiteral("Index Only Scan")) && !plan.contains(QStringLiteral("Sort")),
                 qPrintable(plan));

        // Returns to the server's own cost to show that the setting of the connection makes the
        // difference. A server whose own value is already low would choose the index here too, and
        // this check would then fail.
        db.exec(QStringLiteral("RESET random_page_cost"));
        const QString serverDefault = TestDatabase::planOf(connection, db.engine(), sorted, {});
        QVERIFY2(serverDefault.contains(QStringLiteral("Sort")), qPrintable(serverDefault));
    }

    void failedConnectionsSayWhyAndHideThePassword_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("what");
        QTest::newRow("missing folder") << int(SqlEngine::SQLite) << QStringLiteral("folder");
        QTest::newRow("not a database") << int(SqlEngine::SQLite) << QStringLiteral("garbage");
        QTest::newRow("server unreachable") << int(SqlEngine::PostgreSQL) << QStringLiteral("port");
    }
    void failedConnectionsSayWhyAndHideThePassword()
    {
        QFETCH(int, engine);
        QFETCH(QString, what);
        QTemporaryDir dir;
        orb::ConnectionSettings s;
        s.engine = SqlEngine(engine);
        if (what == QLatin1String("folder")) {
            s.file = dir.filePath(QStringLiteral("nowhere/orbwell.db"));
        } else if (what == QLatin1String("garbage")) {
            // A file of 4096 letters x has no SQLite header. The QFile is closed when this branch
            // ends, so the bytes are on disk before Database::open looks at them.
            s.file = dir.filePath(QStringLiteral("orbwell.db"));
            QFile f(s.file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        } else {
            if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
                QSKIP("the PostgreSQL driver is not installed");
            s.host = QStringLiteral("127.0.0.1");
            s.port = 1; // nothing listens there
            s.name = QStringLiteral("orbwell");
            s.user = QStringLiteral("orbwell");
            s.password = QStringLiteral("s3cret-Pw");
        }
        try {
            Database::open(s);
            QFAIL("the connection must fail");
        } catch (const DbError& e) {
            // All three causes have to arrive as the same kind, which is how a caller tells a
            // failed connection from a failed statement. The last check looks for only a part of
            // the password, so a shortened one in the message would be found too.
            QCOMPARE(e.kind(), DbError::Kind::Connection);
            QVERIFY(!e.message().isEmpty());
            QVERIFY(!e.message().contains(QLatin1String("s3cret")));
        }
    }

    // ---- transactions -------------------------------------------------------------------------

    void transactionsCommitOrRollBack()
    {
        // The first block commits and its row stays; the second leaves its scope without a commit,
        // and the destructor undoes row 2. That leaves a count of 1.
        TestDatabase tdb(TestDatabase::Content::Empty);
        Database& db = tdb.db();
        createCustomers(db);
        {
            Transaction tx(db);
            db.exec(QStringLiteral("INSERT INTO customer (custID) VALUES (1)"));
            tx.commit();
        }
        {
            Transaction tx(db);
            db.exec(QStringLiteral("INSERT INTO customer (custID) VALUES (2)"));
            QVERIFY(db.inTransaction());
        } // no commit: undone
        QCOMPARE(countRows(db, QStringLiteral("customer")), 1);
        QVERIFY(!db.inTransaction());
        QVERIFY(!TestDatabase::serverSeesOpenTransaction(db));
    }

    void anInnerTransactionUndoesOnlyItsOwnWrites()
    {
        TestDatabase tdb(TestDatabase::Content::Empty);
        Database& db = tdb.db();
        createCustomers(db);
        {
            Transaction outer(db);
            db.exec(QStringLiteral("INSERT INTO customer (custID) VALUES (1)"));
            try {
                Transaction inner(db);
                QCOMPARE(db.transactionDepth(), 2);
                db.exec(QStringLiteral("INSERT INTO customer (custID) VALUES (2)"));
                // Row 1 was written by the outer transaction and is visible here, so this breaks
                // the primary key. Row 2, written just before it in the same inner transaction,
                // has to go as well.
                db.exec(QStringLiteral("INSERT INTO customer (custID) VALUES (1)")); // clash
                inner.commit();
                QFAIL("the clash must throw");
            } catch (const DbError& e) {
                QVERIFY(e.isUniqueViolation());
            }
            // The inner transaction was already destroyed when the exception left the try block,
            // so the depth is back at 1. On PostgreSQL an error spoils the whole transaction
            // unless it is rolled back to a savepoint inside it, so the next insert shows that
            // only the inner part was undone.
            QCOMPARE(db.transactionDepth(), 1);
            // The outer transaction is still usable, also on PostgreSQL after the error.
            db.exec(QStringLiteral("INSERT INTO customer (custID) VALUES (3)"));
            outer.commit();
        }
        QCOMPARE(names(db.query(QStringLiteral("SELECT custID FROM customer ORDER BY custID"))),
                 QStringList({"1", "3"}));
        QVERIFY(!TestDatabase::serverSeesOpenTransaction(db));
    }

    // ---- ids ----------------------------------------------------------------------------------

    void idsAreOneMoreThanTheLargest()
    {
        TestDatabase tdb(TestDatabase::Content::Empty);
        Database& db = tdb.db();
        createCustomers(db);
        const QString table = QStringLiteral("customer");
        const QString key = QStringLiteral("custID");
        // An empty table has no largest key, and the first proposal is then 1.
        QCOMPARE(IdAllocator::proposed(db, table, key), 1);

        auto insert = [&](qint64 id) {
            db.exec(QStringLiteral("INSERT INTO customer (custID) VALUES (?)"), {id});
        };
        // The allocator picks the number, hands it to the callback to write the row, and returns
        // it. The callback must use the number it is given.
        QCOMPARE(IdAllocator::insertWithNextId(db, table, key, insert), 1);
        // Jumping to 41 shows that gaps are not filled: 2 to 40 stay free and the next id is 42.
        // Proposing it reserves nothing, as the insert below gets the same 42.
        db.exec(QStringLiteral("INSERT INTO customer (custID) VALUES (41)"));
        QCOMPARE(IdAllocator::proposed(db, table, key), 42);

        // Two inserts in one transaction: the second sees the first.
        {
            Transaction tx(db);
            QCOMPARE(IdAllocator::insertWithNextId(db, table, key, insert), 42);
            QCOMPARE(IdAllocator::insertWithNextId(db, table, key, insert), 43);
            tx.commit();
        }
        QCOMPARE(names(db.query(QStringLiteral("SELECT custID FROM customer ORDER BY custID"))),
                 QStringList({"1", "41", "42", "43"}));
        Transaction tx(db);
        QVERIFY_THROWS_EXCEPTION(DbError, IdAllocator::next(db, QStringLiteral("customer x"), key));
    }

    void aClashIsReportedAndUndone()
    {
        TestDatabase tdb(TestDatabase::Content::Empty);
        Database& db = tdb.db();
        createCustomers(db);
        const QString table = QStringLiteral("customer");
        int calls = 0;
        try {
            // The callback writes the same id twice, so its second insert has to clash. No
            // transaction is open around the call, and yet the first insert is gone afterwards:
            // the allocator undoes everything the callback did.
            IdAllocator::insertWithNextId(db, table, QStringLiteral("custID"), [&](qint64 next) {
                ++calls;
                db.exec(QStringLiteral("INSERT INTO customer (custID) VALUES (?)"), {next});
                db.exec(QStringLiteral("INSERT INTO customer (custID) VALUES (?)"), {next});
            });
            QFAIL("the clash must be reported");
        } catch (const DbError& e) {
            QVERIFY(e.isUniqueViolation());
            QVERIFY(e.duringWrite());
        }
        // One call means that a clash is passed on to the caller and the callback is not tried
        // again with another id.
        QCOMPARE(calls, 1);
        QCOMPARE(countRows(db, table), 0);
        QVERIFY(!db.inTransaction());
        QVERIFY(!TestDatabase::serverSeesOpenTransaction(db));
    }

    // A second user taking an id waits until the first one's transaction ends, then takes the
    // next id: no clash, no gap.
    void aSecondWriterWaitsForTheFirst()
    {
        TestDatabase tdb(TestDatabase::Content::Empty);
        Database& db = tdb.db();
        createCustomers(db);
        db.exec(QStringLiteral("INSERT INTO customer (custID) VALUES (5)"));
        const QString table = QStringLiteral("customer");
        const QString key = QStringLiteral("custID");

        // Stays open until first.commit() below; as long as it does, the id taken here keeps the
        // other connection from taking one.
        Transaction first(db);
        const qint64 mine = IdAllocator::next(db, table, key);
        db.exec(QStringLiteral("INSERT INTO customer (custID) VALUES (?)"), {mine});

        // Read by this thread while the other is running, hence atomic: 0 means no id yet, -1 a
        // failure. The failure text is a plain QString and may be read only after the join.
        std::atomic<qint64> theirs{0};
        QString failure;
        std::thread second([&] {
            try {
                // A Qt SQL connection may be used only in the thread that created it, so the
                // second user connects in here. An exception leaving the thread function would end
                // the whole program, so it is caught and kept as text.
                auto other = tdb.openAnother();
                theirs = IdAllocator::insertWithNextId(*other, table, key, [&](qint64 next) {
                    other->exec(QStringLiteral("INSERT INTO customer (custID) VALUES (?)"), {next});
                });
            } catch (const std::exception& e) {
                failure = QString::fromUtf8(e.what());
                theirs = -1;
            }
        });
        // From the start of the thread to its join there must be no QVERIFY or QCOMPARE: leaving
        // the test with a thread still joinable ends the program. That is why the value is only
        // noted here and compared later. The commit has to come before the join, or this thread
        // would wait for one that is waiting for it.
        QTest::qWait(300);
        const qint64 whileOpen = theirs;
        first.commit();
        second.join();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(mine, 6);
        QCOMPARE(whileOpen, 0); // still waiting while the first transaction was open
        // 5 was there, the first user took 6, and the second, having waited, sees that 6 and takes
        // 7, which makes three rows.
        QCOMPARE(qint64(theirs), 7);
        QCOMPARE(countRows(db, table), 3);
    }

    // Another user holds the table past the wait: the read and the save that waited say so in
    // Chinese alone, without the engine's English words and code.
    void aBusyDatabaseSaysSoInChinese()
    {
        TestDatabase tdb(TestDatabase::Content::Empty);
        Database& db = tdb.db();
        createCustomers(db);
        auto holder = tdb.openAnother();
        holder->exec(QStringLiteral("BEGIN"));
        if (db.engine() == SqlEngine::PostgreSQL) {
            // This is the one lock mode that holds up even a plain SELECT, which the read message
            // below needs. The short timeout makes the wait fail after 200 milliseconds.
            holder->exec(QStringLiteral("LOCK TABLE customer IN ACCESS EXCLUSIVE MODE"));
            db.exec(QStringLiteral("SET lock_timeout = 200"));
        } else {
            // SQLite readers never wait: a write waits for the other writer.
            holder->exec(QStringLiteral("INSERT INTO customer (custID) VALUES (1)"));
            db.exec(QStringLiteral("PRAGMA busy_timeout = 200"));
        }
        const auto messageOf = [&db](const QString& sql) {
            try {
                db.exec(sql);
            } catch (const DbError& e) {
                // databaseFailureText writes a warning that starts with "database: ". The
                // expectation has to be set before the call, and Qt Test fails the test if the
                // warning does not come.
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^database: ")));
                return orb::databaseFailureText(e);
            }
            return QStringLiteral("no failure");
        };
        if (db.engine() == SqlEngine::PostgreSQL)
            QCOMPARE(messageOf(QStringLiteral("SELECT count(*) FROM customer")),
                     QStringLiteral("数据库正被其他用户或程序占用，请稍后再试。"));
        // The wording differs from that for a read: a failed write also tells the user that
        // nothing was saved.
        QCOMPARE(messageOf(QStringLiteral("INSERT INTO customer (custID) VALUES (2)")),
                 QStringLiteral("数据库正忙，资料没有保存，请稍后再保存一次。"));
        holder->exec(QStringLiteral("ROLLBACK"));
    }

    // A failure tells whether it ended a write: nothing of that was saved.
    void failuresKnowWhetherTheyEndedAWrite()
    {
        TestDatabase tdb(TestDatabase::Content::Empty);
        Database& db = tdb.db();
        createCustomers(db);
        // Returns what the error says about itself. A statement that unexpectedly succeeds throws
        // something other than a DbError, so it cannot pass for either answer.
        auto duringWrite = [&](const QString& sql) {
            try {
                db.exec(sql);
            } catch (const DbError& e) {
                return e.duringWrite();
            }
            throw std::logic_error("the statement was expected to fail");
        };
        QVERIFY(!duringWrite(QStringLiteral("SELECT nothing FROM customer")));
        QVERIFY(duringWrite(QStringLiteral("INSERT INTO customer (nothing) VALUES (1)")));
        QVERIFY(duringWrite(QStringLiteral("UPDATE customer SET nothing = 1")));
        // Inside a transaction even a failed SELECT counts as ending a write, though the same
        // statement did not a few lines above: the failure can cost the writes made earlier in
        // that transaction.
        Transaction tx(db);
        QVERIFY(duringWrite(QStringLiteral("SELECT nothing FROM customer")));
    }

    // ---- stored values ------------------------------------------------------------------------

    void truthValues_data()
    {
        // True is 1 or -1, as a number or as text, or the word true with its case and surrounding
        // blanks ignored. Empty, null and unknown texts are false and raise no error.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("expected");
        QTest::newRow("1") << QVariant(1) << true;
        QTest::newRow("-1") << QVariant(-1) << true;
        QTest::newRow("64-bit 1") << QVariant(qlonglong(1)) << true;
        QTest::newRow("text 1") << QVariant(QStringLiteral("1")) << true;
        QTest::newRow("text -1") << QVariant(QStringLiteral("-1")) << true;
        QTest::newRow("True") << QVariant(QStringLiteral("True")) << true;
        QTest::newRow("true padded") << QVariant(QStringLiteral(" true ")) << true;
        QTest::newRow("bool") << QVariant(true) << true;
        QTest::newRow("0") << QVariant(0) << false;
        QTest::newRow("text 0") << QVariant(QStringLiteral("0")) << false;
        QTest::newRow("False") << QVariant(QStringLiteral("False")) << false;
        QTest::newRow("empty") << QVariant(QString()) << false;
        QTest::newRow("null") << QVariant() << false;
        QTest::newRow("other text") << QVariant(QStringLiteral("是")) << false;
    }
    void truthValues()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, expected);
        QCOMPARE(orb::toBool(value), expected);
    }

    void storedDates_data()
    {
        // The leap day would show a date that was moved or rebuilt wrongly. A time after the date
        // is dropped, and whatever is no date gives an invalid QDate instead of an error.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("date") << QVariant(QDate(2024, 2, 29)) << QDate(2024, 2, 29);
        QTest::newRow("text") << QVariant(QStringLiteral("2024-02-29")) << QDate(2024, 2, 29);
        QTest::newRow("text with time") << QVariant(QStringLiteral("2024-02-29T10:00:00"))
                                        << QDate(2024, 2, 29);
        QTest::newRow("not a date") << QVariant(QStringLiteral("明天")) << QDate();
        QTest::newRow("null") << QVariant() << QDate();
    }
    void storedDates()
    {
        QFETCH(QVariant, value);
        QFETCH(QDate, expected);
        QCOMPARE(orb::toDate(value), expected);
    }

    // Dates in the stored form are read by hand: they read as Qt's parser of "yyyy-MM-dd" reads
    // them, impossible days and texts of another shape included.
    void datesFromTextReadAsTheParser_data()
    {
        QTest::addColumn<QString>("text");
        // Covers the edges of a reader that works digit by digit: leap and ordinary years, month 0
        // and 13, the year 0, missing digits, other separators, digits outside ASCII, and blanks
        // around the text.
        for (const char* text : {"2024-02-29", "2023-02-29", "2024-12-31", "2024-13-01", "2024-00-10",
                                 "2024-04-31", "0000-01-01", "0001-01-01", "9999-12-31", " 2024-03-01 ",
                                 "2024-3-01", "2024-03-1", "2024/03/01", "2024-03-0x", "２０２４-03-01",
                                 "20240301", "", "2024-03-01T10:00"})
            QTest::newRow(text) << QString::fromUtf8(text);
    }
    void datesFromTextReadAsTheParser()
    {
        QFETCH(QString, text);
        // Qt's own parser supplies the expected value, so no results are listed above. It is given
        // the trimmed text, since dateFromText has to ignore blanks by itself. Two invalid dates
        // are equal, so a text that both refuse passes.
        QCOMPARE(orb::dateFromText(text), QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd")));
    }
};

ORB_GUILESS_TEST(TestDbLayer)
} // namespace tst_db_layer
#include "tst_db_layer.moc"
