/*
 * The tests here run the reminder service against a real test database and check what it leaves in
 * the reminder table mywarn and in the records being followed up. Most tests build their own World
 * of two customers, derive a Reminder from it, call the service, then read the tables back with
 * plain queries or fixture helpers. No rows pass from one test to the next, so expected ids can be
 * written as fixed numbers. The later tests add the alarm's in-memory set of open reminders,
 * notices to several users, and several connections adding at once.
 */
#include "core/data/TDataModule1.h"
#include "core/reminders/ReminderService.h"
#include "core/reminders/tst_reminders_fixture.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/db/TruthValue.h"
#include "support/Builders.h"
#include "support/RefuseWrites.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QSqlQuery>
#include <QSet>
#include <QTest>

#include <barrier>
#include <thread>
#include <vector>

namespace tst_reminders {

using namespace orb;
using namespace orb::test;
using namespace orb::test::reminders;

namespace {

// `day` is the call-back date every seeded record starts with, `chosen` the date of a new
// reminder. They must differ, or a moved back date could not be told from an untouched one.
const QDate day{2024, 5, 14};
const QDate chosen{2024, 5, 17};
const QString rep = QStringLiteral("张三");

// The table name is spliced into the SQL because a name cannot be bound as a parameter, so pass
// only literals.
int count(Database& db, const QString& table)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
}

} // namespace

// Two customers, each with an opportunity and an order, all called back on `day`.
struct World {
    // `tdb` must stay declared before `db`: members are initialised in declaration order, and `db`
    // is a reference obtained from it.
    TestDatabase tdb;
    Database& db = tdb.db();

    World()
    {
        Transaction tx(db);
        // Customer, opportunity and order share the same number, so a test can follow up record 2
        // of whichever table it needs and keep record 1 as the untouched neighbour.
        for (qint64 id : {1, 2}) {
            addRow(db, QStringLiteral("customer"),
                   {{QStringLiteral("custID"), id},
                    {QStringLiteral("namefull"), QStringLiteral("客户%1").arg(id)},
                    {QStringLiteral("nowman"), rep},
                    {QStringLiteral("backdate"), day}});
            addRow(db, QStringLiteral("opportunity"),
                   {{QStringLiteral("optyID"), id}, {QStringLiteral("custID"), id},
                    {QStringLiteral("backdate"), day}});
            addRow(db, QStringLiteral("orders"),
                   {{QStringLiteral("orderID"), id}, {QStringLiteral("custID"), id},
                    {QStringLiteral("backdate"), day}});
        }
        tx.commit();
    }

    // The time lacks its leading zero and the text has blanks around it on purpose: tests expect
    // "09:05" and the trimmed text back, which shows the service normalises both. Record ids and
    // customer name are left for the caller to fill in.
    Reminder reminder(ReminderKind kind) const
    {
        Reminder r;
        r.date = chosen;
        r.time = QStringLiteral("9:05");
        r.kind = kind;
        r.owner = rep;
        r.text = QStringLiteral("  回电  ");
        return r;
    }
};

// Qt Test runs each private slot as a test, and a slot ending in `_data` supplies the rows for the
// test of the same name.
class TestReminders : public QObject {
    Q_OBJECT
private slots:
    void normalisesTheTime_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // empty: refused
        // The rows sit on both sides of each limit: 23:59 passes while 24:00 and 12:60 do not. The
        // hour may have one digit but the minute needs two, so "9:05" is accepted and "9:5"
        // refused.
        QTest::newRow("one-digit hour") << "9:05" << "09:05";
        QTest::newRow("two-digit hour") << "09:05" << "09:05";
        QTest::newRow("midnight") << "0:00" << "00:00";
        QTest::newRow("last minute") << "23:59" << "23:59";
        QTest::newRow("blanks around") << " 7:30 " << "07:30";
        QTest::newRow("one-digit minute") << "9:5" << "";
        QTest::newRow("hour 24") << "24:00" << "";
        QTest::newRow("minute 60") << "12:60" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("a dot") << "9.05" << "";
        QTest::newRow("three-digit hour") << "009:05" << "";
        QTest::newRow("seconds") << "09:05:00" << "";
    }
    void normalisesTheTime()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        const std::optional<QString> time = normaliseReminderTime(typed);
        // A refusal comes back as an empty optional and is mapped to an empty string. No accepted
        // time is empty, so the two outcomes cannot be confused.
        QCOMPARE(time.value_or(QString()), stored);
    }

    // Each follow-up moves its own record's call-back date and nothing else's; 留言 touches no
    // other table.
    void addsEachKindWithItsBackDate_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("table"); // the record whose back date moves; empty: none
        QTest::addColumn<QString>("key");
        QTest::newRow("客户跟踪") << int(ReminderKind::CustomerFollowUp) << "客户跟踪" << "customer" << "custID";
        QTest::newRow("商机跟踪") << int(ReminderKind::OpportunityFollowUp) << "商机跟踪" << "opportunity" << "optyID";
        QTest::newRow("订单跟踪") << int(ReminderKind::OrderFollowUp) << "订单跟踪" << "orders" << "orderID";
        QTest::newRow("留言") << int(ReminderKind::Message) << "留言" << "" << "";
    }
    void addsEachKindWithItsBackDate()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QString, table);
        QFETCH(QString, key);
        World w;
        // Taken before the add, so that every table which should stay still can be compared with
        // its earlier content.
        const QStringList before = followedContents(w.db);

        Reminder r = w.reminder(ReminderKind(kind));
        if (!table.isEmpty()) {
            // The customer is set for all three follow-ups, the other ids only for their own kind.
            // An order follow-up is thus stored with customer 2, opportunity 0 and order 2.
            r.custID = 2;
            r.optyID = table == QLatin1String("opportunity") ? 2 : 0;
            r.orderID = table == QLatin1String("orders") ? 2 : 0;
            r.namefull = QStringLiteral("客户2");
        }
        const qint64 id = ReminderService(w.db).add(r);
        QCOMPARE(id, 1); // the first of an empty table

        const QVariantMap row = reminderRow(w.db, id);
        QCOMPARE(toDate(row.value("tsdate")), chosen);
        QCOMPARE(row.value("tstime").toString(), QStringLiteral("09:05"));
        QCOMPARE(row.value("tstext").toString(), text);
        QCOMPARE(row.value("custid").toLongLong(), r.custID);
        QCOMPARE(row.value("optyid").toLongLong(), r.optyID);
        QCOMPARE(row.value("orderid").toLongLong(), r.orderID);
        QCOMPARE(row.value("namefull").toString(), r.namefull);
        QCOMPARE(row.value("state").toString(), QStringLiteral("正进行"));
        QCOMPARE(row.value("xsdb").toString(), rep);
        QCOMPARE(row.value("warntext").toString(), QStringLiteral("回电"));

        const QStringList after = followedContents(w.db);
        // The contents and `followedTables()` are matched by index, so both must keep the same
        // order. For a message `table` is empty, so no table is skipped and all must be unchanged.
        for (int i = 0; i < after.size(); ++i) {
            if (followedTables().at(i).first != table)
                QCOMPARE(after.at(i), before.at(i));
        }
        if (!table.isEmpty()) {
            // Record 2 moves from 14 to 17 May while record 1 of the same table keeps 14 May,
            // which catches an update that is not limited to the one id.
            QCOMPARE(backdate(w.db, table, key, 2), chosen);
            QCOMPARE(backdate(w.db, table, key, 1), day);
        }
        // Adding the same reminder again is not treated as a duplicate: it gets a row of its own
        // with the next id.
        QCOMPARE(ReminderService(w.db).add(r), 2);
    }

    void refusesAMalformedTimeAndWritesNothing()
    {
        World w;
        Reminder r = w.reminder(ReminderKind::CustomerFollowUp);
        r.custID = 1;
        r.time = QStringLiteral("9:5");
        // The wording is checked as well as the type, hence a try block here and not the macro
        // used below.
        try {
            ReminderService(w.db).add(r);
            QFAIL("a time that is not HH:MM was stored");
        } catch (const UserRefusal& e) {
            QCOMPARE(e.message(), QStringLiteral("提醒时间格式不正确,请按hh:mm输入。"));
        }
        QCOMPARE(count(w.db, "mywarn"), 0);
        QCOMPARE(backdate(w.db, "customer", "custID", 1), day);
        // The notices check their time too. World adds no users, so the refusal must not depend on
        // there being someone to notify.
        QVERIFY_THROWS_EXCEPTION(UserRefusal, ReminderService(w.db).managerNotices(
            ReminderKind::DuplicateReview, 1, QString(), day, QStringLiteral("25:00")));
    }

    // The reminder and its back date land together or not at all.
    void aRefusedBackDateLeavesNoReminder()
    {
        World w;
        // Only updates of customer are refused, not inserts into mywarn. The zero count below
        // therefore shows that a reminder does not outlive its failed back date.
        refuseWrites(w.db, QStringLiteral("customer"), QStringLiteral("UPDATE"));
        Reminder r = w.reminder(ReminderKind::CustomerFollowUp);
        r.custID = 1;
        QVERIFY_THROWS_EXCEPTION(DbError, ReminderService(w.db).add(r));
        QCOMPARE(count(w.db, "mywarn"), 0);
        QCOMPARE(backdate(w.db, "customer", "custID", 1), day);
    }

    // An edit changes date, time, state and text; kind, ids, name and owner stay. Only open
    // reminders are in the alarm's set.
    void editsAndTheOpenSet()
    {
        World w;
        ReminderService service(w.db);
        Reminder r = w.reminder(ReminderKind::OpportunityFollowUp);
        r.custID = 1;
        r.optyID = 1;
        r.namefull = QStringLiteral("客户1");
        const qint64 open = service.add(r);
        // The same reminder is added again as paused, giving a second row that differs in state
        // and id.
        r.state = QStringLiteral("暂停");
        const qint64 paused = service.add(r);
        Reminder other = w.reminder(ReminderKind::Message);
        // This one is open but belongs to another owner, so a reload that ignored the owner would
        // count two.
        other.owner = QStringLiteral("李四");
        service.add(other);

        TDataModule1 dm;
        // The connection is handed over to `dm` here, so the rest of the test works through `db`
        // and no longer through `w.db`.
        dm.setConnection(w.tdb.take());
        Database& db = *dm.ADOConnection1();
        // The owner is passed with blanks around it and must still match.
        reloadOpenReminders(dm, QStringLiteral(" 张三 "));
        QCOMPARE(dm.timewarn().count(), 1); // the paused one never enters it
        QCOMPARE(dm.timewarn().field(QStringLiteral("id")).toLongLong(), open);

        ReminderService edit(db);
        // Each editable value differs from what was stored, so a field the update missed would
        // show. The time goes in as "8:00" and comes back as "08:00".
        edit.update(open, chosen.addDays(1), QStringLiteral("8:00"), QStringLiteral("暂停"),
                    QStringLiteral(" 改 "));
        const std::optional<Reminder> stored = edit.find(open);
        QVERIFY(stored);
        QCOMPARE(stored->date, chosen.addDays(1));
        QCOMPARE(stored->time, QStringLiteral("08:00"));
        QCOMPARE(stored->state, QStringLiteral("暂停"));
        QCOMPARE(stored->text, QStringLiteral("改"));
        QCOMPARE(int(stored->kind), int(ReminderKind::OpportunityFollowUp));
        QCOMPARE(stored->custID, 1);
        QCOMPARE(stored->optyID, 1);
        QCOMPARE(stored->orderID, 0);
        QCOMPARE(stored->namefull, QStringLiteral("客户1"));
        QCOMPARE(stored->owner, rep);
        reloadOpenReminders(dm, rep);
        QCOMPARE(dm.timewarn().count(), 0);

        // Setting the state back to open brings the reminder into the set again, and an empty text
        // is accepted.
        edit.update(paused, chosen, QStringLiteral("10:00"), QStringLiteral("正进行"), QString());
        reloadOpenReminders(dm, rep);
        QCOMPARE(dm.timewarn().count(), 1);
        QCOMPARE(dm.timewarn().field(QStringLiteral("id")).toLongLong(), paused);

        // Ending keeps the row and only changes its state, while removing deletes it, after which
        // `find` returns an empty optional.
        edit.end(paused);
        QCOMPARE(edit.find(paused)->state, QStringLiteral("已结束"));
        edit.remove(paused);
        QVERIFY(!edit.find(paused));
        // An edit of a reminder deleted meanwhile says so and writes nothing.
        QVERIFY_THROWS_EXCEPTION(UserRefusal, edit.update(paused, chosen, QStringLiteral("10:00"),
                                                          QStringLiteral("正进行"), QString()));
        // The refused update must not have created the row anew.
        QVERIFY(!edit.find(paused));
    }

    void noticesTheManagers_data()
    {
        QTest::addColumn<QList<int>>("rights"); // f of the users, in userID order
        QTest::addColumn<QStringList>("owners");
        // Position i of the list becomes user i + 1, so {1, 0, 1} expects notices for u1 and u3.
        QTest::newRow("two of three") << QList<int>{1, 0, 1} << QStringList{"u1", "u3"};
        QTest::newRow("nobody") << QList<int>{0, 0, 0} << QStringList{};
    }
    void noticesTheManagers()
    {
        QFETCH(QList<int>, rights);
        QFETCH(QStringList, owners);
        World w;
        // Inserted out of userID order: the notices follow userID.
        for (int i = int(rights.size()) - 1; i >= 0; --i) {
            addRow(w.db, QStringLiteral("users"),
                   {{QStringLiteral("userID"), i + 1},
                    {QStringLiteral("username"), QStringLiteral("u%1").arg(i + 1)},
                    {QStringLiteral("xsdb"), QStringLiteral("u%1").arg(i + 1)},
                    {QStringLiteral("f"), rights.at(i)}});
        }
        // An existing row with id 7 makes the notices start at 8, and the query below leaves it
        // out with `id > 7`.
        addRow(w.db, QStringLiteral("mywarn"), {{QStringLiteral("id"), 7}});
        const int written = ReminderService(w.db).managerNotices(
            ReminderKind::DuplicateReview, 2, QStringLiteral(" 客户2 "), day, QStringLiteral("9:03"));
        QCOMPARE(written, owners.size());
        orb::QueryRows q = w.db.query(QStringLiteral("SELECT id, xsdb, tstext, custID, optyID, orderID, "
                                                "namefull, state, tsdate, tstime FROM mywarn "
                                                "WHERE id > 7 ORDER BY id"));
        QStringList seen;
        qint64 expectedId = 8;
        while (q.next()) {
            // Ids must follow one another without a gap in the order of the owners: 8 for u1, 9
            // for u3. With nobody to notify the loop does not run and `seen` stays empty.
            QCOMPARE(q.value(0).toLongLong(), expectedId++);
            seen.append(q.value(1).toString());
            QCOMPARE(q.value(2).toString(), QStringLiteral("客户查重"));
            QCOMPARE(q.value(3).toLongLong(), 2);
            QCOMPARE(q.value(4).toLongLong(), 0);
            QCOMPARE(q.value(5).toLongLong(), 0);
            QCOMPARE(q.value(6).toString(), QStringLiteral("客户2"));
            QCOMPARE(q.value(7).toString(), QStringLiteral("正进行"));
            QCOMPARE(toDate(q.value(8)), day);
            QCOMPARE(q.value(9).toString(), QStringLiteral("09:03"));
        }
        QCOMPARE(seen, owners);
        QCOMPARE(backdate(w.db, "customer", "custID", 2), day);
    }

    // Reps adding reminders at the same moment, each on his own connection: every reminder lands
    // once, with an id of its own.
    void repsAddingAtOnceNeverShareAnId()
    {
        World w;
        const int writers = w.tdb.engine() == SqlEngine::PostgreSQL ? 6 : 2;
        const int each = 20;
        // The barrier opens only when `writers` threads have arrived, so its size must equal the
        // number of threads started below.
        std::barrier start(writers);
        // Each thread writes only its own slot and the vector is never resized, so no lock is
        // needed. The slots are read after the joins.
        std::vector<QString> failures(writers);
        std::vector<std::thread> threads;
        for (int k = 0; k < writers; ++k) {
            // `k` is captured by value because the loop goes on changing it; the rest can be
            // references since the threads are joined before those locals go away.
            threads.emplace_back([&, k] {
                try {
                    std::unique_ptr<Database> db = w.tdb.openAnother();
                    // Connections are opened before the wait, so the time they take does not
                    // spread out the first adds.
                    start.arrive_and_wait();
                    Reminder r = w.reminder(ReminderKind::CustomerFollowUp);
                    // Even threads follow customer 1 and odd ones customer 2. With six writers,
                    // three at a time compete for the same customer row as well as for the next
                    // id.
                    r.custID = 1 + k % 2;
                    for (int i = 0; i < each; ++i)
                        ReminderService(*db).add(r);
                } catch (const std::exception& e) {
                    // An exception leaving a thread function would end the whole program, so its
                    // text is kept and reported from the main thread.
                    failures[k] = QString::fromUtf8(e.what());
                }
            });
        }
        // All threads are joined before the first check, because a failing check returns from the
        // test and destroying a joinable thread terminates the program.
        for (std::thread& t : threads)
            t.join();
        for (const QString& failure : failures)
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QSet<qint64> ids;
        orb::QueryRows q = w.db.query(QStringLiteral("SELECT id FROM mywarn"));
        while (q.next())
            ids.insert(q.value(0).toLongLong());
        // Together these show ids without loss, repeat or gap: six writers with 20 adds each must
        // give 120 rows, 120 distinct ids and a highest id of 120.
        QCOMPARE(count(w.db, "mywarn"), writers * each);
        QCOMPARE(ids.size(), writers * each);
        QCOMPARE(w.db.scalar(QStringLiteral("SELECT MAX(id) FROM mywarn")).toLongLong(),
                 qint64(writers * each));
    }
};

ORB_GUILESS_TEST(TestReminders)
} // namespace tst_reminders
#include "tst_reminders.moc"
