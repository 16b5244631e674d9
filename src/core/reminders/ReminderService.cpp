/*
 * Keeps reminders as rows of mywarn: adds, changes, ends, finds and deletes them, and writes the
 * same notice to several managers at once. A reminder's kind is stored as its Chinese text, so
 * reading, writing and the deletes by kind all go through one table of texts. Times are checked
 * and brought to hh:mm before a transaction opens, so a refused time leaves the database
 * untouched. Writes that belong together, such as a new reminder and the call-back date it moves,
 * share one transaction. Refusals meant for the user are thrown as UserRefusal.
 */
#include "core/reminders/ReminderService.h"

#include "core/data/TDataModule1.h"
#include "platform/TrimmedText.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/IdAllocator.h"
#include "platform/db/Transaction.h"
#include "platform/db/TruthValue.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <array>
#include <utility>

namespace orb {

namespace {

const QString table = QStringLiteral("mywarn");
const QString key = QStringLiteral("id");

// These texts are the stored values of tstext. Changing one would make existing rows read back as
// Unnamed, and the deletes by kind would no longer match them.
constexpr std::array<std::pair<ReminderKind, const char16_t*>, 7> kindTexts{{
    {ReminderKind::Message, u"留言"},
    {ReminderKind::CustomerFollowUp, u"客户跟踪"},
    {ReminderKind::OpportunityFollowUp, u"商机跟踪"},
    {ReminderKind::OrderFollowUp, u"订单跟踪"},
    {ReminderKind::DuplicateReview, u"客户查重"},
    {ReminderKind::Handover, u"客户调配"},
    {ReminderKind::Unnamed, u""},
}};

// The reverse of reminderKindText. An unknown text is no error: it gives Unnamed, just as the
// empty text does.
ReminderKind kindOf(const QString& text)
{
    for (const auto& [kind, name] : kindTexts) {
        if (text == QStringView(name))
            return kind;
    }
    return ReminderKind::Unnamed;
}

// The throwing form of normaliseReminderTime, for writers that cannot go on without a valid time.
QString requireTime(const QString& text)
{
    const std::optional<QString> time = normaliseReminderTime(text);
    if (!time)
        throw UserRefusal(reminderTimeRefusal());
    return *time;
}

void insertRow(Database& db, qint64 id, const Reminder& row, const QString& time)
{
    db.exec(QStringLiteral("INSERT INTO mywarn (id, tsdate, tstime, tstext, custID, optyID, "
                           "orderID, namefull, state, xsdb, warntext) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {id, boundDate(row.date), time, reminderKindText(row.kind), row.custID, row.optyID,
             row.orderID, trimmedText(row.namefull), trimmedText(row.state),
             trimmedText(row.owner), trimmedText(row.text)});
}

// The follow-up's record takes the reminder's date as its next call-back date.
void moveBackDate(Database& db, const Reminder& row)
{
    switch (row.kind) {
    case ReminderKind::CustomerFollowUp:
        db.exec(QStringLiteral("UPDATE customer SET backdate = ? WHERE custID = ?"),
                {boundDate(row.date), row.custID});
        break;
    case ReminderKind::OpportunityFollowUp:
        db.exec(QStringLiteral("UPDATE opportunity SET backdate = ? WHERE optyID = ?"),
                {boundDate(row.date), row.optyID});
        break;
    case ReminderKind::OrderFollowUp:
        db.exec(QStringLiteral("UPDATE orders SET backdate = ? WHERE orderID = ?"),
                {boundDate(row.date), row.orderID});
        break;
    // Kinds without a follow-up record have no date to move, so asking for the move is harmless
    // for them.
    default:
        break;
    }
}

} // namespace

QString reminderKindText(ReminderKind kind)
{
    for (const auto& [k, name] : kindTexts) {
        if (k == kind)
            return QString::fromUtf16(name);
    }
    return {};
}

// The stored values of the state column. reloadOpenReminders selects by the first, so a reminder
// that is paused or ended drops out of that list at the next reload.
QString openReminderState() { return QStringLiteral("正进行"); }
QString pausedReminderState() { return QStringLiteral("暂停"); }
QString endedReminderState() { return QStringLiteral("已结束"); }

// Takes one or two hour digits but exactly two minute digits, with outer blanks ignored: " 9:05 "
// gives "09:05", while "9:5", "24:00" and an empty text give nothing.
std::optional<QString> normaliseReminderTime(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2}):(\\d{2})$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const int hour = m.captured(1).toInt();
    const int minute = m.captured(2).toInt();
    if (hour > 23 || minute > 59)
        return std::nullopt;
    // Both parts are padded to two digits so that comparing times as text follows the clock;
    // unpadded, "9:05" would come after "10:00".
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0'))
        .arg(minute, 2, 10, QLatin1Char('0'));
}

QString reminderTimeRefusal() { return QStringLiteral("提醒时间格式不正确,请按hh:mm输入。"); }
QString reminderGoneRefusal() { return QStringLiteral("这条提醒已被删除。"); }

ReminderService::ReminderService(Database& db)
    : db_(db)
{
}

// The id is taken in the same transaction that inserts the row, and the call-back date moves there
// too, so neither the reminder nor the date is stored without the other.
qint64 ReminderService::add(const Reminder& row, BackDate backDate)
{
    const QString time = requireTime(row.time);
    Transaction tx(db_);
    const qint64 id = IdAllocator::next(db_, table, key);
    insertRow(db_, id, row, time);
    if (backDate == BackDate::Move)
        moveBackDate(db_, row);
    tx.commit();
    return id;
}

// Changes date, time, state and text; kind, owner and the linked records stay as they were, and no
// call-back date is moved.
void ReminderService::update(qint64 id, const QDate& date, const QString& time,
                             const QString& state, const QString& text)
{
    const QString hhmm = requireTime(time);
    Transaction tx(db_);
    const int changed = db_.exec(QStringLiteral("UPDATE mywarn SET tsdate = ?, tstime = ?, "
                                                "state = ?, warntext = ? WHERE id = ?"),
                                 {boundDate(date), hhmm, trimmedText(state), trimmedText(text), id});
    // No row changed is taken to mean that the reminder was deleted meanwhile. The throw comes
    // before the commit.
    if (changed == 0)
        throw UserRefusal(reminderGoneRefusal());
    tx.commit();
}

// Unlike update, an id that no longer exists is passed over silently here, and in remove as well.
void ReminderService::end(qint64 id)
{
    db_.exec(QStringLiteral("UPDATE mywarn SET state = ? WHERE id = ?"), {endedReminderState(), id});
}

void ReminderService::remove(qint64 id)
{
    db_.exec(QStringLiteral("DELETE FROM mywarn WHERE id = ?"), {id});
}

void ReminderService::openRepList(Dataset& list, const QString& rep)
{
    list.open(QStringLiteral("SELECT * FROM mywarn WHERE xsdb = ? "
                             "ORDER BY tsdate DESC, tstime DESC, id DESC"),
              {trimmedText(rep)});
}

// The owner is part of the condition, so another rep's reminder is neither deleted nor counted.
// With ids 5, 5 and 8, where 8 belongs to someone else, the result is 1: the second 5 finds
// nothing left.
int ReminderService::removeRepReminders(const QList<qint64>& ids, const QString& rep)
{
    Transaction tx(db_);
    int removed = 0;
    for (qint64 id : ids)
        removed += db_.exec(QStringLiteral("DELETE FROM mywarn WHERE id = ? AND xsdb = ?"),
                            {id, trimmedText(rep)});
    tx.commit();
    return removed;
}

// Writes one copy of the notice for each user with f = 1, owned by that user, all or none, and
// returns how many. Without such users it returns 0 before an id is taken.
int ReminderService::managerNotices(ReminderKind kind, qint64 custID, const QString& namefull,
                                    const QDate& date, const QString& time)
{
    Reminder row;
    row.date = date;
    row.time = requireTime(time);
    row.kind = kind;
    row.custID = custID;
    row.namefull = namefull;
    Transaction tx(db_);
    QStringList managers;
    QueryRows users = db_.query(QStringLiteral("SELECT xsdb FROM users WHERE f = 1 ORDER BY userID"));
    while (users.next())
        managers.append(trimmedValue(users.value(0)));
    if (managers.isEmpty())
        return 0;
    // One id is fetched and the others count up from it: with three managers and a first id of 41,
    // the rows get 41, 42 and 43.
    const qint64 first = IdAllocator::next(db_, table, key);
    for (int k = 0; k < managers.size(); ++k) {
        row.owner = managers.at(k);
        insertRow(db_, first + k, row, row.time);
    }
    tx.commit();
    return int(managers.size());
}

std::optional<Reminder> ReminderService::find(qint64 id)
{
    // The values below are read by position, so the order of this column list and the indexes 0 to
    // 10 must change together.
    QueryRows q = db_.query(QStringLiteral("SELECT id, tsdate, tstime, tstext, custID, optyID, "
                                           "orderID, namefull, state, xsdb, warntext "
                                           "FROM mywarn WHERE id = ?"),
                            {id});
    if (!q.next())
        return std::nullopt;
    Reminder r;
    r.id = q.value(0).toLongLong();
    r.date = toDate(q.value(1));
    r.time = trimmedValue(q.value(2));
    r.kind = kindOf(trimmedValue(q.value(3)));
    r.custID = q.value(4).toLongLong();
    r.optyID = q.value(5).toLongLong();
    r.orderID = q.value(6).toLongLong();
    r.namefull = trimmedValue(q.value(7));
    r.state = trimmedValue(q.value(8));
    r.owner = trimmedValue(q.value(9));
    r.text = trimmedValue(q.value(10));
    return r;
}

QString ReminderService::customerName(qint64 custID)
{
    return trimmedValue(
        db_.scalar(QStringLiteral("SELECT namefull FROM customer WHERE custID = ?"), {custID}));
}

void ReminderService::removeCustomerFollowUps(qint64 custID)
{
    db_.exec(QStringLiteral("DELETE FROM mywarn WHERE custID = ? AND tstext = ?"),
             {custID, reminderKindText(ReminderKind::CustomerFollowUp)});
}

void ReminderService::removeCustomerFollowUps(const QString& namefull)
{
    db_.exec(QStringLiteral("DELETE FROM mywarn WHERE namefull = ? AND tstext = ?"),
             {namefull, reminderKindText(ReminderKind::CustomerFollowUp)});
}

// Removes reminders of every kind linked to the opportunity, whereas the customer and order
// variants around it spare other kinds.
void ReminderService::removeForOpportunity(qint64 optyID)
{
    db_.exec(QStringLiteral("DELETE FROM mywarn WHERE optyID = ?"), {optyID});
}

void ReminderService::removeOrderFollowUps(qint64 orderID)
{
    db_.exec(QStringLiteral("DELETE FROM mywarn WHERE orderID = ? AND tstext = ?"),
             {orderID, reminderKindText(ReminderKind::OrderFollowUp)});
}

void ReminderService::removeForCustomer(qint64 custID)
{
    removeForCustomers({custID});
}

// Removes the customers' reminders of every kind, including those linked just to one of their
// opportunities. The whole id list is bound as one value, and both deletes reuse it.
void ReminderService::removeForCustomers(const QList<qint64>& custIDs)
{
    const Dialect& dialect = db_.dialect();
    const QString theirs = QStringLiteral("custID IN (SELECT id FROM %1 k)").arg(dialect.keyListTable());
    const QVariantList keys = {dialect.keyListValue(custIDs)};
    Transaction tx(db_);
    // Finds the opportunities through their own table, so this must run while those rows still
    // exist; once they are deleted, reminders that carry just an optyID would be left behind.
    db_.exec(QStringLiteral("DELETE FROM mywarn WHERE optyID IN "
                            "(SELECT optyID FROM opportunity WHERE %1)").arg(theirs),
             keys);
    db_.exec(QStringLiteral("DELETE FROM mywarn WHERE ") + theirs, keys);
    tx.commit();
}

// Without a connection it returns at once and leaves the list as it was.
void reloadOpenReminders(TDataModule1& dataModule, const QString& rep)
{
    if (!dataModule.connected())
        return;
    // Fetched in pages, in the order of the reminders' ids.
    dataModule.timewarn().open(QStringLiteral("SELECT * FROM mywarn WHERE xsdb = ? AND state = ?"),
                               {trimmedText(rep), openReminderState()});
}

} // namespace orb
