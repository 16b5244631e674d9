#include "customers/contacts/ContactService.h"

#include "core/schema/LineText.h"
#include "customers/records/CustomerService.h"
#include "customers/records/ReminderTime.h"
#include "platform/db/Database.h"
#include "platform/db/IdAllocator.h"
#include "platform/db/Transaction.h"
#include "platform/db/TruthValue.h"

#include <QSqlQuery>

#include <stdexcept>

namespace orb {

namespace {

QVariant idOrNull(const std::optional<qint64>& id)
{
    return id ? QVariant(*id) : QVariant(QMetaType::fromType<qint64>());
}

} // namespace

ContactService::ContactService(Database& db, const QString& currentRep)
    : db_(db)
    , rep_(trimmedText(currentRep))
{
}

QString ContactService::emptyCustomerMessage() { return QStringLiteral("<客户>不能空。"); }
QString ContactService::unknownCustomerMessage() { return QStringLiteral("请选择已有的客户。"); }
QString ContactService::invalidDateMessage() { return QStringLiteral("联系日期不是有效的日期。"); }

void ContactService::checkCustomerNamed(const QString& namefull)
{
    if (trimmedText(namefull).isEmpty())
        throw ContactRefused(emptyCustomerMessage());
}

std::optional<qint64> idOrNone(const QVariant& value)
{
    bool ok = false;
    const qint64 id = value.toString().trimmed().toLongLong(&ok);
    if (!ok || id <= 0)
        return std::nullopt;
    return id;
}

qint64 ContactService::insert(const NewContactRecord& record, const QDateTime& now)
{
    // A record without a customer would count for nobody and show in no list.
    const bool known = record.custID > 0
        && !db_.scalar(QStringLiteral("SELECT custID FROM customer WHERE custID = ?"),
                       {record.custID})
                .isNull();
    if (!known)
        throw ContactRefused(unknownCustomerMessage());

    requireLineTextLengths(QStringLiteral("contact"),
                           {{QStringLiteral("nameshort"), record.nameshort},
                            {QStringLiteral("contactman"), record.contactman},
                            {QStringLiteral("result"), record.result},
                            {QStringLiteral("calltime"), record.calltime}});

    std::optional<qint64> opportunity = record.optyID;
    if (opportunity && *opportunity <= 0)
        opportunity.reset();

    Transaction tx(db_);
    const qint64 id = IdAllocator::next(db_, QStringLiteral("contact"), QStringLiteral("contactID"));
    db_.exec(QStringLiteral("INSERT INTO contact (contactID, custID, optyID, nameshort, contactman, "
                            "contactdate, saywords, result, calltime, sales, xsdb, add1) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {id, record.custID, idOrNull(opportunity),
              trimmedText(record.nameshort), trimmedText(record.contactman), now.date(),
              trimmedText(record.saywords), trimmedText(record.result),
              trimmedText(record.calltime), rep_, rep_, contactTimeText(now.time())});
    applyLastContactRule(record.custID, opportunity);
    tx.commit();
    return id;
}

std::optional<ContactRecord> ContactService::record(qint64 contactID)
{
    QueryRows row = db_.query(
        QStringLiteral("SELECT contactID, custID, optyID, nameshort, contactman, contactdate, add1, "
                       "saywords, result, calltime, xsdb FROM contact WHERE contactID = ?"),
        {contactID});
    if (!row.next())
        return std::nullopt;
    ContactRecord r;
    r.contactID = row.value(0).toLongLong();
    r.custID = row.value(1).toLongLong();
    r.optyID = idOrNone(row.value(2));
    r.nameshort = trimmedValue(row.value(3));
    r.contactman = trimmedValue(row.value(4));
    r.contactdate = toDate(row.value(5));
    r.time = trimmedValue(row.value(6));
    r.saywords = trimmedValue(row.value(7));
    r.result = trimmedValue(row.value(8));
    r.calltime = trimmedValue(row.value(9));
    r.xsdb = trimmedValue(row.value(10));
    return r;
}

void ContactService::correct(qint64 contactID, const ContactCorrection& correction)
{
    const QDate date = dateFromText(correction.contactdate);
    if (!date.isValid())
        throw ContactRefused(invalidDateMessage());
    requireLineTextLengths(QStringLiteral("contact"),
                           {{QStringLiteral("contactman"), correction.contactman},
                            {QStringLiteral("result"), correction.result},
                            {QStringLiteral("add1"), correction.time},
                            {QStringLiteral("calltime"), correction.calltime}});

    Transaction tx(db_);
    const std::optional<ContactRecord> stored = record(contactID);
    if (!stored)
        throw std::runtime_error("the contact record to correct no longer exists");
    db_.exec(QStringLiteral("UPDATE contact SET contactman = ?, result = ?, contactdate = ?, "
                            "add1 = ?, calltime = ?, saywords = ? WHERE contactID = ?"),
             {trimmedText(correction.contactman), trimmedText(correction.result), date,
              trimmedText(correction.time), trimmedText(correction.calltime),
              trimmedText(correction.saywords), contactID});
    applyLastContactRule(stored->custID, stored->optyID);
    tx.commit();
}

void ContactService::remove(qint64 contactID)
{
    Transaction tx(db_);
    const std::optional<ContactRecord> stored = record(contactID);
    if (!stored)
        return;
    db_.exec(QStringLiteral("DELETE FROM contact WHERE contactID = ?"), {contactID});
    applyLastContactRule(stored->custID, stored->optyID);
    tx.commit();
}

QDate ContactService::newestContact(const char* keyColumn, qint64 id)
{
    // `keyColumn` is custID or optyID, never a caller's text.
    return toDate(db_.scalar(
        QStringLiteral("SELECT MAX(contactdate) FROM contact WHERE %1 = ?").arg(QLatin1String(keyColumn)),
        {id}));
}

void ContactService::applyLastContactRule(qint64 custID, std::optional<qint64> optyID)
{
    CustomerService(db_).updateFields(
        custID, {{QStringLiteral("lastdate"), boundDate(newestContact("custID", custID))}});
    if (optyID && *optyID > 0) {
        db_.exec(QStringLiteral("UPDATE opportunity SET lastdate = ? WHERE optyID = ?"),
                 {boundDate(newestContact("optyID", *optyID)), *optyID});
    }
}

} // namespace orb
