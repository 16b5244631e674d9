/*
 * Works out the next call-back date for a customer from the rep's contact days and a named curve
 * of waiting times. The queries fetch the day count, the newest day and the curve, and
 * nextCallBackDate decides from those values without touching the database. propose joins the two
 * halves; proposeForAdding first reads the curve name and stored date from the customer row.
 */
#include "customers/desk/CallbackPlanner.h"

#include "customers/records/CustomerService.h"
#include "platform/db/Database.h"
#include "platform/db/TruthValue.h"

#include <QSqlQuery>

namespace orb {

int CallbackCurve::daysAfter(int n) const
{
    switch (n) {
    case 0:
        return times2;
    case 1:
        return times3;
    case 2:
        return times4;
    case 3:
        return times5;
    default:
        return later;
    }
}

CallbackPlanner::CallbackPlanner(Database& db, const QString& currentRep)
    : db_(db)
    , rep_(trimmedText(currentRep))
{
}

QDate CallbackPlanner::nextCallBackDate(int n, const QDate& last,
                                        const std::optional<CallbackCurve>& curve,
                                        const QDate& storedBackdate, const QDate& today,
                                        PlannerMode mode)
{
    if (!curve && mode == PlannerMode::Opening)
        return today;
    // With no contact day, or no valid newest one, today stands in, which leads to the stored date
    // below.
    const QDate lastDay = n > 0 && last.isValid() ? last : today;
    if (lastDay == today)
        return storedBackdate.isValid() ? storedBackdate : today;
    // The days are added to today, not to the last contact day. With n = 2, times4 = 7 and a last
    // contact on 1 March, a proposal made on 10 March is 17 March.
    return today.addDays(curve ? curve->daysAfter(n) : 0);
}

ContactDays CallbackPlanner::contactDays(qint64 custID)
{
    // An aggregate without grouping yields one row even when nothing matches, with a count of 0.
    // Several records with the same contactdate count once, and other reps' records do not count.
    QueryRows row = db_.query(QStringLiteral("SELECT COUNT(DISTINCT contactdate), MAX(contactdate) "
                                             "FROM contact WHERE xsdb = ? AND custID = ?"),
                              {rep_, custID});
    ContactDays days;
    if (row.next()) {
        days.n = row.value(0).toInt();
        days.last = toDate(row.value(1));
    }
    return days;
}

std::optional<CallbackCurve> CallbackPlanner::curve(const QString& followset)
{
    const QString title = trimmedText(followset);
    const QString columns = QStringLiteral("SELECT times2, times3, times4, times5, later FROM curve ");
    QueryRows row =
        title == defaultCurve()
            ? db_.query(columns + QStringLiteral("WHERE title = ? ORDER BY curveID"), {title})
            : db_.query(columns + QStringLiteral("WHERE title = ? AND xsdb = ? ORDER BY curveID"),
                        {title, rep_});
    // Just the first row is read, so among curves with the same title the lowest curveID wins.
    if (!row.next())
        return std::nullopt;
    // An empty column counts as 0 days.
    return CallbackCurve{row.value(0).toInt(), row.value(1).toInt(), row.value(2).toInt(),
                         row.value(3).toInt(), row.value(4).toInt()};
}

QDate CallbackPlanner::propose(qint64 custID, const QString& followset, const QDate& storedBackdate,
                               const QDate& today, PlannerMode mode)
{
    const ContactDays days = contactDays(custID);
    return nextCallBackDate(days.n, days.last, curve(followset), storedBackdate, today, mode);
}

QDate CallbackPlanner::proposeForAdding(qint64 custID, const QDate& today)
{
    QueryRows row = db_.query(
        QStringLiteral("SELECT followset, backdate FROM customer WHERE custID = ?"), {custID});
    QString followset;
    QDate stored;
    // A customer that is not found leaves the curve name empty and the stored date invalid, and
    // the proposal is still made.
    if (row.next()) {
        followset = row.value(0).toString();
        stored = toDate(row.value(1));
    }
    return propose(custID, followset, stored, today, PlannerMode::Adding);
}

} // namespace orb
