#include "Bench.h"

#include "core/session/Login.h"
#include "platform/db/Database.h"
#include "platform/db/TruthValue.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QSqlQuery>
#include <QTest>

namespace tst_generator {

using orb::Database;
using orb::bench::GeneratorOptions;
using orb::test::TestDatabase;

namespace {

// A team a five-hundredth of the full size: 200 customers, 2 000 contact records.
GeneratorOptions small(quint64 seed = 14)
{
    GeneratorOptions options;
    options.scale = 0.002;
    options.seed = seed;
    return options;
}

qint64 count(Database& db, const QString& sql)
{
    return db.scalar(sql).toLongLong();
}

} // namespace

class TestGenerator : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The same seed makes the same rows, on either engine; another seed makes others.
    void theSameSeedMakesTheSameRows()
    {
        TestDatabase first;
        TestDatabase second;
        TestDatabase other;
        orb::bench::generate(first.db(), small());
        orb::bench::generate(second.db(), small());
        orb::bench::generate(other.db(), small(15));
        const QByteArray sum = orb::bench::checksum(first.db());
        QCOMPARE(orb::bench::checksum(second.db()), sum);
        QVERIFY(orb::bench::checksum(other.db()) != sum);
    }

    // On SQLite the rows go in before the indexes: the database ends with every index it had,
    // made in the same order (the planner's choice between two alike goes by it), and the
    // connection with its own settings.
    void theIndexesAndTheSettingsComeBack()
    {
        TestDatabase tdb;
        if (tdb.engine() != orb::SqlEngine::SQLite)
            QSKIP("PostgreSQL generates with its indexes in place");
        Database& db = tdb.db();
        const auto state = [&db] {
            QStringList seen;
            orb::QueryRows indexes = db.query(QStringLiteral(
                "SELECT sql FROM sqlite_master WHERE type = 'index' ORDER BY rowid"));
            while (indexes.next())
                seen.append(indexes.value(0).toString());
            for (const char* pragma : {"journal_mode", "synchronous", "temp_store", "cache_size"})
                seen.append(db.scalar(QStringLiteral("PRAGMA ") + QLatin1String(pragma)).toString());
            return seen;
        };
        const QStringList before = state();
        QVERIFY(before.size() > 100);
        orb::bench::generate(db, small());
        QCOMPARE(state(), before);
    }

    // What the benchmark relies on: a manager over 50 reps in 5 groups, each rep holding his
    // share of the customers, values from the program's own option lists, and three years of
    // history.
    void aTeamAsTheBenchmarkNeedsIt()
    {
        TestDatabase tdb;
        Database& db = tdb.db();
        orb::bench::generate(db, small());

        QCOMPARE(count(db, "SELECT count(*) FROM users"), 51);
        QCOMPARE(count(db, "SELECT count(DISTINCT add2) FROM users WHERE userID > 1"), 5);
        QCOMPARE(count(db, "SELECT count(*) FROM customer"), 200);
        QCOMPARE(count(db, "SELECT count(*) FROM contact"), 2000);
        QCOMPARE(count(db, "SELECT count(*) FROM material"), 400);
        QCOMPARE(count(db, "SELECT count(DISTINCT xsdb) FROM customer"), 50);
        QCOMPARE(count(db, "SELECT count(*) FROM customer WHERE city NOT IN "
                           "(SELECT items FROM items WHERE fields = '地区')"),
                 0);
        QCOMPARE(count(db, "SELECT count(*) FROM customer WHERE lower(namefull) IN "
                           "(SELECT lower(namefull) FROM customer c WHERE c.custID <> customer.custID)"),
                 0);
        const QDate first = orb::toDate(db.scalar("SELECT min(collectdate) FROM customer"));
        const QDate last = orb::toDate(db.scalar("SELECT max(collectdate) FROM customer"));
        QVERIFY(first >= orb::bench::referenceDay().addYears(-3) && first < last);
        QVERIFY(last <= orb::bench::referenceDay());
        QCOMPARE(count(db, "SELECT count(*) FROM contact c JOIN customer u ON u.custID = c.custID "
                           "WHERE c.contactdate < u.devpdate"),
                 0);
        // Each customer's last contact date is the day of its newest record, as the program keeps
        // it.
        QCOMPARE(count(db, "SELECT count(*) FROM customer u WHERE u.lastdate IS NULL OR u.lastdate <> "
                           "(SELECT max(c.contactdate) FROM contact c WHERE c.custID = u.custID)"),
                 0);
        // Opportunities have contact records of their own, each under the opportunity's customer.
        QVERIFY(count(db, "SELECT count(*) FROM contact WHERE optyID <> 0") > 0);
        QCOMPARE(count(db, "SELECT count(*) FROM contact c JOIN opportunity o ON o.optyID = c.optyID "
                           "WHERE o.custID <> c.custID"),
                 0);
        QCOMPARE(count(db, "SELECT count(*) FROM contact c WHERE c.optyID <> 0 AND NOT EXISTS "
                           "(SELECT 1 FROM opportunity o WHERE o.optyID = c.optyID)"),
                 0);

        // The manager logs in with the benchmark's password and sees every rep.
        const std::optional<orb::LoginUser> manager =
            orb::authenticate(db, QStringLiteral("manager"), orb::bench::benchPassword());
        QVERIFY(manager);
        QCOMPARE(manager->add2, QStringLiteral("全组"));
        QVERIFY(manager->rights.contains(QStringLiteral("f")));
    }
};

ORB_GUILESS_TEST(TestGenerator)
} // namespace tst_generator
#include "tst_generator.moc"
