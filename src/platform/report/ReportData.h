#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>

namespace orb {

class Database;
class Dataset;

// A column as a report sees it: the caption a template names it by, and its plain column name.
struct ReportColumn {
    QString caption;
    QString name;
};

// The rows a report prints: columns with caption and plain name, and the values in print order.
// Captions reach a report only this way, never through aliases in a statement.
class ReportData {
public:
    ReportData() = default;
    ReportData(QList<ReportColumn> columns, QVector<QVariantList> rows);

    // Every field of an open dataset, its rows in their current order (a sort by a title click
    // applies). A field named in `captions` gets that caption; the others are captioned by
    // their own name.
    static ReportData fromDataset(const Dataset& dataset, const QList<ReportColumn>& captions = {});
    // One record by its key: `columns` name the columns read (plain names only, from the
    // caller's fixed tables; the captions stay out of the statement), texts come back trimmed.
    // Nothing when the record is gone.
    static std::optional<ReportData> fromRecord(Database& db, const QString& table,
                                                const QString& key, qint64 id,
                                                const QList<ReportColumn>& columns);
    // Every row of "SELECT <the columns' plain names> " + `rest` (FROM, WHERE, ORDER BY, with
    // `params` bound), texts trimmed. The names come from the caller's fixed tables.
    static ReportData fromStatement(Database& db, const QList<ReportColumn>& columns,
                                    const QString& rest, const QVariantList& params = {});

    const QList<ReportColumn>& columns() const { return columns_; }
    int rowCount() const { return int(rows_.size()); }
    // The column a template name means: a caption first, then a plain name (ignoring case);
    // -1 when neither.
    int columnOf(const QString& name) const;
    QVariant value(int row, int column) const;
    // The total of a column over every row: whole numbers stay whole, texts that read as
    // numbers count, anything else is skipped. Worked out once per column. Invalid when the
    // whole numbers overflow.
    QVariant sum(int column) const;

private:
    QList<ReportColumn> columns_;
    QVector<QVariantList> rows_;
    mutable QHash<int, QVariant> sums_;
};

} // namespace orb
