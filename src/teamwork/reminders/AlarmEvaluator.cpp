/*
 * Turns reminder rows into Reminder values and decides which of them ring now and which are
 * overdue. Rows are copied out of a Dataset first, so the rules work on plain values and need
 * neither the list nor a connection. The tick keeps no state: its caller passes in the keys of the
 * windows already opened and must add the new ones itself. The overdue rule exists twice, as a
 * test on one row and as a bound statement, and the yes/no check is derived from that statement's
 * text.
 */
#include "teamwork/reminders/AlarmEvaluator.h"

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/TruthValue.h"

#include <QSqlQuery>

namespace orb {

namespace {

// Stored times are "HH:MM"; an older "9:05" compares as "09:05".
QString alarmMinuteOf(const Reminder& row)
{
    // Text that cannot be normalised is compared as it stands, trimmed, so such a row matches a
    // minute only if its text is the same.
    return normaliseReminderTime(row.time.trimmed()).value_or(row.time.trimmed());
}

// Searches the kinds for the one whose own text matches, so the stored wording has to equal
// reminderKindText exactly; other text, empty included, becomes Unnamed.
ReminderKind alarmKindOf(const QString& text)
{
    for (ReminderKind kind : {ReminderKind::Message, ReminderKind::CustomerFollowUp,
                              ReminderKind::OpportunityFollowUp, ReminderKind::OrderFollowUp,
                              ReminderKind::DuplicateReview, ReminderKind::Handover}) {
        if (reminderKindText(kind) == text)
            return kind;
    }
    return ReminderKind::Unnamed;
}

} // namespace

Reminder reminderOfRow(const Dataset& list, int i)
{
    const auto text = [&list, i](const char* field) {
        return list.fieldValue(i, QLatin1String(field)).toString().trimmed();
    };
    Reminder r;
    r.id = list.fieldValue(i, QStringLiteral("id")).toLongLong();
    r.date = toDate(list.fieldValue(i, QStringLiteral("tsdate")));
    r.time = text("tstime");
    r.kind = alarmKindOf(text("tstext"));
    r.custID = list.fieldValue(i, QStringLiteral("custID")).toLongLong();
    r.optyID = list.fieldValue(i, QStringLiteral("optyID")).toLongLong();
    r.orderID = list.fieldValue(i, QStringLiteral("orderID")).toLongLong();
    r.namefull = text("namefull");
    r.state = text("state");
    r.owner = text("xsdb");
    r.text = text("warntext");
    return r;
}

QList<Reminder> openRemindersOf(const Dataset& list)
{
    QList<Reminder> rows;
    rows.reserve(list.count());
    for (int i = 0; i < list.count(); ++i)
        rows.append(reminderOfRow(list, i));
    return rows;
}

QList<Reminder> remindersDatedOf(const Dataset& list, const QDate& day)
{
    QList<Reminder> rows;
    if (!list.isOpen())
        return rows;
    const QString dateField = QStringLiteral("tsdate");
    if (!list.isPaged()) {
        for (int i = 0; i < list.count(); ++i) {
            if (toDate(list.fieldValue(i, dateField)) == day)
                rows.append(reminderOfRow(list, i));
        }
        return rows;
    }
    Dataset dated(list.database(), QStringLiteral("remindersOfTheDay"));
    // The list's own statement becomes a subquery, so its conditions still hold. The four texts go
    // in with one arg() call, which leaves a percent sign inside that statement alone.
    const QString sql = QStringLiteral("SELECT * FROM (%1) orb_day WHERE orb_day.%2 = %3 "
                                       "ORDER BY orb_day.%4");
    const QString key = list.pageKeyField();
    if (list.bindsByName()) {
        QVariantMap params = list.boundNamedValues();
        params.insert(QStringLiteral(":orb_day"), day);
        dated.open(sql.arg(list.sql(), dateField, QStringLiteral(":orb_day"), key), params);
    } else {
        // The day is bound last because its marker stands after those of the inner statement.
        dated.open(sql.arg(list.sql(), dateField, QStringLiteral("?"), key),
                   list.boundValues() + QVariantList{day});
    }
    return openRemindersOf(dated);
}

AlarmTickResult AlarmEvaluator::tick(const QList<Reminder>& openRows, const QDate& today,
                                     const QTime& now, const QSet<QString>& shown)
{
    AlarmTickResult result;
    // Second 0 never rings; the first chance is second 1.
    const int second = now.second();
    if (second < 1)
        return result;
    const QString minute = now.toString(QStringLiteral("HH:mm"));
    for (const Reminder& row : openRows) {
        if (row.date != today || alarmMinuteOf(row) != minute)
            continue;
        // Two rows due at 09:05 give two beeps at 09:05:03 and none at 09:05:08, though a window
        // not yet shown still opens then.
        if (second <= 7)
            ++result.beeps;
        if (!shown.contains(shownKey(row)))
            result.windows.append(row);
    }
    return result;
}

QString AlarmEvaluator::shownKey(const Reminder& row)
{
    // Date and minute are part of the key, so a reminder moved to another time rings again.
    return QStringLiteral("%1|%2|%3")
        .arg(row.id)
        .arg(row.date.toString(Qt::ISODate), alarmMinuteOf(row));
}

bool AlarmEvaluator::isOverdue(const Reminder& row, const QDate& today, const QString& hhmm,
                               const QString& rep)
{
    if (row.state.trimmed() != openReminderState() || row.owner.trimmed() != rep)
        return false;
    // An invalid QDate sorts before valid ones and would otherwise count as overdue.
    if (!row.date.isValid())
        return false;
    // Strictly earlier: a 09:05 reminder is not overdue at 09:05 but is at 09:06. Comparing as
    // text works because both sides are zero-padded.
    return row.date < today || (row.date == today && alarmMinuteOf(row) < hhmm);
}

BoundSql overdueRemindersQuery(const QString& rep, const QDate& today, const QString& hhmm)
{
    // Parameters are bound by position, so today appears twice, once for each date test.
    return {QStringLiteral("SELECT * FROM mywarn WHERE xsdb = ? AND state = ? "
                           "AND (tsdate < ? OR (tsdate = ? AND tstime < ?)) ORDER BY id"),
            {rep, openReminderState(), today, today, hhmm}};
}

BoundSql openRemindersQuery(const QString& rep)
{
    return {QStringLiteral("SELECT * FROM mywarn WHERE xsdb = ? AND state = ? ORDER BY id"),
            {rep, openReminderState()}};
}

bool hasOverdueReminders(Database& db, const QString& rep, const QDate& today, const QString& hhmm)
{
    const BoundSql list = overdueRemindersQuery(rep, today, hhmm);
    QString sql = list.sql;
    // Both replacements rely on the exact wording of overdueRemindersQuery; if that changes, they
    // silently do nothing and whole rows are read again.
    sql.replace(QStringLiteral("SELECT * "), QStringLiteral("SELECT 1 "));
    sql.replace(QStringLiteral(" ORDER BY id"), QStringLiteral(" LIMIT 1"));
    QueryRows q = db.query(sql, list.params);
    return q.next();
}

} // namespace orb
