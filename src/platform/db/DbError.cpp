#include "platform/db/DbError.h"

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

} // namespace

DbError::DbError(const QString& message, Kind kind, const QString& nativeCode)
    : std::runtime_error(message.toStdString())
    , message_(message)
    , kind_(kind)
    , nativeCode_(nativeCode)
{
}

DbError DbError::fromSqlError(const QSqlError& error, const QString& statement)
{
    // Not error.type(): the SQLite driver files every failed step as a connection error. Only
    // Database::open decides that a connection failed.
    const Kind kind = isUniqueClash(error) ? Kind::UniqueViolation : Kind::Other;

    QString text = error.databaseText().trimmed();
    const QString driver = error.driverText().trimmed();
    if (text.isEmpty())
        text = driver;
    if (text.isEmpty())
        text = QStringLiteral("数据库错误");
    DbError result(text, kind, error.nativeErrorCode());
    result.statement_ = statement;
    return result;
}

} // namespace orb
