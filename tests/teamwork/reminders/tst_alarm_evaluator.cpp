// The alarm's rules by the second: which tick beeps, which opens a window, once per date and
// minute; which reminder counts as overdue, in code and in the database.
#include "core/reminders/ReminderService.h"
#include "platform/db/Database.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"
#include "teamwork/reminders/AlarmEvaluator.h"

#include <QTest>

namespace tst_alarm_evaluator {

using namespace orb;
using namespace orb::test;

namespace {

// The evaluator is given its date and time as arguments, so a fixed day makes every case
// independent of the system clock.
const QDate today(2024, 5, 14);
const QString rep = QStringLiteral("A1");

// The defaults give an open reminder of this rep, so a case names a state or owner only when that
// is what it tests.
Reminder reminderAt(qint64 id, const QDate& date, const QString& time,
                    const QString& state = openReminderState(), const QString& owner = rep)
{
    Reminder row;
    row.id = id;
    row.date = date;
    row.time = time;
    row.state = state;
    row.owner = owner;
    row.namefull = QStringLiteral("客户%1").arg(id);
    return row;
}

// Keeps the order of the rows, so comparing the ids also checks the order in which windows open.
QList<qint64> idsOf(const QList<Reminder>& rows)
{
    QList<qint64> ids;
    for (const Reminder& row : rows)
        ids.append(row.id);
    return ids;
}

// Runs the ticks of `seconds` (of 10:30) in order, as the timer does, and returns each tick's
// beeps and opened windows.
struct TickRun {
    // Both lists have one entry per tick: entry i belongs to the i-th of the given seconds.
    QList<int> beeps;
    QList<QList<qint64>> windows;
};
TickRun runTicks(const QList<Reminder>& rows, const QList<int>& seconds)
{
    TickRun run;
    // Lives for one run, so a window opened at an earlier tick is remembered at the later ones
    // while separate cases stay independent.
    QSet<QString> shown;
    for (int second : seconds) {
        const AlarmTickResult r = AlarmEvaluator::tick(rows, today, QTime(10, 30, second), shown);
        // Recording the opened windows is the caller's part. Without these keys the next tick in
        // the same minute would open the same window again.
        for (const Reminder& row : r.windows)
            shown.insert(AlarmEvaluator::shownKey(row));
        run.beeps.append(r.beeps);
        run.windows.append(idsOf(r.windows));
    }
    return run;
}

} // namespace

class AlarmEvaluatorTest : public QObject {
    Q_OBJECT

private slots:
    void tickBySecond_data()
    {
        QTest::addColumn<QList<Reminder>>("rows");
        QTest::addColumn<QList<int>>("seconds");
        QTest::addColumn<QList<int>>("beeps");
        QTest::addColumn<QList<QList<qint64>>>("windows");

        const QList<Reminder> one{reminderAt(5, today, QStringLiteral("10:30"))};
        // The beeps cover seconds 1 to 7, with silence at 0 and 8, while the window opens only at
        // second 1. The ends of the range are included so that a shift by one second shows.
        QTest::newRow("10:30 by the second")
            << one << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}
            << QList<int>{0, 1, 1, 1, 1, 1, 1, 1, 0}
            << QList<QList<qint64>>{{}, {5}, {}, {}, {}, {}, {}, {}, {}};
        // The beep count is the number of reminders due, here 2 at each tick. Ids 9 and 3 are out
        // of numeric order, so a sort by id would be noticed.
        QTest::newRow("two of one minute: two beeps, two windows in row order")
            << QList<Reminder>{reminderAt(9, today, QStringLiteral("10:30")),
                               reminderAt(3, today, QStringLiteral("10:30"))}
            << QList<int>{1, 2} << QList<int>{2, 2} << QList<QList<qint64>>{{9, 3}, {}};
        // A timer can skip a second, so the window cannot hang on second 1 alone. It opens at the
        // first tick that finds its key not yet shown.
        QTest::newRow("second 1 missed: window at :02, not again at :03")
            << one << QList<int>{2, 3} << QList<int>{1, 1} << QList<QList<qint64>>{{5}, {}};
        // The seconds for beeping are over by :40, yet the window opens, so the two rules are
        // independent of each other.
        QTest::newRow("missed until :40: the window still opens in its minute")
            << one << QList<int>{40, 41} << QList<int>{0, 0} << QList<QList<qint64>>{{5}, {}};
        QTest::newRow("dated yesterday never rings")
            << QList<Reminder>{reminderAt(5, today.addDays(-1), QStringLiteral("10:30"))}
            << QList<int>{1, 2} << QList<int>{0, 0} << QList<QList<qint64>>{{}, {}};
        QTest::newRow("another minute never rings")
            << QList<Reminder>{reminderAt(5, today, QStringLiteral("10:31"))} << QList<int>{1}
            << QList<int>{0} << QList<QList<qint64>>{{}};
        // The stored text is longer than the plain minute by one blank and must still match 10:30.
        QTest::newRow("a stored time with a trailing blank")
            << QList<Reminder>{reminderAt(5, today, QStringLiteral("10:30 "))} << QList<int>{1}
            << QList<int>{1} << QList<QList<qint64>>{{5}};
    }
    void tickBySecond()
    {
        QFETCH(QList<Reminder>, rows);
        QFETCH(QList<int>, seconds);
        QFETCH(QList<int>, beeps);
        QFETCH(QList<QList<qint64>>, windows);
        const TickRun run = runTicks(rows, seconds);
        QCOMPARE(run.beeps, beeps);
        QCOMPARE(run.windows, windows);
    }

    void shownOncePerDateAndMinute()
    {
        // Moved to another minute (an edit), the same reminder rings again there.
        Reminder row = reminderAt(5, today, QStringLiteral("10:30"));
        // The set starts with the key of 10:30, as if that window had already been opened.
        QSet<QString> shown{AlarmEvaluator::shownKey(row)};
        QVERIFY(AlarmEvaluator::tick({row}, today, QTime(10, 30, 1), shown).windows.isEmpty());
        row.time = QStringLiteral("10:31");
        // The id and the date are unchanged, so it is the new time that gives a new key and lets
        // the window open.
        QCOMPARE(idsOf(AlarmEvaluator::tick({row}, today, QTime(10, 31, 1), shown).windows),
                 QList<qint64>{5});
    }

    void overdue_data()
    {
        QTest::addColumn<Reminder>("row");
        QTest::addColumn<QString>("now");
        QTest::addColumn<bool>("overdue");

        // Shared by the three cases around its own minute: one before, one at and one after.
        const Reminder at0805 = reminderAt(1, today, QStringLiteral("08:05"));
        QTest::newRow("08:05 at 10:00") << at0805 << QStringLiteral("10:00") << true;
        QTest::newRow("08:05 at 08:04") << at0805 << QStringLiteral("08:04") << false;
        // The comparison is strict: in its own minute a reminder is due but not yet overdue.
        QTest::newRow("08:05 at 08:05") << at0805 << QStringLiteral("08:05") << false;
        QTest::newRow("10:00 at 09:30")
            << reminderAt(1, today, QStringLiteral("10:00")) << QStringLiteral("09:30") << false;
        // The date is compared before the time. By the clock alone 23:59 lies after 00:00, and
        // this reminder would wrongly count as still to come.
        QTest::newRow("yesterday 23:59 at 00:00")
            << reminderAt(1, today.addDays(-1), QStringLiteral("23:59")) << QStringLiteral("00:00")
            << true;
        // The mirror case: 00:00 is earlier than 23:59 by the clock, but tomorrow's date keeps it
        // from being overdue.
        QTest::newRow("tomorrow 00:00 at 23:59")
            << reminderAt(1, today.addDays(1), QStringLiteral("00:00")) << QStringLiteral("23:59")
            << false;
        // This and the two cases after it are dated yesterday, so the date would make them
        // overdue; only the state or the owner holds them back.
        QTest::newRow("paused")
            << reminderAt(1, today.addDays(-1), QStringLiteral("08:00"), pausedReminderState())
            << QStringLiteral("10:00") << false;
        QTest::newRow("ended")
            << reminderAt(1, today.addDays(-1), QStringLiteral("08:00"), endedReminderState())
            << QStringLiteral("10:00") << false;
        QTest::newRow("another rep's")
            << reminderAt(1, today.addDays(-1), QStringLiteral("08:00"), openReminderState(),
                          QStringLiteral("B1"))
            << QStringLiteral("10:00") << false;
    }
    void overdue()
    {
        QFETCH(Reminder, row);
        QFETCH(QString, now);
        QFETCH(bool, overdue);
        // The current time is passed as text in the same two-digit hour and minute form as the
        // stored one.
        QCOMPARE(AlarmEvaluator::isOverdue(row, today, now, rep), overdue);
    }

    // The database's test agrees with the rule, row by row.
    void overdueQuery_data() { overdue_data(); }
    // Runs the same table of cases against hasOverdueReminders, so a change to the rule in only
    // one of the two places fails here.
    void overdueQuery()
    {
        QFETCH(Reminder, row);
        QFETCH(QString, now);
        QFETCH(bool, overdue);
        // A new database for each case leaves the added reminder as the only one that can affect
        // the answer.
        TestDatabase tdb;
        ReminderService service(tdb.db());
        // Checked while no reminder has been added, so a true answer further down must come from
        // the row of this case.
        QVERIFY(!hasOverdueReminders(tdb.db(), rep, today, now));
        // The cases are dated yesterday, today or tomorrow on purpose, and the result depends on
        // the row being stored with that date.
        service.add(row, ReminderService::BackDate::Keep);
        QCOMPARE(hasOverdueReminders(tdb.db(), rep, today, now), overdue);
    }
};

ORB_GUILESS_TEST(AlarmEvaluatorTest)
} // namespace tst_alarm_evaluator
#include "tst_alarm_evaluator.moc"
