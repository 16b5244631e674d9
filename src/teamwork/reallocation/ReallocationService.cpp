#include "teamwork/reallocation/ReallocationService.h"

#include "core/rawdata/RawDataService.h"
#include "customers/records/CustomerService.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

#include <QHash>
#include <QMap>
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

namespace {

// Ids go to the database in parts, each well inside both engines' limit of bound values.
constexpr qsizetype idsPerStatement = 500;

QString marks(qsizetype count)
{
    return QStringList(count, QStringLiteral("?")).join(u',');
}

} // namespace

void ReallocationService::moveOpportunities(const QList<qint64>& optyIds, const QString& target)
{
    const QString to = checked(optyIds, target);
    Transaction tx(db_);
    // The previous seller of each customer: that of its opportunity moved last.
    QHash<qint64, QString> previousSellerOf;
    QHash<qint64, qsizetype> movedAt;
    for (qsizetype first = 0; first < optyIds.size(); first += idsPerStatement) {
        const QList<qint64> part = optyIds.mid(first, idsPerStatement);
        QVariantList params = {to};
        for (const qint64 id : part)
            params.append(id);
        // The old seller is taken by the UPDATE itself: a concurrent move of the same row waits
        // for this one and then sees its result.
        db_.exec(QStringLiteral("UPDATE opportunity SET lastman = sellman, sellman = ? "
                                "WHERE optyID IN (%1)")
                     .arg(marks(part.size())),
                 params);
        params.removeFirst();
        QueryRows rows = db_.query(
            QStringLiteral("SELECT optyID, custID, lastman FROM opportunity WHERE optyID IN (%1)")
                .arg(marks(part.size())),
            params);
        while (rows.next()) {
            const qint64 custID = rows.value(1).toLongLong();
            const qsizetype at = first + part.indexOf(rows.value(0).toLongLong());
            if (movedAt.value(custID, -1) < at) {
                movedAt.insert(custID, at);
                previousSellerOf.insert(custID, rows.value(2).toString().trimmed());
            }
        }
    }
    // One statement per previous seller: a team has few.
    QMap<QString, QList<qint64>> customersOf;
    for (auto it = previousSellerOf.cbegin(); it != previousSellerOf.cend(); ++it)
        customersOf[it.value()].append(it.key());
    CustomerService customers(db_);
    for (auto it = customersOf.cbegin(); it != customersOf.cend(); ++it) {
        for (qsizetype first = 0; first < it.value().size(); first += idsPerStatement)
            customers.opportunitiesReassigned(it.value().mid(first, idsPerStatement), to, it.key());
    }
    tx.commit();
}

void ReallocationService::moveOrders(const QList<qint64>& orderIds, const QString& target)
{
    const QString to = checked(orderIds, target);
    const Dialect& dialect = db_.dialect();
    Transaction tx(db_);
    db_.exec(QStringLiteral("UPDATE orders SET lastman = nowman, nowman = ? WHERE orderID IN "
                            "(SELECT id FROM %1 k)")
                 .arg(dialect.keyListTable()),
             {to, dialect.keyListValue(orderIds)});
    tx.commit();
}

void ReallocationService::moveRawData(const QList<qint64>& matlIds, const QString& target)
{
    RawDataService(db_).reassign(matlIds, checked(matlIds, target));
}

void ReallocationService::moveSources(const QList<qint64>& sourceIds, const QString& target)
{
    const QString to = checked(sourceIds, target);
    const Dialect& dialect = db_.dialect();
    Transaction tx(db_);
    db_.exec(QStringLiteral("UPDATE source SET collectman = ? WHERE sourceID IN (SELECT id FROM %1 k)")
                 .arg(dialect.keyListTable()),
             {to, dialect.keyListValue(sourceIds)});
    tx.commit();
}

} // namespace orb
