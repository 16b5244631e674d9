/*
 * Describes each business chart as a statistics run, meaning where its keys come from, what is
 * measured per key and which rows count, and then runs it into a dataset. A run is made only if
 * the session has the chart's right and the view scope is known; otherwise nothing reaches the
 * database's statistics. The owner condition of the view is built first, and each chart adds its
 * period and state to a copy of it. Conditions are texts with placeholders whose values travel
 * beside them, so both must be appended together and in the same order.
 */
#include "reports/charts/ChartMeasures.h"

#include "core/baseinfo/ConsoleStatements.h"
#include "core/session/Session.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"

namespace orb {

namespace {

// The rows of the view: P(x) the rep's own, G(x) the rep's within the group scope, G the group
// scope's, A everybody's. All tables name a row's owner in `xsdb`.
std::optional<BoundSql> viewCondition(Database& db, const QString& viewScope,
                                      const Session& session, const QString& rep)
{
    const QString owner = QStringLiteral("xsdb");
    // The personal view ignores the rep argument and binds the session's own rep.
    if (viewScope == QStringLiteral("1"))
        return BoundSql{QStringLiteral(" AND xsdb = ?"), {session.currentRep()}};
    // No value means no run at all, unlike an empty condition, which lets every row through.
    if (viewScope != QStringLiteral("2"))
        return std::nullopt;
    BoundSql out;
    const BoundSql group = GroupScope::ofRep(db, session.currentRep()).repCondition(owner);
    // An empty group condition adds nothing, since an AND with nothing after it would break the
    // statement.
    if (!group.sql.isEmpty())
        appendSql(out, {QStringLiteral(" AND ") + group.sql, group.params});
    // Added to the group condition and not put in its place: with a group of A and B, choosing C
    // finds no rows.
    if (!rep.trimmed().isEmpty())
        appendSql(out, {QStringLiteral(" AND xsdb = ?"), {rep.trimmed()}});
    return out;
}

BoundSql period(const char* column, const QDate& from, const QDate& to)
{
    // Both ends are included. arg replaces both %1 marks, so setdate gives " AND setdate >= ? AND
    // setdate <= ?". The column goes into the text itself and must be a name fixed in the code.
    return {QStringLiteral(" AND %1 >= ? AND %1 <= ?").arg(QLatin1String(column)), {from, to}};
}

// Keys: every non-empty option of a list, in the list's order.
StatisticsRun optionKeys(const char* category)
{
    StatisticsRun run;
    run.keyTable = QStringLiteral("items");
    run.keyColumn = QStringLiteral("items");
    // The category is Chinese text in a narrow literal, so it has to be decoded as UTF-8 to match
    // the stored name.
    run.fillCondition = {QStringLiteral(" AND fields = ?"), {QString::fromUtf8(category)}};
    run.keyOrder = StatisticsRun::KeyOrder::AsFilled;
    run.fillOrderColumn = QStringLiteral("sortID");
    return run;
}

} // namespace

QString chartRight(ChartKind chart)
{
    // The right follows the enum's value, 0 giving cc1, so reordering ChartKind would move the
    // rights to other charts.
    return QStringLiteral("cc%1").arg(int(chart) + 1);
}

std::optional<StatisticsRun> ChartMeasures::statisticsRun(ChartKind chart,
                                                          const QString& viewScope,
                                                          const Session& session,
                                                          const QString& rep, const QDate& from,
                                                          const QDate& to) const
{
    // Checked before the view, so a refused chart does not look up the group either.
    if (!session.hasRight(chartRight(chart)))
        return std::nullopt;
    const std::optional<BoundSql> view = viewCondition(db_, viewScope, session, rep);
    if (!view)
        return std::nullopt;

    StatisticsRun run;
    // A copy, because CustomerArea still needs the bare view condition for its keys.
    BoundSql measured = *view;
    switch (chart) {
    case ChartKind::SalesForecast:
    case ChartKind::SalesProcess:
        // optionKeys returns a whole new run, so it must be assigned before the measure fields are
        // set.
        run = optionKeys("销售进程");
        run.measureTable = QStringLiteral("opportunity");
        run.measureColumn = QStringLiteral("sellstep");
        // The two charts share keys, rows and period; only the forecast multiplies the amount by
        // the success rate column.
        run.measure = chart == ChartKind::SalesForecast
            ? StatisticsMeasure::product(QStringLiteral("sussrate"), QStringLiteral("sellsum"))
            : StatisticsMeasure::sum(QStringLiteral("sellsum"));
        appendSql(measured, period("setdate", from, to));
        appendSql(measured, {QStringLiteral(" AND state = ?"), {QStringLiteral("正进行")}});
        break;
    case ChartKind::LostSales:
        run = optionKeys("原因分析");
        run.measureTable = QStringLiteral("opportunity");
        run.measureColumn = QStringLiteral("reason");
        run.measure = StatisticsMeasure::sum(QStringLiteral("sellsum"));
        // Limited by the result and not by the state, unlike the two charts above.
        appendSql(measured, {QStringLiteral(" AND result = ?"), {QStringLiteral("销售失败")}});
        appendSql(measured, period("setdate", from, to));
        break;
    case ChartKind::CustomerProcess:
        run = optionKeys("跟踪进程");
        run.measureTable = QStringLiteral("customer");
        run.measureColumn = QStringLiteral("followstep");
        run.measure = StatisticsMeasure::count();
        appendSql(measured, period("devpdate", from, to));
        break;
    case ChartKind::CustomerArea:
        // The cities of the view's customers, whenever developed; counted in the period.
        run.keyTable = QStringLiteral("customer");
        run.keyColumn = QStringLiteral("city");
        // A customer developed before the period still brings its city into the keys but is not
        // counted.
        run.fillCondition = *view;
        run.measure = StatisticsMeasure::count();
        appendSql(measured, period("devpdate", from, to));
        break;
    case ChartKind::OrderArea:
        // The cities of the orders measured, so a manager without orders sees the team's.
        run.keyTable = QStringLiteral("orders");
        run.keyColumn = QStringLiteral("city");
        run.measure = StatisticsMeasure::sum(QStringLiteral("tlsum"));
        appendSql(measured, period("setdate", from, to));
        // Must follow the period, as it copies the condition as it stands at this point.
        run.fillCondition = measured;
        break;
    }
    // Set once for all charts, after each case has finished adding to the condition.
    run.measureCondition = measured;
    return run;
}

bool ChartMeasures::run(ChartKind chart, const QString& viewScope, const Session& session,
                        const QString& rep, const QDate& from, const QDate& to, Dataset& result)
{
    const std::optional<StatisticsRun> measures =
        statisticsRun(chart, viewScope, session, rep, from, to);
    // False leaves the result dataset as it was; true says only that the run took place, not that
    // it found rows.
    if (!measures)
        return false;
    Statistics(db_).run(*measures, result);
    return true;
}

} // namespace orb
