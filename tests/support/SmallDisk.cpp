/*
 * Mounts a tmpfs over a temporary folder, measures its free room and fills it up. Where the mount
 * fails the path stays on the ordinary disk, so ask isMounted() before fill().
 */
#include "support/SmallDisk.h"

#include <QFile>

#include <sys/mount.h>
#include <sys/statvfs.h>

namespace orb::test {

SmallDisk::SmallDisk(qint64 bytes)
{
    if (!dir_.isValid())
        return;
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    mounted_ = ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0,
                       options.constData())
        == 0;
}

SmallDisk::~SmallDisk()
{
    // MNT_DETACH lets go of the mount even with files still open on it; dir_ removes the folder
    // only afterwards.
    if (mounted_)
        ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
}

qint64 SmallDisk::freeBytes() const
{
    struct statvfs info {};
    if (::statvfs(QFile::encodeName(dir_.path()).constData(), &info) != 0)
        return 0;
    return qint64(info.f_bavail) * qint64(info.f_frsize);
}

void SmallDisk::fill(qint64 leave)
{
    QFile filler(filePath(QStringLiteral("filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const QByteArray block(4096, 'x');
    while (freeBytes() > leave) {
        // Without the flush the block could wait in QFile's buffer, unseen by freeBytes().
        if (filler.write(block) != block.size() || !filler.flush())
            break;
    }
}

} // namespace orb::test
