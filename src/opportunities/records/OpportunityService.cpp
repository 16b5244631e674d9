/*
 * Creates, changes, ends, reopens and deletes opportunities, and keeps the customer's tracking
 * state and reminders in step. The writing methods share a pattern: check the columns or find the
 * customer, write the row through one shared RecordWriter, tell CustomerService or
 * ReminderService, and commit last, so that these changes belong to one transaction. Existing
 * opportunities are first looked up with customerOf, which refuses an id that is gone. create and
 * createOnly differ only in the flag they give insert.
 */
#include "opportunities/records/OpportunityService.h"

#include "core/reminders/ReminderService.h"
#include "core/schema/RecordWriter.h"
#include "core/session/Session.h"
#include "platform/Clock.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/IdAllocator.h"
#include "platform/db/Transaction.h"
#include "platform/db/TruthValue.h"

#include <QSqlQuery>

#include <algorithm>

namespace orb {

namespace {

const QString opportunityTable = QStringLiteral("opportunity");
const QString opportunityKey = QStringLiteral("optyID");

// Built at the first call and shared by the instances of the service from then on.
const RecordWriter& opportunityWriter()
{
    static const RecordWriter writer(opportunityTable);
    return writer;
}

} // namespace

// Returns the text kept in the state column. Any value other than Running gives 已结束, so a new
// state needs a branch of its own here.
QString opportunityStateText(OpportunityState state)
{
    return state == OpportunityState::Running ? QStringLiteral("正进行") : QStringLiteral("已结束");
}

// The rep is read and trimmed once. A service that outlives a change of the session's rep goes on
// writing the old one, and the database must outlive the service.
OpportunityService::OpportunityService(Database& db, const Session& session)
    : db_(db)
    , rep_(trimmedText(session.currentRep()))
{
}

QString OpportunityService::defaultSellStep() { return QStringLiteral("01 新建待跟"); }
QString OpportunityService::defaultImportance() { return QStringLiteral("*"); }
QString OpportunityService::defaultSuccessRate() { return QStringLiteral("0.5"); }
QString OpportunityService::opportunityGoneMessage()
{
    return QStringLiteral("这个商机已被删除。");
}

QVariantMap OpportunityService::presets()
{
    // Read once, so both dates come from the same day even around midnight. On 31 March, backdate
    // becomes 1 April.
    const QDate today = Clock::today();
    return {
        {QStringLiteral("sellstep"), defaultSellStep()},
        {QStringLiteral("importance"), defaultImportance()},
        {QStringLiteral("sussrate"), defaultSuccessRate()},
        {QStringLiteral("setdate"), today},
        {QStringLiteral("backdate"), today.addDays(1)},
    };
}

// Works by exclusion: a column added to the writer's table is accepted here unless it is listed.
// sellman is not listed, so a caller may name another seller.
const QStringList& OpportunityService::creationColumns()
{
    // Ending, contacts and reallocation write the others later; `amounts` nothing writes.
    static const QStringList columns = opportunityWriter().columnsExcept(
        {opportunityKey, QStringLiteral("custID"), QStringLiteral("state"),
         QStringLiteral("setman"), QStringLiteral("xsdb"), QStringLiteral("lastdate"),
         QStringLiteral("closedate"), QStringLiteral("result"), QStringLiteral("reason"),
         QStringLiteral("lastman"), QStringLiteral("amounts")});
    return columns;
}

// Wider than the creation set: state, closedate, result and custID may be rewritten. update writes
// the row alone, so a state changed that way does not touch the customer, unlike end and
// resetRunning.
const QStringList& OpportunityService::updateColumns()
{
    static const QStringList columns = opportunityWriter().columnsExcept(
        {opportunityKey, QStringLiteral("xsdb"), QStringLiteral("amounts")});
    return columns;
}

// Serves as the existence check too, since a missing row throws instead of returning 0.
qint64 OpportunityService::customerOf(qint64 optyID)
{
    QueryRows row =
        db_.query(QStringLiteral("SELECT custID FROM opportunity WHERE optyID = ?"), {optyID});
    if (!row.next())
        throw UserRefusal(opportunityGoneMessage());
    return row.value(0).toLongLong();
}

qint64 OpportunityService::create(qint64 custID, const QVariantMap& fields)
{
    return insert(custID, fields, true);
}

qint64 OpportunityService::createOnly(qint64 custID, const QVariantMap& fields)
{
    return insert(custID, fields, false);
}

void OpportunityService::customerTakesOpportunity(qint64 custID, const QDate& backdate)
{
    Transaction tx(db_);
    CustomerService(db_).opportunityAdded(custID, backdate);
    // The opportunity takes over from the customer's own follow-ups.
    ReminderService(db_).removeCustomerFollowUps(custID);
    tx.commit();
}

// Builds the row in layers, later ones replacing earlier ones: presets, the current rep as seller,
// the caller's fields, then the fixed columns. With sussrate 0.8 in the fields the preset 0.5 is
// replaced, while state, setman, xsdb and custID are set after the loop and win over it.
qint64 OpportunityService::insert(qint64 custID, const QVariantMap& fields, bool touchCustomer)
{
    // Comes before the transaction, so a refused column uses no id and writes nothing.
    opportunityWriter().requireColumns(fields, creationColumns());
    QVariantMap values = presets();
    values.insert(QStringLiteral("sellman"), rep_);
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        values.insert(opportunityWriter().column(it.key()), it.value());
    values.insert(QStringLiteral("custID"), custID);
    values.insert(QStringLiteral("state"), opportunityStateText(OpportunityState::Running));
    values.insert(QStringLiteral("setman"), rep_);
    values.insert(QStringLiteral("xsdb"), rep_);

    // The id is drawn in the same transaction that inserts the row. The lower bound turns 0 into 1
    // and leaves 17 as 17.
    Transaction tx(db_);
    // Ids start at 1: 0 names no opportunity.
    const qint64 optyID =
        std::max<qint64>(1, IdAllocator::next(db_, opportunityTable, opportunityKey));
    values.insert(opportunityKey, optyID);
    opportunityWriter().insert(db_, values);
    // The date is taken from the merged values: the caller's backdate if given, otherwise
    // tomorrow.
    if (touchCustomer)
        customerTakesOpportunity(custID, toDate(values.value(QStringLiteral("backdate"))));
    tx.commit();
    return optyID;
}

void OpportunityService::update(qint64 optyID, const QVariantMap& fields)
{
    opportunityWriter().requireColumns(fields, updateColumns());
    Transaction tx(db_);
    // Called for its refusal only. An UPDATE that matches no row is no error in SQL, so a deleted
    // opportunity would otherwise go unnoticed.
    customerOf(optyID);
    opportunityWriter().update(db_, opportunityKey, optyID, fields);
    tx.commit();
}

bool OpportunityService::end(qint64 optyID, const OpportunityEnding& ending)
{
    Transaction tx(db_);
    const qint64 custID = customerOf(optyID);
    opportunityWriter().update(db_, opportunityKey, optyID,
                               {{QStringLiteral("closedate"), ending.closedate},
                                {QStringLiteral("result"), ending.result},
                                {QStringLiteral("reason"), ending.reason},
                                {QStringLiteral("state"),
                                 opportunityStateText(OpportunityState::Ended)}});
    // Must follow the row update: the call gets only the customer and the chosen state, so this
    // opportunity has to be stored as ended before the customer's others are considered.
    const bool changed = CustomerService(db_).opportunitiesEnded(custID, ending.customerState);
    tx.commit();
    return changed;
}

// Rewrites the state alone; closedate, result and reason keep what the ending recorded.
void OpportunityService::resetRunning(qint64 optyID)
{
    Transaction tx(db_);
    const qint64 custID = customerOf(optyID);
    opportunityWriter().update(db_, opportunityKey, optyID,
                               {{QStringLiteral("state"),
                                 opportunityStateText(OpportunityState::Running)}});
    CustomerService(db_).opportunityRunning(custID);
    tx.commit();
}

RemovedOpportunity OpportunityService::remove(qint64 optyID)
{
    Transaction tx(db_);
    RemovedOpportunity removed;
    // Read first, because the customer cannot be found from the id once the row is deleted.
    removed.custID = customerOf(optyID);
    // What hangs on the id goes with it: the largest id is handed out again after the newest
    // opportunity is deleted.
    db_.exec(QStringLiteral("DELETE FROM oppproduct WHERE optyID = ?"), {optyID});
    db_.exec(QStringLiteral("DELETE FROM contact WHERE optyID = ?"), {optyID});
    ReminderService(db_).removeForOpportunity(optyID);
    db_.exec(QStringLiteral("DELETE FROM opportunity WHERE optyID = ?"), {optyID});
    // Asked after the delete, so the removed opportunity no longer counts. With another one
    // running the result is false; it is true if none remains, even when the deleted one had
    // already ended. The customer's state is not changed here.
    removed.lastRunningGone = !CustomerService(db_).hasRunningOpportunity(removed.custID);
    tx.commit();
    return removed;
}

} // namespace orb
