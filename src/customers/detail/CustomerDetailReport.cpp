#include "customers/detail/CustomerDetailReport.h"

#include "core/baseinfo/FieldInfo.h"
#include "customers/detail/CustomerDetail.h"
#include "platform/TrimmedText.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/report/ReportExpression.h"

#include <QSqlQuery>
#include <QStringList>

namespace orb {

namespace {

struct DetailReportFixedColumn {
    const char* caption;
    const char* column;
};

// The fixed columns with the captions the template names them by, in the report's column order.
constexpr DetailReportFixedColumn detailReportFixedColumns[] = {
    {"客户全称", "namefull"},     {"客户简称", "nameshort"},  {"负责人", "keyman"},
    {"负责人职务", "keytitle"},   {"省份", "province"},       {"地区", "city"},
    {"电话", "tel"},              {"传真", "fax"},            {"邮编", "postcode"},
    {"EMAIL", "email"},           {"地址", "address"},        {"网址", "website"},
    {"简介", "resume"},           {"开发留话", "devpsay"},    {"收集人", "collectman"},
    {"开发人", "devpman"},        {"正在跟踪人", "nowman"},   {"前个跟踪人", "lastman"},
    {"收集日期", "collectdate"},  {"开发日期", "devpdate"},   {"回访日期", "backdate"},
    {"迟访设定", "lateset"},      {"跟踪进程", "followstep"}, {"跟踪设定", "followset"},
    {"开发结果", "devpresult"},   {"状态", "step"},           {"客户分类", "sort"},
    {"客户关系", "relation"},     {"销售代表", "xsdb"},
};

struct DetailReportUserGroup {
    const char* prefix;     // caption columns in fieldinfo
    const char* column;     // the customer's columns
    const char* fallback;   // the caption of an empty one, numbered
    int size;
};

constexpr DetailReportUserGroup detailReportUserGroups[] = {
    {"c", "field", "自定义字段", 10},
    {"m", "clue", "线索", 12},
};

} // namespace

CustomerDetailReport::CustomerDetailReport(Database& db)
    : db_(db)
{
}

QList<ReportColumn> CustomerDetailReport::userColumns(const UserCaptions& captions)
{
    QList<ReportColumn> columns;
    for (const DetailReportUserGroup& group : detailReportUserGroups) {
        for (int n = 1; n <= group.size; ++n) {
            QString caption = trimmedText(captions.value(QLatin1String(group.prefix) + QString::number(n)));
            if (caption.isEmpty())
                caption = QString::fromUtf8(group.fallback) + QString::number(n);
            columns.append({caption, QLatin1String(group.column) + QString::number(n)});
        }
    }
    return columns;
}

CustomerDetailReport::Print CustomerDetailReport::prepare(qint64 custID)
{
    QList<ReportColumn> columns;
    for (const DetailReportFixedColumn& fixed : detailReportFixedColumns)
        columns.append({QString::fromUtf8(fixed.caption), QString::fromLatin1(fixed.column)});
    const QList<ReportColumn> user = userColumns(readUserCaptions(db_));
    columns += user;

    std::optional<ReportData> rows =
        ReportData::fromRecord(db_, QStringLiteral("customer"), QStringLiteral("custID"), custID,
                               columns);
    if (!rows)
        throw UserRefusal(CustomerDetail::customerGoneMessage());

    Print print;
    print.rows = std::move(*rows);
    int index = 0;
    for (const DetailReportUserGroup& group : detailReportUserGroups)
        for (int n = 1; n <= group.size; ++n, ++index)
            print.labels.insert(QLatin1String(group.prefix) + QString::number(n) + QLatin1String("label"),
                                ReportExpression::literal(user[index].caption));
    return print;
}

} // namespace orb
