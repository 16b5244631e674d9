#include "platform/ProgramStart.h"

#include <QtGlobal>

#include <cstdio>
#include <unistd.h>

namespace orb {

namespace {

#ifdef ORBWELL_WITH_WEBENGINE
void leaveTheEngineSandboxAsRoot()
{
    static const char variable[] = "QTWEBENGINE_DISABLE_SANDBOX";
    if ((::getuid() != 0 && ::geteuid() != 0) || qEnvironmentVariableIsSet(variable))
        return;
    qputenv(variable, "1");
    std::fputs("Running as root: Qt WebEngine runs without its sandbox.\n", stderr);
}
#endif

} // namespace

void prepareProgramStart()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
#ifdef ORBWELL_WITH_WEBENGINE
    // Read when the engine starts; said here, before anything can start it.
    leaveTheEngineSandboxAsRoot();
#endif
}

} // namespace orb
