/*
 * Seeds the rows that the order console tests query: addConsoleCompany adds the users and three
 * customers, then calls addConsoleOrder once per order. The creation dates count back from
 * consoleToday, so a test has to hand the query that same date as its today, or the day limits
 * shift.
 */
#pragma once

#include "customers/tst_customers_fixture.h"
#include "support/Builders.h"

#include <QDate>

// Five orders of a small company: 张三 and 李四 in group A (sub-groups a1, a2), 王五 in group B;
// three managers whose scopes are the whole company, group A and sub-group a1.
namespace orb::test::orders {

inline const QDate consoleToday(2025, 3, 14);

// The creator goes into both salesman and xsdb, the tracker into nowman. The order number follows
// the id, so order 2 is DD-2, and the short name is the first four characters of the full one.
inline void addConsoleOrder(Database& db, qint64 id, qint64 custID, const QString& name,
                            const QString& nowman, const QString& salesman, const QString& state,
                            const QString& moneyback, const QDate& setdate, double tlsum)
{
    addRow(db, QStringLiteral("orders"),
           {{QStringLiteral("orderID"), id}, {QStringLiteral("custID"), custID},
            {QStringLiteral("orderno"), QStringLiteral("DD-%1").arg(id)},
            {QStringLiteral("namefull"), name}, {QStringLiteral("nameshort"), name.left(4)},
            {QStringLiteral("contactman"), QStringLiteral("联系人%1").arg(id)},
            {QStringLiteral("city"), QStringLiteral("北京")},
            {QStringLiteral("calling"), QStringLiteral("软件")},
            {QStringLiteral("carrystep"), QStringLiteral("已签合同")},
            {QStringLiteral("product"), QStringLiteral("路由器 2台")},
            {QStringLiteral("nowman"), nowman}, {QStringLiteral("salesman"), salesman},
            {QStringLiteral("xsdb"), salesman}, {QStringLiteral("state"), state},
            {QStringLiteral("moneyback"), moneyback}, {QStringLiteral("setdate"), setdate},
            {QStringLiteral("tlsum"), tlsum}, {QStringLiteral("tlmoney"), 0.0}});
}

inline void addConsoleCompany(Database& db, bool withUsers = true)
{
    // With false the caller has to bring any users it needs itself.
    if (withUsers)
        customers::addConsoleTeam(db);
    for (qint64 c = 1; c <= 3; ++c)
        customers::addCustomer(db, c, {{QStringLiteral("step"), QStringLiteral("成交")}});
    const QString running = QStringLiteral("正进行");
    const QString unpaid = QStringLiteral("未回款");
    const QString paid = QStringLiteral("已回款");
    addConsoleOrder(db, 1, 1, QStringLiteral("O'Brien贸易公司"), QStringLiteral("张三"),
                    QStringLiteral("张三"), running, unpaid, consoleToday.addDays(-20), 100);
    // At 16 days this is the youngest unpaid order past the 15-day limit, and it has already
    // ended.
    addConsoleOrder(db, 2, 1, QStringLiteral("百分之50%公司"), QStringLiteral("张三"),
                    QStringLiteral("张三"), QStringLiteral("已结束"), unpaid,
                    consoleToday.addDays(-16), 250.5);
    // Exactly 15 days old, and created by 张三 but tracked by 李四, so the tracked lists and 我的订单
    // differ for both.
    addConsoleOrder(db, 3, 2, QStringLiteral("上海东方贸易有限公司"), QStringLiteral("李四"),
                    QStringLiteral("张三"), running, unpaid, consoleToday.addDays(-15), 80);
    addConsoleOrder(db, 4, 2, QStringLiteral("成都机械厂"), QStringLiteral("王五"),
                    QStringLiteral("王五"), running, paid, consoleToday.addDays(-30), 60);
    // The reverse of order 3: tracked by 张三, created by 李四.
    addConsoleOrder(db, 5, 3, QStringLiteral("5号公司"), QStringLiteral("张三"),
                    QStringLiteral("李四"), running, paid, consoleToday, 40);
}

} // namespace orb::test::orders
