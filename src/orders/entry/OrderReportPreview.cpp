/*
 * Reads one order through OrderReport and shows it in the report module's preview, turning an
 * exception on the way into a message on the parent.
 */
#include "orders/entry/OrderReport.h"

#include "core/data/AppContext.h"
#include "core/data/TDataModule2.h"
#include "platform/ui/ErrorReport.h"

namespace orb {

void previewOrderReport(QWidget* parent, AppContext& context, qint64 orderID)
{
    if (context.database())
        previewOrderReport(parent, *context.database(), context.dataModule2(), orderID);
}

void previewOrderReport(QWidget* parent, Database& db, TDataModule2& reports, qint64 orderID)
{
    try {
        OrderReport::Print print = OrderReport(db).prepare(orderID);
        // The row must be bound before preview runs, since the template prints from this table.
        reports.table.setData(std::move(print.rows));
        reports.preview(QLatin1String(OrderReport::templateName), print.labels, parent);
    } catch (const std::exception& e) {
        reportError(parent, e);
    }
}

} // namespace orb
