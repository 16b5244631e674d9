#pragma once

#include "platform/report/ListReport.h"

namespace orb {

// The opportunity console's list printout 商机列表 and its list export: the same nine columns
// over the list as the grid shows it.
ListDefinition opportunityListPrintout();
QList<ListColumn> opportunityListExport();

} // namespace orb
