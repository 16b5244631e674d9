/*
 * Reads and extends the option lists kept in the items table, where fields holds the category and
 * items the text. For the region category, remarks holds the province, and the region functions
 * build on that. regionRows and provincesOf are shared by the region list and the province list,
 * so both show the provinces in the same order. Nothing is cached: each reading function queries
 * the database again, so an added option shows up at the next load.
 */
#include "core/baseinfo/OptionLists.h"

#include "platform/db/Database.h"
#include "platform/db/IdAllocator.h"

#include <QSqlQuery>

#include <algorithm>

namespace orb {

namespace {

// Every 地区 row as (province, region), in `sortID` order.
QList<std::pair<QString, QString>> regionRows(Database& db)
{
    QList<std::pair<QString, QString>> rows;
    // A NULL remark becomes an empty string, so it counts as a region without a province just like
    // a blank one.
    QueryRows q = db.query(
        QStringLiteral("SELECT remarks, items FROM items WHERE fields = ? ORDER BY sortID"),
        {regionCategory()});
    while (q.next())
        rows.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed()});
    return rows;
}

// The provinces in order of their first region; regions without one come last.
QStringList provincesOf(const QList<std::pair<QString, QString>>& rows)
{
    // A list with a linear search keeps the order of first appearance, which a hash set would
    // lose: rows under 广东, 浙江, 广东 give 广东, 浙江.
    QStringList provinces;
    for (const auto& [province, region] : rows) {
        if (!province.isEmpty() && !provinces.contains(province))
            provinces.append(province);
    }
    return provinces;
}

} // namespace

QStringList loadOptionList(Database& db, const QString& category)
{
    // One entry per text, placed where the text was first entered.
    QStringList options;
    // Grouping leaves one row for each stored text, and MIN(sortID) places it by its earliest
    // entry: A at 3, B at 5 and A again at 9 give A, B. A category without rows gives an empty
    // list.
    QueryRows q = db.query(QStringLiteral("SELECT items FROM items WHERE fields = ? "
                                          "GROUP BY items ORDER BY MIN(sortID)"),
                           {category});
    while (q.next())
        options.append(q.value(0).toString().trimmed());
    return options;
}

QStringList loadRegionList(Database& db)
{
    const QList<std::pair<QString, QString>> rows = regionRows(db);
    QStringList provinces = provincesOf(rows);
    const bool anyWithout = std::any_of(rows.cbegin(), rows.cend(),
                                        [](const auto& row) { return row.first.isEmpty(); });
    // The empty string serves as one more province, so the loop below collects these regions by
    // the same comparison. Without the check, a list with no such regions would end in a blank
    // heading.
    if (anyWithout)
        provinces.append(QString());

    // A region entered twice under a province is listed twice, as it is stored.
    const QString indent = QStringLiteral("  ");
    QStringList entries;
    // All rows are scanned again for each province, so its regions come together even when they
    // were entered apart: (A, x), (B, y), (A, z) give A, x, z, B, y, with the regions indented.
    for (const QString& province : std::as_const(provinces)) {
        entries.append(province);
        for (const auto& [rowProvince, region] : rows) {
            if (rowProvince == province)
                entries.append(indent + region);
        }
    }
    return entries;
}

QStringList loadProvinceList(Database& db)
{
    return provincesOf(regionRows(db));
}

// The ordering favours the earliest entry when a region is stored under several provinces. An
// empty result may also mean a known region without a province; isRegion tells the two cases
// apart.
QString provinceOfRegion(Database& db, const QString& region)
{
    return db
        .scalar(QStringLiteral("SELECT remarks FROM items WHERE fields = ? AND items = ? "
                               "ORDER BY sortID"),
                {regionCategory(), region})
        .toString()
        .trimmed();
}

// Only the existence of a row counts. The text is bound as passed, so an entry taken from
// loadRegionList must lose its two-blank indent first.
bool isRegion(Database& db, const QString& text)
{
    return db
        .query(QStringLiteral("SELECT items FROM items WHERE fields = ? AND items = ?"),
               {regionCategory(), text})
        .next();
}

const QStringList& optionCategories()
{
    // Built once on the first call, so the returned reference stays valid afterwards. The first
    // entry has to stay equal to regionCategory(), under which the region functions look up their
    // rows.
    static const QStringList categories = {
        QStringLiteral("地区"),     QStringLiteral("职务"),       QStringLiteral("客户分类"),
        QStringLiteral("话术分类"), QStringLiteral("销售信息分类"), QStringLiteral("资源库分类"),
        QStringLiteral("开发状态"), QStringLiteral("回款状态"),   QStringLiteral("发货状态"),
        QStringLiteral("跟踪进程"), QStringLiteral("销售进程"),   QStringLiteral("跟单进程"),
        QStringLiteral("联系结果"), QStringLiteral("销售结果"),   QStringLiteral("迟访设定"),
        QStringLiteral("客户关系"), QStringLiteral("商机来源"),   QStringLiteral("重要程度"),
        QStringLiteral("成功率"),   QStringLiteral("原因分析"),   QStringLiteral("相关行业"),
        QStringLiteral("话术来源"), QStringLiteral("开发结果"),   QStringLiteral("产品"),
        QStringLiteral("产品分类"), QStringLiteral("一级分组"),   QStringLiteral("二级分组"),
        QStringLiteral("反馈类型"), QStringLiteral("处理类型"),   QStringLiteral("处理结果"),
    };
    return categories;
}

qint64 addOption(Database& db, const QString& category, const QString& item,
                 const QString& remark)
{
    // The allocator hands the new sortID to the lambda, which does the insert itself. The lambda
    // captures by reference, so it must not be run after this function has returned.
    return IdAllocator::insertWithNextId(db, QStringLiteral("items"), QStringLiteral("sortID"),
                                         [&](qint64 id) {
                                             db.exec(QStringLiteral(
                                                         "INSERT INTO items (sortID, fields, "
                                                         "items, remarks) VALUES (?, ?, ?, ?)"),
                                                     {id, category.trimmed(), item.trimmed(),
                                                      remark.trimmed()});
                                         });
}

QString optionRowsSql()
{
    return QStringLiteral("SELECT * FROM items WHERE fields = ? ORDER BY sortID");
}

} // namespace orb
