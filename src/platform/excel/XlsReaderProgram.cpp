// orbwell-xls-reader: freexl on a workbook the .xls reader has checked, in a process started with
// exec. It holds the workbook's bytes and freexl's memory and nothing of the program that started
// it: whatever a hostile workbook makes freexl read, overrun or loop on stays here, and what it can
// send back is cells, which the reader bounds. Its memory and its processor time are bounded too,
// and it leaves no core file, by limits it sets on itself before freexl reads a byte: the reader
// sizes them from the workbook, whose grids it has shrunk to the cells the records hold (freexl
// allocates the grid its DIMENSIONS record declares, whole, before it gives a cell). The reader
// sees a crash, a hang, a limit passed or an exit code, and refuses the file.
// XlsReaderProtocol.h says what goes in and out.

#include "platform/excel/XlsReaderProtocol.h"

#include <freexl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/prctl.h>
#include <sys/resource.h>

using namespace orb::xlsreader;

namespace {

// The cells go out on standard output in pieces of this size: a write for each field of each cell
// would cost the reader as much as freexl's work.
char output[64 * 1024];
std::size_t held = 0;

// The reader gone away ends the program.
void flush()
{
    if (writeAll(STDOUT_FILENO, output, held) != 0)
        _exit(Damaged);
    held = 0;
}

void put(const void* data, std::size_t size)
{
    if (held + size > sizeof output)
        flush();
    if (size > sizeof output) {
        if (writeAll(STDOUT_FILENO, static_cast<const char*>(data), size) != 0)
            _exit(Damaged);
        return;
    }
    std::memcpy(output + held, data, size);
    held += size;
}

// The sheet freexl is to read, as the reader gives it: 0 … 65 535.
bool sheetIndex(const char* text, unsigned short& sheet)
{
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value > 0xFFFF)
        return false;
    sheet = static_cast<unsigned short>(value);
    return true;
}

// A whole number the reader gives: 1 … `most`.
bool count(const char* text, unsigned long long most, unsigned long long& value)
{
    char* end = nullptr;
    errno = 0;
    value = std::strtoull(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && value >= 1 && value <= most;
}

// The bytes of address space the program has mapped (its code, the libraries, the stack): the
// limit is that and what it is given for the workbook. false without /proc.
bool mappedBytes(unsigned long long& bytes)
{
    std::FILE* statm = std::fopen("/proc/self/statm", "re");
    if (!statm)
        return false;
    unsigned long long pages = 0;
    const bool read = std::fscanf(statm, "%llu", &pages) == 1;
    std::fclose(statm);
    bytes = pages * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE));
    return read;
}

// A limit lowered to `value`, as far as the limit already on the program lets it. The processor
// time's hard limit lies a second beyond: SIGXCPU ends the program, SIGKILL should it go on.
bool lower(int resource, rlim_t value, rlim_t hardBeyond = 0)
{
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0)
        return false;
    const auto within = [&](rlim_t wanted) {
        return limit.rlim_max == RLIM_INFINITY || wanted < limit.rlim_max ? wanted : limit.rlim_max;
    };
    const rlimit lowered{within(value), within(value + hardBeyond)};
    return setrlimit(resource, &lowered) == 0;
}

// An allocation of freexl's failed: its memory would have passed the limit. freexl does not
// always say so (it opens a workbook whose grid it could not allocate, and then refuses to read
// it), but the allocation leaves ENOMEM in errno.
bool memoryRanOut = false;

// A call of freexl's, its status given back, errno watched for a failed allocation.
template <typename Call>
int freexl(Call call)
{
    errno = 0;
    const int status = call();
    memoryRanOut = memoryRanOut || status == FREEXL_INSUFFICIENT_MEMORY || errno == ENOMEM;
    return status;
}

// What a failed call of freexl's ends the program with: a memory that would pass the limit, or a
// damaged workbook.
[[noreturn]] void failed()
{
    _exit(memoryRanOut ? OutOfMemory : Damaged);
}

// The limits on the program's memory and time, set before freexl reads a byte of the workbook.
// A build with the address sanitizer maps terabytes of shadow memory: its address space is left
// as it is. No core file either: a program ended for its processor time, or by a crash in
// freexl, would leave one of up to its memory's size, holding the workbook's data. A core handler
// the kernel feeds through a pipe (core_pattern "|…") may not heed the core file's limit: the
// program is also marked as one the system dumps no core of.
void setLimits(const char* memory, const char* seconds)
{
    if (!lower(RLIMIT_CORE, 0) || prctl(PR_SET_DUMPABLE, 0) != 0)
        _exit(Damaged);
    unsigned long long memoryBytes = 0;
    unsigned long long processorSeconds = 0;
    if (!count(memory, 1ULL << 48, memoryBytes) || !count(seconds, 1ULL << 20, processorSeconds))
        _exit(Damaged);
#if !defined(__SANITIZE_ADDRESS__)
    unsigned long long mapped = 0;
    if (!mappedBytes(mapped))
        _exit(NoProc);
    if (!lower(RLIMIT_AS, rlim_t(mapped + memoryBytes)))
        _exit(Damaged);
#endif
    if (!lower(RLIMIT_CPU, rlim_t(processorSeconds), 1))
        _exit(Damaged);
}

} // namespace

int main(int argc, char** argv)
{
    unsigned short sheet = 0;
    if (argc != 4 || !sheetIndex(argv[1], sheet))
        _exit(Damaged);
    setLimits(argv[2], argv[3]);
    // freexl opens a path: standard input's, which /proc gives.
    const void* xls = nullptr;
    const int status = freexl([&] { return freexl_open("/proc/self/fd/0", &xls); });
    if (status == FREEXL_FILE_NOT_FOUND)
        _exit(NoProc);
    // freexl answers FREEXL_OK with no handle for some workbooks it cannot read.
    if (status != FREEXL_OK || !xls) {
        if (status == FREEXL_BIFF_WORKBOOK_NOT_FOUND && !memoryRanOut)
            _exit(Foreign);
        failed();
    }
    unsigned int password = 0;
    if (freexl([&] { return freexl_get_info(xls, FREEXL_BIFF_PASSWORD, &password); }) != FREEXL_OK)
        failed();
    if (password == FREEXL_BIFF_OBFUSCATED)
        _exit(Protected);
    unsigned int sheets = 0;
    if (freexl([&] { return freexl_get_info(xls, FREEXL_BIFF_SHEET_COUNT, &sheets); }) != FREEXL_OK || sheets == 0
        || freexl([&] { return freexl_select_active_worksheet(xls, sheet); }) != FREEXL_OK)
        failed();
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl([&] { return freexl_worksheet_dimensions(xls, &rows, &columns); }) != FREEXL_OK)
        failed();
    // First the number of rows, for the progress.
    const std::uint32_t rowCount = rows;
    put(&rowCount, sizeof rowCount);
    flush();
    for (unsigned int row = 0; row < rows; ++row) {
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue value{};
            if (freexl([&] { return freexl_get_cell_value(xls, row, column, &value); }) != FREEXL_OK)
                failed();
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
            const std::uint32_t at[2] = {row, column};
            put(at, sizeof at);
            put(&kind, sizeof kind);
            if (kind == CellKind::Integer) {
                const std::int64_t number = value.value.int_value;
                put(&number, sizeof number);
            } else if (kind == CellKind::Double) {
                put(&value.value.double_value, sizeof(double));
            } else {
                const std::uint32_t length = std::uint32_t(std::strlen(value.value.text_value));
                put(&length, sizeof length);
                put(value.value.text_value, length);
            }
        }
    }
    flush();
    // The process ends here: freexl's memory goes with it.
    _exit(0);
}
