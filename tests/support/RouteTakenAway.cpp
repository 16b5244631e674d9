#include "support/RouteTakenAway.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

namespace orb::test {

QString ownLoopbackAddress()
{
    const qint64 pid = QCoreApplication::applicationPid();
    return QStringLiteral("127.77.%1.%2").arg(pid / 254 % 254 + 1).arg(pid % 254 + 1);
}

RouteTakenAway::RouteTakenAway(const QString& address)
    : address_(address + QStringLiteral("/32"))
{
    taken_ = ip(QStringLiteral("add"));
}

RouteTakenAway::~RouteTakenAway()
{
    giveBack();
}

bool RouteTakenAway::giveBack()
{
    if (taken_)
        taken_ = !ip(QStringLiteral("del"));
    return !taken_;
}

QString RouteTakenAway::unavailable()
{
    if (::geteuid() != 0)
        return QStringLiteral("the route to the server is taken away as root only");
    if (QStandardPaths::findExecutable(QStringLiteral("ip")).isEmpty())
        return QStringLiteral("no ip (iproute2) to take the route to the server away");
    return {};
}

bool RouteTakenAway::ip(const QString& verb) const
{
    // A route of its own in the local table, ahead of the loopback range's: only this address.
    QProcess process;
    process.start(QStringLiteral("ip"), {QStringLiteral("route"), verb, QStringLiteral("unreachable"), address_,
                                         QStringLiteral("table"), QStringLiteral("local")});
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit
           && process.exitCode() == 0;
}

} // namespace orb::test
