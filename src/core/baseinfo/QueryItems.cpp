/*
 * Builds the search-field list of a record kind from its fixed captions and the user captions in
 * use. fixedQueryItems supplies the first part and queryItemCaptionColumns the keys of the second;
 * queryItemList joins them, looking each key up in the captions its caller has already read.
 */
#include "core/baseinfo/QueryItems.h"

#include "core/baseinfo/FieldInfo.h"
#include "platform/TextList.h"

namespace orb {

const QStringList& fixedQueryItems(QueryItemKind kind)
{
    // The lists are built once and handed out by reference, so callers must copy before changing
    // one, as queryItemList does.
    static const QStringList customer =
        textList({"客户ID", "客户全称", "客户简称", "负责人", "负责人职务", "行业", "地区",
               "电话", "传真", "邮编", "电邮", "地址", "网址", "收集人", "开发人", "正在跟踪人",
               "前个跟踪人", "收集日期", "开发日期", "回访日期", "最近联系日期", "状态",
               "迟访设定", "跟踪进程", "跟踪设定", "开发结果", "客户分类", "客户关系"});
    static const QStringList opportunity =
        textList({"商机ID", "商机描述", "产品", "数量", "总金额", "客户ID", "客户全称", "客户简称",
               "联系人", "地区", "行业", "最近联系日期", "创建日期", "回访日期", "结束日期",
               "创建人", "当前跟踪人", "前个跟踪人", "状态", "销售进程", "商机来源",
               "重要程度", "成功率", "销售结果", "原因分析"});
    static const QStringList order =
        textList({"订单ID", "客户ID", "客户全称", "客户简称", "地区", "联系人", "创建日期",
               "回访日期", "跟单进程", "正在跟踪人", "上个跟踪人", "状态", "产品", "数量",
               "总金额", "回款状态", "回款日期", "发货状态", "描述", "订单号", "跟单留言",
               "行业"});
    static const QStringList rawData =
        textList({"原始资料ID", "客户全称", "负责人", "职务", "行业", "地区", "电话", "传真",
               "手机", "EMAIL", "网址", "地址", "邮码", "收集人", "收集日期", "开发人",
               "开发状态", "开发结果", "生成客户", "简介"});
    static const QStringList feedback = textList(
        {"主题", "客户", "反馈人", "产品", "反馈类型", "处理人", "处理类型", "处理结果",
         "进行状态"});
    switch (kind) {
    case QueryItemKind::Customer:
        return customer;
    case QueryItemKind::Opportunity:
        return opportunity;
    case QueryItemKind::Order:
        return order;
    case QueryItemKind::RawData:
        return rawData;
    case QueryItemKind::Feedback:
        break;
    }
    return feedback;
}

// The order of the keys decides the order of the user captions in the finished list. Feedback has
// no spare columns and gets an empty list, so its items are the fixed ones alone.
QStringList queryItemCaptionColumns(QueryItemKind kind)
{
    switch (kind) {
    case QueryItemKind::Customer:
        // The customer's own fields, then its clue fields.
        return captionColumnsOfTable(QStringLiteral("customer"))
            + captionColumnsOfTable(QStringLiteral("material"));
    case QueryItemKind::Opportunity:
        return captionColumnsOfTable(QStringLiteral("opportunity"));
    case QueryItemKind::Order:
        return captionColumnsOfTable(QStringLiteral("orders"));
    case QueryItemKind::RawData:
        return captionColumnsOfTable(QStringLiteral("material"));
    case QueryItemKind::Feedback:
        break;
    }
    return {};
}

QStringList queryItemList(QueryItemKind kind, const UserCaptions& captions)
{
    // This is a copy: the appends below detach it and leave the shared static list as it was.
    QStringList items = fixedQueryItems(kind);
    for (const QString& column : queryItemCaptionColumns(kind)) {
        // With c1 set to "预算", c2 blank and m1 set to "来源", a customer list has 预算 right after its
        // 28 fixed captions and 来源 next, with no gap for the blank ones.
        const QString caption = captions.value(column).trimmed();
        if (!caption.isEmpty())
            items.append(caption);
    }
    return items;
}

} // namespace orb
