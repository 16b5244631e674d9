#pragma once

#include "core/session/Session.h" // Session
#include "platform/db/BoundSql.h"

#include <QString>

#include <optional>

namespace orb {

class Database;

// The search strip of the console's tab 联系人 (texts as typed).
struct PersonSearch {
    QString name;     // 联系人: the person's name contains
    QString customer; // 客户: the customer's full name contains
    QString tel;      // 电话: the telephone contains
};

// The statements of the console's contact-person list: the persons of the view scope, each with
// the customer's current full name under `title`. The view scope comes from the session; the
// group levels are read again from `users` for every statement.
class ContactPersonQuery {
public:
    ContactPersonQuery(Database& db, const Session& session);

    // The columns the list reads, in order (the last is the sub-select's `title`).
    static QString selectList();

    // The default listing of the view scope; nothing for a view scope other than "1" and "2"
    // (the list then stays as it is). Throws DbError for the group levels' read.
    std::optional<BoundSql> defaultListing();
    // The default listing narrowed by the search, filters in the order name, telephone,
    // customer.
    std::optional<BoundSql> search(const PersonSearch& search);

private:
    std::optional<BoundSql> scoped();

    Database& db_;
    const Session& session_;
};

} // namespace orb
