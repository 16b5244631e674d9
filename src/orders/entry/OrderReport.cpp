#include "orders/entry/OrderReport.h"

#include "core/baseinfo/FieldInfo.h"
#include "orders/records/OrderService.h"
#include "platform/TrimmedText.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/report/ReportExpression.h"

#include <QSqlQuery>
#include <QStringList>

namespace orb {

namespace {

struct OrderReportFixedColumn {
    const char* caption;
    const char* column;
};

// The fixed columns with the captions the template names them by.
constexpr OrderReportFixedColumn orderReportFixedColumns[] = {
    {"客户简称", "nameshort"},  {"客户全称", "namefull"},    {"省份", "province"},
    {"地区", "city"},           {"联系人", "contactman"},    {"创建日期", "setdate"},
    {"回访日期", "backdate"},   {"跟单进程", "carrystep"},   {"正在跟进人", "nowman"},
    {"前个跟进人", "lastman"},  {"订单年度", "orderyear"},   {"订单月份", "ordermonth"},
    {"状态", "state"},          {"产品", "product"},         {"总金额", "tlsum"},
    {"回款状态", "moneyback"},  {"回款日期", "mbdate"},      {"发货状态", "goodout"},
    {"订单描述", "description"}, {"订单号", "orderno"},      {"销售代表", "xsdb"},
};

constexpr int orderReportUserFields = 15;

} // namespace

OrderReport::OrderReport(Database& db)
    : db_(db)
{
}

QList<ReportColumn> OrderReport::userColumns(const UserCaptions& captions)
{
    QList<ReportColumn> columns;
    for (int n = 1; n <= orderReportUserFields; ++n) {
        QString caption = trimmedText(captions.value(QStringLiteral("d%1").arg(n)));
        if (caption.isEmpty())
            caption = QStringLiteral("自定义字段%1").arg(n);
        columns.append({caption, QStringLiteral("field%1").arg(n)});
    }
    return columns;
}

OrderReport::Print OrderReport::prepare(qint64 orderID)
{
    QList<ReportColumn> columns;
    for (const OrderReportFixedColumn& fixed : orderReportFixedColumns)
        columns.append({QString::fromUtf8(fixed.caption), QString::fromLatin1(fixed.column)});
    const QList<ReportColumn> user = userColumns(readUserCaptions(db_));
    columns += user;

    std::optional<ReportData> rows = ReportData::fromRecord(
        db_, QStringLiteral("orders"), QStringLiteral("orderID"), orderID, columns);
    if (!rows)
        throw UserRefusal(OrderService::orderGoneMessage());

    Print print;
    print.rows = std::move(*rows);
    for (int n = 1; n <= orderReportUserFields; ++n)
        print.labels.insert(QStringLiteral("d%1label").arg(n),
                            ReportExpression::literal(user[n - 1].caption));
    return print;
}

} // namespace orb
