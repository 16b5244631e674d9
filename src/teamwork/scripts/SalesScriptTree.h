#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orb {

class Database;

// One category node of a script tree with its themes, texts trimmed.
struct ScriptCategory {
    QString category;   // sort
    QStringList themes; // title
};
using ScriptTree = QList<ScriptCategory>;

// The trees over `saleswords`. Every tree is built the same way (the categories, then the themes
// of each); the members differ only in which scripts they list.
enum class ScriptTreeMember {
    Treeini3, // the lead platform's 话术参考: the rep's own scripts
};

class SalesScriptTree {
public:
    // Categories and themes in the order of their first (smallest) wordsID; no limit on either.
    static ScriptTree build(Database& db, ScriptTreeMember member, const QString& rep);

    // The content of a clicked node of the lead platform's tree, trimmed: a category's first
    // script, or the first of the category and theme, the rep's own or "共享". No value when the
    // rep owns no script (the click does nothing); an empty text when no script matches.
    static std::optional<QString> leadContent(Database& db, const QString& rep,
                                              const QString& category,
                                              const std::optional<QString>& theme);

    static QString shared(); // 共享
};

} // namespace orb
