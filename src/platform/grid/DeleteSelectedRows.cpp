/*
 * Confirms with the user, passes the chosen dataset rows to the caller's delete function, then
 * takes the rows it reports out of the loaded dataset, stopping with 0 before any deletion when
 * there is nothing to delete or the answer is no.
 */
#include "platform/grid/DeleteSelectedRows.h"

#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/MessageBox.h"

#include <algorithm>

namespace orb {

QString deleteRowQuestion() { return QStringLiteral("确定要删除当前记录吗"); }
QString deleteRowCaption() { return QStringLiteral("删除记录"); }
QString deleteRowsQuestion(int count)
{
    return QStringLiteral("你确定要删除当前选定的%1条记录吗?").arg(count);
}

int deleteSelectedRows(DataGrid& grid, const DeleteRows& deleteRows)
{
    auto* rows = qobject_cast<Dataset*>(grid.dataModel());
    if (!rows)
        return 0;
    QList<int> selected = grid.selectedSourceRows();
    if (!rows->isOpen())
        return 0;
    if (selected.isEmpty())
        return 0;
    QWidget* parent = grid.window();
    if (selected.size() == 1) {
        if (!MessageBox::askYesNo(parent, deleteRowQuestion(), deleteRowCaption(),
                                  MessageBox::Icon::Warning))
            return 0;
        // A single selection means the row the grid stands on.
        if (rows->currentRow() < 0)
            return 0;
        selected = {rows->currentRow()};
    } else if (!MessageBox::askYesNo(parent, deleteRowsQuestion(int(selected.size())))) {
        return 0;
    }
    QList<int> removed = deleteRows(selected);
    // Highest row first, because taking a row out shifts those below it: for {2, 5, 5} row 5 goes,
    // then row 2. The repeat is dropped beforehand, or a second forgetRow(5) would hit the row
    // that moved up.
    std::sort(removed.begin(), removed.end(), std::greater<>());
    removed.erase(std::unique(removed.begin(), removed.end()), removed.end());
    for (const int row : removed)
        rows->forgetRow(row);
    return int(removed.size());
}

} // namespace orb
