#pragma once

#include "platform/report/ListReport.h"

#include <QList>

class QWidget;

namespace orb {

class Dataset;
class Session;

// 列表打印 and 列表导出EXCEL of a list. The buttons are hidden without their right; the right is
// checked again in case one is pressed all the same. A failure is reported over `window`.
void printListWithRight(const Session& session, const char* right, const ListDefinition& list,
                        const Dataset& rows, QWidget* window);
void exportListWithRight(const Session& session, const char* right,
                         const QList<ListColumn>& columns, const Dataset& rows, QWidget* window);

} // namespace orb
