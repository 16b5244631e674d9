#pragma once

#include "core/session/Session.h" // GroupScope
#include "platform/db/BoundSql.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class QSqlRecord;

namespace orb {

class Database;
class Dialect;

// One rep's plan for one day.
struct PlanRecord {
    qint64 id = 0;
    QDate setdate;
    QString rep; // xsdb
    int neworders = 0;
    int newopty = 0;
    int newcust = 0;
    int newmaterail = 0;
    int newsource = 0;
    QString morning;
    QString afternoon;

    static PlanRecord fromRecord(const QSqlRecord& record);
};

// The inclusive range of plan dates a team search keeps.
struct PlanDateRange {
    QDate first;
    QDate last;
};

// The refusal of a plan moved to a rep outside the manager's group scope.
QString planRepOutsideScopeText();

// The reps' daily work plans (table `plans`, which only this service writes).
class PlanService {
public:
    explicit PlanService(Database& db) : db_(db) {}

    // A new plan of `rep` for tomorrow, with nothing planned yet; returns its id.
    qint64 add(const QString& rep);
    // Stores every field of the plan `plan.id`.
    void save(const PlanRecord& plan);
    // Stores what the team monitor edits (date, rep and the two texts); the rep must be one of
    // `scope`'s reps, else the refusal is thrown and nothing is written.
    void saveTeam(const PlanRecord& plan, const GroupScope& scope);
    // Deletes the plans in one transaction.
    void remove(const QList<qint64>& ids);
    // Whether the rep has any plan.
    bool hasPlans(const QString& rep);

    // The rep's plans by planID.
    static BoundSql forRep(const QString& rep);
    // The rep's plans dated `day` by planID (the first one is today's plan).
    static BoundSql forDay(const QString& rep, const QDate& day);
    // Today's plans of the rep by the clock.
    static BoundSql today(const QString& rep);
    // The plans of the scope's reps, newest date first: within `dates` when given, of `rep`
    // when not empty, with `text` in the morning or afternoon text when not empty.
    static BoundSql search(const Dialect& dialect, const GroupScope& scope,
                           const std::optional<PlanDateRange>& dates, const QString& rep,
                           const QString& text);

private:
    Database& db_;
};

} // namespace orb
