/*
 * Collects the data and caption labels for printing one order, refusing when the order no longer
 * exists.
 */
#include "orders/entry/OrderReport.h"

#include "core/baseinfo/FieldInfo.h"
#include "core/baseinfo/ReportCaptions.h"
#include "orders/records/OrderService.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"

#include <QSqlQuery>
#include <QStringList>

namespace orb {

OrderReport::OrderReport(Database& db)
    : db_(db)
{
}

OrderReport::Print OrderReport::prepare(qint64 orderID)
{
    // Read once and used for both the columns and the labels, so the two agree on the names of the
    // user-defined fields.
    const UserCaptions captions = readUserCaptions(db_);
    std::optional<ReportData> rows =
        ReportData::fromRecord(db_, QStringLiteral("orders"), QStringLiteral("orderID"), orderID,
                               reportColumns(ReportRecordKind::Orders, captions));
    if (!rows)
        throw UserRefusal(OrderService::orderGoneMessage());
    return {std::move(*rows), reportCaptionLabels(ReportRecordKind::Orders, captions)};
}

} // namespace orb
