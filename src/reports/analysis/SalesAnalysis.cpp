/*
 * Counts or sums opportunities, orders and leads per value of one item, and lists the records
 * behind a figure. A definition for each of the three names the tables, columns and captions, and
 * the one SalesAnalysis class builds its SQL from it. The filter is turned into a scope condition,
 * which the statistics run, the value for rows without a key and the detail list all share, so
 * their figures agree. Captions are looked up in the definition and refused when unknown; column
 * names enter the SQL from there, while the filter's values are bound as parameters.
 */
#include "reports/analysis/SalesAnalysis.h"

#include "core/baseinfo/ConsoleStatements.h"
#include "platform/TextList.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"

namespace orb {

namespace {

using Kind = SalesGrouping::Kind;

// An empty column, as for 全部, means that the choice adds no condition.
SalesColumn salesColumn(const char* caption, const char* column)
{
    return {QString::fromUtf8(caption), QString::fromLatin1(column)};
}

// The column of a caption in a fixed table; throws for any other text.
QString salesColumnOf(const QList<SalesColumn>& table, const QString& text)
{
    // For the date kinds of orders, 回款日期 gives mbdate and 全部 gives an empty column. An empty text
    // matches no caption and is refused as well.
    const QString t = text.trimmed();
    for (const SalesColumn& c : table) {
        if (c.first == t)
            return c.second;
    }
    throw UnknownAnalysisItem();
}

// The default kind is a text column of the record table; Line marks a column of the line table
// instead.
SalesGrouping salesGrouping(const char* caption, const char* column, Kind kind = Kind::Record)
{
    return {QString::fromUtf8(caption), QString::fromLatin1(column), kind};
}

StatisticsRun::KeyKind salesKeyKind(Kind kind)
{
    switch (kind) {
    case Kind::Date: return StatisticsRun::KeyKind::Date;
    case Kind::Number: return StatisticsRun::KeyKind::Number;
    // A record's text item and a product line's name are both keyed as text.
    case Kind::Record:
    case Kind::Line: break;
    }
    return StatisticsRun::KeyKind::Text;
}

} // namespace

// The fields are filled by position, so the entries must follow the order of the struct. The first
// rep column, sellman, is the one used when the filter names none. There is no payment column, so
// a payment filter has no effect here.
const SalesAnalysisDefinition& opportunityAnalysis()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const SalesAnalysisDefinition def = {
        QStringLiteral("opportunity"),
        QStringLiteral("optyID"),
        QStringLiteral("oppproduct"),
        {salesGrouping("地区", "city"), salesGrouping("行业", "calling"),
         salesGrouping("产品简述", "product"), salesGrouping("产品明细", "productname", Kind::Line),
         salesGrouping("产品分类", "producttype", Kind::Line), salesGrouping("成功率", "sussrate", Kind::Number),
         salesGrouping("商机来源", "source"), salesGrouping("重要程度", "importance"),
         salesGrouping("销售进程", "sellstep"), salesGrouping("销售结果", "result"),
         salesGrouping("原因分析", "reason"), salesGrouping("回访日期", "backdate", Kind::Date),
         salesGrouping("最近联系日期", "lastdate", Kind::Date),
         salesGrouping("创建日期", "setdate", Kind::Date), salesGrouping("销售代表", "sellman"),
         salesGrouping("创建人", "setman")},
        QStringLiteral("sellsum"),
        {salesColumn("全部", ""), salesColumn("创建日期", "setdate"),
         salesColumn("最近联系日期", "lastdate"), salesColumn("回访日期", "backdate")},
        {salesColumn("销售代表", "sellman"), salesColumn("创建人", "setman")},
        QStringLiteral("state"),
        {},
        QStringLiteral("<产品明细>和<产品分类>没有详情."),
        {},
        {},
        false,
    };
    return def;
}

// Unlike opportunities, orders have a payment column, moneyback, so the payment filter narrows
// them. The rep column used when none is named is salesman, not nowman.
const SalesAnalysisDefinition& orderAnalysis()
{
    static const SalesAnalysisDefinition def = {
        QStringLiteral("orders"),
        QStringLiteral("orderID"),
        QStringLiteral("orderproduct"),
        {salesGrouping("地区", "city"), salesGrouping("行业", "calling"),
         salesGrouping("产品简述", "product"), salesGrouping("产品明细", "productname", Kind::Line),
         salesGrouping("产品分类", "producttype", Kind::Line),
         salesGrouping("创建日期", "setdate", Kind::Date),
         salesGrouping("回访日期", "backdate", Kind::Date), salesGrouping("跟单进程", "carrystep"),
         salesGrouping("跟踪人", "nowman"), salesGrouping("销售代表", "salesman"),
         salesGrouping("进行状态", "state"), salesGrouping("回款状态", "moneyback"),
         salesGrouping("回款日期", "mbdate", Kind::Date), salesGrouping("出货状态", "goodout")},
        QStringLiteral("tlsum"),
        {salesColumn("全部", ""), salesColumn("创建日期", "setdate"),
         salesColumn("回访日期", "backdate"), salesColumn("回款日期", "mbdate")},
        {salesColumn("销售代表", "salesman"), salesColumn("跟踪人", "nowman")},
        QStringLiteral("state"),
        QStringLiteral("moneyback"),
        QStringLiteral("<产品明细>和<产品分类>没有详细情况"),
        {},
        {},
        false,
    };
    return def;
}

// Leads have neither a line table nor an amount column, so no grouping is of the kind Line and
// only the count is offered. They bring their own state texts, with 全部 last as scopeCondition
// expects.
const SalesAnalysisDefinition& leadAnalysis()
{
    static const SalesAnalysisDefinition def = {
        QStringLiteral("material"),
        QStringLiteral("matlID"),
        {},
        {salesGrouping("地区", "city"), salesGrouping("行业", "calling"),
         salesGrouping("收集人", "collectman"),
         salesGrouping("收集日期", "collectdate", Kind::Date), salesGrouping("开发人", "devpman"),
         salesGrouping("开发日期", "devpdate", Kind::Date), salesGrouping("开发状态", "devpstate"),
         salesGrouping("开发结果", "devpresult"), salesGrouping("生成客户", "tocust")},
        {},
        {salesColumn("全部", ""), salesColumn("收集日期", "collectdate"),
         salesColumn("开发日期", "devpdate")},
        {salesColumn("开发人", "devpman"), salesColumn("收集人", "collectman")},
        QStringLiteral("devpstate"),
        QStringLiteral("tocust"),
        {},
        textList({"未联系", "已联系", "全部"}),
        textList({"全部", "未生成", "已生成"}),
        true,
    };
    return def;
}

// measureOf relies on this order: position 0 is the count, position 1 the amount.
const QStringList& salesMeasureTexts()
{
    static const QStringList texts = textList({"数量", "金额"});
    return texts;
}

// The last text must be the one that adds no condition, because scopeCondition compares with the
// end of the list rather than with 全部.
const QStringList& salesStateTexts()
{
    static const QStringList texts = textList({"正进行", "已结束", "全部"});
    return texts;
}

const QStringList& stateTextsOf(const SalesAnalysisDefinition& definition)
{
    // An empty list in the definition stands for the common texts, as with opportunities and
    // orders.
    return definition.stateTexts.isEmpty() ? salesStateTexts() : definition.stateTexts;
}

UnknownAnalysisItem::UnknownAnalysisItem()
    : UserRefusal(QStringLiteral("请选择分析项。"))
{
}

// The text comes from the definition, as each analysis words it differently; the tone marks it as
// information.
NoLineDetail::NoLineDetail(const QString& text)
    : UserRefusal(text, Tone::Information)
{
}

SalesAnalysis::SalesAnalysis(Database& db, const Session& session,
                             const SalesAnalysisDefinition& definition)
    : db_(db)
    , session_(session)
    , def_(definition)
{
}

SalesGrouping SalesAnalysis::grouping(const QString& caption) const
{
    // The typed caption must match a listed one exactly, apart from blanks at its ends.
    const QString text = caption.trimmed();
    for (const SalesGrouping& g : def_.groupings) {
        if (g.caption == text)
            return g;
    }
    throw UnknownAnalysisItem();
}

// M or M2: a count of records, or the sum of the amount (records) or of units/line amounts.
QString SalesAnalysis::measureOf(const SalesAnalysisFilter& filter, const SalesGrouping& g) const
{
    const int measure = salesMeasureTexts().indexOf(filter.measure.trimmed());
    // An unknown text gives -1 and is refused; so is 金额 for an analysis that only counts.
    if (measure < 0 || (measure > 0 && def_.countOnly))
        throw UnknownAnalysisItem();
    // For product lines the count is a sum of units, not a number of rows: two lines with sellnum
    // 3 and 2 give 5.
    if (g.kind == Kind::Line)
        return measure == 0 ? QStringLiteral("sellnum") : QStringLiteral("sellmoney");
    // An empty column name tells statisticsRun to count the records instead of summing.
    return measure == 0 ? QString() : def_.amountColumn;
}

// D: the range of the chosen date column, both ends included.
BoundSql SalesAnalysis::datePart(const SalesAnalysisFilter& filter) const
{
    const QString column = salesColumnOf(def_.dateKinds, filter.dateKind);
    // 全部 has no column, so the range is ignored whatever dates the filter holds.
    if (column.isEmpty())
        return {};
    return {QStringLiteral(" AND %1 >= ? AND %1 <= ?").arg(column), {filter.from, filter.to}};
}

QString SalesAnalysis::repColumn(const SalesAnalysisFilter& filter) const
{
    // A blank choice takes the definition's first rep column, so that list must not be empty. Any
    // other text has to be a listed caption.
    if (filter.repColumn.trimmed().isEmpty())
        return def_.repColumns.first().second;
    return salesColumnOf(def_.repColumns, filter.repColumn);
}

// Joins the conditions that decide which records count. Each part begins with " AND " and brings
// its parameters along, so the question marks and the values stay in step. Orders in the personal
// view with 创建日期 and 正进行 give " AND salesman = ? AND setdate >= ? AND setdate <= ? AND state = ?",
// bound to the current rep, the two dates and the state.
std::optional<BoundSql> SalesAnalysis::scopeCondition(const SalesAnalysisFilter& filter) const
{
    const QString reps = repColumn(filter);
    BoundSql out;
    const QString view = session_.viewScope();
    if (view == QStringLiteral("1")) {
        out = {QStringLiteral(" AND %1 = ?").arg(reps), {session_.currentRep()}};
    } else if (view == QStringLiteral("2")) {
        // The group condition comes without a leading AND, so one is put before it; an empty
        // condition must add nothing, or a bare AND would be left in the statement.
        const BoundSql group = GroupScope::ofRep(db_, session_.currentRep()).repCondition(reps);
        if (!group.sql.isEmpty())
            appendSql(out, {QStringLiteral(" AND ") + group.sql, group.params});
    } else {
        // Any other view has no scope, and the callers stop before building or running a
        // statement.
        return std::nullopt;
    }
    appendSql(out, datePart(filter));
    const QString state = filter.state.trimmed();
    const QStringList& states = stateTextsOf(def_);
    // A text outside the list adds no condition, and neither does the last one. For leads 未联系
    // gives " AND devpstate = ?", while 全部 gives nothing.
    if (!def_.stateColumn.isEmpty() && states.indexOf(state) >= 0 && state != states.last())
        appendSql(out, {QStringLiteral(" AND %1 = ?").arg(def_.stateColumn), {state}});
    // The rep box counts in the team view only.
    if (view == QStringLiteral("2") && !filter.rep.trimmed().isEmpty())
        appendSql(out, {QStringLiteral(" AND %1 = ?").arg(reps), {filter.rep.trimmed()}});
    const QString payment = filter.payment.trimmed();
    // Unlike the state, the payment text is not checked against a list: anything but a blank or 全部
    // is compared with the column.
    if (!def_.paymentColumn.isEmpty() && !payment.isEmpty() && payment != QStringLiteral("全部"))
        appendSql(out, {QStringLiteral(" AND %1 = ?").arg(def_.paymentColumn), {payment}});
    return out;
}

// Describes the run in two parts: which rows supply the keys and which rows are measured. An
// unknown grouping or measure is refused here, before the result list is touched.
StatisticsRun SalesAnalysis::statisticsRun(const SalesAnalysisFilter& filter,
                                           const BoundSql& scope) const
{
    const SalesGrouping g = grouping(filter.grouping);
    const QString measure = measureOf(filter, g);
    StatisticsRun run;
    run.keyColumn = g.column;
    run.measure = measure.isEmpty() ? StatisticsMeasure::count() : StatisticsMeasure::sum(measure);
    if (g.kind == Kind::Line) {
        // Every line of every record gives a key, an empty name too; the records in scope
        // decide which lines are measured.
        run.keyTable = def_.lineTable;
        run.keepEmptyKey = true;
        // Line rows are tied to their records by key; for orders this reads " AND orderID IN
        // (SELECT orderID FROM orders WHERE 1 = 1 AND salesman = ?)". The 1 = 1 lets a scope
        // follow that begins with AND or is empty.
        run.measureCondition = {QStringLiteral(" AND %1 IN (SELECT %1 FROM %2 WHERE 1 = 1")
                                    .arg(def_.recordKey, def_.recordTable)
                                    + scope.sql + QLatin1Char(')'),
                                scope.params};
        return run;
    }
    run.keyTable = def_.recordTable;
    run.keyKind = salesKeyKind(g.kind);
    // Keys come from every record in the date range, also those outside the scope, while the
    // measure below is limited to the scope. A city where only other reps have records therefore
    // still supplies a key.
    run.fillCondition = datePart(filter);
    run.measureCondition = scope;
    return run;
}

// Selects the rows of one key, or with a blank key those without a value. It has no leading AND,
// as the callers put it directly after WHERE.
BoundSql SalesAnalysis::keyCondition(const SalesGrouping& g, const QString& key) const
{
    if (g.kind == Kind::Date) {
        // A date has no empty text to compare with, so a missing one is found by NULL alone.
        if (key.trimmed().isEmpty())
            return {g.column + QStringLiteral(" IS NULL"), {}};
        return {Statistics::keyExpression(db_, StatisticsRun::KeyKind::Date, g.column)
                    + QStringLiteral(" = ?"),
                {key.trimmed()}};
    }
    // The key compared as it is indexed (trimmed), so that a column with such an index is
    // sought; the empty key also takes the rows without a value, found by the column's own index.
    const QString value = Statistics::keyExpression(db_, salesKeyKind(g.kind), g.column);
    // The brackets are needed: the callers append conditions with AND, which binds tighter than
    // OR, and without them rows with NULL would escape the scope.
    if (key.trimmed().isEmpty())
        return {QStringLiteral("(%1 IS NULL OR %2 = ?)").arg(g.column, value), {QStringLiteral("")}};
    return {value + QStringLiteral(" = ?"), {key.trimmed()}};
}

std::optional<QVariant> SalesAnalysis::run(const SalesAnalysisFilter& filter, Dataset& result)
{
    const std::optional<BoundSql> scope = scopeCondition(filter);
    // Nothing returned means no scope; the result list is left as it was.
    if (!scope)
        return std::nullopt;
    const StatisticsRun statistics = statisticsRun(filter, *scope);
    Statistics(db_).run(statistics, result);
    // Uses the same run description as the list, so the value without a key has the same measure
    // and scope as the groups.
    return emptyValue(grouping(filter.grouping), statistics);
}

// The run's measure over the rows without a key, under the run's own conditions.
QVariant SalesAnalysis::emptyValue(const SalesGrouping& g, const StatisticsRun& run) const
{
    BoundSql sql = keyCondition(g, {});
    sql.sql = QStringLiteral("SELECT %1 FROM %2 WHERE ")
                  .arg(Statistics::measureExpression(run.measure), run.keyTable)
        + sql.sql;
    // Appended after the key condition, so the key's parameter is bound before those of the scope.
    appendSql(sql, run.measureCondition);
    return db_.scalar(sql.sql, sql.params);
}

void SalesAnalysis::requireDetail(const SalesAnalysisFilter& filter) const
{
    // Lines are measured, not records, so there is no record list for such a figure. This is
    // tested before the scope, so the refusal comes whatever the view is.
    if (grouping(filter.grouping).kind == Kind::Line)
        throw NoLineDetail(def_.noDetailText);
}

std::optional<BoundSql> SalesAnalysis::detailRecords(const SalesAnalysisFilter& filter,
                                                     const QString& key) const
{
    requireDetail(filter);
    const SalesGrouping g = grouping(filter.grouping);
    const std::optional<BoundSql> scope = scopeCondition(filter);
    if (!scope)
        return std::nullopt;
    BoundSql sql = keyCondition(g, key);
    sql.sql = QStringLiteral("SELECT * FROM %1 WHERE ").arg(def_.recordTable) + sql.sql;
    // The same scope as in the run, so the list holds the records that the figure was measured
    // over.
    appendSql(sql, *scope);
    return sql;
}

std::optional<BoundSql> SalesAnalysis::detail(const SalesAnalysisFilter& filter,
                                              const QString& key) const
{
    std::optional<BoundSql> sql = detailRecords(filter, key);
    // The order has to come after the whole WHERE part, so it is added only once the statement is
    // complete.
    if (sql)
        sql->sql += QStringLiteral(" ORDER BY ") + def_.recordKey;
    return sql;
}

bool SalesAnalysis::openDetail(const SalesAnalysisFilter& filter, const QString& key,
                               Dataset& list) const
{
    // The list is in key order either way. Without an order of its own the paged list reads
    // its first rows in key order and counts the others, reading their keys as it scrolls;
    // with one it reads every key as it opens. On PostgreSQL the first costs less for a region
    // of many records: the driver converts only the values read, and an index gives both the
    // first rows and the count. SQLite's driver converts every value of each row it steps over,
    // so there reading the keys alone costs less.
    const std::optional<BoundSql> statement = db_.engine() == SqlEngine::PostgreSQL
        ? detailRecords(filter, key)
        : detail(filter, key);
    // No scope: the list keeps its earlier state, and the caller learns from false that there is
    // nothing to show.
    if (!statement)
        return false;
    // Table, key field and paging are set before the list opens, because the paged reading
    // described above goes by the record key.
    list.setDatabase(&db_);
    list.setTable(def_.recordTable);
    list.setKeyField(def_.recordKey);
    list.setFetchInPages(true);
    list.open(statement->sql, statement->params);
    return true;
}

} // namespace orb
