#pragma once

#include "platform/UserRefusal.h"

#include <QString>

namespace orb {

class Database;

// The first start: the users table is empty, so the login panel asks for the administrator
// instead of checking a user. No password is built into the program.

// Refused input; the text is what the user is told.
class FirstAdminRefused : public UserRefusal {
public:
    using UserRefusal::UserRefusal;
};

QString firstAdminEmptyFieldsMessage();  // 用户名、销售代表和密码都不能为空。
QString firstAdminMismatchMessage();     // 两次输入的密码不一致。
QString firstAdminNotEmptyMessage();     // 系统中已有用户，请用已有的用户登陆。

// Makes the administrator: every right, customer look-up "全部", both group levels "全组", the
// password stored as a hash. Texts are trimmed; all must be given and the two passwords equal.
// Refused (FirstAdminRefused) when the table holds a user by then. One transaction; returns the
// new userID. Throws DbError when the database refuses.
qint64 createFirstAdministrator(Database& db, const QString& userName, const QString& rep,
                                const QString& password, const QString& repeated);

struct ConnectionSettings;

// At start, for the embedded database only: true when its file does not exist yet (it is made
// now, with every table, in the data folder) or holds no user. A file that cannot be read
// answers false and is left alone: the login reports it. A server is never asked before the
// login.
bool embeddedFirstStart(const ConnectionSettings& settings);

} // namespace orb
