// Legacy .xls workbooks through freexl: the sheet that was showing when the workbook was saved.
// freexl says neither which sheet that was nor what a formula cell last computed, and gives a
// truth value as 1 or 0 and an error not at all: these are read from the workbook's records
// beside the length checks (XlsLengths.cpp), and join freexl's cells in their places, in place
// of what freexl gives there. freexl reads the bytes checked, with the records it cannot read
// hidden, from a file in memory.
//
// freexl trusts the lengths a workbook declares: a damaged or hostile file makes it read past its
// own buffers, and a forged date or size makes it loop or allocate at length. The lengths it is
// known to misread are checked first (XlsLengths.cpp); beyond those, freexl runs in a child
// process of its own, which hands the cells over a pipe: whatever freexl does to that process (a
// crash, a hang, a heap it has overrun) ends there and is a damaged file here.

#include "platform/excel/SheetParts.h"

#include <QElapsedTimer>

#include <freexl.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orb::sheetparts {

namespace {

// How the child ends: 0 with every cell sent, else one of these.
enum ChildExit : int { Damaged = 10, Foreign = 11, Protected = 12 };

// One cell on the pipe: row and column from 0, its kind, then a text's length and bytes or a number.
enum class CellKind : quint8 { Text = 1, Integer = 2, Double = 3 };

// A freexl child that sends nothing for this long is hung on a forged record. (While the caller
// writes the rows it was sent, the child waits on the pipe: that is no hang.)
constexpr int childTimeoutMs = 60000;

// A password-protected .xlsx is a compound file holding an "EncryptedPackage" stream.
bool isEncryptedPackage(const QByteArray& bytes)
{
    return bytes.contains(QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32));
}

// Writes the `size` bytes at `data` to `fd` whole, again after an interrupted write: 0, or the
// failure's errno (ENOSPC for a write that took nothing). Plain calls only: the child uses it.
int writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        data += n;
        size -= size_t(n);
    }
    return 0;
}

// ---- the child: freexl, plain writes, no Qt --------------------------------------------------

class Pipe {
public:
    explicit Pipe(int fd) : fd_(fd) {}
    void put(const void* data, size_t size)
    {
        if (writeAll(fd_, static_cast<const char*>(data), size) != 0)
            _exit(Damaged); // the reader went away
    }

private:
    int fd_;
};

[[noreturn]] void readInChild(const char* path, unsigned short sheet, int out)
{
    const void* xls = nullptr;
    const int status = freexl_open(path, &xls);
    // freexl answers FREEXL_OK with no handle for some workbooks it cannot read.
    if (status != FREEXL_OK || !xls)
        _exit(status == FREEXL_BIFF_WORKBOOK_NOT_FOUND ? Foreign : Damaged);
    unsigned int password = 0;
    if (freexl_get_info(xls, FREEXL_BIFF_PASSWORD, &password) != FREEXL_OK)
        _exit(Damaged);
    if (password == FREEXL_BIFF_OBFUSCATED)
        _exit(Protected);
    unsigned int sheets = 0;
    if (freexl_get_info(xls, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0
        || freexl_select_active_worksheet(xls, sheet) != FREEXL_OK)
        _exit(Damaged);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(xls, &rows, &columns) != FREEXL_OK)
        _exit(Damaged);
    Pipe pipe(out);
    // First the number of rows, for the progress.
    const quint32 rowCount = rows;
    pipe.put(&rowCount, sizeof rowCount);
    for (unsigned int row = 0; row < rows; ++row) {
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue value{};
            if (freexl_get_cell_value(xls, row, column, &value) != FREEXL_OK)
                _exit(Damaged);
            CellKind kind;
            switch (value.type) {
            case FREEXL_CELL_INT: kind = CellKind::Integer; break;
            case FREEXL_CELL_DOUBLE: kind = CellKind::Double; break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                if (!value.value.text_value || !*value.value.text_value)
                    continue;
                kind = CellKind::Text;
                break;
            default: continue;
            }
            const quint32 at[2] = {row, column};
            pipe.put(at, sizeof at);
            pipe.put(&kind, sizeof kind);
            if (kind == CellKind::Integer) {
                const qint64 number = value.value.int_value;
                pipe.put(&number, sizeof number);
            } else if (kind == CellKind::Double) {
                pipe.put(&value.value.double_value, sizeof(double));
            } else {
                const quint32 length = quint32(std::strlen(value.value.text_value));
                pipe.put(&length, sizeof length);
                pipe.put(value.value.text_value, length);
            }
        }
    }
    // The process ends here: freexl's memory goes with it.
    _exit(0);
}

// ---- the parent: cells off the pipe into the sheet --------------------------------------------

// The child's cells as they arrive, after the row count; a record may straddle two reads. The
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
    // The child has sent every cell: the records' cells after the last are put.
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

// The child process and the read end of its pipe; a child still running when the read ends
// (refused, or thrown out by the limits) is killed.
class Child {
public:
    Child(pid_t pid, int fd) : pid_(pid), fd_(fd) {}
    ~Child()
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
    int fd() const { return fd_; }
    // Waits for the child's end; its exit code, or -1 when it did not end by itself.
    int finish()
    {
        ::close(fd_);
        fd_ = -1;
        int status = 0;
        pid_t ended;
        while ((ended = ::waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_;
    int fd_;
};

// The bytes checked, in a file in memory that the child opens by its descriptor: freexl reads
// them, the records it cannot read hidden, whatever becomes of the file on the disk meanwhile.
class MemoryFile {
public:
    explicit MemoryFile(const QByteArray& bytes) : fd_(::memfd_create("workbook", MFD_CLOEXEC))
    {
        if (fd_ < 0)
            throw std::runtime_error(std::string("memfd_create: ") + std::strerror(errno));
        if (const int error = writeAll(fd_, bytes.constData(), size_t(bytes.size())); error != 0) {
            ::close(fd_);
            throw std::runtime_error(std::string("write: ") + std::strerror(error));
        }
        path_ = "/proc/self/fd/" + QByteArray::number(fd_);
    }
    ~MemoryFile() { ::close(fd_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    // The path that opens it, in this process and in a child forked from it.
    const char* path() const { return path_.constData(); }

private:
    int fd_;
    QByteArray path_;
};

} // namespace

void readXls(qint64 size, QByteArray bytes, RowSink& rows, const ReadProgress& progress)
{
    const XlsWorkbook workbook = readXlsRecords(bytes, rows.limits());
    const bool encrypted = isEncryptedPackage(bytes);
    const MemoryFile file(bytes);
    bytes = {}; // not held while the rows are read
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    }
    if (pid == 0) {
        ::close(ends[0]);
        readInChild(file.path(), workbook.sheet, ends[1]);
    }
    ::close(ends[1]);
    Child child(pid, ends[0]);

    CellStream cells(rows, workbook.cells);
    QElapsedTimer idle;
    idle.start();
    qint64 reportedRow = -1;
    char chunk[64 * 1024];
    for (;;) {
        pollfd ready{child.fd(), POLLIN, 0};
        const qint64 left = childTimeoutMs - idle.elapsed();
        if (left <= 0)
            refuseDamaged();
        const int polled = ::poll(&ready, 1, int(left));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            refuseDamaged();
        const ssize_t n = ::read(child.fd(), chunk, sizeof chunk);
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
    const int exit = child.finish();
    if (exit == Protected || (exit != 0 && encrypted))
        refuseProtected();
    // A compound file without a workbook is another program's document.
    if (exit == Foreign)
        refuseForeign();
    if (exit != 0 || !cells.complete())
        refuseDamaged();
    cells.finish();
    rows.finish();
    if (progress)
        progress(size, size);
}

} // namespace orb::sheetparts
