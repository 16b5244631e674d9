/*
 * Reads the saleswords table into a tree of categories and themes, and finds the text behind a
 * clicked node. A small table gives each kind of tree its SQL condition, which visible() pairs
 * with its bound values. build() adds the search conditions, queries one row per node and folds
 * these flat rows into categories. The placeholders are positional, so SQL text and values have to
 * grow in the same order throughout.
 */
#include "teamwork/scripts/SalesScriptTree.h"

#include "platform/db/Database.h"

#include <QHash>
#include <QSqlQuery>

namespace orb {

namespace {

// Which scripts a tree member lists: a condition on saleswords; the rep and "共享" are bound.
struct ScriptTreeScope {
    ScriptTreeMember member;
    const char* condition;
    bool bindsRep;
    bool bindsShared;
};

// The flags must match the question marks of the condition, rep first and 共享 second. The OR needs
// its parentheses: callers append or prepend conditions with AND, which binds tighter and would
// otherwise apply to one half only.
constexpr ScriptTreeScope scriptTreeScopes[] = {
    {ScriptTreeMember::Treeini3, "xsdb = ?", true, false},
    {ScriptTreeMember::OwnOrShared, "(xsdb = ? OR powertype = ?)", true, true},
    {ScriptTreeMember::All, "1 = 1", false, false},
};

const ScriptTreeScope& scriptTreeScope(ScriptTreeMember member)
{
    for (const ScriptTreeScope& scope : scriptTreeScopes)
        if (scope.member == member)
            return scope;
    // A member without a row in the table falls back to the rep's own scripts, not to the whole
    // table.
    return scriptTreeScopes[0];
}

// The search row's conditions, ANDed to the member's.
void addScriptFilter(const Dialect& dialect, const ScriptFilter& filter, BoundSql& where)
{
    // The column names go into the SQL as text and so stay literals here; the typed search texts
    // are bound.
    const std::pair<const char*, QString> contains[] = {
        {"title", filter.title}, {"sort", filter.sort}, {"powertype", filter.powertype}};
    for (const auto& [column, text] : contains) {
        if (text.trimmed().isEmpty())
            continue;
        where.sql += QStringLiteral(" AND ") + dialect.containsCondition(QLatin1String(column));
        where.params << Dialect::containsPattern(text.trimmed());
    }
    // Compared whole, unlike the three above: a search for owner 12 does not list the scripts of
    // 112.
    if (!filter.owner.trimmed().isEmpty()) {
        where.sql += QStringLiteral(" AND xsdb = ?");
        where.params << filter.owner.trimmed();
    }
}

} // namespace

QString SalesScriptTree::shared() { return QStringLiteral("共享"); }

BoundSql SalesScriptTree::visible(ScriptTreeMember member, const QString& rep)
{
    const ScriptTreeScope& scope = scriptTreeScope(member);
    BoundSql where{QString::fromLatin1(scope.condition), {}};
    if (scope.bindsRep)
        where.params << rep.trimmed();
    if (scope.bindsShared)
        where.params << shared();
    return where;
}

ScriptTree SalesScriptTree::build(Database& db, ScriptTreeMember member, const QString& rep,
                                  const ScriptFilter& filter)
{
    BoundSql where = visible(member, rep);
    addScriptFilter(db.dialect(), filter, where);
    // One pass over the nodes in the order of their first script: a category turns up first
    // with its own first script, its themes after it in theirs. Stored texts are trimmed on
    // save, but older rows may not be: nodes group by the trimmed text.
    QueryRows nodes = db.query(QStringLiteral("SELECT TRIM(sort), TRIM(title), MIN(wordsID) AS first "
                                              "FROM saleswords WHERE %1 "
                                              "GROUP BY TRIM(sort), TRIM(title) ORDER BY first")
                                   .arg(where.sql),
                               where.params);
    ScriptTree tree;
    // Keeps an index into the tree and not a pointer, as append() may move the elements. Rows (A,
    // x), (B, y), (A, z) give A with x and z, then B with y.
    QHash<QString, qsizetype> categoryAt;
    while (nodes.next()) {
        const QString category = nodes.value(0).toString();
        auto at = categoryAt.constFind(category);
        if (at == categoryAt.constEnd()) {
            // The size before the append is the index the new category is about to get.
            at = categoryAt.insert(category, tree.size());
            tree.append({category, {}});
        }
        tree[*at].themes.append(nodes.value(1).toString());
    }
    return tree;
}

std::optional<QString> SalesScriptTree::leadContent(Database& db, const QString& rep,
                                                    const QString& category,
                                                    const std::optional<QString>& theme)
{
    const QString me = rep.trimmed();
    // Asked first and without regard to the node: a rep with no script of his own gets no value,
    // even where a shared script would match.
    if (!db.query(QStringLiteral("SELECT wordsID FROM saleswords WHERE xsdb = ? LIMIT 1"), {me})
             .next())
        return std::nullopt;
    QString sql = QStringLiteral("SELECT content FROM saleswords WHERE TRIM(sort) = ?");
    QVariantList values{category.trimmed()};
    if (theme) {
        sql += QStringLiteral(" AND TRIM(title) = ?");
        values << theme->trimmed();
    }
    // The values follow the question marks: category, theme if there is one, rep, 共享.
    sql += QStringLiteral(" AND (xsdb = ? OR powertype = ?) ORDER BY wordsID LIMIT 1");
    values << me << shared();
    QueryRows first = db.query(sql, values);
    // Both branches are a QString, so a miss returns an optional that holds an empty text and
    // stays distinct from the nullopt above.
    return first.next() ? first.value(0).toString().trimmed() : QString();
}

} // namespace orb
