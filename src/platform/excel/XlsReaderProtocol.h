#pragma once

// What the .xls reader (XlsSheetReader.cpp) and the program that runs freexl for it
// (orbwell-xls-reader, XlsReaderProgram.cpp) say to each other. The program gets the checked
// workbook as its standard input, a file in memory, and three arguments: the index of the sheet to
// read, the bytes of address space and the seconds of processor time it may take for the workbook.
// It sets those limits on itself before it reads a byte; it writes the sheet's row count and then
// its cells on its standard output, and tells by its exit code why it stopped. Plain C++ and
// system calls: the program links freexl alone.

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include <unistd.h>

namespace orb::xlsreader {

// The program's file name; it lies in the folder of the platform's library, which starts it.
inline constexpr char programName[] = "orbwell-xls-reader";

// How the program ends: 0 with every cell sent, else one of these. A program the dynamic loader
// could not start ends with 127.
enum Exit : int {
    Damaged = 10,
    Foreign = 11,     // a compound file without a workbook
    Protected = 12,   // a password opens it
    NoProc = 13,      // the workbook could not be opened by its path under /proc
    OutOfMemory = 14, // freexl's memory would pass the address space the program was given
    Unstarted = 127,
};

// One cell: row and column from 0 (two 32-bit numbers), its kind, then a text's length (32 bits)
// and UTF-8 bytes, a 64-bit integer or a double.
enum class CellKind : std::uint8_t { Text = 1, Integer = 2, Double = 3 };

// Writes the `size` bytes at `data` to `fd` whole, again after an interrupted write: 0, or the
// failure's errno (ENOSPC for a write that took nothing).
inline int writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        data += n;
        size -= std::size_t(n);
    }
    return 0;
}

} // namespace orb::xlsreader
