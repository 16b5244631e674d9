#include "platform/PrivateFileCopy.h"

#include "platform/Sodium.h"
#include "platform/UserRefusal.h"
#include "platform/WriteAll.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace orb {

namespace {

// Large enough that a digest of hundreds of megabytes is a few hundred reads and writes a second.
constexpr qint64 chunkBytes = 1 << 20;

std::atomic<bool>& tmpfileUsed()
{
    static std::atomic<bool> used = true;
    return used;
}

class Digest {
public:
    Digest()
    {
        ensureSodium();
        crypto_generichash_init(&state_, nullptr, 0, crypto_generichash_BYTES);
    }
    void add(const char* bytes, qint64 n)
    {
        crypto_generichash_update(&state_, reinterpret_cast<const unsigned char*>(bytes), quint64(n));
    }
    QByteArray hex()
    {
        unsigned char out[crypto_generichash_BYTES];
        crypto_generichash_final(&state_, out, sizeof out);
        return QByteArray(reinterpret_cast<const char*>(out), sizeof out).toHex();
    }

private:
    crypto_generichash_state state_{};
};

// Reads `file` to its end in chunks, each handed to `chunk`; false when a read fails.
template<typename Chunk>
bool readInChunks(QFile& file, const Chunk& chunk)
{
    QByteArray buffer(chunkBytes, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(buffer.data(), chunkBytes);
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!chunk(buffer.constData(), n))
            return false;
    }
}

// The names a copy has for a moment where the file system makes no unnamed file: the prefix and
// six characters of mkostemp's.
const QString namedPrefix = QStringLiteral("orbwell-copy-");

// An unnamed file in `dir`, mode 0600, closed on exec: O_TMPFILE where the file system has it,
// else a file unlinked as soon as it is made. Where its name cannot be unlinked, `kept` is that
// name, for the copy to remove when it goes.
int unnamedFile(const QByteArray& dir, QByteArray& kept)
{
    if (tmpfileUsed()) {
        const int fd = ::open(dir.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd >= 0)
            return fd;
    }
    QByteArray name = dir + '/' + QFile::encodeName(namedPrefix) + "XXXXXX";
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0 && ::unlink(name.constData()) != 0 && errno != ENOENT)
        kept = name;
    return named;
}

// The free room of the file system that holds `dir`, for an unprivileged writer; -1 unknown.
qint64 roomIn(const QByteArray& dir)
{
    struct statvfs info {};
    if (::statvfs(dir.constData(), &info) != 0)
        return -1;
    return qint64(info.f_bavail) * qint64(info.f_frsize);
}

// Whole megabytes, rounded up: the room a file takes.
QString megabytes(qint64 bytes)
{
    return QStringLiteral("%1 MB").arg(std::max<qint64>(1, (bytes + (1 << 20) - 1) >> 20));
}

} // namespace

QByteArray fileDigest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    Digest digest;
    const bool read = readInChunks(file, [&](const char* bytes, qint64 n) {
        digest.add(bytes, n);
        return true;
    });
    return read ? digest.hex() : QByteArray();
}

std::unique_ptr<PrivateFileCopy> PrivateFileCopy::of(const QString& path, const QString& folder,
                                                     const Progress& progress)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const qint64 total = file.size();
    const QByteArray dir = QFile::encodeName(folder);
    const QString shownFolder = QDir::toNativeSeparators(folder);
    const auto noRoom = [&] {
        return UserRefusal(QStringLiteral("文件夹 %1 的空间不够复制文件 %2：需要 %3 的空间。请在这个文件夹所在的磁盘上腾出空间后再试。")
                               .arg(shownFolder, path, megabytes(total)));
    };
    const auto refused = [&](int error) {
        if (error == ENOSPC || error == EDQUOT)
            return noRoom();
        return UserRefusal(QStringLiteral("无法在文件夹 %1 中复制文件 %2（%3）。")
                               .arg(shownFolder, path, QString::fromLocal8Bit(std::strerror(error))));
    };
    const qint64 room = roomIn(dir);
    if (room >= 0 && room < total)
        throw noRoom();
    std::unique_ptr<PrivateFileCopy> copy(new PrivateFileCopy);
    copy->fd_ = unnamedFile(dir, copy->keptName_);
    if (copy->fd_ < 0)
        throw refused(errno);
    Digest digest;
    int writeError = 0;
    const bool copied = readInChunks(file, [&](const char* bytes, qint64 n) {
        digest.add(bytes, n);
        copy->size_ += n;
        writeError = writeAll(copy->fd_, bytes, std::size_t(n));
        if (writeError == 0 && progress)
            progress(copy->size_, total);
        return writeError == 0;
    });
    if (writeError != 0)
        throw refused(writeError);
    if (!copied)
        return nullptr;
    copy->digest_ = digest.hex();
    return copy;
}

void PrivateFileCopy::setTmpfileForRun(bool used)
{
    tmpfileUsed() = used;
}

PrivateFileCopy::~PrivateFileCopy()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!keptName_.isEmpty())
        ::unlink(keptName_.constData());
}

void PrivateFileCopy::removeLeftovers(const QString& folder)
{
    QDir dir(folder);
    const QStringList left = dir.entryList({namedPrefix + QStringLiteral("??????")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : left)
        QFile::remove(dir.filePath(name));
}

QString PrivateFileCopy::path() const
{
    return QStringLiteral("/proc/self/fd/%1").arg(fd_);
}

} // namespace orb
