/*
 * Supplies the columns and the row colouring for grids of found customers. The row-number column
 * builds on the unsorted column, and the colouring compares each row's `nowman` with the current
 * rep.
 */
#include "customers/console/FoundCustomersGrid.h"

#include "core/baseinfo/DisplayGrid.h"
#include "platform/TrimmedText.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Colours.h"

namespace orb {

GridColumn unsortedColumn(const char* field, const char* title, int width)
{
    GridColumn c = fixedColumn(field, title, width);
    c.titleButton = false;
    return c;
}

GridColumn foundRowNumberColumn(int width, const char* idField)
{
    GridColumn number = unsortedColumn(idField, "序号", width);
    number.rowNumber = true;
    return number;
}

QColor ownCustomerColour()
{
    // The number holds blue, green and red from the high byte down: 16774120 is 0xFFF3E8, so blue
    // 255, green 243 and red 232.
    return colourFromBgr(16774120);
}

void markOwnCustomers(DataGrid& grid, const QString& currentRep)
{
    const QString rep = trimmedText(currentRep);
    const QColor own = ownCustomerColour();
    // The styler runs after this function has returned, so it captures the rep and the colour by
    // value. A model that is not a Dataset leaves the cell's style alone.
    grid.setCellStyler([rep, own](const CellContext& cell, CellStyle& style) {
        const auto* rows = qobject_cast<const Dataset*>(cell.model);
        if (rows && trimmedText(rows->fieldValue(cell.sourceRow, QStringLiteral("nowman")).toString())
                        == rep)
            style.background = own;
    });
}

} // namespace orb
