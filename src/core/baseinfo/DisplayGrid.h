#pragma once

#include "core/baseinfo/GridColumns.h"

#include <QString>
#include <QStringList>

namespace orb {

class DataGrid;
struct GridColumn;

// Lays a console grid out from its configured captions (in displayfield order): the fixed column
// 序号 with the running number, one column per caption with its mapped field, title and width, the
// footers ("记录:" and the row count; "总金额:" and the amount on opportunity and order grids)
// and the frozen columns. A caption that maps to nothing keeps its column, with no data.
void buildDisplayGrid(DataGrid& grid, GridKind kind, const QStringList& captions,
                      const UserCaptions& userCaptions);

// The first column of a console grid: the running number over the list's id field, in purple,
// no title sort.
GridColumn rowNumberColumn(const QString& idField);
// A fixed column of a grid laid out in code: its field, caption (UTF-8) and width.
GridColumn fixedColumn(const char* field, const char* title, int width);

// The title and footer fonts and the title colour the console grids share.
void applyConsoleGridLook(DataGrid& grid);

} // namespace orb
