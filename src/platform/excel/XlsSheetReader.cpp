// Legacy .xls workbooks through freexl: the sheet that was showing when the workbook was saved.
// freexl says neither which sheet that was nor what a formula cell last computed, and gives a
// truth value as 1 or 0 and an error not at all: these are read from the workbook's records
// beside the length checks (XlsLengths.cpp), and join freexl's cells in their places, in place
// of what freexl gives there. freexl reads the bytes checked, with the records it cannot read
// hidden, from a file in memory.
//
// freexl trusts the lengths a workbook declares: a damaged or hostile file makes it read past its
// own buffers, and a forged date or size makes it loop or allocate at length. The lengths it is
// known to misread are checked first (XlsLengths.cpp); beyond those, freexl runs in a program of
// its own, orbwell-xls-reader (XlsReaderProgram.cpp), started with exec beside the platform's
// library. That process holds the checked bytes and nothing of this program's memory, so an
// over-read there cannot copy this program's bytes into a cell; whatever freexl does to it (a
// crash, a hang, a heap it has overrun) ends there and refuses the file here. It is started with
// posix_spawn, whose new process makes nothing but system calls before its exec: this program has
// threads, and a copy of it may not take a lock one of them held. posix_spawn sets no limits on
// the new process: the program sets its own, from its arguments, before it reads the workbook,
// which leaves no moment in which freexl works unbounded.

#include "platform/excel/SheetParts.h"
#include "platform/excel/XlsReaderProtocol.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orb::sheetparts {

namespace {

using xlsreader::CellKind;

// A program that sends nothing for this long is hung on a forged record. (While the caller
// writes the rows it was sent, the program waits on the pipe: that is no hang.)
constexpr int programTimeoutMs = 60000;

// What the program may take beyond what it has mapped at its start: room for freexl's own tables
// and the program's output, the workbook's bytes several times over (freexl copies its streams and
// keeps every shared string as UTF-8, up to three bytes for each of a string's two), and for each
// cell of the grids the DIMENSIONS records declare, twice what freexl keeps of a cell (16 bytes).
// Its processor time: a workbook of 100 MB, or a grid of the whole 65 536 × 256 (which freexl
// goes through in about a second), is far within it.
constexpr qint64 readerBaseBytes = 32LL * 1024 * 1024;
constexpr qint64 readerBytesPerWorkbookByte = 4;
constexpr qint64 readerBytesPerCell = 32;
constexpr int readerBaseSeconds = 10;
constexpr qint64 workbookBytesPerSecond = 4LL * 1024 * 1024;
constexpr qint64 gridCellsPerSecond = 2LL * 1024 * 1024;

// A password-protected .xlsx is a compound file holding an "EncryptedPackage" stream.
bool isEncryptedPackage(const QByteArray& bytes)
{
    return bytes.contains(QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32));
}

// ---- the refusals of a system that cannot run the reader ---------------------------------------

// What a failed system call's errno means to the user.
QString systemCause(int error)
{
    switch (error) {
    case EACCES:
    case EPERM: return QStringLiteral("没有权限");
    case ENOMEM:
    case EAGAIN: return QStringLiteral("内存或进程数不足");
    case EMFILE:
    case ENFILE: return QStringLiteral("打开的文件太多");
    case ENOSYS: return QStringLiteral("系统不支持");
    case ENOEXEC: return QStringLiteral("不是这台电脑能运行的程序");
    default: return QStringLiteral("系统错误 %1").arg(error);
    }
}

[[noreturn]] void refuseProgramMissing(const QString& program)
{
    throw UserRefusal(QStringLiteral("无法读取 .xls 文件：找不到读取它的程序 %1。请重新安装本软件。").arg(program));
}

[[noreturn]] void refuseProgramNotStarted(const QString& program, int error)
{
    throw UserRefusal(QStringLiteral("无法读取 .xls 文件：读取它的程序 %1 无法启动（%2）。").arg(program, systemCause(error)));
}

[[noreturn]] void refuseProgramNotStarted(const QString& program)
{
    throw UserRefusal(QStringLiteral("无法读取 .xls 文件：读取它的程序 %1 无法启动。请重新安装本软件。").arg(program));
}

// memfd_create came with Linux 3.17.
[[noreturn]] void refuseNoMemoryFile(int error)
{
    throw UserRefusal(error == ENOSYS
                          ? QStringLiteral("无法读取 .xls 文件：系统不能在内存中建立文件（memfd_create 需要 Linux 3.17 或更新的内核）。")
                          : QStringLiteral("无法读取 .xls 文件：系统不能在内存中建立文件（%1）。").arg(systemCause(error)));
}

[[noreturn]] void refuseNoProc()
{
    throw UserRefusal(QStringLiteral("无法读取 .xls 文件：读取它需要 /proc 文件系统，这台电脑没有挂载它。"));
}

// ---- the program: started on the checked bytes -----------------------------------------------

// A descriptor of this process's own, above standard input, output and error; the one given is
// closed. A failed call's -1 stays as it is, with its errno. The program gets two descriptors as
// its standard input and output: neither may be one of those the other is put in place of.
int aboveStandard(int fd)
{
    if (fd < 0 || fd > STDERR_FILENO)
        return fd;
    const int above = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    const int error = errno;
    ::close(fd);
    errno = error;
    return above;
}

// The bytes checked, in a file in memory that the program reads as its standard input: freexl
// reads them, the records it cannot read hidden, whatever becomes of the file on the disk
// meanwhile.
class MemoryFile {
public:
    explicit MemoryFile(const QByteArray& bytes) : fd_(aboveStandard(::memfd_create("workbook", MFD_CLOEXEC)))
    {
        if (fd_ < 0)
            refuseNoMemoryFile(errno);
        if (const int error = xlsreader::writeAll(fd_, bytes.constData(), size_t(bytes.size())); error != 0) {
            ::close(fd_);
            refuseNoMemoryFile(error);
        }
    }
    ~MemoryFile() { ::close(fd_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// The program running freexl, and the read end of the pipe its cells come on; a program still
// running when the read ends (refused, or thrown out by the limits) is killed.
class FreexlProgram {
public:
    // Starts `program` on the workbook in `workbook` (a descriptor it gets as its standard input,
    // its only one besides its output and standard error), for the sheet `sheet`, under `limits`.
    FreexlProgram(const QString& program, int workbook, quint16 sheet, const XlsReaderLimits& limits)
    {
        if (program.isEmpty() || !QFileInfo::exists(program))
            refuseProgramMissing(program.isEmpty() ? QLatin1String(xlsreader::programName) : program);
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            refuseProgramNotStarted(program, errno);
        fd_ = aboveStandard(ends[0]);
        const int output = aboveStandard(ends[1]);
        if (fd_ < 0 || output < 0) {
            const int error = errno;
            ::close(fd_);
            ::close(output);
            refuseProgramNotStarted(program, error);
        }
        const int error = spawn(QFile::encodeName(program), workbook, output,
                                {QByteArray::number(sheet), QByteArray::number(limits.memoryBytes),
                                 QByteArray::number(limits.processorSeconds)});
        ::close(output);
        if (error != 0) {
            ::close(fd_);
            fd_ = -1;
            if (error == ENOENT)
                refuseProgramMissing(program);
            refuseProgramNotStarted(program, error);
        }
    }
    ~FreexlProgram()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }
    FreexlProgram(const FreexlProgram&) = delete;
    FreexlProgram& operator=(const FreexlProgram&) = delete;

    int fd() const { return fd_; }
    // Waits for the program's end; its exit code, or timeOver when its processor time ran out, or
    // signalled when another signal ended it, or -1 when its end could not be read.
    static constexpr int timeOver = -2;
    static constexpr int signalled = -3;
    int finish()
    {
        ::close(fd_);
        fd_ = -1;
        int status = 0;
        pid_t ended;
        while ((ended = ::waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        if (ended > 0 && WIFSIGNALED(status))
            return WTERMSIG(status) == SIGXCPU ? timeOver : signalled;
        return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int fd_ = -1;

    // posix_spawn with the workbook as standard input and the pipe as standard output, every other
    // descriptor closed, the signals as a new program has them and no environment: 0, or the
    // errno of a program that could not be started (glibc tells a failed exec too).
    int spawn(const QByteArray& path, int workbook, int output, const QList<QByteArray>& given)
    {
        posix_spawn_file_actions_t actions;
        posix_spawnattr_t attributes;
        if (const int error = posix_spawn_file_actions_init(&actions); error != 0)
            return error;
        if (const int error = posix_spawnattr_init(&attributes); error != 0) {
            posix_spawn_file_actions_destroy(&actions);
            return error;
        }
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        int error = posix_spawn_file_actions_adddup2(&actions, workbook, STDIN_FILENO);
        if (error == 0)
            error = posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
        if (error == 0)
            error = posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
        if (error == 0)
            error = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        if (error == 0)
            error = posix_spawnattr_setsigmask(&attributes, &none);
        if (error == 0)
            error = posix_spawnattr_setsigdefault(&attributes, &all);
        if (error == 0) {
            QList<char*> arguments{const_cast<char*>(path.constData())};
            for (const QByteArray& argument : given)
                arguments << const_cast<char*>(argument.constData());
            arguments << nullptr;
            char* const environment[] = {nullptr};
            error = posix_spawn(&pid_, path.constData(), &actions, &attributes, arguments.data(), environment);
            if (error != 0)
                pid_ = -1;
        }
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        return error;
    }
};

// A symbol of this library, for the dynamic loader to tell where the library lies.
const char libraryMark = 0;

// ---- the parent: cells off the pipe into the sheet --------------------------------------------

// The program's cells as they arrive, after the row count; a record may straddle two reads. The
// cells the records give are put in among them, each before the first cell after it, and in place
// of freexl's cell in the same place.
class CellStream {
public:
    CellStream(RowSink& rows, const XlsRecordCells& own)
        : rows_(rows), limits_(rows.limits()), own_(own)
    {
    }

    void append(const char* data, qsizetype size)
    {
        buffer_.append(data, size);
        qsizetype at = 0;
        if (rowCount_ < 0) {
            if (buffer_.size() < qsizetype(sizeof(quint32)))
                return;
            rowCount_ = valueAt<quint32>(0);
            at = sizeof(quint32);
        }
        while (const qsizetype used = takeCell(at))
            at += used;
        buffer_.remove(0, at);
    }
    bool complete() const { return rowCount_ >= 0 && buffer_.isEmpty(); }
    // The program has sent every cell: the records' cells after the last are put.
    void finish() { putOwnBefore(UINT32_MAX, UINT32_MAX); }
    // The rows the worksheet declares (-1 before they are known), and the row being read (from 1).
    qint64 rowCount() const { return rowCount_; }
    qint64 row() const { return row_; }

private:
    RowSink& rows_;
    const ReadLimits& limits_;
    const XlsRecordCells& own_;
    qsizetype nextOwn_ = 0;
    QByteArray buffer_;
    qint64 rowCount_ = -1;
    qint64 row_ = 0;

    // Puts the records' cells before (row, column); true when the next one is in that place.
    bool putOwnBefore(quint32 row, quint32 column)
    {
        for (; nextOwn_ < own_.size(); ++nextOwn_) {
            const quint32 ownRow = own_.row(nextOwn_);
            const quint32 ownColumn = own_.column(nextOwn_);
            if (ownRow > row || (ownRow == row && ownColumn >= column))
                return ownRow == row && ownColumn == column;
            rows_.put(qint64(ownRow) + 1, qint64(ownColumn) + 1, own_.text(nextOwn_));
        }
        return false;
    }

    template <typename T>
    T valueAt(qsizetype at) const
    {
        T value;
        std::memcpy(&value, buffer_.constData() + at, sizeof value);
        return value;
    }

    // The bytes of one whole cell at `at`, stored; 0 while it is not all there.
    qsizetype takeCell(qsizetype at)
    {
        constexpr qsizetype head = 2 * sizeof(quint32) + sizeof(CellKind);
        const qsizetype left = buffer_.size() - at;
        if (left < head)
            return 0;
        const quint32 row = valueAt<quint32>(at);
        const quint32 column = valueAt<quint32>(at + sizeof(quint32));
        const auto kind = CellKind(valueAt<quint8>(at + 2 * sizeof(quint32)));
        QString text;
        qsizetype used = head;
        switch (kind) {
        case CellKind::Integer:
            if (left < head + qsizetype(sizeof(qint64)))
                return 0;
            text = QString::number(valueAt<qint64>(at + head));
            used += sizeof(qint64);
            break;
        case CellKind::Double:
            if (left < head + qsizetype(sizeof(double)))
                return 0;
            text = numberText(valueAt<double>(at + head));
            used += sizeof(double);
            break;
        case CellKind::Text: {
            if (left < head + qsizetype(sizeof(quint32)))
                return 0;
            const quint32 length = valueAt<quint32>(at + head);
            // A cell's UTF-8 holds at most four bytes a character.
            if (qint64(length) > 4LL * limits_.maxCellChars)
                refuseCellLength(limits_, qint64(row) + 1, qint64(column) + 1);
            used += sizeof(quint32);
            if (left < used + qsizetype(length))
                return 0;
            text = QString::fromUtf8(buffer_.constData() + at + used, qsizetype(length));
            used += length;
            break;
        }
        default:
            refuseDamaged();
        }
        row_ = qint64(row) + 1;
        // The records' text for the cell stands in place of freexl's.
        if (putOwnBefore(row, column))
            rows_.put(row_, qint64(column) + 1, own_.text(nextOwn_++));
        else
            rows_.put(row_, qint64(column) + 1, text);
        return used;
    }
};


} // namespace

QString xlsReaderProgram()
{
    // Beside this library: in the build tree, and in the install's lib/orbwell.
    static const QString program = [] {
        Dl_info info{};
        if (::dladdr(&libraryMark, &info) == 0 || !info.dli_fname)
            return QString();
        return QFileInfo(QFile::decodeName(info.dli_fname)).absoluteDir().filePath(QLatin1String(xlsreader::programName));
    }();
    return program;
}

XlsReaderLimits xlsReaderLimits(qint64 bytes, qint64 gridCells)
{
    constexpr qint64 mega = 1024 * 1024;
    const qint64 memory = readerBaseBytes + readerBytesPerWorkbookByte * bytes + readerBytesPerCell * gridCells;
    const qint64 seconds = readerBaseSeconds + bytes / workbookBytesPerSecond + gridCells / gridCellsPerSecond;
    return {(memory + mega - 1) / mega * mega, int(std::min<qint64>(seconds, INT_MAX))};
}

void readXls(qint64 size, QByteArray bytes, RowSink& rows, const ReadProgress& progress, const QString& program,
             std::optional<XlsReaderLimits> limits)
{
    const bool encrypted = isEncryptedPackage(bytes);
    const qint64 checkedSize = bytes.size();
    XlsForFreexl checked = checkXlsForFreexl(std::move(bytes), rows.limits());
    if (!limits)
        limits = xlsReaderLimits(checkedSize, checked.workbook.gridCells);
    const MemoryFile file(checked.bytes);
    checked.bytes = {}; // not held while the rows are read
    FreexlProgram reader(program, file.fd(), checked.workbook.sheet, *limits);

    CellStream cells(rows, checked.workbook.cells);
    QElapsedTimer idle;
    idle.start();
    qint64 reportedRow = -1;
    char chunk[64 * 1024];
    for (;;) {
        pollfd ready{reader.fd(), POLLIN, 0};
        const qint64 left = programTimeoutMs - idle.elapsed();
        if (left <= 0)
            refuseDamaged();
        const int polled = ::poll(&ready, 1, int(left));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            refuseDamaged();
        const ssize_t n = ::read(reader.fd(), chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        cells.append(chunk, n);
        idle.restart();
        if (progress && cells.rowCount() > 0 && cells.row() != reportedRow) {
            reportedRow = cells.row();
            progress(qint64(double(std::min(reportedRow, cells.rowCount())) / double(cells.rowCount()) * double(size)), size);
        }
    }
    const int exit = reader.finish();
    if (exit == xlsreader::OutOfMemory)
        refuseXlsReaderMemory(limits->memoryBytes);
    if (exit == FreexlProgram::timeOver)
        refuseXlsReaderTime(limits->processorSeconds);
    if (exit == xlsreader::NoProc)
        refuseNoProc();
    if (exit == xlsreader::Unstarted)
        refuseProgramNotStarted(program);
    if (exit == xlsreader::Protected || (exit != 0 && encrypted))
        refuseProtected();
    // A compound file without a workbook is another program's document.
    if (exit == xlsreader::Foreign)
        refuseForeign();
    // A crash in freexl, or a program killed from outside (the system short of memory, a user):
    // what ended it says nothing sure of the file.
    if (exit == FreexlProgram::signalled)
        refuseXlsReaderEnded();
    if (exit != 0 || !cells.complete())
        refuseDamaged();
    cells.finish();
    rows.finish();
    if (progress)
        progress(size, size);
}

} // namespace orb::sheetparts
