#pragma once

#include "customers/contacts/ContactPersonService.h" // PersonPhones
#include "customers/contacts/ContactService.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace orb {

class Database;

// The contact platform's reads and writes of one customer. Every action is one transaction;
// a date that is not a date is refused before anything is written. Statements throw DbError.
class ContactPlatformService {
public:
    ContactPlatformService(Database& db, const QString& currentRep);

    static QString invalidDateMessage(); // 日期格式不正确。
    // The date of a typed date text; a text that is not one is refused.
    static QDate checkedDate(const QString& text);

    // 电话, 传真, 手机 and e-mail of the customer's person of that name; without such a person the
    // customer's own numbers.
    PersonPhones phonesFor(qint64 custID, const QString& person);

    // 保存: the customer's call-back date, and the new contact record when one is given. Returns
    // the customer columns written (backdate, and lastdate with a record).
    QVariantMap save(qint64 custID, const QString& backdate,
                     const std::optional<NewContactRecord>& record, const QDateTime& now);
    // 修改 beside 下次回访日期. Returns the date written.
    QDate setBackdate(qint64 custID, const QString& backdate);
    // 跟踪进程 changed: written at once (trimmed). Returns the text written.
    QString setFollowStep(qint64 custID, const QString& followstep);
    // 确认 of the leave confirmation: both columns. Returns the columns written.
    QVariantMap confirmLeave(qint64 custID, const QString& backdate, const QString& followstep);
    // "保存<<" of 具体内容: the correction of a record. Returns the customer's new lastdate.
    QDate correct(qint64 contactID, const ContactCorrection& correction);
    // 删除: the selected record, when there is one; the customer's lastdate follows in any case.
    // Returns the new lastdate (invalid when no record is left).
    QDate remove(std::optional<qint64> contactID, qint64 custID);
    // Opening: the customer's lastdate becomes the newest contact date. Returns it.
    QDate healLastdate(qint64 custID);

    // The newest reminder of the customer (its id); nothing when it has none.
    std::optional<qint64> newestReminder(qint64 custID);
    // The stored call-back date (invalid when empty).
    QDate storedBackdate(qint64 custID);
    // Whether the rep confirms the call-back date and tracking stage on leaving (`backcust`).
    bool confirmsLeaving();

private:
    QDate lastdate(qint64 custID);

    Database& db_;
    QString rep_;
};

} // namespace orb
