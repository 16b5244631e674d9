#include "platform/db/StatementCancel.h"

#include "platform/db/ServerSilence.h"

#include <QSqlDatabase>

#include <libpq-fe.h>

namespace orb {

StatementCancel::StatementCancel(const QSqlDatabase& connection)
{
    if (PGconn* pg = postgresHandle(connection))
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
