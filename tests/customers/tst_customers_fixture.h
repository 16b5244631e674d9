#pragma once

#include "platform/db/Database.h"
#include "support/TestDatabase.h"

#include <QDate>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Rows for the customer tests: users with their rights and groups, customers, raw data,
// curves and hand-over rules, written straight into a test database.
namespace orb::test::customers {

inline QString rep() { return QStringLiteral("张三"); }

struct UserRow {
    qint64 id;
    QString rep;
    QStringList rights;                   // Yes/No columns that are set: "f", "new3", "new8", "aa5"
    QString lookup = QStringLiteral("全部"); // add1
    QString group1 = QStringLiteral("全组"); // add2
    QString group2 = QStringLiteral("全组"); // add3
};

inline void addUser(Database& db, const UserRow& user)
{
    db.exec(QStringLiteral("INSERT INTO users (userID, username, xsdb, add1, add2, add3) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
            {user.id, QStringLiteral("user%1").arg(user.id), user.rep, user.lookup, user.group1,
             user.group2});
    for (const QString& right : user.rights) {
        // Right names are the fixed column names of this fixture.
        db.exec(QStringLiteral("UPDATE users SET %1 = 1 WHERE userID = ?").arg(right), {user.id});
    }
}

// A small company for the consoles' scopes: 张三 and 李四 in group A (sub-groups a1, a2), 王五 in
// group B; three managers whose scopes are the whole company, group A and sub-group a1.
inline void addConsoleTeam(Database& db)
{
    addUser(db, UserRow{1, QStringLiteral("张三"), {}, QStringLiteral("个人"), QStringLiteral("A"),
                        QStringLiteral("a1")});
    addUser(db, UserRow{2, QStringLiteral("李四"), {}, QStringLiteral("个人"), QStringLiteral("A"),
                        QStringLiteral("a2")});
    addUser(db, UserRow{3, QStringLiteral("王五"), {}, QStringLiteral("个人"), QStringLiteral("B"),
                        QStringLiteral("b1")});
    addUser(db, UserRow{4, QStringLiteral("总经理"), {}, QStringLiteral("全部"),
                        QStringLiteral("全组"), QStringLiteral("全组")});
    addUser(db, UserRow{5, QStringLiteral("A组经理"), {}, QStringLiteral("全部"),
                        QStringLiteral("A"), QStringLiteral("全组")});
    addUser(db, UserRow{6, QStringLiteral("a1组长"), {}, QStringLiteral("全部"),
                        QStringLiteral("A"), QStringLiteral("a1")});
}

inline void addCustomer(Database& db, qint64 id, const QVariantMap& values)
{
    QStringList columns = {QStringLiteral("custID")};
    QVariantList params = {id};
    QStringList marks = {QStringLiteral("?")};
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        columns.append(it.key());
        params.append(it.value());
        marks.append(QStringLiteral("?"));
    }
    db.exec(QStringLiteral("INSERT INTO customer (%1) VALUES (%2)")
                .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
            params);
}

inline void addCurve(Database& db, qint64 id, const QString& title, const QString& owner,
                     int times2)
{
    db.exec(QStringLiteral("INSERT INTO curve (curveID, title, xsdb, times2) VALUES (?, ?, ?, ?)"),
            {id, title, owner, times2});
}

inline void addCustomerRule(Database& db, qint64 id, const QString& from, const QString& kind,
                            const QString& value, const QString& target)
{
    db.exec(QStringLiteral("INSERT INTO flowcust (id, devpman, field1, city, xsdb) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {id, from, kind, value, target});
}

inline void addRawData(Database& db, qint64 id, const QString& developer)
{
    db.exec(QStringLiteral(
                "INSERT INTO material (matlID, namefull, keyman, keytitle, calling, city, tel, fax, "
                "add1, email, website, addr, postcode, resume, collectman, collectdate, devpman, "
                "devpstate, devpresult, tocust, devpsay, clue1, clue12) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {id, QStringLiteral("杭州西湖茶叶有限公司"), QStringLiteral("陈静"),
             QStringLiteral("采购经理"), QStringLiteral("食品"), QStringLiteral("杭州"),
             QStringLiteral("0571-88886666"), QStringLiteral("0571-88886667"),
             QStringLiteral("13900001111"), QStringLiteral("chen@xihutea.cn"),
             QStringLiteral("www.xihutea.cn"), QStringLiteral("杭州市西湖区龙井路1号"),
             QStringLiteral("310000"), QStringLiteral("龙井茶生产商"), QStringLiteral("李四"),
             QDate(2024, 4, 1), developer, QStringLiteral("未联系"), QStringLiteral("未知线索"),
             QStringLiteral("未生成"), QStringLiteral("春茶季前联系"), QStringLiteral("展会"),
             QStringLiteral("线索十二")});
}

inline int count(Database& db, const QString& table)
{
    // `table` is a fixed name of the calling test.
    return db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt();
}

inline QVariant value(Database& db, const QString& table, const QString& column,
                      const QString& key, qint64 id)
{
    return db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(column, table, key),
                     {id});
}

// A rep who enters customers, a second rep and two team managers.
inline void addTeam(Database& db)
{
    addUser(db, {1, rep(), {QStringLiteral("new8"), QStringLiteral("aa5")}});
    addUser(db, {2, QStringLiteral("李四"), {}});
    addUser(db, {3, QStringLiteral("王经理"), {QStringLiteral("f")}});
    addUser(db, {4, QStringLiteral("赵经理"), {QStringLiteral("f")}});
}

} // namespace orb::test::customers
