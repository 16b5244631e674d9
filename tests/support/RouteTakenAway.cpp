#include "support/RouteTakenAway.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orb::test {

namespace {

constexpr int rangeSize = 254 * 254;

// One lock file for each address, in a folder every test process of the machine shares (routes
// are the machine's): a process holds its address by a lock the system lets go when it ends,
// however it ends.
const QString lockFolder = QStringLiteral("/tmp/orbwell-loopback-addresses");

QString addressAt(int index)
{
    return QStringLiteral("127.77.%1.%2").arg(index / 254 % 254 + 1).arg(index % 254 + 1);
}

std::mutex& addressesMutex()
{
    static std::mutex mutex;
    return mutex;
}
// The addresses this process holds (their lock files kept open), and those whose route one of its
// RouteTakenAway objects has taken away.
QHash<QString, int>& heldHere()
{
    static QHash<QString, int> addresses;
    return addresses;
}
QSet<QString>& takenHere()
{
    static QSet<QString> addresses;
    return addresses;
}

// The address's lock file, locked without waiting: its descriptor; heldElsewhere when another
// open of it holds the lock, noFile when there is no lock file to be had.
constexpr int heldElsewhere = -1;
constexpr int noFile = -2;
int lockAddress(const QString& address)
{
    // Every user's test processes share the folder.
    const QByteArray folder = QFile::encodeName(lockFolder);
    if (::mkdir(folder.constData(), 0777) == 0)
        ::chmod(folder.constData(), 01777);
    const QByteArray path = QFile::encodeName(lockFolder + QLatin1Char('/') + address);
    const int file = ::open(path.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    if (file < 0)
        return noFile;
    if (::flock(file, LOCK_EX | LOCK_NB) != 0) {
        ::close(file);
        return heldElsewhere;
    }
    return file;
}

bool ip(const QStringList& arguments, QByteArray* output = nullptr)
{
    QProcess process;
    process.start(QStringLiteral("ip"), arguments);
    const bool ran = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
    if (output)
        *output = process.readAllStandardOutput();
    return ran;
}

bool route(const QString& verb, const QString& address)
{
    // A route of its own in the local table, ahead of the loopback range's: only this address.
    return ip({QStringLiteral("route"), verb, QStringLiteral("unreachable"), address + QStringLiteral("/32"),
               QStringLiteral("table"), QStringLiteral("local")});
}

// The routes of the range whose address no running process holds and no object here has taken:
// what a run killed while its route was away left. Under the address's lock, so that no process
// takes the address meanwhile. Called with the mutex held.
void removeLeftRoutes()
{
    QByteArray listed;
    if (!ip({QStringLiteral("-4"), QStringLiteral("route"), QStringLiteral("show"), QStringLiteral("table"),
             QStringLiteral("local"), QStringLiteral("type"), QStringLiteral("unreachable"),
             QStringLiteral("root"), QStringLiteral("127.77.0.0/16")},
            &listed))
        return;
    static const QRegularExpression routeLine(QStringLiteral("^unreachable (127\\.77\\.\\d+\\.\\d+)\\b"),
                                              QRegularExpression::MultilineOption);
    for (auto it = routeLine.globalMatch(QString::fromLatin1(listed)); it.hasNext();) {
        const QString address = it.next().captured(1);
        if (takenHere().contains(address))
            continue;
        if (heldHere().contains(address)) {
            route(QStringLiteral("del"), address);
            continue;
        }
        if (const int file = lockAddress(address); file >= 0) {
            route(QStringLiteral("del"), address);
            ::close(file);
        }
    }
}

} // namespace

QString heldLoopbackAddress(int first)
{
    const std::lock_guard lock(addressesMutex());
    for (int i = 0; i < rangeSize; ++i) {
        const QString address = addressAt((first + i) % rangeSize);
        if (heldHere().contains(address))
            continue;
        const int file = lockAddress(address);
        if (file == noFile) {
            // Nothing to share with other processes: where no folder can be written, no route
            // can be taken away either.
            qWarning("no lock file for %s in %s", qPrintable(address), qPrintable(lockFolder));
            return address;
        }
        if (file != heldElsewhere) {
            heldHere().insert(address, file);
            return address;
        }
    }
    qFatal("every loopback address of 127.77.0.0/16 is held");
}

QString ownLoopbackAddress()
{
    static const QString address = heldLoopbackAddress(int(QCoreApplication::applicationPid() % rangeSize));
    return address;
}

RouteTakenAway::RouteTakenAway(const QString& address)
    : address_(address)
{
    const std::lock_guard lock(addressesMutex());
    removeLeftRoutes();
    taken_ = !takenHere().contains(address_) && route(QStringLiteral("add"), address_);
    if (taken_)
        takenHere().insert(address_);
}

RouteTakenAway::~RouteTakenAway()
{
    giveBack();
}

bool RouteTakenAway::giveBack()
{
    if (!taken_)
        return true;
    const std::lock_guard lock(addressesMutex());
    taken_ = !route(QStringLiteral("del"), address_);
    if (!taken_)
        takenHere().remove(address_);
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

} // namespace orb::test
