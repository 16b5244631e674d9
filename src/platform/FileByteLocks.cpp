#include "platform/FileByteLocks.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace orb {

namespace {

std::runtime_error systemFailure(const char* what, const QString& path)
{
    return std::runtime_error(std::string(what) + " " + QFile::encodeName(path).toStdString() + ": "
                              + std::strerror(errno));
}

// One byte at `offset`; l_pid must be 0 for open file description locks.
bool setLock(int fd, short type, qint64 offset)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = off_t(offset);
    lock.l_len = 1;
    lock.l_pid = 0;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

} // namespace

std::unique_ptr<FileByteLocks> FileByteLocks::forHolding(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        throw systemFailure("cannot open the lock file", path);
    return std::unique_ptr<FileByteLocks>(new FileByteLocks(fd, true));
}

std::unique_ptr<FileByteLocks> FileByteLocks::forAsking(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    return std::unique_ptr<FileByteLocks>(new FileByteLocks(fd, false));
}

FileByteLocks::~FileByteLocks()
{
    ::close(fd_);
}

bool FileByteLocks::tryLock(qint64 offset)
{
    if (setLock(fd_, holding_ ? F_WRLCK : F_RDLCK, offset))
        return true;
    if (errno == EAGAIN || errno == EACCES)
        return false;
    throw std::runtime_error(std::string("cannot lock a byte of the lock file: ") + std::strerror(errno));
}

void FileByteLocks::unlock(qint64 offset)
{
    setLock(fd_, F_UNLCK, offset);
}

} // namespace orb
