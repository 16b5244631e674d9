#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

namespace orb {

class Database;
class Session;

// What the boxes of the opportunities' state-update dialog hold: a part counts when its box is
// ticked and its trimmed value is not empty.
struct OpportunityStateInput {
    bool backdateTicked = false;
    QString backdate; // 回访日期, yyyy-MM-dd as picked or typed
    bool sourceTicked = false;
    QString source;   // 商机来源
    bool sellstepTicked = false;
    QString sellstep; // 销售进程
    bool resultTicked = false;
    QString result;   // 销售结果
};

// Shown instead of the success message when no row is selected.
QString noOpportunitySelectedMessage(); // 按<CTRL>键可选定多条商机进行状态更新.

// 状态更新 of the opportunity console: writes the ticked parts to every opportunity of
// `optyIDs`, in that order, in one transaction; nothing else of them changes (not their state,
// nor their customers). Refused (UserRefusal) with nothing written: no opportunity, a ticked
// 回访日期 that is not a date, an opportunity that is gone; a statement the database refuses
// rolls every row back too. Returns the columns written with their values, so that the caller
// can show them.
QVariantMap updateOpportunityStates(Database& db, const Session& session,
                                    const QList<qint64>& optyIDs,
                                    const OpportunityStateInput& input);

} // namespace orb
