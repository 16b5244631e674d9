#include "core/statistics/Statistics.h"

#include "core/schema/Schema.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"

#include <QSqlQuery>

#include <algorithm>
#include <stdexcept>

namespace orb {

namespace {

struct Names {
    QString keyTable;
    QString keyColumn;
    QString measureTable;
    QString measureColumn;
    QString measure; // count(*), sum(<column>) or sum(<column> * <factor>)
    QString fillOrder; // the key table's order column of an as-filled run, else empty
};

QString requireIdentifier(const QString& name)
{
    if (!Database::isPlainIdentifier(name))
        throw std::invalid_argument("statistics: not a plain identifier: " + name.toStdString());
    return name;
}

Names namesOf(const StatisticsRun& run)
{
    Names n;
    n.keyTable = requireIdentifier(run.keyTable);
    n.keyColumn = requireIdentifier(run.keyColumn);
    n.measureTable = requireIdentifier(run.measureTable.isEmpty() ? run.keyTable
                                                                  : run.measureTable);
    n.measureColumn = requireIdentifier(run.measureColumn.isEmpty() ? run.keyColumn
                                                                    : run.measureColumn);
    n.measure = Statistics::measureExpression(run.measure);
    if (run.keyOrder == StatisticsRun::KeyOrder::AsFilled)
        n.fillOrder = requireIdentifier(run.fillOrderColumn);
    return n;
}

} // namespace

QString Statistics::measureExpression(const StatisticsMeasure& measure)
{
    switch (measure.kind) {
    case StatisticsMeasure::Kind::Sum:
        return QStringLiteral("sum(%1)").arg(requireIdentifier(measure.column));
    case StatisticsMeasure::Kind::Product:
        return QStringLiteral("sum(%1 * %2)")
            .arg(requireIdentifier(measure.column), requireIdentifier(measure.factor));
    case StatisticsMeasure::Kind::Count:
        break;
    }
    return QStringLiteral("count(*)");
}

// Text keys are trimmed on both sides so that values differing only in blanks make one group,
// and they are matched trimmed too.
QString Statistics::keyExpression(const Database& db, StatisticsRun::KeyKind kind,
                                  const QString& column)
{
    if (kind == StatisticsRun::KeyKind::Date)
        return db.dialect().datePart(Dialect::DatePart::Date, column);
    // PostgreSQL trims no numbers: they are made text first.
    if (kind == StatisticsRun::KeyKind::Number)
        return QStringLiteral("trim(CAST(%1 AS VARCHAR(40)))").arg(column);
    return QStringLiteral("trim(%1)").arg(column);
}

namespace {

// The test that a stored value gives a key. A day of PostgreSQL's typed dates is never empty
// text, so there the stored value is tested: the engine moves the test below the grouping, where
// formatting every row's date would cost more than the whole run.
QString keyPresent(const Database& db, StatisticsRun::KeyKind kind, const QString& column)
{
    if (kind == StatisticsRun::KeyKind::Date && db.engine() == SqlEngine::PostgreSQL)
        return column + QStringLiteral(" IS NOT NULL");
    return Statistics::keyExpression(db, kind, column) + QStringLiteral(" <> ''");
}

// The key of a run's column: with keepEmptyKey a text without a value is the key ''.
QString statisticsRunKey(const Database& db, const StatisticsRun& run, const QString& column)
{
    if (run.keepEmptyKey && run.keyKind == StatisticsRun::KeyKind::Text)
        return QStringLiteral("COALESCE(trim(%1), '')").arg(column);
    return Statistics::keyExpression(db, run.keyKind, column);
}

// Keys of a whole indexed column: its few distinct values (days, regions, reps) are sought one
// after the other. A text run that keeps the empty key takes it from the rows without a value,
// which the seeks pass over.
bool statisticsKeysBySeeks(const StatisticsRun& run)
{
    if (!run.fillCondition.sql.trimmed().isEmpty()
        || (run.keepEmptyKey && run.keyKind == StatisticsRun::KeyKind::Text))
        return false;
    const TableDef* table = findTable(run.keyTable);
    if (!table)
        return false;
    return std::any_of(table->indexed.cbegin(), table->indexed.cend(), [&run](const QString& index) {
        return index.section(u',', 0, 0).compare(run.keyColumn, Qt::CaseInsensitive) == 0;
    });
}

} // namespace

void Statistics::fill(const StatisticsRun& run)
{
    const Names n = namesOf(run);
    db_.exec(QStringLiteral("DELETE FROM flb"));
    // The stored values are gathered first (an index of the column gives them in order), then
    // turned into keys; values that differ only in blanks, or are one day, make one key. A row
    // without a value (no text, only blanks, or no date) gives no key.
    const QString key = statisticsRunKey(db_, run, QStringLiteral("g.raw"));
    const QString present = run.keepEmptyKey && run.keyKind == StatisticsRun::KeyKind::Text
        ? QStringLiteral("1 = 1")
        : keyPresent(db_, run.keyKind, QStringLiteral("g.raw"));
    if (n.fillOrder.isEmpty() && statisticsKeysBySeeks(run)) {
        // A few thousand days, or a few dozen regions, over a million rows: each stored value
        // is found by one seek of the column's index from the one before, instead of reading
        // every row.
        db_.exec(QStringLiteral("INSERT INTO flb (xnum) WITH RECURSIVE g(raw) AS (SELECT min(%1) "
                                "FROM %2 UNION ALL SELECT (SELECT min(%1) FROM %2 WHERE %1 > "
                                "g.raw) FROM g WHERE g.raw IS NOT NULL) SELECT DISTINCT %3 FROM g "
                                "WHERE %4")
                     .arg(n.keyColumn, n.keyTable, key, present));
        return;
    }
    if (n.fillOrder.isEmpty()) {
        db_.exec(QStringLiteral("INSERT INTO flb (xnum) SELECT DISTINCT %1 FROM (SELECT %2 AS raw "
                                "FROM %3 WHERE 1 = 1")
                         .arg(key, n.keyColumn, n.keyTable)
                     + run.fillCondition.sql
                     + QStringLiteral(" GROUP BY %1) g WHERE %2").arg(n.keyColumn, present),
                 run.fillCondition.params);
        return;
    }
    // As filled: each key keeps the first place of its stored values.
    db_.exec(QStringLiteral("INSERT INTO flb (xnum, xpos) SELECT %1, min(g.pos) FROM (SELECT %2 "
                            "AS raw, min(%3) AS pos FROM %4 WHERE 1 = 1")
                     .arg(key, n.keyColumn, n.fillOrder, n.keyTable)
                 + run.fillCondition.sql
                 + QStringLiteral(" GROUP BY %1) g WHERE %2 GROUP BY %3")
                       .arg(n.keyColumn, present, key),
             run.fillCondition.params);
}

BoundSql Statistics::measureQuery(const StatisticsRun& run) const
{
    const Names n = namesOf(run);
    const QString measured = n.measureTable + QLatin1Char('.') + n.measureColumn;
    // Every key is measured in one grouped pass over the measured rows: a key without rows in
    // scope keeps 0 (a count) or no value (a sum), as one sub-query per key would give it.
    // Counts are taken per stored value first and added up per key, which an index of the
    // column makes cheap; sums are taken per key in one step, so amounts add up in one pass as
    // before.
    QString grouped;
    if (run.measure.kind == StatisticsMeasure::Kind::Count) {
        const QString key = statisticsRunKey(db_, run, QStringLiteral("c.raw"));
        grouped = QStringLiteral("SELECT %1 AS k, CAST(sum(c.n) AS BIGINT) AS ynum FROM "
                                 "(SELECT %2 AS raw, count(*) AS n FROM %3 WHERE 1 = 1")
                      .arg(key, measured, n.measureTable)
            + run.measureCondition.sql
            + QStringLiteral(" GROUP BY %1) c GROUP BY %2").arg(measured, key);
    } else {
        const QString key = statisticsRunKey(db_, run, measured);
        grouped = QStringLiteral("SELECT %1 AS k, %2 AS ynum FROM %3 WHERE 1 = 1")
                      .arg(key, n.measure, n.measureTable)
            + run.measureCondition.sql + QStringLiteral(" GROUP BY %1").arg(key);
    }
    // Every key of flb once with no value, and the measured keys that are in flb: the one
    // value a key has, or none. Read as a join, the measured keys were searched once per key
    // without an index (a thousand days made that a million comparisons).
    const QString value = run.measure.kind == StatisticsMeasure::Kind::Count
        ? QStringLiteral("COALESCE(max(x.v), 0)")
        : QStringLiteral("max(x.v)");
    // Ties keep the key order so that equal groups always show in the same order.
    const QString order = n.fillOrder.isEmpty()
        ? db_.dialect().descendingNullsLast(QStringLiteral("ynum"))
        : QStringLiteral("max(x.p)");
    BoundSql q;
    q.sql = QStringLiteral("SELECT x.xnum, %1 AS ynum FROM (SELECT xnum, xpos AS p, NULL AS v "
                           "FROM flb UNION ALL SELECT m.k, NULL, m.ynum FROM (")
                .arg(value)
        + grouped
        + QStringLiteral(") m WHERE m.k IN (SELECT xnum FROM flb)) x GROUP BY x.xnum "
                         "ORDER BY %1, x.xnum")
              .arg(order);
    q.params = run.measureCondition.params;
    return q;
}

QList<StatisticsRow> Statistics::run(const StatisticsRun& run)
{
    fill(run);
    const BoundSql measure = measureQuery(run);
    QueryRows q = db_.query(measure.sql, measure.params);
    QList<StatisticsRow> rows;
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1)});
    return rows;
}

void Statistics::run(const StatisticsRun& run, Dataset& result)
{
    result.close();
    fill(run);
    const BoundSql measure = measureQuery(run);
    result.open(measure.sql, measure.params);
}

} // namespace orb
