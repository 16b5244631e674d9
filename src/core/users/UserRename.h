#pragma once

#include "platform/UserRefusal.h"
#include "platform/db/BoundSql.h"

#include <QList>
#include <QString>

#include <functional>
#include <utility>

namespace orb {

class Database;

// A column that holds a rep name (`xsdb` of users) as plain text.
struct RepColumn {
    QString table;
    QString column;
};

// A rename the program refuses; the text is what the user is told.
class RenameRefused : public UserRefusal {
public:
    explicit RenameRefused(const QString& message)
        : UserRefusal(message, Tone::Information) {}
};

// The user's values as the rename dialog shows them.
struct UserNames {
    qint64 userId = 0;
    QString userName; // login name
    QString rep;      // `xsdb`
};

// Renaming a user: the login name, a new password and the rep name, with the rep name rewritten
// in every column that holds it, so that the user keeps every record.
class UserRename {
public:
    enum class Outcome {
        LoginOnly, // the rep name stayed: only the users row changed
        Renamed,   // the rep name changed everywhere
    };

    static QString emptyFieldsMessage();    // 新<用户名>,<密码>,<销售代表>都不能为空。
    static QString emptyOldRepMessage();
    static QString repTakenMessage(const QString& rep);
    static QString doneMessage();           // 已成功变更用户.所有的这些变更要重新进入系统才能生效。

    // Every column rewritten when a rep name changes, in the order they are rewritten.
    static const QList<RepColumn>& repColumns();
    // The statements that rewrite them, one per table in the order of repColumns(): each row
    // that holds the old name in any of its table's columns is written once.
    static QList<BoundSql> repStatements(const QString& oldRep, const QString& newRep);
    // How many tables they rewrite.
    static int rewrittenTables();

    // SQLite's page cache while a rename runs: the pages of a rep's records until the commit.
    static constexpr int renameCacheKiB = 256 * 1024;

    // Makes the stored hash of a new password (PasswordHash at its usual cost when not given).
    using Hasher = std::function<QString(const QString& password)>;
    explicit UserRename(Database& db, Hasher hash = {}) : db_(db), hash_(std::move(hash)) {}

    // The user's current values; throws RenameRefused when the user does not exist.
    UserNames current(qint64 userId);

    // Gives the user the new login name, password (stored as a hash) and rep name. The texts
    // are trimmed; all three must be non-empty, the old rep name must not be empty, and a new
    // rep name must not belong to another user (RenameRefused otherwise). The password is hashed
    // first; everything else happens in one transaction: a failing statement (DbError) leaves
    // every table as it was.
    Outcome rename(qint64 userId, const QString& newUserName, const QString& newPassword,
                   const QString& newRep, const std::function<void(int done, int total)>& progress = {});

private:
    Database& db_;
    Hasher hash_;
};

} // namespace orb
