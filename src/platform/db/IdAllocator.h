#pragma once

#include <QString>

#include <functional>

namespace orb {

class Database;

// Record ids: one more than the table's largest id (1 on an empty table), taken inside the
// transaction that inserts the record. The table's unique key catches two users who took the
// same id at once; the loser retries once with a freshly read id.
class IdAllocator {
public:
    // The next id of `table`. Call it inside the inserting transaction.
    static qint64 next(Database& db, const QString& table, const QString& keyColumn);

    // Runs `insert(id)` with the next id inside a transaction (a savepoint when one is already
    // open). On a unique-key clash the attempt is undone and retried once with a new id; any
    // other error, or a second clash, is thrown. Returns the id that was inserted.
    static qint64 insertWithNextId(Database& db, const QString& table, const QString& keyColumn,
                                   const std::function<void(qint64 id)>& insert);
    // The same with an id that `next` reads inside the transaction, for records whose ids must
    // also stay clear of ids that other tables keep.
    static qint64 insertWithNextId(Database& db, const std::function<qint64()>& next,
                                   const std::function<void(qint64 id)>& insert);
};

} // namespace orb
