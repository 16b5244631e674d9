/*
 * Turns what a dialog's fields hold into opportunity rows and keeps the customer and the raw-data
 * record in step with them. The three saves check the numbers before writing, then differ in what
 * surrounds the insert: save can also rewrite a stored row, createForCustomer leaves the work to
 * OpportunityService, and createFromRawData finds or makes the customer first. Values travel as
 * the column map built by NewOpportunityInput::columns. The two saves with several steps hold one
 * transaction up to their commit, so a refusal thrown midway leaves nothing written.
 */
#include "opportunities/entry/NewOpportunity.h"

#include "core/reminders/ReminderService.h"
#include "opportunities/entry/EntryCommon.h"
#include "core/session/Session.h"
#include "customers/contacts/ContactPersonService.h"
#include "customers/records/CustomerService.h"
#include "opportunities/records/OpportunityService.h"
#include "platform/Clock.h"
#include "platform/NumberText.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"
#include "platform/db/TruthValue.h"

#include <QSqlQuery>

namespace orb {

QVariantMap NewOpportunityInput::columns() const
{
    // The keys are column names, so an entry added here is written by inserts and rewrites alike.
    // The two dates are parsed from their texts here; the other values go in as typed.
    QVariantMap c = {
        {QStringLiteral("namefull"), namefull},
        {QStringLiteral("nameshort"), nameshort},
        {QStringLiteral("city"), city},
        {QStringLiteral("calling"), calling},
        {QStringLiteral("contactman"), contactman},
        {QStringLiteral("sellsum"), sellsum},
        {QStringLiteral("setdate"), dateFromText(setdate)},
        {QStringLiteral("backdate"), dateFromText(backdate)},
        {QStringLiteral("sellstep"), sellstep},
        {QStringLiteral("sellman"), sellman},
        {QStringLiteral("importance"), importance},
        {QStringLiteral("sussrate"), sussrate},
        {QStringLiteral("source"), source},
        {QStringLiteral("description"), description},
        {QStringLiteral("product"), product},
    };
    // Ten columns are put in whatever the list's length: with three entries, field1 to field3 take
    // them and field4 to field10 are written as empty text. Entries past the tenth are ignored.
    for (int i = 0; i < 10; ++i)
        c.insert(QStringLiteral("field%1").arg(i + 1), i < fields.size() ? fields.at(i) : QString());
    return c;
}

// The rep is read once, so look-ups, the choice of seller and the setman column use the same name
// for the life of the object.
NewOpportunityEntry::NewOpportunityEntry(Database& db, const Session& session)
    : db_(db)
    , session_(session)
    , rep_(session.currentRep())
{
}

QString NewOpportunityEntry::emptyNameMessage() { return QStringLiteral("<客户全称>不能为空。"); }
QString NewOpportunityEntry::savedMessage() { return QStringLiteral("保存了新的商机信息."); }
QString NewOpportunityEntry::addedMessage() { return QStringLiteral("已加入了一个新的商机."); }
QString NewOpportunityEntry::rawDataCustomerMissing() { return entry::rawDataCustomerMissing(); }

CustomerLookup NewOpportunityEntry::lookup() const
{
    return CustomerLookup(db_, rep_, LookupScope::Own);
}

std::optional<FoundCustomer> NewOpportunityEntry::customerById(qint64 custID)
{
    return lookup().byId(custID);
}

QStringList NewOpportunityEntry::contactNames(qint64 custID)
{
    return entry::contactNames(db_, custID);
}

QString NewOpportunityEntry::chooseSeller(const QString& region)
{
    return entry::chooseAssignee(db_, HandoverKind::Opportunity, rep_, region);
}

// Blank text means "not given" and passes. Anything else must satisfy requireNumber, whose
// exception ends the save.
void NewOpportunityEntry::requireNumbers(const NewOpportunityInput& input) const
{
    if (!trimmedText(input.sellsum).isEmpty())
        requireNumber(input.sellsum);
    if (!trimmedText(input.sussrate).isEmpty())
        requireNumber(input.sussrate);
}

qint64 NewOpportunityEntry::save(const NewOpportunityInput& input, qint64 optyID)
{
    if (trimmedText(input.namefull).isEmpty())
        throw UserRefusal(emptyNameMessage());
    requireNumbers(input);

    // Works on a copy because the industry comes from the customer: whatever calling the caller
    // filled in is not written.
    NewOpportunityInput values = input;
    values.calling = trimmedValue(
        db_.scalar(QStringLiteral("SELECT calling FROM customer WHERE custID = ?"), {input.custID}));

    OpportunityService opportunities(db_, session_);
    Transaction tx(db_);
    if (optyID == 0) {
        // The new id replaces the 0, so a caller that passes the returned id to its next save
        // rewrites this row instead of inserting a second one.
        optyID = opportunities.create(input.custID, values.columns());
    } else {
        // columns() leaves out the customer and setman, so a rewrite adds them: the row can move
        // to another customer, and setman becomes the current rep whatever was stored before. The
        // customer is changed by a separate call, inside the same transaction.
        QVariantMap columns = values.columns();
        columns.insert(QStringLiteral("custID"), input.custID);
        columns.insert(QStringLiteral("setman"), rep_);
        opportunities.update(optyID, columns);
        opportunities.customerTakesOpportunity(input.custID, dateFromText(input.backdate));
    }
    tx.commit();
    return optyID;
}

// Unlike save, this neither refuses an empty full name nor replaces the industry: input.calling is
// written as given.
qint64 NewOpportunityEntry::createForCustomer(const NewOpportunityInput& input)
{
    requireNumbers(input);
    return OpportunityService(db_, session_).create(input.custID, input.columns());
}

std::optional<RawDataCustomer> NewOpportunityEntry::rawDataCustomer(qint64 matlID)
{
    QueryRows row = db_.query(
        QStringLiteral("SELECT namefull, calling, city, keyman FROM material WHERE matlID = ?"),
        {matlID});
    if (!row.next())
        return std::nullopt;
    return RawDataCustomer{trimmedValue(row.value(0)), trimmedValue(row.value(1)),
                           trimmedValue(row.value(2)), trimmedValue(row.value(3))};
}

qint64 NewOpportunityEntry::createFromRawData(qint64 matlID, NewOpportunityInput input)
{
    requireNumbers(input);
    Transaction tx(db_);
    // The record is read inside the transaction that later changes it, and its name and mark are
    // taken out before the conversion rewrites the mark.
    QueryRows row = db_.query(QStringLiteral("SELECT * FROM material WHERE matlID = ?"), {matlID});
    if (!row.next())
        throw UserRefusal(rawDataCustomerMissing());
    auto value = [&row](const QString& column) { return trimmedValue(row.value(column)); };
    const QString name = value(QStringLiteral("namefull"));
    const QString converted = value(QStringLiteral("tocust"));

    CustomerService customers(db_);
    qint64 custID = 0;
    if (converted == entry::rawDataConverted()) {
        // 0 stands for "no customer has this full name".
        custID = ContactPersonService(db_).customerIdByFullName(name).value_or(0);
        if (custID == 0)
            throw UserRefusal(rawDataCustomerMissing());
        // These two calls go by name, not by id: if two customers share the full name, both are
        // changed, while the opportunity belongs to the one id found above.
        customers.opportunityRunningForFullName(name);
        ReminderService(db_).removeCustomerFollowUps(name);
    } else if (converted == entry::rawDataUnconverted()) {
        // Joins the transaction opened above, so if the later insert fails, the new customer and
        // the conversion mark are taken back too.
        custID = entry::convertRawData(db_, matlID, rep_, CustomerState::opportunityFromRawData(rep_));
    } else {
        throw UserRefusal(rawDataCustomerMissing());
    }

    // input is the function's own copy, so the caller's values stay as they were. The record's
    // full name serves as the short name too.
    input.custID = custID;
    input.namefull = name;
    input.nameshort = name;
    // This mode sets no call-back date on the customer; its tracking state is written above.
    const qint64 optyID = OpportunityService(db_, session_).createOnly(custID, input.columns());
    tx.commit();
    return optyID;
}

void openSellerOpportunities(Dataset& list, const QString& rep)
{
    list.close();
    list.open(QStringLiteral("SELECT * FROM opportunity WHERE sellman = ? ORDER BY optyID"),
              {trimmedText(rep)});
}

} // namespace orb
