#pragma once

#include "platform/UserRefusal.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace orb {

class Database;

// A contact-record or contact-person save the rules refuse; the text is what the user is told.
class ContactRefused : public UserRefusal {
public:
    explicit ContactRefused(const QString& message)
        : UserRefusal(message, Tone::Information) {}
};

// A stored or typed record id (a customer's, an opportunity's): 0, empty and NULL all mean none.
std::optional<qint64> idOrNone(const QVariant& value);

// A contact record as a window enters it; the service adds the id, the day, the time of day and
// the rep.
struct NewContactRecord {
    qint64 custID = 0;
    std::optional<qint64> optyID; // the opportunity the record was made for
    QString nameshort;
    QString contactman;
    QString saywords;
    QString result;
    QString calltime;
};

// A stored contact record, as the correction dialog shows it (texts trimmed).
struct ContactRecord {
    qint64 contactID = 0;
    qint64 custID = 0;
    std::optional<qint64> optyID;
    QString nameshort;
    QString contactman;
    QDate contactdate;
    QString time; // add1
    QString saywords;
    QString result;
    QString calltime;
    QString xsdb;
};

// What a correction writes back; the date as typed.
struct ContactCorrection {
    QString contactman;
    QString result;
    QString contactdate;
    QString time;
    QString calltime;
    QString saywords;
};

// The rules of the `contact` table. Each write is one transaction (a savepoint inside the
// caller's) that ends with the last-contact rule: the customer's `lastdate` becomes the newest
// `contactdate` of its records (empty when none is left) and, for a record made for an
// opportunity, the opportunity's `lastdate` the newest of the opportunity's records. Statements
// throw DbError; refusals throw UserRefusal before anything is written.
class ContactService {
public:
    ContactService(Database& db, const QString& currentRep);

    static QString emptyCustomerMessage();   // <客户>不能空。
    static QString unknownCustomerMessage(); // 请选择已有的客户。
    static QString invalidDateMessage();     // 联系日期不是有效的日期。

    // The stand-alone window's first check: a customer name typed at all.
    static void checkCustomerNamed(const QString& namefull);

    // Inserts a record of today with the time of day of `now`, recorded by the current rep.
    // A customer id that names no customer is refused. Returns the new id.
    qint64 insert(const NewContactRecord& record, const QDateTime& now);
    // The stored record; nothing when there is none.
    std::optional<ContactRecord> record(qint64 contactID);
    // Writes a correction into the record; a date that is not a date is refused.
    void correct(qint64 contactID, const ContactCorrection& correction);
    // Deletes the record.
    void remove(qint64 contactID);

    // The last-contact rule for a customer and, when given, one of its opportunities.
    void applyLastContactRule(qint64 custID, std::optional<qint64> optyID = {});

private:
    QDate newestContact(const char* keyColumn, qint64 id);

    Database& db_;
    QString rep_;
};

} // namespace orb
