#pragma once

#include <QString>
#include <QStringList>

namespace orb {

class Database;

// The two ways a dial button dials: through the network-phone program or the local line.
QString networkDialMode(); // 网络电话
QString localDialMode();   // 本地电话
// The dial-mode lists' items: 网络电话, 本地电话.
QStringList dialModeTexts();

// The rep's default (`phone` of the rep's users row): set → 网络电话, clear → 本地电话.
QString defaultDialMode(Database& db, const QString& rep);

// The rep's dial settings (columns of the rep's users row), trimmed.
struct DialSettings {
    QString outline;   // outside-line code
    QString outip;     // IP-call code
    QString phoneuser; // network-phone account
    QString phonepass; // network-phone password
};
DialSettings dialSettings(Database& db, const QString& rep);

} // namespace orb
