/*
 * Keeps the daily work plans: it adds, changes and deletes rows of `plans` and builds the queries
 * that list them. The writing methods work on the database directly, while the static functions
 * only return SQL with its parameters for the caller to open. Rep names are trimmed before they
 * are stored, compared or searched for, so spaces around a name do not hide a plan.
 */
#include "teamwork/monitoring/PlanService.h"

#include "platform/Clock.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/IdAllocator.h"
#include "platform/db/Transaction.h"

#include <QSqlRecord>

namespace orb {

namespace {

const QString plansTable = QStringLiteral("plans");
const QString planKey = QStringLiteral("planID");

} // namespace

QString planRepOutsideScopeText()
{
    return QStringLiteral("销售代表不在你的小组范围内。");
}

// Expects a record with all the columns read here, as the SELECT * queries below return. A NULL
// comes out as 0, an empty text or an invalid date, so a plan on which little has been entered can
// be read like any other.
PlanRecord PlanRecord::fromRecord(const QSqlRecord& r)
{
    PlanRecord p;
    p.id = r.value(QStringLiteral("planID")).toLongLong();
    p.setdate = r.value(QStringLiteral("setdate")).toDate();
    p.rep = r.value(QStringLiteral("xsdb")).toString().trimmed();
    p.neworders = r.value(QStringLiteral("neworders")).toInt();
    p.newopty = r.value(QStringLiteral("newopty")).toInt();
    p.newcust = r.value(QStringLiteral("newcust")).toInt();
    p.newmaterail = r.value(QStringLiteral("newmaterail")).toInt();
    p.newsource = r.value(QStringLiteral("newsource")).toInt();
    p.morning = r.value(QStringLiteral("morning")).toString();
    p.afternoon = r.value(QStringLiteral("afternoon")).toString();
    return p;
}

// Fills three columns and leaves the rest to the table. It does not look for an existing plan of
// that day: two calls on 31 December give the rep two plans for 1 January, and forDay lists the
// one with the lower planID first.
qint64 PlanService::add(const QString& rep)
{
    const QDate tomorrow = Clock::today().addDays(1);
    return IdAllocator::insertWithNextId(db_, plansTable, planKey, [&](qint64 id) {
        db_.exec(QStringLiteral("INSERT INTO plans (planID, setdate, xsdb) VALUES (?, ?, ?)"),
                 {id, tomorrow, rep.trimmed()});
    });
}

void PlanService::save(const PlanRecord& p)
{
    Transaction transaction(db_);
    db_.exec(QStringLiteral("UPDATE plans SET setdate = ?, xsdb = ?, neworders = ?, newopty = ?, "
                            "newcust = ?, newmaterail = ?, newsource = ?, morning = ?, "
                            "afternoon = ? WHERE planID = ?"),
             {p.setdate, p.rep.trimmed(), p.neworders, p.newopty, p.newcust, p.newmaterail,
              p.newsource, p.morning, p.afternoon, p.id});
    transaction.commit();
}

// The five target counts are left out of the UPDATE on purpose: PlansMonitor passes a record in
// which they are still 0, and save would overwrite the rep's targets with that. The check compares
// the whole trimmed name, and its throw leaves before anything is written.
void PlanService::saveTeam(const PlanRecord& p, const GroupScope& scope)
{
    Transaction transaction(db_);
    if (!scope.reps(db_).contains(p.rep.trimmed()))
        throw UserRefusal(planRepOutsideScopeText());
    db_.exec(QStringLiteral("UPDATE plans SET setdate = ?, xsdb = ?, morning = ?, afternoon = ? "
                            "WHERE planID = ?"),
             {p.setdate, p.rep.trimmed(), p.morning, p.afternoon, p.id});
    transaction.commit();
}

// One DELETE per id with a single commit at the end, so a failure on a later id never reaches the
// commit.
void PlanService::remove(const QList<qint64>& ids)
{
    if (ids.isEmpty())
        return;
    Transaction transaction(db_);
    for (qint64 id : ids)
        db_.exec(QStringLiteral("DELETE FROM plans WHERE planID = ?"), {id});
    transaction.commit();
}

bool PlanService::hasPlans(const QString& rep)
{
    return db_.query(QStringLiteral("SELECT planID FROM plans WHERE xsdb = ?"), {rep.trimmed()})
        .next();
}

BoundSql PlanService::forRep(const QString& rep)
{
    return {QStringLiteral("SELECT * FROM plans WHERE xsdb = ? ORDER BY planID"), {rep.trimmed()}};
}

BoundSql PlanService::forDay(const QString& rep, const QDate& day)
{
    return {QStringLiteral("SELECT * FROM plans WHERE setdate = ? AND xsdb = ? ORDER BY planID"),
            {day, rep.trimmed()}};
}

BoundSql PlanService::today(const QString& rep)
{
    return forDay(rep, Clock::today());
}

// The placeholders are positional, so each filter appends its SQL and its parameters in the same
// step. With dates and a text but no rep, the parameters are those of the scope, then first, last,
// and the pattern twice.
BoundSql PlanService::search(const Dialect& dialect, const GroupScope& scope,
                             const std::optional<PlanDateRange>& dates, const QString& rep,
                             const QString& text)
{
    // The first condition gives the statement its WHERE, so each filter can start with AND
    // whichever others are present. It also keeps a row with planID 0 out of the list.
    BoundSql out{QStringLiteral("SELECT * FROM plans WHERE planID<>0"), {}};
    const BoundSql inScope = scope.repCondition(QStringLiteral("xsdb"));
    if (!inScope.sql.isEmpty()) {
        out.sql += QStringLiteral(" AND ") + inScope.sql;
        out.params += inScope.params;
    }
    if (dates) {
        out.sql += QStringLiteral(" AND setdate >= ? AND setdate <= ?");
        out.params << dates->first << dates->last;
    }
    if (!rep.trimmed().isEmpty()) {
        out.sql += QStringLiteral(" AND xsdb = ?");
        out.params << rep.trimmed();
    }
    if (!text.trimmed().isEmpty()) {
        const QString pattern = Dialect::containsPattern(text.trimmed());
        // The brackets are needed because AND binds tighter than OR. Without them a match in the
        // afternoon text would bring in plans outside the scope and the dates.
        out.sql += QStringLiteral(" AND (") + dialect.containsCondition(QStringLiteral("morning"))
            + QStringLiteral(" OR ") + dialect.containsCondition(QStringLiteral("afternoon"))
            + QStringLiteral(")");
        out.params << pattern << pattern;
    }
    // Plans of the same date are ordered by planID, so the list keeps one fixed order between
    // searches.
    out.sql += QStringLiteral(" ORDER BY setdate DESC, planID DESC");
    return out;
}

} // namespace orb
