/*
 * Builds the free-pool query from the claim dialog's search: freePool gathers the date range and
 * the item condition into one fragment, which the raw-data service completes.
 */
#include "prospects/pool/PoolService.h"

#include "core/baseinfo/ConsoleStatements.h"
#include "platform/TextList.h"
#include "platform/db/Database.h"
#include "prospects/collection/RawDataConsoleQuery.h"

namespace orb {

const QStringList& poolItemCaptions()
{
    static const QStringList captions =
        textList({"原始资料ID", "客户全称", "负责人", "职务", "行业", "地区", "电话", "传真", "手机",
                  "EMAIL", "网址", "地址", "邮码", "收集人", "收集日期", "开发状态", "开发结果", "简介"});
    return captions;
}

BoundSql PoolService::freePool(const PoolSearch& search, const UserCaptions& captions) const
{
    const Dialect& dialect = db_.dialect();
    // Conditions each " AND …", handed over without the first " AND ".
    BoundSql more;
    if (search.dateOn)
        appendSql(more, QStringLiteral(" AND collectdate >= ? AND collectdate <= ?"),
                  {search.from, search.to});
    const QString item = search.item.trimmed();
    if (item != QStringLiteral("开发人") && item != QStringLiteral("生成客户"))
        appendSql(more, rawDataItemCondition(dialect, item, search.text, captions));
    // Drops the first five characters, so " AND collectdate >= ? …" becomes "collectdate >= ? …".
    // With no condition the text simply stays empty, and the parameters are not affected.
    more.sql = more.sql.mid(QStringLiteral(" AND ").size());
    return rawData_.freePool(more);
}

} // namespace orb
