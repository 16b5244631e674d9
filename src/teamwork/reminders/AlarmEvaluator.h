#pragma once

#include "core/reminders/ReminderService.h"
#include "platform/db/BoundSql.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QTime>

namespace orb {

class Database;
class Dataset;

// What one tick of the alarm's one-second timer does: how often it beeps and which reminders'
// windows open now.
struct AlarmTickResult {
    int beeps = 0;
    QList<Reminder> windows; // in the snapshot's row order
};

// The alarm's rules, without a window or a timer, so that they can be checked by the second.
class AlarmEvaluator {
public:
    // A reminder of today whose time is this minute beeps once per row in seconds 1 to 7. Its
    // window opens at second 1, or at the first later tick of that minute when second 1 was missed
    // (a busy handler, a modal window), and then never again for that date and minute: `shown`
    // holds the keys (shownKey) of the windows opened already.
    static AlarmTickResult tick(const QList<Reminder>& openRows, const QDate& today,
                                const QTime& now, const QSet<QString>& shown);
    // One key per reminder, date and minute.
    static QString shownKey(const Reminder& row);
    // An open reminder of the rep dated before today, or today before the given "HH:MM".
    static bool isOverdue(const Reminder& row, const QDate& today, const QString& hhmm,
                          const QString& rep);
};

// A copy of the rows of `timewarn` (or any list of whole `mywarn` rows), texts trimmed.
QList<Reminder> openRemindersOf(const Dataset& list);
// A copy of those rows of such a list that are dated `day`, in the list's order. A list held in
// memory is looked through; of a list fetched in pages only that day's rows are read, by its
// own statement (in key order, the order of such a list without an order of its own).
QList<Reminder> remindersDatedOf(const Dataset& list, const QDate& day);
// One row of such a list.
Reminder reminderOfRow(const Dataset& list, int row);

// The overdue list: the rep's overdue reminders at today's "HH:MM", or every open one.
BoundSql overdueRemindersQuery(const QString& rep, const QDate& today, const QString& hhmm);
BoundSql openRemindersQuery(const QString& rep);

// Whether the rep has an open reminder that is overdue at today's "HH:MM" (the same rule as
// AlarmEvaluator::isOverdue, in the database).
bool hasOverdueReminders(Database& db, const QString& rep, const QDate& today, const QString& hhmm);

} // namespace orb
