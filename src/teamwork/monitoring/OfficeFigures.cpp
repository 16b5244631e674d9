/*
 * Computes the sales figures of My Office from the database: the running total of a month, the
 * ranking of reps, the call-backs due on a day and the stored sales target. Every value that comes
 * from the caller is bound as a parameter, not written into the SQL. SalesTarget::store is the one
 * function here that writes, and it does so under a table lock inside a transaction.
 */
#include "teamwork/monitoring/OfficeFigures.h"

#include "platform/NumberText.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

#include <QHash>
#include <QSqlQuery>

#include <stdexcept>

namespace orb {

// curve drops its rep condition when the member equals this text, so the box entry and that
// comparison must both come from here.
QString salesTeamMember()
{
    return QStringLiteral("团队");
}

std::optional<QList<SalesCurvePoint>> SalesProgress::curve(int year, int month,
                                                           const QString& asked,
                                                           const Session& session,
                                                           const QDate& today)
{
    const QString member =
        session.hasRight(QStringLiteral("f")) ? asked.trimmed() : session.currentRep();
    const QDate first(year, month, 1);
    if (year < 1900 || !first.isValid())
        throw std::invalid_argument("no month of a calendar year");
    if (year > today.year())
        return std::nullopt;
    // In the running month the totals stop at today. With today 12 June 2024, June is read up to
    // the 12th and the 13th to the 30th get points without a total; May 2024 is read through the
    // 31st.
    const bool current = year == today.year() && month == today.month();
    const QDate monthEnd = first.addDays(first.daysInMonth() - 1);
    const QDate last = current ? today : monthEnd;

    // One grouped pass over the month's orders; the running total is added up here.
    QString sql = QStringLiteral("SELECT setdate, SUM(tlsum) FROM orders WHERE setdate >= ? "
                                 "AND setdate <= ?");
    QVariantList params{first, last};
    if (member != salesTeamMember()) {
        sql += QStringLiteral(" AND xsdb = ?");
        params << member;
    }
    sql += QStringLiteral(" GROUP BY setdate");
    // Keyed by calendar day and filled with +=, so groups whose `setdate` falls on the same day
    // are added together instead of replacing each other.
    QHash<QDate, double> perDay;
    QueryRows rows = db_.query(sql, params);
    while (rows.next())
        perDay[rows.value(0).toDate()] += rows.value(1).toDouble();

    QList<SalesCurvePoint> points;
    // Stays empty until the first day with orders and is then carried over days without any.
    // Orders of 100 on the 3rd and 50 on the 5th give no total for the 1st and 2nd, 100 for the
    // 3rd and 4th, and 150 from the 5th.
    std::optional<double> total;
    for (QDate d = first; d <= monthEnd; d = d.addDays(1)) {
        if (d > last) {
            points.append({d, std::nullopt});
            continue;
        }
        if (const auto it = perDay.constFind(d); it != perDay.cend())
            total = total.value_or(0) + it.value();
        points.append({d, total});
    }
    return points;
}

// Only describes the statistics run and touches no database; rank executes it. The keys come from
// `users` and not from `orders`, which is why reps without orders can appear in the ranking.
StatisticsRun SalesRanking::runFor(int year, int month, SalesRankMeasure measure,
                                   const GroupScope& scope)
{
    StatisticsRun run;
    run.keyTable = QStringLiteral("users");
    run.keyColumn = QStringLiteral("xsdb");
    const BoundSql group = scope.repCondition(QStringLiteral("xsdb"));
    // A scope without a condition adds nothing. Without this test the SQL would end in a bare AND.
    if (!group.sql.isEmpty())
        run.fillCondition = {QStringLiteral(" AND ") + group.sql, group.params};
    run.measureTable = QStringLiteral("orders");
    run.measureColumn = QStringLiteral("xsdb");
    run.measure = measure == SalesRankMeasure::Amount
        ? StatisticsMeasure::sum(QStringLiteral("tlsum"))
        : StatisticsMeasure::count();
    // orderyear and ordermonth hold the date's numbers as text, the month without a zero.
    run.measureCondition = {QStringLiteral(" AND orderyear = ? AND ordermonth = ?"),
                            {QString::number(year), QString::number(month)}};
    return run;
}

QList<StatisticsRow> SalesRanking::rank(int year, int month, SalesRankMeasure measure,
                                        const GroupScope& scope)
{
    return Statistics(db_).run(runFor(year, month, measure, scope));
}

// Both counts compare `backdate` for equality, so a call-back left over from yesterday is not
// counted today.
DueCounts dueCounts(Database& db, const QString& rep, const QDate& today)
{
    DueCounts due;
    due.opportunities = db.scalar(QStringLiteral("SELECT COUNT(*) FROM opportunity WHERE "
                                                 "backdate = ? AND sellman = ?"),
                                  {today, rep.trimmed()})
                            .toInt();
    due.customers = db.scalar(QStringLiteral("SELECT COUNT(*) FROM customer WHERE backdate = ? "
                                             "AND nowman = ?"),
                              {today, rep.trimmed()})
                        .toInt();
    return due;
}

// Takes the row with the lowest id. A missing row and a NULL value both read as "", while a stored
// 0 goes through numberText like any other number.
QString SalesTarget::read()
{
    QueryRows row = db_.query(QStringLiteral("SELECT ordertop FROM flow ORDER BY id"));
    if (!row.next() || row.value(0).isNull())
        return {};
    return numberText(row.value(0).toDouble());
}

void SalesTarget::store(const QString& text)
{
    const QString trimmed = text.trimmed();
    // The number is parsed before the transaction starts, so a refused text never locks the table.
    // An empty text becomes a NULL of type double.
    const QVariant value = trimmed.isEmpty() ? QVariant(QMetaType::fromType<double>())
                                            : QVariant(requireNumber(trimmed));
    Transaction transaction(db_);
    // The lock comes before the count: otherwise two users could both find the table empty and
    // both insert the row with id 1.
    db_.lockTableForWrite(QStringLiteral("flow"));
    if (db_.scalar(QStringLiteral("SELECT COUNT(*) FROM flow")).toInt() == 0)
        db_.exec(QStringLiteral("INSERT INTO flow (id, ordertop) VALUES (1, ?)"), {value});
    else
        db_.exec(QStringLiteral("UPDATE flow SET ordertop = ?"), {value});
    transaction.commit();
}

} // namespace orb
