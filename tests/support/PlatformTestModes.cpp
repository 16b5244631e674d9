/*
 * Holds the platform's services in test mode while at least one guard object lives, counted in a
 * depth the guards share.
 */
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

namespace {

int testModesDepth = 0;

void setPlatformTestModes(bool on)
{
    MessageBox::setTestMode(on);
    FileDialog::setTestMode(on);
    // Pages render in a light local pane and nothing leaves the machine.
    BrowserPane::setTestMode(on);
    Shell::setTestMode(on);
    FaxSender::setTestMode(on);
    DialLine::setTestMode(on);
}

} // namespace

PlatformTestModes::PlatformTestModes()
{
    // Only the step from 0 to 1 switches the modes on; a nested guard finds 1 and just counts.
    if (testModesDepth++ == 0)
        setPlatformTestModes(true);
    Clock::release();
}

PlatformTestModes::~PlatformTestModes()
{
    if (--testModesDepth == 0)
        setPlatformTestModes(false);
    // These resets stand outside the count, so an inner guard's end also clears the caption and
    // sinks set under the outer one.
    MessageBox::setDefaultCaption({});
    Dataset::setErrorSink({});
    Dataset::setNoticeSink({});
    Clock::release();
}

} // namespace orb::test
