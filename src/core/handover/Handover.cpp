/*
 * Picks the rep who becomes responsible for a record, following rule tables in the database.
 * pickByCreator() starts from the rep creating the record, pickByCriterion() from a value such as
 * its region. Both take table and column names from tables(), read matching rules through
 * rulesWhere(), and when several match, hand roundRobin() the owner that lastOwner() finds on the
 * newest fitting record. No turn counter is stored: the turn is derived from existing records, so
 * a pick writes nothing and gives the same answer until records or rules change.
 */
#include "core/handover/Handover.h"

#include "core/session/Rights.h"
#include "platform/TextList.h"
#include "platform/db/Database.h"
#include "platform/db/TruthValue.h"

#include <QSqlQuery>

namespace orb {

namespace {

const QString kAll = QStringLiteral("全部");
const QString kOther = QStringLiteral("其他");

// Order and duplicates are kept, since roundRobin() works by position: a rep named by two rules
// holds two places.
QStringList targetsOf(const QList<Handover::Rule>& candidates)
{
    QStringList targets;
    for (const Handover::Rule& c : candidates)
        targets.append(c.target);
    return targets;
}

} // namespace

// The initialisers follow the field order of HandoverTables, and all fields are strings, so a
// swapped pair would compile and only show up as wrong SQL. The tables are static, so the returned
// reference stays valid after the call.
const HandoverTables& Handover::tables(HandoverKind kind)
{
    // The customer's record criterion is the region; the other two customer items are chosen
    // by recordCriterionColumn().
    static const HandoverTables source{utf8("new1"), utf8("new6"), utf8("flowsource"), utf8("xsdb"),
                                       utf8("type"), utf8("collectman"), utf8("source"), utf8("sourceID"),
                                       utf8("collectman"), utf8("type")};
    static const HandoverTables rawData{utf8("new2"), utf8("new7"), utf8("flowmaterial"), utf8("xsdb"),
                                        utf8("city"), utf8("devpman"), utf8("material"), utf8("matlID"),
                                        utf8("devpman"), utf8("city")};
    static const HandoverTables customer{utf8("new3"), utf8("new8"), utf8("flowcust"), utf8("devpman"),
                                         utf8("city"), utf8("xsdb"), utf8("customer"), utf8("custID"),
                                         utf8("nowman"), utf8("city")};
    static const HandoverTables opportunity{utf8("new4"), utf8("new9"), utf8("flowopty"), utf8("setman"),
                                            utf8("city"), utf8("xsdb"), utf8("opportunity"), utf8("optyID"),
                                            utf8("sellman"), utf8("city")};
    static const HandoverTables order{utf8("new5"), utf8("new10"), utf8("floworder"), utf8("xsdb"),
                                      utf8("city"), utf8("nowman"), utf8("orders"), utf8("orderID"),
                                      utf8("nowman"), utf8("city")};
    switch (kind) {
    case HandoverKind::Source: return source;
    case HandoverKind::RawData: return rawData;
    case HandoverKind::Customer: return customer;
    case HandoverKind::Opportunity: return opportunity;
    case HandoverKind::Order: return order;
    }
    // Reached only by a value outside the enum, for instance one cast from an int.
    return source;
}

QString Handover::criterionKindText(CustomerCriterion criterion)
{
    switch (criterion) {
    case CustomerCriterion::Region: return QStringLiteral("地区");
    case CustomerCriterion::Industry: return QStringLiteral("行业");
    case CustomerCriterion::Category: return QStringLiteral("客户分类");
    }
    return {};
}

// Compares against criterionKindText(), so the two directions cannot drift apart. Surrounding
// blanks are ignored: " 行业 " gives Industry.
std::optional<CustomerCriterion> Handover::criterionFromText(const QString& text)
{
    const QString t = text.trimmed();
    for (CustomerCriterion c : {CustomerCriterion::Region, CustomerCriterion::Industry,
                                CustomerCriterion::Category}) {
        if (t == criterionKindText(c))
            return c;
    }
    return std::nullopt;
}

QString Handover::customerColumn(CustomerCriterion criterion)
{
    switch (criterion) {
    case CustomerCriterion::Region: return utf8("city");
    case CustomerCriterion::Industry: return utf8("calling");
    case CustomerCriterion::Category: return utf8("sort");
    }
    return utf8("city");
}

// Not interchangeable with criterionKindText(): Industry is stored in a rule as 行业, but its option
// list is called 相关行业.
QString Handover::optionCategory(CustomerCriterion criterion)
{
    switch (criterion) {
    case CustomerCriterion::Region: return QStringLiteral("地区");
    case CustomerCriterion::Industry: return QStringLiteral("相关行业");
    case CustomerCriterion::Category: return QStringLiteral("客户分类");
    }
    return {};
}

bool Handover::takesPart(HandoverKind kind, const QString& me)
{
    return repHasFlag(db_, me, tables(kind).flag);
}

QString Handover::pickByCreator(HandoverKind kind, const QString& me)
{
    const HandoverTables& t = tables(kind);
    // Without the participation flag the rep keeps the record, whatever the rules say.
    if (!takesPart(kind, me))
        return me;

    const bool anyRule = db_.query(QStringLiteral("SELECT id FROM %1 WHERE %2 = ? OR %2 = ?")
                                       .arg(t.rules, t.from),
                                   {kAll, me})
                             .next();
    // Rules that belong only to other reps do not count, so the record stays with its creator.
    if (!anyRule)
        return me;

    // The newest record whose owner is any target of the table.
    const QString last = lastOwner(
        QStringLiteral("SELECT %1 FROM %2 WHERE %1 IN (SELECT DISTINCT %3 FROM %4)")
            .arg(t.owner, t.records, t.target, t.rules),
        {}, t);

    // Rules from "全部" win over the rep's own rules, whatever their criteria.
    const bool fromAll = db_.query(QStringLiteral("SELECT id FROM %1 WHERE %2 = ?")
                                       .arg(t.rules, t.from),
                                   {kAll})
                             .next();
    const QList<Rule> candidates = rulesWhere(kind, t.from, fromAll ? kAll : me);
    if (candidates.isEmpty())
        return me; // the rules went away between the two reads
    if (candidates.size() == 1)
        return candidates.first().target;
    // The history covers every target in the table, not just these candidates. With 全部 rules to A
    // and B and another rep's rule to C, a newest record owned by C matches no candidate, so the
    // round starts again at A.
    return roundRobin(targetsOf(candidates), last);
}

// An empty optional and `me` are different answers: the first leaves the selector alone, the
// second overwrites it with the rep's own name. The order of the checks below decides which one
// the caller gets.
std::optional<QString> Handover::pickByCriterion(HandoverKind kind, const QString& me,
                                                 const QString& value,
                                                 CustomerCriterion changed)
{
    const HandoverTables& t = tables(kind);
    QString recordCriterion = t.recordCriterion;

    switch (kind) {
    case HandoverKind::Customer: {
        // The first customer rule decides which customer item the whole table reacts to.
        const std::optional<CustomerCriterion> ruled = customerCriterionKind();
        // If the first rule is about 行业, a changed region ends here and only a changed industry
        // goes on.
        if (!ruled || *ruled != changed)
            return std::nullopt;
        // Replaces the fixed city column, so that the history is searched in the field the rules
        // are about.
        recordCriterion = customerColumn(changed);
        break;
    }
    case HandoverKind::Source:
    case HandoverKind::RawData:
        // This must come before the participation test: with an empty rule table, a rep who takes
        // no part would otherwise get `me` instead of an untouched selector.
        if (db_.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(t.rules)).toLongLong() == 0)
            return std::nullopt;
        break;
    // No count is needed for these two: with an empty table every lookup below finds nothing, and
    // the result is empty anyway.
    case HandoverKind::Opportunity:
    case HandoverKind::Order:
        break;
    }

    const QString v = value.trimmed();
    if (v.isEmpty())
        return std::nullopt;

    if ((kind == HandoverKind::Source || kind == HandoverKind::RawData) && !takesPart(kind, me))
        return me;

    // One rule for every value switches this pick off for the whole kind.
    if (db_.query(QStringLiteral("SELECT id FROM %1 WHERE %2 = ?").arg(t.rules, t.criterion),
                  {kAll})
            .next())
        return std::nullopt;

    // Rules are matched on the value alone; their `from` matters only for the history query below.
    QList<Rule> candidates = rulesWhere(kind, t.criterion, v);
    if (candidates.size() == 1)
        return candidates.first().target;
    if (candidates.size() > 1) {
        // The first rule in key order settles whose rules supply the history: those from 全部 or
        // those of `me`.
        const QString x = candidates.first().from == kAll ? kAll : me;
        const QString last = lastOwner(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %1 IN "
                           "(SELECT %4 FROM %5 WHERE %6 = ? AND %7 = ?)")
                .arg(t.owner, t.records, recordCriterion, t.target, t.rules, t.from, t.criterion),
            {v, x, v}, t);
        // With 全部 rules sending one city to A, B and C, and that city's newest record among them
        // owned by B, the pick is C.
        return roundRobin(targetsOf(candidates), last);
    }

    // No rule names the value: the "其他" rules take it.
    candidates = rulesWhere(kind, t.criterion, kOther);
    if (candidates.isEmpty())
        return std::nullopt;
    if (candidates.size() == 1)
        return candidates.first().target;
    const QString x = candidates.first().from == kAll ? kAll : me;
    // The inner list is empty here (no rule names v), so every record owned by one of the
    // "其他" targets counts as history.
    const QString last = lastOwner(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 NOT IN "
                       "(SELECT %4 FROM %5 WHERE %6 = ? AND %4 = ?) AND %1 IN "
                       "(SELECT %7 FROM %5 WHERE %6 = ? AND %4 = ?)")
            .arg(t.owner, t.records, recordCriterion, t.criterion, t.rules, t.from, t.target),
        {kAll, v, x, kOther}, t);
    // The bound values follow the question marks from left to right: the inner exclusion takes 全部
    // and v, the target list takes x and 其他. With targets A and B and A as last owner, B is next.
    return roundRobin(targetsOf(candidates), last);
}

// Text that names no known criterion also gives nothing, and pickByCriterion() then ignores every
// customer change.
std::optional<CustomerCriterion> Handover::customerCriterionKind()
{
    QueryRows q = db_.query(QStringLiteral("SELECT field1 FROM flowcust ORDER BY id"));
    if (!q.next())
        return std::nullopt;
    return criterionFromText(q.value(0).toString());
}

// For A, B, C: last owner B gives C, C wraps to A, and an unknown or empty owner gives A.
QString Handover::roundRobin(const QStringList& candidates, const QString& lastAssignee)
{
    if (candidates.isEmpty())
        return {};
    const QString& first = candidates.first();
    if (lastAssignee.isEmpty())
        return first;
    QString noted;
    bool matched = false;
    for (int i = 0; i < candidates.size(); ++i) {
        if (candidates.at(i) != lastAssignee)
            continue;
        matched = true;
        if (i + 1 == candidates.size())
            return first; // the last rule received the last record: start again
        // The search goes on after a match, so a later duplicate overrides this one: A, B, A, C
        // with last owner A gives C, not B.
        noted = candidates.at(i + 1);
    }
    return matched ? noted : first;
}

// `column` is written into the statement as it stands, so it must be a name from tables(); `value`
// is bound.
QList<Handover::Rule> Handover::rulesWhere(HandoverKind kind, const QString& column,
                                      const QString& value)
{
    const HandoverTables& t = tables(kind);
    // Key order is insertion order: the round robin walks the rules as they were made.
    QueryRows q = db_.query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? ORDER BY id")
                                .arg(t.from, t.target, t.rules, column),
                            {value});
    QList<Rule> result;
    while (q.next()) {
        Rule r;
        r.from = q.value(0).toString().trimmed();
        // Trimmed here as in lastOwner(), because roundRobin() compares the two names exactly.
        r.target = q.value(1).toString().trimmed();
        result.append(r);
    }
    return result;
}

// `historySql` must end in its WHERE clause, as the ordering is appended to it. An empty result
// tells roundRobin() to start with the first candidate.
QString Handover::lastOwner(const QString& historySql, const QVariantList& params,
                            const HandoverTables& t)
{
    // The newest record: the largest key, since keys grow by one at every insert.
    const QVariant owner = db_.scalar(
        historySql + QStringLiteral(" ORDER BY %1 DESC LIMIT 1").arg(t.recordKey), params);
    return owner.toString().trimmed();
}

bool flowRuleComplete(HandoverKind kind, const FlowRuleInput& input)
{
    if (input.from.trimmed().isEmpty() || input.value.trimmed().isEmpty()
        || input.target.trimmed().isEmpty())
        return false;
    // The criterion kind is demanded for customers alone; for other kinds its content is ignored.
    return kind != HandoverKind::Customer || !input.kind.trimmed().isEmpty();
}

QString flowRuleIncompleteMessage()
{
    return QStringLiteral("资料还没有输入完整。");
}

} // namespace orb
