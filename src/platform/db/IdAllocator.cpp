/*
 * Gives out ids as the largest key plus one: the table is locked first, its maximum read second
 * and the row inserted third, all in one transaction, so no other writer can slip in between.
 */
#include "platform/db/IdAllocator.h"

#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

namespace orb {

qint64 IdAllocator::next(Database& db, const QString& table, const QString& keyColumn)
{
    // Checked before the lock uses the table name; proposed() checks the column.
    if (!Database::isPlainIdentifier(table))
        throw DbError(QStringLiteral("invalid table or column name"));
    db.lockTableForWrite(table);
    return proposed(db, table, keyColumn);
}

qint64 IdAllocator::proposed(Database& db, const QString& table, const QString& keyColumn)
{
    if (!Database::isPlainIdentifier(table) || !Database::isPlainIdentifier(keyColumn))
        throw DbError(QStringLiteral("invalid table or column name"));
    const QVariant largest =
        db.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(keyColumn, table));
    // MAX over no rows is NULL, giving 1; a largest id of 41 gives 42.
    return largest.isNull() ? 1 : largest.toLongLong() + 1;
}

qint64 IdAllocator::insertWithNextId(Database& db, const QString& table, const QString& keyColumn,
                                     const std::function<void(qint64)>& insert)
{
    return insertWithNextId(
        db, [&db, &table, &keyColumn] { return next(db, table, keyColumn); }, insert);
}

qint64 IdAllocator::insertWithNextId(Database& db, const std::function<qint64()>& next,
                                     const std::function<void(qint64)>& insert)
{
    Transaction tx(db);
    const qint64 id = next();
    // If this throws, commit is skipped and no id is returned.
    insert(id);
    tx.commit();
    return id;
}

} // namespace orb
