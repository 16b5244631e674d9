/*
 * Fills a test database with a small, fixed set of customers, contacts, opportunities, orders, raw
 * material rows and sources. Each kind of row has its own lambda, which turns a few arguments into
 * a full row and hands it to addRow; columns that matter less are given constants. Dates are
 * counted back from one fixed day, so results do not change with the calendar. The rows refer to
 * each other by the literal ids given here, and tests rely on those ids and on who holds what.
 */
#pragma once

#include "customers/tst_customers_fixture.h"
#include "support/Builders.h"

#include <QDate>

// The team of the customer fixtures (张三, 李四 in group A, 王五 in group B; managers of the whole
// company, of group A and of sub-group a1) with a few records of every kind they hold.
namespace orb::test::reallocation {

// Code under test that needs the current day must be handed this value, since the rows are dated
// from it and not from the system clock.
inline const QDate today(2025, 3, 14);

// A negative count gives a future day: daysAgo(-1) is 2025-03-15.
inline QDate daysAgo(int days) { return today.addDays(-days); }

// Pass false for withUsers when the console team is already in the database or is not wanted; the
// remaining rows are added either way.
inline void addReallocationCompany(Database& db, bool withUsers = true)
{
    if (withUsers)
        customers::addConsoleTeam(db);
    // The day counts all run back from today. With devp 60 the customer has devpdate 2025-01-13
    // and collectdate five days earlier, 2025-01-08.
    auto customer = [&](qint64 id, const char* holder, const char* name, const char* city,
                        const char* step, const char* follow, int back, std::optional<int> last,
                        int devp) {
        // Only customer 1 has relation, sort and field1 filled, so a filter on one of these can
        // match that customer alone.
        QVariantMap row = {{QStringLiteral("custID"), id},
                           {QStringLiteral("namefull"), QString::fromUtf8(name)},
                           {QStringLiteral("nameshort"), QString::fromUtf8(name)},
                           {QStringLiteral("nowman"), QString::fromUtf8(holder)},
                           {QStringLiteral("lastman"), QString()},
                           {QStringLiteral("city"), QString::fromUtf8(city)},
                           {QStringLiteral("step"), QString::fromUtf8(step)},
                           {QStringLiteral("followstate"), QString::fromUtf8(follow)},
                           {QStringLiteral("backdate"), daysAgo(back)},
                           {QStringLiteral("devpdate"), daysAgo(devp)},
                           {QStringLiteral("collectdate"), daysAgo(devp + 5)},
                           {QStringLiteral("relation"), id == 1 ? QStringLiteral("大客户") : QString()},
                           {QStringLiteral("sort"), id == 1 ? QStringLiteral("A类") : QString()},
                           {QStringLiteral("field1"), id == 1 ? QStringLiteral("华东") : QString()}};
        // Without a value the key stays out of the row altogether, so the insert never names
        // lastdate. Customer 3 is the one built this way.
        if (last)
            row.insert(QStringLiteral("lastdate"), daysAgo(*last));
        addRow(db, QStringLiteral("customer"), row);
    };
    // 1 and 5 held by 张三, 2 by 李四, 3 by 王五 (group B), 4 in the shared-tracking pool.
    customer(1, "张三", "O'Neil贸易公司", "浙江  杭州", "潜在", "线索跟踪", 0, 30, 60);
    // The names of customers 1 to 3 hold a quote, a percent sign and an underscore, characters
    // that mean something in SQL literals or LIKE patterns. Its day counts 31 and 61 lie one day
    // beyond the 30 and 60 of customer 1.
    customer(2, "李四", "百分之100%公司", "上海", "成交", "商机跟踪", 3, 31, 61);
    // Back is -1, so this backdate is tomorrow, while the others fall on today or earlier.
    customer(3, "王五", "a_b公司", "北京", "潜在", "暂停跟踪", -1, std::nullopt, 61);
    customer(4, "协同跟踪", "池中公司", "上海", "潜在", "线索跟踪", 0, 40, 90);
    customer(5, "张三", "abc公司", "广州", "潜在", "线索跟踪", 20, 45, 61);

    // Contacts today: customer 1 by 张三, customer 2 only by 王五 (outside group A).
    auto contact = [&](qint64 id, qint64 custID, const char* rep) {
        addRow(db, QStringLiteral("contact"),
               {{QStringLiteral("contactID"), id}, {QStringLiteral("custID"), custID},
                {QStringLiteral("xsdb"), QString::fromUtf8(rep)},
                {QStringLiteral("contactdate"), today}});
    };
    contact(1, 1, "张三");
    contact(2, 2, "王五");

    // Setdate lies ten days before backdate and sellsum grows with the id: opportunity 2 has
    // backdate 2025-03-09, setdate 2025-02-27 and sellsum 2000. The city is fixed and need not
    // match the customer's.
    auto opportunity = [&](qint64 id, qint64 custID, const char* seller, const char* product,
                           const char* step, int back) {
        addRow(db, QStringLiteral("opportunity"),
               {{QStringLiteral("optyID"), id}, {QStringLiteral("custID"), custID},
                {QStringLiteral("namefull"), QStringLiteral("客户%1").arg(custID)},
                {QStringLiteral("sellman"), QString::fromUtf8(seller)},
                {QStringLiteral("lastman"), QString()},
                {QStringLiteral("product"), QString::fromUtf8(product)},
                {QStringLiteral("sellstep"), QString::fromUtf8(step)},
                {QStringLiteral("city"), QStringLiteral("上海")},
                {QStringLiteral("backdate"), daysAgo(back)},
                {QStringLiteral("setdate"), daysAgo(back + 10)},
                {QStringLiteral("sellsum"), 1000 * id}});
    };
    opportunity(1, 1, "张三", "茶叶", "初步接触", 0);
    // Customer 1 has two opportunities with different sellers, so moving both shows which seller
    // ends up as the customer's previous holder.
    opportunity(2, 1, "李四", "茶具", "方案报价", 5);
    opportunity(3, 3, "王五", "茶叶", "初步接触", 0);

    // All three dates of an order are the same day, so order 2 has each of them two days ago.
    auto order = [&](qint64 id, qint64 custID, const char* holder, const char* money, int back) {
        addRow(db, QStringLiteral("orders"),
               {{QStringLiteral("orderID"), id}, {QStringLiteral("custID"), custID},
                {QStringLiteral("namefull"), QStringLiteral("客户%1").arg(custID)},
                {QStringLiteral("nowman"), QString::fromUtf8(holder)},
                {QStringLiteral("lastman"), QString()},
                {QStringLiteral("product"), QStringLiteral("茶叶")},
                {QStringLiteral("moneyback"), QString::fromUtf8(money)},
                {QStringLiteral("backdate"), daysAgo(back)},
                {QStringLiteral("mbdate"), daysAgo(back)},
                {QStringLiteral("setdate"), daysAgo(back)}});
    };
    order(1, 1, "张三", "未回款", 0);
    order(2, 2, "李四", "已回款", 2);
    order(3, 3, "王五", "未回款", 0);

    // The developer is also the collector, and the id doubles as the age in days: material 4 is
    // dated 2025-03-10.
    auto material = [&](qint64 id, const char* developer, const char* tocust, const char* calling) {
        addRow(db, QStringLiteral("material"),
               {{QStringLiteral("matlID"), id},
                {QStringLiteral("namefull"), QStringLiteral("原料%1").arg(id)},
                {QStringLiteral("devpman"), QString::fromUtf8(developer)},
                {QStringLiteral("collectman"), QString::fromUtf8(developer)},
                {QStringLiteral("tocust"), QString::fromUtf8(tocust)},
                {QStringLiteral("calling"), QString::fromUtf8(calling)},
                {QStringLiteral("city"), QStringLiteral("上海")},
                {QStringLiteral("collectdate"), daysAgo(id)},
                {QStringLiteral("devpdate"), daysAgo(id)}});
    };
    material(1, "张三", "未生成", "软件");
    material(2, "李四", "已生成", "机械");
    material(3, "王五", "未生成", "软件");
    // A second row for the same developer, differing from material 1 in calling, so a filter on
    // both columns picks out one of the two.
    material(4, "张三", "未生成", "机械");

    auto source = [&](qint64 id, const char* title, const char* collector, const char* type,
                      const char* area) {
        addRow(db, QStringLiteral("source"),
               {{QStringLiteral("sourceID"), id}, {QStringLiteral("title"), QString::fromUtf8(title)},
                {QStringLiteral("collectman"), QString::fromUtf8(collector)},
                {QStringLiteral("type"), QString::fromUtf8(type)},
                {QStringLiteral("area"), QString::fromUtf8(area)},
                {QStringLiteral("calling"), QStringLiteral("软件")}});
    };
    source(1, "黄页", "张三", "网站", "上海");
    source(2, "Expo展会名单", "王五", "展会", "北京");
}

} // namespace orb::test::reallocation
