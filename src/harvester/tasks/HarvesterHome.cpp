/*
 * Decides once per run which folder holds the database and the settings file, and builds both file
 * names from it. The choice lives in one static record that path() fills on first use. A folder
 * named by the user must therefore be set through choose() before anything asks for a path, or
 * earlier callers will already have used the resolved one.
 */
#include "harvester/tasks/HarvesterHome.h"

#include "harvester/tasks/HarvesterSettings.h"
#include "platform/DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace orb {

namespace {

struct RunHome {
    QString folder;
    QString settingsName;
};

RunHome& runHome()
{
    // Built on the first call; both names start empty, which means not decided yet.
    static RunHome home;
    return home;
}

} // namespace

QString HarvesterHome::resolve(const QString& exeDir, const QString& xdgDataDir)
{
    if (DataFolder::keepsDataBeside(exeDir, QLatin1String(databaseName)))
        return QDir::cleanPath(QFileInfo(exeDir).absoluteFilePath());
    return QDir::cleanPath(QDir(xdgDataDir).absoluteFilePath(QStringLiteral("fernhook")));
}

QString HarvesterHome::settingsName(const QString& exePath)
{
    // Only the last extension is dropped: "tool.v2.exe" gives "tool.v2.ini".
    return QFileInfo(exePath).completeBaseName() + QStringLiteral(".ini");
}

QString HarvesterHome::path()
{
    RunHome& home = runHome();
    // Resolved only while empty; later calls return the stored folder even if the rule would now
    // choose another.
    if (home.folder.isEmpty()) {
        home.folder = resolve(
            QCoreApplication::applicationDirPath(),
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
        // A folder that cannot be made shows up as the database's open failure.
        QDir().mkpath(home.folder);
    }
    return home.folder;
}

bool HarvesterHome::choose(const QString& folder)
{
    if (folder.isEmpty())
        return true;
    if (!makeNamedFolder(folder, "home folder"))
        return false;
    // Stored only after the folder was made, so a refused name leaves the run's earlier choice in
    // place.
    runHome().folder = QDir::cleanPath(folder);
    return true;
}

void HarvesterHome::setPathForRun(const QString& folder, const QString& settingsFileName)
{
    // Replaces both names at once. An empty folder makes the next path() resolve again, and an
    // empty file name brings back the one derived from the executable.
    runHome() = {folder.isEmpty() ? QString() : QDir::cleanPath(folder), settingsFileName};
}

QString HarvesterHome::databaseFile()
{
    return QDir(path()).filePath(QLatin1String(databaseName));
}

QString HarvesterHome::settingsFile()
{
    QString name = runHome().settingsName;
    // The derived name is not stored, so it is worked out at each call unless one was set for the
    // run.
    if (name.isEmpty())
        name = settingsName(QCoreApplication::applicationFilePath());
    return QDir(path()).filePath(name);
}

QString HarvesterHome::defaultWorkPath()
{
    return withTrailingSlash(path());
}

} // namespace orb
