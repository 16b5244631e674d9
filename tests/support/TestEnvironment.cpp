#include "support/TestEnvironment.h"

#include "platform/BrowserPane.h"
#include "platform/Clock.h"
#include "platform/DataFolder.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"

#include <QDir>

namespace orb::test {

TestEnvironment::TestEnvironment()
{
    hadConfig_ = qEnvironmentVariableIsSet("ORBWELL_CONFIG");
    previousConfig_ = qgetenv("ORBWELL_CONFIG");
    qputenv("ORBWELL_CONFIG", settingsFile().toUtf8());

    DataFolder::prepare(dataFolder(), DataFolder::shippedDir());
    DataFolder::setPathForRun(dataFolder());
    MessageBox::setTestMode(true);
    FileDialog::setTestMode(true);
    // Pages render in a light local pane and nothing leaves the machine.
    BrowserPane::setTestMode(true);
    Shell::setTestMode(true);
    Clock::release();
}

TestEnvironment::~TestEnvironment()
{
    if (hadConfig_)
        qputenv("ORBWELL_CONFIG", previousConfig_);
    else
        qunsetenv("ORBWELL_CONFIG");
    DataFolder::setPathForRun({});
    MessageBox::setTestMode(false);
    FileDialog::setTestMode(false);
    BrowserPane::setTestMode(false);
    Shell::setTestMode(false);
    Clock::release();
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
