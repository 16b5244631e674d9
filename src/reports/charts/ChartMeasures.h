#pragma once

#include "core/statistics/Statistics.h"

#include <QDate>
#include <QString>

#include <optional>

namespace orb {

class Database;
class Dataset;
class Session;

// The six bar charts of 图形分析.
enum class ChartKind {
    SalesForecast,   // 商机销售预测: Σ sussrate × sellsum of running opportunities per sales step
    SalesProcess,    // 商机销售进程: Σ sellsum of running opportunities per sales step
    LostSales,       // 销售失败原因: Σ sellsum of lost opportunities per reason
    CustomerProcess, // 客户跟踪进程: customers developed per tracking step
    CustomerArea,    // 客户地区分布: customers developed per city, largest first
    OrderArea,       // 订单地区分布: Σ tlsum of orders per city, largest first
};

// The right that allows a chart (cc1 … cc6).
QString chartRight(ChartKind chart);

// The measures of the bar charts: one fill-then-measure run per chart into the statistics list.
// The first four keep every option of their option list, in the list's order; the area charts
// take their cities from the rows they measure. Each chart covers the view's rows: the current
// rep's own (personal view), or in the team view those of the group scope, of one rep of it when
// `rep` names one. Every row counts by its owner `xsdb`.
class ChartMeasures {
public:
    explicit ChartMeasures(Database& db) : db_(db) {}

    // The run of a chart for a view ("1" personal, "2" team) and a period (both ends included);
    // none without the chart's right or outside both views.
    std::optional<StatisticsRun> statisticsRun(ChartKind chart, const QString& viewScope,
                                               const Session& session, const QString& rep,
                                               const QDate& from, const QDate& to) const;

    // Runs the chart into `result` (the data module's ADOQuery17), which is closed first and stays
    // closed when a statement fails. False, with nothing run, where statisticsRun gives none.
    // Throws DbError.
    bool run(ChartKind chart, const QString& viewScope, const Session& session,
             const QString& rep, const QDate& from, const QDate& to, Dataset& result);

private:
    Database& db_;
};

} // namespace orb
