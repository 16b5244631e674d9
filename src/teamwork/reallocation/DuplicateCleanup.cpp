#include "teamwork/reallocation/DuplicateCleanup.h"

#include "core/rawdata/RawDataService.h"
#include "customers/records/CustomerService.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

#include <QSqlQuery>

#include <stdexcept>

namespace orb {

namespace {

QString cleanupTableName(DuplicateTable table)
{
    return table == DuplicateTable::RawData ? QStringLiteral("material") : QStringLiteral("customer");
}

QString cleanupColumnOf(DuplicateTable table, DuplicateKey key)
{
    const std::optional<QString> column = DuplicateCleanup::column(table, key);
    if (!column)
        throw std::invalid_argument("no such duplicate criterion for this table");
    return *column;
}

RawDataKey cleanupRawKey(DuplicateKey key)
{
    return key == DuplicateKey::Phone ? RawDataKey::Phone : RawDataKey::FullName;
}

// "FROM customer WHERE <an older customer has the same value>": what delete-all takes.
QString olderCustomerTwins(DuplicateKey key)
{
    const QString table = cleanupTableName(DuplicateTable::Customers);
    return QStringLiteral("FROM %1 WHERE ").arg(table) +
           sameValueRowExists(table, DuplicateCleanup::keyColumn(DuplicateTable::Customers),
                              cleanupColumnOf(DuplicateTable::Customers, key), "<");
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
    // PostgreSQL joins raw data's rows with themselves along the lowered index, reading every
    // row of the table out of turn (a third of a second for 200 000 rows). Its index of the
    // lowered value and the id gives the shared values from the index alone, and their rows
    // are sought in it, in the list's order.
    const QString twins =
        engine == SqlEngine::PostgreSQL && table == DuplicateTable::RawData
            ? QStringLiteral("lower(%1) = ANY (ARRAY(SELECT lower(%1) FROM %2 WHERE %1 <> '' "
                             "GROUP BY lower(%1) HAVING count(*) > 1))")
                  .arg(value, name)
            : sameValueRowExists(name, id, value, "<>");
    BoundSql sql;
    sql.sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY lower(%4), %5")
                  .arg(columns, name, twins, value, id);
    return sql;
}

int DuplicateCleanup::countRemovable(DuplicateTable table, DuplicateKey key)
{
    if (table == DuplicateTable::RawData)
        return RawDataService(db_).countDuplicates(cleanupRawKey(key));
    return db_.scalar(QStringLiteral("SELECT COUNT(*) ") + olderCustomerTwins(key)).toInt();
}

int DuplicateCleanup::removeAll(DuplicateTable table, DuplicateKey key)
{
    if (table == DuplicateTable::RawData)
        return RawDataService(db_).removeDuplicates(cleanupRawKey(key));
    Transaction tx(db_);
    db_.lockTableForWrite(cleanupTableName(table));
    QList<qint64> ids;
    QSqlQuery rows = db_.query(QStringLiteral("SELECT custID ") + olderCustomerTwins(key));
    while (rows.next())
        ids.append(rows.value(0).toLongLong());
    remove(table, ids);
    tx.commit();
    return int(ids.size());
}

void DuplicateCleanup::remove(DuplicateTable table, const QList<qint64>& ids)
{
    if (table == DuplicateTable::RawData) {
        RawDataService(db_).remove(ids);
        return;
    }
    Transaction tx(db_);
    CustomerService customers(db_);
    for (const qint64 id : ids)
        customers.deleteCustomer(id);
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
