#pragma once

#include "core/session/Session.h"
#include "customers/records/CustomerLookup.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace orb {

class Database;
class Dataset;

// The customer a new-opportunity dialog takes over from the window that opened it (the contact
// platform, later the opportunity platform): its id, the contact person and the four numbers.
struct NewOpportunityContext {
    std::optional<qint64> custID;
    QString contactman;
    QString tel;
    QString fax;
    QString mobile;
    QString email;
};

// What a new-opportunity dialog writes, as its fields hold it (texts are trimmed on writing).
struct NewOpportunityInput {
    qint64 custID = 0;
    QString namefull;
    QString nameshort;
    QString city;
    QString calling; // Tnewoppty reads it from the customer instead
    QString contactman;
    QString sellsum;
    QString setdate; // yyyy-MM-dd, as the read-only date edits show it
    QString backdate;
    QString sellstep;
    QString sellman;
    QString importance;
    QString sussrate;
    QString source;
    QString description;
    QString product;
    QStringList fields; // field1 … field10

    // The opportunity columns these values go to (custID and the read industry aside).
    QVariantMap columns() const;
};

// The customer block of the raw-data mode: the record's names, region, industry and key man.
struct RawDataCustomer {
    QString namefull;
    QString calling;
    QString city;
    QString keyman;
};

// The look-ups and saves of the two new-opportunity dialogs. Statements throw DbError; refusals
// are UserRefusal with the dialog's text; every save is one transaction.
class NewOpportunityEntry {
public:
    NewOpportunityEntry(Database& db, const Session& session);

    static QString emptyNameMessage();       // <客户全称>不能为空。
    static QString savedMessage();           // 保存了新的商机信息.
    static QString addedMessage();           // 已加入了一个新的商机.
    static QString rawDataCustomerMissing(); // 没有找到这条资料对应的客户。

    // The customers the rep may take: `add1` 个人 or 全部; any other value counts as 个人.
    CustomerLookup lookup() const;
    // A customer by id (the opening platform's), in no scope.
    std::optional<FoundCustomer> customerById(qint64 custID);
    // The contact list: key man first, then every other contact person once.
    QStringList contactNames(qint64 custID);

    // The seller of a new opportunity: the creator rules, then the region rules, which win when
    // they find one.
    QString chooseSeller(const QString& region);

    // 保存 of 创建新商机: inserts the opportunity when `optyID` is 0, else rewrites it; either way
    // the customer goes to opportunity tracking with its call-back date and loses its 客户跟踪
    // reminders. Returns the opportunity's id. An empty full name is refused before anything is
    // read; the amount and rate are checked before anything is written.
    qint64 save(const NewOpportunityInput& input, qint64 optyID);

    // 保存 of the customer mode of 创建新商机 (the customer detail window's customer).
    qint64 createForCustomer(const NewOpportunityInput& input);

    // The raw-data mode: the record's customer block.
    std::optional<RawDataCustomer> rawDataCustomer(qint64 matlID);
    // 保存 of the raw-data mode, in one transaction: an unconverted record is marked converted
    // and becomes a customer in opportunity tracking; for a converted one the customers of its
    // full name go to opportunity tracking and lose their 客户跟踪 reminders, and the opportunity
    // belongs to the first of them. A converted record whose customer is gone, or a record marked
    // neither way, is refused and nothing is written. `input.custID`, names, city and industry
    // are taken from the record's side.
    qint64 createFromRawData(qint64 matlID, NewOpportunityInput input);

private:
    void requireNumbers(const NewOpportunityInput& input) const;

    Database& db_;
    Session session_;
    QString rep_;
};

// The opportunity list moves onto the seller's own opportunities (after an insert).
void openSellerOpportunities(Dataset& list, const QString& rep);

} // namespace orb
