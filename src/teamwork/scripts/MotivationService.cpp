/*
 * Reads and writes the powerwords table for the motivation panel. Both reads share one column list
 * and one function that turns a result row into a MotivationRow, and both writes share one
 * function that lists the texts in column order. The writes lock the table inside a transaction
 * before they look at it, so that what they checked still holds when they write. A save that isn't
 * allowed throws a UserRefusal before the update.
 */
#include "teamwork/scripts/MotivationService.h"

#include "core/session/Session.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/IdAllocator.h"
#include "platform/db/Transaction.h"

#include <QSqlQuery>

namespace orb {

namespace {

const QString motivationTable = QStringLiteral("powerwords");
// motivationRowOf reads these by position: 0 is powerID, 1 is xsdb, 2 to 9 are the texts. A column
// added or moved here has to move there too.
const QString motivationColumns = QStringLiteral(
    "powerID, xsdb, start, root, opportunity, custfollow, develope, collection, source, orders");

std::optional<MotivationRow> motivationRowOf(QueryRows& rows)
{
    if (!rows.next())
        return std::nullopt;
    MotivationRow out;
    out.id = rows.value(0).toLongLong();
    out.owner = rows.value(1).toString().trimmed();
    const auto text = [&](int i) { return rows.value(i).toString().trimmed(); };
    // The texts are set by position, so the order must match the members of MotivationTexts:
    // column 2 becomes start, column 9 becomes orders.
    out.texts = MotivationTexts{text(2), text(3), text(4), text(5),
                                text(6), text(7), text(8), text(9)};
    return out;
}

// The order is that of the placeholders in the INSERT and UPDATE below. Two swapped entries would
// store texts under the wrong scene without any error.
QVariantList motivationValues(const MotivationTexts& t)
{
    return {t.start.trimmed(),      t.root.trimmed(),       t.opportunity.trimmed(),
            t.custfollow.trimmed(), t.develope.trimmed(),   t.collection.trimmed(),
            t.source.trimmed(),     t.orders.trimmed()};
}

} // namespace

QString MotivationService::notLoadedText()
{
    return QStringLiteral("自我激励信息只能由用户自已添加.");
}
QString MotivationService::notOwnText()
{
    return QStringLiteral("只能修改自己或本组用户的激励信息。");
}

// Should a rep have several rows, the lowest powerID wins, the same row that addOwn finds with
// MIN.
std::optional<MotivationRow> MotivationService::row(const QString& rep)
{
    QueryRows rows = db_.query(
        QStringLiteral("SELECT %1 FROM powerwords WHERE xsdb = ? ORDER BY powerID LIMIT 1")
            .arg(motivationColumns),
        {rep.trimmed()});
    return motivationRowOf(rows);
}

std::optional<MotivationRow> MotivationService::firstRow()
{
    QueryRows rows = db_.query(
        QStringLiteral("SELECT %1 FROM powerwords ORDER BY powerID LIMIT 1").arg(motivationColumns));
    return motivationRowOf(rows);
}

// If the rep already has a row, the texts passed in are dropped and nothing is written. With rows
// 7 and 12 the answer is 7, and changing that row takes a save.
qint64 MotivationService::addOwn(const QString& rep, const MotivationTexts& texts)
{
    const QString me = rep.trimmed();
    Transaction transaction(db_);
    // A second session of the same rep waits here and then finds the row this one stored.
    db_.lockTableForWrite(motivationTable);
    const QVariant existing = db_.scalar(
        QStringLiteral("SELECT MIN(powerID) FROM powerwords WHERE xsdb = ?"), {me});
    // MIN over no rows still yields one row holding NULL, so the test is for null and not for a
    // missing result.
    if (!existing.isNull()) {
        transaction.commit();
        return existing.toLongLong();
    }
    const qint64 id = IdAllocator::next(db_, motivationTable, QStringLiteral("powerID"));
    // Ten placeholders: the id, the eight texts, then the owner. That is why xsdb stands last in
    // the column list.
    db_.exec(QStringLiteral("INSERT INTO powerwords (powerID, start, root, opportunity, "
                            "custfollow, develope, collection, source, orders, xsdb) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             QVariantList{id} + motivationValues(texts) + QVariantList{me});
    transaction.commit();
    return id;
}

// The presence of teamScope picks the rule, and byRep is then not consulted.
void MotivationService::save(qint64 powerID, const MotivationTexts& texts, const QString& byRep,
                             const std::optional<GroupScope>& teamScope)
{
    if (powerID <= 0)
        throw UserRefusal(notLoadedText());
    Transaction transaction(db_);
    db_.lockTableForWrite(motivationTable);
    // The owner is read from the table under the lock, not taken from the caller, whose loaded row
    // may be out of date.
    const QVariant owner =
        db_.scalar(QStringLiteral("SELECT xsdb FROM powerwords WHERE powerID = ?"), {powerID});
    if (owner.isNull())
        throw UserRefusal(notLoadedText());
    const QString ownerRep = owner.toString().trimmed();
    // The personal comparison is exact apart from surrounding blanks, so a name differing in case
    // is refused.
    const bool allowed = teamScope ? teamScope->reps(db_).contains(ownerRep)
                                   : ownerRep == byRep.trimmed();
    if (!allowed)
        throw UserRefusal(notOwnText());
    db_.exec(QStringLiteral("UPDATE powerwords SET start = ?, root = ?, opportunity = ?, "
                            "custfollow = ?, develope = ?, collection = ?, source = ?, "
                            "orders = ? WHERE powerID = ?"),
             motivationValues(texts) + QVariantList{powerID});
    transaction.commit();
}

} // namespace orb
