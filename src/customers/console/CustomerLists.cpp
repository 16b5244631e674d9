/*
 * Defines the columns of the customer and contact-person lists, once for paper and once for
 * export. Each entry pairs a heading with the dataset field it reads, so a field renamed in a
 * list's query has to be renamed here as well. The printouts carry a title and column widths,
 * while the exports carry neither.
 */
#include "customers/console/CustomerLists.h"

namespace orb {

ListDefinition customerListPrintout()
{
    // The widths, number column included, add up to 263; a new or wider column changes that total.
    return {QStringLiteral("客户列表"),
            {listNumberColumn(11), listColumn("客户全称", "namefull", 56), listColumn("负责人", "keyman", 19),
             listColumn("电话", "tel", 29), listColumn("传真", "fax", 29), listColumn("地区", "city", 19),
             listColumn("行业", "calling", 21), listColumn("最近联系日期", "lastdate", 24),
             listColumn("跟踪进程", "followstep", 22), listColumn("状态", "step", 14),
             listColumn("跟踪人", "nowman", 19)},
            {}};
}

ListDefinition personListPrintout()
{
    // The widths add up to 271 here. The customer's name is read from `title`, the alias that
    // ContactPersonQuery gives its sub-select.
    return {QStringLiteral("联系人列表"),
            {listNumberColumn(11), listColumn("联系人", "ctcname", 24), listColumn("客户全称", "title", 64),
             listColumn("职务", "keytitle", 24), listColumn("电话", "tel", 31), listColumn("传真", "fax", 31),
             listColumn("手机", "mobile", 31), listColumn("Email", "email", 55)},
            {}};
}

QList<ListColumn> customerListExport()
{
    // Has 回访日期 in addition to the printed columns, and heads the field `step` 交易状态 where the
    // printout says 状态.
    return {listNumberColumn(),
            listColumn("客户全称", "namefull"),
            listColumn("负责人", "keyman"),
            listColumn("地区", "city"),
            listColumn("行业", "calling"),
            listColumn("电话", "tel"),
            listColumn("传真", "fax"),
            listColumn("最近联系日期", "lastdate"),
            listColumn("回访日期", "backdate"),
            listColumn("跟踪进程", "followstep"),
            listColumn("交易状态", "step"),
            listColumn("跟踪人", "nowman")};
}

QList<ListColumn> personListExport()
{
    return {listNumberColumn(),
            listColumn("客户全称", "title"),
            listColumn("联系人", "ctcname"),
            listColumn("职务", "keytitle"),
            listColumn("电话", "tel"),
            listColumn("传真", "fax"),
            listColumn("手机", "mobile"),
            listColumn("EMAIL", "email"),
            listColumn("备注", "remark")};
}

} // namespace orb
