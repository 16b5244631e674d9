/*
 * Exports one of five kinds of records to an Excel, HTML or text file, choosing the rows by date,
 * person and content. A definition per kind gives its SQL table, its id and the captions of its
 * dates and persons; user captions read from the database extend the fixed ones. A request carries
 * captions, which are mapped to columns before they enter the SQL. ExportQuery::conditions() turns
 * the choices into bound SQL that build(), count() and run() share, so count and export select by
 * the same rules. run() reads page by page and passes each row to a writer.
 */
#include "exchange/export/DataExport.h"

#include "core/baseinfo/FieldInfo.h"
#include "core/baseinfo/QueryItems.h"
#include "core/schema/Schema.h"
#include "customers/console/CustomerConsoleQuery.h"
#include "exchange/export/ExportWriters.h"
#include "opportunities/console/OpportunityConsoleQuery.h"
#include "orders/console/OrderConsoleQuery.h"
#include "platform/TextList.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "prospects/collection/RawDataConsoleQuery.h"

#include <QSqlQuery>

#include <memory>

#include <stdexcept>

namespace orb {

namespace {

// What sets one kind apart in SQL and in its captions. A date or person entry pairs a caption with
// its column, so the list offered and the lookup come from the same data and cannot drift apart.
struct ExportKindDef {
    const char* table;
    const char* id;
    std::initializer_list<CaptionColumn> dates;
    std::initializer_list<CaptionColumn> persons;
    const char* queryCaptions;  // the fieldinfo prefix whose captions end the query items
    std::initializer_list<const char*> exportPrefixes; // … and end the export captions
};

// The definitions are built on the first call and returned by reference. One caption can mean
// different columns by kind: 创建日期 is setdate for orders, devpdate for customers and collectdate
// for raw data.
const ExportKindDef& exportKindDef(ExportKind kind)
{
    static const ExportKindDef orders{
        "orders", "orderID",
        {{u"创建日期", "setdate"}, {u"回访日期", "backdate"}, {u"回款日期", "mbdate"}},
        {{u"创建人", "salesman"}, {u"正在跟踪人", "nowman"}},
        "d", {"d"}};
    static const ExportKindDef opportunities{
        "opportunity", "optyID",
        {{u"创建日期", "setdate"}, {u"回访日期", "backdate"}, {u"最近联系日期", "lastdate"}},
        {{u"创建人", "setman"}, {u"销售人", "sellman"}},
        "s", {"s"}};
    // The export of customers also offers the user captions of prefix m, while its query items
    // stop at prefix c.
    static const ExportKindDef customers{
        "customer", "custID",
        {{u"收集日期", "collectdate"}, {u"创建日期", "devpdate"}, {u"回访日期", "backdate"},
         {u"最近联系日期", "lastdate"}},
        {{u"收集人", "collectman"}, {u"创建人", "devpman"}, {u"正在跟踪人", "nowman"}},
        "c", {"c", "m"}};
    static const ExportKindDef rawData{
        "material", "matlID",
        {{u"开发日期", "devpdate"}, {u"创建日期", "collectdate"}},
        {{u"开发人", "devpman"}, {u"创建人", "collectman"}},
        "m", {"m"}};
    static const ExportKindDef sources{
        "source", "sourceID",
        {{u"收集日期", "collectdate"}, {u"创建日期", "setdate"}},
        {{u"收集人", "collectman"}, {u"创建人", "setman"}},
        "z", {"z"}};
    switch (kind) {
    case ExportKind::Orders: return orders;
    case ExportKind::Opportunities: return opportunities;
    case ExportKind::Customers: return customers;
    case ExportKind::RawData: return rawData;
    case ExportKind::Sources: break;
    }
    return sources;
}

QStringList captionsOf(std::initializer_list<CaptionColumn> table)
{
    QStringList out;
    for (const CaptionColumn& entry : table)
        out.append(QString::fromUtf16(entry.caption));
    return out;
}

// A fixed table alone: the last matching caption decides.
QString fixedColumn(std::initializer_list<CaptionColumn> table, const QString& caption)
{
    return mapCaption(caption.trimmed(), table, {}, {});
}

// The fixed list, then the non-empty user captions of the prefixes, trimmed, in field order.
QStringList withUserCaptions(QStringList list, std::initializer_list<const char*> prefixes,
                             const UserCaptions& captions)
{
    for (const char* prefix : prefixes) {
        for (const QString& column : captionColumnsOf(QLatin1String(prefix))) {
            const QString caption = captions.value(column).trimmed();
            if (!caption.isEmpty())
                list.append(caption);
        }
    }
    return list;
}

// The export captions the grid mappings do not carry.
QString exportExtraColumn(ExportKind kind, const QString& caption)
{
    // exportColumn() comes here only when fieldtoC() or fieldtoM() found nothing; 跟踪人 of a
    // customer then gives nowman.
    if (kind == ExportKind::Customers)
        return fixedColumn({{u"客户编号", "custid"},
                            {u"开发留言", "devpsay"},
                            {u"跟踪人", "nowman"},
                            {u"上个跟踪人", "lastman"},
                            {u"客户类型", "sort"}},
                           caption);
    if (kind == ExportKind::RawData)
        return fixedColumn({{u"原始资料编号", "matlid"}, {u"开发留言", "devpsay"}}, caption);
    return {};
}

// The seven fixed captions are the ones exportQueryItems() offers for this kind. One added there
// needs its column here too, or conditions() has nothing to compare.
QString sourceQueryColumn(const QString& caption, const UserCaptions& captions)
{
    return mapCaption(caption.trimmed(),
                      {
                          {u"资源库ID", "sourceID"},
                          {u"标题", "title"},
                          {u"类型", "type"},
                          {u"相关地区", "area"},
                          {u"行业", "calling"},
                          {u"网址", "website"},
                          {u"收集人", "collectman"},
                      },
                      {{"z", "field", 3}}, captions);
}

// Finds the column's type in the schema; it decides how conditions() compares a value and goes to
// the writer with each cell in run(). Case is ignored because the mappings vary in spelling, as
// custid beside custID. A column the schema lacks throws instead of getting a default type.
ColumnType exportColumnType(ExportKind kind, const QString& column)
{
    if (const TableDef* table = findTable(exportTable(kind))) {
        for (const ColumnDef& def : table->columns) {
            if (def.name.compare(column, Qt::CaseInsensitive) == 0)
                return def.type;
        }
    }
    throw std::logic_error("export column missing from the schema: " + column.toStdString());
}

} // namespace

const QStringList& exportKindTexts()
{
    static const QStringList texts = textList({"订单", "商机", "客户", "原始资料", "资源库"});
    return texts;
}

QString exportTable(ExportKind kind)
{
    return QLatin1String(exportKindDef(kind).table);
}

QString exportIdColumn(ExportKind kind)
{
    return QLatin1String(exportKindDef(kind).id);
}

QStringList exportDateCaptions(ExportKind kind)
{
    return captionsOf(exportKindDef(kind).dates);
}

QStringList exportPersonCaptions(ExportKind kind)
{
    return captionsOf(exportKindDef(kind).persons);
}

QStringList exportQueryItems(ExportKind kind, const UserCaptions& captions)
{
    QStringList fixed;
    switch (kind) {
    case ExportKind::Orders:
        fixed = fixedQueryItems(QueryItemKind::Order);
        break;
    case ExportKind::Opportunities:
        fixed = fixedQueryItems(QueryItemKind::Opportunity);
        break;
    case ExportKind::Customers:
        fixed = fixedQueryItems(QueryItemKind::Customer);
        break;
    case ExportKind::RawData:
        // 简介 is taken when typed, but not offered.
        fixed = fixedQueryItems(QueryItemKind::RawData);
        fixed.removeAll(QStringLiteral("简介"));
        break;
    case ExportKind::Sources:
        fixed = textList({"资源库ID", "标题", "类型", "相关地区", "行业", "网址", "收集人"});
        break;
    }
    return withUserCaptions(fixed, {exportKindDef(kind).queryCaptions}, captions);
}

// Lists the captions offered as export columns, the fixed ones first. Each needs a column from
// exportColumn(), or run() refuses the export when it is chosen. withUserCaptions() takes its list
// by value, so the static lists stay unchanged.
QStringList exportColumnCaptions(ExportKind kind, const UserCaptions& captions)
{
    static const QStringList orders = textList(
        {"跟单工作号", "订单编号", "客户编号", "客户全称", "客户简称", "地区", "行业", "联系人",
         "创建日期", "回访日期", "回款日期", "正在跟踪人", "上个跟踪人", "销售代表", "订单年度",
         "订单月份", "进行状态", "回款状态", "出货状态", "跟单进程", "产品", "总金额", "总利润",
         "订单描述", "跟单留言"});
    static const QStringList opportunities = textList(
        {"商机编号", "客户编号", "客户全称", "客户简称", "地区", "行业", "联系人", "创建日期",
         "回访日期", "最近联系日期", "结束日期", "创建人", "销售人", "上个销售人", "进行状态",
         "商机来源", "重要程度", "销售进程", "销售结果", "成功率", "原因分析", "商机描述",
         "产品", "总金额"});
    static const QStringList customers = textList(
        {"客户编号", "客户全称", "客户简称", "地区", "行业", "负责人", "职务", "电话", "传真",
         "邮编", "EMAIL", "地址", "网址", "开发留言", "收集人", "开发人", "跟踪人",
         "上个跟踪人", "收集日期", "开发日期", "回访日期", "最近联系日期", "跟踪曲线",
         "跟踪进程", "跟踪状态", "成交状态", "客户关系", "客户类型"});
    static const QStringList rawData = textList(
        {"原始资料编号", "客户全称", "地区", "行业", "负责人", "职务", "电话", "传真", "邮编",
         "EMAIL", "地址", "网址", "开发留言", "收集人", "开发人", "收集日期", "开发日期",
         "开发状态", "开发结果", "生成客户"});
    static const QStringList sources = textList(
        {"资源库编号", "标题", "类型", "描述", "创建人", "创建日期", "相关地区", "行业", "网址",
         "收集人"});
    const QStringList* fixed = &sources;
    switch (kind) {
    case ExportKind::Orders: fixed = &orders; break;
    case ExportKind::Opportunities: fixed = &opportunities; break;
    case ExportKind::Customers: fixed = &customers; break;
    case ExportKind::RawData: fixed = &rawData; break;
    case ExportKind::Sources: break;
    }
    return withUserCaptions(*fixed, exportKindDef(kind).exportPrefixes, captions);
}

QString exportDateColumn(ExportKind kind, const QString& caption)
{
    return fixedColumn(exportKindDef(kind).dates, caption);
}

QString exportPersonColumn(ExportKind kind, const QString& caption)
{
    return fixedColumn(exportKindDef(kind).persons, caption);
}

// Four kinds are mapped by functions from their consoles, so a change there also changes what an
// export selects. Sources use the table above.
QString exportQueryColumn(ExportKind kind, const QString& caption, const UserCaptions& captions)
{
    switch (kind) {
    case ExportKind::Orders:
        return orderConsoleColumn(caption, captions);
    case ExportKind::Opportunities:
        return opportunityQueryColumn(caption, captions);
    case ExportKind::Customers:
        return consoleCustomColumn(caption, captions);
    case ExportKind::RawData:
        return rawDataConsoleColumn(caption, captions);
    case ExportKind::Sources:
        break;
    }
    return sourceQueryColumn(caption, captions);
}

QString exportColumn(ExportKind kind, const QString& caption, const UserCaptions& captions)
{
    const QString trimmed = caption.trimmed();
    QString column;
    switch (kind) {
    case ExportKind::Orders:
        return fieldtoD(trimmed, captions);
    case ExportKind::Opportunities:
        return fieldtoS(trimmed, captions);
    case ExportKind::Sources:
        return fieldtoZ(trimmed, captions);
    case ExportKind::Customers:
        // Customers and raw data do not return at once: when their mapping comes back empty, the
        // extra captions are tried below.
        column = fieldtoC(trimmed, captions);
        break;
    case ExportKind::RawData:
        column = fieldtoM(trimmed, captions);
        break;
    }
    // The mapping's answer already holds the user captions, which win over any fixed one.
    return column.isEmpty() ? exportExtraColumn(kind, trimmed) : column;
}

// Builds the part of the WHERE clause that follows the id test. Each condition starts with AND, so
// the text is valid only behind an existing condition, and values are added in the order of their
// placeholders. A blank person or content, or a caption without a column, adds nothing. Column
// names are spliced into the text because a placeholder cannot stand for a name.
BoundSql ExportQuery::conditions(const Dialect& dialect, ExportKind kind,
                                 const ExportConditions& in, const UserCaptions& captions)
{
    BoundSql out;
    if (in.dateOn) {
        const QString column = exportDateColumn(kind, in.dateCaption);
        if (!column.isEmpty()) {
            // Both ends are included. Orders by 创建日期 from 1 to 31 March give AND setdate >= ? AND
            // setdate <= ? with the two dates bound in that order; a start later than the end
            // selects nothing.
            out.sql += QStringLiteral(" AND %1 >= ? AND %1 <= ?").arg(column);
            out.params << in.from << in.to;
        }
    }
    const QString person = in.person.trimmed();
    if (!person.isEmpty()) {
        const QString column = exportPersonColumn(kind, in.personCaption);
        if (!column.isEmpty()) {
            out.sql += QStringLiteral(" AND %1 = ?").arg(column);
            out.params << person;
        }
    }
    const QString content = in.content.trimmed();
    if (!content.isEmpty()) {
        const QString column = exportQueryColumn(kind, in.queryItem, captions);
        if (!column.isEmpty()) {
            // Numbers and dates are compared as the text the export writes for them.
            QString expression = column;
            switch (exportColumnType(kind, column)) {
            case ColumnType::Integer:
            case ColumnType::Real:
            case ColumnType::Bool:
                // A search for 12 looks for those digits in the number's text, not for the value
                // 12.
                expression = dialect.numberAsText(column);
                break;
            case ColumnType::Date:
                expression = dialect.datePart(Dialect::DatePart::Date, column);
                break;
            case ColumnType::Text:
            case ColumnType::Memo:
                break;
            }
            out.sql += QStringLiteral(" AND ") + dialect.containsCondition(expression);
            out.params << Dialect::containsPattern(content);
        }
    }
    return out;
}

// Selects whole rows in id order; orders without conditions give SELECT * FROM orders WHERE
// orderID <> 0 ORDER BY orderID. count() and run() write their own SELECT, so a change to the id
// test belongs in all three.
BoundSql ExportQuery::build(const Dialect& dialect, ExportKind kind, const ExportConditions& in,
                            const UserCaptions& captions)
{
    const QString id = exportIdColumn(kind);
    BoundSql sql{QStringLiteral("SELECT * FROM %1 WHERE %2 <> 0").arg(exportTable(kind), id), {}};
    const BoundSql narrowed = conditions(dialect, kind, in, captions);
    sql.sql += narrowed.sql + QStringLiteral(" ORDER BY ") + id;
    sql.params = narrowed.params;
    return sql;
}

QString exportSuffix(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Excel: return QStringLiteral(".xlsx");
    case ExportFormat::Html: return QStringLiteral(".htm");
    case ExportFormat::Txt: break;
    }
    return QStringLiteral(".txt");
}

// For Excel, list.XLSX stays as it is because case is ignored, while list.txt becomes
// list.txt.xlsx.
QString exportFileName(const QString& name, ExportFormat format)
{
    const QString suffix = exportSuffix(format);
    return name.endsWith(suffix, Qt::CaseInsensitive) ? name : name + suffix;
}

DataExport::DataExport(Database& db)
    : db_(db)
{
}

QString DataExport::missingColumnMessage(const QString& caption)
{
    return QStringLiteral("导出项<") + caption + QStringLiteral(">已不存在，请重新选择导出的数据项。");
}

// Uses the same id test and conditions as run(), so the two agree unless data or captions change
// between the calls.
qint64 DataExport::count(const ExportRequest& request)
{
    const BoundSql narrowed = ExportQuery::conditions(db_.dialect(), request.kind,
                                                      request.conditions, readUserCaptions(db_));
    return db_.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 <> 0")
                              .arg(exportTable(request.kind), exportIdColumn(request.kind))
                          + narrowed.sql,
                      narrowed.params)
        .toLongLong();
}

// Returns the number of rows written. The user captions are read once and serve both columns and
// conditions. A caption without a column throws UserRefusal before the writer is made.
qint64 DataExport::run(const ExportRequest& request, const std::function<void(qint64 rows)>& rowsWritten)
{
    const UserCaptions captions = readUserCaptions(db_);
    QStringList titles;
    QStringList columns;
    QList<ColumnType> types;
    for (const QString& chosen : request.columns) {
        const QString caption = chosen.trimmed();
        const QString column = exportColumn(request.kind, caption, captions);
        if (column.isEmpty())
            throw UserRefusal(missingColumnMessage(caption));
        // The three lists stay in step: entry c of each describes the same chosen column, which
        // the row loop relies on.
        titles.append(caption);
        columns.append(column);
        types.append(exportColumnType(request.kind, column));
    }

    // Read by pages along the id, so that a table of any size passes through bounded memory.
    const QString id = exportIdColumn(request.kind);
    const BoundSql narrowed =
        ExportQuery::conditions(db_.dialect(), request.kind, request.conditions, captions);
    // The id leads each row, so the chosen columns start at position 1. Reading by position also
    // works when the id is itself a chosen column.
    const QString select = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 <> 0")
                               .arg(id, columns.join(QStringLiteral(", ")), exportTable(request.kind))
        + narrowed.sql;
    const QString order = QStringLiteral(" ORDER BY %1 LIMIT %2").arg(id).arg(pageSize);
    // Paging continues from the last id instead of an offset, so earlier rows are not read again.
    // It relies on unique ids: a second row with the same id across a page border would be
    // skipped. The added placeholder comes last, where its value is appended.
    const QString nextPage = select + QStringLiteral(" AND %1 > ?").arg(id) + order;

    const std::unique_ptr<ExportWriter> writer = makeExportWriter(request.format, request.file);
    writer->titles(titles);
    QList<ExportCell> cells(columns.size());
    // Starting without a value instead of at 0 keeps negative ids, which the id test admits. That
    // test drops NULL ids, so this is set once a row is read.
    QVariant after; // the last id written; none before the first page
    qint64 written = 0;
    for (;;) {
        QueryRows rows = after.isNull() ? db_.query(select + order, narrowed.params)
                                        : db_.query(nextPage, narrowed.params + QVariantList{after});
        int read = 0;
        while (rows.next()) {
            ++read;
            after = rows.value(0);
            for (int c = 0; c < columns.size(); ++c)
                cells[c] = {rows.value(c + 1), types[c]};
            writer->row(cells);
        }
        written += read;
        // Reports the running total after each page, also a total of 0 when nothing matches.
        if (rowsWritten)
            rowsWritten(written);
        // A short page is the last. With a page size of 500, 1200 rows take reads of 500, 500 and
        // 200, while 1000 rows need a third read that finds none.
        if (read < pageSize)
            break;
    }
    // Reached only after the last page; an exception on the way leaves without finish().
    writer->finish();
    return written;
}

} // namespace orb
