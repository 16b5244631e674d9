#pragma once

#include "core/baseinfo/GridColumns.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportTemplate.h"

#include <QList>
#include <QString>

namespace orb {

class Database;

// 打印 of the customer detail window: one customer as the template "customer_detail" prints it.
// The 29 fixed columns carry their report captions (客户全称 … 销售代表); the user fields
// field1 … field10 and clue1 … clue12 carry the captions c1 … c10 and m1 … m12, a default where a
// caption is empty. The template names the user values by their plain columns, since their
// captions change, and shows the captions in the labels c1label … m12label.
// Captions never reach a statement: they only name columns of the rows read here.
class CustomerDetailReport {
public:
    static constexpr const char* templateName = "customer_detail";

    struct Print {
        ReportData rows;    // the customer's one row, for the report's `table`
        ObjectTexts labels; // c1label … m12label: the captions, printed as they are
    };

    explicit CustomerDetailReport(Database& db);

    // The customer's row and the label texts. Throws UserRefusal "客户已不存在。" when the
    // customer is gone, DbError when a statement fails.
    Print prepare(qint64 custID);

private:
    Database& db_;
};

} // namespace orb
