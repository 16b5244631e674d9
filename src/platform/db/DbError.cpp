#include "platform/db/DbError.h"

#include <QHash>
#include <QSqlError>

namespace orb {

namespace {

// PostgreSQL reports SQLSTATE 23505; SQLite reports the constraint family (19, or the extended
// 2067/1555) with a text naming the UNIQUE or PRIMARY KEY constraint.
bool isUniqueClash(const QSqlError& error)
{
    const QString code = error.nativeErrorCode();
    if (code == QLatin1String("23505"))
        return true;
    if (code == QLatin1String("2067") || code == QLatin1String("1555"))
        return true;
    if (code == QLatin1String("19")) {
        const QString text = error.databaseText();
        return text.contains(QLatin1String("UNIQUE constraint"), Qt::CaseInsensitive)
            || text.contains(QLatin1String("PRIMARY KEY"), Qt::CaseInsensitive);
    }
    return false;
}

using Cause = DbError::Cause;

// SQLite result codes; the driver reports the primary code, an extended one keeps it in its low
// byte.
Cause sqliteCause(const QString& code, const QString& text)
{
    bool ok = false;
    const int value = code.toInt(&ok);
    if (!ok) {
        // The driver's COMMIT passes on the engine's text without its code.
        return text.contains(QLatin1String("database or disk is full"), Qt::CaseInsensitive)
            ? Cause::DiskFull
            : Cause::Unknown;
    }
    switch (value & 0xff) {
    case 3:  // SQLITE_PERM
    case 14: // SQLITE_CANTOPEN
        return Cause::CannotOpen;
    case 5:  // SQLITE_BUSY
    case 6:  // SQLITE_LOCKED
        return Cause::Busy;
    case 8:  // SQLITE_READONLY
        return Cause::ReadOnly;
    case 10: // SQLITE_IOERR: the file can no longer be read or written (its disk went away)
        return Cause::ConnectionLost;
    case 11: // SQLITE_CORRUPT
        return Cause::Damaged;
    case 13: // SQLITE_FULL
        return Cause::DiskFull;
    case 18: // SQLITE_TOOBIG
        return Cause::TooLong;
    case 26: // SQLITE_NOTADB
        return Cause::NotADatabase;
    default:
        return Cause::Unknown;
    }
}

Cause postgresCause(const QString& state)
{
    static const QHash<QString, Cause> exact = {
        {QStringLiteral("57P01"), Cause::ConnectionLost}, // admin shutdown
        {QStringLiteral("57P02"), Cause::ConnectionLost}, // crash shutdown
        {QStringLiteral("57P03"), Cause::ConnectionLost}, // cannot connect now
        {QStringLiteral("57P05"), Cause::ConnectionLost}, // idle session time-out
        {QStringLiteral("25006"), Cause::ReadOnly},       // read-only transaction
        {QStringLiteral("55P03"), Cause::Busy},           // lock not available
        {QStringLiteral("55006"), Cause::Busy},           // object in use
        {QStringLiteral("40P01"), Cause::Busy},           // deadlock
        {QStringLiteral("40001"), Cause::Busy},           // serialization failure
        {QStringLiteral("57014"), Cause::Busy},           // statement or lock time-out
        {QStringLiteral("22001"), Cause::TooLong},        // value too long for its type
        {QStringLiteral("54000"), Cause::TooLong},        // e.g. an index row too large
        {QStringLiteral("28000"), Cause::AccessDenied},
        {QStringLiteral("28P01"), Cause::AccessDenied},
        {QStringLiteral("42501"), Cause::AccessDenied},   // insufficient privilege
        {QStringLiteral("3D000"), Cause::NoSuchDatabase},
        {QStringLiteral("53100"), Cause::DiskFull},
        {QStringLiteral("XX001"), Cause::Damaged},
        {QStringLiteral("XX002"), Cause::Damaged},
    };
    const auto it = exact.constFind(state);
    if (it != exact.cend())
        return *it;
    if (state.startsWith(QLatin1String("08"))) // connection exception
        return Cause::ConnectionLost;
    return Cause::Unknown;
}

// libpq gives no code when it could not reach or log in to the server; its message is all there
// is. Unknown texts (another language, a new wording) leave the cause open.
Cause postgresConnectCause(const QString& text)
{
    auto has = [&text](const char* words) {
        return text.contains(QLatin1String(words), Qt::CaseInsensitive);
    };
    if (has("password authentication failed") || has("no password supplied")
        || has("authentication failed") || (has("role \"") && has("does not exist")))
        return Cause::AccessDenied;
    if (has("database \"") && has("does not exist"))
        return Cause::NoSuchDatabase;
    if (has("could not translate host name") || has("connection refused")
        || has("no route to host") || has("network is unreachable") || has("timeout expired")
        || has("could not connect to server") || has("name or service not known"))
        return Cause::NoSuchServer;
    return Cause::Unknown;
}

QString userText(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("数据库错误");
    return text;
}

} // namespace

DbError::DbError(const QString& message, Kind kind, const QString& nativeCode, Cause cause)
    : std::runtime_error(message.toStdString())
    , message_(message)
    , kind_(kind)
    , nativeCode_(nativeCode)
    , cause_(cause)
{
}

DbError::Cause DbError::causeOf(SqlEngine engine, const QString& nativeCode, const QString& text,
                                bool connecting)
{
    const QString code = nativeCode.trimmed();
    if (engine == SqlEngine::SQLite)
        return sqliteCause(code, text);
    if (!code.isEmpty())
        return postgresCause(code);
    if (connecting)
        return postgresConnectCause(text);
    // Every error the server sends carries a SQLSTATE: a client-library text without one ("server
    // closed the connection unexpectedly", "no connection to the server") means the server did
    // not answer. (Errors of Qt's own, such as a parameter count, have no text.)
    return text.trimmed().isEmpty() ? Cause::Unknown : Cause::ConnectionLost;
}

DbError DbError::fromSqlError(const QSqlError& error, SqlEngine engine, const QString& statement)
{
    // Not error.type(): the SQLite driver files every failed step as a connection error. Only
    // Database::open decides that a connection failed.
    const Kind kind = isUniqueClash(error) ? Kind::UniqueViolation : Kind::Other;
    const QString text = userText(error);
    DbError result(text, kind, error.nativeErrorCode(),
                   causeOf(engine, error.nativeErrorCode(), error.databaseText(), false));
    result.statement_ = statement;
    result.engine_ = engine;
    return result;
}

DbError DbError::connectionFailure(const QSqlError& error, SqlEngine engine)
{
    const QString text = userText(error);
    DbError result(text, Kind::Connection, error.nativeErrorCode(),
                   causeOf(engine, error.nativeErrorCode(), error.databaseText(), true));
    result.engine_ = engine;
    return result;
}

DbError DbError::asConnectionFailure() const
{
    DbError result(message_, Kind::Connection, nativeCode_, cause_);
    result.statement_ = statement_;
    result.engine_ = engine_;
    return result;
}

} // namespace orb
