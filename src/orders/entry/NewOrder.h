#pragma once

#include "core/session/Session.h"
#include "customers/records/CustomerLookup.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace orb {

class Database;
class Dataset;

// Who opened 添加新订单 (its `Tag`): where the customer comes from and what a save does besides
// writing the order.
enum class NewOrderMode {
    Console = 1,             // 添加 of the order console
    OpportunityEnd = 2,      // 生成新订单 after an opportunity was ended
    Toolbar = 3,             // the main window's 新订单
    CustomerDetail = 4,      // 新加 of the customer detail window's orders
    ContactPlatform = 5,     // 生成订单 of the contact platform
    OpportunityPlatform = 6, // the opportunity platform's opportunity (no window opens it)
    RawData = 7,             // 生成订单 of a raw-data record
};

// What the opener hands over; each mode reads its own part.
struct NewOrderContext {
    std::optional<qint64> custID; // modes 2, 5, 6
    qint64 optyID = 0;            // mode 2: the lines to copy; mode 6: the opportunity to end
    QString forecast;             // mode 2: into 订单总金额
    QString product;              // mode 2: into 商品与价格
    QString contactman;           // modes 2, 5, 6
    // Mode 4: the customer detail window's customer.
    QString namefull;
    QString nameshort;
    QString keyman;
    QString calling;
    QString city;
    qint64 matlID = 0; // mode 7: the raw-data record
};

// The customer columns an order copies.
struct OrderCustomer {
    qint64 custID = 0;
    QString namefull;
    QString nameshort;
    QString province;
    QString city;
    QString calling;
    QString keyman;
};

// The order as the dialog's fields hold it (texts are trimmed on writing).
struct NewOrderInput {
    qint64 custID = 0; // the customer actually taken; 0 for none
    QString namefull;
    QString city;    // written in raw-data mode only
    QString calling; // written in raw-data mode only
    QString contactman;
    QString orderno;
    QString carrystep;
    QString nowman;
    QString setdate; // yyyy-MM-dd, as the read-only date edits show it
    QString backdate;
    QString description;
    QString product;
    QString tlsum;
    QString tlmoney;
    QStringList fields; // field1 … field15
};

// What an insert did.
struct SavedOrder {
    qint64 orderID = 0;
    qint64 custID = 0;
};

// The look-ups and saves of 添加新订单. Statements throw DbError; refusals are UserRefusal with
// the dialog's text; every save is one transaction, so a refused write leaves nothing behind.
class NewOrderEntry {
public:
    NewOrderEntry(Database& db, const Session& session);

    static QString customerRequiredMessage(); // <客户>是必填项。
    static QString addedMessage();            // 已加入了一张新订单
    static QString pauseCaption();            // 暂停提示
    static QString pauseCustomerQuestion();
    static QString pauseOpportunityQuestion();

    // The customers the rep may take: `add1` 个人 or 全部; any other value counts as 个人.
    CustomerLookup lookup() const;
    // A customer by id, in no scope.
    std::optional<OrderCustomer> customer(qint64 custID);
    QStringList contactNames(qint64 custID);
    // The tracker of a new order: the creator rules, then the region rules.
    QString chooseTracker(const QString& region);
    // 打印 of the dialog (print8).
    bool mayPrint();
    // The first stage of the option list 跟单进程 (by sortID); empty without one.
    QString firstCarryStep();

    // The first 保存: inserts the order for the customer taken (refused without one) with the
    // customer's names, province, region and industry, and marks the customer 成交. Raw-data mode:
    // an unconverted record is first marked converted and made a customer (成交, lead tracking),
    // whose id the order takes; a converted one gives the customer taken, or else the first of
    // its full name. The order then keeps the dialog's name as short name, region and industry
    // and no province. The totals are checked before anything is written.
    SavedOrder insert(NewOrderMode mode, const NewOrderInput& input, qint64 matlID = 0);
    // Later clicks: the order is rewritten (not its id, owner, state and payment), with the
    // customer's columns in every mode.
    void update(qint64 orderID, const NewOrderInput& input);

    // The answers to the questions after a save.
    void pauseCustomer(qint64 custID);
    void endOpportunity(qint64 optyID);

private:
    QVariantMap columns(const NewOrderInput& input) const;
    OrderCustomer requireCustomer(qint64 custID);
    void requireTotals(const NewOrderInput& input) const;

    Database& db_;
    Session session_;
    QString rep_;
};

// The context of an order made from an opportunity (modes 2 and 6): its customer, contact
// person, product text, forecast total and id; nothing when the opportunity is gone.
std::optional<NewOrderContext> opportunityOrderContext(Database& db, qint64 optyID);

// The order console's list on the orders the rep tracks, on the last one.
void openTrackedOrders(Dataset& list, const QString& rep);
// The order console's list on one order alone (after an insert from raw data).
void openOrderAlone(Dataset& list, qint64 orderID);
// The customer detail window's order list, on the last one.
void openCustomerOrders(Dataset& list, qint64 custID);

} // namespace orb
