#include "support/TestEnvironment.h"

#include "platform/BrowserPane.h"
#include "platform/Clock.h"
#include "platform/DataFolder.h"
#include "platform/Shell.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"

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
    // Refused writes of the data layer reach the (recording) message box, as in the program.
    installDatasetErrorSink();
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
    Dataset::setErrorSink({});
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
