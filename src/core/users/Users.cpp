/*
 * Supplies the fixed messages of user administration and two of its rules: which columns a copied
 * user inherits, and whether a user may be deleted, where the ids are compared before the database
 * is asked anything.
 */
#include "core/users/Users.h"

#include "platform/db/Database.h"
#include "platform/db/TruthValue.h"

namespace orb {

QString newUserIncompleteMessage()
{
    return QStringLiteral("新用户的用户名、密码和销售代表都不能为空。");
}

QString selfDeleteMessage()
{
    return QStringLiteral("不能删除当前登陆的用户。");
}

QString lastUserAdminMessage()
{
    return QStringLiteral("这是最后一个有用户权限的用户，不能删除。");
}

QStringList copiedUserColumns(const QStringList& usersColumns)
{
    static const QStringList kept = {QStringLiteral("userid"),    QStringLiteral("username"),
                                     QStringLiteral("xsdb"),      QStringLiteral("password"),
                                     QStringLiteral("phoneuser"), QStringLiteral("phonepass")};
    QStringList out;
    for (const QString& column : usersColumns) {
        // The comparison is in lower case, so a column reported as userID still matches the entry
        // userid and is left out.
        if (!kept.contains(column.toLower()))
            out << column;
    }
    return out;
}

QString userDeleteRefusal(Database& db, qint64 userId, qint64 loggedInUserId)
{
    if (userId == loggedInUserId)
        return selfDeleteMessage();
    const bool manages = toBool(
        db.scalar(QStringLiteral("SELECT e1 FROM users WHERE userID = ?"), {userId}));
    // Deleting a user without e1 leaves the number of managers unchanged, so the others need no
    // counting.
    if (!manages)
        return {};
    const qint64 others =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM users WHERE e1 = 1 AND userID <> ?"),
                  {userId})
            .toLongLong();
    return others == 0 ? lastUserAdminMessage() : QString();
}

} // namespace orb
