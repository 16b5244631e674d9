#pragma once

#include "platform/db/BoundSql.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace orb {

class Database;

// The incoming-call window's rules: finding a caller among all customers by telephone or name,
// the reminder for whoever tracks that customer, and where 跟踪 leads.
class CallLookup {
public:
    static QString notOwnText();     // 只能跟踪自已的客户
    static QString poolText();       // 该客户在共享池中,没有跟踪人,不能设置提醒。
    static QString closeQuestion();  // " 已设置了提醒,要关闭快速查询来电吗 ？"
    static QString closeCaption();   // 提示

    CallLookup(Database& db, const QString& currentRep);

    // The customers whose telephone contains `tel` and whose full or short name contains
    // `name` (each only when given), every rep's; nothing when both are empty.
    std::optional<BoundSql> search(const QString& tel, const QString& name) const;

    // The memo with an empty line and the call line "yyyy-MM-dd 来电   ------<rep>" added.
    static QString memoWithCallLine(const QString& memo, const QDate& today, const QString& rep);

    // A reminder about customer `custID` for the rep who tracks it, with the memo as its text,
    // due a few minutes after `now`. Refused (UserRefusal) for a customer in a pool. Returns the
    // reminder's id.
    qint64 remind(qint64 custID, const QString& memo, const QDateTime& now);

    // Where 跟踪 leads for a customer of this tracking state.
    enum class Track { ContactPlatform, OpportunityPlatform, Nothing };
    // Refused (UserRefusal notOwnText) when `nowman` is not the current rep.
    Track track(const QString& nowman, const QString& followstate) const;

private:
    Database& db_;
    QString rep_;
};

} // namespace orb
