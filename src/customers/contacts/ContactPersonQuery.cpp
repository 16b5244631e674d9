/*
 * Composes the SELECT behind the contact-person list, with its parameters. scoped() limits the
 * base statement to the customers the session may view; the default listing adds the order, and
 * the search puts its filters in between. Text and parameters grow together, because the
 * placeholders are bound by position.
 */
#include "customers/contacts/ContactPersonQuery.h"

#include "customers/records/CustomerService.h"
#include "platform/db/Database.h"

namespace orb {

ContactPersonQuery::ContactPersonQuery(Database& db, const Session& session)
    : db_(db)
    , session_(session)
{
}

// The WHERE clause is part of the base statement, so each later filter can simply be appended with
// AND.
QString ContactPersonQuery::selectList()
{
    // The stored title is the name at the time the person was added; the list shows the
    // customer's name as it is now.
    return QStringLiteral(
        "SELECT ctcID, ctcname, custID, tel, fax, email, mobile, keytitle, remark, "
        "(SELECT namefull FROM customer WHERE customer.custID = ctcperson.custID) AS title "
        "FROM ctcperson WHERE ctcID <> 0");
}

std::optional<BoundSql> ContactPersonQuery::scoped()
{
    BoundSql sql{selectList(), {}};
    const QString view = session_.viewScope();
    if (view == QStringLiteral("1")) {
        sql.sql += QStringLiteral(" AND custID IN (SELECT custID FROM customer WHERE nowman = ?)");
        sql.params.append(session_.currentRep());
        return sql;
    }
    if (view == QStringLiteral("2")) {
        const BoundSql reps =
            GroupScope::ofRep(db_, session_.currentRep()).repCondition(QStringLiteral("nowman"));
        // An empty condition means no limit by rep: the statement stays as it is and covers the
        // persons of all customers.
        if (!reps.sql.isEmpty()) {
            sql.sql += QStringLiteral(" AND custID IN (SELECT custID FROM customer WHERE ")
                + reps.sql + QLatin1Char(')');
            sql.params += reps.params;
        }
        return sql;
    }
    return std::nullopt;
}

std::optional<BoundSql> ContactPersonQuery::defaultListing()
{
    std::optional<BoundSql> sql = scoped();
    if (sql)
        sql->sql += QStringLiteral(" ORDER BY ctcID");
    return sql;
}

std::optional<BoundSql> ContactPersonQuery::search(const PersonSearch& search)
{
    std::optional<BoundSql> sql = scoped();
    if (!sql)
        return sql;
    const Dialect& dialect = db_.dialect();
    // Appends one condition and its one parameter, or neither when the text is blank. With name
    // "王", a blank telephone and customer "公司", two conditions and two patterns follow the scope's
    // own. The typed text goes in only as a parameter.
    auto contains = [&](const QString& condition, const QString& typed) {
        const QString value = trimmedText(typed);
        if (value.isEmpty())
            return;
        sql->sql += QStringLiteral(" AND ") + condition;
        sql->params.append(Dialect::containsPattern(value));
    };
    contains(dialect.containsCondition(QStringLiteral("ctcname")), search.name);
    contains(dialect.containsCondition(QStringLiteral("tel")), search.tel);
    contains(QStringLiteral("custID IN (SELECT custID FROM customer WHERE ")
                 + dialect.containsCondition(QStringLiteral("namefull")) + QLatin1Char(')'),
             search.customer);
    sql->sql += QStringLiteral(" ORDER BY ctcID");
    return sql;
}

} // namespace orb
