/*
 * Builds the folder paths by plain joining and creates folders on demand. A root of "D:/data/" and
 * a task "News" give "D:/data/WorkDir/News/HTML/"; the root has to bring its own slash.
 */
#include "harvester/process/TaskFolder.h"

#include "harvester/tasks/HarvesterSettings.h"

#include <QDir>
#include <QFileInfo>

namespace orb {

WorkFolderError::WorkFolderError()
    : UserRefusal(QStringLiteral("工作路径访问失败！"))
{
}

QString workRoot(const HarvesterSettings& settings)
{
    const QString chosen = settings.workPath();
    const QString root = QFileInfo(chosen).isDir() ? chosen : settings.defaultWorkPath();
    return root + QStringLiteral("WorkDir/");
}

QString taskFolder(const QString& workRoot, const QString& taskName)
{
    return withTrailingSlash(workRoot + taskName);
}

QString htmlFolder(const QString& taskFolder)
{
    return taskFolder + QStringLiteral("HTML/");
}

void ensureFolder(const QString& folder)
{
    QDir().mkpath(folder);
    // The result is tested instead of mkpath()'s return value, so a file of that name also throws.
    if (!QFileInfo(folder).isDir())
        throw WorkFolderError();
}

} // namespace orb
