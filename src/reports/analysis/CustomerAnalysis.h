#pragma once

#include "core/session/Session.h" // Session
#include "core/statistics/Statistics.h"
#include "platform/UserRefusal.h"
#include "platform/db/BoundSql.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orb {

class Database;
class Dataset;

// One item the customers can be counted by: its caption, the customer column that holds it and
// whether it is a text or a date.
struct AnalysisGrouping {
    QString caption;
    QString column;
    StatisticsRun::KeyKind kind = StatisticsRun::KeyKind::Text;
    bool teamOnly = false; // offered in the team list only
    bool listed = true;    // the dates are understood when typed but offered in no list
};

// Every grouping the analysis understands, in list order.
const QList<AnalysisGrouping>& customerAnalysisGroupings();

// A grouping text that names no grouping: nothing is counted.
class UnknownGrouping : public UserRefusal {
public:
    explicit UnknownGrouping(const QString& text);
};

// The date kind of the analysis: 全部, 收集日期, 开发日期, 最近联系日期, 回访日期.
enum class AnalysisDateKind { All, Collectdate, Devpdate, Lastdate, Backdate };
const QStringList& analysisDateKindTexts();

// Whose customers count in the personal view, and which column the rep box narrows in the team
// view: 正在跟踪人, 开发人, 收集人.
enum class AnalysisRepKind { Nowman, Devpman, Collectman };
const QStringList& analysisRepKindTexts();

// 类型: every customer of the scope, or one of the two pools whatever the view.
enum class AnalysisPool { All, Shared, Reserve };
const QStringList& analysisPoolTexts();

// The lists of the trade and tracking states, 全部 first.
const QStringList& analysisStepTexts();
const QStringList& analysisFollowStateTexts();

// What the tab's filters hold.
struct CustomerAnalysisFilter {
    AnalysisDateKind dateKind = AnalysisDateKind::All;
    QDate from; // both ends included
    QDate to;
    QString step;        // 潜在 or 成交; anything else adds no condition
    QString followState; // 线索跟踪, 商机跟踪 or 暂停跟踪; anything else adds no condition
    AnalysisRepKind repKind = AnalysisRepKind::Nowman;
    QString rep;         // team view with the pool 全部 only; empty: every rep of the scope
    AnalysisPool pool = AnalysisPool::All;
};

// The customer analysis: the customers of the user's scope counted per value of one item, the
// count of those without a value, and the customers behind either. The counts, the empty count
// and the drill-down share one condition, so each figure equals the rows its drill-down lists.
// The current rep and the view scope come from the session; the group levels are read again.
class CustomerAnalysis {
public:
    CustomerAnalysis(Database& db, const Session& session);

    // The grouping of a caption (trimmed); throws UnknownGrouping for any other text.
    static AnalysisGrouping grouping(const QString& caption);

    // The condition that decides which customers count (it begins with " AND " or is empty);
    // none when the pool is 全部 and the view scope is neither personal nor team.
    std::optional<BoundSql> scopeCondition(const CustomerAnalysisFilter& filter);

    // The fill-then-measure run: keys from every customer in the date range, counts within the
    // scope (keys outside it stay with 0 at the end). Dates are keyed yyyy-MM-dd.
    StatisticsRun statisticsRun(const AnalysisGrouping& grouping,
                                const CustomerAnalysisFilter& filter, const BoundSql& scope) const;

    // Runs the analysis into `result` (the statistics list) and returns the number of customers
    // of the scope without a value (for a date: without a date). Without a scope nothing runs and
    // nothing is returned. Throws UnknownGrouping, and DbError for a refused statement.
    std::optional<qint64> run(const QString& caption, const CustomerAnalysisFilter& filter,
                              Dataset& result);
    std::optional<qint64> emptyCount(const QString& caption, const CustomerAnalysisFilter& filter);

    // The customers behind one figure: those of the scope whose item is `key` (for a date: falls
    // on that day), or with an empty key those without a value. Same columns as the console.
    std::optional<BoundSql> drillDown(const QString& caption, const CustomerAnalysisFilter& filter,
                                      const QString& key);

private:
    BoundSql keyCondition(const AnalysisGrouping& grouping, const QString& key) const;
    qint64 emptyCountIn(const AnalysisGrouping& grouping, const BoundSql& scope);

    Database& db_;
    const Session& session_;
};

} // namespace orb
