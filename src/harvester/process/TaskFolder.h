#pragma once

#include "platform/UserRefusal.h"

#include <QString>

namespace orb {

class HarvesterSettings;

// A task's work folder could not be made: "工作路径访问失败！".
class WorkFolderError : public UserRefusal {
public:
    WorkFolderError();
};

// Where the tasks' folders are: the work path of the settings when that folder exists, else
// the home folder, each followed by "WorkDir/".
QString workRoot(const HarvesterSettings& settings);
// A task's folder in the work root, with a trailing "/".
QString taskFolder(const QString& workRoot, const QString& taskName);
// The folder of a task's saved pages, "HTML/" in its folder.
QString htmlFolder(const QString& taskFolder);
// Makes the folder with its missing parents; throws WorkFolderError when it is still not there.
void ensureFolder(const QString& folder);

} // namespace orb
