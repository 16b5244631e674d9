#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace orb {

// The digest of a file's bytes (BLAKE2b, 32 bytes, as 64 hex digits): two files of the same bytes
// have the same digest whatever their names and times, and any other bytes another. Read in a
// stream; empty when the file cannot be read.
QByteArray fileDigest(const QString& path);

// A copy of a file that this program alone reads, digested as it is copied. It is made in the
// folder the caller names, readable and writable by its owner only, not passed to programs this
// one starts, and has no name from the moment it is made: the system removes it when the copy is
// let go or the program ends, however it ends. (Where the file system makes no unnamed file and
// will not unlink the name of the one made, the copy keeps that name, "orbwell-copy-" and six
// characters, and removes it when it is let go; a program that ends before leaves it to
// removeLeftovers at the next start.) Whoever reads path() reads the bytes copied, whatever
// happens to the file meanwhile (saved again, moved, deleted).
class PrivateFileCopy {
public:
    // Hears how far the copy is after each piece: the bytes copied and the file's size when it
    // was opened. It stops the copy by throwing, which leaves nothing behind.
    using Progress = std::function<void(qint64 copied, qint64 total)>;

    // Nothing (no copy) when `path` cannot be opened or read; UserRefusal when the copy cannot
    // be made in `folder`: the folder has less room than the file takes (checked first, and
    // again when a write finds the disk full), naming the folder and the room needed; or it
    // cannot be written at all.
    static std::unique_ptr<PrivateFileCopy> of(const QString& path, const QString& folder,
                                               const Progress& progress = {});
    // Whether copies are made unnamed at once (O_TMPFILE, where the file system has it), or
    // as on a file system without: a named file, removed as soon as it is made (tests).
    static void setTmpfileForRun(bool used);
    // Removes the named copies left in `folder` (by a program that ended while it held one):
    // at a program's start, in its data folder. A copy still open elsewhere reads on by its
    // descriptor.
    static void removeLeftovers(const QString& folder);
    ~PrivateFileCopy();
    PrivateFileCopy(const PrivateFileCopy&) = delete;
    PrivateFileCopy& operator=(const PrivateFileCopy&) = delete;

    // A path the copy opens by (this process's own descriptor of it).
    QString path() const;
    qint64 size() const { return size_; }
    // fileDigest() of the bytes copied.
    QByteArray digest() const { return digest_; }

private:
    PrivateFileCopy() = default;

    int fd_ = -1;
    QByteArray keptName_; // the name the copy could not be rid of at once, removed when it goes
    qint64 size_ = 0;
    QByteArray digest_;
};

} // namespace orb
