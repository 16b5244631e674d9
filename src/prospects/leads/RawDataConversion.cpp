/*
 * Turns raw-data records into customers, one transaction for each record. batch checks the size
 * and calls convertOne for the ids in order; convertOne reads the name, tests it with
 * customerNamed and writes through entry::convertRawData. The outcome is returned as counts plus a
 * stored exception, so a late failure does not hide the records already converted.
 */
#include "prospects/leads/RawDataConversion.h"

#include "customers/records/CustomerService.h"
#include "opportunities/entry/EntryCommon.h"
#include "platform/TrimmedText.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

#include <QSqlQuery>

namespace orb {

QString RawDataConversion::tooManyMessage()
{
    return QStringLiteral("每次选定生成客户的原始资料不能超过30条");
}
QString RawDataConversion::alreadyMessage() { return QStringLiteral("此条原始资料已生成客户"); }
QString RawDataConversion::confirmQuestion()
{
    return QStringLiteral("你确信要把选定的原始资料全部生成客户？");
}
QString RawDataConversion::confirmCaption() { return QStringLiteral("郑重提示"); }
QString RawDataConversion::busyCaption()
{
    return QStringLiteral("Tessaly电话销售系统 ZELVO!----正在生成客户......");
}

QString RawDataConversion::summary(int made, int duplicates)
{
    return QStringLiteral("已有%1条原始资料生成了客户 ,%2条原始资料与客户资料有重复,没生成")
        .arg(made)
        .arg(duplicates);
}

BoundSql RawDataConversion::customerNamed(const QString& name)
{
    // Sought in the index of the trimmed names.
    return {QStringLiteral("SELECT 1 FROM customer WHERE trim(namefull) = ?"), {name}};
}

bool RawDataConversion::convertOne(const QString& rep, qint64 matlID, const QDate& today)
{
    Transaction tx(db_);
    // The duplicate test and the insert see the same customers: no other writer gets between.
    db_.lockTableForWrite(QStringLiteral("customer"));
    QueryRows row =
        db_.query(QStringLiteral("SELECT namefull FROM material WHERE matlID = ?"), {matlID});
    if (!row.next())
        return false;
    // The name is trimmed because customerNamed compares it with trim(namefull); " Abc " with its
    // spaces would never match.
    const QString name = trimmedValue(row.value(0));
    if (name.isEmpty())
        return false;
    const BoundSql duplicate = customerNamed(name);
    const bool known = db_.query(duplicate.sql, duplicate.params).next();
    if (known)
        return false;
    entry::convertRawData(db_, matlID, rep.trimmed(),
                          CustomerState::rawDataConversion(CustomerStep::Potential, rep.trimmed()),
                          today);
    tx.commit();
    return true;
}

RawDataConversion::Result RawDataConversion::batch(const QString& rep, const QList<qint64>& ids,
                                                   const QDate& today)
{
    // A list of 30 passes and one of 31 throws. This refusal leaves batch as an exception, while
    // errors inside the loop end up in result.failure.
    if (ids.size() > batchLimit)
        throw UserRefusal(tooManyMessage());
    Result result;
    for (qint64 id : ids) {
        try {
            // False also covers a record that is gone or has an empty name. Of five ids with one
            // gone and one known name, made is 3 and duplicates is 2.
            if (convertOne(rep, id, today))
                ++result.made;
            else
                ++result.duplicates;
        } catch (const std::exception&) {
            // This record is rolled back; those before it stay converted.
            result.failure = std::current_exception();
            // The failed id and those after it appear in neither count.
            break;
        }
    }
    return result;
}

} // namespace orb
