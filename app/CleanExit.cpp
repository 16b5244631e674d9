#include "app/CleanExit.h"

#include "platform/ui/MessageBox.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace orb {

namespace {

// The signal handler may only write to a socket; the GUI thread reads the other end.
int wakeUp[2] = {-1, -1};
volatile std::sig_atomic_t signalled = 0;
bool requested = false;

void onSignal(int signal)
{
    if (signalled) {
        // The second: the default action, which ends the program at once.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    signalled = 1;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeUp[0], &byte, 1);
}

} // namespace

bool cleanExitRequested()
{
    return requested;
}

void installCleanExit(std::function<void()> close)
{
    if (wakeUp[0] >= 0 || !qApp)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, wakeUp) != 0) {
        qWarning("no clean end on SIGTERM: socketpair failed");
        return;
    }
    auto* notifier = new QSocketNotifier(wakeUp[1], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp,
                     [notifier, close = std::move(close)] {
                         notifier->setEnabled(false);
                         char byte = 0;
                         [[maybe_unused]] const ssize_t got = ::read(wakeUp[1], &byte, 1);
                         requested = true;
                         // No box holds the end up: neither one on screen nor one the close
                         // handler would show (a save that fails without its server).
                         MessageBox::endShowing();
                         if (close)
                             close();
                         QCoreApplication::exit(0);
                     });

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace orb
