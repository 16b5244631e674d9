/*
 * Turns a user's two group levels into SQL that picks the reps a team view covers. levelMatch
 * gives the shared WHERE text and its parameters; the query builders wrap it as a list, a
 * condition on a rep column, or a list narrowed by one right. Level values travel as ? parameters,
 * while the names spliced into the text are checked first and throw std::invalid_argument when
 * refused.
 */
#include "core/session/Session.h"

#include "core/session/Rights.h"
#include "platform/db/Database.h"

#include <QRegularExpression>

#include <stdexcept>

namespace orb {

namespace {

const QString everybody = QStringLiteral("全组");

// Rep columns are written by the program ("nowman", "c.nowman"), never taken from a user.
void requireRepColumn(const QString& column)
{
    // At most one table prefix: "nowman" and "c.nowman" pass, "a.b.c" and an empty name throw.
    static const QRegularExpression plain(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    if (!plain.match(column).hasMatch())
        throw std::invalid_argument("not a rep column: " + column.toStdString());
}

// The levels compare with an empty value for a user who has none (on either side), so that the
// reps without a group form a group of their own.
QString levelMatch(const GroupScope& scope, QVariantList& params)
{
    // The second level is ignored here. Empty text means no condition, and no parameter may be
    // added, since the callers then write no ? for it.
    if (scope.add2 == everybody)
        return {};
    params << scope.add2;
    if (scope.add3 == everybody)
        return QStringLiteral("COALESCE(add2, '') = COALESCE(?, '')");
    params << scope.add3;
    return QStringLiteral("COALESCE(add2, '') = COALESCE(?, '') AND COALESCE(add3, '') = COALESCE(?, '')");
}

} // namespace

BoundSql GroupScope::repListQuery() const
{
    BoundSql out;
    const QString where = levelMatch(*this, out.params);
    out.sql = QStringLiteral("SELECT DISTINCT xsdb FROM users");
    if (!where.isEmpty())
        out.sql += QStringLiteral(" WHERE ") + where;
    out.sql += QStringLiteral(" ORDER BY xsdb");
    return out;
}

BoundSql GroupScope::repCondition(const QString& repColumn) const
{
    requireRepColumn(repColumn);
    BoundSql out;
    const QString where = levelMatch(*this, out.params);
    if (where.isEmpty())
        return out; // everybody: no condition
    out.sql = repColumn + QStringLiteral(" IN (SELECT DISTINCT xsdb FROM users WHERE ") + where
        + QStringLiteral(")");
    return out;
}

BoundSql GroupScope::repsWithFlagQuery(const QString& flag) const
{
    // A column name cannot be bound as a parameter, so only names from the rights list reach the
    // SQL text.
    if (!isRightColumn(flag))
        throw std::invalid_argument("not a users flag: " + flag.toStdString());
    BoundSql out;
    const QString where = levelMatch(*this, out.params);
    out.sql = QStringLiteral("SELECT DISTINCT xsdb FROM users WHERE ") + flag
        + QStringLiteral(" = 1");
    if (!where.isEmpty())
        out.sql += QStringLiteral(" AND ") + where;
    out.sql += QStringLiteral(" ORDER BY xsdb");
    return out;
}

GroupScope GroupScope::ofRep(Database& db, const QString& rep)
{
    QueryRows row = db.query(
        QStringLiteral("SELECT add2, add3 FROM users WHERE xsdb = ? ORDER BY userID"),
        {rep.trimmed()});
    // Only the row with the lowest userID counts. Without a row both levels stay empty, which
    // matches the reps without a group, not everybody.
    GroupScope scope;
    if (row.next()) {
        scope.add2 = row.value(0).toString().trimmed();
        scope.add3 = row.value(1).toString().trimmed();
    }
    return scope;
}

QStringList GroupScope::reps(Database& db) const
{
    const BoundSql list = repListQuery();
    QueryRows rows = db.query(list.sql, list.params);
    QStringList out;
    while (rows.next())
        out << rows.value(0).toString().trimmed();
    return out;
}

} // namespace orb
