/*
 * Reads what the new-order dialog needs and writes the order it describes. insert and update both
 * check the input first, take the common values from columns() and add the customer's part
 * themselves before handing the map to OrderService. insert wraps the customer look-up or
 * conversion, the order and the customer's new step in one transaction. The free functions at the
 * end prepare the context for an order from an opportunity and reload order lists after a save.
 */
#include "orders/entry/NewOrder.h"

#include "core/baseinfo/OptionLists.h"
#include "core/session/Rights.h"
#include "customers/contacts/ContactPersonService.h"
#include "customers/records/CustomerService.h"
#include "opportunities/entry/EntryCommon.h"
#include "opportunities/records/OpportunityService.h"
#include "orders/records/OrderService.h"
#include "platform/NumberText.h"
#include "platform/TrimmedText.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"
#include "platform/db/TruthValue.h"

#include <QSqlQuery>

namespace orb {

// The rep is read once and trimmed here, so a later change of the session's rep does not reach
// this object. The database is held by reference and must outlive it.
NewOrderEntry::NewOrderEntry(Database& db, const Session& session)
    : db_(db)
    , session_(session)
    , rep_(trimmedText(session.currentRep()))
{
}

QString NewOrderEntry::customerRequiredMessage() { return QStringLiteral("<客户>是必填项。"); }
QString NewOrderEntry::addedMessage() { return QStringLiteral("已加入了一张新订单"); }
QString NewOrderEntry::pauseCaption() { return QStringLiteral("暂停提示"); }
QString NewOrderEntry::pauseCustomerQuestion()
{
    return QStringLiteral("产生了新订单后,要暂停这个客户的跟踪吗? ");
}
QString NewOrderEntry::pauseOpportunityQuestion()
{
    return QStringLiteral("产生了新订单后,要暂停这个商机的跟踪吗? ");
}

CustomerLookup NewOrderEntry::lookup() const
{
    return CustomerLookup(db_, rep_, LookupScope::Own);
}

std::optional<OrderCustomer> NewOrderEntry::customer(qint64 custID)
{
    // Values are read by position, so the column order here must match the member order of
    // OrderCustomer below.
    QueryRows row = db_.query(QStringLiteral("SELECT custID, namefull, nameshort, province, city, "
                                             "calling, keyman FROM customer WHERE custID = ?"),
                              {custID});
    if (!row.next())
        return std::nullopt;
    return OrderCustomer{row.value(0).toLongLong(), trimmedValue(row.value(1)),
                         trimmedValue(row.value(2)), trimmedValue(row.value(3)),
                         trimmedValue(row.value(4)), trimmedValue(row.value(5)),
                         trimmedValue(row.value(6))};
}

QStringList NewOrderEntry::contactNames(qint64 custID)
{
    return entry::contactNames(db_, custID);
}

QString NewOrderEntry::chooseTracker(const QString& region)
{
    return entry::chooseAssignee(db_, HandoverKind::Order, rep_, region);
}

bool NewOrderEntry::mayPrint()
{
    return repHasFlag(db_, rep_, QStringLiteral("print8"));
}

QString NewOrderEntry::firstCarryStep()
{
    const QStringList steps = loadOptionList(db_, QStringLiteral("跟单进程"));
    // first() must not be called on an empty list, hence the test.
    return steps.isEmpty() ? QString() : steps.first();
}

// Holds only what comes straight from the dialog. The customer id, short name, province, region
// and industry are left out because their source depends on the mode; the callers add them.
QVariantMap NewOrderEntry::columns(const NewOrderInput& input) const
{
    QVariantMap c = {
        {QStringLiteral("orderno"), input.orderno},
        {QStringLiteral("namefull"), input.namefull},
        {QStringLiteral("carrystep"), input.carrystep},
        {QStringLiteral("nowman"), input.nowman},
        {QStringLiteral("contactman"), input.contactman},
        {QStringLiteral("backdate"), dateFromText(input.backdate)},
        {QStringLiteral("setdate"), dateFromText(input.setdate)},
        {QStringLiteral("description"), input.description},
        {QStringLiteral("product"), input.product},
        {QStringLiteral("tlsum"), input.tlsum},
        {QStringLiteral("tlmoney"), input.tlmoney},
    };
    // All fifteen fields are always written. With three texts given, field1 to field3 take them
    // and field4 to field15 become empty, so an update also clears old contents.
    for (int i = 0; i < 15; ++i)
        c.insert(QStringLiteral("field%1").arg(i + 1),
                 i < input.fields.size() ? input.fields.at(i) : QString());
    return c;
}

OrderCustomer NewOrderEntry::requireCustomer(qint64 custID)
{
    // Only the customer actually taken counts, never a second look-up by name.
    const std::optional<OrderCustomer> c = custID > 0 ? customer(custID) : std::nullopt;
    // No id and an id whose customer row is gone end in the same refusal.
    if (!c)
        throw UserRefusal(customerRequiredMessage());
    return *c;
}

void NewOrderEntry::requireTotals(const NewOrderInput& input) const
{
    for (const QString& total : {input.tlsum, input.tlmoney}) {
        // A blank total is allowed; requireNumber is called for its check alone and its result is
        // not used.
        if (!trimmedText(total).isEmpty())
            requireNumber(total);
    }
}

SavedOrder NewOrderEntry::insert(NewOrderMode mode, const NewOrderInput& input, qint64 matlID)
{
    // In raw-data mode this name is also the key for finding the customer and becomes the short
    // name, so it is required even when an id is given.
    if (trimmedText(input.namefull).isEmpty())
        throw UserRefusal(customerRequiredMessage());
    requireTotals(input);

    QVariantMap values = columns(input);
    // Opened before the raw-data mark is read, so that the mark, the conversion and the order
    // belong to one unit of work.
    Transaction tx(db_);
    qint64 custID = 0;
    if (mode == NewOrderMode::RawData) {
        // No mark means there is no record to take the order from, which is a different refusal
        // from a missing customer.
        const std::optional<QString> mark = entry::rawDataMark(db_, matlID);
        if (!mark)
            throw UserRefusal(entry::rawDataCustomerMissing());
        // Only an unconverted record creates a customer. Otherwise a second order from the same
        // record would create that customer again.
        if (*mark == entry::rawDataUnconverted()) {
            custID = entry::convertRawData(
                db_, matlID, rep_, CustomerState::rawDataConversion(CustomerStep::Closed, rep_));
        } else {
            // A taken customer wins over the name: with custID 57 the name is not looked up. With
            // custID 0 the full name is searched, and no match leaves 0, which is refused below.
            custID = input.custID > 0
                         ? input.custID
                         : ContactPersonService(db_).customerIdByFullName(trimmedText(input.namefull))
                               .value_or(0);
            if (custID == 0)
                throw UserRefusal(customerRequiredMessage());
        }
        values.insert(QStringLiteral("nameshort"), input.namefull);
        values.insert(QStringLiteral("city"), input.city);
        values.insert(QStringLiteral("calling"), input.calling);
    } else {
        // Short name, province, region and industry come from the customer row, so the dialog's
        // own region and industry are ignored here.
        const OrderCustomer c = requireCustomer(input.custID);
        custID = c.custID;
        values.insert(QStringLiteral("nameshort"), c.nameshort);
        values.insert(QStringLiteral("province"), c.province);
        values.insert(QStringLiteral("city"), c.city);
        values.insert(QStringLiteral("calling"), c.calling);
    }
    // Set after both branches, since a conversion produces the id only at that point.
    values.insert(QStringLiteral("custID"), custID);
    const qint64 orderID = OrderService(db_, session_).create(values);
    // A customer made from the record is 成交 already; a converted record's customer keeps its
    // step.
    if (mode != NewOrderMode::RawData)
        CustomerService(db_).orderSaved(custID);
    // Has to come after the customer's step is saved. An exception on the way here skips the
    // commit.
    tx.commit();
    return {orderID, custID};
}

void NewOrderEntry::update(qint64 orderID, const NewOrderInput& input)
{
    if (trimmedText(input.namefull).isEmpty())
        throw UserRefusal(customerRequiredMessage());
    requireTotals(input);
    // Unlike insert, this takes no mode and has no look-up by name, so an order first made from
    // raw data also needs the customer's id here.
    const OrderCustomer c = requireCustomer(input.custID);
    QVariantMap values = columns(input);
    values.insert(QStringLiteral("custID"), c.custID);
    values.insert(QStringLiteral("nameshort"), c.nameshort);
    values.insert(QStringLiteral("province"), c.province);
    values.insert(QStringLiteral("city"), c.city);
    values.insert(QStringLiteral("calling"), c.calling);
    values.insert(QStringLiteral("salesman"), rep_);
    // Year and month are derived from the order date, so they are rewritten with it; otherwise a
    // changed date would leave the old period on the order.
    const QDate orderDate = dateFromText(input.setdate);
    values.insert(QStringLiteral("orderyear"), orderYearText(orderDate));
    values.insert(QStringLiteral("ordermonth"), orderMonthText(orderDate));
    // A cleared total is stored as the number 0 instead of an empty text; a filled one stays as
    // typed.
    for (const char* total : {"tlsum", "tlmoney"}) {
        const QString key = QLatin1String(total);
        if (trimmedText(values.value(key).toString()).isEmpty())
            values.insert(key, 0.0);
    }
    OrderService(db_, session_).update(orderID, values);
}

void NewOrderEntry::pauseCustomer(qint64 custID)
{
    CustomerService(db_).pausedAfterOrder(custID);
}

void NewOrderEntry::endOpportunity(qint64 optyID)
{
    // Only the state is in the map.
    OpportunityService(db_, session_)
        .update(optyID, {{QStringLiteral("state"), opportunityStateText(OpportunityState::Ended)}});
}

std::optional<NewOrderContext> opportunityOrderContext(Database& db, qint64 optyID)
{
    QueryRows row = db.query(QStringLiteral("SELECT custID, contactman, product, sellsum FROM "
                                            "opportunity WHERE optyID = ?"),
                             {optyID});
    if (!row.next())
        return std::nullopt;
    NewOrderContext c;
    // A NULL customer stays unset, so the dialog can tell it from an id.
    if (!row.value(0).isNull())
        c.custID = row.value(0).toLongLong();
    c.optyID = optyID;
    c.contactman = trimmedValue(row.value(1));
    c.product = trimmedValue(row.value(2));
    // An opportunity without a forecast gives an empty text, not a zero.
    c.forecast = row.value(3).isNull() ? QString() : numberText(row.value(3).toDouble());
    return c;
}

void openTrackedOrders(Dataset& list, const QString& rep)
{
    list.close();
    list.open(QStringLiteral("SELECT * FROM orders WHERE nowman = ? ORDER BY orderID"),
              {trimmedText(rep)});
    // Ordered by id, the last row is the order with the highest id. On an empty list the index
    // would be -1, so the row is left alone.
    if (list.count() > 0)
        list.setCurrentRow(list.count() - 1);
}

void openOrderAlone(Dataset& list, qint64 orderID)
{
    list.close();
    list.open(QStringLiteral("SELECT * FROM orders WHERE orderID = ?"), {orderID});
}

void openCustomerOrders(Dataset& list, qint64 custID)
{
    list.close();
    list.open(QStringLiteral("SELECT * FROM orders WHERE custID = ? ORDER BY orderID"), {custID});
    if (list.count() > 0)
        list.setCurrentRow(list.count() - 1);
}

} // namespace orb
