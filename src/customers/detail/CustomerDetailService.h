#pragma once

#include "customers/detail/CustomerDetail.h"

#include <QString>
#include <QStringList>

namespace orb {

class Database;
class Dataset;

// What 保存 of the customer detail window writes: the customer's columns from the window's
// fields, and the copies of its names, region, industry and key-man numbers that other records
// keep. Statements throw DbError.
class CustomerDetailService {
public:
    explicit CustomerDetailService(Database& db) : db_(db) {}

    static QString savedMessage(); // 保存最新的客户信息.

    // The columns 保存 writes, each from one field of the window.
    static const QStringList& savedColumns();
    // The columns of page 0 that the list pages' dialogs and deletes change in the database
    // (tracking state, call-back date, transaction state, last contact, the key man's numbers).
    static const QStringList& listActionColumns();

    // In one transaction: every saved column from its trimmed text (an empty date clears the
    // date), the state columns through the customer state machine, then the copies in the
    // customer's opportunities, orders and contact records, and the numbers of the contact
    // persons named as the key man. A customer that no longer exists is refused (UserRefusal,
    // 客户已不存在。) and nothing is written; all or nothing otherwise.
    void save(qint64 custID, const CustomerTexts& values);

private:
    Database& db_;
};

// Shows what is stored for the customer in the rows of a customer list that hold it, without
// reading the list again: the list follows a save made elsewhere. Fields that are not columns
// of `customer` stay as they are.
void showStoredCustomer(Database& db, Dataset& list, qint64 custID);

} // namespace orb
