#include "support/RefuseWrites.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace orb::test {

namespace {

QString refusalName(const QString& table, const QString& operation)
{
    return QStringLiteral("refuse_%1_%2").arg(table, operation.toLower());
}

// The statements run unprepared: PostgreSQL takes no prepared DDL.
void runUnprepared(Database& db, const QStringList& statements)
{
    QSqlQuery query(db.connection());
    for (const QString& sql : statements) {
        if (!query.exec(sql))
            throw DbError::fromSqlError(query.lastError(), db.engine(), sql);
    }
}

} // namespace

void refuseWrites(Database& db, const QString& table, const QString& operation,
                  const QString& condition, const QString& message)
{
    // The names and texts are the calling test's own.
    const QString name = refusalName(table, operation);
    QStringList statements;
    if (db.engine() == SqlEngine::SQLite) {
        statements << QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 WHEN %4 "
                                     "BEGIN SELECT RAISE(ABORT, '%5'); END")
                          .arg(name, operation, table, condition, message);
    } else {
        statements << QStringLiteral("CREATE FUNCTION %1() RETURNS trigger AS $f$ BEGIN "
                                     "IF %2 THEN RAISE EXCEPTION '%3'; END IF; "
                                     "IF TG_OP = 'DELETE' THEN RETURN OLD; END IF; RETURN NEW; "
                                     "END $f$ LANGUAGE plpgsql")
                          .arg(name, condition, message)
                   << QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW "
                                     "EXECUTE FUNCTION %1()")
                          .arg(name, operation, table);
    }
    runUnprepared(db, statements);
}

void allowWrites(Database& db, const QString& table, const QString& operation)
{
    const QString name = refusalName(table, operation);
    if (db.engine() == SqlEngine::SQLite)
        runUnprepared(db, {QStringLiteral("DROP TRIGGER %1").arg(name)});
    else
        runUnprepared(db, {QStringLiteral("DROP TRIGGER %1 ON %2").arg(name, table),
                           QStringLiteral("DROP FUNCTION %1()").arg(name)});
}

void refuseInsert(Database& db, const QString& table, const QString& column,
                  const QString& value)
{
    QString literal = value;
    literal.replace(QLatin1Char('\''), QStringLiteral("''"));
    refuseWrites(db, table, QStringLiteral("INSERT"),
                 QStringLiteral("NEW.%1 = '%2'").arg(column, literal));
}

} // namespace orb::test
