/*
 * Reads and rewrites the ordered caption list that displayfield holds for a grid kind, and works
 * out which captions can still be added. Loading takes the stored captions out of a pool made of
 * the tab's built-in captions and the user-defined ones. Saving replaces the kind's rows as a
 * whole, with ids that rise along the list, so the next read by id returns the same order. Reading
 * and saving both find the rows by gridKindName(kind).
 */
#include "core/baseinfo/DisplayColumns.h"

#include "core/baseinfo/FieldInfo.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

#include "core/baseinfo/QueryItems.h"
#include "platform/TextList.h"

#include <QSqlQuery>

namespace orb {

const QList<GridKind>& displayEditorKinds()
{
    static const QList<GridKind> kinds = {GridKind::Opportunity, GridKind::Customer,
                                          GridKind::MaterialC, GridKind::Material,
                                          GridKind::Orders};
    return kinds;
}

QString displayEditorTab(GridKind kind)
{
    switch (kind) {
    case GridKind::Opportunity:
        return QStringLiteral("商机跟踪");
    case GridKind::Customer:
        return QStringLiteral("客户跟踪");
    case GridKind::MaterialC:
        return QStringLiteral("线索开发");
    case GridKind::Material:
        return QStringLiteral("原料收集");
    case GridKind::Orders:
        break;
    }
    return QStringLiteral("订单跟踪");
}

const QStringList& displayEditorFixedCaptions(GridKind kind)
{
    static const QStringList opportunity =
        textList({"客户全称", "客户简称", "地区", "行业", "联系人", "创建日期", "回访日期",
               "最近联系日期", "结束日期", "创建人", "销售人", "上个销售人", "进行状态",
               "商机来源", "重要程度", "销售进程", "销售结果", "成功率", "原因分析", "商机描述",
               "产品", "总金额"});
    static const QStringList material =
        textList({"客户全称", "负责人", "职务", "行业", "地区", "电话", "传真", "手机", "邮编",
               "EMAIL", "地址", "网址", "简介", "收集人", "收集日期", "开发人", "开发日期",
               "开发状态", "开发结果", "生成客户"});
    static const QStringList orders =
        textList({"跟单工作号", "客户全称", "客户简称", "地区", "行业", "联系人", "创建日期",
               "回访日期", "回款日期", "正在跟踪人", "上个跟踪人", "销售代表", "订单年度",
               "订单月份", "进行状态", "出货状态", "跟单进程", "产品", "总金额", "总利润",
               "订单描述", "跟单留言"});
    switch (kind) {
    case GridKind::Opportunity:
        return opportunity;
    case GridKind::Customer:
        // The customer tab offers the same captions as the customer query items, so a change there
        // shows up here too.
        return fixedQueryItems(QueryItemKind::Customer);
    case GridKind::MaterialC:
    case GridKind::Material:
        return material;
    case GridKind::Orders:
        break;
    }
    return orders;
}

QStringList displayEditorCaptionColumns(GridKind kind)
{
    // 原料收集 offers the fixed captions only.
    if (kind == GridKind::Material)
        return {};
    // The layout's table picks the field group; for orders the result is d1 to d15.
    return captionColumnsOfTable(QLatin1String(gridKindLayout(kind).table));
}

QStringList displayedColumns(Database& db, GridKind kind)
{
    QStringList captions;
    QueryRows q = db.query(
        QStringLiteral("SELECT fieldname FROM displayfield WHERE tablename = ? ORDER BY id"),
        {gridKindName(kind)});
    while (q.next())
        captions.append(q.value(0).toString().trimmed());
    return captions;
}

// With fixed captions A and B, a user caption B and B displayed, the pool A, B, B loses one B and
// still offers A and B. A stored caption that the pool lacks stays displayed, as removeOne then
// finds nothing to take.
DisplayColumnLists loadDisplayColumns(Database& db, GridKind kind)
{
    const UserCaptions captions = readUserCaptions(db);
    DisplayColumnLists lists;
    lists.displayed = displayedColumns(db, kind);
    lists.available = displayEditorFixedCaptions(kind);
    for (const QString& column : displayEditorCaptionColumns(kind)) {
        const QString caption = captions.value(column).trimmed();
        // An empty caption marks a user-defined field that is not in use, so it is not offered.
        if (!caption.isEmpty())
            lists.available.append(caption);
    }
    // A caption offered twice (a user caption equal to a fixed one) loses one entry per use.
    for (const QString& shown : std::as_const(lists.displayed))
        lists.available.removeOne(shown);
    return lists;
}

DisplaySave saveDisplayColumns(Database& db, GridKind kind, const QStringList& displayed)
{
    // The count is checked before the transaction opens, so a short list leaves the table
    // untouched and unlocked.
    if (displayed.size() < minimumDisplayColumns)
        return DisplaySave::TooFew;
    const QString kindName = gridKindName(kind);
    Transaction tx(db);
    // Ids continue after every kind's rows, read before this kind's rows go, while no other
    // user saves a layout.
    db.lockTableForWrite(QStringLiteral("displayfield"));
    // On an empty table MAX gives null, which converts to 0, and the ids start at 1.
    const qint64 largest =
        db.scalar(QStringLiteral("SELECT MAX(id) FROM displayfield")).toLongLong();
    db.exec(QStringLiteral("DELETE FROM displayfield WHERE tablename = ?"), {kindName});
    for (qsizetype i = 0; i < displayed.size(); ++i) {
        // With 40 as the largest id, three captions get 41, 42 and 43, even if the deleted rows
        // held 40.
        db.exec(QStringLiteral("INSERT INTO displayfield (id, tablename, fieldname) VALUES (?, ?, ?)"),
                {largest + 1 + i, kindName, displayed.at(i).trimmed()});
    }
    tx.commit();
    return DisplaySave::Saved;
}

} // namespace orb
