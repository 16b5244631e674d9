/*
 * Builds and runs the statistics that count customers by a chosen grouping, and the queries that
 * open one group's rows. A caption is looked up in the fixed table of groupings, and the filter
 * and the session's view scope become one SQL condition. run, emptyCount and drillDown all start
 * from these two steps, so they restrict rows alike. Conditions are passed as text with bound
 * values, and the optional parts begin with " AND " so that they can be appended to an existing
 * WHERE clause.
 */
#include "reports/analysis/CustomerAnalysis.h"

#include "core/baseinfo/ConsoleStatements.h"
#include "customers/console/CustomerConsoleQuery.h"
#include "customers/records/CustomerService.h"
#include "platform/TextList.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"

namespace orb {

namespace {

using Key = StatisticsRun::KeyKind;

// The result is put into SQL text as a column name. datePart returns before calling this for All,
// so the empty string does not reach a statement.
const char* dateColumn(AnalysisDateKind kind)
{
    switch (kind) {
    case AnalysisDateKind::Collectdate: return "collectdate";
    case AnalysisDateKind::Devpdate: return "devpdate";
    case AnalysisDateKind::Lastdate: return "lastdate";
    case AnalysisDateKind::Backdate: return "backdate";
    case AnalysisDateKind::All: break;
    }
    return "";
}

QString repColumn(AnalysisRepKind kind)
{
    switch (kind) {
    case AnalysisRepKind::Devpman: return QStringLiteral("devpman");
    case AnalysisRepKind::Collectman: return QStringLiteral("collectman");
    case AnalysisRepKind::Nowman: break;
    }
    return QStringLiteral("nowman");
}

// The part of a state list: its value when it is one of the list's own (not 全部).
BoundSql stateCondition(const char* column, const QStringList& texts, const QString& chosen)
{
    // The first text of the list is its "no restriction" entry. An empty, first or unknown text
    // gives an empty condition; a listed one gives, for the column step, " AND step = ?" with the
    // text bound.
    const QString value = chosen.trimmed();
    if (value.isEmpty() || value == texts.first() || !texts.contains(value))
        return {};
    return {QStringLiteral(" AND %1 = ?").arg(QLatin1String(column)), {value}};
}

// D: the date range, both ends included.
BoundSql datePart(const CustomerAnalysisFilter& filter)
{
    if (filter.dateKind == AnalysisDateKind::All)
        return {};
    // The two placeholders take from and then to. With both set to the same day, rows whose column
    // equals that day still match.
    return {QStringLiteral(" AND %1 >= ? AND %1 <= ?").arg(QLatin1String(dateColumn(filter.dateKind))),
            {filter.from, filter.to}};
}

} // namespace

const QList<AnalysisGrouping>& customerAnalysisGroupings()
{
    // The column names go into SQL text unbound, so they must come from this table and not from
    // input. The captions are the lookup keys of grouping() and must stay unique, since the first
    // match wins.
    static const QList<AnalysisGrouping> groupings = {
        {QStringLiteral("地区"), QStringLiteral("city"), Key::Text, false, true},
        {QStringLiteral("行业"), QStringLiteral("calling"), Key::Text, false, true},
        {QStringLiteral("意向产品"), QStringLiteral("add2"), Key::Text, false, true},
        {QStringLiteral("交易状态"), QStringLiteral("step"), Key::Text, false, true},
        {QStringLiteral("跟踪状态"), QStringLiteral("followstate"), Key::Text, false, true},
        {QStringLiteral("跟踪进程"), QStringLiteral("followstep"), Key::Text, false, true},
        {QStringLiteral("客户关系"), QStringLiteral("relation"), Key::Text, false, true},
        {QStringLiteral("客户类型"), QStringLiteral("sort"), Key::Text, false, true},
        {QStringLiteral("收集人"), QStringLiteral("collectman"), Key::Text, true, true},
        {QStringLiteral("开发人"), QStringLiteral("devpman"), Key::Text, true, true},
        {QStringLiteral("正在跟踪人"), QStringLiteral("nowman"), Key::Text, true, true},
        {QStringLiteral("收集日期"), QStringLiteral("collectdate"), Key::Date, false, false},
        {QStringLiteral("开发日期"), QStringLiteral("devpdate"), Key::Date, false, false},
        {QStringLiteral("回访日期"), QStringLiteral("backdate"), Key::Date, false, false},
        {QStringLiteral("最近联系日期"), QStringLiteral("lastdate"), Key::Date, false, false},
    };
    return groupings;
}

UnknownGrouping::UnknownGrouping(const QString& text)
    : UserRefusal(QStringLiteral("不能按<") + text + QStringLiteral(">分析。"))
{
}

const QStringList& analysisDateKindTexts()
{
    static const QStringList texts = textList({"全部", "收集日期", "开发日期", "最近联系日期", "回访日期"});
    return texts;
}

const QStringList& analysisRepKindTexts()
{
    static const QStringList texts = textList({"正在跟踪人", "开发人", "收集人"});
    return texts;
}

const QStringList& analysisPoolTexts()
{
    static const QStringList texts = {QStringLiteral("全部"), poolText(CustomerPool::Shared),
                                      poolText(CustomerPool::Reserve)};
    return texts;
}

const QStringList& analysisStepTexts()
{
    // 全部 has to stay first, here and in the follow-state list, because stateCondition treats the
    // first entry as no restriction.
    static const QStringList texts = {QStringLiteral("全部"), stepText(CustomerStep::Potential),
                                      stepText(CustomerStep::Closed)};
    return texts;
}

const QStringList& analysisFollowStateTexts()
{
    static const QStringList texts = {QStringLiteral("全部"), followStateText(FollowState::Lead),
                                      followStateText(FollowState::Opportunity),
                                      followStateText(FollowState::Paused)};
    return texts;
}

CustomerAnalysis::CustomerAnalysis(Database& db, const Session& session)
    : db_(db)
    , session_(session)
{
}

// Surrounding blanks are ignored, otherwise the caption must match exactly. An unknown one throws
// UnknownGrouping before any query is built.
AnalysisGrouping CustomerAnalysis::grouping(const QString& caption)
{
    const QString text = caption.trimmed();
    for (const AnalysisGrouping& g : customerAnalysisGroupings()) {
        if (g.caption == text)
            return g;
    }
    throw UnknownGrouping(text);
}

// Two results must be kept apart: nullopt means the session may see nothing and no query should
// run, while a condition with empty text means no restriction at all. The parts carry positional
// placeholders, so each text must be appended together with its own values.
std::optional<BoundSql> CustomerAnalysis::scopeCondition(const CustomerAnalysisFilter& filter)
{
    const BoundSql dates = datePart(filter);
    const BoundSql step = stateCondition("step", analysisStepTexts(), filter.step);
    const BoundSql follow =
        stateCondition("followstate", analysisFollowStateTexts(), filter.followState);
    const QString reps = repColumn(filter.repKind);

    BoundSql out;
    // A pool row has the pool's text in nowman instead of a rep. This branch therefore returns
    // before the view scope, the rep kind and the chosen rep are considered.
    if (filter.pool != AnalysisPool::All) {
        // The pools count alike in either view, whoever chose a rep.
        out = {QStringLiteral(" AND nowman = ?"),
               {filter.pool == AnalysisPool::Shared ? poolText(CustomerPool::Shared)
                                                    : poolText(CustomerPool::Reserve)}};
        appendSql(out, dates);
        appendSql(out, step);
        appendSql(out, follow);
        return out;
    }
    const QString view = session_.viewScope();
    // Own rows only: with the rep kind Devpman this gives " AND devpman = ?" bound to the current
    // rep.
    if (view == QStringLiteral("1")) {
        // The rep box does not count here: the rep column is the current rep.
        out = {QStringLiteral(" AND %1 = ?").arg(reps), {session_.currentRep()}};
        appendSql(out, dates);
        appendSql(out, step);
        appendSql(out, follow);
        return out;
    }
    // Any view other than 1 or 2 yields no condition at all, which the callers pass on as nullopt.
    if (view != QStringLiteral("2"))
        return std::nullopt;
    // An empty group condition adds nothing, so the rep column is then limited only by a rep
    // chosen in the filter.
    const BoundSql group = GroupScope::ofRep(db_, session_.currentRep()).repCondition(reps);
    if (!group.sql.isEmpty())
        appendSql(out, {QStringLiteral(" AND ") + group.sql, group.params});
    appendSql(out, dates);
    appendSql(out, step);
    // Added to the group condition with AND, so choosing a rep can narrow the group but not reach
    // outside it.
    if (!filter.rep.trimmed().isEmpty())
        appendSql(out, {QStringLiteral(" AND %1 = ?").arg(reps), {filter.rep.trimmed()}});
    appendSql(out, follow);
    return out;
}

// The date condition enters twice: alone it decides which keys appear, and within scope it limits
// what is counted. A city with customers in the range but none of the current rep's is listed with
// 0.
StatisticsRun CustomerAnalysis::statisticsRun(const AnalysisGrouping& grouping,
                                              const CustomerAnalysisFilter& filter,
                                              const BoundSql& scope) const
{
    StatisticsRun run;
    run.keyTable = QStringLiteral("customer");
    run.keyColumn = grouping.column;
    run.keyKind = grouping.kind;
    // The keys come from the date range alone, so groups with nobody in scope show with 0.
    run.fillCondition = datePart(filter);
    run.measure = StatisticsMeasure::count();
    run.measureCondition = scope;
    return run;
}

BoundSql CustomerAnalysis::keyCondition(const AnalysisGrouping& grouping, const QString& key) const
{
    // The comparison uses this expression rather than the bare column, so it follows the
    // grouping's key kind, text or date.
    const QString value = Statistics::keyExpression(db_, grouping.kind, grouping.column);
    // No value, an empty text and blanks alone are all "empty", as the keys never hold them.
    if (key.trimmed().isEmpty())
        return {QStringLiteral("(%1 IS NULL OR %2 = '')").arg(grouping.column, value), {}};
    return {value + QStringLiteral(" = ?"), {key.trimmed()}};
}

// Fills result with the counted groups and returns how many rows in scope have no key, as those
// form no group. On nullopt the result dataset has not been touched.
std::optional<qint64> CustomerAnalysis::run(const QString& caption,
                                            const CustomerAnalysisFilter& filter, Dataset& result)
{
    const AnalysisGrouping g = grouping(caption);
    const std::optional<BoundSql> scope = scopeCondition(filter);
    if (!scope)
        return std::nullopt;
    Statistics(db_).run(statisticsRun(g, filter, *scope), result);
    return emptyCountIn(g, *scope);
}

std::optional<qint64> CustomerAnalysis::emptyCount(const QString& caption,
                                                   const CustomerAnalysisFilter& filter)
{
    const AnalysisGrouping g = grouping(caption);
    const std::optional<BoundSql> scope = scopeCondition(filter);
    if (!scope)
        return std::nullopt;
    return emptyCountIn(g, *scope);
}

qint64 CustomerAnalysis::emptyCountIn(const AnalysisGrouping& g, const BoundSql& scope)
{
    // An empty key selects the rows without a value. The condition stands first after WHERE
    // because scope begins with " AND "; its parentheses keep the OR together, as AND binds
    // tighter and the scope would otherwise apply to the second half alone.
    BoundSql sql = keyCondition(g, {});
    sql.sql.prepend(QStringLiteral("SELECT count(*) FROM customer WHERE "));
    appendSql(sql, scope);
    return db_.scalar(sql.sql, sql.params).toLongLong();
}

// Builds the statement for the rows behind one group but does not run it. An empty key opens the
// rows that emptyCount counts.
std::optional<BoundSql> CustomerAnalysis::drillDown(const QString& caption,
                                                    const CustomerAnalysisFilter& filter,
                                                    const QString& key)
{
    const AnalysisGrouping g = grouping(caption);
    const std::optional<BoundSql> scope = scopeCondition(filter);
    if (!scope)
        return std::nullopt;
    BoundSql sql = keyCondition(g, key);
    sql.sql.prepend(QStringLiteral("SELECT ") + CustomerConsoleQuery::columns().join(QLatin1Char(','))
                    + QStringLiteral(" FROM customer WHERE "));
    appendSql(sql, *scope);
    // Has to be appended after the scope, since ORDER BY must follow the complete WHERE clause.
    sql.sql += QStringLiteral(" ORDER BY custID");
    return sql;
}

} // namespace orb
