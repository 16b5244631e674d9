#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace orb {

QString Settings::filePath()
{
    const QString overridden = qEnvironmentVariable("ORBWELL_CONFIG");
    if (!overridden.isEmpty())
        return overridden;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("orbwell/orbwell.ini"));
}

std::unique_ptr<QSettings> Settings::open()
{
    // The file may hold the database password: it is made owner-only before QSettings first
    // writes it (QSettings keeps the permissions of a file that exists).
    const QString path = filePath();
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

} // namespace orb
