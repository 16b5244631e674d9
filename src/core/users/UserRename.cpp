#include "core/users/UserRename.h"

#include "platform/PasswordHash.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

#include <QSqlQuery>

namespace orb {

QString UserRename::emptyFieldsMessage()
{
    return QStringLiteral("新<用户名>,<密码>,<销售代表>都不能为空。");
}

QString UserRename::emptyOldRepMessage()
{
    return QStringLiteral("原<销售代表>为空,不能变更。");
}

QString UserRename::repTakenMessage(const QString& rep)
{
    return QStringLiteral("销售代表\"%1\"已经属于另一个用户,不能变更为这个名字。").arg(rep);
}

QString UserRename::doneMessage()
{
    return QStringLiteral("已成功变更用户.所有的这些变更要重新进入系统才能生效。");
}

const QList<RepColumn>& UserRename::repColumns()
{
    static const QList<RepColumn> columns = [] {
        const char* pairs[][2] = {
            {"customer", "collectman"}, {"customer", "devpman"},   {"customer", "nowman"},
            {"customer", "xsdb"},       {"opportunity", "xsdb"},   {"opportunity", "setman"},
            {"opportunity", "sellman"}, {"orders", "xsdb"},        {"orders", "nowman"},
            {"orders", "salesman"},     {"source", "xsdb"},        {"source", "setman"},
            {"source", "collectman"},   {"material", "xsdb"},      {"material", "collectman"},
            {"material", "devpman"},    {"contact", "xsdb"},       {"contact", "sales"},
            {"ctcwords", "xsdb"},       {"curve", "xsdb"},         {"plans", "xsdb"},
            {"powerwords", "xsdb"},     {"productinfo", "xsdb"},   {"saleswords", "xsdb"},
            {"flowcust", "xsdb"},       {"flowcust", "devpman"},   {"flowmaterial", "xsdb"},
            {"flowmaterial", "devpman"}, {"flowopty", "xsdb"},     {"flowopty", "setman"},
            {"floworder", "xsdb"},      {"floworder", "nowman"},   {"flowsource", "xsdb"},
            {"flowsource", "collectman"}, {"custchange", "nowman"}, {"custchange", "nextman"},
            {"custchange", "actman"},   {"custchange", "wantman"}, {"mywarn", "xsdb"},
            // Further holders of a rep name: without them a renamed rep would leave records
            // owned by a name that no longer exists. feedback.feedman names the customer's
            // person, not a rep, and stays.
            {"material", "handleman"},  {"feedback", "setman"},    {"feedback", "handleman"},
            {"sendtext", "sender"},     {"sendtext", "inder"},     {"customer", "lastman"},
            {"opportunity", "lastman"}, {"orders", "lastman"},
        };
        QList<RepColumn> list;
        for (const auto& p : pairs)
            list.append({QString::fromLatin1(p[0]), QString::fromLatin1(p[1])});
        return list;
    }();
    return columns;
}

UserNames UserRename::current(qint64 userId)
{
    QSqlQuery q = db_.query(
        QStringLiteral("SELECT username, xsdb FROM users WHERE userID = ?"), {userId});
    if (!q.next())
        throw RenameRefused(QStringLiteral("没有这个用户。"));
    UserNames names;
    names.userId = userId;
    names.userName = q.value(0).toString().trimmed();
    names.rep = q.value(1).toString().trimmed();
    return names;
}

UserRename::Outcome UserRename::rename(qint64 userId, const QString& newUserName,
                                       const QString& newPassword, const QString& newRep)
{
    const QString userName = newUserName.trimmed();
    const QString password = newPassword.trimmed();
    const QString rep = newRep.trimmed();
    if (userName.isEmpty() || password.isEmpty() || rep.isEmpty())
        throw RenameRefused(emptyFieldsMessage());

    Transaction tx(db_);
    const UserNames old = current(userId);
    const QString hash = PasswordHash::hash(password);

    if (rep == old.rep) {
        db_.exec(QStringLiteral("UPDATE users SET username = ?, password = ? WHERE userID = ?"),
                 {userName, hash, userId});
        tx.commit();
        return Outcome::LoginOnly;
    }

    // An empty old name would match every record whose rep column is empty.
    if (old.rep.isEmpty())
        throw RenameRefused(emptyOldRepMessage());
    // Renaming into another user's name would merge the two reps' records for good. Names
    // compare ignoring letter case, as the user look-ups do.
    const QVariant taken = db_.scalar(
        QStringLiteral("SELECT userID FROM users WHERE %1 AND userID <> ?")
            .arg(db_.dialect().equalsIgnoreCaseCondition(QStringLiteral("trim(xsdb)"))),
        {rep, userId});
    if (!taken.isNull())
        throw RenameRefused(repTakenMessage(rep));

    for (const RepColumn& c : repColumns()) {
        db_.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(c.table, c.column),
                 {rep, old.rep});
    }
    db_.exec(QStringLiteral("UPDATE users SET username = ?, password = ?, xsdb = ? "
                            "WHERE userID = ?"),
             {userName, hash, rep, userId});
    tx.commit();
    return Outcome::Renamed;
}

} // namespace orb
