#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

namespace orb {

class Database;

// Inserts many rows of one table, a hundred rows a statement (a server's round trip per row
// would be most of the time of a large import). `table` and `columns` must be names the caller
// checked, never a user's text; each row holds one bound value per column. `done(n, total)`
// hears after each statement. Returns the rows inserted; throws DbError at the first failure.
int insertRowsBatched(Database& db, const QString& table, const QStringList& columns,
                      const QList<QVariantList>& rows,
                      const std::function<void(int done, int total)>& done = {});

} // namespace orb
