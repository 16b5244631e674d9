#include "teamwork/reallocation/ReallocationService.h"

#include "core/rawdata/RawDataService.h"
#include "customers/records/CustomerService.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

#include <QSqlQuery>

namespace orb {

QString ReallocationService::noTargetMessage() { return QStringLiteral("请选择分配给谁呵。"); }
QString ReallocationService::noRowsMessage() { return QStringLiteral("请先选定要调配的记录。"); }
QString ReallocationService::doneMessage() { return QStringLiteral("调配成功"); }

QString ReallocationService::checked(const QList<qint64>& ids, const QString& target)
{
    const QString to = target.trimmed();
    if (to.isEmpty())
        throw UserRefusal(noTargetMessage());
    if (ids.isEmpty())
        throw UserRefusal(noRowsMessage());
    return to;
}

void ReallocationService::moveOpportunities(const QList<qint64>& optyIds, const QString& target)
{
    const QString to = checked(optyIds, target);
    Transaction tx(db_);
    CustomerService customers(db_);
    for (qint64 id : optyIds) {
        // The old seller is taken by the UPDATE itself: a concurrent move of the same row waits
        // for this one and then sees its result.
        db_.exec(QStringLiteral("UPDATE opportunity SET lastman = sellman, sellman = ? "
                                "WHERE optyID = ?"),
                 {to, id});
        QSqlQuery row = db_.query(
            QStringLiteral("SELECT custID, lastman FROM opportunity WHERE optyID = ?"), {id});
        if (!row.next())
            continue; // deleted since the list was read
        customers.opportunityReassigned(row.value(0).toLongLong(), to,
                                        row.value(1).toString().trimmed());
    }
    tx.commit();
}

void ReallocationService::moveOrders(const QList<qint64>& orderIds, const QString& target)
{
    const QString to = checked(orderIds, target);
    Transaction tx(db_);
    for (qint64 id : orderIds)
        db_.exec(QStringLiteral("UPDATE orders SET lastman = nowman, nowman = ? WHERE orderID = ?"),
                 {to, id});
    tx.commit();
}

void ReallocationService::moveRawData(const QList<qint64>& matlIds, const QString& target)
{
    RawDataService(db_).reassign(matlIds, checked(matlIds, target));
}

void ReallocationService::moveSources(const QList<qint64>& sourceIds, const QString& target)
{
    const QString to = checked(sourceIds, target);
    Transaction tx(db_);
    for (qint64 id : sourceIds)
        db_.exec(QStringLiteral("UPDATE source SET collectman = ? WHERE sourceID = ?"), {to, id});
    tx.commit();
}

} // namespace orb
