/*
 * Bounds the length of one-line text values and words the refusal with the caption the user knows
 * the column by. requireLineTextLengths() hands each entry of a map to requireLineTextLength(),
 * which measures the trimmed text first and looks the column up only when it is too long.
 * lineTextCaption() then answers two questions at once: an empty caption means the column is not
 * bound, any other one goes into the UserRefusal. The captions lie in two constant tables, each
 * built on its first use and only read afterwards.
 */
#include "core/schema/LineText.h"

#include "core/schema/Schema.h"
#include "platform/TextLimits.h"
#include "platform/TrimmedText.h"
#include "platform/UserRefusal.h"

#include <QHash>
#include <QRegularExpression>

namespace orb {

namespace {

using Captions = QHash<QString, QString>;

// The captions that mean the same in every record table; the tables' own ones go first.
const Captions& commonCaptions()
{
    // The keys must be lower case: lineTextCaption() looks up a lower-cased name and QHash
    // compares exactly, so a key with a capital would never be found.
    static const Captions captions = {
        {QStringLiteral("namefull"), QStringLiteral("客户全称")},
        {QStringLiteral("nameshort"), QStringLiteral("客户简称")},
        {QStringLiteral("keyman"), QStringLiteral("负责人")},
        {QStringLiteral("keytitle"), QStringLiteral("职务")},
        {QStringLiteral("tel"), QStringLiteral("电话")},
        {QStringLiteral("fax"), QStringLiteral("传真")},
        {QStringLiteral("mobile"), QStringLiteral("手机")},
        {QStringLiteral("postcode"), QStringLiteral("邮编")},
        {QStringLiteral("email"), QStringLiteral("电邮")},
        {QStringLiteral("address"), QStringLiteral("地址")},
        {QStringLiteral("addr"), QStringLiteral("地址")},
        {QStringLiteral("website"), QStringLiteral("网址")},
        {QStringLiteral("province"), QStringLiteral("省份")},
        {QStringLiteral("city"), QStringLiteral("地区")},
        {QStringLiteral("calling"), QStringLiteral("行业")},
        {QStringLiteral("contactman"), QStringLiteral("联系人")},
        {QStringLiteral("collectman"), QStringLiteral("收集人")},
        {QStringLiteral("devpman"), QStringLiteral("开发人")},
        {QStringLiteral("devpstate"), QStringLiteral("开发状态")},
        {QStringLiteral("devpresult"), QStringLiteral("开发结果")},
        {QStringLiteral("setman"), QStringLiteral("创建人")},
        {QStringLiteral("nowman"), QStringLiteral("正在跟踪人")},
        {QStringLiteral("lastman"), QStringLiteral("上个跟踪人")},
        {QStringLiteral("xsdb"), QStringLiteral("销售代表")},
        {QStringLiteral("state"), QStringLiteral("进行状态")},
        {QStringLiteral("remark"), QStringLiteral("备注")},
        {QStringLiteral("producttype"), QStringLiteral("产品分类")},
        {QStringLiteral("productname"), QStringLiteral("产品名称")},
        {QStringLiteral("moneykind"), QStringLiteral("币种")},
    };
    return captions;
}

// Captions that hold for one table only, by table and then by column. They win over the common
// ones, so `lastman` reads 前个跟踪人 in customer, 上个销售人 in opportunity and 上个跟踪人 in a table without an
// entry of its own.
const QHash<QString, Captions>& tableCaptions()
{
    // Table and column keys are both lower case, for the same exact look-up. An entry takes effect
    // only when the schema has the column as Text, because lineTextCaption() checks the type
    // before it comes here.
    static const QHash<QString, Captions> captions = {
        {QStringLiteral("customer"),
         {{QStringLiteral("add1"), QStringLiteral("手机")},
          {QStringLiteral("add2"), QStringLiteral("感兴趣的产品")},
          {QStringLiteral("sort"), QStringLiteral("客户分类")},
          {QStringLiteral("relation"), QStringLiteral("客户关系")},
          {QStringLiteral("step"), QStringLiteral("成交状态")},
          {QStringLiteral("followstate"), QStringLiteral("跟踪状态")},
          {QStringLiteral("followstep"), QStringLiteral("跟踪进程")},
          {QStringLiteral("followset"), QStringLiteral("跟踪设定")},
          {QStringLiteral("lateset"), QStringLiteral("迟访设定")},
          {QStringLiteral("lastman"), QStringLiteral("前个跟踪人")}}},
        {QStringLiteral("ctcperson"),
         {{QStringLiteral("ctcname"), QStringLiteral("姓名")},
          {QStringLiteral("title"), QStringLiteral("客户全称")}}},
        {QStringLiteral("contact"),
         {{QStringLiteral("add1"), QStringLiteral("时间")},
          {QStringLiteral("result"), QStringLiteral("联系结果")},
          {QStringLiteral("calltime"), QStringLiteral("联系时长")},
          {QStringLiteral("sales"), QStringLiteral("销售代表")}}},
        {QStringLiteral("opportunity"),
         {{QStringLiteral("sellman"), QStringLiteral("销售人")},
          {QStringLiteral("lastman"), QStringLiteral("上个销售人")},
          {QStringLiteral("source"), QStringLiteral("商机来源")},
          {QStringLiteral("importance"), QStringLiteral("重要程度")},
          {QStringLiteral("sellstep"), QStringLiteral("销售进程")},
          {QStringLiteral("result"), QStringLiteral("销售结果")},
          {QStringLiteral("reason"), QStringLiteral("原因分析")}}},
        {QStringLiteral("product"),
         {{QStringLiteral("productgg"), QStringLiteral("规格")},
          {QStringLiteral("productunit"), QStringLiteral("单位")}}},
        {QStringLiteral("feedback"),
         {{QStringLiteral("title"), QStringLiteral("反馈主题")},
          {QStringLiteral("feedman"), QStringLiteral("反馈人")},
          {QStringLiteral("product"), QStringLiteral("产品")},
          {QStringLiteral("feedkind"), QStringLiteral("反馈类型")},
          {QStringLiteral("handleman"), QStringLiteral("处理人")},
          {QStringLiteral("handlekind"), QStringLiteral("处理方式")},
          {QStringLiteral("handleresult"), QStringLiteral("处理结果")}}},
        {QStringLiteral("orders"),
         {{QStringLiteral("orderno"), QStringLiteral("跟单工作号")},
          {QStringLiteral("orderyear"), QStringLiteral("订单年度")},
          {QStringLiteral("ordermonth"), QStringLiteral("订单月份")},
          {QStringLiteral("carrystep"), QStringLiteral("跟单进程")},
          {QStringLiteral("moneyback"), QStringLiteral("回款状态")},
          {QStringLiteral("goodout"), QStringLiteral("出货状态")},
          {QStringLiteral("salesman"), QStringLiteral("销售代表")}}},
    };
    return captions;
}

// Finds a column's definition whatever the case of either name; null when the table or the column
// is unknown. The pointer leads into the constant list behind schemaTables(), so it stays valid
// after the call and must not be deleted.
const ColumnDef* findColumn(const QString& table, const QString& column)
{
    const TableDef* def = findTable(table);
    if (!def)
        return nullptr;
    for (const ColumnDef& c : def->columns) {
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

} // namespace

QString lineTextCaption(const QString& table, const QString& column)
{
    const ColumnDef* def = findColumn(table, column);
    // Memo, number and date columns leave here just as unknown ones do. requireLineTextLength()
    // relies on this empty answer to let their values pass.
    if (!def || def->type != ColumnType::Text)
        return {};
    // Starts from the schema's name, lower-cased, so the caller's spelling plays no part in the
    // look-ups and the pattern below.
    const QString name = def->name.toLower();
    // A table without captions of its own gives an empty map here, and the search goes on to the
    // common ones.
    const Captions own = tableCaptions().value(table.toLower());
    if (own.contains(name))
        return own.value(name);
    if (commonCaptions().contains(name))
        return commonCaptions().value(name);
    // The spare fields: their captions are the users' own, so the message names the field.
    static const QRegularExpression spare(QStringLiteral("^(field|clue)(\\d+)$"));
    // The pattern is anchored at both ends: "field12" becomes 自定义字段12 and "clue3" becomes 线索字段3,
    // while "field" without digits or "myfield1" falls through to the plain name.
    const QRegularExpressionMatch m = spare.match(name);
    if (m.hasMatch())
        return (m.captured(1) == QLatin1String("field") ? QStringLiteral("自定义字段")
                                                        : QStringLiteral("线索字段"))
            + m.captured(2);
    // A Text column without a caption still gets its schema name. Returning nothing here would
    // switch its length check off, since an empty caption counts as "not bound".
    return def->name;
}

QString lineTextTooLongMessage(const QString& caption)
{
    // Each arg() fills the lowest marker left, so the caption has to come before the number.
    return QStringLiteral("%1的内容太长（最多%2个字符）。").arg(caption).arg(lineTextMaxLength);
}

void requireLineTextLength(const QString& table, const QString& column, const QVariant& value)
{
    // Only strings are measured; a number or a date passes even when the column is a text one.
    if (value.isNull() || value.typeId() != QMetaType::QString)
        return;
    // The text is trimmed before it is counted, so blanks around a text of exactly the maximum
    // length do not get it refused. size() counts UTF-16 units: a character outside the basic
    // plane, such as an emoji, counts as two. Values within the bound end here without a search of
    // the schema.
    if (trimmedText(value.toString()).size() <= lineTextMaxLength)
        return;
    const QString caption = lineTextCaption(table, column);
    // Without a caption the column is a memo, of another type or unknown to the schema, and the
    // long text passes. An unknown name is therefore not reported here; RecordWriter::bindAll()
    // refuses it.
    if (!caption.isEmpty())
        throw UserRefusal(lineTextTooLongMessage(caption));
}

void requireLineTextLengths(const QString& table, const QVariantMap& values)
{
    // QVariantMap runs in key order, so of several texts that are too long the one with the first
    // column name is refused and named; the entries after it are not looked at.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        requireLineTextLength(table, it.key(), it.value());
}

} // namespace orb
