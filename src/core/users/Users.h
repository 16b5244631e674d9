#pragma once

#include <QString>
#include <QStringList>

namespace orb {

class Database;

// The rules of the users page that do not need the page.

QString newUserIncompleteMessage(); // a new user needs a login name, a rep name and a password
QString selfDeleteMessage();        // the logged-in user cannot delete himself
QString lastUserAdminMessage();     // nor the last user who may manage users

// The columns a copy takes from the user it copies: everything but the key, the login name,
// the rep name and the credentials.
QStringList copiedUserColumns(const QStringList& usersColumns);

// Why a user may not be deleted (empty when it may): the logged-in user, or the last one who
// holds the users right e1.
QString userDeleteRefusal(Database& db, qint64 userId, qint64 loggedInUserId);

} // namespace orb
