#pragma once

#include "core/schema/Schema.h"

#include <QVariant>

#include <utility>

// The table lists, one function per group of subsystems; schemaTables() joins them in this order.
namespace orb::schema {

void appendCoreAndCustomerTables(QList<TableDef>& tables);  // application core, customers
void appendTradeTables(QList<TableDef>& tables);            // opportunities, orders, prospects
void appendTeamAndReportTables(QList<TableDef>& tables);    // team work, reports, settings

// A column of the given type (text unless said), named in ASCII.
inline ColumnDef col(const char* name, ColumnType type = ColumnType::Text)
{
    return ColumnDef{QString::fromLatin1(name), type};
}

// A row the program needs from its first start on. It is written when its table is created.
struct InitialRow {
    QString table;
    QList<std::pair<QString, QVariant>> values; // column → value, in insert order
};

// Every initial row, in insert order (ids ascending within a table).
QList<InitialRow> initialRows();

} // namespace orb::schema
