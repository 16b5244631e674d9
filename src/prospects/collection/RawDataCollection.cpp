/*
 * Looks up and saves the raw data a rep collects. plan() turns typed text into a decision: leave
 * it alone, refuse it with a message, or search, for which it builds one statement on material and
 * one on customer without running them. save() does not depend on plan(): it tests the name
 * itself, under a table lock, and inserts through RawDataService in the same transaction, throwing
 * UserRefusal when the name is empty or taken.
 */
#include "prospects/collection/RawDataCollection.h"

#include "core/handover/Handover.h"
#include "customers/entry/DuplicateCheck.h"
#include "platform/TrimmedText.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

#include <QSqlQuery>

namespace orb {

RawDataCollection::RawDataCollection(Database& db, const QString& rep)
    : db_(db)
    , rep_(rep.trimmed())
{
}

QString RawDataCollection::nameMissingMessage() { return QStringLiteral("<客户全称>不能为空。"); }

QString RawDataCollection::nameTakenMessage()
{
    return QStringLiteral("你已输入了这个客户的原始资料。请重新输入客户全称。");
}

// The customer check of the same column: the look-ups share its column and its texts.
static DuplicateField customerField(CollectionCheck check)
{
    switch (check) {
    case CollectionCheck::Name: return DuplicateField::FullName;
    case CollectionCheck::Telephone: return DuplicateField::Telephone;
    case CollectionCheck::Website: return DuplicateField::Website;
    case CollectionCheck::Email: return DuplicateField::Email;
    }
    // Reached by a value that none of the cases names; the function still has to return a field.
    return DuplicateField::FullName;
}

QString RawDataCollection::noMatchMessage(CollectionCheck check)
{
    return DuplicateCheck::noMatchMessage(customerField(check));
}

QString RawDataCollection::column(CollectionCheck check)
{
    return DuplicateCheck::column(customerField(check));
}

CollectionCheckPlan RawDataCollection::plan(Database& db, CollectionCheck check,
                                            const QString& typed)
{
    const QString value = trimmedText(typed);
    CollectionCheckPlan result;
    switch (check) {
    case CollectionCheck::Name:
        // The result goes back as constructed, with no message and no statements. An empty text in
        // a contains search would match every row that has a value in the column.
        if (value.isEmpty() || DuplicateCheck::isCommonWord(value))
            return result;
        break;
    case CollectionCheck::Telephone:
        // An empty number is refused here as well, where the other checks pass over an empty text
        // in silence. The length counts characters, not digits: "010-123" has 7 and is searched,
        // "010123" has 6 and is refused.
        if (value.size() < 7) {
            result.outcome = CollectionCheckPlan::Outcome::Refused;
            result.message = DuplicateCheck::telephoneTooShortMessage();
            return result;
        }
        break;
    case CollectionCheck::Website:
    case CollectionCheck::Email:
        if (value.isEmpty())
            return result;
        break;
    }
    const QString condition = db.dialect().containsCondition(column(check));
    // One condition and one bound pattern serve both statements, so the column must exist under
    // the same name in material and customer. The typed text travels as a bound value and never
    // becomes part of the SQL.
    const QVariantList pattern = {Dialect::containsPattern(value)};
    result.outcome = CollectionCheckPlan::Outcome::Search;
    result.rawData = {QStringLiteral("SELECT * FROM material WHERE %1 ORDER BY matlID").arg(condition),
                      pattern};
    result.customers = {
        QStringLiteral("SELECT * FROM customer WHERE %1 ORDER BY custID").arg(condition), pattern};
    return result;
}

QString RawDataCollection::sourceAddress(const QString& title)
{
    // The same sources the rep is offered: another rep's private source may share the title.
    return trimmedValue(db_.scalar(QStringLiteral("SELECT website FROM source "
                                                  "WHERE title = ? AND (collectman = ? OR add1 = ?) "
                                                  "ORDER BY sourceID"),
                                   {trimmedText(title), rep_, RawDataService::sharedPool()}));
}

QString RawDataCollection::proposeByCollector()
{
    return Handover(db_).pickByCreator(HandoverKind::RawData, rep_);
}

std::optional<QString> RawDataCollection::proposeByRegion(const QString& region)
{
    return Handover(db_).pickByCriterion(HandoverKind::RawData, rep_, trimmedText(region));
}

// Compares the whole name without regard to case, where plan() searches for a part of it. The name
// is used as given, so the caller trims it first. A hit in material settles the answer and the
// customer query is not run.
bool RawDataCollection::nameTaken(const QString& name)
{
    const Dialect& d = db_.dialect();
    const QString condition = d.equalsIgnoreCaseCondition(QStringLiteral("namefull"));
    return !db_.scalar(QStringLiteral("SELECT matlID FROM material WHERE %1").arg(condition), {name})
                .isNull()
        || !db_.scalar(QStringLiteral("SELECT custID FROM customer WHERE %1").arg(condition), {name})
                .isNull();
}

qint64 RawDataCollection::save(const RawDataEntry& entry, const QDate& today)
{
    const QString name = trimmedText(entry.namefull);
    // Tested before the transaction opens, so an empty name never takes the table lock.
    if (name.isEmpty())
        throw UserRefusal(nameMissingMessage());
    Transaction tx(db_);
    // The name checks and the insert they guard run while no other rep saves raw data.
    db_.lockTableForWrite(QStringLiteral("material"));
    // Has to come after the lock: tested earlier, two reps saving the same name at once could both
    // find it free and both insert it.
    if (nameTaken(name))
        throw UserRefusal(nameTakenMessage());
    // The entry is passed on as it came; the trimmed name serves the two tests above.
    const qint64 id = RawDataService(db_).collect(rep_, entry, today);
    tx.commit();
    return id;
}

} // namespace orb
