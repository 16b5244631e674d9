/*
 * Keeps the rules of the orders table: what a new order is filled with, which columns a caller may
 * write, and what is deleted along with an order. Callers pass maps from column to value, which
 * are checked against a list of permitted columns before anything is written. create, update and
 * remove each open a Transaction and commit as the last step, so an exception on the way leaves
 * the work uncommitted. update and remove first call customerOf, which refuses an order that is
 * gone.
 */
#include "orders/records/OrderService.h"

#include "core/reminders/ReminderService.h"
#include "core/schema/RecordWriter.h"
#include "core/session/Session.h"
#include "customers/records/CustomerService.h"
#include "platform/Clock.h"
#include "platform/TrimmedText.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/IdAllocator.h"
#include "platform/db/Transaction.h"
#include "platform/db/TruthValue.h"

#include <QSqlQuery>

#include <algorithm>

namespace orb {

namespace {

const QString ordersTable = QStringLiteral("orders");
const QString ordersKey = QStringLiteral("orderID");

// Built on the first call and shared from then on; both column lists are derived from it.
const RecordWriter& ordersWriter()
{
    static const RecordWriter writer(ordersTable);
    return writer;
}

// A typed total: empty means 0.
QVariant totalOrZero(const QVariant& value)
{
    // Null, empty and blank texts become 0.0. Another value passes through as it is, so "12.5" is
    // still text when it reaches the writer.
    if (value.isNull() || trimmedText(value.toString()).isEmpty())
        return 0.0;
    return value;
}

} // namespace

// An invalid date gives empty text, which create stores for an order without a usable order date.
QString orderYearText(const QDate& date)
{
    return date.isValid() ? QString::number(date.year()) : QString();
}

QString orderMonthText(const QDate& date)
{
    return date.isValid() ? QString::number(date.month()) : QString();
}

// The rep is copied here, so a later change in the session does not reach an existing service
// object.
OrderService::OrderService(Database& db, const Session& session)
    : db_(db)
    , rep_(trimmedText(session.currentRep()))
{
}

QString OrderService::runningState() { return QStringLiteral("正进行"); }
QString OrderService::notPaidBack() { return QStringLiteral("未回款"); }
QString OrderService::orderGoneMessage() { return QStringLiteral("这个订单已被删除。"); }

QVariantMap OrderService::presets()
{
    // Read once, so both dates come from the same day even around midnight. On 31 December
    // backdate falls on 1 January of the next year.
    const QDate today = Clock::today();
    return {{QStringLiteral("setdate"), today}, {QStringLiteral("backdate"), today.addDays(1)}};
}

const QStringList& OrderService::creationColumns()
{
    // The tracking dialog, reallocation and payment write the others later; `amount` nothing
    // writes.
    static const QStringList columns = ordersWriter().columnsExcept(
        {ordersKey, QStringLiteral("state"), QStringLiteral("moneyback"),
         QStringLiteral("orderyear"), QStringLiteral("ordermonth"), QStringLiteral("xsdb"),
         QStringLiteral("salesman"), QStringLiteral("mbdate"), QStringLiteral("goodout"),
         QStringLiteral("followsay"), QStringLiteral("lastman"), QStringLiteral("amount")});
    return columns;
}

// orderyear and ordermonth are writable here because update derives nothing: a caller that changes
// setdate has to pass them as well.
const QStringList& OrderService::updateColumns()
{
    static const QStringList columns = ordersWriter().columnsExcept(
        {ordersKey, QStringLiteral("xsdb"), QStringLiteral("amount")});
    return columns;
}

qint64 OrderService::customerOf(qint64 orderID)
{
    QueryRows row =
        db_.query(QStringLiteral("SELECT custID FROM orders WHERE orderID = ?"), {orderID});
    if (!row.next())
        throw UserRefusal(orderGoneMessage());
    return row.value(0).toLongLong();
}

// Later inserts replace earlier ones under the same key, so the order is presets, then the
// caller's fields, then the derived and fixed values.
qint64 OrderService::create(const QVariantMap& fields)
{
    ordersWriter().requireColumns(fields, creationColumns());
    QVariantMap values = presets();
    values.insert(QStringLiteral("nowman"), rep_);
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        values.insert(ordersWriter().column(it.key()), it.value());
    // Taken after the caller's fields are in, so a given setdate of 2023-12-31 yields "2023" and
    // "12" whatever today is.
    const QDate orderDate = toDate(values.value(QStringLiteral("setdate")));
    values.insert(QStringLiteral("orderyear"), orderYearText(orderDate));
    values.insert(QStringLiteral("ordermonth"), orderMonthText(orderDate));
    values.insert(QStringLiteral("state"), runningState());
    values.insert(QStringLiteral("moneyback"), notPaidBack());
    // A total left out of the fields reads as a null value here and is stored as 0 too.
    values.insert(QStringLiteral("tlsum"), totalOrZero(values.value(QStringLiteral("tlsum"))));
    values.insert(QStringLiteral("tlmoney"), totalOrZero(values.value(QStringLiteral("tlmoney"))));
    values.insert(QStringLiteral("salesman"), rep_);
    values.insert(QStringLiteral("xsdb"), rep_);

    Transaction tx(db_);
    // Ids start at 1: orderID 0 opens an empty row set in the lists, never an order.
    const qint64 orderID = std::max<qint64>(1, IdAllocator::next(db_, ordersTable, ordersKey));
    values.insert(ordersKey, orderID);
    ordersWriter().insert(db_, values);
    tx.commit();
    return orderID;
}

void OrderService::update(qint64 orderID, const QVariantMap& fields)
{
    ordersWriter().requireColumns(fields, updateColumns());
    Transaction tx(db_);
    // Called for its refusal alone: an UPDATE for a missing id would match no row and raise no
    // error.
    customerOf(orderID);
    ordersWriter().update(db_, ordersKey, orderID, fields);
    tx.commit();
}

RemovedOrder OrderService::remove(qint64 orderID)
{
    Transaction tx(db_);
    RemovedOrder removed;
    // Read first, because the customer can no longer be looked up once the row is deleted.
    removed.custID = customerOf(orderID);
    // What hangs on the id goes with it: the largest id is handed out again after the newest
    // order is deleted.
    db_.exec(QStringLiteral("DELETE FROM orderproduct WHERE orderID = ?"), {orderID});
    ReminderService(db_).removeOrderFollowUps(orderID);
    db_.exec(QStringLiteral("DELETE FROM orders WHERE orderID = ?"), {orderID});
    // Has to follow the DELETE, so that the deleted order no longer counts among the customer's
    // orders.
    removed.customerBackToPotential = CustomerService(db_).orderDeleted(removed.custID);
    tx.commit();
    return removed;
}

} // namespace orb
