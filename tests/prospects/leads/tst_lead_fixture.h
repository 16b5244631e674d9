/*
 * Seeds the material table with seven leads whose dates count back from one fixed day, so tests
 * can expect exact ids. addLeadCompany adds the team on request and hands each LeadRow to addLead,
 * which derives the contact columns from the id. Expected lists elsewhere name these ids, so
 * changing a row changes those results.
 */
#pragma once

#include "customers/tst_customers_fixture.h"
#include "support/Builders.h"

#include <QDate>

// Leads of the small company of the console tests (张三 and 李四 in group A, sub-groups a1 and
// a2, 王五 in group B): 张三's own, one in the shared pool, one each of 李四 and 王五.
namespace orb::test::leads {

inline const QDate leadToday(2025, 3, 14);

struct LeadRow {
    qint64 id;
    const char* name;
    const char* devpman;
    int collectedDaysAgo;
    int developedDaysAgo; // -1: not developed yet
    const char* state = "未联系";
    const char* tocust = "未生成";
};

// Numbering by id makes rows recognisable: lead 2 gets tel 0571-88882 and fax 0571-66662. The
// resume is padded with blanks on purpose, as a reader is expected to trim it, and a negative
// developedDaysAgo stores NULL in devpdate.
inline void addLead(Database& db, const LeadRow& r)
{
    addRow(db, QStringLiteral("material"),
           {{QStringLiteral("matlID"), r.id}, {QStringLiteral("namefull"), QString::fromUtf8(r.name)},
            {QStringLiteral("keyman"), QStringLiteral("负责人%1").arg(r.id)},
            {QStringLiteral("tel"), QStringLiteral("0571-8888%1").arg(r.id)},
            {QStringLiteral("fax"), QStringLiteral("0571-6666%1").arg(r.id)},
            {QStringLiteral("email"), QStringLiteral("lead%1@y.cn").arg(r.id)},
            {QStringLiteral("calling"), QStringLiteral("软件")},
            {QStringLiteral("city"), QStringLiteral("上海")},
            {QStringLiteral("resume"), QStringLiteral("  第%1家的简介  ").arg(r.id)},
            {QStringLiteral("xsdb"), QStringLiteral("张三")},
            {QStringLiteral("collectman"), QStringLiteral("张三")},
            {QStringLiteral("collectdate"), leadToday.addDays(-r.collectedDaysAgo)},
            {QStringLiteral("devpman"), QString::fromUtf8(r.devpman)},
            {QStringLiteral("devpdate"), r.developedDaysAgo < 0
                                             ? QVariant()
                                             : QVariant(leadToday.addDays(-r.developedDaysAgo))},
            {QStringLiteral("devpstate"), QString::fromUtf8(r.state)},
            {QStringLiteral("tocust"), QString::fromUtf8(r.tocust)},
            {QStringLiteral("clue1"), r.id == 1 ? QStringLiteral("A") : QString()}});
}

// Pass false when the users are already in the database, as PlatformFixture does after adding its
// logins. Only lead 3 is 已联系 and only lead 4 is 已生成, so no lead is both.
inline void addLeadCompany(Database& db, bool withUsers = true)
{
    if (withUsers)
        customers::addConsoleTeam(db);
    addLead(db, {1, "O'Neil贸易公司", "张三", 0, 0});
    addLead(db, {2, "百分之100%公司", "张三", 1, -1});
    addLead(db, {3, "上海东方贸易有限公司", "张三", 10, 5, "已联系"});
    addLead(db, {4, "成都机械厂", "张三", 31, 20, "未联系", "已生成"});
    addLead(db, {5, "共享的公司", "共享", 3, -1});
    addLead(db, {6, "李四的公司", "李四", 2, 2});
    addLead(db, {7, "王五的公司", "王五", 0, -1});
}

} // namespace orb::test::leads
