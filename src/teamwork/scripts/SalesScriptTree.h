#pragma once

#include "platform/db/BoundSql.h"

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
    Treeini3,    // the rep's own scripts (the lead platform's 话术参考, the delete dialog's close)
    OwnOrShared, // the rep's own and everybody's "共享" ones (personal view, Tsaleswords)
    All,         // every script (team view)
};

// The search row of the script panel: title, sort and powertype contain their text (letter case
// ignored, % and _ literal), the owner equals; empty texts do not narrow.
struct ScriptFilter {
    QString title = {};
    QString sort = {};
    QString powertype = {};
    QString owner = {};
};

class SalesScriptTree {
public:
    // Categories and themes in the order of their first (smallest) wordsID; no limit on either.
    static ScriptTree build(Database& db, ScriptTreeMember member, const QString& rep,
                            const ScriptFilter& filter = {});

    // The member's condition on saleswords with its values, to AND into a query.
    static BoundSql visible(ScriptTreeMember member, const QString& rep);

    // The content of a clicked node of the lead platform's tree, trimmed: a category's first
    // script, or the first of the category and theme, the rep's own or "共享". No value when the
    // rep owns no script (the click does nothing); an empty text when no script matches.
    static std::optional<QString> leadContent(Database& db, const QString& rep,
                                              const QString& category,
                                              const std::optional<QString>& theme);

    static QString shared(); // 共享
};

} // namespace orb
