#include "customers/telephony/DialMode.h"

#include "platform/db/Database.h"
#include "platform/db/TruthValue.h"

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

} // namespace orb
