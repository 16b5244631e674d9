#pragma once

#include "core/baseinfo/GridColumns.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportTemplate.h"

#include <QList>
#include <QString>

class QWidget;

namespace orb {

class AppContext;
class Database;
class TDataModule2;

// 打印 of the new-order and order tracking dialogs: one order as the template "myorders" prints
// it. The fixed columns carry their report captions (客户简称 … 销售代表); field1 … field15 carry
// the captions d1 … d15, "自定义字段N" where a caption is empty. The template names the user
// values by their plain columns and shows the captions in the labels d1label … d15label.
// Captions never reach a statement: they only name columns of the rows read here.
class OrderReport {
public:
    static constexpr const char* templateName = "myorders";

    struct Print {
        ReportData rows;    // the order's one row, for the report's `table`
        ObjectTexts labels; // d1label … d15label
    };

    explicit OrderReport(Database& db);

    // The order's row and the label texts. Throws UserRefusal when the order is gone, DbError
    // when a statement fails.
    Print prepare(qint64 orderID);

private:
    Database& db_;
};

// Binds the order to the report module's `table` and previews "myorders"; errors are shown.
// The caller checks its own print right first.
void previewOrderReport(QWidget* parent, AppContext& context, qint64 orderID);
void previewOrderReport(QWidget* parent, Database& db, TDataModule2& reports, qint64 orderID);

} // namespace orb
