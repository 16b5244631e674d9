#include "platform/db/Database.h"

#include <QSqlError>

#include <QDate>
#include <QLocale>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlRecord>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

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

// The value a column held in the row before, with its text. A value repeated down a column (a
// state, a rep, a day) is that value again, shared: a long list's repeated texts and dates take
// no memory of their own.
class LastValue {
public:
    // The value of the text, made by `make` when it is not the one before.
    template<typename Make>
    const QVariant& of(const char* text, int length, Make make)
    {
        const std::size_t size = std::size_t(length);
        if (!held_ || size != text_.size() || (size > 0 && std::memcmp(text, text_.data(), size) != 0)) {
            value_ = make();
            text_.assign(size > 0 ? text : "", size);
            held_ = true;
        }
        return value_;
    }

private:
    std::string text_;
    QVariant value_;
    bool held_ = false;
};

// A column's value as the Qt driver reads it: whole numbers as qlonglong, reals as double, text
// as QString, no value as a null QString. `lastText` is the column's text in the row before.
QVariant columnLikeTheDriver(sqlite3_stmt* statement, int column, LastValue& lastText)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                          sqlite3_column_bytes(statement, column));
    default: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        const int length = sqlite3_column_bytes(statement, column);
        return lastText.of(text, length, [&] { return QString::fromUtf8(text, length); });
    }
    }
}

// A column's name as the driver's record gives it: without quotes and table prefix.
QString columnName(sqlite3_stmt* statement, int column)
{
    QString name = QString::fromUtf8(sqlite3_column_name(statement, column)).remove(u'"');
    return name.mid(name.lastIndexOf(u'.') + 1);
}

// Whether the reader has marked a column as no longer wanted.
bool unwantedColumn(const RowShape* shape, int column)
{
    return shape && column < shape->unwanted.size() && shape->unwanted.at(column);
}

// Whether the driver's record declares a column as text: by the column's declared type, or for
// an expression by its value in the first row (none when there is no row).
bool sqliteColumnIsText(sqlite3_stmt* statement, int column, bool hasRow)
{
    const char* declared = sqlite3_column_decltype(statement, column);
    if (!declared || !*declared)
        return hasRow && sqlite3_column_type(statement, column) == SQLITE_TEXT;
    const QByteArray type = QByteArray(declared).toLower();
    return !(type == "integer" || type == "int" || type == "double" || type == "float"
             || type == "real" || type.startsWith("numeric") || type == "blob"
             || type == "boolean" || type == "bool");
}

struct Statement {
    sqlite3_stmt* handle = nullptr;
    ~Statement() { sqlite3_finalize(handle); }
};

// ---- PostgreSQL --------------------------------------------------------------------------------

// The statement with `?` numbered $1, $2 … as the driver numbers them (not inside quotes); the
// count of them in `marks`.
QByteArray numberedMarks(const QString& sql, int& marks)
{
    QString out;
    out.reserve(sql.size() + 16);
    QChar quote;
    marks = 0;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            out += c;
        } else if (c == u'?') {
            out += u'$' + QString::number(++marks);
        } else {
            if (c == u'\'' || c == u'"' || c == u'`')
                quote = c;
            out += c;
        }
    }
    return out.toUtf8();
}

// A bound value as text, as the driver writes it into the statement; false for a kind of value
// left to the driver. `null` is set for no value.
bool textLikeTheDriver(const QVariant& value, QByteArray& text, bool& null)
{
    null = false;
    if (value.isNull()) {
        null = true;
        return true;
    }
    switch (value.typeId()) {
    case QMetaType::QString: {
        const QString& s = *static_cast<const QString*>(value.constData());
        null = s.isNull();
        text = s.toUtf8();
        return true;
    }
    case QMetaType::Int:
    case QMetaType::LongLong: text = QByteArray::number(value.toLongLong()); return true;
    case QMetaType::UInt:
    case QMetaType::ULongLong: text = QByteArray::number(value.toULongLong()); return true;
    case QMetaType::Double: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return false;
        text = QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
        return true;
    }
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        null = !date.isValid();
        text = date.toString(Qt::ISODate).toLatin1();
        return true;
    }
    default: return false;
    }
}

// How the driver reads a column of a type (PostgreSQL's type numbers); Other for the types this
// reader leaves to the driver (times, time stamps, binary).
enum class PgKind { Bool, Int, LongLong, Double, Numeric, Date, Text, Other };

PgKind pgKind(Oid type)
{
    switch (type) {
    case 16: return PgKind::Bool;                                           // bool
    case 20: return PgKind::LongLong;                                       // int8
    case 21: case 23: case 24: case 26: case 28: case 29: return PgKind::Int; // int2 int4 regproc oid xid cid
    case 700: case 701: return PgKind::Double;                              // float4 float8
    case 1700: return PgKind::Numeric;                                      // numeric
    case 1082: return PgKind::Date;                                         // date
    case 17: case 702: case 703: case 1083: case 1114: case 1184: case 1266: return PgKind::Other;
    default: return PgKind::Text;
    }
}

QMetaType pgMetaType(PgKind kind)
{
    switch (kind) {
    case PgKind::Bool: return QMetaType::fromType<bool>();
    case PgKind::Int: return QMetaType::fromType<int>();
    case PgKind::LongLong: return QMetaType::fromType<qlonglong>();
    case PgKind::Double:
    case PgKind::Numeric: return QMetaType::fromType<double>();
    case PgKind::Date: return QMetaType::fromType<QDate>();
    default: return QMetaType::fromType<QString>();
    }
}

QVariant pgValue(PgKind kind, const char* value, int length)
{
    switch (kind) {
    case PgKind::Bool: return QVariant(value[0] == 't');
    case PgKind::Int: return QVariant(std::atoi(value));
    case PgKind::LongLong:
        if (value[0] == '-')
            return QVariant(QByteArray::fromRawData(value, length).toLongLong());
        return QVariant(QByteArray::fromRawData(value, length).toULongLong());
    case PgKind::Double:
    case PgKind::Numeric: {
        bool ok = false;
        double d = QByteArray::fromRawData(value, length).toDouble(&ok);
        if (!ok) {
            if (qstricmp(value, "NaN") == 0)
                d = qQNaN();
            else if (qstricmp(value, "Infinity") == 0)
                d = qInf();
            else if (qstricmp(value, "-Infinity") == 0)
                d = -qInf();
            else
                return QVariant();
        }
        return QVariant(d);
    }
    case PgKind::Date:
        return QVariant(QDate::fromString(QString::fromLatin1(value, length), Qt::ISODate));
    default: return QVariant(QString::fromUtf8(value, length));
    }
}

struct PgResult {
    PGresult* handle = nullptr;
    PgResult() = default;
    explicit PgResult(PGresult* result) : handle(result) {}
    PgResult(PgResult&& other) noexcept : handle(std::exchange(other.handle, nullptr)) {}
    PgResult& operator=(PgResult&&) = delete;
    ~PgResult() { PQclear(handle); }
};

// Runs a read on the driver's connection in one exchange (no statement prepared, named and freed
// again, as the driver does). No result when the statement is not for this reader or the server
// refused it: the driver then runs it.
PgResult pgRead(PGconn* connection, const QString& sql, const QVariantList& params)
{
    int marks = 0;
    const QByteArray statement = numberedMarks(sql, marks);
    if (marks != params.size())
        return {};
    std::vector<QByteArray> texts(params.size());
    std::vector<const char*> values(params.size());
    for (int i = 0; i < params.size(); ++i) {
        bool null = false;
        if (!textLikeTheDriver(params.at(i), texts[i], null))
            return {};
        values[i] = null ? nullptr : texts[i].constData();
    }
    PgResult result{PQexecParams(connection, statement.constData(), int(values.size()), nullptr,
                                 values.data(), nullptr, nullptr, 0)};
    if (PQresultStatus(result.handle) != PGRES_TUPLES_OK)
        return {};
    return result;
}

// Hands a result's rows on with the values the driver gives; false, with no row handed on, when
// a column is of a kind left to the driver.
bool readPgRows(PGresult* result, QStringList& fields,
                const std::function<void(QVector<QVariant>& values)>& row, RowShape* shape)
{
    const int columns = PQnfields(result);
    std::vector<PgKind> kinds(columns);
    for (int c = 0; c < columns; ++c) {
        kinds[c] = pgKind(PQftype(result, c));
        if (kinds[c] == PgKind::Other)
            return false;
    }
    fields.clear();
    for (int c = 0; c < columns; ++c)
        fields.append(QString::fromUtf8(PQfname(result, c)));
    std::vector<QVariant> nulls(columns);
    for (int c = 0; c < columns; ++c)
        nulls[c] = QVariant(pgMetaType(kinds[c]), nullptr);
    if (shape) {
        shape->text.resize(columns);
        for (int c = 0; c < columns; ++c)
            shape->text[c] = pgMetaType(kinds[c]) == QMetaType::fromType<QString>();
    }
    std::vector<LastValue> last(columns);
    const int rows = PQntuples(result);
    QVector<QVariant> out;
    for (int r = 0; r < rows; ++r) {
        if (out.size() != columns) // taken by the row before
            out = QVector<QVariant>(columns);
        for (int c = 0; c < columns; ++c) {
            if (unwantedColumn(shape, c)) {
                out[c] = QVariant();
                continue;
            }
            if (PQgetisnull(result, r, c)) {
                out[c] = nulls[c];
                continue;
            }
            const char* text = PQgetvalue(result, r, c);
            const int length = PQgetlength(result, r, c);
            out[c] = last[c].of(text, length, [&] { return pgValue(kinds[c], text, length); });
        }
        row(out);
    }
    return true;
}

} // namespace

void Database::failedStep(sqlite3_stmt* statement, int step, const QString& sql)
{
    if (step == SQLITE_DONE)
        return;
    failRows(QSqlError(QStringLiteral("Unable to fetch row"),
                       QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(statement))),
                       QSqlError::ConnectionError, QString::number(step)),
             sql);
}

void Database::readRows(QueryRows& query, QStringList& fields,
                        const std::function<void(QVector<QVariant>& values)>& row,
                        RowShape* shape)
{
    const QSqlRecord record = query.record();
    const int columns = record.count();
    fields.clear();
    for (int i = 0; i < columns; ++i)
        fields.append(record.fieldName(i));
    if (shape) {
        shape->text.resize(columns);
        for (int i = 0; i < columns; ++i)
            shape->text[i] = record.field(i).metaType().id() == QMetaType::QString;
    }
    QVector<QVariant> values;
    while (query.next()) {
        if (values.size() != columns) // taken by the row before
            values = QVector<QVariant>(columns);
        for (int i = 0; i < columns; ++i)
            values[i] = unwantedColumn(shape, i) ? QVariant() : query.value(i);
        row(values);
    }
}

void Database::readRows(const QString& sql, const QVariantMap& params, QStringList& fields,
                        const std::function<void(QVector<QVariant>& values)>& row,
                        RowShape* shape)
{
    QueryRows query = this->query(sql, params);
    readRows(query, fields, row, shape);
}

void Database::readFromEngine(const QString& sql, const QVariantList& params,
                              const std::function<void(sqlite3_stmt* statement, int step)>& sqliteRows,
                              const std::function<bool(pg_result* result)>& pgRows,
                              const std::function<void()>& throughDriver)
{
    // The same, when the engine was asked first: the observer heard the statement already.
    const auto againThroughDriver = [&] {
        const StatementObserver observer = std::exchange(observer_, {});
        try {
            throughDriver();
        } catch (...) {
            observer_ = observer;
            throw;
        }
        observer_ = observer;
    };
    // A lost connection is replaced through the driver: the engine's handle is taken after it.
    const QSqlDriver* driver = foundLost() || !readsOnly(sql) ? nullptr : connection().driver();
    const QVariant handle = driver ? driver->handle() : QVariant();
    // PostgreSQL outside a transaction: a statement the server refuses is run again through the
    // driver for its error, which a transaction would not survive.
    PGconn* pg = driver && engine_ == SqlEngine::PostgreSQL && transactionDepth_ == 0 ? postgresHandle(connection())
                                                                                       : nullptr;
    if (pg && driver->numericalPrecisionPolicy() == QSql::LowPrecisionDouble) {
        if (observer_)
            observer_(sql, params);
        beforeStatement(false);
        const PgResult result = pgRead(pg, sql, params);
        // A connection cut for a silent server is told now: through the driver the read would
        // look for the server again, into the same silence, for as long as a connect waits.
        if (!result.handle && cutForSilence_)
            throw failure(QSqlError(QStringLiteral("Unable to read rows"), QString::fromUtf8(PQerrorMessage(pg)),
                                    QSqlError::ConnectionError),
                          sql, false);
        if (!result.handle || !pgRows(result.handle))
            againThroughDriver();
        return;
    }
    sqlite3* engine = nullptr;
    if (engine_ == SqlEngine::SQLite && handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        engine = *static_cast<sqlite3* const*>(handle.constData());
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
    const int step = usable ? sqlite3_step(statement.handle) : SQLITE_ERROR;
    if (step != SQLITE_ROW && step != SQLITE_DONE) {
        sqlite3_finalize(statement.handle);
        statement.handle = nullptr;
        return againThroughDriver();
    }
    sqliteRows(statement.handle, step);
}

void Database::readRows(const QString& sql, const QVariantList& params, QStringList& fields,
                        const std::function<void(QVector<QVariant>& values)>& row,
                        RowShape* shape)
{
    // Through the driver: another engine, or a statement the engine refused before its first
    // row (the driver gives the same refusal as for every statement).
    const auto throughDriver = [&] {
        QueryRows query = this->query(sql, params);
        readRows(query, fields, row, shape);
    };
    const auto sqliteRows = [&](sqlite3_stmt* statement, int step) {
        const int columns = sqlite3_column_count(statement);
        fields.clear();
        for (int i = 0; i < columns; ++i)
            fields.append(columnName(statement, i));
        if (shape) {
            shape->text.resize(columns);
            for (int i = 0; i < columns; ++i)
                shape->text[i] = sqliteColumnIsText(statement, i, step == SQLITE_ROW);
        }
        QVector<QVariant> values;
        std::vector<LastValue> lastText(columns);
        for (; step == SQLITE_ROW; step = sqlite3_step(statement)) {
            if (values.size() != columns) // taken by the row before
                values = QVector<QVariant>(columns);
            for (int i = 0; i < columns; ++i)
                values[i] = unwantedColumn(shape, i) ? QVariant()
                                                     : columnLikeTheDriver(statement, i, lastText[i]);
            row(values);
        }
        failedStep(statement, step, sql);
    };
    readFromEngine(sql, params, sqliteRows,
                   [&](PGresult* result) { return readPgRows(result, fields, row, shape); },
                   throughDriver);
}

void Database::readTexts(const QString& sql, const QVariantList& params,
                         const std::function<void(QByteArrayView utf8, bool missing)>& row)
{
    const auto throughDriver = [&] {
        QueryRows query = this->query(sql, params);
        while (query.next()) {
            const QVariant value = query.value(0);
            if (value.isNull())
                row({}, true);
            else
                row(value.toString().toUtf8(), false);
        }
    };
    const auto sqliteRows = [&](sqlite3_stmt* statement, int step) {
        for (; step == SQLITE_ROW; step = sqlite3_step(statement)) {
            if (sqlite3_column_type(statement, 0) == SQLITE_NULL) {
                row({}, true);
                continue;
            }
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            row(QByteArrayView(text, sqlite3_column_bytes(statement, 0)), false);
        }
        failedStep(statement, step, sql);
    };
    const auto pgRows = [&](PGresult* result) {
        const int rows = PQntuples(result);
        for (int r = 0; r < rows; ++r) {
            if (PQgetisnull(result, r, 0))
                row({}, true);
            else
                row(QByteArrayView(PQgetvalue(result, r, 0), PQgetlength(result, r, 0)), false);
        }
        return true;
    };
    readFromEngine(sql, params, sqliteRows, pgRows, throughDriver);
}

} // namespace orb
