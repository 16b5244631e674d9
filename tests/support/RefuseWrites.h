#pragma once

#include <QString>

namespace orb {
class Database;
}

namespace orb::test {

// Makes the database refuse one kind of write to a table, for the rows that match `condition`
// (SQL over NEW, or OLD for a delete), the way a full disk or a lost connection would refuse it:
// a trigger on SQLite, a trigger function on PostgreSQL. `operation` is INSERT, UPDATE or
// DELETE; one refusal per table and operation. Throws DbError when the trigger cannot be made.
void refuseWrites(Database& db, const QString& table, const QString& operation,
                  const QString& condition = QStringLiteral("1 = 1"),
                  const QString& message = QStringLiteral("refused"));

// Takes the refusal of refuseWrites() away again.
void allowWrites(Database& db, const QString& table, const QString& operation);

// Makes the database refuse every insert into `table` whose `column` holds `value`.
void refuseInsert(Database& db, const QString& table, const QString& column,
                  const QString& value);

} // namespace orb::test
