#include "customers/console/CustomerLists.h"

namespace orb {

namespace {

ListColumn number(double width = 0)
{
    return {QStringLiteral("序号"), {}, width, Qt::AlignHCenter};
}

ListColumn column(const char* caption, const char* field, double width = 0)
{
    return {QString::fromUtf8(caption), QLatin1String(field), width, Qt::AlignLeft};
}

} // namespace

ListDefinition customerListPrintout()
{
    return {QStringLiteral("客户列表"),
            {number(11), column("客户全称", "namefull", 56), column("负责人", "keyman", 19),
             column("电话", "tel", 29), column("传真", "fax", 29), column("地区", "city", 19),
             column("行业", "calling", 21), column("最近联系日期", "lastdate", 24),
             column("跟踪进程", "followstep", 22), column("状态", "step", 14),
             column("跟踪人", "nowman", 19)},
            {}};
}

ListDefinition personListPrintout()
{
    return {QStringLiteral("联系人列表"),
            {number(11), column("联系人", "ctcname", 24), column("客户全称", "title", 64),
             column("职务", "keytitle", 24), column("电话", "tel", 31), column("传真", "fax", 31),
             column("手机", "mobile", 31), column("Email", "email", 55)},
            {}};
}

QList<ListColumn> customerListExport()
{
    return {number(),
            column("客户全称", "namefull"),
            column("负责人", "keyman"),
            column("地区", "city"),
            column("行业", "calling"),
            column("电话", "tel"),
            column("传真", "fax"),
            column("最近联系日期", "lastdate"),
            column("回访日期", "backdate"),
            column("跟踪进程", "followstep"),
            column("交易状态", "step"),
            column("跟踪人", "nowman")};
}

QList<ListColumn> personListExport()
{
    return {number(),
            column("客户全称", "title"),
            column("联系人", "ctcname"),
            column("职务", "keytitle"),
            column("电话", "tel"),
            column("传真", "fax"),
            column("手机", "mobile"),
            column("EMAIL", "email"),
            column("备注", "remark")};
}

} // namespace orb
