#pragma once

#include "platform/report/ListReport.h"

namespace orb {

// 订单列表: the console's list printout, its 13 columns and the 总金额 total.
ListDefinition orderListPrintout();
// The console's list export, its 15 columns.
QList<ListColumn> orderListExport();

} // namespace orb
