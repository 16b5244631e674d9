#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace orb {

class Database;

// A call-back curve: whole days to the next call-back after the first, second, third, fourth
// and later contact days.
struct CallbackCurve {
    int times2 = 0;
    int times3 = 0;
    int times4 = 0;
    int times5 = 0;
    int later = 0;

    // The days after n contact days: 0 → times2, 1 → times3, 2 → times4, 3 → times5, more → later.
    int daysAfter(int n) const;
};

// Where the proposal is made: when the platform opens on a customer, or on 添加.
enum class PlannerMode { Opening, Adding };

// The days on which the current rep recorded a contact with a customer.
struct ContactDays {
    int n = 0;  // how many distinct days
    QDate last; // the newest of them; invalid when there is none
};

// The proposed next call-back date of the contact platform (下次回访日期).
class CallbackPlanner {
public:
    CallbackPlanner(Database& db, const QString& currentRep);

    // Today plus the curve's days for n contact days. When the last contact day is today (a
    // customer not contacted yet counts as last contacted today) the stored call-back date stands
    // instead, or today when none is stored. Without a curve: today on opening; on 添加 the days
    // count as 0 and the stored date still stands when the last contact day is today.
    static QDate nextCallBackDate(int n, const QDate& last, const std::optional<CallbackCurve>& curve,
                                  const QDate& storedBackdate, const QDate& today, PlannerMode mode);

    ContactDays contactDays(qint64 custID);
    // "系统默认" is the shared curve, found by its title; any other title names the current rep's
    // own curve of that name. Nothing when there is no such curve.
    std::optional<CallbackCurve> curve(const QString& followset);

    // The proposal for a customer with its curve name and stored call-back date.
    QDate propose(qint64 custID, const QString& followset, const QDate& storedBackdate,
                  const QDate& today, PlannerMode mode);
    // The proposal of 添加: the curve name and the stored date are read afresh.
    QDate proposeForAdding(qint64 custID, const QDate& today);

private:
    Database& db_;
    QString rep_;
};

} // namespace orb
