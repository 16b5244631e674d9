/*
 * Defines the opportunity list's columns once for printing, with a total over sellsum, and derives
 * the export from them.
 */
#include "opportunities/console/OpportunityLists.h"

namespace orb {

ListDefinition opportunityListPrintout()
{
    // Widths in mm across the landscape page; the running number has no field.
    const auto at = [](const char* caption, const char* field, double width,
                       Qt::Alignment alignment = Qt::AlignLeft) {
        return ListColumn{QString::fromUtf8(caption), QLatin1String(field), width, alignment};
    };
    // The nine widths add up to 277 mm, which matters when one of them is changed.
    return {QStringLiteral("商机列表"),
            {at("序号", "", 11, Qt::AlignHCenter), at("客户简称", "nameshort", 32),
             at("商机描述", "description", 62), at("回访日期", "backdate", 22),
             at("最近联系日期", "lastdate", 24), at("产品", "product", 52),
             at("总金额", "sellsum", 22), at("销售进程", "sellstep", 27), at("跟踪人", "sellman", 25)},
            {{QStringLiteral("总金额:"), QStringLiteral("sellsum")}}};
}

QList<ListColumn> opportunityListExport()
{
    // Millimetres concern the printed page alone, so they are cleared here. A column added to the
    // printout reaches the export too.
    QList<ListColumn> columns = opportunityListPrintout().columns;
    for (ListColumn& column : columns)
        column.width = 0;
    return columns;
}

} // namespace orb
