#pragma once

#include <QString>
#include <QTemporaryDir>

namespace orb::test {

// A small file system of a test's own (tmpfs), for what happens when a disk is full. Mounting
// needs root; where it is not allowed isMounted() is false and the test skips.
class SmallDisk {
public:
    explicit SmallDisk(qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool isMounted() const { return mounted_; }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }
    qint64 freeBytes() const;
    // Takes the free room, but for `leave` bytes, with a file of its own.
    void fill(qint64 leave);

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

} // namespace orb::test
