#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace orb {
class Database;
}

namespace orb::test {

// Small makers of test rows. Each takes the next id of its table and returns it.

// Every right column of users.
QStringList allRights();

// The stored form of a password for users that fixtures make: a hash at the smallest cost, which
// the login accepts as it accepts the program's own. It takes a millisecond where the program's
// cost is a fifth of a second, which every login of the suite would pay again.
QString fixturePasswordHash(const QString& password);

// A user with a password (stored as a hash, see above), a rep name and the given rights (none by
// default). The rep name defaults to the user name.
struct UserRow {
    QString username;
    QString password;
    QString rep = {};      // xsdb; the user name when empty
    QStringList rights = {};
    QString add1 = QStringLiteral("个人");
    QString add2 = {};     // group levels
    QString add3 = {};
    QVariantMap more = {}; // any other column of users
};
qint64 addUser(Database& db, const UserRow& user);
qint64 addUser(Database& db, const QString& username, const QString& password,
               const QString& rep = {}, const QStringList& rights = {});

// An option of a category (items.fields), with its parent for 地区 (the province).
qint64 addOption(Database& db, const QString& category, const QString& item,
                 const QString& remarks = {});

// A row of any table: the given columns, the key column set to the next id unless given.
qint64 addRow(Database& db, const QString& table, const QVariantMap& values);

} // namespace orb::test
