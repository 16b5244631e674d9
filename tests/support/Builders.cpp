/*
 * Puts test rows into a database. The user and option makers turn their arguments into a map of
 * column values and hand it to addRow, which builds one INSERT from it. Table and column names
 * become part of the statement's text, while values are bound.
 */
#include "support/Builders.h"

#include "core/session/Rights.h"
#include "platform/PasswordHash.h"
#include "platform/db/Database.h"
#include "platform/db/IdAllocator.h"

namespace orb::test {

QStringList allRights()
{
    return rightColumns();
}

QString fixturePasswordHash(const QString& password)
{
    return PasswordHash::hash(password, PasswordHash::Cost::Minimum);
}

qint64 addRow(Database& db, const QString& table, const QVariantMap& values)
{
    const QString key = db.keyColumn(table);
    auto insert = [&](const QVariant& id) {
        QStringList columns;
        QStringList marks;
        QVariantList bound;
        // With a null id the key column is left out of the statement altogether.
        if (!id.isNull()) {
            columns << key;
            marks << QStringLiteral("?");
            bound << id;
        }
        for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
            // The key is already listed from id above; taking it from the map too would name the
            // column twice.
            if (it.key().compare(key, Qt::CaseInsensitive) == 0)
                continue;
            columns << it.key();
            marks << QStringLiteral("?");
            bound << it.value();
        }
        db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(table, columns.join(QStringLiteral(", ")),
                         marks.join(QStringLiteral(", "))),
                bound);
    };
    // A key among the values wins over the allocator. The match ignores case: with key column
    // "id", {"ID": 7} inserts 7 and returns 7.
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        if (it.key().compare(key, Qt::CaseInsensitive) == 0) {
            insert(it.value());
            return it.value().toLongLong();
        }
    }
    return IdAllocator::insertWithNextId(db, table, key, [&](qint64 id) { insert(id); });
}

qint64 addUser(Database& db, const UserRow& user)
{
    QVariantMap row = user.more;
    // Inserting into the map replaces an equal name, so the named fields win over the same columns
    // in user.more, and a right listed in user.rights ends as 1 even if user.more had set it to 0.
    row.insert(QStringLiteral("username"), user.username);
    row.insert(QStringLiteral("password"), fixturePasswordHash(user.password));
    row.insert(QStringLiteral("xsdb"), user.rep.isEmpty() ? user.username : user.rep);
    row.insert(QStringLiteral("add1"), user.add1);
    row.insert(QStringLiteral("add2"), user.add2);
    row.insert(QStringLiteral("add3"), user.add3);
    for (const QString& right : user.rights)
        row.insert(right, 1);
    return addRow(db, QStringLiteral("users"), row);
}

qint64 addUser(Database& db, const QString& username, const QString& password, const QString& rep,
               const QStringList& rights)
{
    UserRow user;
    user.username = username;
    user.password = password;
    user.rep = rep;
    user.rights = rights;
    return addUser(db, user);
}

qint64 addOption(Database& db, const QString& category, const QString& item,
                 const QString& remarks)
{
    return addRow(db, QStringLiteral("items"),
                  {{QStringLiteral("fields"), category},
                   {QStringLiteral("items"), item},
                   {QStringLiteral("remarks"), remarks}});
}

} // namespace orb::test
