#pragma once

#include "customers/records/CustomerService.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace orb {

class Database;

// What the boxes of the state-update dialog hold: a part counts when its box is ticked and its
// value is not empty.
struct StateUpdateInput {
    bool backdateTicked = false;
    QString backdate; // 回访日期 as typed or picked: yyyy-MM-dd
    bool followStepTicked = false;
    QString followStep; // 跟踪进程
    bool followStateTicked = false;
    QString followState; // 跟踪状态
    bool stepTicked = false;
    QString step; // 交易状态
};

// The parts of a customer that one state update writes; an unset part stays as it is.
struct CustomerStateChange {
    std::optional<QDate> backdate;
    std::optional<QString> followStep;
    std::optional<FollowState> followState;
    std::optional<CustomerStep> step;
};

QString noCustomerSelectedMessage(); // 请先选定要更新的客户记录。
QString invalidBackdateMessage();    // 回访日期不是有效的日期。
QString stateUpdatedMessage();       // 已成功更新所选状态

// 状态更新: writes the change to every customer of `custIDs` in one transaction, any value to
// any value, leaving relation, holder and every other column alone. Refused (UserRefusal), with
// nothing written: no customer, and a ticked 回访日期 that is not a date; a tracking or
// transaction state outside its list is a program error (std::invalid_argument). A refused write
// rolls back every row. Returns what was written, so that the caller can show it.
CustomerStateChange updateCustomerStates(Database& db, const QList<qint64>& custIDs,
                                         const StateUpdateInput& input);

} // namespace orb
