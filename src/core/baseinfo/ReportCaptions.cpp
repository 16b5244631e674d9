/*
 * Supplies the columns a report can show for each record kind, as pairs of caption and column
 * name, together with label texts for the user-defined fields. The fixed pairs come from one table
 * per kind; the spare columns come from the groups that userGroups assigns to the kind.
 * reportUserColumns joins those groups with the user captions, and both reportColumns and
 * reportCaptionLabels build on it, so a field has the same caption in the column list and in its
 * label.
 */
#include "core/baseinfo/ReportCaptions.h"

#include "core/baseinfo/FieldInfo.h"
#include "platform/TrimmedText.h"
#include "platform/report/ReportExpression.h"

namespace orb {

namespace {

// Captions are UTF-8 text and are decoded as such in fixedList; column names have to stay plain
// ASCII, since they are read as Latin-1.
struct FixedCaption {
    const char* caption;
    const char* column;
};

// clang-format off
constexpr FixedCaption orderCaptions[] = {
    {"客户简称", "nameshort"},  {"客户全称", "namefull"},    {"省份", "province"},
    {"地区", "city"},           {"联系人", "contactman"},    {"创建日期", "setdate"},
    {"回访日期", "backdate"},   {"跟单进程", "carrystep"},   {"正在跟进人", "nowman"},
    {"前个跟进人", "lastman"},  {"订单年度", "orderyear"},   {"订单月份", "ordermonth"},
    {"状态", "state"},          {"产品", "product"},         {"总金额", "tlsum"},
    {"回款状态", "moneyback"},  {"回款日期", "mbdate"},      {"发货状态", "goodout"},
    {"订单描述", "description"}, {"订单号", "orderno"},      {"销售代表", "xsdb"},
};

// These captions belong to the reports and are not interchangeable with those of fieldtoC: 省份 and
// 销售代表 have entries here and none there.
constexpr FixedCaption customerCaptions[] = {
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

// "销售结束" names the result, as the opportunity detail template has it.
constexpr FixedCaption opportunityCaptions[] = {
    {"商机ID", "optyID"}, {"客户全称", "namefull"}, {"客户简称", "nameshort"},
    {"联系人", "contactman"}, {"创建日期", "setdate"}, {"创建人", "setman"},
    {"正在销售人", "sellman"}, {"前个销售人", "lastman"}, {"商机来源", "source"},
    {"重要程度", "importance"}, {"销售结束", "result"}, {"结束日期", "closedate"},
    {"商机描述", "description"}, {"产品", "product"}, {"总金额", "sellsum"},
    {"销售进程", "sellstep"}, {"成功率", "sussrate"}, {"原因分析", "reason"},
    {"回访日期", "backdate"}, {"状态", "state"}, {"销售代表", "xsdb"},
};

// devpstate and devpresult are captioned 联系状态 and 联系结果 here, but 开发状态 and 开发结果 in fieldtoM, so a
// report caption should not be passed to the grid mapping.
constexpr FixedCaption materialCaptions[] = {
    {"客户全称", "namefull"},    {"负责人", "keyman"},       {"负责人职务", "keytitle"},
    {"地区", "city"},            {"电话", "tel"},            {"传真", "fax"},
    {"邮编", "postcode"},        {"行业", "calling"},        {"EMAIL", "email"},
    {"地址", "addr"},            {"网址", "website"},        {"客户介绍", "resume"},
    {"收集人", "collectman"},    {"开发人", "devpman"},      {"收集日期", "collectdate"},
    {"联系状态", "devpstate"},   {"联系结果", "devpresult"}, {"生成客户", "tocust"},
    {"开发留话", "devpsay"},
};

// xsdb carries the caption 创建人 for this kind, whereas the order, customer and opportunity tables
// call it 销售代表.
constexpr FixedCaption sourceCaptions[] = {
    {"标题", "title"},        {"资源库分类", "type"},  {"描述", "description"},
    {"创建人", "xsdb"},       {"收集人", "collectman"}, {"创建日期", "setdate"},
    {"相关地区", "area"},     {"行业", "calling"},     {"网址", "website"},
};
// clang-format on

struct UserGroup {
    const char* captionPrefix; // fieldinfo columns
    const char* columnPrefix;  // the record's spare columns
    const char* fallback;      // the caption of an empty one, numbered
    int count;
};

// Covers the groups whose spare columns are named field1 and up, so that only the caption prefix
// and the count vary. The clue group differs in both column prefix and fallback and is written out
// on its own.
constexpr UserGroup fieldGroup(const char* prefix, int count)
{
    return {prefix, "field", "自定义字段", count};
}
constexpr UserGroup clueGroup{"m", "clue", "线索", 12};

// Taking the array by reference lets the compiler deduce its length, so a row added to a table
// needs no count to be updated.
template <std::size_t N>
QList<ReportColumn> fixedList(const FixedCaption (&table)[N])
{
    QList<ReportColumn> out;
    for (const FixedCaption& c : table)
        out.append({QString::fromUtf8(c.caption), QString::fromLatin1(c.column)});
    return out;
}

// The counts must match the caption columns of the fieldinfo row, such as d1 to d15. A customer
// has two groups, and their order here puts field1 to field10 before clue1 to clue12.
QList<UserGroup> userGroups(ReportRecordKind kind)
{
    switch (kind) {
    case ReportRecordKind::Orders: return {fieldGroup("d", 15)};
    case ReportRecordKind::Customer: return {fieldGroup("c", 10), clueGroup};
    case ReportRecordKind::Opportunity: return {fieldGroup("s", 10)};
    case ReportRecordKind::Material: return {clueGroup};
    case ReportRecordKind::Source: return {fieldGroup("z", 3)};
    }
    return {};
}

} // namespace

QList<ReportColumn> reportFixedColumns(ReportRecordKind kind)
{
    switch (kind) {
    case ReportRecordKind::Orders: return fixedList(orderCaptions);
    case ReportRecordKind::Customer: return fixedList(customerCaptions);
    case ReportRecordKind::Opportunity: return fixedList(opportunityCaptions);
    case ReportRecordKind::Material: return fixedList(materialCaptions);
    case ReportRecordKind::Source: return fixedList(sourceCaptions);
    }
    return {};
}

// Every spare column yields an entry, whether it has a caption or not, so the length depends on
// the kind alone: a customer always gets 10 + 12 = 22. The search-field list of queryItemList, by
// contrast, drops the blank ones.
QList<ReportUserColumn> reportUserColumns(ReportRecordKind kind, const UserCaptions& captions)
{
    QList<ReportUserColumn> out;
    for (const UserGroup& group : userGroups(kind)) {
        for (int n = 1; n <= group.count; ++n) {
            const QString key = QLatin1String(group.captionPrefix) + QString::number(n);
            QString caption = trimmedText(captions.value(key));
            // The fallback carries the field's number so that unnamed fields can be told apart: a
            // blank d3 becomes 自定义字段3 and a blank m5 becomes 线索5.
            if (caption.isEmpty())
                caption = QString::fromUtf8(group.fallback) + QString::number(n);
            // The caption key is kept beside the column because reportCaptionLabels needs d3 where
            // the record's column is field3.
            out.append({key, {caption, QLatin1String(group.columnPrefix) + QString::number(n)}});
        }
    }
    return out;
}

// Fixed columns come first, then the user ones: a source record gives 9 + 3 = 12 entries.
QList<ReportColumn> reportColumns(ReportRecordKind kind, const UserCaptions& captions)
{
    QList<ReportColumn> out = reportFixedColumns(kind);
    for (const ReportUserColumn& user : reportUserColumns(kind, captions))
        out.append(user.column);
    return out;
}

// Reads the caption row on each call and passes on a DbError from that read. When the labels are
// needed too, read the captions once and use the other overload.
QList<ReportColumn> reportColumns(ReportRecordKind kind, Database& db)
{
    return reportColumns(kind, readUserCaptions(db));
}

// The keys are formed from the caption column, so d3 is stored under "d3label", and blank fields
// get their numbered fallback here as well. The caption goes through ReportExpression::literal
// because the value is to be an expression, not bare text.
ObjectTexts reportCaptionLabels(ReportRecordKind kind, const UserCaptions& captions)
{
    ObjectTexts labels;
    for (const ReportUserColumn& user : reportUserColumns(kind, captions))
        labels.insert(user.captionKey + QLatin1String("label"),
                      ReportExpression::literal(user.column.caption));
    return labels;
}

} // namespace orb
