#include "support/PtyModem.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace orb::test {

PtyModem::PtyModem()
{
    fd_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0)
        return;
    if (grantpt(fd_) != 0 || unlockpt(fd_) != 0) {
        ::close(fd_);
        fd_ = -1;
        return;
    }
    port_ = QString::fromLocal8Bit(ptsname(fd_));
}

PtyModem::~PtyModem()
{
    if (fd_ >= 0)
        ::close(fd_);
}

QByteArray PtyModem::readUntil(const QByteArray& until, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        char buffer[256];
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n > 0)
            received_.append(buffer, n);
        const qsizetype at = received_.indexOf(until);
        if (at >= 0) {
            const QByteArray got = received_.left(at + until.size());
            received_.remove(0, at + until.size());
            return got;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return {};
}

void PtyModem::answer(const QByteArray& code)
{
    const QByteArray line = "\r\n" + code + "\r\n";
    [[maybe_unused]] const ssize_t written = ::write(fd_, line.constData(), size_t(line.size()));
}

} // namespace orb::test
