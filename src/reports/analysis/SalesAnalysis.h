#pragma once

#include "core/session/Session.h" // Session
#include "core/statistics/Statistics.h"
#include "platform/UserRefusal.h"
#include "platform/db/BoundSql.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace orb {

class Database;
class Dataset;

// One item the records of a sales analysis can be grouped by.
struct SalesGrouping {
    enum class Kind {
        Record, // a text column of the record table
        Line,   // a text column of the record's product lines
        Date,   // a date column of the record table, grouped by day
        Number, // a number column of the record table, keyed by its value as text
    };
    QString caption;
    QString column;
    Kind kind = Kind::Record;
};

// A caption and the column it stands for.
using SalesColumn = QPair<QString, QString>;

// Everything one sales analysis differs in: its tables, groupings and conditions. Every table
// and column name comes from here, never from the user; another analysis is another table.
struct SalesAnalysisDefinition {
    QString recordTable; // opportunity, orders
    QString recordKey;   // optyID, orderID
    QString lineTable;   // oppproduct, orderproduct
    QList<SalesGrouping> groupings;
    QString amountColumn;        // the record's total for 金额
    QList<SalesColumn> dateKinds; // 全部 first, with no column
    QList<SalesColumn> repColumns;
    QString stateColumn;         // empty: no state condition
    QString paymentColumn;       // empty: no payment condition
    QString noDetailText;        // shown for a product-line grouping's detail
    QStringList stateTexts;      // 全部 last; empty: salesStateTexts()
    QStringList paymentTexts;    // fixed items of the payment condition, 全部 first; empty: the
                                 // login fills them
    bool countOnly = false;      // the measure is always 数量
};

const SalesAnalysisDefinition& opportunityAnalysis();
const SalesAnalysisDefinition& orderAnalysis();
// The raw-data records (material) by grouping, counted only, with their contact and conversion
// states as the two conditions.
const SalesAnalysisDefinition& leadAnalysis();

// The measure texts, 数量 first.
const QStringList& salesMeasureTexts();
// The state texts, 正进行, 已结束, 全部.
const QStringList& salesStateTexts();
// The state texts of one analysis, 全部 last.
const QStringList& stateTextsOf(const SalesAnalysisDefinition& definition);

// A grouping, measure, date kind or rep column that is not one of the analysis's own.
class UnknownAnalysisItem : public UserRefusal {
public:
    UnknownAnalysisItem();
};

// A product-line grouping asked for its records.
class NoLineDetail : public UserRefusal {
public:
    explicit NoLineDetail(const QString& text);
};

// What the tab's boxes hold, as texts.
struct SalesAnalysisFilter {
    QString grouping;
    QString measure = QStringLiteral("数量");
    QString dateKind = QStringLiteral("全部");
    QDate from; // both ends included
    QDate to;
    QString state = QStringLiteral("全部"); // 正进行, 已结束; anything else adds nothing
    QString payment;                        // empty or 全部: every payment state
    QString repColumn;                      // empty: the first rep column
    QString rep;                            // team view only
};

// A sales analysis: the records of the user's scope (or their product lines) measured per value
// of one grouping, the measure of those without a value, and the records behind either. The
// keys come from every record in the date range (product lines: every line), so keys whose rows
// are filtered out stay with 0 or no value at the end.
class SalesAnalysis {
public:
    SalesAnalysis(Database& db, const Session& session, const SalesAnalysisDefinition& definition);

    // The grouping of a caption (trimmed); throws UnknownAnalysisItem for any other text.
    SalesGrouping grouping(const QString& caption) const;

    // The condition on the record table (begins with " AND " or is empty): D, S, B and either
    // the current rep on R (personal view) or G and P (team view). None outside both views.
    std::optional<BoundSql> scopeCondition(const SalesAnalysisFilter& filter) const;

    // The fill-then-measure run of a grouping within a scope.
    StatisticsRun statisticsRun(const SalesAnalysisFilter& filter, const BoundSql& scope) const;

    // Runs into `result` and returns the empty-value measure (null when a sum finds no rows).
    // Without a view scope nothing runs and nothing is returned.
    std::optional<QVariant> run(const SalesAnalysisFilter& filter, Dataset& result);

    // Throws NoLineDetail for a product-line grouping, whose figures have no records to list.
    void requireDetail(const SalesAnalysisFilter& filter) const;

    // The records behind one key, or with an empty key those without a value. Throws
    // NoLineDetail for a product-line grouping.
    std::optional<BoundSql> detail(const SalesAnalysisFilter& filter, const QString& key) const;
    // Opens the detail into `list`, read by key in pages since a key may stand for a great many
    // records. False (and `list` untouched) without a view scope.
    bool openDetail(const SalesAnalysisFilter& filter, const QString& key, Dataset& list) const;

private:
    QString measureOf(const SalesAnalysisFilter& filter, const SalesGrouping& g) const;
    BoundSql keyCondition(const SalesGrouping& g, const QString& key) const;
    QVariant emptyValue(const SalesGrouping& g, const StatisticsRun& run) const;
    // The detail's statement without its order.
    std::optional<BoundSql> detailRecords(const SalesAnalysisFilter& filter,
                                          const QString& key) const;
    BoundSql datePart(const SalesAnalysisFilter& filter) const;
    QString repColumn(const SalesAnalysisFilter& filter) const;

    Database& db_;
    const Session& session_;
    const SalesAnalysisDefinition& def_;
};

} // namespace orb
