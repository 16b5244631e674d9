#pragma once

#include "core/Schema.h"

// The table lists, one function per group of subsystems; schemaTables() joins them in this order.
namespace orb::schema {

void appendCoreAndCustomerTables(QList<TableDef>& tables);  // application core, customers
void appendTradeTables(QList<TableDef>& tables);            // opportunities, orders, prospects
void appendTeamAndReportTables(QList<TableDef>& tables);    // team work, reports, settings

} // namespace orb::schema
