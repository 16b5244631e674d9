#pragma once

#include "core/schema/Schema.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace orb {

class Database;

// Writes rows of one table from column → value maps, the way every record service writes: the
// column names are checked against the schema (an unknown one is refused, never put into SQL)
// and each value is bound as its column takes it: texts trimmed, dates as dates (an empty or
// unreadable one stays empty), numbers read from their text (an empty text stays empty, a text
// that is no number is refused with NotANumber), one-line texts longer than lineTextMaxLength
// refused (UserRefusal naming the field) before anything is written.
class RecordWriter {
public:
    // Throws std::logic_error when the schema has no such table.
    explicit RecordWriter(const QString& table);

    const QString& table() const { return table_->name; }
    // The schema's spelling of a column; empty when the table has no such column.
    QString column(const QString& name) const;
    ColumnType type(const QString& column) const;
    QVariant bind(const QString& column, const QVariant& value) const;
    // Refuses (std::invalid_argument) a map that names a column outside `allowed`.
    void requireColumns(const QVariantMap& values, const QStringList& allowed) const;
    // Every column of the table but those named.
    QStringList columnsExcept(const QStringList& excluded) const;

    // INSERT INTO table (the map's columns) VALUES (bound values).
    void insert(Database& db, const QVariantMap& values) const;
    // UPDATE table SET (the map's columns) WHERE keyColumn = key; the number of rows touched
    // (0 when the map is empty).
    int update(Database& db, const QString& keyColumn, const QVariant& key,
               const QVariantMap& values) const;

private:
    struct BoundValues {
        QStringList columns;
        QVariantList values;
    };
    BoundValues bindAll(const QVariantMap& values) const;

    const TableDef* table_;
};

} // namespace orb
