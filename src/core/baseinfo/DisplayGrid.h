#pragma once

#include "core/baseinfo/GridColumns.h"
#include "core/session/Login.h" // LoginStep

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

// The captions of a kind's console grids as the login read them, for the grids that a console
// lays out itself on their first showing (the login lays out only the first grid of each).
class DisplayGridCaptions {
public:
    explicit DisplayGridCaptions(GridKind kind) : kind_(kind) {}

    // The login's part: the kind's captions and the user-defined captions.
    LoginStep loginStep();
    // Lays the grid out while it has no more than its initial column, once the login has read
    // captions; any other grid stays as it is.
    void layOutOnce(DataGrid& grid) const;

private:
    GridKind kind_;
    QStringList captions_;
    UserCaptions userCaptions_;
};

// The first column of a console grid: the running number over the list's id field, in purple,
// no title sort.
GridColumn rowNumberColumn(const QString& idField);
// A fixed column of a grid laid out in code: its field, caption (UTF-8) and width.
GridColumn fixedColumn(const char* field, const char* title, int width);

// The title and footer fonts and the title colour the console grids share.
void applyConsoleGridLook(DataGrid& grid);

} // namespace orb
