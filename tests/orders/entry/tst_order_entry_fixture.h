/*
 * Inline helpers that seed a test database with the rows order entry works on and read single
 * values back as trimmed text. All of them act on the Database passed in, so the rows there are
 * their only shared state. addOrderCompany comes first, since addTrackedOrder and the tests refer
 * to its customers by id. addOrderRule and addTrackedOrder then add what one test needs, and
 * orderText and customerText look up the result by order or customer id.
 */
#pragma once

#include "opportunities/entry/tst_entry_fixture.h"
#include "platform/TrimmedText.h"

// The new-order company: the new-opportunity company, with 张三 allowed to choose the tracker
// (new10) and to print (print8), the stages of 跟单进程, products, regions and two user-defined
// order fields; a second customer with the full name of customer 1, and a raw-data record.
namespace orb::test::orders {

using namespace orb::test::opportunities;

constexpr qint64 huaxinTwin = 6; // 张三, the full name of customer 1, 上海
constexpr qint64 rawRecord = 1;  // raw data, developer 共享

inline void addOrderCompany(Database& db)
{
    // Has to run first: the updates below change existing rows, and an UPDATE that matches none
    // passes without an error.
    addEntryCompany(db);
    db.exec(QStringLiteral("UPDATE users SET new10 = 1, print8 = 1 WHERE xsdb = ?"),
            {QStringLiteral("张三")});
    // Puts huaxin in 北京市 while its namesake below is in 上海市, so the shared full name still leaves
    // two customers that differ by region.
    db.exec(QStringLiteral("UPDATE customer SET province = ? WHERE custID = ?"),
            {QStringLiteral("北京市"), huaxin});
    addCustomer(db, huaxinTwin,
                {{QStringLiteral("namefull"), QStringLiteral("北京华信科技有限公司")},
                 {QStringLiteral("nameshort"), QStringLiteral("上海华信")},
                 {QStringLiteral("nowman"), QStringLiteral("张三")},
                 {QStringLiteral("province"), QStringLiteral("上海市")},
                 {QStringLiteral("city"), QStringLiteral("上海")},
                 {QStringLiteral("calling"), QStringLiteral("电子")},
                 {QStringLiteral("step"), QStringLiteral("潜在")},
                 {QStringLiteral("followstate"), QStringLiteral("线索跟踪")}});
    customers::addRawData(db, rawRecord, QStringLiteral("共享"));
    // The numbered prefixes make text order equal stage order.
    for (const char* step : {"01 合同签订", "02 备货发货", "03 回款"})
        addOption(db, QStringLiteral("跟单进程"), QString::fromUtf8(step));
    addOption(db, QStringLiteral("产品"), QStringLiteral("路由器 2台 1200元"));
    addOption(db, QStringLiteral("地区"), QStringLiteral("北京"), QStringLiteral("北京市"));
    addOption(db, QStringLiteral("地区"), QStringLiteral("上海"), QStringLiteral("上海市"));
    // No WHERE clause, so every fieldinfo row gets both labels.
    db.exec(QStringLiteral("UPDATE fieldinfo SET d1 = ?, d4 = ?"),
            {QStringLiteral("合同编号"), QStringLiteral("付款方式")});
}

inline void addOrderRule(Database& db, qint64 id, const QString& creator, const QString& region,
                         const QString& tracker)
{
    addRow(db, QStringLiteral("floworder"),
           {{QStringLiteral("id"), id}, {QStringLiteral("xsdb"), creator},
            {QStringLiteral("city"), region}, {QStringLiteral("nowman"), tracker}});
}

inline void addTrackedOrder(Database& db, qint64 id, const QString& tracker, const QString& city)
{
    // Columns not listed here are left to addRow and the table.
    addRow(db, QStringLiteral("orders"),
           {{QStringLiteral("orderID"), id}, {QStringLiteral("custID"), huaxin},
            {QStringLiteral("nowman"), tracker}, {QStringLiteral("city"), city}});
}

inline QString orderText(Database& db, const QString& column, qint64 orderID)
{
    return trimmedValue(value(db, QStringLiteral("orders"), column, QStringLiteral("orderID"),
                              orderID));
}

inline QString customerText(Database& db, const QString& column, qint64 custID)
{
    return trimmedValue(value(db, QStringLiteral("customer"), column, QStringLiteral("custID"),
                              custID));
}

} // namespace orb::test::orders
