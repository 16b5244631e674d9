#pragma once

#include "platform/grid/GridColumn.h"

namespace orb {

class DataGrid;

// The small grids of customers that a check or a lookup found.

// A column whose title does not sort.
GridColumn unsortedColumn(const char* field, const char* title, int width);
// The first column, 序号: the running row number instead of the list's id.
GridColumn foundRowNumberColumn(int width, const char* idField = "custID");
// The current rep's own customers (`nowman` = rep) on their light background (16774120).
QColor ownCustomerColour();
void markOwnCustomers(DataGrid& grid, const QString& currentRep);

} // namespace orb
