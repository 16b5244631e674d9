/*
 * Moves the process onto a settings file and a data folder inside a temp folder for as long as the
 * object lives, then puts ORBWELL_CONFIG back and clears the data folder's path for the run.
 */
#include "support/TestEnvironment.h"

#include "platform/DataFolder.h"
#include "platform/ui/ErrorReport.h"

#include <QDir>

namespace orb::test {

TestEnvironment::TestEnvironment()
{
    // qgetenv() gives empty bytes both for an unset variable and for an empty one, so this flag
    // tells the destructor whether to restore or to unset.
    hadConfig_ = qEnvironmentVariableIsSet("ORBWELL_CONFIG");
    previousConfig_ = qgetenv("ORBWELL_CONFIG");
    qputenv("ORBWELL_CONFIG", settingsFile().toUtf8());

    DataFolder::prepare(dataFolder(), DataFolder::shippedDir());
    DataFolder::setPathForRun(dataFolder());
    // Refused writes of the data layer reach the (recording) message box, as in the program.
    installDatasetErrorSink();
}

TestEnvironment::~TestEnvironment()
{
    if (hadConfig_)
        qputenv("ORBWELL_CONFIG", previousConfig_);
    else
        qunsetenv("ORBWELL_CONFIG");
    DataFolder::setPathForRun({});
}

QString TestEnvironment::dataFolder() const
{
    return QDir(dir_.path()).filePath(QStringLiteral("zelvofiles"));
}

QString TestEnvironment::settingsFile() const
{
    return QDir(dir_.path()).filePath(QStringLiteral("orbwell.ini"));
}

} // namespace orb::test
