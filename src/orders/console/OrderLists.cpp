#include "orders/console/OrderLists.h"

namespace orb {

namespace {

ListColumn orderNumberColumn(double width = 0)
{
    return {QStringLiteral("序号"), {}, width, Qt::AlignHCenter};
}

ListColumn orderColumn(const char* caption, const char* field, double width = 0)
{
    return {QString::fromUtf8(caption), QLatin1String(field), width, Qt::AlignLeft};
}

} // namespace

ListDefinition orderListPrintout()
{
    return {QStringLiteral("订单列表"),
            {orderNumberColumn(10), orderColumn("订单编号", "orderno", 20),
             orderColumn("客户简称", "nameshort", 28), orderColumn("联系人", "contactman", 17),
             orderColumn("产品描述", "product", 46), orderColumn("创建日期", "setdate", 20),
             {QStringLiteral("总金额"), QStringLiteral("tlsum"), 18, Qt::AlignRight},
             orderColumn("回款状态", "moneyback", 17), orderColumn("回款日期", "mbdate", 20),
             orderColumn("发货状态", "goodout", 17), orderColumn("跟单进程", "carrystep", 18),
             orderColumn("跟踪人", "nowman", 13), orderColumn("创建人", "salesman", 13)},
            {{QStringLiteral("总金额:"), QStringLiteral("tlsum")}}};
}

QList<ListColumn> orderListExport()
{
    return {orderNumberColumn(),
            orderColumn("订单号", "orderno"),
            orderColumn("客户全称", "namefull"),
            orderColumn("联系人", "contactman"),
            orderColumn("行业", "calling"),
            orderColumn("地区", "city"),
            orderColumn("订单日期", "setdate"),
            orderColumn("跟单进程", "carrystep"),
            orderColumn("正在跟进人", "nowman"),
            orderColumn("销售代表", "salesman"),
            orderColumn("产品描述", "product"),
            orderColumn("总金额", "tlsum"),
            orderColumn("回款状态", "moneyback"),
            orderColumn("回款日期", "mbdate"),
            orderColumn("发货状态", "goodout")};
}

} // namespace orb
