#include "platform/db/StatementCancel.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

namespace orb {

StatementCancel::StatementCancel(const QSqlDatabase& connection)
{
    const QSqlDriver* driver = connection.driver();
    const QVariant handle = driver && connection.isOpen() ? driver->handle() : QVariant();
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return;
    if (PGconn* pg = *static_cast<PGconn* const*>(handle.constData()))
        cancel_ = PQgetCancel(pg);
}

StatementCancel::~StatementCancel()
{
    if (cancel_)
        PQfreeCancel(cancel_);
}

bool StatementCancel::cancel() const
{
    if (!cancel_)
        return false;
    char error[256] = {};
    // PQcancel, unlike PQrequestCancel, touches neither the connection nor anything shared.
    return PQcancel(cancel_, error, int(sizeof error)) == 1;
}

} // namespace orb
