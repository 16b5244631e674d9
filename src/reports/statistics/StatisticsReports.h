#pragma once

#include "platform/db/Dataset.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportTemplate.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace orb {

class Database;
class Session;

// The six reports of 统计报表.
enum class StatisticsReport {
    Ranking,       // 客户成交排行榜
    Orders,        // 订单统计报表
    Customers,     // 客户统计报表
    Opportunities, // 商机统计报表
    Material,      // 原始资料统计报表
    Sources,       // 资源库统计报表
};

// A filter chooser of a report: its label and the column its trimmed text must equal (or, for
// a product text, contain).
struct StatisticsFilter {
    QString label;
    QString column;
    bool contains = false;
    bool rep = false; // a rep chooser: shown and read in the team view only
};

// What a run reads from its sub-page.
struct StatisticsInput {
    QString viewScope;   // "1" personal, "2" team
    QStringList filters; // the texts of statisticsFilters(report), in that order
    QString dateKind;    // an entry of statisticsDateKinds(report)
    QDate from, to;      // the period, both ends included
};

// The rows of a report and the texts of its named objects: "startdate", "enddate" (the
// period, yyyy-MM-dd), "count" (the rows) and for orders and opportunities "sum". Except for the
// ranking, the rows are read from the database as the report's pages reach them: use them while
// the connection they came from is open (from runElsewhere: beside the window, on a connection of
// their own).
struct StatisticsResult {
    ReportData rows;
    ObjectTexts texts;
};

class StatisticsReports {
public:
    explicit StatisticsReports(Database& db) : db_(db) {}

    static QString title(StatisticsReport report);        // "订单统计报表" …
    static QString templateName(StatisticsReport report); // "orders" … (data folder, ".xml")
    static QString right(StatisticsReport report);        // cc7 … cc10; empty: no right needed
    static QList<StatisticsFilter> filters(StatisticsReport report);
    // The date kinds of the report's chooser (an empty entry adds no condition) and its preset. None where the period always applies to one column.
    static QStringList dateKinds(StatisticsReport report);
    static QString presetDateKind(StatisticsReport report);

    // Runs a report for the session's rep. Nothing (and no statement) without the report's right
    // or outside both views. Throws DbError.
    std::optional<StatisticsResult> run(StatisticsReport report, const Session& session,
                                        const StatisticsInput& input);
    // The same as 预览报表 runs it: worked out on the connection `elsewhere` gives (off the
    // window's thread, on a connection of its own), with the rows of the report's first page;
    // the other rows are then read beside the window as the preview's pages reach them, on a
    // connection like this one (the window's). Called on the window's thread.
    std::optional<StatisticsResult> runElsewhere(StatisticsReport report, const Session& session,
                                                 const StatisticsInput& input,
                                                 const Dataset::ReadElsewhere& elsewhere);

    std::optional<StatisticsResult> orders(const Session& s, const StatisticsInput& in) { return run(StatisticsReport::Orders, s, in); }
    std::optional<StatisticsResult> customers(const Session& s, const StatisticsInput& in) { return run(StatisticsReport::Customers, s, in); }
    std::optional<StatisticsResult> opportunities(const Session& s, const StatisticsInput& in) { return run(StatisticsReport::Opportunities, s, in); }
    std::optional<StatisticsResult> material(const Session& s, const StatisticsInput& in) { return run(StatisticsReport::Material, s, in); }
    std::optional<StatisticsResult> sources(const Session& s, const StatisticsInput& in) { return run(StatisticsReport::Sources, s, in); }
    std::optional<StatisticsResult> ranking(const Session& s, const StatisticsInput& in) { return run(StatisticsReport::Ranking, s, in); }

private:
    StatisticsResult runRanking(const Session& session, const StatisticsInput& input);

    Database& db_;
};

} // namespace orb
