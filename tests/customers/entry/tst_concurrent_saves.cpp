// Many reps saving at the same moment, each on its own connection in its own thread, released
// together: every save lands once with the next id, or is refused in words; nothing is stored
// twice and no dependent row is missing. The counts are printed; the budgets are asserted.

#include "core/baseinfo/OptionLists.h"
#include "core/data/AppDatabase.h"
#include "core/schema/SchemaTables.h"
#include "core/session/FirstAdmin.h"
#include "customers/entry/NewCustomerEntry.h"
#include "customers/tst_customers_fixture.h"
#include "platform/db/DbError.h"
#include "platform/db/IdAllocator.h"
#include "platform/db/Transaction.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QSet>
#include <QSqlQuery>
#include <QTest>

#include <barrier>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tst_concurrent_saves {

using namespace orb;
using namespace orb::test;
using namespace orb::test::customers;

namespace {

// How many writers save how often. The team server takes eight reps at once; the embedded file
// is shared by two programs at most, and each of its commits waits for the disk.
struct Load {
    // Threads that save at the same time, each on its own connection.
    int writers;
    // Rounds, with one save by each writer in every round.
    int saves;
};

// Gives 8 × 50 = 400 saves on PostgreSQL and 2 × 100 = 200 on the embedded engine. Tests must
// calculate their expected totals from these values instead of fixing one number.
Load teamLoad(const TestDatabase& database)
{
    return database.engine() == SqlEngine::PostgreSQL ? Load{8, 50} : Load{2, 100};
}

constexpr int everyone = 8; // writers of the cases that commit once per round

// One fixed time for all saves keeps the stored rows independent of the clock.
const QDateTime savedAt(QDate(2024, 5, 6), QTime(9, 30));

// What one attempt came to, as its writer saw it.
struct Outcome {
    // Failed is the default, so an outcome nobody filled in cannot pass for a success.
    enum Kind { Landed, Refused, Failed } kind = Failed;
    // Stays 0 unless the attempt landed.
    qint64 id = 0;
    QString text; // the refusal or the failure
};

// Collects the outcomes of all threads. Only add() takes the lock; count(), failures() and direct
// reads of outcomes do not, so they have to wait until the writers are joined.
struct Tally {
    std::mutex lock;
    std::vector<Outcome> outcomes;

    void add(const Outcome& outcome)
    {
        std::scoped_lock guard(lock);
        outcomes.push_back(outcome);
    }
    int count(Outcome::Kind kind) const
    {
        return int(std::count_if(outcomes.cbegin(), outcomes.cend(),
                                 [kind](const Outcome& o) { return o.kind == kind; }));
    }
    // Texts of the failed attempts only, which the tests print when the list is not empty.
    // Refusals are left out because some cases expect them.
    QStringList failures() const
    {
        QStringList texts;
        for (const Outcome& o : outcomes) {
            if (o.kind == Outcome::Failed)
                texts << o.text;
        }
        return texts;
    }
};

// Runs `work(writer, round, connection)` on `writers` threads, each with its own connection,
// for `rounds` rounds; every round starts for all writers at once.
void runTogether(const TestDatabase& database, int writers, int rounds,
                 const std::function<Outcome(int writer, int round, Database& db)>& work,
                 Tally& tally, const std::function<void(int round)>& beforeRound = {})
{
    // The main thread and the writers meet before and after every round.
    std::barrier prepared(writers + 1);
    // Declared after the barrier that the threads use, and joined before the function returns.
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w) {
        // The thread number is captured by value because the loop variable goes on changing.
        // Everything else is captured by reference, which holds only because the threads are
        // joined before this function returns.
        threads.emplace_back([&, w] {
            std::unique_ptr<Database> db;
            // The connection is opened inside the thread because a Qt SQL connection may be used
            // only by the thread that created it. The exception is caught here since one that
            // leaves a thread function ends the whole program.
            try {
                db = database.openAnother();
            } catch (const std::exception& e) {
                tally.add({Outcome::Failed, 0, QString::fromUtf8(e.what())});
            }
            for (int round = 0; round < rounds; ++round) {
                prepared.arrive_and_wait(); // the round's fixture is written: go
                if (!db)
                    continue;
                // Whatever `work` throws becomes a Failed outcome with its text. A refusal that a
                // test expects must therefore be turned into an Outcome by `work` itself.
                try {
                    tally.add(work(w, round, *db));
                } catch (const std::exception& e) {
                    tally.add({Outcome::Failed, 0, QString::fromUtf8(e.what())});
                }
                prepared.arrive_and_wait(); // everybody is done with the round
            }
        });
    }
    for (int round = 0; round < rounds; ++round) {
        // Runs on the main thread, so the callback can use the test's main connection, as the
        // first administrator case does to empty its table.
        if (beforeRound)
            beforeRound(round);
        prepared.arrive_and_wait();
        prepared.arrive_and_wait();
    }
    // Joining comes before the callers read the tally without a lock, and before the locals
    // captured by reference go out of scope.
    for (std::thread& t : threads)
        t.join();
}

// Starts from the entry's own blank form and fills in what these cases need. The full name follows
// from the short one: 客户3-7 becomes 客户3-7有限公司. The key man is set because the tests later count
// one person per customer.
NewCustomerForm customerForm(NewCustomerEntry& entry, const QString& name, const QString& tel)
{
    NewCustomerForm form = entry.blankForm(savedAt.date());
    form.namefull = name + QStringLiteral("有限公司");
    form.nameshort = name;
    form.keyman = QStringLiteral("刘洋");
    form.tel = tel;
    form.trackingRep = rep();
    return form;
}

// Does one complete save on the writer's own connection. Any result other than Inserted counts as
// Refused with its message; technical errors come as exceptions and are tallied as Failed by
// runTogether().
Outcome saveCustomer(Database& db, const QString& name, const QString& tel)
{
    NewCustomerEntry entry(db, rep());
    const auto result = entry.save(customerForm(entry, name, tel), NewCustomerMode::Toolbar, 0,
                                   {true, name}, std::nullopt, savedAt);
    if (result.outcome == NewCustomerEntry::SaveResult::Outcome::Inserted)
        return {Outcome::Landed, result.custID, result.message};
    return {Outcome::Refused, 0, result.message};
}

// Reads the first value of any query as a number, so it also serves MIN and MAX. NULL, such as MAX
// over an empty table, becomes 0.
qint64 rowCount(Database& db, const QString& sql, const QVariantList& params = {})
{
    return db.scalar(sql, params).toLongLong();
}

// Reads the tally without its lock, so it is called after the threads are joined. Printing before
// the asserts keeps the counts visible when a test fails.
void printCounts(const char* caseName, const Tally& tally)
{
    qInfo("%s: landed %d, refused %d, failed %d", caseName, tally.count(Outcome::Landed),
          tally.count(Outcome::Refused), tally.count(Outcome::Failed));
}

} // namespace

// Each test creates its own database as a local, so ids start afresh and no rows carry over
// between the cases.
class TestConcurrentSaves : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void newCustomersLandOnceWithConsecutiveIds();
    void theSameCustomerIsStoredOnce();
    void optionValuesLandWithConsecutiveIds();
    void firstStartMakesOneAdministrator();
    void firstConnectionsToANewDatabase();
    void tableLockBelongsToATransaction();
};

void TestConcurrentSaves::newCustomersLandOnceWithConsecutiveIds()
{
    TestDatabase database;
    addTeam(database.db()); // two managers: each save writes two review reminders
    // The load depends on the engine, and every expected number below is calculated from these two
    // values.
    const auto [writers, saves] = teamLoad(database);
    Tally tally;
    runTogether(
        database, writers, saves,
        [](int w, int round, Database& db) {
            // Name and phone differ for every save, so no save has a reason to be refused as a
            // duplicate. Writer 3 in round 7 saves 客户3-7 with phone 0755-3007, the round being
            // padded to three digits.
            const QString name = QStringLiteral("客户%1-%2").arg(w).arg(round);
            return saveCustomer(db, name, QStringLiteral("0755-%1%2").arg(w).arg(round, 3, 10,
                                                                                 QLatin1Char('0')));
        },
        tally);
    printCounts(qPrintable(QStringLiteral("%1 writers x %2 new customers").arg(writers).arg(saves)),
                tally);
    // Checked before the counts, so that a failing run shows the error texts and not just a wrong
    // number.
    QVERIFY2(tally.failures().isEmpty(), qPrintable(tally.failures().join(QLatin1Char('\n'))));
    QCOMPARE(tally.count(Outcome::Landed), writers * saves);

    Database& db = database.db();
    const int total = writers * saves;
    // Ids 1…400 without a gap, each reported to exactly one writer and holding its own name.
    QCOMPARE(rowCount(db, QStringLiteral("SELECT COUNT(*) FROM customer")), total);
    // Row count and largest id both equal the total and the smallest id is 1, so distinct ids
    // leave no gap. A save that used up an id without storing its row would push the maximum above
    // the count.
    QCOMPARE(rowCount(db, QStringLiteral("SELECT MIN(custID) FROM customer")), 1);
    QCOMPARE(rowCount(db, QStringLiteral("SELECT MAX(custID) FROM customer")), total);
    // All outcomes have landed at this point, so each carries an id. A set as large as the total
    // means that no two writers were told the same one.
    QSet<qint64> reported;
    for (const Outcome& o : tally.outcomes)
        reported.insert(o.id);
    QCOMPARE(reported.size(), total);
    // Every customer has its key man, its first contact record and its two reminders.
    QCOMPARE(rowCount(db, QStringLiteral("SELECT COUNT(*) FROM customer c WHERE "
                                      "(SELECT COUNT(*) FROM ctcperson p WHERE p.custID = c.custID) "
                                      "<> 1 OR (SELECT COUNT(*) FROM contact t WHERE t.custID = "
                                      "c.custID) <> 1 OR (SELECT COUNT(*) FROM mywarn m WHERE "
                                      "m.custID = c.custID) <> 2")),
             0);
    // The dependent tables allocate their ids under the same competition. With 400 customers the
    // contact ids must end at 400 and the reminder ids at 800, two for each customer.
    QCOMPARE(rowCount(db, QStringLiteral("SELECT MAX(contactID) FROM contact")), total);
    QCOMPARE(rowCount(db, QStringLiteral("SELECT MAX(id) FROM mywarn")), 2 * total);
    // Compares the name in each contact record with that of its customer, which would reveal a
    // record attached to another writer's customer.
    QCOMPARE(rowCount(db, QStringLiteral("SELECT COUNT(*) FROM customer c WHERE nameshort <> "
                                      "(SELECT t.nameshort FROM contact t WHERE t.custID = "
                                      "c.custID)")),
             0);
}

void TestConcurrentSaves::theSameCustomerIsStoredOnce()
{
    TestDatabase database;
    addTeam(database.db());
    // With eight writers this makes 200 attempts, of which 25 must land and 175 must be refused.
    constexpr int rounds = 25;
    const int writers = everyone;
    Tally tally;
    runTogether(
        database, writers, rounds,
        [](int, int round, Database& db) {
            // Name and phone depend on the round only, so all writers of a round compete for the
            // same customer and exactly one can win.
            return saveCustomer(db, QStringLiteral("同一客户%1").arg(round),
                                QStringLiteral("0755-8%1").arg(round));
        },
        tally);
    printCounts("the same customer by 8 writers, 25 rounds", tally);
    QVERIFY2(tally.failures().isEmpty(), qPrintable(tally.failures().join(QLatin1Char('\n'))));
    QCOMPARE(tally.count(Outcome::Landed), rounds);
    QCOMPARE(tally.count(Outcome::Refused), rounds * (writers - 1));
    // The losers must get the message about the used name, although the phone is the same as well.
    // A raw database error would have been tallied as Failed.
    for (const Outcome& o : tally.outcomes) {
        if (o.kind == Outcome::Refused)
            QCOMPARE(o.text, NewCustomerEntry::nameUsedMessage());
    }
    Database& db = database.db();
    QCOMPARE(rowCount(db, QStringLiteral("SELECT COUNT(*) FROM customer")), rounds);
    QCOMPARE(rowCount(db, QStringLiteral("SELECT COUNT(DISTINCT nameshort) FROM customer")), rounds);
    // Refused saves leave nothing behind: there are only as many contact records as customers that
    // landed.
    QCOMPARE(rowCount(db, QStringLiteral("SELECT COUNT(*) FROM contact")), rounds);
}

void TestConcurrentSaves::optionValuesLandWithConsecutiveIds()
{
    TestDatabase database;
    Database& db = database.db();
    // The table already holds its initial rows, so both the count and the largest id are taken
    // beforehand and only their growth is checked.
    const qint64 before = rowCount(db, QStringLiteral("SELECT COUNT(*) FROM items"));
    const qint64 largest = rowCount(db, QStringLiteral("SELECT MAX(sortID) FROM items"));
    const auto [writers, saves] = teamLoad(database);
    Tally tally;
    runTogether(
        database, writers, saves,
        [](int w, int round, Database& conn) {
            // Every call that returns counts as landed; a call that throws is recorded as Failed
            // by runTogether().
            const qint64 id = addOption(conn, QStringLiteral("地区"),
                                        QStringLiteral("地区%1-%2").arg(w).arg(round), {});
            return Outcome{Outcome::Landed, id, {}};
        },
        tally);
    printCounts(qPrintable(QStringLiteral("%1 writers x %2 option values").arg(writers).arg(saves)),
                tally);
    QVERIFY2(tally.failures().isEmpty(), qPrintable(tally.failures().join(QLatin1Char('\n'))));
    QCOMPARE(tally.count(Outcome::Landed), writers * saves);
    QCOMPARE(rowCount(db, QStringLiteral("SELECT COUNT(*) FROM items")), before + writers * saves);
    // The count and the largest id must grow by the same amount, 400 for 8 × 50 writes, so no id
    // was skipped.
    QCOMPARE(rowCount(db, QStringLiteral("SELECT MAX(sortID) FROM items")),
             largest + writers * saves);
}

void TestConcurrentSaves::firstStartMakesOneAdministrator()
{
    TestDatabase database;
    constexpr int rounds = 5;
    const int writers = everyone;
    Tally tally;
    // The callback passed last empties the users table before each round. Without it only the
    // first round could produce an administrator and all later attempts would be refused.
    runTogether(
        database, writers, rounds,
        [](int w, int, Database& db) {
            try {
                // Every writer uses its own login and name, so a refusal can come only from the
                // table no longer being empty and not from a clash of names.
                const qint64 id = createFirstAdministrator(db, QStringLiteral("admin%1").arg(w),
                                                           QStringLiteral("管理员%1").arg(w),
                                                           QStringLiteral("pw"),
                                                           QStringLiteral("pw"));
                return Outcome{Outcome::Landed, id, {}};
            } catch (const FirstAdminRefused& refused) {
                return Outcome{Outcome::Refused, 0, refused.message()};
            }
        },
        tally,
        [&database](int) { database.db().exec(QStringLiteral("DELETE FROM users")); });
    printCounts("first start on 8 machines, 5 rounds", tally);
    QVERIFY2(tally.failures().isEmpty(), qPrintable(tally.failures().join(QLatin1Char('\n'))));
    // Five rounds of eight attempts give 5 landed and 35 refused.
    QCOMPARE(tally.count(Outcome::Landed), rounds);
    QCOMPARE(tally.count(Outcome::Refused), rounds * (writers - 1));
    for (const Outcome& o : tally.outcomes) {
        if (o.kind == Outcome::Refused)
            QCOMPARE(o.text, firstAdminNotEmptyMessage());
    }
    // The users of earlier rounds were deleted before the next one, so just the winner of the last
    // round remains.
    QCOMPARE(rowCount(database.db(), QStringLiteral("SELECT COUNT(*) FROM users")), 1);
}

// Eight programs making their first connection to a new database at once: one installs the
// tables while the others wait; then one of them makes the administrator.
void TestConcurrentSaves::firstConnectionsToANewDatabase()
{
    // Starts without the tables, because installing them under competition is part of what is
    // tested.
    TestDatabase database(TestDatabase::Content::Empty);
    // Taken once on the main thread; the writers only read it, each to open its own connection.
    const ConnectionSettings settings = database.settings();
    Tally tally;
    // Counts the writers alone: there is a single round, and the main thread waits for its end by
    // joining.
    std::barrier start(everyone);
    std::vector<std::thread> threads;
    for (int w = 0; w < everyone; ++w) {
        threads.emplace_back([&, w] {
            start.arrive_and_wait();
            try {
                // Opening is inside the try block because it may have to install the tables, and a
                // failure there must be tallied instead of ending the program.
                std::unique_ptr<Database> db = openAppDatabase(settings);
                const qint64 id = createFirstAdministrator(
                    *db, QStringLiteral("admin%1").arg(w), QStringLiteral("管理员%1").arg(w),
                    QStringLiteral("pw"), QStringLiteral("pw"));
                tally.add({Outcome::Landed, id, {}});
            } catch (const FirstAdminRefused& refused) {
                tally.add({Outcome::Refused, 0, refused.message()});
            } catch (const std::exception& e) {
                tally.add({Outcome::Failed, 0, QString::fromUtf8(e.what())});
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    printCounts("first connections of 8 programs to a new database", tally);
    QVERIFY2(tally.failures().isEmpty(), qPrintable(tally.failures().join(QLatin1Char('\n'))));
    // One program makes the administrator and the other seven are refused in words; none may fail
    // because the tables were just being created.
    QCOMPARE(tally.count(Outcome::Landed), 1);
    QCOMPARE(tally.count(Outcome::Refused), everyone - 1);
    // Opens the database once more after all writers are done. The counts below therefore also
    // show that opening an installed database adds no rows.
    const std::unique_ptr<Database> db = openAppDatabase(settings);
    QCOMPARE(rowCount(*db, QStringLiteral("SELECT COUNT(*) FROM users")), 1);
    // The initial rows went in once.
    const QList<schema::InitialRow> rows = schema::initialRows();
    // The expected number comes from the schema's own list of initial rows, so the test needs no
    // change when options are added there.
    const auto options = std::count_if(rows.cbegin(), rows.cend(), [](const auto& row) {
        return row.table == QLatin1String("items");
    });
    // Guards the comparison below, which would prove nothing if both sides were 0.
    QVERIFY(options > 0);
    QCOMPARE(rowCount(*db, QStringLiteral("SELECT COUNT(*) FROM items")), qint64(options));
}

void TestConcurrentSaves::tableLockBelongsToATransaction()
{
    TestDatabase database;
    Database& db = database.db();
    // No transaction is open yet. A table lock lasts until the end of its transaction, so without
    // one it would protect nothing and the call has to throw.
    QVERIFY_THROWS_EXCEPTION(DbError, db.lockTableForWrite(QStringLiteral("customer")));
    // Allocating an id follows the same rule: without a lock held up to the insert, two writers
    // could be given the same id.
    QVERIFY_THROWS_EXCEPTION(
        DbError, IdAllocator::next(db, QStringLiteral("customer"), QStringLiteral("custID")));
    // A name from outside never reaches the statement.
    Transaction tx(db);
    // A transaction is open now, so the error can only come from the name. The lock on the next
    // line must still succeed; PostgreSQL would refuse it if a faulty statement had reached the
    // server in this transaction.
    QVERIFY_THROWS_EXCEPTION(DbError, db.lockTableForWrite(QStringLiteral("customer; DROP")));
    db.lockTableForWrite(QStringLiteral("customer"));
    // The customer table is empty in this database, so the first id is 1.
    QCOMPARE(IdAllocator::next(db, QStringLiteral("customer"), QStringLiteral("custID")), 1);
}

ORB_GUILESS_TEST(TestConcurrentSaves)
} // namespace tst_concurrent_saves
#include "tst_concurrent_saves.moc"
