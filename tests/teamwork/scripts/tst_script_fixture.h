/*
 * Fills the script, document and user tables with small fixed sets, so that tests can name the
 * exact id or text they expect. addScript and addDocument insert one row each, and addScripts and
 * addDocuments build the standard sets from them. The owner's name ties the tables together, and
 * groups are added separately, for tests that need a manager. Ids are written out, so a test that
 * adds rows of its own to a set has to choose others.
 */
#pragma once

// Two reps' scripts and documents: 张三's own, 李四's shared and private ones, in an id order that
// puts another rep's rows first where that matters.
#include "platform/db/Database.h"
#include "support/Builders.h"

#include <QString>

namespace orb::test::scripts {

inline const QString zhang = QStringLiteral("张三");
inline const QString li = QStringLiteral("李四");
inline const QString wang = QStringLiteral("王五"); // owns nothing

inline void addScript(Database& db, int id, const QString& rep, const QString& sort,
                      const QString& title, const QString& power, const QString& content)
{
    // Values are stored as given, blanks included, without the checks of a service. The owner goes
    // into the column xsdb.
    addRow(db, QStringLiteral("saleswords"),
           {{QStringLiteral("wordsID"), id},
            {QStringLiteral("sort"), sort},
            {QStringLiteral("title"), title},
            {QStringLiteral("source"), QString()},
            {QStringLiteral("powertype"), power},
            {QStringLiteral("content"), content},
            {QStringLiteral("xsdb"), rep}});
}

inline void addDocument(Database& db, int id, const QString& rep, const QString& sort,
                        const QString& title, const QString& power, const QString& root)
{
    // Columns such as setdate, remarks and field1 are not set; a test that searches them fills
    // them afterwards.
    addRow(db, QStringLiteral("productinfo"),
           {{QStringLiteral("productID"), id},
            {QStringLiteral("title"), title},
            {QStringLiteral("root"), root},
            {QStringLiteral("sort"), sort},
            {QStringLiteral("powertype"), power},
            {QStringLiteral("xsdb"), rep}});
}

// 王五 leads 一组 (张三's group); 李四 is in 二组.
inline void addGroups(Database& db)
{
    addUser(db, UserRow{.username = zhang, .password = {}, .add2 = QStringLiteral("一组"),
                        .add3 = QStringLiteral("A")});
    addUser(db, UserRow{.username = li, .password = {}, .add2 = QStringLiteral("二组"),
                        .add3 = QStringLiteral("A")});
    // The same add2 as 张三 places him in 一组, and 全组 in add3 extends his reach from himself to the
    // whole group.
    addUser(db, UserRow{.username = wang, .password = {}, .add2 = QStringLiteral("一组"),
                        .add3 = QStringLiteral("全组")});
}

inline void addScripts(Database& db)
{
    const QString own = QStringLiteral("自用");
    const QString shared = QStringLiteral("共享");
    // The lowest id belongs to a private script with the same category and theme as 张三's script 3.
    // A look-up that forgot the visibility check would return this text.
    addScript(db, 1, li, QStringLiteral("收尾"), QStringLiteral("道别"), own,
              QStringLiteral("李四的私下道别"));
    addScript(db, 2, li, QStringLiteral("开场"), QStringLiteral("问候"), shared,
              QStringLiteral("李四的问候"));
    addScript(db, 3, zhang, QStringLiteral("收尾"), QStringLiteral("道别"), own,
              QStringLiteral("张三的道别\n第二行"));
    // Repeats the pair of script 2, so that which owner's text comes first is decided by id.
    addScript(db, 4, zhang, QStringLiteral("开场"), QStringLiteral("问候"), own,
              QStringLiteral("张三的问候"));
    // The only row with blanks around category, theme and content; it has to land under the same
    // 开场 as the others.
    addScript(db, 5, zhang, QStringLiteral(" 开场 "), QStringLiteral(" 介绍 "), shared,
              QStringLiteral("  张三的介绍  "));
    addScript(db, 6, li, QStringLiteral("私人"), QStringLiteral("秘密"), own,
              QStringLiteral("李四私藏"));
    addScript(db, 7, li, QStringLiteral("开场"), QStringLiteral("结束语"), shared,
              QStringLiteral("李四的结束语"));
}

// Roots are given by the test: a web address or files it made.
inline void addDocuments(Database& db, const QString& liPrivateRoot, const QString& zhangRoot)
{
    const QString own = QStringLiteral("自用");
    const QString shared = QStringLiteral("共享");
    // Both reps own a private 报价单, and 李四's comes first, so a look-up by title alone would open
    // his.
    addDocument(db, 1, li, QStringLiteral("价格"), QStringLiteral("报价单"), own, liPrivateRoot);
    addDocument(db, 2, zhang, QStringLiteral("价格"), QStringLiteral("报价单"), own, zhangRoot);
    addDocument(db, 3, li, QStringLiteral("资料"), QStringLiteral("产品手册"), shared,
                QStringLiteral(" https://docs.example.cn/manual.htm "));
    addDocument(db, 4, li, QStringLiteral("资料"), QStringLiteral("内部资料"), own,
                QStringLiteral("https://docs.example.cn/internal.htm"));
    addDocument(db, 5, zhang, QStringLiteral("资料"), QStringLiteral("公司介绍"), shared,
                QStringLiteral("https://docs.example.cn/company.htm"));
}

} // namespace orb::test::scripts
