#include "core/users/UserRename.h"

#include "platform/PasswordHash.h"
#include "platform/db/Database.h"
#include "platform/db/SqlitePragmas.h"
#include "platform/db/Transaction.h"

#include <QHash>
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

QList<BoundSql> UserRename::repStatements(const QString& oldRep, const QString& newRep)
{
    // Each table's columns together: a row changed in two of them is written once, its indexes
    // once. A rep's rows are a few thousand of a table's hundreds of thousands, found along
    // the columns' indexes.
    QList<QString> tables;
    QHash<QString, QStringList> columnsOf;
    for (const RepColumn& c : repColumns()) {
        if (!columnsOf.contains(c.table))
            tables.append(c.table);
        columnsOf[c.table].append(c.column);
    }
    QList<BoundSql> statements;
    for (const QString& table : std::as_const(tables)) {
        QStringList sets;
        QStringList holders;
        BoundSql statement;
        for (const QString& column : std::as_const(columnsOf[table])) {
            sets.append(QStringLiteral("%1 = CASE WHEN %1 = ? THEN ? ELSE %1 END").arg(column));
            statement.params << oldRep << newRep;
        }
        for (const QString& column : std::as_const(columnsOf[table])) {
            holders.append(QStringLiteral("%1 = ?").arg(column));
            statement.params << oldRep;
        }
        statement.sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                            .arg(table, sets.join(QStringLiteral(", ")), holders.join(QStringLiteral(" OR ")));
        statements.append(statement);
    }
    return statements;
}

int UserRename::rewrittenTables()
{
    return int(repStatements(QString(), QString()).size());
}

UserNames UserRename::current(qint64 userId)
{
    QueryRows q = db_.query(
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
                                       const QString& newPassword, const QString& newRep,
                                       const std::function<void(int done, int total)>& progress)
{
    const QString userName = newUserName.trimmed();
    const QString password = newPassword.trimmed();
    const QString rep = newRep.trimmed();
    if (userName.isEmpty() || password.isEmpty() || rep.isEmpty())
        throw RenameRefused(emptyFieldsMessage());
    // The hash costs its time on purpose: it is made before the transaction, so that no other
    // user's save waits on the write lock meanwhile.
    const QString hash = hash_ ? hash_(password) : PasswordHash::hash(password);

    // On SQLite a rep's tens of thousands of records change pages faster than the connection's
    // usual cache holds them: it wrote them into the log while they changed, many several times
    // over. With room for the rename's pages, the commit writes each once; the cache is given
    // back at the end.
    const SqlitePragmas cache(db_, {{QStringLiteral("cache_size"), -renameCacheKiB}});

    Transaction tx(db_);
    const UserNames old = current(userId);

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

    const QList<BoundSql> statements = repStatements(old.rep, rep);
    for (qsizetype i = 0; i < statements.size(); ++i) {
        db_.exec(statements.at(i).sql, statements.at(i).params);
        if (progress)
            progress(int(i + 1), int(statements.size()));
    }
    db_.exec(QStringLiteral("UPDATE users SET username = ?, password = ?, xsdb = ? "
                            "WHERE userID = ?"),
             {userName, hash, rep, userId});
    tx.commit();
    return Outcome::Renamed;
}

} // namespace orb
