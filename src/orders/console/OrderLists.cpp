/*
 * Defines the columns of the order list for printing and for export, each entry tying a heading to
 * a column of the orders table. The two lists are independent, so a change to one does not reach
 * the other.
 */
#include "orders/console/OrderLists.h"

namespace orb {

ListDefinition orderListPrintout()
{
    // The total at the end sums by the column name tlsum, the same name as the right-aligned
    // amount column; rename both together.
    return {QStringLiteral("订单列表"),
            {listNumberColumn(10), listColumn("订单编号", "orderno", 20),
             listColumn("客户简称", "nameshort", 28), listColumn("联系人", "contactman", 17),
             listColumn("产品描述", "product", 46), listColumn("创建日期", "setdate", 20),
             {QStringLiteral("总金额"), QStringLiteral("tlsum"), 18, Qt::AlignRight},
             listColumn("回款状态", "moneyback", 17), listColumn("回款日期", "mbdate", 20),
             listColumn("发货状态", "goodout", 17), listColumn("跟单进程", "carrystep", 18),
             listColumn("跟踪人", "nowman", 13), listColumn("创建人", "salesman", 13)},
            {{QStringLiteral("总金额:"), QStringLiteral("tlsum")}}};
}

QList<ListColumn> orderListExport()
{
    // Headings differ from the printout for the same column: setdate is 订单日期 here and 创建日期 there,
    // nowman is 正在跟进人 here and 跟踪人 there.
    return {listNumberColumn(),
            listColumn("订单号", "orderno"),
            listColumn("客户全称", "namefull"),
            listColumn("联系人", "contactman"),
            listColumn("行业", "calling"),
            listColumn("地区", "city"),
            listColumn("订单日期", "setdate"),
            listColumn("跟单进程", "carrystep"),
            listColumn("正在跟进人", "nowman"),
            listColumn("销售代表", "salesman"),
            listColumn("产品描述", "product"),
            listColumn("总金额", "tlsum"),
            listColumn("回款状态", "moneyback"),
            listColumn("回款日期", "mbdate"),
            listColumn("发货状态", "goodout")};
}

} // namespace orb
