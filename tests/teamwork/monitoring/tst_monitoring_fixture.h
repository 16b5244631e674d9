#pragma once

#include "customers/tst_customers_fixture.h"
#include "support/Builders.h"

#include <QDate>

// A small company's activity on a set day: 张三, 李四 in group A (a1, a2), 王五 in group B, the
// managers of the whole company, of group A and of sub-group a1, and one manager whose first
// level is "全组" with a second level of his own.
namespace orb::test::monitoring {

inline const QDate day(2025, 3, 14);

inline QDate before(int days) { return day.addDays(-days); }

inline void addActivityCompany(Database& db, bool withUsers = true)
{
    if (withUsers) {
        customers::addConsoleTeam(db);
        addUser(db, UserRow{QStringLiteral("quanzu"), {}, QStringLiteral("全组甲"), {},
                            QStringLiteral("全部"), QStringLiteral("全组"), QStringLiteral("b1")});
    }
    auto row = [&](const char* table, QVariantMap values) {
        addRow(db, QString::fromUtf8(table), values);
    };
    auto u = [](const char* text) { return QString::fromUtf8(text); };
    // Orders: 1 张三 today, 2 李四 yesterday, 3 王五 today, 4 张三 three days ago.
    row("orders", {{"orderID", 1}, {"xsdb", u("张三")}, {"setdate", day}, {"tlsum", 100}});
    row("orders", {{"orderID", 2}, {"xsdb", u("李四")}, {"setdate", before(1)}, {"tlsum", 200}});
    row("orders", {{"orderID", 3}, {"xsdb", u("王五")}, {"setdate", day}, {"tlsum", 300}});
    row("orders", {{"orderID", 4}, {"xsdb", u("张三")}, {"setdate", before(3)}, {"tlsum", 400}});
    row("opportunity", {{"optyID", 1}, {"setman", u("李四")}, {"setdate", day}});
    row("opportunity", {{"optyID", 2}, {"setman", u("王五")}, {"setdate", day}});
    // Customers: 1 developed by 张三 today, 2 by 王五 yesterday.
    row("customer", {{"custID", 1}, {"devpman", u("张三")}, {"devpdate", day},
                     {"nowman", u("张三")}, {"lastdate", day}});
    row("customer", {{"custID", 2}, {"devpman", u("王五")}, {"devpdate", before(1)},
                     {"nowman", u("王五")}, {"lastdate", before(1)}});
    // Contacts: three on customer 1 by 张三 today, one on customer 2 by 王五 today, an old one
    // on customer 2 by 张三.
    for (int id = 1; id <= 3; ++id)
        row("contact", {{"contactID", id}, {"custID", 1}, {"xsdb", u("张三")}, {"contactdate", day},
                        {"nameshort", u("甲公司")}, {"saywords", QStringLiteral("记录%1").arg(id)}});
    row("contact", {{"contactID", 4}, {"custID", 2}, {"xsdb", u("王五")}, {"contactdate", day},
                    {"nameshort", u("乙公司")}});
    row("contact", {{"contactID", 5}, {"custID", 2}, {"xsdb", u("张三")}, {"contactdate", before(5)}});
    // Raw data: 1 collected by 李四 yesterday and contacted by 张三 today with a result, 2
    // collected and contacted by 张三 today, 3 collected by 王五 today and not contacted.
    row("material", {{"matlID", 1}, {"collectman", u("李四")}, {"collectdate", before(1)},
                     {"devpman", u("张三")}, {"devpdate", day}, {"devpstate", u("已联系")},
                     {"devpresult", u("有意向")}});
    row("material", {{"matlID", 2}, {"collectman", u("张三")}, {"collectdate", day},
                     {"devpman", u("张三")}, {"devpdate", day}, {"devpstate", u("已联系")},
                     {"devpresult", u("无意向")}});
    row("material", {{"matlID", 3}, {"collectman", u("王五")}, {"collectdate", day},
                     {"devpstate", u("未联系")}});
    row("source", {{"sourceID", 1}, {"setman", u("张三")}, {"setdate", day}});
    row("source", {{"sourceID", 2}, {"setman", u("王五")}, {"setdate", before(2)}});
}

} // namespace orb::test::monitoring
