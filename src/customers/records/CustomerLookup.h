#pragma once

#include "platform/FlatTextList.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace orb {

class Database;

// Which customers a rep's windows may look up by name (`add1` of the rep's users row, 查找客户):
// 个人 the customers the rep tracks, 全部 every customer. Any other value finds nobody.
enum class LookupScope { Own, All, None };

LookupScope lookupScopeOf(Database& db, const QString& rep);

// A customer as the look-ups return it: the columns the contact-record windows fill in.
struct FoundCustomer {
    qint64 custID = 0;
    QString namefull;
    QString nameshort;
    QString keyman;
    QString tel;
    QString fax;
    QString email;
    QString mobile; // add1
    QString city;
};

// The customer look-ups of one rep's scope, read afresh for every call (a manager may change it
// at any time). Values are bound; texts come back trimmed.
class CustomerLookup {
public:
    // `otherwise`: the scope of a rep whose `add1` is neither 个人 nor 全部.
    CustomerLookup(Database& db, const QString& rep, LookupScope otherwise = LookupScope::None);

    LookupScope scope();
    // The full names of the scope, in name order: the drop-downs the dialogs refill.
    QStringList names();
    // The same in one buffer, for a list of up to a team's every customer.
    FlatTextList nameList();
    // Every customer of the scope whose full name contains `part` (in id order).
    QList<FoundCustomer> findByNamePart(const QString& part);
    // The first customer of the scope with exactly this full name.
    std::optional<FoundCustomer> byFullName(const QString& name);
    // The customer an opening window names, whoever tracks it.
    std::optional<FoundCustomer> byId(qint64 custID);

private:
    QList<FoundCustomer> find(const QString& condition, const QVariant& value,
                              bool inScope = true);

    Database& db_;
    QString rep_;
    LookupScope otherwise_;
};

} // namespace orb
