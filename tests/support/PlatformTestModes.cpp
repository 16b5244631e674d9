#include "support/PlatformTestModes.h"

#include "platform/BrowserPane.h"
#include "platform/Clock.h"
#include "platform/Shell.h"
#include "platform/db/Dataset.h"
#include "platform/fax/FaxSender.h"
#include "platform/telephony/DialLine.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"

namespace orb::test {

PlatformTestModes::PlatformTestModes()
{
    MessageBox::setTestMode(true);
    FileDialog::setTestMode(true);
    // Pages render in a light local pane and nothing leaves the machine.
    BrowserPane::setTestMode(true);
    Shell::setTestMode(true);
    FaxSender::setTestMode(true);
    DialLine::setTestMode(true);
    Clock::release();
}

PlatformTestModes::~PlatformTestModes()
{
    MessageBox::setTestMode(false);
    MessageBox::setDefaultCaption({});
    FileDialog::setTestMode(false);
    BrowserPane::setTestMode(false);
    Shell::setTestMode(false);
    FaxSender::setTestMode(false);
    DialLine::setTestMode(false);
    Dataset::setErrorSink({});
    Clock::release();
}

} // namespace orb::test
