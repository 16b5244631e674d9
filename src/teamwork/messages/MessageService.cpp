/*
 * Turns message actions into statements on the table sendtext. list and sentBy only return SQL
 * text with its bound values, for a caller to open in a dataset, while the other reads run their
 * query here and return plain values. Rep names are trimmed before they are stored or bound, so
 * stray spaces in the input do not spoil the equality tests. Ownership is part of the UPDATE and
 * DELETE conditions, so the number of affected rows tells whether the rep was entitled to the
 * change.
 */
#include "teamwork/messages/MessageService.h"

#include "core/baseinfo/ConsoleStatements.h"
#include "core/session/Inbox.h"
#include "customers/records/ReminderTime.h"
#include "platform/Clock.h"
#include "platform/TrimmedText.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/IdAllocator.h"
#include "platform/db/Transaction.h"
#include "platform/db/TruthValue.h"

#include <QSqlQuery>

namespace orb {

namespace {

// The braces fill Message by position, so their order has to follow its fields: inder goes to
// receiver, sendtitle to subject and sendtext to body.
Message messageOf(const QueryRows& q)
{
    const auto text = [&q](const char* column) {
        return trimmedText(q.value(QLatin1String(column)).toString());
    };
    return {q.value(QStringLiteral("id")).toLongLong(), q.value(QStringLiteral("senddate")).toDate(),
            text("sendtime"), text("sender"), text("inder"), text("sendtitle"), text("sendtext")};
}

} // namespace

QString emptySubjectRefusal() { return QStringLiteral("主题不能为空"); }
QString notOwnMessageRefusal() { return QStringLiteral("只能删除自己发布的消息。"); }
QString notOwnMessageEdit() { return QStringLiteral("只能修改自己发布的消息。"); }

MessageService::MessageService(Database& db)
    : db_(db)
{
}

qint64 MessageService::post(const QString& sender, const QString& receiver,
                            const QString& subject, const QString& body)
{
    // Trimmed before the test, so a subject made only of spaces is refused too.
    const QString title = trimmedText(subject);
    if (title.isEmpty())
        throw UserRefusal(emptySubjectRefusal());
    // The clock is read once, so date and time belong to the same moment; two reads around
    // midnight could pair the old date with the new time.
    const QDateTime now = Clock::now();
    // The INSERT sits in the callback because the new id is known only there.
    return IdAllocator::insertWithNextId(
        db_, QStringLiteral("sendtext"), QStringLiteral("id"), [&](qint64 id) {
            db_.exec(QStringLiteral("INSERT INTO sendtext (id, senddate, sendtime, sender, inder, "
                                    "sendtitle, sendtext) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {id, boundDate(now.date()), contactTimeText(now.time()), trimmedText(sender),
                      trimmedText(receiver), title, trimmedText(body)});
        });
}

QStringList MessageService::receivers()
{
    QueryRows q = db_.query(QStringLiteral("SELECT xsdb FROM users ORDER BY userID"));
    QStringList reps;
    while (q.next())
        reps.append(trimmedText(q.value(0).toString()));
    return reps;
}

QList<Message> MessageService::inbox(const QString& rep)
{
    const BoundSql sql = inboxQuery(rep);
    QueryRows q = db_.query(sql.sql, sql.params);
    QList<Message> out;
    while (q.next())
        out.append(messageOf(q));
    return out;
}

BoundSql MessageService::list(MessageView view, const QString& rep,
                              const MessageFilters& filters) const
{
    // The text ends in WHERE, so each view has to add a condition before the filters, which begin
    // with AND. In the team view "id <> 0" takes that place: with only a sender given, the result
    // is "WHERE id <> 0 AND sender = ? ORDER BY id DESC". Each step adds its text and its values
    // together, which keeps the placeholders in order.
    BoundSql sql{QStringLiteral("SELECT * FROM sendtext WHERE "), {}};
    if (view == MessageView::Personal) {
        const QString who = trimmedText(rep);
        // AND binds tighter than OR, so without the parentheses the filters below would apply only
        // to the last alternative.
        appendSql(sql, QStringLiteral("(sender = ? OR inder = ? OR inder = ?)"),
                  {who, who, everybodyReceiver()});
    } else {
        appendSql(sql, QStringLiteral("id <> 0"));
    }
    // Both ends are included, so equal dates list that one day; a start after the end matches
    // nothing.
    if (filters.byDate)
        appendSql(sql, QStringLiteral(" AND senddate >= ? AND senddate <= ?"),
                  {boundDate(filters.from), boundDate(filters.to)});
    const QString subject = trimmedText(filters.subject);
    if (!subject.isEmpty())
        appendSql(sql, QStringLiteral(" AND ") + db_.dialect().containsCondition(
                                                     QStringLiteral("sendtitle")),
                  {Dialect::containsPattern(subject)});
    const QString receiver = trimmedText(filters.receiver);
    if (!receiver.isEmpty())
        appendSql(sql, QStringLiteral(" AND inder = ?"), {receiver});
    // The sender filter is the team view's; the personal view hides it and ignores it.
    const QString sender = trimmedText(filters.sender);
    if (view == MessageView::Team && !sender.isEmpty())
        appendSql(sql, QStringLiteral(" AND sender = ?"), {sender});
    appendSql(sql, QStringLiteral(" ORDER BY id DESC"));
    return sql;
}

BoundSql MessageService::sentBy(const QString& rep)
{
    return {QStringLiteral("SELECT * FROM sendtext WHERE sender = ? ORDER BY id DESC"),
            {trimmedText(rep)}};
}

std::optional<Message> MessageService::find(qint64 id)
{
    QueryRows q = db_.query(QStringLiteral("SELECT * FROM sendtext WHERE id = ?"), {id});
    if (!q.next())
        return std::nullopt;
    return messageOf(q);
}

void MessageService::update(qint64 id, const QString& subject, const QString& body,
                            const QString& byRep)
{
    const QString title = trimmedText(subject);
    if (title.isEmpty())
        throw UserRefusal(emptySubjectRefusal());
    Transaction tx(db_);
    const int changed = db_.exec(QStringLiteral("UPDATE sendtext SET sendtitle = ?, sendtext = ? "
                                                "WHERE id = ? AND sender = ?"),
                                 {title, trimmedText(body), id, trimmedText(byRep)});
    // An id that no longer exists changes no row either and gets the same refusal. The throw
    // leaves before the commit.
    if (changed != 1)
        throw UserRefusal(notOwnMessageEdit());
    tx.commit();
}

QList<qint64> MessageService::remove(const QList<qint64>& ids, const QString& byRep,
                                     const std::optional<GroupScope>& scope)
{
    // The parenthesis opened here is closed after the optional scope. Without a scope the test is
    // "(sender = ?)", with a whole-team scope "(sender = ? OR 1 = 1)". Only the scope's values are
    // kept in the statement; id and rep are put in front of them for each message.
    BoundSql statement{QStringLiteral("DELETE FROM sendtext WHERE id = ? AND (sender = ?"), {}};
    if (scope) {
        const BoundSql senders = scope->repCondition(QStringLiteral("sender"));
        // An empty condition is the whole team: every sender.
        appendSql(statement, QStringLiteral(" OR ")
                      + (senders.sql.isEmpty() ? QStringLiteral("1 = 1") : senders.sql),
                  senders.params);
    }
    appendSql(statement, QStringLiteral(")"));
    QList<qint64> removed;
    Transaction tx(db_);
    // One DELETE per id shows which messages really went. An id that matches nothing is left out
    // of the result and does not stop the others.
    for (const qint64 id : ids) {
        QVariantList params{id, trimmedText(byRep)};
        params.append(statement.params);
        if (db_.exec(statement.sql, params) > 0)
            removed.append(id);
    }
    tx.commit();
    return removed;
}

} // namespace orb
