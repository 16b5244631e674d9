#include "platform/report/ReportData.h"

#include "platform/SortOrder.h"
#include "platform/TrimmedText.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"

#include <QSqlQuery>
#include <QStringList>

namespace orb {

ReportData::ReportData(QList<ReportColumn> columns, QVector<QVariantList> rows)
    : columns_(std::move(columns))
    , rows_(std::move(rows))
{
}

ReportData ReportData::fromDataset(const Dataset& dataset, const QList<ReportColumn>& captions)
{
    QList<ReportColumn> columns;
    const QStringList fields = dataset.fieldNames();
    for (const QString& field : fields) {
        ReportColumn column{field, field};
        for (const ReportColumn& given : captions)
            if (given.name.compare(field, Qt::CaseInsensitive) == 0)
                column.caption = given.caption;
        columns.append(column);
    }
    QVector<QVariantList> rows;
    rows.reserve(dataset.count());
    for (int row = 0; row < dataset.count(); ++row) {
        QVariantList values;
        values.reserve(fields.size());
        for (const QString& field : fields)
            values.append(dataset.fieldValue(row, field));
        rows.append(values);
    }
    return ReportData(std::move(columns), std::move(rows));
}

int ReportData::columnOf(const QString& name) const
{
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].caption == name)
            return i;
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant ReportData::value(int row, int column) const
{
    if (row < 0 || row >= rows_.size() || column < 0 || column >= rows_[row].size())
        return {};
    return rows_[row].at(column);
}

QVariant ReportData::sum(int column) const
{
    if (auto it = sums_.constFind(column); it != sums_.cend())
        return *it;
    qlonglong whole = 0;
    double real = 0;
    bool integral = true;
    for (int row = 0; row < rowCount(); ++row) {
        const QVariant v = value(row, column);
        if (v.isNull())
            continue;
        if (isNumberValue(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float) {
            if (__builtin_add_overflow(whole, v.toLongLong(), &whole)) {
                sums_.insert(column, QVariant());
                return {};
            }
            continue;
        }
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (ok) {
            real += d;
            integral = false;
        }
    }
    const QVariant total = integral ? QVariant(whole) : QVariant(real + double(whole));
    sums_.insert(column, total);
    return total;
}

namespace {

QVariantList trimmedRow(const QSqlQuery& query, int columns)
{
    QVariantList row;
    for (int i = 0; i < columns; ++i) {
        // Texts print trimmed; dates, numbers and empty values as they are.
        const QVariant value = query.value(i);
        row.append(value.typeId() == QMetaType::QString && !value.isNull()
                       ? QVariant(trimmedValue(value))
                       : value);
    }
    return row;
}

QString columnList(const QList<ReportColumn>& columns)
{
    QStringList names;
    for (const ReportColumn& column : columns)
        names.append(column.name);
    return names.join(QLatin1Char(','));
}

} // namespace

std::optional<ReportData> ReportData::fromRecord(Database& db, const QString& table,
                                                const QString& key, qint64 id,
                                                const QList<ReportColumn>& columns)
{
    QSqlQuery query = db.query(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(columnList(columns), table, key),
        {id});
    if (!query.next())
        return std::nullopt;
    return ReportData(columns, {trimmedRow(query, int(columns.size()))});
}

ReportData ReportData::fromStatement(Database& db, const QList<ReportColumn>& columns,
                                     const QString& rest, const QVariantList& params)
{
    QSqlQuery query = db.query(QStringLiteral("SELECT %1 %2").arg(columnList(columns), rest), params);
    QVector<QVariantList> rows;
    while (query.next())
        rows.append(trimmedRow(query, int(columns.size())));
    return ReportData(columns, rows);
}

} // namespace orb
