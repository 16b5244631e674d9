#pragma once

#include "platform/report/ListReport.h"

namespace orb {

// The customer console's list printouts and list exports: tab 客户档案 over the customer list,
// tab 联系人 over the contact-person list (客户全称 is the person's customer's current name).
ListDefinition customerListPrintout(); // 客户列表
ListDefinition personListPrintout();   // 联系人列表
QList<ListColumn> customerListExport();
QList<ListColumn> personListExport();

} // namespace orb
