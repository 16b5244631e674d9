/*
 * Writes and changes rows of custchange and builds the statements that list them. Filing and
 * direct reallocation check the form first, then open a transaction, reserve ids and insert one
 * row per customer in parts; only direct reallocation moves the customers at once. confirm() later
 * turns pending rows into executed ones and moves their customers. The state text decides which
 * list a row belongs to, and commit comes last in each write, so an exception on the way leaves it
 * uncommitted.
 */
#include "teamwork/reallocation/HandoverService.h"

#include "core/reminders/ReminderService.h"
#include "core/session/Session.h"
#include "customers/records/CustomerService.h"
#include "platform/Clock.h"
#include "platform/TrimmedText.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/IdAllocator.h"
#include "platform/db/Transaction.h"
#include "teamwork/reallocation/ReallocationService.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QSqlQuery>
#include <QTime>

#include <algorithm>

namespace orb {

namespace {

const QString handoverTable = QStringLiteral("custchange");

// Ids go to the database in parts, well inside both engines' limit of bound values.
constexpr qsizetype handoverIdsPerStatement = 500;

// The reserve pool's name, written as the receiver when a customer is released.
QString handoverReserveText() { return poolText(CustomerPool::Reserve); }

} // namespace

QString HandoverService::noReceiverMessage() { return QStringLiteral("转给谁不能为空吧?"); }
QString HandoverService::noCustomerMessage() { return QStringLiteral("请先选定要流转的客户。"); }
QString HandoverService::badDateMessage() { return QStringLiteral("日期格式不正确。"); }
QString HandoverService::badTimeMessage() { return QStringLiteral("时间格式不正确。"); }
QString HandoverService::doneMessage() { return QStringLiteral("操作成功!"); }
QString HandoverService::confirmedMessage() { return QStringLiteral("调配成功."); }
QString HandoverService::confirmQuestion(int count)
{
    return QStringLiteral("你确定要调配当前选定的%1条记录吗?").arg(count);
}
QString HandoverService::skippedMessage(int count)
{
    return QStringLiteral("有%1条记录已经调配过,未再调配。").arg(count);
}
QString HandoverService::requestState() { return QStringLiteral("申请"); }
QString HandoverService::executedState() { return QStringLiteral("调配"); }

// Picks the receiver by mode: tag 2 gives the reserve pool, tag 8 the current rep, while 5 and 9
// take the typed name, trimmed. The bounds come from the header's tag constants, so a new mode has
// to fit between them.
QString HandoverService::receiverFor(int tag, const QString& typed) const
{
    if (tag >= releaseFirstTag && tag < releaseFirstTag + 3)
        return handoverReserveText();
    if (tag >= claimFirstTag && tag < reallocationTag)
        return session_.currentRep();
    return trimmedText(typed);
}

QStringList HandoverService::receivers() const
{
    QStringList items = GroupScope::ofRep(db_, session_.currentRep()).reps(db_);
    items << poolText(CustomerPool::Shared) << handoverReserveText();
    return items;
}

// Joins the id list to the customers and sorts by list position, which keeps the caller's order.
// Missing customers and null names are left out, so the result can be shorter than the input and
// must not be matched to it by index.
QStringList HandoverService::customerNames(const QList<qint64>& customerIds) const
{
    QStringList names;
    if (customerIds.isEmpty())
        return names;
    const Dialect& dialect = db_.dialect();
    QueryRows rows = db_.query(QStringLiteral("SELECT c.namefull FROM %1 k JOIN customer c ON "
                                              "c.custID = k.id ORDER BY k.pos")
                                   .arg(dialect.keyListTable()),
                               {dialect.keyListValue(customerIds)});
    while (rows.next()) {
        if (!rows.isNull(0))
            names.append(trimmedValue(rows.value(0)));
    }
    return names;
}

// Accepts an hour with or without a leading zero and returns it without one: "09:05" becomes
// "9:05", and "25:00" gives nothing. The sorting of the lists relies on this form.
std::optional<QString> HandoverService::shortTime(const QString& text)
{
    const QString t = text.trimmed();
    QTime time = QTime::fromString(t, QStringLiteral("H:mm"));
    if (!time.isValid())
        time = QTime::fromString(t, QStringLiteral("HH:mm"));
    if (!time.isValid())
        return std::nullopt;
    return time.toString(QStringLiteral("H:mm"));
}

// Drops the seconds before adding the two minutes, so the notice falls on a full minute: 23:59:40
// becomes 23:59 and then 00:01 of the next day. This text keeps its leading zero, unlike the times
// in the log.
std::pair<QDate, QString> HandoverService::noticeMoment()
{
    const QDateTime now = Clock::now();
    const QDateTime minute(now.date(), QTime(now.time().hour(), now.time().minute()));
    const QDateTime at = minute.addSecs(2 * 60);
    return {at.date(), at.time().toString(QStringLiteral("HH:mm"))};
}

// Turns the typed date and time into values or refuses them. Callers run it before opening their
// transaction, so a typing error never reaches the database.
HandoverService::Checked HandoverService::checked(const HandoverForm& form)
{
    const QDate date = QDate::fromString(form.date.trimmed(), Qt::ISODate);
    if (!date.isValid())
        throw UserRefusal(badDateMessage());
    const std::optional<QString> time = shortTime(form.time);
    if (!time)
        throw UserRefusal(badTimeMessage());
    return {date, *time};
}

// Inserts the rows with one INSERT ... SELECT, so name and holder are read from the customer in
// the same statement that logs them. The flag `request` selects whether rep, date and time go into
// the want columns or the act columns; the other three stay null.
void HandoverService::insertRows(qint64 first, const QList<qint64>& custIDs,
                                 const QString& nextman, const QString& state,
                                 const HandoverForm& form, const Checked& when, bool request)
{
    const QString rep = session_.currentRep();
    // Nulls that still carry a type, for the three columns the row leaves unfilled.
    const QVariant none{QMetaType(QMetaType::QString)};
    const QVariant noDate{QMetaType(QMetaType::QDate)};
    const Dialect& dialect = db_.dialect();
    // The values must follow the order of the placeholders; the id list comes last because its
    // table stands in the FROM clause, after the selected values.
    const int written = db_.exec(
        QStringLiteral("INSERT INTO custchange (id, custID, namefull, nowman, nextman, "
                       "changestate, changetype, reason, wantman, wantdate, wanttime, "
                       "actman, actdate, acttime) "
                       "SELECT ? + k.pos, c.custID, TRIM(c.namefull), TRIM(c.nowman), ?, ?, ?, "
                       "?, ?, ?, ?, ?, ?, ? FROM %1 k JOIN customer c ON c.custID = k.id")
            .arg(dialect.keyListTable()),
        {first, nextman, trimmedText(state), trimmedText(form.changetype),
         trimmedText(form.reason), request ? QVariant(rep) : none,
         request ? QVariant(when.date) : noDate, request ? QVariant(when.time) : none,
         request ? none : QVariant(rep), request ? noDate : QVariant(when.date),
         request ? none : QVariant(when.time), dialect.keyListValue(custIDs)});
    // The join yields no row for a customer that no longer exists, so a lower count means one is
    // gone. The exception then keeps the caller from committing the rows already written.
    if (written != custIDs.size())
        throw UserRefusal(noCustomerMessage());
}

namespace {

// Runs `part` over the customers in parts of HandoverService::customersPerPart, telling
// `progress` after each.
void handoverInParts(const QList<qint64>& customerIds, const HandoverService::Progress& progress,
                     const std::function<void(qsizetype first, const QList<qint64>& part)>& part)
{
    const qsizetype total = customerIds.size();
    // With 4500 customers the parts start at 0, 2000 and 4000, and progress hears 2000, 4000 and
    // 4500. The min keeps the last report from exceeding the total. These reports come before the
    // caller's commit.
    for (qsizetype first = 0; first < total; first += HandoverService::customersPerPart) {
        part(first, customerIds.mid(first, HandoverService::customersPerPart));
        if (progress)
            progress(std::min(first + HandoverService::customersPerPart, total), total);
    }
}

} // namespace

// Files the requests without moving any customer. The typed receiver must be filled in even for a
// release or claim, where receiverFor() replaces it; the second test catches a replacement that is
// itself empty.
qint64 HandoverService::fileRequests(int tag, const QList<qint64>& customerIds,
                                     const HandoverForm& form, const Progress& progress)
{
    const QString to = receiverFor(tag, form.nextman);
    if (trimmedText(form.nextman).isEmpty() || to.isEmpty())
        throw UserRefusal(noReceiverMessage());
    if (customerIds.isEmpty())
        throw UserRefusal(noCustomerMessage());
    const Checked when = checked(form);
    const auto [noticeDate, noticeTime] = noticeMoment();

    Transaction tx(db_);
    // One starting id serves the whole hand-over. Each part adds its offset: if it is 100, the
    // second part is passed 2100 and its rows continue the numbering of the first.
    const qint64 first = IdAllocator::next(db_, handoverTable, QStringLiteral("id"));
    handoverInParts(customerIds, progress, [&](qsizetype at, const QList<qint64>& part) {
        insertRows(first + at, part, to, form.state, form, when, true);
    });
    // One call for the whole hand-over, after the last part and inside the same transaction, so no
    // notice stands without its requests.
    ReminderService(db_).managerNotices(ReminderKind::Handover, 0, QString(), noticeDate,
                                        noticeTime);
    tx.commit();
    return first;
}

// Logs and moves each part in turn within one transaction, so a failure in a later part also
// leaves the earlier parts uncommitted.
void HandoverService::reallocate(const QList<qint64>& customerIds, const QString& to,
                                 const HandoverForm& form, const Progress& progress)
{
    const QString next = trimmedText(to);
    if (next.isEmpty())
        throw UserRefusal(noReceiverMessage());
    if (customerIds.isEmpty())
        throw UserRefusal(noCustomerMessage());
    const Checked when = checked(form);

    Transaction tx(db_);
    const qint64 first = IdAllocator::next(db_, handoverTable, QStringLiteral("id"));
    CustomerService customers(db_);
    handoverInParts(customerIds, progress, [&](qsizetype at, const QList<qint64>& part) {
        // The rows first: they record the holders the move replaces.
        insertRows(first + at, part, next, form.state, form, when, false);
        customers.reallocate(part, next);
    });
    tx.commit();
}

// Works in two stages under the table lock: first it reads and marks the rows still pending, then
// it moves their customers. Rows already executed or deleted are not found by the read and count
// as skipped.
HandoverConfirmation HandoverService::confirm(const QList<qint64>& requestIds)
{
    if (requestIds.isEmpty())
        throw UserRefusal(ReallocationService::noRowsMessage());
    const QDate today = Clock::today();
    const QString time = Clock::time().toString(QStringLiteral("H:mm"));
    const QString rep = session_.currentRep();

    HandoverConfirmation result;
    Transaction tx(db_);
    // Two managers confirming one request wait for each other; the second finds it done.
    db_.lockTableForWrite(handoverTable);
    struct Pending {
        qint64 custID;
        QString next;
    };
    QHash<qint64, Pending> pending;
    // Ids are bound one by one, so 1200 requests go as 500, 500 and 200. The read comes before the
    // update in each part, because afterwards the rows no longer match the pending state.
    for (qsizetype first = 0; first < requestIds.size(); first += handoverIdsPerStatement) {
        const QList<qint64> part = requestIds.mid(first, handoverIdsPerStatement);
        QVariantList params = {requestState()};
        for (const qint64 id : part)
            params.append(id);
        const QString ids = QStringList(part.size(), QStringLiteral("?")).join(u',');
        QueryRows rows = db_.query(QStringLiteral("SELECT id, custID, nextman FROM custchange "
                                                  "WHERE changestate = ? AND id IN (%1)")
                                       .arg(ids),
                                   params);
        while (rows.next())
            pending.insert(rows.value(0).toLongLong(),
                           {rows.value(1).toLongLong(), trimmedValue(rows.value(2))});
        params.removeFirst();
        // The update binds its four new values and the pending state ahead of the same ids, so the
        // state bound for the read is taken off first.
        params = QVariantList{executedState(), rep, today, time, requestState()} + params;
        db_.exec(QStringLiteral("UPDATE custchange SET changestate = ?, actman = ?, actdate = ?, "
                                "acttime = ? WHERE changestate = ? AND id IN (%1)")
                     .arg(ids),
                 params);
    }
    QList<Pending> moves; // in the order of the requests
    for (const qint64 id : requestIds) {
        // take(): an id given twice is confirmed once.
        const std::optional<Pending> request =
            pending.contains(id) ? std::optional<Pending>(pending.take(id)) : std::nullopt;
        // Nothing left under this id: it was not pending, or an earlier repetition in the list has
        // taken it. The repetition counts as skipped.
        if (!request) {
            ++result.skipped;
            continue;
        }
        moves.append(*request);
        ++result.confirmed;
    }
    // Each customer moves from the holder it has now, which may differ from the one recorded:
    // the customers of one receiver by one statement. A customer with several requests here
    // moves request by request, in their order.
    QHash<qint64, int> requestsOf;
    for (const Pending& move : std::as_const(moves))
        ++requestsOf[move.custID];
    // Only customers with a single request are grouped. Three customers going to one receiver need
    // one call instead of three.
    QMap<QString, QList<qint64>> customersOf;
    for (const Pending& move : std::as_const(moves)) {
        if (requestsOf.value(move.custID) == 1)
            customersOf[move.next].append(move.custID);
    }
    CustomerService customers(db_);
    for (auto it = customersOf.cbegin(); it != customersOf.cend(); ++it)
        customers.reallocate(it.value(), it.key());
    // For a customer requested first for A and then for B, the calls go out as A, then B; grouping
    // by receiver would lose that order.
    for (const Pending& move : std::as_const(moves)) {
        if (requestsOf.value(move.custID) > 1)
            customers.reallocate(move.custID, move.next);
    }
    tx.commit();
    return result;
}

// Deletes log rows by id whatever their state, so it serves both lists; the customers themselves
// are not touched. An empty list returns before a transaction is opened.
void HandoverService::remove(const QList<qint64>& ids)
{
    if (ids.isEmpty())
        return;
    QList<QVariantList> rows;
    for (const qint64 id : ids)
        rows.append(QVariantList{id});
    Transaction tx(db_);
    db_.execEach(QStringLiteral("DELETE FROM custchange WHERE id = ?"), rows);
    tx.commit();
}

namespace {

// H:MM sorts as a time of day: a longer text is a later hour ("14:30" after "9:05").
QString handoverLatestFirst(const QString& date, const QString& time)
{
    // The column names go into the SQL as plain text, so pass fixed names only, as both callers
    // do. Rows of the same minute fall back to the higher id first.
    return QStringLiteral(" ORDER BY %1 DESC, LENGTH(%2) DESC, %2 DESC, id DESC").arg(date, time);
}

} // namespace

BoundSql HandoverService::requests(const QString& applicant)
{
    BoundSql q{QStringLiteral("SELECT * FROM custchange WHERE changestate = ?"), {requestState()}};
    const QString who = trimmedText(applicant);
    // A blank applicant adds no condition, and the requests of all reps are listed.
    if (!who.isEmpty()) {
        q.sql += QStringLiteral(" AND wantman = ?");
        q.params.append(who);
    }
    q.sql += handoverLatestFirst(QStringLiteral("wantdate"), QStringLiteral("wanttime"));
    return q;
}

BoundSql HandoverService::history(std::optional<std::pair<QDate, QDate>> range)
{
    BoundSql q{QStringLiteral("SELECT * FROM custchange WHERE changestate = ?"), {executedState()}};
    // Both bounds are inclusive, so equal dates select one day and a start after the end selects
    // nothing.
    if (range) {
        q.sql += QStringLiteral(" AND actdate >= ? AND actdate <= ?");
        q.params.append(range->first);
        q.params.append(range->second);
    }
    q.sql += handoverLatestFirst(QStringLiteral("actdate"), QStringLiteral("acttime"));
    return q;
}

} // namespace orb
