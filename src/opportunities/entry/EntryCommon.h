#pragma once

#include "core/handover/Handover.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace orb {

class Database;
struct CustomerState;

// What the creating dialogs of opportunities and orders share: the contact list of a customer,
// the assignee by the hand-over rules, and turning a raw-data record into a customer.
namespace entry {

QString rawDataConverted();   // 已生成
QString rawDataUnconverted(); // 未生成
QString rawDataCustomerMissing(); // 没有找到这条资料对应的客户。

// The contact list: key man first, then every other contact person once.
QStringList contactNames(Database& db, qint64 custID);

// The rep a new record of `kind` goes to: the creator rules, then the rules by the customer's
// region, which win when they find one.
QString chooseAssignee(Database& db, HandoverKind kind, const QString& rep, const QString& region);

// Marks the raw-data record converted (已生成, 已联系, 获得线索, today; a 共享 developer becomes
// `rep`) and inserts the customer made from it in `state`, full name also as short name. Runs in
// the caller's transaction. Returns the new customer's id. Refused (UserRefusal) when the record
// is gone. An invalid `today` stands for the clock's.
qint64 convertRawData(Database& db, qint64 matlID, const QString& rep, const CustomerState& state,
                      QDate today = {});

// The conversion mark of a raw-data record (trimmed); nothing when the record is gone.
std::optional<QString> rawDataMark(Database& db, qint64 matlID);

} // namespace entry

} // namespace orb
