#pragma once

#include "customers/records/CustomerService.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace orb {

class Database;
class Session;

// Running state `state` of an opportunity.
enum class OpportunityState { Running, Ended }; // 正进行, 已结束
QString opportunityStateText(OpportunityState state);

// What ending an opportunity records, and the customer's tracking state the user chose for the
// case that it was the customer's last running opportunity.
struct OpportunityEnding {
    QDate closedate;
    QString result;
    QString reason;
    FollowState customerState = FollowState::Paused; // 暂停跟踪 or 线索跟踪
};

// What deleting an opportunity left behind.
struct RemovedOpportunity {
    qint64 custID = 0;
    // The customer has no running opportunity left: the console asks the user for its tracking
    // state (CustomerService::opportunitiesEnded).
    bool lastRunningGone = false;
};

// The rules of the `opportunity` table: the id rule, the creation defaults, what creating one
// does to its customer, the end of an opportunity and its deletion with everything that hangs
// on its id. Values go in as column → value maps (texts trimmed, dates as dates, numbers from
// their text). Each operation is one transaction (a savepoint inside the caller's). Statements
// throw DbError; a number column given a text that is no number throws NotANumber and nothing
// is written.
class OpportunityService {
public:
    OpportunityService(Database& db, const Session& session);

    static QString defaultSellStep();   // 01 新建待跟
    static QString defaultImportance(); // *
    static QString defaultSuccessRate(); // 0.5
    static QString opportunityGoneMessage();

    // The presets of a creating dialog: sellstep, importance, sussrate, setdate today and
    // backdate tomorrow (from the program's clock).
    static QVariantMap presets();

    // Inserts an opportunity of the customer with the next id (1 in an empty table). The
    // presets fill what `fields` leaves out; state is 正进行, setman and xsdb are the current rep,
    // sellman is the current rep unless given. The customer goes to opportunity tracking with the
    // opportunity's call-back date and loses its 客户跟踪 reminders. Returns the id. Columns that
    // creation does not write (state, setman, xsdb, lastdate, closedate, result, reason, lastman,
    // optyID, custID) are refused with std::invalid_argument.
    qint64 create(qint64 custID, const QVariantMap& fields);
    // The same without touching the customer: a customer made from raw data for this very
    // opportunity is already in opportunity tracking and has no reminders.
    qint64 createOnly(qint64 custID, const QVariantMap& fields);

    // What a new opportunity does to its customer (also on each later 保存 of the creating
    // dialog): opportunity tracking with the opportunity's call-back date, and its 客户跟踪
    // reminders deleted.
    void customerTakesOpportunity(qint64 custID, const QDate& backdate);

    // Rewrites columns of an opportunity (optyID and xsdb are refused). Refused (UserRefusal)
    // when the opportunity is gone.
    void update(qint64 optyID, const QVariantMap& fields);

    // 已结束 with its end date, result and reason; the customer takes the chosen tracking state
    // when no other opportunity of it runs. Returns whether the customer's state changed.
    bool end(qint64 optyID, const OpportunityEnding& ending);

    // 重设进行: running again, and the customer back in opportunity tracking.
    void resetRunning(qint64 optyID);

    // Deletes the opportunity with its product lines, contact records and reminders, so that a
    // later opportunity that gets the same id inherits none of them. Refused (UserRefusal) when
    // the opportunity is gone.
    RemovedOpportunity remove(qint64 optyID);

    // The columns `create` and `update` take.
    static const QStringList& creationColumns();
    static const QStringList& updateColumns();

private:
    qint64 customerOf(qint64 optyID);
    qint64 insert(qint64 custID, const QVariantMap& fields, bool touchCustomer);

    Database& db_;
    QString rep_;
};

} // namespace orb
