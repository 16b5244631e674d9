#pragma once

#include "core/session/Session.h" // GroupScope
#include "core/statistics/Statistics.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace orb {

class Database;

// The member-box entry that charts every rep's orders together.
QString salesTeamMember();

// One day of the sales progress curve: the running total of the month up to that day, none
// before the month's first order and none after today.
struct SalesCurvePoint {
    QDate day;
    std::optional<double> total;
};

// The month's sales progress of one rep, or of every rep ("团队").
class SalesProgress {
public:
    explicit SalesProgress(Database& db) : db_(db) {}

    // Every day of the month with its running total of `tlsum`; nothing (no new curve) for a
    // year after today's. Throws std::invalid_argument for a year or month that is no date.
    // Only a user with the team right `f` charts another member: anyone else gets the curve of
    // the session's own rep, whatever member is asked for.
    std::optional<QList<SalesCurvePoint>> curve(int year, int month, const QString& member,
                                                const Session& session, const QDate& today);

private:
    Database& db_;
};

// What the team's sales ranking measures.
enum class SalesRankMeasure { Amount, Count };

// The reps of a scope ranked by their orders of one month, largest first; in 金额 reps without
// orders have no value and stand last, in 数量 they have 0.
class SalesRanking {
public:
    explicit SalesRanking(Database& db) : db_(db) {}

    static StatisticsRun runFor(int year, int month, SalesRankMeasure measure,
                                const GroupScope& scope);
    QList<StatisticsRow> rank(int year, int month, SalesRankMeasure measure,
                              const GroupScope& scope);

private:
    Database& db_;
};

// Call-backs due today for My Office: opportunities by their seller, customers (of any tracking
// state) by their current rep.
struct DueCounts {
    int opportunities = 0;
    int customers = 0;
};
DueCounts dueCounts(Database& db, const QString& rep, const QDate& today);

// The team's monthly sales target, one value in the one row of `flow`.
class SalesTarget {
public:
    explicit SalesTarget(Database& db) : db_(db) {}

    // The stored target as text ("" when there is none).
    QString read();
    // Stores the trimmed text as a number; a text that is no number is refused and nothing is
    // stored. Without a `flow` row one is inserted. An empty text clears the target.
    void store(const QString& text);

private:
    Database& db_;
};

} // namespace orb
