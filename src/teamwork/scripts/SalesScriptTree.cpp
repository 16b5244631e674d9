#include "teamwork/scripts/SalesScriptTree.h"

#include "platform/db/Database.h"

#include <QSqlQuery>

namespace orb {

namespace {

// Which scripts a tree member lists: a condition on saleswords and its values.
struct ScriptTreeScope {
    ScriptTreeMember member;
    const char* condition;
    int repParams; // how many times the rep is bound
};

constexpr ScriptTreeScope scriptTreeScopes[] = {
    {ScriptTreeMember::Treeini3, "xsdb = ?", 1},
};

const ScriptTreeScope& scriptTreeScope(ScriptTreeMember member)
{
    for (const ScriptTreeScope& scope : scriptTreeScopes)
        if (scope.member == member)
            return scope;
    return scriptTreeScopes[0];
}

QVariantList scriptTreeRepValues(const ScriptTreeScope& scope, const QString& rep)
{
    QVariantList values;
    for (int i = 0; i < scope.repParams; ++i)
        values << rep;
    return values;
}

// Stored texts are trimmed on save, but older rows may not be: nodes group by the trimmed text.
QStringList scriptTreeTexts(QSqlQuery rows)
{
    QStringList out;
    while (rows.next()) {
        const QString text = rows.value(0).toString().trimmed();
        if (!out.contains(text))
            out << text;
    }
    return out;
}

} // namespace

QString SalesScriptTree::shared() { return QStringLiteral("共享"); }

ScriptTree SalesScriptTree::build(Database& db, ScriptTreeMember member, const QString& rep)
{
    const ScriptTreeScope& scope = scriptTreeScope(member);
    const QString me = rep.trimmed();
    const QString visible = QString::fromLatin1(scope.condition);
    const QStringList categories = scriptTreeTexts(
        db.query(QStringLiteral("SELECT TRIM(sort) FROM saleswords WHERE %1 "
                                "GROUP BY TRIM(sort) ORDER BY MIN(wordsID)")
                     .arg(visible),
                 scriptTreeRepValues(scope, me)));
    const QString themeSql = QStringLiteral("SELECT TRIM(title) FROM saleswords "
                                            "WHERE TRIM(sort) = ? AND (%1) "
                                            "GROUP BY TRIM(title) ORDER BY MIN(wordsID)")
                                 .arg(visible);
    ScriptTree tree;
    tree.reserve(categories.size());
    for (const QString& category : categories) {
        QVariantList values{category};
        values << scriptTreeRepValues(scope, me);
        tree.append({category, scriptTreeTexts(db.query(themeSql, values))});
    }
    return tree;
}

std::optional<QString> SalesScriptTree::leadContent(Database& db, const QString& rep,
                                                    const QString& category,
                                                    const std::optional<QString>& theme)
{
    const QString me = rep.trimmed();
    if (!db.query(QStringLiteral("SELECT wordsID FROM saleswords WHERE xsdb = ? LIMIT 1"), {me})
             .next())
        return std::nullopt;
    QString sql = QStringLiteral("SELECT content FROM saleswords WHERE TRIM(sort) = ?");
    QVariantList values{category.trimmed()};
    if (theme) {
        sql += QStringLiteral(" AND TRIM(title) = ?");
        values << theme->trimmed();
    }
    sql += QStringLiteral(" AND (xsdb = ? OR powertype = ?) ORDER BY wordsID LIMIT 1");
    values << me << shared();
    QSqlQuery first = db.query(sql, values);
    return first.next() ? first.value(0).toString().trimmed() : QString();
}

} // namespace orb
