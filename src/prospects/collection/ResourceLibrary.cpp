/*
 * Builds the statements that list rows of the source table and carries out their inserts, updates
 * and deletes. A list is made in two steps: query turns a scope and search texts into a statement
 * with bound values, and openList loads it into a dataset. Insert and update first turn the detail
 * fields into one ordered value list, so refused input ends them before a transaction opens. That
 * list, detailColumns and the UPDATE text must keep the same order, because values are bound by
 * position. Questions about the collector are answered for the session's current rep.
 */
#include "prospects/collection/ResourceLibrary.h"

#include "core/baseinfo/ConsoleStatements.h"
#include "core/handover/Handover.h"
#include "core/schema/LineText.h"
#include "core/session/Rights.h"
#include "platform/TextList.h"
#include "platform/TrimmedText.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Dialect.h"
#include "platform/db/IdAllocator.h"
#include "platform/db/Transaction.h"
#include "platform/db/TruthValue.h"

#include <QSqlQuery>

namespace orb {

namespace {

const QString sourceTable = QStringLiteral("source");
const QString teamTitle = QStringLiteral("全组");
// Must stay equal to the second entry of accessChoices, since query compares it with the add1 text
// saved from that choice.
const QString sharedAccess = QStringLiteral("共享");

// The stored values of the detail columns, in the order the statements below name them.
QVariantList sourceValues(const SourceFields& f)
{
    // A title of blanks alone, such as "   ", counts as empty because the trimmed text is tested.
    if (trimmedText(f.title).isEmpty())
        throw EmptySourceTitle();
    // The lengths are checked on the text as typed, before trimming; description and setdate are
    // not among the checked columns.
    requireLineTextLengths(sourceTable,
                           {{QStringLiteral("title"), f.title},
                            {QStringLiteral("website"), f.website},
                            {QStringLiteral("setman"), f.setman},
                            {QStringLiteral("area"), f.area},
                            {QStringLiteral("calling"), f.calling},
                            {QStringLiteral("type"), f.type},
                            {QStringLiteral("collectman"), f.collectman},
                            {QStringLiteral("add1"), f.access},
                            {QStringLiteral("field1"), f.field1},
                            {QStringLiteral("field2"), f.field2},
                            {QStringLiteral("field3"), f.field3}});
    // Thirteen values in the order of detailColumns: a new column has to go to the same place in
    // both, and in the UPDATE statement of update.
    return {trimmedText(f.title),      trimmedText(f.website),  trimmedText(f.setman),
            trimmedText(f.area),       trimmedText(f.calling),  trimmedText(f.type),
            trimmedText(f.collectman), trimmedText(f.access),   trimmedText(f.description),
            boundDate(f.setdate),      trimmedText(f.field1),   trimmedText(f.field2),
            trimmedText(f.field3)};
}

const QString detailColumns = QStringLiteral(
    "title, website, setman, area, calling, type, collectman, add1, description, setdate, "
    "field1, field2, field3");

} // namespace

EmptySourceTitle::EmptySourceTitle()
    : UserRefusal(QStringLiteral("<资源库名称>不能为空。"))
{
}

DuplicateSourceTitle::DuplicateSourceTitle()
    : UserRefusal(QStringLiteral("你已输入了这个资源库的信息。请重新输入资源库名。"))
{
}

const QStringList& ResourceLibrary::accessChoices()
{
    static const QStringList texts = textList({"自用", "共享"});
    return texts;
}

// Example: rep A in the personal view searching for title "abc" gets the owner-or-shared
// condition, then AND with the title condition, then the ORDER BY. The bound values are A, 共享 and
// the pattern for abc, in the order of their placeholders.
BoundSql ResourceLibrary::query(const Dialect& dialect, const SourceScope& scope,
                                const SourceSearch& search)
{
    BoundSql sql{QStringLiteral("SELECT * FROM source WHERE "), {}};
    if (!scope.team) {
        // The parentheses hold the OR together; without them the search conditions added with AND
        // below would bind to the shared branch alone and leave the rep's own sources unfiltered.
        appendSql(sql, QStringLiteral("sourceID <> 0 AND (xsdb = ? OR add1 = ?)"),
                  {scope.rep.trimmed(), sharedAccess});
    } else if (const BoundSql owners = scope.group.repCondition(QStringLiteral("xsdb"));
               owners.sql.isEmpty()) {
        // Some condition has to follow WHERE even when the owner condition is empty, or the AND
        // and ORDER BY parts added below would not parse.
        sql.sql += QStringLiteral("title <> ''"); // 全组: every source with a title
    } else {
        appendSql(sql, owners);
    }
    // The owner filter is shown in the team view only: a value left in it must not narrow the
    // personal list.
    const std::pair<const char*, QString> conditions[] = {
        {"title", search.title},     {"calling", search.calling},
        {"area", search.area},       {"type", search.type},
        {"xsdb", scope.team ? search.owner : QString()},
        {"add1", search.access}};
    for (const auto& [column, text] : conditions) {
        if (text.trimmed().isEmpty())
            continue;
        appendSql(sql, QStringLiteral(" AND ") + dialect.containsCondition(QLatin1String(column)),
                  {Dialect::containsPattern(text.trimmed())});
    }
    sql.sql += QStringLiteral(" ORDER BY sourceID");
    return sql;
}

bool ResourceLibrary::teamView() const
{
    return session_.viewScope() == QStringLiteral("2");
}

BoundSql ResourceLibrary::query(const SourceSearch& search) const
{
    SourceScope scope;
    scope.rep = session_.currentRep();
    scope.team = teamView();
    if (scope.team)
        scope.group = GroupScope::ofRep(db_, scope.rep);
    return query(db_.dialect(), scope, search);
}

void ResourceLibrary::openList(Dataset& list, const BoundSql& sql, bool team)
{
    // Paging costs a second statement, more than a few hundred rows take to load at once.
    list.close();
    list.setFetchInPages(team);
    list.open(sql.sql, sql.params);
}

BoundSql ResourceLibrary::ownSources(const QString& rep)
{
    return {QStringLiteral("SELECT * FROM source WHERE xsdb = ? ORDER BY sourceID"),
            {rep.trimmed()}};
}

// The duplicate check, the new id and the INSERT run in that order inside one transaction, after
// the table lock. A duplicate title throws before commit is reached.
qint64 ResourceLibrary::insert(const SourceFields& fields)
{
    const QVariantList values = sourceValues(fields);
    const QString rep = session_.currentRep();
    Transaction transaction(db_);
    // Another save of the same title by the same rep waits here until this one has ended.
    db_.lockTableForWrite(sourceTable);
    // Title and owner are tested together, so two reps may each own a source with the same title.
    const bool taken =
        db_.query(QStringLiteral("SELECT sourceID FROM source WHERE ")
                      + db_.dialect().equalsIgnoreCaseCondition(QStringLiteral("title"))
                      + QStringLiteral(" AND xsdb = ?"),
                  {trimmedText(fields.title), rep})
            .next();
    if (taken)
        throw DuplicateSourceTitle();
    const qint64 id = IdAllocator::next(db_, sourceTable, QStringLiteral("sourceID"));
    // Fifteen placeholders: the id and the owner, then the thirteen detail values.
    db_.exec(QStringLiteral("INSERT INTO source (sourceID, xsdb, %1) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                 .arg(detailColumns),
             QVariantList{id, rep} + values);
    transaction.commit();
    return id;
}

void ResourceLibrary::update(qint64 id, const SourceFields& fields)
{
    QVariantList values = sourceValues(fields);
    // The id goes last because the WHERE placeholder follows the thirteen SET placeholders.
    values.append(id);
    Transaction transaction(db_);
    db_.exec(QStringLiteral("UPDATE source SET title = ?, website = ?, setman = ?, area = ?, "
                            "calling = ?, type = ?, collectman = ?, add1 = ?, description = ?, "
                            "setdate = ?, field1 = ?, field2 = ?, field3 = ? "
                            "WHERE sourceID = ?"),
             values);
    transaction.commit();
}

void ResourceLibrary::remove(qint64 id)
{
    Transaction transaction(db_);
    db_.exec(QStringLiteral("DELETE FROM source WHERE sourceID = ?"), {id});
    transaction.commit();
}

bool ResourceLibrary::choosesCollector()
{
    return repHasFlag(db_, session_.currentRep(), Handover::tables(HandoverKind::Source).choiceRight);
}

QString ResourceLibrary::proposeByCreator()
{
    return Handover(db_).pickByCreator(HandoverKind::Source, session_.currentRep());
}

std::optional<QString> ResourceLibrary::proposeByType(const QString& type)
{
    return Handover(db_).pickByCriterion(HandoverKind::Source, session_.currentRep(), type);
}

} // namespace orb
