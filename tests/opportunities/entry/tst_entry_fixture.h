#pragma once

#include "opportunities/tst_opportunities_fixture.h"

// A small company for the new-opportunity tests: 张三 (lookup 个人, may choose the seller), 李四
// (全部) and 王五 (a lookup text of neither kind), customers of 张三 and 李四 with names that
// hold a quote and a percent sign, and contact persons of customer 1 of whom one is its key man.
namespace orb::test::opportunities {

using customers::UserRow;

constexpr qint64 huaxin = 1;    // 张三, 北京
constexpr qint64 dongfang = 2;  // 李四, 上海
constexpr qint64 quoted = 3;    // 张三, a name with '
constexpr qint64 percent = 4;   // 张三, a name with %
constexpr qint64 wangwu = 5;    // 王五

inline void addEntryCustomer(Database& db, qint64 id, const QString& name, const QString& nowman,
                             const QString& city, const QString& keyman)
{
    addCustomer(db, id,
                {{QStringLiteral("namefull"), name},
                 {QStringLiteral("nameshort"), name.left(4)},
                 {QStringLiteral("nowman"), nowman},
                 {QStringLiteral("city"), city},
                 {QStringLiteral("calling"), QStringLiteral("机械")},
                 {QStringLiteral("keyman"), keyman},
                 {QStringLiteral("tel"), QStringLiteral("010-6234567%1").arg(id)},
                 {QStringLiteral("fax"), QStringLiteral("010-6234568%1").arg(id)},
                 {QStringLiteral("add1"), QStringLiteral("1381111222%1").arg(id)},
                 {QStringLiteral("email"), QStringLiteral("info%1@example.cn").arg(id)},
                 {QStringLiteral("step"), QStringLiteral("潜在")},
                 {QStringLiteral("followstate"), QStringLiteral("线索跟踪")}});
}

inline void addEntryCompany(Database& db)
{
    customers::addUser(db, {1, QStringLiteral("张三"), {QStringLiteral("new9")},
                            QStringLiteral("个人")});
    customers::addUser(db, {2, QStringLiteral("李四"), {}, QStringLiteral("全部")});
    customers::addUser(db, {3, QStringLiteral("王五"), {}, QStringLiteral("部门")});
    addEntryCustomer(db, huaxin, QStringLiteral("北京华信科技有限公司"), QStringLiteral("张三"),
                     QStringLiteral("北京"), QStringLiteral("王建国"));
    addEntryCustomer(db, dongfang, QStringLiteral("上海东方贸易有限公司"), QStringLiteral("李四"),
                     QStringLiteral("上海"), QStringLiteral("李明"));
    addEntryCustomer(db, quoted, QStringLiteral("O'Neil贸易公司"), QStringLiteral("张三"),
                     QStringLiteral("天津"), QStringLiteral("赵磊"));
    addEntryCustomer(db, percent, QStringLiteral("百分之%百公司"), QStringLiteral("张三"),
                     QStringLiteral("北京"), QStringLiteral("钱多"));
    addEntryCustomer(db, wangwu, QStringLiteral("王五的机械公司"), QStringLiteral("王五"),
                     QStringLiteral("成都"), QStringLiteral("孙强"));
    // The key man again as a contact person, and one more person.
    addRow(db, QStringLiteral("ctcperson"),
           {{QStringLiteral("ctcID"), 1}, {QStringLiteral("custID"), huaxin},
            {QStringLiteral("ctcname"), QStringLiteral("周小红")},
            {QStringLiteral("tel"), QStringLiteral("010-55501234")},
            {QStringLiteral("mobile"), QStringLiteral("13600000000")}});
    addRow(db, QStringLiteral("ctcperson"),
           {{QStringLiteral("ctcID"), 2}, {QStringLiteral("custID"), huaxin},
            {QStringLiteral("ctcname"), QStringLiteral("王建国")},
            {QStringLiteral("tel"), QStringLiteral("010-62345671")}});
}

inline void addOpportunityRule(Database& db, qint64 id, const QString& creator,
                               const QString& region, const QString& seller)
{
    addRow(db, QStringLiteral("flowopty"),
           {{QStringLiteral("id"), id}, {QStringLiteral("setman"), creator},
            {QStringLiteral("city"), region}, {QStringLiteral("xsdb"), seller}});
}

} // namespace orb::test::opportunities
