#pragma once

#include "platform/report/ListReport.h"

#include <QList>

class QWidget;

namespace orb {

class Dataset;
class Session;

// 列表打印 and 列表导出EXCEL of a list. The buttons are hidden without their right; the right is
// checked again in case one is pressed all the same. A failure is reported over `window`. A list
// whose last read failed is read again instead, the user then seeing what would be printed.
void printListWithRight(const Session& session, const char* right, const ListDefinition& list,
                        Dataset& rows, QWidget* window);
void exportListWithRight(const Session& session, const char* right,
                         const QList<ListColumn>& columns, Dataset& rows, QWidget* window);

} // namespace orb
