/*
 * Inserts single rows with ids the test chooses, going through addRow and not through the services
 * under test, and reads ids back for comparison. The helpers neither create the rows they refer to
 * nor adjust sums: a test adds the customer, the parent record and the lines itself, and addLine
 * leaves the parent's typed total as it was. Where lines are involved, a LineTable value picks
 * both the table and its parent column, so the same call serves opportunities and orders.
 * stagedLine touches no database; it builds the value that tests hand to the staging list or the
 * line service.
 */
#pragma once

#include "core/session/Session.h"
#include "customers/tst_customers_fixture.h"
#include "opportunities/records/ProductLines.h"
#include "platform/db/Database.h"
#include "support/Builders.h"

#include <QDate>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>

// Rows for the opportunity and order tests: a session, customers, the product catalogue,
// opportunities and orders with their lines, contact records and reminders.
namespace orb::test::opportunities {

using customers::addCustomer;
using customers::count;
using customers::rep;
using customers::value;

// Returned by value, so a test can change its session without affecting another one.
inline Session session(const QString& currentRep = rep())
{
    Session s;
    s.setCurrentRep(currentRep);
    return s;
}

inline void addProduct(Database& db, qint64 id, const QString& name, const QString& type,
                       const QVariant& price, const QVariant& cost, const QString& currency)
{
    addRow(db, QStringLiteral("product"),
           {{QStringLiteral("productID"), id},
            {QStringLiteral("productname"), name},
            {QStringLiteral("producttype"), type},
            {QStringLiteral("sellprice"), price},
            {QStringLiteral("baseprice"), cost},
            {QStringLiteral("moneykind"), currency}});
}

// A small catalogue: two types, one name entered twice (the first counts).
inline void addCatalogue(Database& db)
{
    // The smaller of the two ids under this name, and so the one whose price, cost and currency a
    // look-up has to return.
    addProduct(db, 1, QStringLiteral("路由器"), QStringLiteral("网络设备"), 1200.5, 800,
               QStringLiteral("人民币"));
    addProduct(db, 2, QStringLiteral("交换机"), QStringLiteral("网络设备"), 3000, 2100,
               QStringLiteral("人民币"));
    // The only product of its type, which shows whether a look-up really filters by type.
    addProduct(db, 3, QStringLiteral("办公软件"), QStringLiteral("软件"), 99, 10,
               QStringLiteral("美元"));
    // Differs from product 1 in price, cost and currency, so a look-up that picks this row is
    // noticed in each of the three.
    addProduct(db, 4, QStringLiteral("路由器"), QStringLiteral("网络设备"), 1, 1,
               QStringLiteral("欧元"));
}

// The total defaults to an empty QVariant, not to 0 as for an order, so a test that depends on the
// total has to pass one.
inline void addOpportunity(Database& db, qint64 id, qint64 custID, const QVariant& sellsum = {},
                           const QString& state = QStringLiteral("正进行"))
{
    addRow(db, QStringLiteral("opportunity"),
           {{QStringLiteral("optyID"), id},
            {QStringLiteral("custID"), custID},
            {QStringLiteral("state"), state},
            {QStringLiteral("sellsum"), sellsum}});
}

inline void addOrder(Database& db, qint64 id, qint64 custID, const QVariant& tlsum = 0.0,
                     const QVariant& tlmoney = 0.0)
{
    addRow(db, QStringLiteral("orders"),
           {{QStringLiteral("orderID"), id},
            {QStringLiteral("custID"), custID},
            {QStringLiteral("tlsum"), tlsum},
            {QStringLiteral("tlmoney"), tlmoney}});
}

// A stored line with its amount and profit.
inline void addLine(Database& db, LineTable table, qint64 id, qint64 parent,
                    const QString& name, double amount, double profit = 0)
{
    // Quantity, price, discount and cost are left out, so amount and profit are taken as given and
    // need not agree with any computation.
    addRow(db, lineTableName(table),
           {{QStringLiteral("id"), id},
            {lineParentKey(table), parent},
            {QStringLiteral("productname"), name},
            {QStringLiteral("sellmoney"), amount},
            {QStringLiteral("leftmoney"), profit}});
}

// customer, opportunity and order ids are all required; the helper does not check that such rows
// exist.
inline void addReminder(Database& db, qint64 id, qint64 custID, qint64 optyID, qint64 orderID,
                        const QString& kind)
{
    addRow(db, QStringLiteral("mywarn"),
           {{QStringLiteral("id"), id},
            {QStringLiteral("custID"), custID},
            {QStringLiteral("optyID"), optyID},
            {QStringLiteral("orderID"), orderID},
            {QStringLiteral("tstext"), kind},
            {QStringLiteral("state"), QStringLiteral("正进行")}});
}

inline void addContact(Database& db, qint64 id, qint64 custID, qint64 optyID)
{
    addRow(db, QStringLiteral("contact"),
           {{QStringLiteral("contactID"), id},
            {QStringLiteral("custID"), custID},
            {QStringLiteral("optyID"), optyID}});
}

// A line as the editor would hand it over, with its amount and profit already computed.
inline ProductLine stagedLine(const QString& name, const QString& amount,
                              const QString& profit = QStringLiteral("0"))
{
    // Quantity, price, discount and cost stay unset. Running computeLine on this line as it stands
    // would therefore replace the given amount with 0; tests that compute fill those fields first.
    ProductLine line;
    line.producttype = QStringLiteral("网络设备");
    line.productname = name;
    line.sellmoney = amount;
    line.leftmoney = profit;
    line.moneykind = QStringLiteral("人民币");
    return line;
}

// The ids of a table's rows that hang on one parent, in id order.
inline QList<qint64> idsUnder(Database& db, const QString& table, const QString& idColumn,
                              const QString& parentKey, qint64 parent)
{
    // Names are fixed texts of the calling test.
    orb::QueryRows q = db.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %1")
                               .arg(idColumn, table, parentKey),
                           {parent});
    // The parent id is bound as a parameter, while table and column names have to be put into the
    // text because SQL cannot bind them. A parent without rows gives an empty list.
    QList<qint64> ids;
    while (q.next())
        ids.append(q.value(0).toLongLong());
    return ids;
}

// Because the ids come back sorted, a test can compare them with a literal list. The result does
// not show the order of insertion.
inline QList<qint64> lineIds(Database& db, LineTable table, qint64 parent)
{
    return idsUnder(db, lineTableName(table), QStringLiteral("id"), lineParentKey(table), parent);
}

} // namespace orb::test::opportunities
