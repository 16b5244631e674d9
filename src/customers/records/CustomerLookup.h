#pragma once

#include <QList>
#include <QString>
#include <QStringList>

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
};

// The customer look-ups of one rep's scope, read afresh for every call (a manager may change it
// at any time). Values are bound; texts come back trimmed.
class CustomerLookup {
public:
    CustomerLookup(Database& db, const QString& rep);

    LookupScope scope();
    // The full names of the scope, in name order: the drop-downs the dialogs refill.
    QStringList names();
    // Every customer of the scope whose full name contains `part` (in id order).
    QList<FoundCustomer> findByNamePart(const QString& part);
    // The first customer of the scope with exactly this full name.
    std::optional<FoundCustomer> byFullName(const QString& name);

private:
    QList<FoundCustomer> find(const QString& condition, const QString& value);

    Database& db_;
    QString rep_;
};

} // namespace orb
