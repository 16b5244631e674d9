#include "platform/db/Transaction.h"

#include "platform/db/Database.h"

namespace orb {

Transaction::Transaction(Database& db)
    : db_(db)
{
    db_.beginTransaction();
    open_ = true;
}

Transaction::~Transaction()
{
    if (!open_)
        return;
    try {
        db_.rollbackTransaction();
    } catch (const DbError&) {
        // Nothing more can be done on the way out; the connection reports it on next use.
    }
}

void Transaction::commit()
{
    if (!open_)
        return;
    db_.commitTransaction();
    open_ = false;
}

void Transaction::rollback()
{
    if (!open_)
        return;
    open_ = false;
    db_.rollbackTransaction();
}

} // namespace orb
