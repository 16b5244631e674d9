/*
 * Shared helpers for entry work: listing a customer's contact names, choosing an assignee, and
 * turning a raw-data record into a customer. Conversion reads the material row, has it marked as
 * converted, then builds the customer's fields from that row and inserts them. The helpers keep no
 * state apart from one constant column list, and work on the database passed in.
 */
#include "opportunities/entry/EntryCommon.h"

#include "customers/contacts/ContactPersonService.h"
#include "core/rawdata/RawDataService.h"
#include "customers/records/CustomerService.h"
#include "platform/Clock.h"
#include "platform/TrimmedText.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/TruthValue.h"

#include <QSqlQuery>
#include <QVariantMap>

namespace orb::entry {

namespace {

// The developer marker of the shared raw-data pool.
QString entrySharedRawDataPool() { return QStringLiteral("共享"); }

// The raw-data columns a converted record hands to its new customer under the same name.
const QStringList& entryRawDataCopiedColumns()
{
    // Built once, on first use: 15 named columns plus clue1 to clue12, 27 in all. Each name is
    // used both to read the material row and as the customer field, so a column named differently
    // on the two sides must be mapped in convertRawData instead.
    static const QStringList columns = [] {
        QStringList c = {QStringLiteral("namefull"), QStringLiteral("keyman"),
                         QStringLiteral("fax"), QStringLiteral("tel"),
                         QStringLiteral("email"), QStringLiteral("website"),
                         QStringLiteral("collectdate"), QStringLiteral("postcode"),
                         QStringLiteral("add1"), QStringLiteral("city"),
                         QStringLiteral("collectman"), QStringLiteral("calling"),
                         QStringLiteral("keytitle"), QStringLiteral("resume"),
                         QStringLiteral("devpsay")};
        for (int i = 1; i <= 12; ++i)
            c.append(QStringLiteral("clue%1").arg(i));
        return c;
    }();
    return columns;
}

} // namespace

QString rawDataConverted() { return QStringLiteral("已生成"); }
QString rawDataUnconverted() { return QStringLiteral("未生成"); }
// Text of the refusal convertRawData throws when no material row has the given matlID.
QString rawDataCustomerMissing() { return QStringLiteral("没有找到这条资料对应的客户。"); }

QStringList contactNames(Database& db, qint64 custID)
{
    // Drops repeated names but keeps the order of first appearance: A, B, A gives A, B.
    QStringList names;
    for (const QString& name : ContactPersonService(db).personNames(custID)) {
        if (!names.contains(name))
            names.append(name);
    }
    return names;
}

QString chooseAssignee(Database& db, HandoverKind kind, const QString& rep, const QString& region)
{
    Handover handover(db);
    // The creator's pick is the fallback. If it gives A and the criterion gives B, the result is
    // B; if the criterion gives nothing, the result is A. Both picks are made in every case, the
    // creator's first.
    const QString byCreator = handover.pickByCreator(kind, rep);
    return handover.pickByCriterion(kind, rep, region).value_or(byCreator);
}

std::optional<QString> rawDataMark(Database& db, qint64 matlID)
{
    QueryRows row =
        db.query(QStringLiteral("SELECT tocust FROM material WHERE matlID = ?"), {matlID});
    // No value means there is no such record, which callers can tell apart from a record whose
    // mark is empty text.
    if (!row.next())
        return std::nullopt;
    return trimmedValue(row.value(0));
}

qint64 convertRawData(Database& db, qint64 matlID, const QString& rep, const CustomerState& state,
                      QDate today)
{
    QueryRows row = db.query(QStringLiteral("SELECT * FROM material WHERE matlID = ?"), {matlID});
    // Refused before anything is marked or inserted.
    if (!row.next())
        throw UserRefusal(rawDataCustomerMissing());
    // An invalid date stands for the current day; the same date then goes into the mark and the
    // customer's devpdate.
    if (!today.isValid())
        today = Clock::today();
    QString developer = trimmedValue(row.value(QStringLiteral("devpman")));
    // A record from the shared pool has no developer of its own, so the converting rep takes it
    // over. Any other devpman is carried to the customer, even when a different rep converts the
    // record.
    if (developer == entrySharedRawDataPool())
        developer = rep;
    RawDataService(db).markConverted(matlID, rep, today, true);

    QVariantMap fields;
    for (const QString& column : entryRawDataCopiedColumns())
        fields.insert(column, row.value(column));
    // namefull is used twice: copied under its own name above and again here as the short name.
    // addr is mapped by hand because the customer's column is called address.
    fields.insert(QStringLiteral("nameshort"), row.value(QStringLiteral("namefull")));
    fields.insert(QStringLiteral("address"), row.value(QStringLiteral("addr")));
    fields.insert(QStringLiteral("devpman"), developer);
    fields.insert(QStringLiteral("devpdate"), boundDate(today));
    fields.insert(QStringLiteral("followstep"), defaultFollowStep());
    fields.insert(QStringLiteral("relation"), defaultRelation());
    fields.insert(QStringLiteral("lateset"), convertedLateSet());
    // Returns what the customer insert returns.
    return CustomerService(db).insert(fields, state);
}

} // namespace orb::entry
