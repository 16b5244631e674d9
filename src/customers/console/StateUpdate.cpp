/*
 * Turns the ticked and filled parts of the state-update dialog into one change and writes it to
 * each selected customer. All input is checked before the transaction starts, so a refusal there
 * has touched no row. The change that was written goes back to the caller.
 */
#include "customers/console/StateUpdate.h"

#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/db/TruthValue.h"

#include <QVariantMap>

#include <stdexcept>

namespace orb {

QString noCustomerSelectedMessage() { return QStringLiteral("请先选定要更新的客户记录。"); }
QString invalidBackdateMessage() { return QStringLiteral("回访日期不是有效的日期。"); }
QString stateUpdatedMessage() { return QStringLiteral("已成功更新所选状态"); }

namespace {

// The parts the ticked boxes ask for.
CustomerStateChange readStateChange(const StateUpdateInput& input)
{
    CustomerStateChange change;
    const QString backdate = trimmedText(input.backdate);
    // A ticked box with a blank date counts as not asked for; only text that is there but is no
    // date is refused.
    if (input.backdateTicked && !backdate.isEmpty()) {
        const QDate date = dateFromText(backdate);
        if (!date.isValid())
            throw UserRefusal(invalidBackdateMessage());
        change.backdate = date;
    }
    const QString followStep = trimmedText(input.followStep);
    if (input.followStepTicked && !followStep.isEmpty())
        change.followStep = followStep;
    if (input.followStateTicked && !trimmedText(input.followState).isEmpty()) {
        // An unknown text gives an unset value, which must not pass for "leave as it is", hence
        // the throw.
        change.followState = followStateFromText(input.followState);
        if (!change.followState)
            throw std::invalid_argument("not a tracking state");
    }
    if (input.stepTicked && !trimmedText(input.step).isEmpty()) {
        change.step = stepFromText(input.step);
        if (!change.step)
            throw std::invalid_argument("not a transaction state");
    }
    return change;
}

} // namespace

CustomerStateChange updateCustomerStates(Database& db, const QList<qint64>& custIDs,
                                         const StateUpdateInput& input)
{
    if (custIDs.isEmpty())
        throw UserRefusal(noCustomerSelectedMessage());
    const CustomerStateChange change = readStateChange(input);

    // Only set parts enter the map, so an unticked date is absent from it and not written as an
    // empty value.
    QVariantMap fields;
    if (change.backdate)
        fields.insert(QStringLiteral("backdate"), *change.backdate);
    if (change.followStep)
        fields.insert(QStringLiteral("followstep"), *change.followStep);

    CustomerService customers(db);
    // One transaction spans the whole loop: if the third of five customers throws, commit is not
    // reached and the first two are rolled back too.
    Transaction tx(db);
    for (const qint64 custID : custIDs) {
        customers.updateFields(custID, fields);
        // The two states go through setByUser and not through the field map; unset ones are passed
        // on as unset.
        customers.setByUser(custID, change.step, change.followState, std::nullopt);
    }
    tx.commit();
    return change;
}

} // namespace orb
