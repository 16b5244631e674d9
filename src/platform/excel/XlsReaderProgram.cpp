// orbwell-xls-reader: freexl on a workbook the .xls reader has checked, in a process started with
// exec. It holds the workbook's bytes and freexl's memory and nothing of the program that started
// it: whatever a hostile workbook makes freexl read, overrun or loop on stays here, and what it can
// send back is cells, which the reader bounds. The reader sees a crash, a hang or an exit code,
// and refuses the file. XlsReaderProtocol.h says what goes in and out.

#include "platform/excel/XlsReaderProtocol.h"

#include <freexl.h>

#include <cstdlib>
#include <cstring>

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

} // namespace

int main(int argc, char** argv)
{
    unsigned short sheet = 0;
    if (argc != 2 || !sheetIndex(argv[1], sheet))
        _exit(Damaged);
    // freexl opens a path: standard input's, which /proc gives.
    const void* xls = nullptr;
    const int status = freexl_open("/proc/self/fd/0", &xls);
    if (status == FREEXL_FILE_NOT_FOUND)
        _exit(NoProc);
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
    // First the number of rows, for the progress.
    const std::uint32_t rowCount = rows;
    put(&rowCount, sizeof rowCount);
    flush();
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
