/*
 * Saves an opportunity edited in its detail dialog and lists its contact records. The save lets
 * the product lines decide the amount, writes the columns in one transaction, then returns them as
 * RecordWriter converts them, so lists can show the row without reading it again.
 */
#include "opportunities/entry/OpportunityDetail.h"

#include "core/schema/RecordWriter.h"
#include "opportunities/records/OpportunityService.h"
#include "platform/NumberText.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"

namespace orb {

QVariantMap saveOpportunityDetail(Database& db, const Session& session, qint64 optyID,
                                  QVariantMap columns)
{
    columns.remove(QStringLiteral("contactman"));
    Transaction tx(db);
    // SUM over no lines is NULL and becomes 0, which leaves the given amount alone. Lines of 1200
    // and 300 give 1500 and replace it; lines of 100 and -100 cancel out and count as none.
    const double lines = db.scalar(QStringLiteral("SELECT SUM(sellmoney) FROM oppproduct "
                                                  "WHERE optyID = ?"),
                                   {optyID})
                             .toDouble();
    if (lines != 0)
        columns.insert(QStringLiteral("sellsum"), numberText(lines));
    OpportunityService(db, session).update(optyID, columns);
    tx.commit();

    static const RecordWriter writer(QStringLiteral("opportunity"));
    QVariantMap stored;
    // Built from the same map as the update, so a replaced amount is included and contactman is
    // not.
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        stored.insert(writer.column(it.key()), writer.bind(it.key(), it.value()));
    return stored;
}

void openOpportunityContacts(Dataset& list, qint64 optyID)
{
    list.close();
    list.open(QStringLiteral("SELECT * FROM contact WHERE optyID = ? "
                             "ORDER BY contactdate DESC, contactID DESC"),
              {optyID});
}

} // namespace orb
