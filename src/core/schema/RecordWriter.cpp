/*
 * Turns column → value maps into INSERT and UPDATE statements for one schema table. Both go
 * through bindAll(), which replaces each name by the schema's spelling and converts each value by
 * its column's type, so only schema names enter the SQL text and the values travel as parameters.
 * All of that happens before the database is called: a name or value that is refused leaves
 * nothing written.
 */
#include "core/schema/RecordWriter.h"

#include "core/schema/LineText.h"
#include "platform/NumberText.h"
#include "platform/TrimmedText.h"
#include "platform/db/Database.h"
#include "platform/db/TruthValue.h"

#include <QStringList>

#include <stdexcept>

namespace orb {

RecordWriter::RecordWriter(const QString& table)
    : table_(findTable(table))
{
    // The other methods use table_ without a check, so no writer may exist without its table.
    if (!table_)
        throw std::logic_error("no table of that name in the schema: " + table.toStdString());
}

QString RecordWriter::column(const QString& name) const
{
    for (const ColumnDef& def : table_->columns) {
        if (def.name.compare(name, Qt::CaseInsensitive) == 0)
            return def.name;
    }
    return {};
}

ColumnType RecordWriter::type(const QString& name) const
{
    for (const ColumnDef& def : table_->columns) {
        if (def.name.compare(name, Qt::CaseInsensitive) == 0)
            return def.type;
    }
    // An unknown column counts as text. bindAll() refuses such names before it binds, so this
    // matters only to direct callers of type() and bind().
    return ColumnType::Text;
}

QVariant RecordWriter::bind(const QString& name, const QVariant& value) const
{
    switch (type(name)) {
    case ColumnType::Date:
        return boundDate(toDate(value));
    case ColumnType::Real:
        if (value.typeId() == QMetaType::QString) {
            const QString text = trimmedText(value.toString());
            // An empty text becomes a null of type double, not 0; " 12.5 " is trimmed and then
            // read as a number.
            return text.isEmpty() ? QVariant(QMetaType::fromType<double>())
                                  : QVariant(requireNumber(text));
        }
        return value;
    case ColumnType::Integer:
    case ColumnType::Bool:
        return value;
    case ColumnType::Text:
        // Throws for a text that is too long; a memo skips this check and is otherwise bound the
        // same way.
        requireLineTextLength(table_->name, name, value);
        break;
    case ColumnType::Memo:
        break;
    }
    return value.isNull() ? QVariant(QMetaType::fromType<QString>())
                          : QVariant(trimmedText(value.toString()));
}

void RecordWriter::requireColumns(const QVariantMap& values, const QStringList& allowed) const
{
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QString name = column(it.key());
        // insert() and update() check only that a column exists, so a caller that wants to limit
        // the columns calls this first.
        if (name.isEmpty() || !allowed.contains(name, Qt::CaseInsensitive))
            throw std::invalid_argument("not a writable column of " + table_->name.toStdString()
                                        + ": " + it.key().toStdString());
    }
}

QStringList RecordWriter::columnsExcept(const QStringList& excluded) const
{
    QStringList names;
    for (const ColumnDef& def : table_->columns) {
        if (!excluded.contains(def.name, Qt::CaseInsensitive))
            names.append(def.name);
    }
    return names;
}

RecordWriter::BoundValues RecordWriter::bindAll(const QVariantMap& values) const
{
    BoundValues bound;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QString name = column(it.key());
        if (name.isEmpty())
            throw std::invalid_argument("not a column of " + table_->name.toStdString() + ": "
                                        + it.key().toStdString());
        // The two lists grow together: the value at an index belongs to the column at that index,
        // and the order of the ? marks depends on it.
        bound.columns.append(name);
        bound.values.append(bind(name, it.value()));
    }
    return bound;
}

void RecordWriter::insert(Database& db, const QVariantMap& values) const
{
    const BoundValues bound = bindAll(values);
    // One mark for each column: three columns give "?, ?, ?".
    const QStringList marks(bound.columns.size(), QStringLiteral("?"));
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table_->name, bound.columns.join(QStringLiteral(", ")),
                     marks.join(QStringLiteral(", "))),
            bound.values);
}

int RecordWriter::update(Database& db, const QString& keyColumn, const QVariant& key,
                         const QVariantMap& values) const
{
    const QString keyName = column(keyColumn);
    if (keyName.isEmpty())
        throw std::invalid_argument("not a key column of " + table_->name.toStdString());
    // Ends before a SET without columns could be built. The key column is checked earlier, so a
    // wrong one throws even with an empty map.
    if (values.isEmpty())
        return 0;
    BoundValues bound = bindAll(values);
    QStringList sets;
    for (const QString& name : std::as_const(bound.columns))
        sets.append(name + QStringLiteral(" = ?"));
    // The key goes last because its ? follows those of SET: one column and key 7 give "SET state =
    // ? WHERE id = ?" with the state first and 7 second. It is bound as passed, without bind().
    bound.values.append(key);
    return db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                       .arg(table_->name, sets.join(QStringLiteral(", ")), keyName),
                   bound.values);
}

} // namespace orb
