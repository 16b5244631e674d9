#include "app/CleanExit.h"

#include "core/data/OffWindowRead.h"
#include "platform/db/ListReads.h"
#include "platform/db/ServerSilence.h"
#include "platform/ui/MessageBox.h"

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <sys/socket.h>
#include <unistd.h>

namespace orb {

namespace {

// The signal handler may only write to a socket; a thread of its own reads the other end, since
// the GUI thread may be waiting for the server.
int wakeUp[2] = {-1, -1};
volatile std::sig_atomic_t signalled = 0;
// How long after the signal the end waits for a connect to the server under way.
constexpr std::chrono::milliseconds connectsGiveUpAfter{2000};
std::atomic<bool> requested = false;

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
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
        endServerWaits();
        // The lists' reads beside the window end with their connections, or are given up.
        ListReads::end(closingWait);
    });
    QCoreApplication* application = qApp;
    std::thread([application, close = std::move(close)] {
        char byte = 0;
        while (::read(wakeUp[1], &byte, 1) < 0 && errno == EINTR) {
        }
        endServerWaits();
        const auto told = std::chrono::steady_clock::now();
        QMetaObject::invokeMethod(
            application,
            [close] {
                requested = true;
                // No box holds the end up: neither one on screen nor one the close handler
                // would show (a save that fails without its server).
                MessageBox::endShowing();
                if (close)
                    close();
                QCoreApplication::exit(0);
            },
            Qt::QueuedConnection);
        // A connect to the server begun before the signal cannot be cut short, and holds the
        // window's thread (or the close waits for it) up to its time-out: the end does not wait for
        // a server that does not answer. None begins after the signal.
        std::this_thread::sleep_until(told + connectsGiveUpAfter);
        if (serverConnectsUnderWay() > 0) {
            std::fputs("orbwell: ended while the server was still being looked for: the close saved nothing\n",
                       stderr);
            std::fflush(nullptr);
            std::_Exit(0);
        }
    }).detach();

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int endProgram(int code)
{
    if (readsBesideWindowUnderWay() || ListReads::underWay() > 0 || serverQuestionsUnderWay() > 0) {
        // Whatever keeps them (a silent server, a long read), what they would still touch (the
        // connections' registry, the application, the client library's encryption) goes with the
        // static objects: none of it is taken down under them.
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}

} // namespace orb
