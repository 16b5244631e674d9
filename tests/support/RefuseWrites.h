#pragma once

#include <QString>

namespace orb {
class Database;
}

namespace orb::test {

// Makes the database refuse every insert into `table` whose `column` holds `value`, the way a
// failing disk or a broken connection would refuse any write. One refusal per table. Throws
// DbError when the trigger cannot be made.
void refuseInsert(Database& db, const QString& table, const QString& column,
                  const QString& value);

} // namespace orb::test
