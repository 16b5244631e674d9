#include "reports/statistics/StatisticsReports.h"

#include "core/baseinfo/ReportCaptions.h"
#include "core/session/Session.h"
#include "platform/NumberText.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/report/ReportExpression.h"

namespace orb {

namespace {

struct ReportDateKind {
    const char* text;
    const char* column;
};

struct ReportFilterDef {
    const char* label;
    const char* column;
    bool contains = false;
    bool rep = false;
};

// What a report reads: its table, whose rows a view covers, its filters and its period.
struct StatisticsReportDef {
    const char* title;
    const char* templateName;
    const char* right;
    const char* table;
    const char* idColumn;
    const char* personalOwner; // the personal view: this column holds the rep
    const char* teamOwner;     // the team view: this column holds a rep of the group scope
    ReportRecordKind kind;
    QList<ReportFilterDef> filters;
    QList<ReportDateKind> dateKinds;   // the chooser's entries; empty: the period is fixed
    const char* presetDateKind;
    const char* periodColumn;    // the fixed period's column, or nullptr
    const char* sumCaption;      // the column totalled into "sum", or nullptr
};

const StatisticsReportDef& definitionOf(StatisticsReport report)
{
    static const StatisticsReportDef ranking{
        "客户成交排行榜", "custsort", "cc7", "orders", "orderID", "xsdb", "xsdb",
        ReportRecordKind::Orders, {{"销售代表", "xsdb", false, true}}, {}, "", "setdate", nullptr};
    static const StatisticsReportDef orders{
        "订单统计报表", "orders", "cc8", "orders", "orderID", "salesman", "salesman",
        ReportRecordKind::Orders,
        {{"回款状态", "moneyback"}, {"地区", "city"}, {"进行状态", "state"}, {"行业", "calling"},
         {"销售代表", "salesman", false, true}, {"定购产品", "product", true}},
        {{"回访日期", "backdate"}, {"创建日期", "setdate"}, {"回款日期", "mbdate"}, {"", nullptr}},
        "创建日期", nullptr, "总金额"};
    static const StatisticsReportDef customers{
        "客户统计报表", "customer", "cc9", "customer", "custID", "nowman", "nowman",
        ReportRecordKind::Customer,
        {{"交易状态", "step"}, {"地区", "city"}, {"行业", "calling"}, {"跟踪状态", "followstate"},
         {"客户分类", "sort"}, {"客户关系", "relation"}, {"跟踪进程", "followstep"},
         {"正在跟踪人", "nowman", false, true}},
        {{"回访日期", "backdate"}, {"最近联系日期", "lastdate"}, {"创建日期", "devpdate"},
         {"收集日期", "collectdate"}},
        "创建日期", nullptr, nullptr};
    static const StatisticsReportDef opportunities{
        "商机统计报表", "opportunity", "cc10", "opportunity", "optyID", "sellman", "sellman",
        ReportRecordKind::Opportunity,
        {{"进行状态", "state"}, {"销售进程", "sellstep"}, {"销售结果", "result"},
         {"正在跟踪人", "sellman", false, true}, {"地区", "city"}, {"销售产品", "product", true}},
        {{"回访日期", "backdate"}, {"最近联系日期", "lastdate"}, {"创建日期", "setdate"}, {"", nullptr}},
        "回访日期", nullptr, "总金额"};
    // The raw data a rep collected, or in the team view those owned within the group scope.
    static const StatisticsReportDef material{
        "原始资料统计报表", "material", "", "material", "matlID", "collectman", "xsdb",
        ReportRecordKind::Material,
        {{"生成客户", "tocust"}, {"行业", "calling"}, {"地区", "city"}, {"开发状态", "devpstate"},
         {"开发结果", "devpresult"}, {"收集人", "collectman", false, true}},
        {}, "", "collectdate", nullptr};
    static const StatisticsReportDef sources{
        "资源库统计报表", "source", "", "source", "sourceID", "xsdb", "xsdb",
        ReportRecordKind::Source,
        {{"类型", "type"}, {"相关地区", "area"}, {"相关行业", "calling"},
         {"销售代表", "xsdb", false, true}},
        {}, "", "setdate", nullptr};
    switch (report) {
    case StatisticsReport::Ranking: return ranking;
    case StatisticsReport::Orders: return orders;
    case StatisticsReport::Customers: return customers;
    case StatisticsReport::Opportunities: return opportunities;
    case StatisticsReport::Material: return material;
    case StatisticsReport::Sources: return sources;
    }
    return orders;
}

void append(BoundSql& to, const QString& sql, const QVariantList& params = {})
{
    to.sql += sql;
    to.params += params;
}

void appendPeriod(BoundSql& to, const QString& column, const QDate& from, const QDate& to_)
{
    append(to, QStringLiteral(" AND %1 >= ? AND %1 <= ?").arg(column), {from, to_});
}

// The rows of the view: the rep's own, or those of the group scope.
BoundSql viewCondition(Database& db, const StatisticsReportDef& s, const Session& session, bool team)
{
    BoundSql out;
    if (!team) {
        append(out, QStringLiteral(" AND %1 = ?").arg(QLatin1String(s.personalOwner)),
               {session.currentRep()});
        return out;
    }
    const BoundSql group =
        GroupScope::ofRep(db, session.currentRep()).repCondition(QLatin1String(s.teamOwner));
    if (!group.sql.isEmpty())
        append(out, QStringLiteral(" AND ") + group.sql, group.params);
    return out;
}

QString input(const StatisticsInput& in, int index)
{
    return index < in.filters.size() ? in.filters.at(index).trimmed() : QString();
}

// A picker's date as the report's text object holds it.
QString dateLiteral(const QDate& date)
{
    return ReportExpression::literal(date.toString(QStringLiteral("yyyy-MM-dd")));
}

} // namespace

QString StatisticsReports::title(StatisticsReport report)
{
    return QString::fromUtf8(definitionOf(report).title);
}

QString StatisticsReports::templateName(StatisticsReport report)
{
    return QString::fromLatin1(definitionOf(report).templateName);
}

QString StatisticsReports::right(StatisticsReport report)
{
    return QString::fromLatin1(definitionOf(report).right);
}

QList<StatisticsFilter> StatisticsReports::filters(StatisticsReport report)
{
    QList<StatisticsFilter> out;
    for (const ReportFilterDef& f : definitionOf(report).filters)
        out.append({QString::fromUtf8(f.label), QString::fromLatin1(f.column), f.contains, f.rep});
    return out;
}

QStringList StatisticsReports::dateKinds(StatisticsReport report)
{
    QStringList out;
    for (const ReportDateKind& kind : definitionOf(report).dateKinds)
        out << QString::fromUtf8(kind.text);
    return out;
}

QString StatisticsReports::presetDateKind(StatisticsReport report)
{
    return QString::fromUtf8(definitionOf(report).presetDateKind);
}

std::optional<StatisticsResult> StatisticsReports::run(StatisticsReport report,
                                                       const Session& session,
                                                       const StatisticsInput& in)
{
    const StatisticsReportDef& s = definitionOf(report);
    if (!right(report).isEmpty() && !session.hasRight(right(report)))
        return std::nullopt;
    if (in.viewScope != QStringLiteral("1") && in.viewScope != QStringLiteral("2"))
        return std::nullopt;
    const bool team = in.viewScope == QStringLiteral("2");

    StatisticsResult result;
    if (report == StatisticsReport::Ranking) {
        result = runRanking(session, in);
    } else {
        BoundSql where = viewCondition(db_, s, session, team);
        for (int i = 0; i < s.filters.size(); ++i) {
            const ReportFilterDef& f = s.filters.at(i);
            const QString value = input(in, i);
            // A hidden rep chooser counts for nothing: the personal view is the rep's own rows.
            if (value.isEmpty() || (f.rep && !team))
                continue;
            if (f.contains)
                append(where, QStringLiteral(" AND ") + db_.dialect().containsCondition(QLatin1String(f.column)),
                       {Dialect::containsPattern(value)});
            else
                append(where, QStringLiteral(" AND %1 = ?").arg(QLatin1String(f.column)), {value});
        }
        if (s.periodColumn)
            appendPeriod(where, QLatin1String(s.periodColumn), in.from, in.to);
        for (const ReportDateKind& kind : s.dateKinds)
            if (kind.column && in.dateKind.trimmed() == QString::fromUtf8(kind.text))
                appendPeriod(where, QLatin1String(kind.column), in.from, in.to);

        // Read as the preview's pages reach them: the first page shows before the rest is read,
        // and a whole team's year never stands in memory at once.
        result.rows = ReportData::fromTable(db_, reportColumns(s.kind, db_), QLatin1String(s.table),
                                            QLatin1String(s.idColumn),
                                            QStringLiteral("1 = 1") + where.sql, where.params);
        result.texts.insert(QStringLiteral("count"), QString::number(result.rows.rowCount()));
        if (s.sumCaption) {
            const QVariant total =
                result.rows.sum(result.rows.columnOf(QString::fromUtf8(s.sumCaption)));
            result.texts.insert(QStringLiteral("sum"), numberText(total.isValid() ? total.toDouble() : 0));
        }
    }
    result.texts.insert(QStringLiteral("startdate"), dateLiteral(in.from));
    result.texts.insert(QStringLiteral("enddate"), dateLiteral(in.to));
    return result;
}

std::optional<StatisticsResult> StatisticsReports::runElsewhere(StatisticsReport report,
                                                                const Session& session,
                                                                const StatisticsInput& input,
                                                                const Dataset::ReadElsewhere& elsewhere)
{
    // The session as it is now: the run reads it on another thread.
    const Session asked = session;
    std::optional<StatisticsResult> result;
    elsewhere([&](Database& own) {
        result = StatisticsReports(own).run(report, asked, input);
        // The first page shows as soon as the preview opens.
        if (result)
            result->rows.value(0, 0);
    });
    if (result)
        result->rows = result->rows.readBeside(db_);
    return result;
}

// One row per customer name with an order of the period within the group scope (in both views),
// with the sum of the orders the view covers: the rep's own (personal), the chosen rep's, or all
// of them. A customer only others sold to has no amount and comes last.
StatisticsResult StatisticsReports::runRanking(const Session& session, const StatisticsInput& in)
{
    const bool team = in.viewScope == QStringLiteral("2");
    const QString rep = team ? input(in, 0) : session.currentRep();

    BoundSql statement;
    if (rep.isEmpty())
        append(statement, QStringLiteral("SUM(tlsum)"));
    else
        append(statement, QStringLiteral("SUM(CASE WHEN xsdb = ? THEN tlsum END)"), {rep});
    append(statement, QStringLiteral(" AS lr FROM orders WHERE 1 = 1"));
    appendPeriod(statement, QStringLiteral("setdate"), in.from, in.to);
    const BoundSql group = GroupScope::ofRep(db_, session.currentRep()).repCondition(QStringLiteral("xsdb"));
    if (!group.sql.isEmpty())
        append(statement, QStringLiteral(" AND ") + group.sql, group.params);

    StatisticsResult result;
    result.rows = ReportData::fromStatement(
        db_, {{QStringLiteral("客户全称"), QStringLiteral("kh")}, {QStringLiteral("成交金额"), QStringLiteral("lr")}},
        QStringLiteral("FROM (SELECT namefull AS kh, %1 GROUP BY namefull) ranking ORDER BY %2, kh")
            .arg(statement.sql, db_.dialect().descendingNullsLast(QStringLiteral("lr"))),
        statement.params);
    result.texts.insert(QStringLiteral("count"), QString::number(result.rows.rowCount()));
    return result;
}

} // namespace orb
