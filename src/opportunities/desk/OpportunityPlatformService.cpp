/*
 * Reads and writes the opportunity, customer, contact and product-line rows behind one sales
 * screen, and supplies the data and captions for its detail report. The object holds references to
 * a database and a session and caches no rows, so each call reads or writes current data. Plain
 * reads run their SQL here, while changes are handed to short-lived record services built for the
 * single call. Saving is the one method that opens a transaction here, because it touches both the
 * opportunity and its customer.
 */
#include "opportunities/desk/OpportunityPlatformService.h"

#include "core/baseinfo/FieldInfo.h"
#include "core/baseinfo/ReportCaptions.h"
#include "core/session/Session.h"
#include "customers/contacts/ContactService.h"
#include "customers/records/CustomerService.h"
#include "platform/NumberText.h"
#include "platform/TrimmedText.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/db/TruthValue.h"
#include "platform/report/ReportExpression.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace orb {

OpportunityPlatformService::OpportunityPlatformService(Database& db, const Session& session)
    : db_(db)
    , session_(session)
{
}

QString OpportunityPlatformService::contactPerson(qint64 custID, const QString& contactman)
{
    // Trimming first means a contactman of only spaces counts as empty and falls through to the
    // customer's keyman.
    const QString own = trimmedText(contactman);
    if (!own.isEmpty())
        return own;
    return trimmedValue(
        db_.scalar(QStringLiteral("SELECT keyman FROM customer WHERE custID = ?"), {custID}));
}

PersonPhones OpportunityPlatformService::numbersFor(qint64 custID, const QString& person)
{
    // The name is trimmed before the lookup, so padding around a stored name does not decide
    // whether the person is found.
    return ContactPersonService(db_).phonesOrCustomer(custID, trimmedText(person));
}

QString OpportunityPlatformService::contactsStatement()
{
    // contactID breaks ties: of two records dated the same day, the one with the higher ID comes
    // first.
    return QStringLiteral("SELECT * FROM contact WHERE optyID = ? ORDER BY contactdate DESC, contactID DESC");
}

QDate OpportunityPlatformService::healLastdate(qint64 optyID)
{
    // MAX over no rows yields NULL, which becomes an invalid date; the check below then returns
    // before anything is written.
    const QDate newest = toDate(db_.scalar(
        QStringLiteral("SELECT MAX(contactdate) FROM contact WHERE optyID = ?"), {optyID}));
    if (!newest.isValid())
        return newest;
    OpportunityService(db_, session_).update(optyID, {{QStringLiteral("lastdate"), newest}});
    return newest;
}

QString OpportunityPlatformService::save(qint64 optyID, qint64 custID, QVariantMap fields)
{
    // Works out the sellsum text before writing. With "500" in fields and product lines of 120 and
    // 80, "200" is written; without product lines "500" stays, and a blank entry becomes "0".
    // Lines that cancel out to 0 also leave the entered text in place.
    const QString sellsum = QStringLiteral("sellsum");
    QString total = trimmedText(fields.value(sellsum).toString());
    if (total.isEmpty())
        total = QStringLiteral("0");
    // Opened before the sum is read, so the sum, the opportunity update and the customer change
    // belong together. An exception from any of them skips the commit.
    Transaction tx(db_);
    const double lines = db_.scalar(QStringLiteral("SELECT SUM(sellmoney) FROM oppproduct "
                                                   "WHERE optyID = ?"),
                                    {optyID})
                             .toDouble();
    if (lines != 0)
        total = numberText(lines);
    // Replaces the caller's value, or adds the key if it was absent. fields is a copy, so the
    // caller's map is unchanged; the caller gets the final text through the return value.
    fields.insert(sellsum, total);
    OpportunityService(db_, session_).update(optyID, fields);
    // The state is taken from the submitted fields, not from the stored row. If fields has no
    // state, the customer is left alone.
    if (trimmedText(fields.value(QStringLiteral("state")).toString())
        == opportunityStateText(OpportunityState::Running))
        CustomerService(db_).opportunityRunning(custID);
    tx.commit();
    return total;
}

void OpportunityPlatformService::resetRunning(qint64 optyID)
{
    OpportunityService(db_, session_).resetRunning(optyID);
}

void OpportunityPlatformService::removeContact(qint64 contactID)
{
    ContactService(db_, session_.currentRep()).remove(contactID);
}

void OpportunityPlatformService::confirmLeave(qint64 optyID, const QString& backdate,
                                              const QString& sellstep)
{
    OpportunityService(db_, session_).update(
        optyID, {{QStringLiteral("backdate"), trimmedText(backdate)},
                 {QStringLiteral("sellstep"), trimmedText(sellstep)}});
}

bool OpportunityPlatformService::confirmsLeaving()
{
    // ORDER BY userID makes the row order fixed should several users share the same xsdb.
    return toBool(db_.scalar(
        QStringLiteral("SELECT backopp FROM users WHERE xsdb = ? ORDER BY userID"),
        {session_.currentRep()}));
}

QVariantMap OpportunityPlatformService::storedRow(qint64 optyID)
{
    QueryRows q =
        db_.query(QStringLiteral("SELECT * FROM opportunity WHERE optyID = ?"), {optyID});
    QVariantMap row;
    if (!q.next())
        return row;
    const QSqlRecord record = q.record();
    // Keys are the column names as the database reports them, so a column added to the table
    // appears here without a code change.
    for (int i = 0; i < record.count(); ++i)
        row.insert(record.fieldName(i), q.value(i));
    return row;
}

ReportData OpportunityPlatformService::reportTable(qint64 optyID)
{
    // Only the tail of the statement, from FROM on, is written here; the columns are passed
    // separately.
    return ReportData::fromStatement(db_, reportColumns(ReportRecordKind::Opportunity, db_),
                                     QStringLiteral("FROM opportunity WHERE optyID = ?"), {optyID});
}

ObjectTexts OpportunityPlatformService::reportLabels()
{
    return reportCaptionLabels(ReportRecordKind::Opportunity, readUserCaptions(db_));
}

// Each pair holds the template's name first and the database column second. The list is built on
// the first call and shared afterwards.
QList<ReportColumn> OpportunityPlatformService::reportContactColumns()
{
    // The contact rows: what the template calls them, and the column printed.
    static const QList<ReportColumn> columns{
        {QStringLiteral("ID"), QStringLiteral("contactID")},
        {QStringLiteral("客户简称"), QStringLiteral("nameshort")},
        {QStringLiteral("联系人"), QStringLiteral("contactman")},
        {QStringLiteral("联系日期"), QStringLiteral("contactdate")},
        {QStringLiteral("联系内容"), QStringLiteral("saywords")},
        {QStringLiteral("联系结果"), QStringLiteral("result")},
        {QStringLiteral("联系时长"), QStringLiteral("calltime")},
        {QStringLiteral("销售代表"), QStringLiteral("xsdb")},
    };
    return columns;
}

ReportData OpportunityPlatformService::reportContacts(qint64 optyID)
{
    // Uses the same sort order as contactsStatement; change both together to keep report and
    // record list in step.
    return ReportData::fromStatement(db_, reportContactColumns(),
                                     QStringLiteral("FROM contact WHERE optyID = ? "
                                                    "ORDER BY contactdate DESC, contactID DESC"),
                                     {optyID});
}

} // namespace orb
