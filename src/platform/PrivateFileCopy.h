#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace orb {

// The digest of a file's bytes (BLAKE2b, 32 bytes, as 64 hex digits): two files of the same bytes
// have the same digest whatever their names and times, and any other bytes another. Read in a
// stream; empty when the file cannot be read.
QByteArray fileDigest(const QString& path);

// A copy of a file that this program alone reads, digested as it is copied. It is made in the
// system's folder for temporary files, readable and writable by its owner only, and has no name
// from the moment it is made: the system removes it when the copy is let go or the program ends,
// however it ends. Whoever reads path() reads the bytes copied, whatever happens to the file
// meanwhile (saved again, moved, deleted).
class PrivateFileCopy {
public:
    // Nothing (no copy) when `path` cannot be opened for reading; UserRefusal when the copy
    // cannot be written (the temporary folder full or missing).
    static std::unique_ptr<PrivateFileCopy> of(const QString& path);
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
    qint64 size_ = 0;
    QByteArray digest_;
};

} // namespace orb
