#pragma once

#include <QString>

#include <memory>

namespace orb {

// Locks on single bytes of one file (open file description locks). A lock belongs to this
// object's own opening of the file: another opening, in this process or another, cannot take a
// byte against it until it is let go, the object goes, or the process ends, however it ends (a
// crash, a kill, the machine switched off): the kernel keeps no lock past its holder. Locks lie
// beyond the end of the file; the file itself stays empty.
class FileByteLocks {
public:
    // Opens the file to hold locks in, exclusive ones, creating it (owner-only) when missing.
    // Throws std::runtime_error with the system's reason when it cannot.
    static std::unique_ptr<FileByteLocks> forHolding(const QString& path);
    // Opens the file to ask whether a byte is held, read-only: the locks it takes are shared,
    // and exclude only the holding ones. Null when there is no such file (nobody has held a
    // byte in it) or it cannot be read.
    static std::unique_ptr<FileByteLocks> forAsking(const QString& path);
    ~FileByteLocks();
    FileByteLocks(const FileByteLocks&) = delete;
    FileByteLocks& operator=(const FileByteLocks&) = delete;

    // Takes byte `offset` (from 0) without waiting; false while another opening holds it against
    // this one. Throws std::runtime_error when the system refuses for another reason.
    bool tryLock(qint64 offset);
    // Lets byte `offset` go (nothing when it was not held).
    void unlock(qint64 offset);

private:
    FileByteLocks(int fd, bool holding) : fd_(fd), holding_(holding) {}

    int fd_;
    bool holding_;
};

} // namespace orb
