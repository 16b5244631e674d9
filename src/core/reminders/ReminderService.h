#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace orb {

class Database;
class Dataset;
class TDataModule1;

// What a reminder is about; the values are the texts stored in `tstext`.
enum class ReminderKind {
    Message,             // 留言
    CustomerFollowUp,    // 客户跟踪
    OpportunityFollowUp, // 商机跟踪
    OrderFollowUp,       // 订单跟踪
    DuplicateReview,     // 客户查重
    Handover,            // 客户调配
    Unnamed,             // empty: an incoming call's customer without a tracking state
};
QString reminderKindText(ReminderKind kind);

// The states of a reminder: only open ones ring.
QString openReminderState();   // 正进行
QString pausedReminderState(); // 暂停
QString endedReminderState();  // 已结束

// A reminder's time of day in the one form the alarm compares, "HH:MM": a one-digit hour gets
// its leading zero ("9:05" → "09:05"); anything else that is not a time of day gives nothing.
std::optional<QString> normaliseReminderTime(const QString& text);
// The refusal of a time that normaliseReminderTime does not take.
QString reminderTimeRefusal();
// The refusal of an edit whose reminder has been deleted meanwhile.
QString reminderGoneRefusal();

// One row of `mywarn`.
struct Reminder {
    qint64 id = 0; // given by add()
    QDate date;
    QString time;  // HH:MM, or anything normaliseReminderTime takes
    ReminderKind kind = ReminderKind::Message;
    qint64 custID = 0;
    qint64 optyID = 0;
    qint64 orderID = 0;
    QString namefull;
    QString state = openReminderState();
    QString owner; // xsdb
    QString text;  // warntext
};

// The one writer of `mywarn`. Each call is one transaction (a savepoint inside the caller's),
// so a reminder and what it changes elsewhere land together or not at all.
class ReminderService {
public:
    explicit ReminderService(Database& db);

    // Whether add() moves the back date of the reminder's record to the reminder's date.
    enum class BackDate { Move, Keep };

    // Stores a new reminder with the next id and returns the id. With BackDate::Move a follow-up
    // also becomes its record's next call-back date: the customer's (客户跟踪), the
    // opportunity's (商机跟踪) or the order's (订单跟踪). Throws UserRefusal for a time that is
    // not HH:MM, DbError when the database refuses; nothing is written then.
    qint64 add(const Reminder& row, BackDate backDate = BackDate::Move);
    // Changes what the rep may edit; kind, ids, customer name and owner stay.
    void update(qint64 id, const QDate& date, const QString& time, const QString& state,
                const QString& text);
    void end(qint64 id);
    void remove(qint64 id);
    // One open notice of `kind` for each user with right f, in userID order with consecutive
    // ids. Returns how many were written.
    int managerNotices(ReminderKind kind, qint64 custID, const QString& namefull,
                       const QDate& date, const QString& time);

    // The stored reminder, texts trimmed; none when it is gone.
    std::optional<Reminder> find(qint64 id);
    // The full name of a customer as a reminder carries it; empty when there is none.
    QString customerName(qint64 custID);

    // The deletes that go with other records, run inside the caller's transaction.
    void removeCustomerFollowUps(qint64 custID);
    void removeCustomerFollowUps(const QString& namefull);
    void removeForOpportunity(qint64 optyID);
    void removeOrderFollowUps(qint64 orderID);
    // Every reminder of a customer, those of its opportunities included.
    void removeForCustomer(qint64 custID);
    void removeForCustomers(const QList<qint64>& custIDs);

    // The reminder list of 我的设置: the rep's reminders, newest first.
    void openRepList(Dataset& list, const QString& rep);
    // Deletes those of `ids` that are the rep's, in one transaction; how many went.
    int removeRepReminders(const QList<qint64>& ids, const QString& rep);

private:
    Database& db_;
};

// Reopens the data module's `timewarn` on the rep's open reminders, the set the alarm scans;
// every writer calls it after its change, and the login opens it with the same statement.
// Nothing happens without a connection.
void reloadOpenReminders(TDataModule1& dataModule, const QString& rep);

} // namespace orb
