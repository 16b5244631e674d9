#include "support/RefuseWrites.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace orb::test {

void refuseInsert(Database& db, const QString& table, const QString& column,
                  const QString& value)
{
    // Names and the value come from the calling test; PostgreSQL takes no prepared DDL, so the
    // statements run as plain text.
    const QString trigger = QStringLiteral("refuse_%1").arg(table);
    QString literal = value;
    literal.replace(QLatin1Char('\''), QStringLiteral("''"));
    QStringList statements;
    if (db.engine() == SqlEngine::SQLite) {
        statements << QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 WHEN NEW.%3 = '%4' "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                          .arg(trigger, table, column, literal);
    } else {
        statements << QStringLiteral("CREATE FUNCTION %1() RETURNS trigger AS $f$ "
                                     "BEGIN IF NEW.%2 = '%3' THEN RAISE EXCEPTION 'refused'; "
                                     "END IF; RETURN NEW; END $f$ LANGUAGE plpgsql")
                          .arg(trigger, column.toLower(), literal)
                   << QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 "
                                     "FOR EACH ROW EXECUTE FUNCTION %1()")
                          .arg(trigger, table);
    }
    QSqlQuery query(db.connection());
    for (const QString& sql : std::as_const(statements)) {
        if (!query.exec(sql))
            throw DbError::fromSqlError(query.lastError(), db.engine(), sql);
    }
}

} // namespace orb::test
