#include "customers/telephony/DialMode.h"

#include "platform/db/Database.h"
#include "platform/db/TruthValue.h"
#include "platform/TrimmedText.h"

#include <QSqlQuery>

namespace orb {

QString networkDialMode() { return QStringLiteral("网络电话"); }
QString localDialMode() { return QStringLiteral("本地电话"); }
QStringList dialModeTexts() { return {networkDialMode(), localDialMode()}; }

QString defaultDialMode(Database& db, const QString& rep)
{
    const bool network = toBool(db.scalar(
        QStringLiteral("SELECT phone FROM users WHERE xsdb = ? ORDER BY userID"), {rep.trimmed()}));
    return network ? networkDialMode() : localDialMode();
}

DialSettings dialSettings(Database& db, const QString& rep)
{
    DialSettings settings;
    QueryRows row = db.query(QStringLiteral("SELECT outline, outip, phoneuser, phonepass FROM users "
                                            "WHERE xsdb = ? ORDER BY userID"),
                             {rep.trimmed()});
    if (row.next()) {
        settings.outline = trimmedValue(row.value(0));
        settings.outip = trimmedValue(row.value(1));
        settings.phoneuser = trimmedValue(row.value(2));
        settings.phonepass = trimmedValue(row.value(3));
    }
    return settings;
}

} // namespace orb
