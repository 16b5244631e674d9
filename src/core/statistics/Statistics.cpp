#include "core/statistics/Statistics.h"

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"

#include <QSqlQuery>

#include <stdexcept>

namespace orb {

namespace {

struct Names {
    QString keyTable;
    QString keyColumn;
    QString measureTable;
    QString measureColumn;
    QString measure; // count(*) or sum(<column>)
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
    if (run.measure.kind == StatisticsMeasure::Kind::Sum)
        n.measure = QStringLiteral("sum(%1)").arg(requireIdentifier(run.measure.column));
    else
        n.measure = QStringLiteral("count(*)");
    return n;
}

} // namespace

// Text keys are trimmed on both sides so that values differing only in blanks make one group,
// and they are matched trimmed too.
QString Statistics::keyExpression(const Database& db, StatisticsRun::KeyKind kind,
                                  const QString& column)
{
    if (kind == StatisticsRun::KeyKind::Date)
        return db.dialect().datePart(Dialect::DatePart::Date, column);
    return QStringLiteral("trim(%1)").arg(column);
}

void Statistics::fill(const StatisticsRun& run)
{
    const Names n = namesOf(run);
    db_.exec(QStringLiteral("DELETE FROM flb"));
    const QString key = keyExpression(db_, run.keyKind, n.keyColumn);
    // A row without a value (no text, only blanks, or no date) gives no key.
    db_.exec(QStringLiteral("INSERT INTO flb (xnum) SELECT DISTINCT %1 FROM %2 WHERE %1 <> ''")
                     .arg(key, n.keyTable)
                 + run.fillCondition.sql,
             run.fillCondition.params);
}

BoundSql Statistics::measureQuery(const StatisticsRun& run) const
{
    const Names n = namesOf(run);
    const QString matched = keyExpression(db_, run.keyKind,
                                          n.measureTable + QLatin1Char('.') + n.measureColumn);
    BoundSql q;
    // Ties keep the key order so that equal groups always show in the same order.
    q.sql = QStringLiteral("SELECT xnum, (SELECT %1 FROM %2 WHERE %3 = flb.xnum")
                .arg(n.measure, n.measureTable, matched)
            + run.measureCondition.sql
            + QStringLiteral(") AS ynum FROM flb ORDER BY %1, xnum")
                  .arg(db_.dialect().descendingNullsLast(QStringLiteral("ynum")));
    q.params = run.measureCondition.params;
    return q;
}

QList<StatisticsRow> Statistics::run(const StatisticsRun& run)
{
    fill(run);
    const BoundSql measure = measureQuery(run);
    QSqlQuery q = db_.query(measure.sql, measure.params);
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
