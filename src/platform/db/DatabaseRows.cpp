#include "platform/db/Database.h"

#include <QSqlDriver>
#include <QSqlRecord>

#include <sqlite3.h>

namespace orb {

namespace {

// Binds a value as the Qt driver does, for the kinds of value whose binding is plain: no value,
// text, numbers and valid dates. False for another kind (the driver then runs the statement) or
// when the engine refuses.
bool bindLikeTheDriver(sqlite3_stmt* statement, int at, const QVariant& value)
{
    if (value.isNull())
        return sqlite3_bind_null(statement, at) == SQLITE_OK;
    const auto text = [&](const QString& s) {
        return sqlite3_bind_text16(statement, at, s.utf16(), int(s.size() * sizeof(QChar)),
                                   SQLITE_TRANSIENT) == SQLITE_OK;
    };
    switch (value.typeId()) {
    case QMetaType::QString: {
        const QString& s = *static_cast<const QString*>(value.constData());
        return s.isNull() ? sqlite3_bind_null(statement, at) == SQLITE_OK : text(s);
    }
    case QMetaType::Int:
    case QMetaType::Bool: return sqlite3_bind_int(statement, at, value.toInt()) == SQLITE_OK;
    case QMetaType::Double: return sqlite3_bind_double(statement, at, value.toDouble()) == SQLITE_OK;
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, at, value.toLongLong()) == SQLITE_OK;
    case QMetaType::QDate: return value.toDate().isValid() && text(value.toString());
    default: return false;
    }
}

// A column's value as the Qt driver reads it: whole numbers as qlonglong, reals as double, text
// as QString, no value as a null QString.
QVariant columnLikeTheDriver(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                          sqlite3_column_bytes(statement, column));
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                                 sqlite3_column_bytes(statement, column));
    }
}

// A column's name as the driver's record gives it: without quotes and table prefix.
QString columnName(sqlite3_stmt* statement, int column)
{
    QString name = QString::fromUtf8(sqlite3_column_name(statement, column)).remove(u'"');
    return name.mid(name.lastIndexOf(u'.') + 1);
}

struct Statement {
    sqlite3_stmt* handle = nullptr;
    ~Statement() { sqlite3_finalize(handle); }
};

} // namespace

void Database::readRows(QSqlQuery& query, QStringList& fields,
                        const std::function<void(QVector<QVariant>& values)>& row)
{
    const QSqlRecord record = query.record();
    const int columns = record.count();
    fields.clear();
    for (int i = 0; i < columns; ++i)
        fields.append(record.fieldName(i));
    QVector<QVariant> values;
    while (query.next()) {
        if (values.size() != columns) // taken by the row before
            values = QVector<QVariant>(columns);
        for (int i = 0; i < columns; ++i)
            values[i] = query.value(i);
        row(values);
    }
}

void Database::readRows(const QString& sql, const QVariantMap& params, QStringList& fields,
                        const std::function<void(QVector<QVariant>& values)>& row)
{
    QSqlQuery query = this->query(sql, params);
    readRows(query, fields, row);
}

void Database::readRows(const QString& sql, const QVariantList& params, QStringList& fields,
                        const std::function<void(QVector<QVariant>& values)>& row)
{
    // Through the driver: another engine, or a statement the engine refused before its first
    // row (the driver gives the same refusal as for every statement).
    const auto throughDriver = [&] {
        QSqlQuery query = this->query(sql, params);
        readRows(query, fields, row);
    };
    sqlite3* engine = nullptr;
    if (engine_ == SqlEngine::SQLite && !lost_ && readsOnly(sql)) {
        const QVariant handle = connection().driver() ? connection().driver()->handle() : QVariant();
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
            engine = *static_cast<sqlite3* const*>(handle.constData());
    }
    if (!engine)
        return throughDriver();

    if (observer_)
        observer_(sql, params);
    beforeStatement(false);
    Statement statement;
    const QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    bool usable = sqlite3_prepare_v2(engine, text.constData(), int(text.size()), &statement.handle,
                                     &tail) == SQLITE_OK
        && statement.handle && QByteArray(tail).trimmed().isEmpty()
        && sqlite3_bind_parameter_count(statement.handle) == params.size();
    for (int i = 0; usable && i < params.size(); ++i)
        usable = bindLikeTheDriver(statement.handle, i + 1, params.at(i));
    int step = usable ? sqlite3_step(statement.handle) : SQLITE_ERROR;
    if (step != SQLITE_ROW && step != SQLITE_DONE) {
        sqlite3_finalize(statement.handle);
        statement.handle = nullptr;
        const StatementObserver observer = std::exchange(observer_, {});
        try {
            throughDriver();
        } catch (...) {
            observer_ = observer;
            throw;
        }
        observer_ = observer;
        return;
    }
    const int columns = sqlite3_column_count(statement.handle);
    fields.clear();
    for (int i = 0; i < columns; ++i)
        fields.append(columnName(statement.handle, i));
    // A step that fails after the first row ends the rows, as a read through the driver ends.
    QVector<QVariant> values;
    for (; step == SQLITE_ROW; step = sqlite3_step(statement.handle)) {
        if (values.size() != columns) // taken by the row before
            values = QVector<QVariant>(columns);
        for (int i = 0; i < columns; ++i)
            values[i] = columnLikeTheDriver(statement.handle, i);
        row(values);
    }
}

} // namespace orb
