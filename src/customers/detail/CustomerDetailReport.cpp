/*
 * Reads one customer and the user-defined captions, and pairs the resulting row with its label
 * texts for the printed report.
 */
#include "customers/detail/CustomerDetailReport.h"

#include "core/baseinfo/FieldInfo.h"
#include "core/baseinfo/ReportCaptions.h"
#include "customers/detail/CustomerDetail.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"

#include <QSqlQuery>
#include <QStringList>

namespace orb {

CustomerDetailReport::CustomerDetailReport(Database& db)
    : db_(db)
{
}

CustomerDetailReport::Print CustomerDetailReport::prepare(qint64 custID)
{
    // Read once and used for both the columns and the labels, so the two cannot disagree within
    // one printout.
    const UserCaptions captions = readUserCaptions(db_);
    std::optional<ReportData> rows =
        ReportData::fromRecord(db_, QStringLiteral("customer"), QStringLiteral("custID"), custID,
                               reportColumns(ReportRecordKind::Customer, captions));
    if (!rows)
        throw UserRefusal(CustomerDetail::customerGoneMessage());
    return {std::move(*rows), reportCaptionLabels(ReportRecordKind::Customer, captions)};
}

} // namespace orb
