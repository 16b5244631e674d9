/*
 * Writes one set of values to several chosen opportunities within a single transaction. The ticked
 * and filled boxes become a map from column to value, which goes to update() for each id and then
 * back to the caller. The input is checked before the transaction begins.
 */
#include "opportunities/console/OpportunityStateUpdate.h"

#include "customers/console/StateUpdate.h" // invalidBackdateMessage
#include "opportunities/records/OpportunityService.h"
#include "platform/TrimmedText.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/db/TruthValue.h"

namespace orb {

QString noOpportunitySelectedMessage()
{
    return QStringLiteral("按<CTRL>键可选定多条商机进行状态更新.");
}

namespace {

// The columns the ticked, filled boxes ask for.
QVariantMap opportunityStateFields(const OpportunityStateInput& input)
{
    QVariantMap fields;
    const QString backdate = trimmedText(input.backdate);
    if (input.backdateTicked && !backdate.isEmpty()) {
        // The text has to become a real date here; a bad one throws before any row is touched.
        const QDate date = dateFromText(backdate);
        if (!date.isValid())
            throw UserRefusal(invalidBackdateMessage());
        fields.insert(QStringLiteral("backdate"), date);
    }
    // A ticked box with blank text is no error, its column is simply left out. A ticked source of
    // " web " gives source = "web".
    const auto text = [&fields](bool ticked, const QString& value, const char* column) {
        if (ticked && !trimmedText(value).isEmpty())
            fields.insert(QLatin1String(column), trimmedText(value));
    };
    text(input.sourceTicked, input.source, "source");
    text(input.sellstepTicked, input.sellstep, "sellstep");
    text(input.resultTicked, input.result, "result");
    return fields;
}

} // namespace

QVariantMap updateOpportunityStates(Database& db, const Session& session,
                                    const QList<qint64>& optyIDs,
                                    const OpportunityStateInput& input)
{
    if (optyIDs.isEmpty())
        throw UserRefusal(noOpportunitySelectedMessage());
    const QVariantMap fields = opportunityStateFields(input);
    OpportunityService opportunities(db, session);
    // An exception in the loop skips commit(), so rows updated earlier in the loop are not kept
    // either.
    Transaction tx(db);
    // A row that is gone is refused also when nothing is to be written: the user chose it.
    for (const qint64 optyID : optyIDs)
        opportunities.update(optyID, fields);
    tx.commit();
    return fields;
}

} // namespace orb
