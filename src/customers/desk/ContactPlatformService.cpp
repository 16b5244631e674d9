/*
 * Checks, stores and reads back what the contact platform keeps about a customer. Dates arrive as
 * typed text and pass checkedDate first, which throws ContactRefused before a write starts.
 * Customer columns go through CustomerService and contact records through ContactService. Where
 * both change, a Transaction holds them together, and lastdate is read again before the commit so
 * that callers get the stored value.
 */
#include "customers/desk/ContactPlatformService.h"

#include "customers/records/CustomerService.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/db/TruthValue.h"

#include <QSqlQuery>

namespace orb {

namespace {

const QString backdateColumn = QStringLiteral("backdate");
const QString followstepColumn = QStringLiteral("followstep");
const QString lastdateColumn = QStringLiteral("lastdate");

} // namespace

// The name is trimmed once, so ContactService and the xsdb lookup in confirmsLeaving use the same
// text.
ContactPlatformService::ContactPlatformService(Database& db, const QString& currentRep)
    : db_(db)
    , rep_(trimmedText(currentRep))
{
}

QString ContactPlatformService::invalidDateMessage() { return QStringLiteral("日期格式不正确。"); }

QDate ContactPlatformService::checkedDate(const QString& text)
{
    const QDate date = dateFromText(text);
    if (!date.isValid())
        throw ContactRefused(invalidDateMessage());
    return date;
}

// A person who is found is returned as stored, even with blank numbers; the customer's row is read
// only when there is no such person. Its columns are selected in the field order of PersonPhones,
// with add1 third as the mobile number. An unknown customer gives empty phones.
PersonPhones ContactPlatformService::phonesFor(qint64 custID, const QString& person)
{
    if (std::optional<PersonPhones> phones = ContactPersonService(db_).findPhones(custID, person))
        return *phones;
    QueryRows row = db_.query(
        QStringLiteral("SELECT tel, fax, add1, email FROM customer WHERE custID = ?"), {custID});
    if (!row.next())
        return {};
    return {trimmedValue(row.value(0)), trimmedValue(row.value(1)), trimmedValue(row.value(2)),
            trimmedValue(row.value(3))};
}

QDate ContactPlatformService::lastdate(qint64 custID)
{
    return toDate(db_.scalar(QStringLiteral("SELECT lastdate FROM customer WHERE custID = ?"), {custID}));
}

QVariantMap ContactPlatformService::save(qint64 custID, const QString& backdate,
                                         const std::optional<NewContactRecord>& record,
                                         const QDateTime& now)
{
    const QDate date = checkedDate(backdate);
    Transaction tx(db_);
    QVariantMap written = {{backdateColumn, date}};
    CustomerService(db_).updateFields(custID, written);
    if (record) {
        NewContactRecord r = *record;
        // The record is copied so that its custID can be set to the customer being saved, whatever
        // the caller left in it.
        r.custID = custID;
        ContactService(db_, rep_).insert(r, now);
        written.insert(lastdateColumn, boundDate(lastdate(custID)));
    }
    tx.commit();
    return written;
}

QDate ContactPlatformService::setBackdate(qint64 custID, const QString& backdate)
{
    const QDate date = checkedDate(backdate);
    CustomerService(db_).updateFields(custID, {{backdateColumn, date}});
    return date;
}

QString ContactPlatformService::setFollowStep(qint64 custID, const QString& followstep)
{
    const QString step = trimmedText(followstep);
    CustomerService(db_).updateFields(custID, {{followstepColumn, step}});
    return step;
}

QVariantMap ContactPlatformService::confirmLeave(qint64 custID, const QString& backdate,
                                                 const QString& followstep)
{
    const QVariantMap written = {{backdateColumn, checkedDate(backdate)},
                                 {followstepColumn, trimmedText(followstep)}};
    CustomerService(db_).updateFields(custID, written);
    return written;
}

QDate ContactPlatformService::correct(qint64 contactID, const ContactCorrection& correction)
{
    // Called only for its refusal; the correction itself goes on with the typed text.
    checkedDate(correction.contactdate);
    Transaction tx(db_);
    // Read before the correction, because the caller gives only the contactID and the customer is
    // needed for lastdate. If no such record is stored, the returned date is invalid.
    const std::optional<ContactRecord> stored = ContactService(db_, rep_).record(contactID);
    ContactService(db_, rep_).correct(contactID, correction);
    const QDate newest = stored ? lastdate(stored->custID) : QDate();
    tx.commit();
    return newest;
}

QDate ContactPlatformService::remove(std::optional<qint64> contactID, qint64 custID)
{
    Transaction tx(db_);
    if (contactID)
        ContactService(db_, rep_).remove(*contactID);
    // A record already gone leaves the customer's date as the newest record has it.
    ContactService(db_, rep_).applyLastContactRule(custID);
    const QDate newest = lastdate(custID);
    tx.commit();
    return newest;
}

QDate ContactPlatformService::healLastdate(qint64 custID)
{
    // A customer without records keeps the date it has.
    if (db_.scalar(QStringLiteral("SELECT MAX(contactdate) FROM contact WHERE custID = ?"), {custID})
            .isNull())
        return lastdate(custID);
    Transaction tx(db_);
    ContactService(db_, rep_).applyLastContactRule(custID);
    const QDate newest = lastdate(custID);
    tx.commit();
    return newest;
}

std::optional<qint64> ContactPlatformService::newestReminder(qint64 custID)
{
    return idOrNone(db_.scalar(QStringLiteral("SELECT MAX(id) FROM mywarn WHERE custID = ?"), {custID}));
}

QDate ContactPlatformService::storedBackdate(qint64 custID)
{
    return toDate(db_.scalar(QStringLiteral("SELECT backdate FROM customer WHERE custID = ?"), {custID}));
}

// Several users rows may share one xsdb; the ordering puts the lowest userID first, so the answer
// does not vary between calls.
bool ContactPlatformService::confirmsLeaving()
{
    return toBool(db_.scalar(
        QStringLiteral("SELECT backcust FROM users WHERE xsdb = ? ORDER BY userID"), {rep_}));
}

} // namespace orb
