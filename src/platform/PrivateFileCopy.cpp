#include "platform/PrivateFileCopy.h"

#include "platform/Sodium.h"
#include "platform/UserRefusal.h"
#include "platform/WriteAll.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace orb {

namespace {

// Large enough that a digest of hundreds of megabytes is a few hundred reads and writes a second.
constexpr qint64 chunkBytes = 1 << 20;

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

// An unnamed file in the temporary folder, mode 0600: O_TMPFILE where the file system has it,
// else a file unlinked as soon as it is made.
int unnamedFile()
{
    const QByteArray dir = QFile::encodeName(QDir::tempPath());
    const int fd = ::open(dir.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
    QByteArray name = dir + "/orbwell-copy-XXXXXX";
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0)
        ::unlink(name.constData());
    return named;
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

std::unique_ptr<PrivateFileCopy> PrivateFileCopy::of(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    std::unique_ptr<PrivateFileCopy> copy(new PrivateFileCopy);
    copy->fd_ = unnamedFile();
    const auto refused = [&path](int error) {
        return UserRefusal(QStringLiteral("无法在临时文件夹 %1 中复制文件 %2（%3），没有导入任何数据。")
                               .arg(QDir::toNativeSeparators(QDir::tempPath()), path,
                                    QString::fromLocal8Bit(std::strerror(error))));
    };
    if (copy->fd_ < 0)
        throw refused(errno);
    Digest digest;
    int writeError = 0;
    const bool copied = readInChunks(file, [&](const char* bytes, qint64 n) {
        digest.add(bytes, n);
        copy->size_ += n;
        writeError = writeAll(copy->fd_, bytes, std::size_t(n));
        return writeError == 0;
    });
    if (writeError != 0)
        throw refused(writeError);
    if (!copied)
        return nullptr;
    copy->digest_ = digest.hex();
    return copy;
}

PrivateFileCopy::~PrivateFileCopy()
{
    if (fd_ >= 0)
        ::close(fd_);
}

QString PrivateFileCopy::path() const
{
    return QStringLiteral("/proc/self/fd/%1").arg(fd_);
}

} // namespace orb
