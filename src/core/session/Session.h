#pragma once

#include "platform/db/BoundSql.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace orb {

class Database;

// The set of reps whose records a team view covers, from a user's two group levels
// (`add2`, `add3` of `users`, trimmed): "全组" at the first level means every rep, at the second
// level every rep of the first-level group; otherwise the reps with the same two levels.
struct GroupScope {
    QString add2;
    QString add3;

    // SELECT DISTINCT xsdb FROM users … (the reps of the scope).
    BoundSql repListQuery() const;
    // A condition on a rep column ("" when the scope is everybody), to AND into a query.
    BoundSql repCondition(const QString& repColumn) const;
    // The reps of the scope whose Yes/No right `flag` (new1 … new5, f, …) is set.
    BoundSql repsWithFlagQuery(const QString& flag) const;

    // Reads add2/add3 of the rep's users row again, as team queries do (both empty when the
    // rep has no row).
    static GroupScope ofRep(Database& db, const QString& rep);
    // The reps of the scope, trimmed, in name order.
    QStringList reps(Database& db) const;
};

// The logged-in session that every window reads.
class Session {
public:
    QString currentRep() const { return currentRep_.trimmed(); }
    QString viewScope() const { return viewScope_; }   // "1" personal, "2" team, "" before any opener
    QString group1() const { return group1_; }
    QString group2() const { return group2_; }
    QString userName() const { return userName_; }      // as typed at the login
    qint64 userId() const { return userId_; }           // userID of the users row, 0 before
    bool loggedIn() const { return !currentRep_.isEmpty(); }
    // The rights of the user's row as the login read them (columns of users that are set);
    // they hold for the whole session, as the menus built from them do.
    bool hasRight(const QString& right) const { return rights_.contains(right); }
    QSet<QString> rights() const { return rights_; }

    void setCurrentRep(const QString& rep) { currentRep_ = rep.trimmed(); }
    void setViewScope(const QString& scope) { viewScope_ = scope; }
    void setGroups(const QString& g1, const QString& g2) { group1_ = g1.trimmed(); group2_ = g2.trimmed(); }
    void setUserName(const QString& name) { userName_ = name; }
    void setRights(const QSet<QString>& rights) { rights_ = rights; }
    void setUserId(qint64 id) { userId_ = id; }
    void clear() { *this = Session(); }

private:
    QString currentRep_;
    QString viewScope_;
    QString group1_;
    QString group2_;
    QString userName_;
    QSet<QString> rights_;
    qint64 userId_ = 0;
};

} // namespace orb
