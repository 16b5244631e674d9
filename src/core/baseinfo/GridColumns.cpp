/*
 * Turns captions into table columns and supplies the layout and column widths of the grids. The
 * five fieldto functions hold only tables: the matching is done in mapCaption, to which each
 * passes its fixed captions and the runs of user-defined captions that apply to its record.
 * mapGridCaption picks the mapping for a GridKind and gridKindLayout names the kind's table, so
 * the two switches have to agree when a kind is added or changed. No state is kept and no database
 * is read here: the caller loads the user captions beforehand and passes them in.
 */
#include "core/baseinfo/GridColumns.h"

namespace orb {

// Scans both lists to the end and overwrites the result on each hit, which is what lets a later
// match win. With c3 set to "行业", fieldtoC first gets calling from the fixed table and then field3
// from the run. The caption is compared as passed: only the stored user captions are trimmed, so a
// caption with a leading blank finds nothing.
QString mapCaption(const QString& caption, std::initializer_list<CaptionColumn> fixed,
                   std::initializer_list<UserCaptionRun> user, const UserCaptions& userCaptions)
{
    QString result;
    for (const CaptionColumn& entry : fixed) {
        // The view wraps the UTF-16 literal without copying it. The comparison is exact and
        // case-sensitive, so "Email" does not match "EMAIL".
        if (caption == QStringView(entry.caption))
            result = QLatin1String(entry.column);
    }
    // An empty user caption hides its field, so it never matches anything, not even an empty
    // caption: a hidden field must not reach a grid or an export through a blank title.
    if (caption.isEmpty())
        return result;
    for (const UserCaptionRun& run : user) {
        // Spare columns are numbered from 1 and the count is included: {"c", "field", 10} runs
        // from c1 and field1 to c10 and field10. A larger count would produce names beyond the
        // columns the run describes.
        for (int i = 1; i <= run.count; ++i) {
            const QString key = QLatin1String(run.captionPrefix) + QString::number(i);
            // A key missing from the hash gives an empty string, so an empty hash leaves just the
            // fixed captions in force. A caption made of blanks is trimmed to empty and hides its
            // field as well.
            const QString userCaption = userCaptions.value(key).trimmed();
            // When two fields share a caption the higher number is returned: c2 and c5 both set to
            // "预算" give field5.
            if (!userCaption.isEmpty() && caption == userCaption)
                result = QLatin1String(run.columnPrefix) + QString::number(i);
        }
    }
    return result;
}

// Several captions may lead to one column: 职务 and 负责人职务 both give keytitle, 成交状态 and 状态 both give
// step. The clue run stands after the field run, so if c1 and m1 carry the same caption the result
// is clue1, not field1.
QString fieldtoC(const QString& caption, const UserCaptions& userCaptions)
{
    // Checked in this order; only the order against the user captions matters.
    return mapCaption(caption,
                      {
                          {u"客户ID", "custid"},
                          {u"客户全称", "namefull"},
                          {u"客户简称", "nameshort"},
                          {u"负责人", "keyman"},
                          {u"职务", "keytitle"},
                          {u"负责人职务", "keytitle"},
                          {u"行业", "calling"},
                          {u"地区", "city"},
                          {u"电话", "tel"},
                          {u"传真", "fax"},
                          {u"手机", "add1"},
                          {u"邮编", "postcode"},
                          {u"EMAIL", "email"},
                          {u"电邮", "email"},
                          {u"地址", "address"},
                          {u"网址", "website"},
                          {u"简介", "resume"},
                          {u"收集人", "collectman"},
                          {u"开发人", "devpman"},
                          {u"正在跟踪人", "nowman"},
                          {u"前个跟踪人", "lastman"},
                          {u"收集日期", "collectdate"},
                          {u"开发日期", "devpdate"},
                          {u"回访日期", "backdate"},
                          {u"最近联系日期", "lastdate"},
                          {u"成交状态", "step"},
                          {u"状态", "step"},
                          {u"跟踪曲线", "followset"},
                          {u"跟踪设定", "followset"},
                          {u"跟踪进程", "followstep"},
                          {u"跟踪状态", "followstate"},
                          {u"迟访设定", "lateset"},
                          {u"开发结果", "devpresult"},
                          {u"客户关系", "relation"},
                          {u"客户分类", "sort"},
                      },
                      {{"c", "field", 10}, {"m", "clue", 12}}, userCaptions);
}

// The columns differ in places from the customer's: 地址 gives addr here but address in fieldtoC.
// The m captions name clue1 to clue12, and there is no run of field columns for this record.
QString fieldtoM(const QString& caption, const UserCaptions& userCaptions)
{
    return mapCaption(caption,
                      {
                          {u"原始资料ID", "matlid"},
                          {u"客户全称", "namefull"},
                          {u"负责人", "keyman"},
                          {u"职务", "keytitle"},
                          {u"行业", "calling"},
                          {u"地区", "city"},
                          {u"电话", "tel"},
                          {u"传真", "fax"},
                          {u"手机", "add1"},
                          {u"邮编", "postcode"},
                          {u"EMAIL", "email"},
                          {u"地址", "addr"},
                          {u"网址", "website"},
                          {u"简介", "resume"},
                          {u"收集人", "collectman"},
                          {u"收集日期", "collectdate"},
                          {u"开发人", "devpman"},
                          {u"开发日期", "devpdate"},
                          {u"开发状态", "devpstate"},
                          {u"开发结果", "devpresult"},
                          {u"生成客户", "tocust"},
                      },
                      {{"m", "clue", 12}}, userCaptions);
}

// 客户编号 stands for custid here, while the customer mapping knows that column as 客户ID. 总金额 gives
// sellsum, the column gridKindLayout names as the amount of this kind, so the two must be changed
// together.
QString fieldtoS(const QString& caption, const UserCaptions& userCaptions)
{
    return mapCaption(caption,
                      {
                          {u"商机编号", "optyid"},
                          {u"客户编号", "custid"},
                          {u"客户全称", "namefull"},
                          {u"客户简称", "nameshort"},
                          {u"地区", "city"},
                          {u"行业", "calling"},
                          {u"联系人", "contactman"},
                          {u"创建日期", "setdate"},
                          {u"回访日期", "backdate"},
                          {u"最近联系日期", "lastdate"},
                          {u"结束日期", "closedate"},
                          {u"创建人", "setman"},
                          {u"销售人", "sellman"},
                          {u"上个销售人", "lastman"},
                          {u"进行状态", "state"},
                          {u"商机来源", "source"},
                          {u"重要程度", "importance"},
                          {u"销售进程", "sellstep"},
                          {u"销售结果", "result"},
                          {u"成功率", "sussrate"},
                          {u"原因分析", "reason"},
                          {u"商机描述", "description"},
                          {u"产品", "product"},
                          {u"总金额", "sellsum"},
                      },
                      {{"s", "field", 10}}, userCaptions);
}

// 总金额 gives tlsum here and sellsum in fieldtoS, which is why a caption has to go through the
// mapping of its own record kind. orderno and orderid are separate columns, and gridKindLayout
// uses orderid as the id.
QString fieldtoD(const QString& caption, const UserCaptions& userCaptions)
{
    return mapCaption(caption,
                      {
                          {u"跟单工作号", "orderno"},
                          {u"订单编号", "orderid"},
                          {u"客户编号", "custid"},
                          {u"客户全称", "namefull"},
                          {u"客户简称", "nameshort"},
                          {u"地区", "city"},
                          {u"行业", "calling"},
                          {u"联系人", "contactman"},
                          {u"创建日期", "setdate"},
                          {u"回访日期", "backdate"},
                          {u"回款日期", "mbdate"},
                          {u"正在跟踪人", "nowman"},
                          {u"上个跟踪人", "lastman"},
                          {u"销售代表", "salesman"},
                          {u"订单年度", "orderyear"},
                          {u"订单月份", "ordermonth"},
                          {u"进行状态", "state"},
                          {u"回款状态", "moneyback"},
                          {u"出货状态", "goodout"},
                          {u"跟单进程", "carrystep"},
                          {u"产品", "product"},
                          {u"总金额", "tlsum"},
                          {u"总利润", "tlmoney"},
                          {u"订单描述", "description"},
                          {u"跟单留言", "followsay"},
                      },
                      {{"d", "field", 15}}, userCaptions);
}

// No GridKind leads to this mapping, so mapGridCaption cannot reach it and callers have to use it
// directly.
QString fieldtoZ(const QString& caption, const UserCaptions& userCaptions)
{
    return mapCaption(caption,
                      {
                          {u"资源库编号", "sourceID"},
                          {u"标题", "title"},
                          {u"类型", "type"},
                          {u"描述", "description"},
                          {u"创建人", "setman"},
                          {u"创建日期", "setdate"},
                          {u"相关地区", "area"},
                          {u"行业", "calling"},
                          {u"网址", "website"},
                          {u"收集人", "collectman"},
                      },
                      {{"z", "field", 3}}, userCaptions);
}

// Goes by the caption alone, without the user captions, so a user-defined title gets the default
// width unless its text equals a listed one. The listed texts are all different, so stopping at
// the first hit loses nothing.
int fieldtoWidth(const QString& caption)
{
    struct CaptionWidth {
        const char16_t* caption;
        int width;
    };
    static constexpr CaptionWidth widths[] = {
        {u"客户ID", 40},   {u"客户全称", 190}, {u"客户简称", 120}, {u"地区", 55},
        {u"电话", 120},    {u"传真", 120},     {u"手机", 120},     {u"EMAIL", 120},
        {u"地址", 150},    {u"网址", 120},     {u"简介", 150},     {u"成交状态", 65},
        {u"跟踪曲线", 65}, {u"重要程度", 65},  {u"成功率", 56},    {u"商机描述", 160},
        {u"电邮", 120},    {u"状态", 65},      {u"产品", 120},     {u"总金额", 65},
        {u"总利润", 65},   {u"订单描述", 140}, {u"跟单留言", 140},
    };
    for (const CaptionWidth& entry : widths) {
        if (caption == QStringView(entry.caption))
            return entry.width;
    }
    // Fixed captions that are not in the table, such as 行业, end up here, and so does an empty
    // caption.
    return 80;
}

// MaterialC and Material list the same table with the same id and differ only in name, which keeps
// their displayfield.tablename values apart. The pointers refer to string literals and stay valid
// for the whole run; sumField has to be tested for nullptr before it is made into a string.
GridKindLayout gridKindLayout(GridKind kind)
{
    switch (kind) {
    case GridKind::Customer:
        return {"customer", "customer", "custid", nullptr, 3};
    case GridKind::Opportunity:
        return {"opportunity", "opportunity", "optyid", "sellsum", 3};
    case GridKind::Orders:
        return {"orders", "orders", "orderid", "tlsum", 3};
    case GridKind::MaterialC:
        return {"materialC", "material", "matlid", nullptr, 2};
    case GridKind::Material:
        // Leaving the switch instead of returning gives the function a result on every path, even
        // for a value outside the enum.
        break;
    }
    return {"material", "material", "matlid", nullptr, 2};
}

QString gridKindName(GridKind kind)
{
    return QLatin1String(gridKindLayout(kind).name);
}

// Both raw-data kinds share fieldtoM, in line with the one table their layouts name.
QString mapGridCaption(GridKind kind, const QString& caption, const UserCaptions& userCaptions)
{
    switch (kind) {
    case GridKind::Customer:
        return fieldtoC(caption, userCaptions);
    case GridKind::Opportunity:
        return fieldtoS(caption, userCaptions);
    case GridKind::Orders:
        return fieldtoD(caption, userCaptions);
    case GridKind::MaterialC:
    case GridKind::Material:
        break;
    }
    return fieldtoM(caption, userCaptions);
}

} // namespace orb
