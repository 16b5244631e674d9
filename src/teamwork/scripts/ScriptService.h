#pragma once

#include "platform/UserRefusal.h"
#include "platform/db/BoundSql.h"
#include "teamwork/scripts/SalesScriptTree.h"

#include <QString>

#include <optional>

namespace orb {

class Database;

// One row of saleswords as the editor shows it; texts trimmed on save.
struct SalesScript {
    qint64 id = 0; // wordsID
    QString sort = {};
    QString title = {};
    QString source = {};
    QString powertype = {}; // "自用" or "共享"
    QString content = {};
    QString owner = {};     // xsdb
};

// Who saves: the rep, and whether the team view is open (a manager may then change the scripts
// of the reps his group scope holds).
struct ScriptEditor {
    QString rep;
    bool teamView = false;

    // Whether he may change a record of this owner: his own, or in the team view one of a rep
    // his group scope holds.
    bool mayChange(Database& db, const QString& owner) const;
};

// The sales scripts: the content of a tree node, the editor's load and save, the delete dialog's
// list and delete. Every value is bound.
class ScriptService {
public:
    explicit ScriptService(Database& db) : db_(db) {}

    // The first script (smallest wordsID) of a category, or of its theme, among those the
    // visibility lists; trimmed. Empty when none matches.
    QString content(ScriptTreeMember visibility, const QString& rep, const QString& category,
                    const std::optional<QString>& theme = std::nullopt);
    // The same script whole, for the editor.
    std::optional<SalesScript> load(ScriptTreeMember visibility, const QString& rep,
                                    const QString& category,
                                    const std::optional<QString>& theme = std::nullopt);

    // A new script of the rep; its wordsID. Refused when the rep owns one of that sort and title.
    qint64 add(const QString& sort, const QString& title, const QString& source,
               const QString& powertype, const QString& content, const QString& rep);
    // Rewrites a script, keeping its wordsID and owner. Refused for a script the editor may not
    // change and for one deleted meanwhile.
    void update(qint64 id, const SalesScript& fields, const ScriptEditor& editor);

    // The rep's own scripts of a category and theme, by wordsID (the delete dialog's grid).
    static BoundSql ownScriptsOf(const QString& sort, const QString& title, const QString& rep);
    // Deletes one of the rep's own scripts; false when it is not (or no longer) his.
    bool remove(qint64 id, const QString& byRep);

    static QString duplicateText();  // 你以前已添加过这条记录，请重新输入。
    static QString notOwnText();     // 只能修改自己的销售话术。
    static QString goneText();       // 这条销售话术已不存在,没有保存。

private:
    Database& db_;
};

} // namespace orb
