#pragma once

// What the .xls reader (XlsSheetReader.cpp) and the program that runs freexl for it
// (orbwell-xls-reader, XlsReaderProgram.cpp) say to each other. The program gets the checked
// workbook as its standard input, a file in memory, and three arguments: the index of the sheet to
// read, the bytes of address space and the seconds of processor time it may take for the workbook.
// It sets those limits on itself before it reads a byte; it writes the sheet's row count and then
// its cells on its standard output, and tells by its exit code why it stopped. Plain C++ and
// system calls: the program links freexl alone.

#include "platform/WriteAll.h"

#include <cstdint>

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

// The program and the reader write through one loop.
using orb::writeAll;

} // namespace orb::xlsreader
