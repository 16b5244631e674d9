#pragma once

#include "platform/db/BoundSql.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace orb {

class Database;
class Dataset;

// What one group is counted or summed by.
struct StatisticsMeasure {
    enum class Kind {
        Count,
        Sum,     // Σ column
        Product, // Σ column × factor, row by row (a forecast: Σ sussrate × sellsum)
    };
    Kind kind = Kind::Count;
    QString column; // Sum, Product: a summed column of the measured table
    QString factor; // Product: the column it is multiplied by

    static StatisticsMeasure count() { return {Kind::Count, {}, {}}; }
    static StatisticsMeasure sum(const QString& column) { return {Kind::Sum, column, {}}; }
    static StatisticsMeasure product(const QString& column, const QString& factor)
    {
        return {Kind::Product, column, factor};
    }
};

// One fill-then-measure run on the scratch table `flb`. Table and column names are identifiers
// the caller picks from its own fixed tables; every value travels in the conditions' parameters.
struct StatisticsRun {
    enum class KeyKind {
        Text, // the column's text, trimmed on both sides
        Date, // the column's day as yyyy-MM-dd
        Number, // a number column's value as text
    };

    // The keys: the distinct values of keyColumn in keyTable that pass the fill condition.
    QString keyTable;
    QString keyColumn;
    KeyKind keyKind = KeyKind::Text;
    // Parts each beginning with " AND ", over the columns of keyTable.
    BoundSql fillCondition;
    // Text keys only: rows without a value give the key '' instead of none.
    bool keepEmptyKey = false;

    // How the result is ordered: largest measure first (empty measures last), or as filled:
    // each key where the smallest value of fillOrderColumn (a column of keyTable, such as an
    // option list's sortID) among its rows places it.
    enum class KeyOrder { LargestFirst, AsFilled };
    KeyOrder keyOrder = KeyOrder::LargestFirst;
    QString fillOrderColumn;

    // The measure per key, over the rows of measureTable whose measureColumn matches the key
    // (both default to the key's table and column).
    QString measureTable;
    QString measureColumn;
    StatisticsMeasure measure;
    // Appended inside the measuring sub-query; begins with " AND " unless empty.
    BoundSql measureCondition;
};

// One group of the result: its key and its measure (null when a sum found no rows).
struct StatisticsRow {
    QString key;
    QVariant value;
};

// The fill-then-measure run: empty `flb`, fill it with the keys of one grouping, read it back
// with a measure per key, largest first and empty measures last, or in the keys' fill order.
// The measures of all keys come from one grouped pass over the measured table. `flb` belongs to
// this connection, so runs of other users never mix in.
class Statistics {
public:
    explicit Statistics(Database& db) : db_(db) {}

    // Empties `flb` and fills it with the run's keys. Throws DbError, and std::invalid_argument
    // for a table or column name that is not a plain identifier.
    void fill(const StatisticsRun& run);
    // The measure statement over the filled `flb`: columns xnum and ynum.
    BoundSql measureQuery(const StatisticsRun& run) const;

    // The whole run, read into rows.
    QList<StatisticsRow> run(const StatisticsRun& run);
    // The whole run into a dataset (the data module's ADOQuery17), which grids and bar charts
    // are bound to. The dataset is closed first and stays closed when a statement fails.
    void run(const StatisticsRun& run, Dataset& result);

    // count(*), sum(<column>) or sum(<column> * <factor>); throws std::invalid_argument for a
    // column that is not a plain identifier.
    static QString measureExpression(const StatisticsMeasure& measure);

    // The key as `flb` holds it, from a column (or table.column) of the caller's fixed tables:
    // the trimmed text, or the day as yyyy-MM-dd. Rows without a value give NULL or ''.
    static QString keyExpression(const Database& db, StatisticsRun::KeyKind kind,
                                 const QString& column);

private:
    Database& db_;
};

} // namespace orb
