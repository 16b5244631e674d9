/*
 * Reads and writes the sales scripts in saleswords. Both reads go through firstScriptOfNode(),
 * which takes its condition from SalesScriptTree::visible(), the same one the trees are built
 * with. Each write runs in a Transaction; add() and update() also lock the table before they check
 * anything, so the check still holds when the row is written. A refused save leaves as a
 * UserRefusal before the commit, which the caller has to catch and show.
 */
#include "teamwork/scripts/ScriptService.h"

#include "core/session/Session.h"
#include "platform/db/Database.h"
#include "platform/db/IdAllocator.h"
#include "platform/db/Transaction.h"

#include <QSqlQuery>

namespace orb {

namespace {

const QString scriptTable = QStringLiteral("saleswords");

// The first visible script of a node: its columns, then the row (or none).
QueryRows firstScriptOfNode(Database& db, const QString& columns, ScriptTreeMember visibility,
                            const QString& rep, const QString& category,
                            const std::optional<QString>& theme)
{
    const BoundSql where = SalesScriptTree::visible(visibility, rep);
    // The column list is pasted into the SQL, so callers may pass fixed names only. The stored
    // sort is trimmed in the query because older rows may carry spaces that the tree's texts no
    // longer have.
    QString sql = QStringLiteral("SELECT %1 FROM saleswords WHERE TRIM(sort) = ?").arg(columns);
    QVariantList values{category.trimmed()};
    if (theme) {
        sql += QStringLiteral(" AND TRIM(title) = ?");
        values << theme->trimmed();
    }
    sql += QStringLiteral(" AND %1 ORDER BY wordsID LIMIT 1").arg(where.sql);
    // The visibility's values come last, as its condition does. For a theme under OwnOrShared the
    // order is category, theme, rep, 共享.
    return db.query(sql, values + where.params);
}

} // namespace

bool ScriptEditor::mayChange(Database& db, const QString& owner) const
{
    const QString me = rep.trimmed();
    const QString ownerRep = owner.trimmed();
    // The group scope is read only for another rep's script in the team view; a rep's own script,
    // or another's in the personal view, is settled without it.
    return ownerRep == me
           || (teamView && GroupScope::ofRep(db, me).reps(db).contains(ownerRep));
}

QString ScriptService::duplicateText()
{
    return QStringLiteral("你以前已添加过这条记录，请重新输入。");
}
QString ScriptService::notOwnText() { return QStringLiteral("只能修改自己的销售话术。"); }
QString ScriptService::goneText() { return QStringLiteral("这条销售话术已不存在,没有保存。"); }

QString ScriptService::content(ScriptTreeMember visibility, const QString& rep,
                               const QString& category, const std::optional<QString>& theme)
{
    QueryRows first = firstScriptOfNode(db_, QStringLiteral("content"), visibility, rep,
                                        category, theme);
    // A missing script and one with empty content both give an empty text here; load() tells them
    // apart.
    return first.next() ? first.value(0).toString().trimmed() : QString();
}

std::optional<SalesScript> ScriptService::load(ScriptTreeMember visibility, const QString& rep,
                                               const QString& category,
                                               const std::optional<QString>& theme)
{
    // The reads below go by position, so a column added or moved here means renumbering them.
    QueryRows first = firstScriptOfNode(
        db_, QStringLiteral("wordsID, sort, title, source, powertype, content, xsdb"), visibility,
        rep, category, theme);
    if (!first.next())
        return std::nullopt;
    SalesScript script;
    script.id = first.value(0).toLongLong();
    script.sort = first.value(1).toString().trimmed();
    script.title = first.value(2).toString().trimmed();
    script.source = first.value(3).toString().trimmed();
    script.powertype = first.value(4).toString().trimmed();
    script.content = first.value(5).toString().trimmed();
    script.owner = first.value(6).toString().trimmed();
    return script;
}

qint64 ScriptService::add(const QString& sort, const QString& title, const QString& source,
                          const QString& powertype, const QString& content, const QString& rep)
{
    const QString me = rep.trimmed();
    Transaction transaction(db_);
    // A second save of the same pair by the same rep waits here until this one has ended.
    db_.lockTableForWrite(scriptTable);
    // Only the rep's own scripts count, so two reps may each have the same sort and title. Both
    // sides are trimmed: " A " is refused where "A" exists.
    if (db_.query(QStringLiteral("SELECT wordsID FROM saleswords WHERE xsdb = ? "
                                 "AND TRIM(sort) = ? AND TRIM(title) = ?"),
                  {me, sort.trimmed(), title.trimmed()})
            .next())
        throw UserRefusal(duplicateText());
    // Taken after the duplicate check, so a refused script asks for no number, and under the table
    // lock together with the insert.
    const qint64 id = IdAllocator::next(db_, scriptTable, QStringLiteral("wordsID"));
    db_.exec(QStringLiteral("INSERT INTO saleswords (wordsID, sort, title, source, powertype, "
                            "content, xsdb) VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {id, sort.trimmed(), title.trimmed(), source.trimmed(), powertype.trimmed(),
              content.trimmed(), me});
    transaction.commit();
    return id;
}

void ScriptService::update(qint64 id, const SalesScript& fields, const ScriptEditor& editor)
{
    const QString me = editor.rep.trimmed();
    Transaction transaction(db_);
    // Locked before the owner is read, so that no other writer can delete the row or change its
    // owner between the check and the UPDATE.
    db_.lockTableForWrite(scriptTable);
    const QVariant owner =
        db_.scalar(QStringLiteral("SELECT xsdb FROM saleswords WHERE wordsID = ?"), {id});
    // No owner found means the script was deleted after the editor loaded it. This is tested
    // before mayChange(), which would otherwise compare an empty owner and give the wrong message.
    if (owner.isNull())
        throw UserRefusal(goneText());
    if (!editor.mayChange(db_, owner.toString()))
        throw UserRefusal(notOwnText());
    // xsdb is left out of the SET list, so a script changed by a manager in the team view still
    // belongs to its rep.
    db_.exec(QStringLiteral("UPDATE saleswords SET sort = ?, title = ?, source = ?, "
                            "powertype = ?, content = ? WHERE wordsID = ?"),
             {fields.sort.trimmed(), fields.title.trimmed(), fields.source.trimmed(),
              fields.powertype.trimmed(), fields.content.trimmed(), id});
    transaction.commit();
}

BoundSql ScriptService::ownScriptsOf(const QString& sort, const QString& title, const QString& rep)
{
    // Only the query and its values are returned; the dialog's Dataset runs them. The rep is the
    // last argument but the first value, as xsdb comes first in the condition.
    return {QStringLiteral("SELECT wordsID, sort, title, source, content FROM saleswords "
                           "WHERE xsdb = ? AND TRIM(sort) = ? AND TRIM(title) = ? "
                           "ORDER BY wordsID"),
            {rep.trimmed(), sort.trimmed(), title.trimmed()}};
}

bool ScriptService::remove(qint64 id, const QString& byRep)
{
    Transaction transaction(db_);
    // The owner is part of the DELETE itself, so no check or lock has to come before it. Another
    // rep's script or one already gone matches no row, and the result is false.
    const int rows = db_.exec(
        QStringLiteral("DELETE FROM saleswords WHERE wordsID = ? AND xsdb = ?"),
        {id, byRep.trimmed()});
    transaction.commit();
    return rows > 0;
}

} // namespace orb
