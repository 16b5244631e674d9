#pragma once

#include "platform/db/BoundSql.h"

#include <QDate>
#include <QString>
#include <QTime>

namespace orb {

class Database;
class Dialect;

// What the rep has due today and has done today, for the today's-tasks window.
struct TodayTaskCounts {
    // Due: call-backs of opportunities, of customers in "线索跟踪", undeveloped raw data (the
    // held shared-pool records included), reminders still to come.
    int opportunities = 0;
    int customers = 0;
    int material = 0;
    int reminders = 0;
    // Done today.
    int orders = 0;
    int newOpportunities = 0;
    int newCustomers = 0;
    int developedLeads = 0;
    int collectedMaterial = 0;
    int sources = 0;
    int contactedCustomers = 0;
    int contactRecords = 0;
};

class TodayTasks {
public:
    // The four due lists of the window's grids. Those of one day are read along the index of
    // the day: the team's call-backs of a day are fewer than one rep's records.
    static BoundSql waitOpportunity(const Dialect& dialect, const QString& rep, const QDate& today);
    static BoundSql waitCustomer(const Dialect& dialect, const QString& rep, const QDate& today);
    static BoundSql waitMaterial(const Dialect& dialect, const QString& rep);
    // Reminders in progress after `now` (HH:MM of the same day, or a later day).
    static BoundSql waitMywarn(const QString& rep, const QDate& today, const QTime& now);

    // The lists the task buttons open in the consoles.
    static BoundSql opportunityConsoleList(const QString& rep, const QDate& today);
    static BoundSql customerConsoleList(const QString& rep, const QDate& today);
    // The rep's own undeveloped raw data, without the held shared-pool records.
    static BoundSql ownMaterialList(const QString& rep);
    // The customers the rep contacted today and the records made, both in one pass over the
    // index of the rep's contacts by day.
    static BoundSql contactsOfToday(const QString& rep, const QDate& today);

    // What the rep made today in one table: the rows of the rep column and the day column
    // (counted along the day's index).
    static BoundSql doneToday(const Dialect& dialect, const QString& table, const QString& repColumn,
                              const QString& dayColumn, const QString& rep, const QDate& today);

    // Every count of the window.
    static TodayTaskCounts compute(Database& db, const QString& rep, const QDate& today,
                                   const QTime& now);
};

} // namespace orb
