/*
 * Guards the printing and export of a list: the right is tested first, then the state of the rows,
 * and only then is output made.
 */
#include "core/session/ListOutputs.h"

#include "core/session/Session.h"
#include "platform/excel/ListExport.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/ErrorReport.h"

#include <QString>

#include <exception>

namespace orb {

void printListWithRight(const Session& session, const char* right, const ListDefinition& list,
                        Dataset& rows, QWidget* window)
{
    // The order matters: without the right, || stops before readAgainIfFailed, so no read is
    // started.
    if (!session.hasRight(QLatin1String(right)) || rows.readAgainIfFailed())
        return;
    try {
        previewList(list, rows, window);
    } catch (const std::exception& e) {
        reportError(window, e);
    }
}

void exportListWithRight(const Session& session, const char* right,
                         const QList<ListColumn>& columns, Dataset& rows, QWidget* window)
{
    if (!session.hasRight(QLatin1String(right)) || rows.readAgainIfFailed())
        return;
    // The catch covers the export alone; an exception from the test above would reach the caller.
    try {
        exportListToXlsx(window, columns, rows);
    } catch (const std::exception& e) {
        reportError(window, e);
    }
}

} // namespace orb
