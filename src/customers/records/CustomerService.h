#pragma once

#include "platform/TrimmedText.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace orb {

class BatchInsert;
class Database;

// --- Value sets ------------------------------------------------------------------------------

// Transaction state `step`.
enum class CustomerStep { Potential, Closed }; // 潜在, 成交
// Tracking state `followstate`.
enum class FollowState { Lead, Opportunity, Paused }; // 线索跟踪, 商机跟踪, 暂停跟踪
// The two pools a customer can sit in instead of with a rep (held in `nowman`).
enum class CustomerPool { Shared, Reserve }; // 协同跟踪, 储备

QString stepText(CustomerStep step);
std::optional<CustomerStep> stepFromText(const QString& text);
QString followStateText(FollowState state);
std::optional<FollowState> followStateFromText(const QString& text);
QString poolText(CustomerPool pool);
std::optional<CustomerPool> poolFromText(const QString& text);
// Whether a `nowman` value is a pool marker rather than a rep.
bool isPoolMarker(const QString& nowman);

// 客户关系 that goes with a transaction state chosen in a dialog: 潜在客户 or 成交小客户.
QString relationForStep(CustomerStep step);

// The presets a new customer starts from.
QString defaultRelation();   // 潜在客户
QString defaultFollowStep(); // 01 新建待跟
QString defaultCurve();      // 系统默认 (the call-back curve every rep shares)
QString defaultLateSet();    // 当日跟踪
QString convertedLateSet();  // 系统默认 (what the raw-data conversions write)

// --- The three-part state ----------------------------------------------------------------------

// The state a customer is created in. Each creator has its own named start, so no creator spells
// the columns itself.
struct CustomerState {
    CustomerStep step = CustomerStep::Potential;
    FollowState follow = FollowState::Lead;
    QString nowman; // a rep's `xsdb`, or a pool marker

    // New-customer entry: 潜在 or 成交 as chosen, lead tracking, the chosen rep or pool.
    static CustomerState newEntry(CustomerStep step, const QString& nowman);
    // The raw-data conversions (batch conversion: 潜在; new order from raw data: 成交): lead
    // tracking with the converting rep.
    static CustomerState rawDataConversion(CustomerStep step, const QString& rep);
    // New opportunity from raw data: the customer starts in opportunity tracking.
    static CustomerState opportunityFromRawData(const QString& rep);
    // The Excel import: 潜在 or 成交 and the rep or pool as the import chose, lead tracking.
    static CustomerState excelImport(CustomerStep step, const QString& nowman);
};

// --- The customer service ----------------------------------------------------------------------

// The rules of the `customer` table: its id rule, the columns a writer may set, and the customer
// state machine. Every change of `step`, `followstate` and `nowman` goes through one of the named
// operations below. Statements throw DbError; the operations run inside the caller's transaction
// when one is open.
class CustomerService {
public:
    explicit CustomerService(Database& db) : db_(db) {}

    // One more than the largest `custID` of `customer`, `orders` and `custchange` (1 when none
    // has one): orders and hand-over history outlive a deleted customer, and a new customer must
    // not take them over. Read it inside the inserting transaction.
    qint64 nextId();

    // Inserts a customer: `fields` maps customer columns to values (texts are trimmed, dates go
    // into date columns, an empty date stays empty); the state columns come only from `state`.
    // Without an `id` the next id is taken (with one retry when another user took it at the same
    // moment). Returns the id. A column that is not a customer column, or one of custID, step,
    // followstate and nowman in `fields`, is refused with std::invalid_argument.
    qint64 insert(const QVariantMap& fields, const CustomerState& state,
                  std::optional<qint64> id = {});

    // How the Excel import's customers are bound: one value per column of `columns`, all in
    // `state`. The columns are checked as insert checks them; texts are stored as given
    // (untrimmed), dates as dates, a one-line text over the limit or a number column's
    // non-number refused.
    class ImportedCustomerBinding {
    public:
        ImportedCustomerBinding(const CustomerService& customers, const QStringList& columns,
                                const CustomerState& state);
        // The customer's values as they are bound, custID first. Throws UserRefusal for a
        // value its column cannot take, before anything is written.
        QVariantList bound(qint64 custID, const QVariantList& values) const;
        // custID, the columns as the table spells them, the state columns.
        const QStringList& columns() const { return spelled_; }

    private:
        QStringList spelled_;
        QList<bool> asGiven_;  // per column: a text, stored as given
        QVariantList stateValues_;
    };
    // Writes the import's customers as they come inside the caller's transaction, many rows a
    // statement; no id is taken here: the caller reads nextId() under the table's write lock.
    // `written(n)` hears the customers written so far after each statement.
    class ImportedCustomerInsert {
    public:
        ImportedCustomerInsert(CustomerService& customers, const ImportedCustomerBinding& binding,
                               std::function<void(qint64 written)> written = {});
        ~ImportedCustomerInsert();
        ImportedCustomerInsert(const ImportedCustomerInsert&) = delete;
        ImportedCustomerInsert& operator=(const ImportedCustomerInsert&) = delete;

        void add(qint64 custID, const QVariantList& values);
        // Writes what is still held; the customers written in all.
        int finish();

    private:
        const ImportedCustomerBinding& binding_;
        std::unique_ptr<BatchInsert> insert_;
    };

    // Writes fields of an existing customer (the same rules for `fields` as insert).
    void updateFields(qint64 custID, const QVariantMap& fields);

    // The holder of a customer (`nowman`, trimmed); empty when there is no such customer.
    QString holder(qint64 custID);
    // Whether the customer sits in one of the pools (such customers are deleted only through
    // reallocation, never from the console).
    bool inPool(qint64 custID) { return isPoolMarker(holder(custID)); }

    // --- Transaction state ---
    // An order was saved for the customer: 成交.
    void orderSaved(qint64 custID);
    // An order of the customer was deleted: back to 潜在 when the customer has no order left.
    // Returns whether it went back.
    bool orderDeleted(qint64 custID);

    // --- Tracking state ---
    // A new opportunity was saved: opportunity tracking, and the customer's call-back date
    // becomes the opportunity's.
    void opportunityAdded(qint64 custID, const QDate& backdate);
    // An opportunity of the customer is running again (platform saved with 正进行, an ended
    // opportunity reset): opportunity tracking.
    void opportunityRunning(qint64 custID);
    // New opportunity from a raw-data row that was converted before: the customers with that
    // full name go to opportunity tracking. Returns how many.
    int opportunityRunningForFullName(const QString& namefull);
    // Whether the customer has an opportunity in state 正进行.
    bool hasRunningOpportunity(qint64 custID);
    // The customer's last running opportunity ended or was deleted: the user's choice of
    // 暂停跟踪 or 线索跟踪 (any other choice is refused with std::invalid_argument). Nothing
    // changes while another opportunity still runs; returns whether the state changed.
    bool opportunitiesEnded(qint64 custID, FollowState choice);
    // An order was saved from the contact platform and the user chose to pause the customer.
    void pausedAfterOrder(qint64 custID);

    // --- Holder and pools ---
    // Reallocation (requests, their confirmation, direct reassignment): `nowman` becomes the
    // receiving rep or pool marker and `lastman` the previous holder (or `previousHolder` when
    // given: a reassigned opportunity names its previous seller), except that a customer leaving
    // 储备 keeps its `lastman`. Going into 储备 pauses tracking; leaving 储备 (for a rep or for
    // 协同跟踪) resumes lead tracking. An empty receiver is refused with std::invalid_argument.
    void reallocate(qint64 custID, const QString& receiver,
                    const std::optional<QString>& previousHolder = {});
    // The same for many customers, in one statement.
    void reallocate(const QList<qint64>& custIDs, const QString& receiver);

    // Their opportunities went to another seller: the customers follow to `seller`, with the
    // opportunities' previous seller as their previous holder, whatever pool they sat in and
    // without touching their tracking state.
    void opportunitiesReassigned(const QList<qint64>& custIDs, const QString& seller,
                                 const QString& previousSeller);

    // Deletes the customer with its contact persons, contact records, opportunities (with their
    // product lines and reminders) and its reminders, in one transaction: all of it or, when a
    // statement fails, nothing. Its orders and hand-over history stay.
    void deleteCustomer(qint64 custID);
    // The same for many customers, one statement per table.
    void deleteCustomers(const QList<qint64>& custIDs);

    // --- Free edits ---
    // The customer detail save and the state update dialog: any value of each part that is
    // given.
    void setByUser(qint64 custID, std::optional<CustomerStep> step,
                   std::optional<FollowState> follow, std::optional<QString> nowman);

    // The columns a writer may set through `fields`.
    static const QStringList& writableColumns();
    // The columns of the state machine.
    static const QStringList& stateColumns();

private:
    void checkFields(const QVariantMap& fields) const;
    void set(qint64 custID, const QString& column, const QString& value);

    Database& db_;
};

} // namespace orb
