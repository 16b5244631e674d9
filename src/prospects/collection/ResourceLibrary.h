#pragma once

#include "core/session/Session.h" // GroupScope
#include "platform/UserRefusal.h"
#include "platform/db/BoundSql.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace orb {

class Database;
class Dataset;
class Dialect;

// The search panel of the resource library, texts as the controls hold them (trimmed here).
struct SourceSearch {
    QString title;   // 资源库名称 contains
    QString calling; // 相关行业 contains
    QString area;    // 相关地区 contains
    QString type;    // 类型 contains
    QString owner;   // 销售代表 (team view only) contains
    QString access;  // 权限 contains
};

// Who the list is for: the rep's own and shared sources, or his group's by owner.
struct SourceScope {
    QString rep;
    bool team = false;
    GroupScope group; // the rep's group levels (team view)
};

// One source as the detail page holds it.
struct SourceFields {
    QString title;
    QString website;
    QString type;
    QString access;      // add1: "自用" or "共享"
    QString area;
    QString calling;
    QString setman;
    QDate setdate;       // null: none
    QString description;
    QString collectman;
    QString field1;
    QString field2;
    QString field3;
};

// An empty 资源库名称.
class EmptySourceTitle : public UserRefusal {
public:
    EmptySourceTitle();
};

// A title the rep already owns.
class DuplicateSourceTitle : public UserRefusal {
public:
    DuplicateSourceTitle();
};

// The resource library (table source): its list, its writes and the collector proposals of the
// hand-over rules (flowsource).
class ResourceLibrary {
public:
    ResourceLibrary(Database& db, const Session& session) : db_(db), session_(session) {}

    // The access choices of a source, the first one preset for a new source.
    static const QStringList& accessChoices(); // 自用 共享

    // The list: personal, the rep's own sources and every shared one; team, the sources whose
    // owner is in the rep's group (shared sources of other groups are not added). The search
    // conditions follow as contains-matches. Values bound, ordered by id.
    static BoundSql query(const Dialect& dialect, const SourceScope& scope,
                          const SourceSearch& search);
    // The list for the session's rep and view scope (the group levels read anew).
    BoundSql query(const SourceSearch& search) const;
    bool teamView() const;
    // Opens the list (ADOQuery6) on a statement: the team's list, which holds every source of a
    // group, is read a page at a time; a rep's own list at once. Throws DbError.
    static void openList(Dataset& list, const BoundSql& sql, bool team);
    // The rep's own sources, in id order: what the list shows after an insert.
    static BoundSql ownSources(const QString& rep);

    // Inserts a source owned by the session's rep with the next id. Throws EmptySourceTitle, or
    // DuplicateSourceTitle when the rep owns the title already (letter case ignored). Returns
    // the id.
    qint64 insert(const SourceFields& fields);
    // Rewrites the detail columns of source `id` (owner and id stay). Throws EmptySourceTitle.
    void update(qint64 id, const SourceFields& fields);
    void remove(qint64 id);

    // Whether the rep may choose the collector himself (new6), as his users row holds it now.
    bool choosesCollector();
    // The collector a new source of the rep gets (添加): the hand-over rules by creator.
    QString proposeByCreator();
    // The collector after a type change; nothing means "leave the choice as it is".
    std::optional<QString> proposeByType(const QString& type);

private:
    Database& db_;
    const Session& session_;
};

} // namespace orb
