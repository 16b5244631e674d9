#pragma once

#include <QString>

#include <functional>

namespace orb {

class Database;

// Record ids: one more than the table's largest id (1 on an empty table), taken inside the
// transaction that inserts the record. Taking an id locks the table for writing until that
// transaction ends (Database::lockTableForWrite), so two users saving at once get consecutive
// ids and never the same one.
class IdAllocator {
public:
    // The next id of `table`. Throws DbError outside a transaction: an id read on its own could
    // be taken by somebody else before the insert.
    static qint64 next(Database& db, const QString& table, const QString& keyColumn);

    // The id the next record would get if it were saved now, for a form that shows it before
    // the save. Nothing is reserved: a program that may meet another writer takes next().
    static qint64 proposed(Database& db, const QString& table, const QString& keyColumn);

    // Runs `insert(id)` with the next id inside a transaction (a savepoint when one is already
    // open) and returns the id that was inserted. Every error is thrown, the attempt undone.
    static qint64 insertWithNextId(Database& db, const QString& table, const QString& keyColumn,
                                   const std::function<void(qint64 id)>& insert);
    // The same with an id that `next` takes inside the transaction (through next() above), for
    // records whose ids must also stay clear of ids that other tables keep.
    static qint64 insertWithNextId(Database& db, const std::function<qint64()>& next,
                                   const std::function<void(qint64 id)>& insert);
};

} // namespace orb
