#pragma once

#include "customers/tst_customers_fixture.h"
#include "support/Builders.h"

#include <QDate>

// Raw data of a small company: 张三 and 李四 in group A (sub-groups a1, a2), 王五 in group B;
// three managers whose scopes are the whole company, group A and sub-group a1.
namespace orb::test::rawdata {

inline const QDate consoleToday(2025, 3, 14);

struct MaterialRow {
    qint64 id;
    const char* name;
    const char* collectman;
    const char* devpman;
    int daysAgo;
    const char* tocust = "未生成";
    const char* city = "浙江  杭州";
    const char* state = "";
    const char* result = "";
    const char* resume = "";
};

inline void addConsoleMaterial(Database& db, const MaterialRow& r)
{
    addRow(db, QStringLiteral("material"),
           {{QStringLiteral("matlID"), r.id}, {QStringLiteral("namefull"), QString::fromUtf8(r.name)},
            {QStringLiteral("keyman"), QStringLiteral("负责人%1").arg(r.id)},
            {QStringLiteral("tel"), QStringLiteral("0571-8888%1").arg(r.id)},
            {QStringLiteral("fax"), QStringLiteral("0571-6666%1").arg(r.id)},
            {QStringLiteral("calling"), QStringLiteral("软件")},
            {QStringLiteral("city"), QString::fromUtf8(r.city)},
            {QStringLiteral("xsdb"), QString::fromUtf8(r.collectman)},
            {QStringLiteral("collectman"), QString::fromUtf8(r.collectman)},
            {QStringLiteral("collectdate"), consoleToday.addDays(-r.daysAgo)},
            {QStringLiteral("devpman"), QString::fromUtf8(r.devpman)},
            {QStringLiteral("devpstate"), QString::fromUtf8(r.state)},
            {QStringLiteral("devpresult"), QString::fromUtf8(r.result)},
            {QStringLiteral("tocust"), QString::fromUtf8(r.tocust)},
            {QStringLiteral("resume"), QString::fromUtf8(r.resume)},
            {QStringLiteral("clue3"), r.id == 2 ? QStringLiteral("展会名单") : QString()}});
}

// The two who log in: zhang (张三, group A, sub-group a1) and boss (总经理, the whole company).
inline void addConsoleLogins(Database& db, const QStringList& rights)
{
    addUser(db, UserRow{QStringLiteral("zhang"), QStringLiteral("secret"), QStringLiteral("张三"),
                        rights, QStringLiteral("个人"), QStringLiteral("A"), QStringLiteral("a1")});
    addUser(db, UserRow{QStringLiteral("boss"), QStringLiteral("secret"), QStringLiteral("总经理"),
                        rights, QStringLiteral("全部"), QStringLiteral("全组"), QStringLiteral("全组")});
}

inline void addRawDataCompany(Database& db, bool withUsers = true)
{
    if (withUsers)
        customers::addConsoleTeam(db);
    // 1 today, 2 yesterday, 3 ten days ago (developed by 李四), 4 converted, 5 by 王五.
    addConsoleMaterial(db, {1, "O'Neil贸易公司", "张三", "张三", 0, "未生成", "浙江  杭州", "开发中",
                            "有意向", "做茶叶出口"});
    addConsoleMaterial(db, {2, "百分之100%公司", "张三", "张三", 1, "未生成", "上海", "", "", ""});
    addConsoleMaterial(db, {3, "上海东方贸易有限公司", "张三", "李四", 10, "未生成", "上海",
                            "开发中", "", ""});
    addConsoleMaterial(db, {4, "成都机械厂", "张三", "张三", 31, "已生成", "四川  成都", "", "", ""});
    addConsoleMaterial(db, {5, "5号公司", "王五", "王五", 0, "未生成", "浙江  杭州", "", "", ""});
}

} // namespace orb::test::rawdata
