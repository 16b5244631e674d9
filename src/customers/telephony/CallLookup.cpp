#include "customers/telephony/CallLookup.h"

#include "core/reminders/ReminderService.h"
#include "customers/records/CustomerService.h"
#include "customers/records/ReminderTime.h"
#include "platform/TrimmedText.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"

#include <QSqlQuery>

namespace orb {

QString CallLookup::notOwnText() { return QStringLiteral("只能跟踪自已的客户"); }
QString CallLookup::poolText()
{
    return QStringLiteral("该客户在共享池中,没有跟踪人,不能设置提醒。");
}
QString CallLookup::closeQuestion() { return QStringLiteral(" 已设置了提醒,要关闭快速查询来电吗 ？"); }
QString CallLookup::closeCaption() { return QStringLiteral("提示"); }

CallLookup::CallLookup(Database& db, const QString& currentRep)
    : db_(db)
    , rep_(trimmedText(currentRep))
{
}

std::optional<BoundSql> CallLookup::search(const QString& tel, const QString& name) const
{
    const QString phone = trimmedText(tel);
    const QString customer = trimmedText(name);
    if (phone.isEmpty() && customer.isEmpty())
        return std::nullopt;
    const Dialect& dialect = db_.dialect();
    BoundSql statement;
    statement.sql = QStringLiteral("SELECT custID, namefull, nameshort, nowman, followstate, city "
                                   "FROM customer WHERE custID <> 0");
    if (!phone.isEmpty()) {
        statement.sql += QStringLiteral(" AND ") + dialect.containsCondition(QStringLiteral("tel"));
        statement.params.append(Dialect::containsPattern(phone));
    }
    if (!customer.isEmpty()) {
        statement.sql += QStringLiteral(" AND (%1 OR %2)")
                             .arg(dialect.containsCondition(QStringLiteral("namefull")),
                                  dialect.containsCondition(QStringLiteral("nameshort")));
        statement.params.append(Dialect::containsPattern(customer));
        statement.params.append(Dialect::containsPattern(customer));
    }
    statement.sql += QStringLiteral(" ORDER BY custID");
    return statement;
}

QString CallLookup::memoWithCallLine(const QString& memo, const QDate& today, const QString& rep)
{
    QString text = memo;
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    return text + QLatin1Char('\n') + today.toString(QStringLiteral("yyyy-MM-dd"))
        + QStringLiteral(" 来电   ------") + trimmedText(rep);
}

qint64 CallLookup::remind(qint64 custID, const QString& memo, const QDateTime& now)
{
    QueryRows row = db_.query(QStringLiteral("SELECT namefull, nowman, followstate FROM customer "
                                             "WHERE custID = ?"),
                              {custID});
    if (!row.next())
        throw UserRefusal(QStringLiteral("没有这个客户。"));
    const QString namefull = trimmedValue(row.value(0));
    const QString owner = trimmedValue(row.value(1));
    const QString state = trimmedValue(row.value(2));
    // Nobody's reminder list shows a pool's reminders.
    if (owner.isEmpty() || isPoolMarker(owner))
        throw UserRefusal(poolText());

    ReminderKind kind = ReminderKind::Unnamed;
    qint64 optyID = 0;
    const std::optional<FollowState> follow = followStateFromText(state);
    if (follow == FollowState::Lead || follow == FollowState::Paused) {
        kind = ReminderKind::CustomerFollowUp;
    } else if (follow == FollowState::Opportunity) {
        kind = ReminderKind::OpportunityFollowUp;
        QueryRows first = db_.query(QStringLiteral("SELECT optyID FROM opportunity WHERE custID = ? "
                                                   "ORDER BY optyID"),
                                    {custID});
        if (first.next())
            optyID = first.value(0).toLongLong();
    }

    const ReminderMoment due = reminderMomentAfter(now);
    Reminder reminder;
    reminder.date = due.date;
    reminder.time = due.time;
    reminder.kind = kind;
    reminder.custID = custID;
    reminder.optyID = optyID;
    reminder.namefull = namefull;
    reminder.owner = owner;
    reminder.text = memo;
    // A call's reminder leaves the record's call-back date as it is.
    return ReminderService(db_).add(reminder, ReminderService::BackDate::Keep);
}

CallLookup::Track CallLookup::track(const QString& nowman, const QString& followstate) const
{
    if (trimmedText(nowman) != rep_)
        throw UserRefusal(notOwnText());
    const std::optional<FollowState> follow = followStateFromText(trimmedText(followstate));
    if (follow == FollowState::Lead || follow == FollowState::Paused)
        return Track::ContactPlatform;
    if (follow == FollowState::Opportunity)
        return Track::OpportunityPlatform;
    return Track::Nothing;
}

} // namespace orb
