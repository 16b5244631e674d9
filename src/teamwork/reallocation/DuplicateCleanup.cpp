/*
 * Finds and deletes rows of the raw data or customer table that share a name or phone with another
 * row. check() builds the list to look at, countRemovable() gives the number for question(), and
 * removeAll() or remove() does the deleting. Raw data is passed on to RawDataService, while
 * customers are handled here in a transaction and deleted in parts through CustomerService.
 */
#include "teamwork/reallocation/DuplicateCleanup.h"

#include "core/rawdata/RawDataService.h"
#include "customers/records/CustomerService.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

#include <QSqlQuery>

#include <algorithm>
#include <stdexcept>

namespace orb {

namespace {

QString cleanupTableName(DuplicateTable table)
{
    return table == DuplicateTable::RawData ? QStringLiteral("material") : QStringLiteral("customer");
}

QString cleanupColumnOf(DuplicateTable table, DuplicateKey key)
{
    // The public column() reports a missing criterion as an empty optional; here it becomes an
    // exception, so no statement is built without a column.
    const std::optional<QString> column = DuplicateCleanup::column(table, key);
    if (!column)
        throw std::invalid_argument("no such duplicate criterion for this table");
    return *column;
}

RawDataKey cleanupRawKey(DuplicateKey key)
{
    return key == DuplicateKey::Phone ? RawDataKey::Phone : RawDataKey::FullName;
}

// "SELECT custID …" of the customers with an older twin: what delete-all takes.
QString olderCustomerTwins(SqlEngine engine, DuplicateKey key)
{
    // If customers 3, 7 and 9 share a value, this yields 7 and 9, and 3 stays. Counting and
    // deleting both use this query, so they follow the same rule.
    return olderTwinKeys(engine, cleanupTableName(DuplicateTable::Customers),
                         DuplicateCleanup::keyColumn(DuplicateTable::Customers),
                         cleanupColumnOf(DuplicateTable::Customers, key));
}

} // namespace

std::optional<QString> DuplicateCleanup::column(DuplicateTable table, DuplicateKey key)
{
    switch (key) {
    case DuplicateKey::FullName:
        return QStringLiteral("namefull");
    case DuplicateKey::Phone:
        return QStringLiteral("tel");
    case DuplicateKey::ShortName:
        if (table == DuplicateTable::Customers)
            return QStringLiteral("nameshort");
        // Raw data has no short name to compare, so this case falls through to the empty result.
        break;
    }
    return std::nullopt;
}

QString DuplicateCleanup::keyColumn(DuplicateTable table)
{
    return table == DuplicateTable::RawData ? QStringLiteral("matlID") : QStringLiteral("custID");
}

BoundSql DuplicateCleanup::check(SqlEngine engine, DuplicateTable table, DuplicateKey key)
{
    const QString name = cleanupTableName(table);
    const QString id = keyColumn(table);
    const QString value = cleanupColumnOf(table, key);
    const QString columns =
        table == DuplicateTable::RawData
            ? QStringLiteral("matlID, namefull, tel, keyman, collectman, devpman, devpstate, "
                             "devpresult, tocust")
            : QStringLiteral("custID, namefull, nameshort, tel, keyman, collectman, devpman, "
                             "nowman, lastman");
    const QString twins = hasTwinCondition(engine, name, id, value);
    BoundSql sql;
    // Sorting by the lowercased value puts twins that differ only in case next to each other, and
    // the id then puts the lowest number of each group first.
    sql.sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY lower(%4), %5")
                  .arg(columns, name, twins, value, id);
    return sql;
}

int DuplicateCleanup::countRemovable(DuplicateTable table, DuplicateKey key)
{
    if (table == DuplicateTable::RawData)
        return RawDataService(db_).countDuplicates(cleanupRawKey(key));
    // The derived table is given a name because some databases reject a subquery in FROM without
    // one.
    return db_.scalar(QStringLiteral("SELECT COUNT(*) FROM (%1) orb_twins")
                          .arg(olderCustomerTwins(db_.engine(), key)))
        .toInt();
}

int DuplicateCleanup::removeAll(DuplicateTable table, DuplicateKey key, const Progress& progress)
{
    if (table == DuplicateTable::RawData)
        return RawDataService(db_).removeDuplicates(cleanupRawKey(key));
    Transaction tx(db_);
    // Locked before the ids are read, so the set cannot change between finding the twins and
    // deleting them.
    db_.lockTableForWrite(cleanupTableName(table));
    QList<qint64> ids;
    QueryRows rows = db_.query(olderCustomerTwins(db_.engine(), key));
    // All ids are read before the first delete, so nothing is deleted from the table while the
    // query is still being stepped through.
    while (rows.next())
        ids.append(rows.value(0).toLongLong());
    // remove() opens a Transaction of its own on the same database, nested in this one; the commit
    // below follows only if it returns without throwing.
    remove(table, ids, progress);
    tx.commit();
    return int(ids.size());
}

void DuplicateCleanup::remove(DuplicateTable table, const QList<qint64>& ids, const Progress& progress)
{
    // Raw data goes in a single call, and progress is not called for it.
    if (table == DuplicateTable::RawData) {
        RawDataService(db_).remove(ids);
        return;
    }
    // A customer goes with what hangs on it: in parts, so that a long delete can tell how far
    // it is.
    Transaction tx(db_);
    CustomerService customers(db_);
    const qsizetype total = ids.size();
    // If a part held 100, then 250 ids would go as 100, 100 and 50, reported as 100, 200 and 250
    // of 250. An empty list skips the loop and reports nothing.
    for (qsizetype first = 0; first < total; first += customersPerPart) {
        customers.deleteCustomers(ids.mid(first, customersPerPart));
        if (progress)
            progress(std::min(first + customersPerPart, total), total);
    }
    // One commit for all parts: progress reports come before it, so a reported part is not yet
    // final.
    tx.commit();
}

QString DuplicateCleanup::question(DuplicateTable table, int count)
{
    QString text = QStringLiteral("将删除%1条重复记录(每组保留编号最小的一条),确定吗?").arg(count);
    if (table == DuplicateTable::Customers)
        text += QStringLiteral("\n相关的联系人,联系记录,商机记录也同时被删掉。");
    return text;
}

QString DuplicateCleanup::doneMessage() { return QStringLiteral("数据删重完毕"); }

} // namespace orb
