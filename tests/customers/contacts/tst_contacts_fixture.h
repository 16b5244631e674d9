/*
 * Builds the rows that the contact tests start from and reads back the dates they check.
 * addCompany is the usual entry: it writes the users, then the customers, then a person for each
 * customer and one opportunity, through the smaller helpers that a test can also call for extra
 * rows. Customer ids are fixed constants, so persons, contacts and the opportunity can name their
 * customer without a look-up. Dates count from one fixed day, so expected values do not move with
 * the clock. Apart from that constant day no state is kept here; everything goes into the Database
 * passed in.
 */
#pragma once

#include "customers/contacts/ContactService.h"
#include "customers/tst_customers_fixture.h"
#include "platform/db/TruthValue.h"
#include "support/Builders.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

// A small company for the contact tests: 张三 and 李四 in group A/X, 王五 in A/Y, 赵六 in B/Z;
// one customer each, a pool customer, the customers' key men as persons, and an opportunity of
// 张三's customer.
namespace orb::test::contacts {

using namespace orb::test::customers;

inline const QDate& today()
{
    static const QDate day(2024, 5, 15);
    return day;
}

// Negative offsets lie in the past: day(-100) is 2024-02-05, the lastdate that the customers and
// the opportunity start with.
inline QDate day(int offset)
{
    return today().addDays(offset);
}

// Ids of the fixture.
constexpr qint64 zhangCustomer = 1; // 北京华信科技有限公司, key man 王建国
constexpr qint64 liCustomer = 2;    // 上海东方贸易有限公司, key man 李明
constexpr qint64 wangCustomer = 3;  // 广州南粤电子有限公司, key man 陈华
constexpr qint64 zhaoCustomer = 4;  // 深圳创新软件有限公司, key man 刘强
constexpr qint64 poolCustomer = 5;  // 武汉长江机械有限公司 in 协同跟踪, key man 孙伟
constexpr qint64 opportunity = 10;  // 张三's customer's opportunity

// 张三 (user "zhang") has the look-up scope and the rights given; nobody has a password until a
// test lets one log in.
inline void addCompanyUsers(Database& db, const QString& zhangLookup,
                            const QStringList& zhangRights = {})
{
    struct Rep {
        const char* user;
        const char* rep;
        const char* group1;
        const char* group2;
    };
    const Rep reps[] = {{"zhang", "张三", "A", "X"},
                        {"li", "李四", "A", "X"},
                        {"wang", "王五", "A", "Y"},
                        {"zhao", "赵六", "B", "Z"}};
    for (const Rep& r : reps) {
        // qstrcmp compares the text; == on two const char* would compare addresses.
        const bool zhang = qstrcmp(r.user, "zhang") == 0;
        // The representative's name is Chinese and needs fromUtf8; the user name and the groups
        // are plain ASCII, for which fromLatin1 is enough.
        QVariantMap row = {{QStringLiteral("username"), QString::fromLatin1(r.user)},
                           {QStringLiteral("xsdb"), QString::fromUtf8(r.rep)},
                           {QStringLiteral("add1"), zhang ? zhangLookup : QStringLiteral("全部")},
                           {QStringLiteral("add2"), QString::fromLatin1(r.group1)},
                           {QStringLiteral("add3"), QString::fromLatin1(r.group2)}};
        // Each right is itself a column name of users and is set to 1 in 张三's row only. insert
        // replaces an existing key, so a right named like one of the columns above would overwrite
        // it.
        if (zhang) {
            for (const QString& right : zhangRights)
                row.insert(right, 1);
        }
        addRow(db, QStringLiteral("users"), row);
    }
}

// Lets a user of the company log in with the password "secret".
inline void enableLogin(Database& db, const QString& user)
{
    // The column holds the hash, not the text. The user's row must exist already: for an unknown
    // name the UPDATE matches nothing and changes nothing.
    db.exec(QStringLiteral("UPDATE users SET password = ? WHERE username = ?"),
            {fixturePasswordHash(QStringLiteral("secret")), user});
}

inline void addCompanyCustomer(Database& db, qint64 id, const char* namefull, const char* nameshort,
                               const char* nowman, const char* keyman, const char* tel)
{
    // Several columns derive from the arguments, so customers can be told apart: id 1 with
    // telephone 010-62345678 gets fax 010-62345678-8 and add1 13900000001. A one-digit id keeps
    // add1 at eleven digits.
    addCustomer(db, id,
                {{QStringLiteral("namefull"), QString::fromUtf8(namefull)},
                 {QStringLiteral("nameshort"), QString::fromUtf8(nameshort)},
                 {QStringLiteral("nowman"), QString::fromUtf8(nowman)},
                 {QStringLiteral("keyman"), QString::fromUtf8(keyman)},
                 {QStringLiteral("tel"), QString::fromUtf8(tel)},
                 {QStringLiteral("fax"), QString::fromUtf8(tel) + QStringLiteral("-8")},
                 {QStringLiteral("add1"), QStringLiteral("1390000000%1").arg(id)},
                 {QStringLiteral("email"), QStringLiteral("info%1@example.cn").arg(id)},
                 {QStringLiteral("lastdate"), day(-100)},
                 {QStringLiteral("step"), QStringLiteral("潜在")},
                 {QStringLiteral("followstate"), QStringLiteral("线索跟踪")}});
}

inline qint64 addPerson(Database& db, qint64 custID, const QString& name, const QString& tel,
                        const QVariantMap& more = {})
{
    // The fixed columns go in after the copy of more, so they win over the same keys there. Other
    // keys pass through, even ctcID, with which a test can choose the person's id.
    QVariantMap row = more;
    row.insert(QStringLiteral("custID"), custID);
    row.insert(QStringLiteral("ctcname"), name);
    row.insert(QStringLiteral("tel"), tel);
    return addRow(db, QStringLiteral("ctcperson"), row);
}

inline qint64 addContact(Database& db, qint64 custID, const QDate& date,
                         const QVariant& optyID = {}, const QString& saywords = {})
{
    // The default optyID is an invalid QVariant; it is replaced by a null that still carries the
    // type qint64, so the column is bound as a missing integer. The representative is 张三 whichever
    // customer is given.
    return addRow(db, QStringLiteral("contact"),
                  {{QStringLiteral("custID"), custID},
                   {QStringLiteral("optyID"), optyID.isNull() ? QVariant(QMetaType::fromType<qint64>())
                                                                : optyID},
                   {QStringLiteral("contactdate"), date},
                   {QStringLiteral("saywords"), saywords},
                   {QStringLiteral("xsdb"), QStringLiteral("张三")},
                   {QStringLiteral("sales"), QStringLiteral("张三")}});
}

// Call it once on an empty database, before any helper that updates these rows. The defaults give
// 张三 the look-up scope 个人 and no rights.
inline void addCompany(Database& db, const QString& zhangLookup = QStringLiteral("个人"),
                       const QStringList& zhangRights = {})
{
    addCompanyUsers(db, zhangLookup, zhangRights);
    addCompanyCustomer(db, zhangCustomer, "北京华信科技有限公司", "华信科技", "张三", "王建国",
                       "010-62345678");
    addCompanyCustomer(db, liCustomer, "上海东方贸易有限公司", "东方贸易", "李四", "李明",
                       "021-58881234");
    addCompanyCustomer(db, wangCustomer, "广州南粤电子有限公司", "南粤电子", "王五", "陈华",
                       "020-87654321");
    addCompanyCustomer(db, zhaoCustomer, "深圳创新软件有限公司", "创新软件", "赵六", "刘强",
                       "0755-26661234");
    addCompanyCustomer(db, poolCustomer, "武汉长江机械有限公司", "长江机械", "协同跟踪", "孙伟",
                       "027-83331234");
    // The key men as persons, each with the customer's telephone.
    addPerson(db, zhangCustomer, QStringLiteral("王建国"), QStringLiteral("010-62345678"),
              {{QStringLiteral("mobile"), QStringLiteral("13811112222")},
               {QStringLiteral("keytitle"), QStringLiteral("总经理")}});
    // The order of these inserts matters: the tests address 王建国, the first person, as ctcID 1 and
    // expect lists in this order.
    addPerson(db, liCustomer, QStringLiteral("李明"), QStringLiteral("021-58881234"));
    addPerson(db, wangCustomer, QStringLiteral("陈华"), QStringLiteral("020-87654321"));
    addPerson(db, zhaoCustomer, QStringLiteral("刘强"), QStringLiteral("0755-26661234"));
    addPerson(db, poolCustomer, QStringLiteral("孙伟"), QStringLiteral("027-83331234"));
    // The optyID is given explicitly, so tests can use the constant opportunity instead of a
    // returned id.
    addRow(db, QStringLiteral("opportunity"),
           {{QStringLiteral("optyID"), opportunity},
            {QStringLiteral("custID"), zhangCustomer},
            {QStringLiteral("namefull"), QStringLiteral("北京华信科技有限公司")},
            {QStringLiteral("lastdate"), day(-100)},
            {QStringLiteral("state"), QStringLiteral("正进行")}});
}

// A record of a customer (and an opportunity) with nothing else typed.
inline NewContactRecord recordFor(qint64 custID, std::optional<qint64> optyID = {})
{
    NewContactRecord r;
    r.custID = custID;
    r.optyID = optyID;
    return r;
}

inline QDate customerLastdate(Database& db, qint64 custID)
{
    // The arguments of value are the table, the column wanted, the key column and the key. Without
    // a write by the code under test this gives day(-100).
    return toDate(value(db, QStringLiteral("customer"), QStringLiteral("lastdate"),
                        QStringLiteral("custID"), custID));
}

inline QDate opportunityLastdate(Database& db, qint64 optyID)
{
    return toDate(value(db, QStringLiteral("opportunity"), QStringLiteral("lastdate"),
                        QStringLiteral("optyID"), optyID));
}

} // namespace orb::test::contacts
