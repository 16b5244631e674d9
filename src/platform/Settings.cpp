#include "platform/Settings.h"

#include <QDir>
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
    return std::make_unique<QSettings>(filePath(), QSettings::IniFormat);
}

} // namespace orb
