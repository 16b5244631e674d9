#include "customers/records/CustomerLookup.h"

#include "customers/records/CustomerService.h"
#include "platform/db/Database.h"

#include <QSqlQuery>

#include <string>

namespace orb {

LookupScope lookupScopeOf(Database& db, const QString& rep)
{
    const QString scope = trimmedValue(db.scalar(
        QStringLiteral("SELECT add1 FROM users WHERE xsdb = ? ORDER BY userID"), {rep.trimmed()}));
    if (scope == QStringLiteral("个人"))
        return LookupScope::Own;
    if (scope == QStringLiteral("全部"))
        return LookupScope::All;
    return LookupScope::None;
}

CustomerLookup::CustomerLookup(Database& db, const QString& rep, LookupScope otherwise)
    : db_(db)
    , rep_(trimmedText(rep))
    , otherwise_(otherwise)
{
}

LookupScope CustomerLookup::scope()
{
    const LookupScope scope = lookupScopeOf(db_, rep_);
    return scope == LookupScope::None ? otherwise_ : scope;
}

QStringList CustomerLookup::names()
{
    return nameList().toStringList();
}

FlatTextList CustomerLookup::nameList()
{
    // Each distinct name once, in name order. The names are read in that order and each is kept
    // here unless it equals the one before it: SQLite's DISTINCT copies every value it compares,
    // which took three times as long as reading a team's million names along their index. They
    // are read as the engine's bytes into one buffer, without a value and a string for each.
    QString sql;
    QVariantList params;
    switch (scope()) {
    case LookupScope::Own:
        sql = QStringLiteral("SELECT namefull FROM customer WHERE nowman = ? ORDER BY namefull");
        params = {rep_};
        break;
    case LookupScope::All:
        sql = QStringLiteral("SELECT namefull FROM customer ORDER BY namefull");
        break;
    case LookupScope::None:
        return {};
    }
    FlatTextList names;
    std::string before;
    bool beforeMissing = false; // a missing name is a value of its own, apart from an empty one
    db_.readTexts(sql, params, [&](QByteArrayView name, bool missing) {
        if (!names.isEmpty() && missing == beforeMissing
            && QByteArrayView(before.data(), qsizetype(before.size())) == name)
            return;
        names.appendTrimmedUtf8(name);
        before.assign(name.begin(), name.end());
        beforeMissing = missing;
    });
    return names;
}

QList<FoundCustomer> CustomerLookup::find(const QString& condition, const QVariant& value,
                                          bool inScope)
{
    QString sql = QStringLiteral(
        "SELECT custID, namefull, nameshort, keyman, tel, fax, email, add1, city FROM customer "
        "WHERE ");
    QVariantList params = {value};
    sql += condition;
    switch (inScope ? scope() : LookupScope::All) {
    case LookupScope::Own:
        sql += QStringLiteral(" AND nowman = ?");
        params.append(rep_);
        break;
    case LookupScope::All:
        break;
    case LookupScope::None:
        return {};
    }
    sql += QStringLiteral(" ORDER BY custID");

    QList<FoundCustomer> found;
    QueryRows rows = db_.query(sql, params);
    while (rows.next()) {
        FoundCustomer c;
        c.custID = rows.value(0).toLongLong();
        c.namefull = trimmedValue(rows.value(1));
        c.nameshort = trimmedValue(rows.value(2));
        c.keyman = trimmedValue(rows.value(3));
        c.tel = trimmedValue(rows.value(4));
        c.fax = trimmedValue(rows.value(5));
        c.email = trimmedValue(rows.value(6));
        c.mobile = trimmedValue(rows.value(7));
        c.city = trimmedValue(rows.value(8));
        found.append(c);
    }
    return found;
}

QList<FoundCustomer> CustomerLookup::findByNamePart(const QString& part)
{
    return find(db_.dialect().containsCondition(QStringLiteral("namefull")),
                Dialect::containsPattern(trimmedText(part)));
}

std::optional<FoundCustomer> CustomerLookup::byFullName(const QString& name)
{
    const QList<FoundCustomer> found = find(QStringLiteral("namefull = ?"), trimmedText(name));
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

std::optional<FoundCustomer> CustomerLookup::byId(qint64 custID)
{
    const QList<FoundCustomer> found = find(QStringLiteral("custID = ?"), custID, false);
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

} // namespace orb
