/*
 * Builds workbook files for tests, holds the refusal texts to compare messages with, and measures
 * how far the process's memory rises. Zipped XML workbooks come either from libxlsxwriter or from
 * hand-made parts: plainParts() assembles a list, replaced() swaps a part in it and writeZip()
 * packs it. Binary workbooks take two steps: workbookStream() makes the records of a BIFF8 stream,
 * and compoundFile() lays streams out in sectors, with chains and sizes that may contradict the
 * content. Books saved by an office suite are read from the test data, and patched() overwrites
 * bytes in them. Several builders end the run with qFatal when a precondition fails.
 */
#include "WorkbookFixtures.h"

#include <QFile>
#include <QStringEncoder>

#include <malloc.h>

#include <algorithm>
#include <cstring>

#include <minizip/zip.h>
#include <xlsxwriter.h>

namespace orb::sheetfixtures {

const QString leadingBlanks = QStringLiteral("  张三");
// U+20000 lies outside the 16-bit range: it takes two QChars here and four bytes in UTF-8, so the
// six-character text has a size() of 7.
const QString fourByte = QStringLiteral("广州\U00020000测试");

const QString foreign = QStringLiteral("无法读取这个文件：它不是有效的 Excel 工作簿或文本表格。");
const QString damaged = QStringLiteral("文件已损坏，无法读取。");
const QString protectedText = QStringLiteral("文件有密码保护，无法读取。");
const QString tooManyRows = QStringLiteral("文件超出导入的上限（最多 1048576 行）。");
const QString tooManyColumns = QStringLiteral("文件超出导入的上限（最多 16384 列）。");
const QString textTooLong = QStringLiteral("文件中有一段文字超出导入的上限（一个单元格最多 32767 个字符）。");

// True for the texts about size only, not for a damaged, foreign or protected file. The first
// prefix covers both tooManyRows and tooManyColumns; the two endings are matched with contains()
// because what stands before them varies.
bool isLimitRefusal(const QString& message)
{
    return message.startsWith(QStringLiteral("文件超出导入的上限")) || message == textTooLong
        || message.contains(QStringLiteral("的内容太长（一个单元格最多 32767 个字符）。"))
        || message.contains(QStringLiteral("的内容太长（一行最多 4194304 个字符）。"));
}

namespace {

// Gives -1 when the file can't be opened or has no such field. A line such as "VmRSS:   1234 kB"
// loses its key, is trimmed and cut at the first blank, which leaves 1234.
long statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The colon belongs to the key, so that a field whose name merely begins with the one asked
    // for does not match.
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toLong();
    }
    return -1;
}

} // namespace

PeakMemory::PeakMemory()
{
    // Hands free heap memory back to the system first. Pages kept from earlier work would count in
    // the starting size, and the measured work could reuse them without any rise showing.
    malloc_trim(0);
    // Writing 5 here makes Linux set the peak resident size (VmHWM) back to the present one;
    // otherwise a higher peak from before this object would count as added memory.
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    reset_ = reset.open(QIODevice::WriteOnly) && reset.write("5") == 1;
    startKiB_ = statusKiB("VmRSS");
}

// The rise of the peak over the resident size at construction, not the memory still held: from
// 60000 at the start through a peak of 90000 it stays 30000, even after that memory is freed.
long PeakMemory::addedKiB() const
{
    return peakKiB() - startKiB_;
}

long PeakMemory::peakKiB() const
{
    return statusKiB("VmHWM");
}

// The cells that writeWithLibxlsxwriter() writes, as text: the number without an exponent, the
// formula by its stored result, the date by its format. The formatted blank row has no counterpart
// here, so a change in one function needs the same change in the other.
Rows commonRows()
{
    return {{leadingBlanks, fourByte, QStringLiteral("13800138000")},
            {QStringLiteral("1234.5"), QString(), QStringLiteral("2024-02-29")}};
}

void writeWithLibxlsxwriter(const QString& path, bool constantMemory, const QString& tmpdir)
{
    // The options keep only a pointer to the directory's name, so the bytes need a variable that
    // outlives the call taking them.
    QByteArray tmp = QFile::encodeName(tmpdir);
    lxw_workbook_options options{};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    options.tmpdir = tmp.data();
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "yyyy-mm-dd");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    // The cells are written row by row from the top: with constant_memory libxlsxwriter keeps only
    // the current row and drops a cell for a row already passed.
    worksheet_write_string(sheet, 0, 0, leadingBlanks.toUtf8().constData(), nullptr);
    worksheet_write_string(sheet, 0, 1, fourByte.toUtf8().constData(), nullptr);
    worksheet_write_number(sheet, 0, 2, 13800138000.0, nullptr);
    // libxlsxwriter calculates nothing; 1234.5 is stored beside the formula as its result, for
    // readers that do not calculate either.
    worksheet_write_formula_num(sheet, 1, 0, "=1234+0.5", nullptr, 1234.5);
    lxw_datetime leapDay{2024, 2, 29, 0, 0, 0.0};
    worksheet_write_datetime(sheet, 1, 2, &leapDay, dateFormat);
    // A formatted but empty row: no part of the used range.
    worksheet_write_blank(sheet, 2, 0, bold);
    // Closing is what writes the file, and it also frees the book with its sheet and formats, so
    // none of these pointers may be used afterwards.
    if (workbook_close(book) != LXW_NO_ERROR)
        qFatal("libxlsxwriter could not write %s", qPrintable(path));
}

// Writes the parts in the order of the list, encrypted when a password is given, and then the
// repeated part, if any, which is never encrypted. An existing file at the path is replaced.
void writeZip(const QString& path, const Parts& parts, const char* password, const RepeatedPart* repeated)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        qFatal("cannot write %s", qPrintable(path));
    for (const auto& [name, bytes] : parts) {
        zip_fileinfo info{};
        // Encryption puts a check value from the CRC in front of the data, so the sum has to be
        // known before the part is opened.
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size()));
        zipOpenNewFileInZip3(zip, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                             Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                             Z_DEFAULT_STRATEGY, password, crc);
        zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size()));
        zipCloseFileInZip(zip);
    }
    if (repeated) {
        zip_fileinfo info{};
        // The final 1 asks for the zip64 form, without which a part could not pass 4 GiB.
        zipOpenNewFileInZip64(zip, repeated->name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0,
                              nullptr, Z_DEFLATED, Z_BEST_COMPRESSION, 1);
        zipWriteInFileInZip(zip, repeated->head.constData(), unsigned(repeated->head.size()));
        // The same chunk is compressed again and again, so a huge part needs little memory here:
        // 1000 bytes repeated 1000000 times unpack to about 1 GB between head and tail.
        for (qint64 i = 0; i < repeated->repeats; ++i)
            zipWriteInFileInZip(zip, repeated->chunk.constData(), unsigned(repeated->chunk.size()));
        zipWriteInFileInZip(zip, repeated->tail.constData(), unsigned(repeated->tail.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
}

const QByteArray relationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Each tuple is id, type and target. The type is appended to the base after a slash, and nothing
// is escaped, so the values must already be fit for an XML attribute.
QByteArray relsXml(const QList<std::tuple<QByteArray, QByteArray, QByteArray>>& relations,
                   const QByteArray& base)
{
    QByteArray xml = "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (const auto& [id, type, target] : relations)
        xml += "<Relationship Id=\"" + id + "\" Type=\"" + base + "/" + type + "\" Target=\"" + target + "\"/>";
    return xml + "</Relationships>";
}

// The rows go in as they are, neither escaped nor checked, so a test can pass any markup, broken
// markup included.
QByteArray sheetXml(const QByteArray& rows)
{
    return "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
        + rows + "</sheetData></worksheet>";
}

// Sheets are named S1, S2 and so on and refer to rId1, rId2 and so on; the workbook's relations
// must define the same ids. What is passed as inside goes ahead of the sheet list.
QByteArray workbookXml(const QByteArray& inside, int sheets)
{
    QByteArray xml = "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\""
        + relationships + "\">" + inside + "<sheets>";
    for (int i = 1; i <= sheets; ++i)
        xml += "<sheet name=\"S" + QByteArray::number(i) + "\" sheetId=\"" + QByteArray::number(i)
            + "\" r:id=\"rId" + QByteArray::number(i) + "\"/>";
    return xml + "</sheets></workbook>";
}

// An empty shared or styles leaves out that part, but its relation, rId8 or rId9, stays in the
// list. A test with more sheets has rId2 to rId7 free before it meets those ids.
Parts plainParts(const QByteArray& rows, const QByteArray& shared, const QByteArray& styles)
{
    Parts parts{{QStringLiteral("_rels/.rels"), relsXml({{"rId1", "officeDocument", "xl/workbook.xml"}})},
                {QStringLiteral("xl/workbook.xml"), workbookXml({})},
                {QStringLiteral("xl/_rels/workbook.xml.rels"),
                 relsXml({{"rId1", "worksheet", "worksheets/sheet1.xml"},
                          {"rId8", "sharedStrings", "sharedStrings.xml"},
                          {"rId9", "styles", "styles.xml"}})},
                {QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml(rows)}};
    if (!shared.isEmpty())
        parts.append({QStringLiteral("xl/sharedStrings.xml"),
                      "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + shared + "</sst>"});
    if (!styles.isEmpty())
        parts.append({QStringLiteral("xl/styles.xml"),
                      "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + styles
                          + "</styleSheet>"});
    return parts;
}

// A missing book ends the whole run, so a test that can do without it asks officeBookMade() first.
QByteArray officeBook(const QString& name)
{
    QFile file(QStringLiteral(PLATFORM_TEST_DATA "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    return file.readAll();
}

const char* const officeBookNotMade = "the office suite's workbook is not made here: run tests/platform/data/make-office-books.sh";

bool officeBookMade(const QString& name)
{
    return QFile::exists(QStringLiteral(PLATFORM_TEST_DATA "/") + name);
}

namespace officerecords {

namespace {

// A sheet's record ends in its name: the count of characters, the flags (UTF-16), the name.
QByteArray sheetNamed(const QString& name)
{
    // The count is a single byte of UTF-16 units, so a name may have at most 255. 说明 becomes 02 01
    // F4 8B 0E 66.
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    return QByteArray(1, char(name.size())) + '\x01' + QByteArray(utf16.encode(name));
}

} // namespace

// The lengths here and below are spelled out because the bytes contain zeros, at which a
// QByteArray made from the bare literal would end.
QByteArray window() { return QByteArray("\x3D\x00\x12\x00", 4); }
QByteArray listSheet() { return sheetNamed(QStringLiteral("客户名单")); }
QByteArray notesSheet() { return sheetNamed(QStringLiteral("说明")); }
QByteArray textFormula() { return QByteArray("\x06\x00\x1F\x00\x01\x00\x02\x00", 8); }
QByteArray textResult() { return QByteArray("\x07\x02\x0B\x00\x04\x00\x01", 7); }
QByteArray longTextResult() { return QByteArray("\x07\x02\x1F\x20\xE0\x2E\x01", 7); }
QByteArray typedTrue() { return QByteArray("\x05\x02\x09\x00\x08\x00\x01\x00", 8); }
QByteArray chartCategoryRange() { return QByteArray("\x20\x10\x08\x00", 4); }
QByteArray chartSeries() { return QByteArray("\x03\x10\x0C\x00", 4); }

} // namespace officerecords

// Overwrites bytes without moving any others, so offsets stored in the book stay true. The offset
// counts from the marker's start and may be negative: marker at 1000, offset 4 and a two-byte
// value change bytes 1004 and 1005.
QByteArray patched(QByteArray book, const QByteArray& marker, qsizetype offset, const QByteArray& value)
{
    const qsizetype at = book.indexOf(marker);
    // The marker must occur exactly once, and the value must fit inside the book; a second match
    // would leave it unclear which place is meant.
    if (at < 0 || book.indexOf(marker, at + 1) >= 0 || at + offset < 0 || at + offset + value.size() > book.size())
        qFatal("the saved workbook is not as expected");
    book.replace(at + offset, value.size(), value);
    return book;
}

namespace legacy {

namespace {

// Reserved FAT values, not sector numbers: unused, last of a chain, occupied by the FAT, occupied
// by the DIFAT. The first also fills empty DIFAT slots and stands for "no entry" in the
// directory's links.
constexpr quint32 freeSector = 0xFFFFFFFF;
constexpr quint32 endOfChain = 0xFFFFFFFE;
constexpr quint32 fatMark = 0xFFFFFFFD;
constexpr quint32 difatMark = 0xFFFFFFFC;
constexpr qsizetype sectorSize = 512;

// The argument's type decides how many bytes are written, hence put<quint16> for plain literals,
// which would otherwise go in as four-byte ints. The room must already exist; memcpy allows an
// unaligned place.
template <typename T>
void put(QByteArray& bytes, qsizetype at, T value)
{
    std::memcpy(bytes.data() + at, &value, sizeof value); // little-endian, as the machine
}

// The width follows the type here too, so callers cast: bytesOf(quint16(1)) is 01 00, while a bare
// 1 would give four bytes.
template <typename T>
QByteArray bytesOf(T value)
{
    QByteArray bytes(sizeof value, '\0');
    put(bytes, 0, value);
    return bytes;
}

QByteArray utf16(const QString& text)
{
    QStringEncoder encoder(QStringEncoder::Utf16LE);
    return encoder.encode(text);
}

// A directory entry: its name, its type (5 the root), its chain's first sector and its size.
QByteArray directoryEntry(const QString& name, quint8 type, quint32 start, quint32 size, quint32 child = freeSector)
{
    QByteArray entry(128, '\0');
    const QByteArray named = utf16(name);
    // The name field has 64 bytes including a closing zero, so 31 characters are the most; a
    // longer name would run into the fields after it.
    entry.replace(0, named.size(), named);
    // The length is in bytes and counts the closing zero character: "Root Entry" gives 20 + 2 =
    // 22.
    put<quint16>(entry, 64, quint16(named.size() + 2));
    entry[66] = char(type);
    entry[67] = 1; // black
    put(entry, 68, freeSector);
    put(entry, 72, freeSector);
    put(entry, 76, child);
    put(entry, 116, start);
    put(entry, 120, size);
    return entry;
}

} // namespace

// Type, length of the data, data. The length has 16 bits, so the data must stay under 65536 bytes;
// with no data the record is just its four-byte header.
QByteArray record(quint16 type, const QByteArray& data)
{
    return bytesOf(type) + bytesOf(quint16(data.size())) + data;
}

QByteArray bof(Part part)
{
    QByteArray data(16, '\0');
    put<quint16>(data, 0, 0x0600); // BIFF8
    put(data, 2, quint16(part));
    return record(0x0809, data);
}

namespace {

// The worksheets' parts after the globals, each named SheetN, the last ending with `sheetTail`
// and then its EOF unless `sheetEnds` is false.
QByteArray sheetsStream(const QList<Rows>& sheets, const QByteArray& sheetTail, bool sheetEnds, const QByteArray& globalsTail)
{
    const QByteArray eof = record(0x000A);
    QList<QByteArray> parts;
    for (const Rows& rows : sheets) {
        // Rows may differ in length; the widest one sets the column count.
        qsizetype columns = 0;
        for (const QStringList& row : rows)
            columns = std::max(columns, row.size());
        // First row and first column stay 0; the other two values are one past the last, so
        // commonRows() gives 2 and 3.
        QByteArray dimensions(14, '\0');
        put(dimensions, 4, quint32(rows.size()));
        put(dimensions, 10, quint16(columns));
        QByteArray part = bof(Part::Worksheet) + record(0x0200, dimensions);
        for (qsizetype row = 0; row < rows.size(); ++row) {
            for (qsizetype column = 0; column < rows.at(row).size(); ++column) {
                const QString& text = rows.at(row).at(column);
                // An empty text gets no record, though its row and column are still counted in the
                // dimensions above.
                if (text.isEmpty())
                    continue;
                // Row, column, format, then the text: its count, its flags (UTF-16), its characters.
                const QByteArray label = bytesOf(quint16(row)) + bytesOf(quint16(column)) + bytesOf(quint16(0))
                    + bytesOf(quint16(text.size())) + '\x01' + utf16(text);
                part += record(0x0204, label);
            }
        }
        // This part is not in the list yet, hence the + 1 to recognise the last sheet.
        parts << part + (parts.size() + 1 == sheets.size() ? sheetTail + (sheetEnds ? eof : QByteArray()) : eof);
    }
    // Each sheet's record names it and the offset of its part's BOF: the parts follow the globals.
    const auto sheetName = [](qsizetype i) {
        // The flag 0 announces one byte per character, which suffices for these ASCII names.
        const QByteArray name = "Sheet" + QByteArray::number(i + 1);
        return QByteArray(1, char(name.size())) + '\0' + name;
    };
    // The size of the globals is needed before they are written, since each sheet's record holds
    // an offset that lies past all of them. One sheet and no tail: BOF 20, EOF 4 and a sheet
    // record of 4 + 6 + 8 make 42, where the sheet's BOF then starts.
    qsizetype globals = bof(Part::Globals).size() + globalsTail.size() + eof.size();
    for (qsizetype i = 0; i < parts.size(); ++i)
        globals += 4 + 6 + sheetName(i).size();
    QByteArray stream = bof(Part::Globals);
    qsizetype offset = globals;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        stream += record(0x0085, bytesOf(quint32(offset)) + QByteArray(2, '\0') + sheetName(i));
        offset += parts.at(i).size();
    }
    stream += globalsTail + eof;
    if (stream.size() != globals)
        qFatal("the globals are not as counted");
    return stream + parts.join();
}

} // namespace

QByteArray workbookStream(const Rows& rows, const QByteArray& sheetTail, bool sheetEnds, const QByteArray& globalsTail)
{
    return sheetsStream({rows}, sheetTail, sheetEnds, globalsTail);
}

// An empty list gives the globals alone.
QByteArray workbookStreamOfSheets(const QList<Rows>& sheets)
{
    return sheetsStream(sheets, {}, true, {});
}

// Sectors are laid out as FAT, DIFAT, directory, streams. A stream's size may be stated apart from
// its bytes, and its chain may be given sector by sector, which allows files that are wrong on
// purpose.
QByteArray compoundFile(const QList<CompoundStream>& streams)
{
    // The directory is a single sector of four 128-byte entries, and the root takes one of them.
    if (streams.isEmpty() || streams.size() > 3)
        qFatal("a compound file of the fixtures holds one to three streams");
    // The streams' chains: given, or the sectors after the directory and after any given one.
    QList<QList<quint32>> chains;
    quint32 streamSectors = 0;
    quint32 highest = 0;
    for (const CompoundStream& s : streams) {
        // A negative size means the stream's real one; a stated size decides both the sectors
        // reserved and the directory entry.
        const qint64 size = s.size < 0 ? s.stream.size() : s.size;
        streamSectors += quint32((size + sectorSize - 1) / sectorSize);
        for (const quint32 sector : s.chain)
            highest = std::max(highest, sector + 1);
    }
    // The FAT's sectors, and the DIFAT's that list those past the header's 109.
    quint32 fatSectors = 1;
    quint32 difatSectors = 0;
    quint32 total = 0;
    // The FAT has to cover its own sectors too, so its size is sought until it no longer changes.
    // With 127 stream sectors the first pass counts 129 and needs two FAT sectors; the second
    // counts 130, still two, and ends.
    for (;;) {
        total = std::max(fatSectors + difatSectors + 1 + streamSectors, highest);
        const quint32 needFat = (total + 127) / 128;
        // A DIFAT sector lists 127 FAT sectors and keeps its last four bytes for the link to the
        // next: 110 to 236 FAT sectors need one, 237 need two.
        const quint32 needDifat = needFat > 109 ? (needFat - 109 + 126) / 127 : 0;
        if (needFat == fatSectors && needDifat == difatSectors)
            break;
        fatSectors = needFat;
        difatSectors = needDifat;
    }
    const quint32 directory = fatSectors + difatSectors;
    // Given chains name absolute sectors, which only hold while one FAT sector is followed
    // directly by the directory; a larger FAT would shift everything behind it.
    if (highest > 0 && (fatSectors != 1 || directory != directorySector))
        qFatal("a given chain is for a small compound file");
    quint32 next = std::max(directory + 1, highest);
    for (const CompoundStream& s : streams) {
        QList<quint32> chain = s.chain;
        if (chain.isEmpty()) {
            const qint64 size = s.size < 0 ? s.stream.size() : s.size;
            for (qint64 at = 0; at < size; at += sectorSize)
                chain << next++;
        }
        chains << chain;
    }
    // Streams placed behind a given chain can end past the count made above. A one-sector stream
    // given sector 9 and another of three sectors: the count was 10, but the second takes 10 to
    // 12, so 13 are needed.
    total = std::max(total, next);

    QList<quint32> fat(fatSectors * 128, freeSector);
    QByteArray file((qsizetype(total) + 1) * sectorSize, '\0');
    // The header: signature, version 3, little-endian, 512-byte sectors, 64-byte mini sectors.
    file.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    put<quint16>(file, 24, 0x003E);
    put<quint16>(file, 26, 3);
    put<quint16>(file, 28, 0xFFFE);
    // Sector sizes are stored as powers of two: 9 for 512 and, below, 6 for 64.
    put<quint16>(file, 30, 9);
    put<quint16>(file, 32, 6);
    put(file, 44, fatSectors);
    put(file, 48, directory);
    // Streams smaller than this are looked up in the mini stream, which is not built here, so a
    // stream that is to be read must state at least 4096 bytes.
    put<quint32>(file, 56, 4096);
    put(file, 60, endOfChain); // no mini FAT
    put(file, 68, difatSectors > 0 ? fatSectors : endOfChain);
    put(file, 72, difatSectors);
    // The header fills the first 512 bytes, so sector 0 starts at 512.
    const auto offsetOf = [](quint32 sector) { return (qsizetype(sector) + 1) * sectorSize; };
    for (quint32 i = 0; i < 109; ++i)
        put(file, 76 + 4 * i, i < fatSectors ? i : freeSector);
    for (quint32 d = 0; d < difatSectors; ++d) {
        const qsizetype at = offsetOf(fatSectors + d);
        for (quint32 i = 0; i < 127; ++i) {
            // The header lists FAT sectors 0 to 108, so the first DIFAT sector goes on at 109 and
            // the second at 236.
            const quint32 listed = 109 + d * 127 + i;
            put(file, at + 4 * i, listed < fatSectors ? listed : freeSector);
        }
        put(file, at + 508, d + 1 < difatSectors ? fatSectors + d + 1 : endOfChain);
        fat[fatSectors + d] = difatMark;
    }
    for (quint32 i = 0; i < fatSectors; ++i)
        fat[i] = fatMark;
    fat[directory] = endOfChain;
    // The directory: the root entry, whose child is the first stream, then the streams.
    QByteArray entries = directoryEntry(QStringLiteral("Root Entry"), 5, endOfChain, 0, 1);
    for (qsizetype i = 0; i < streams.size(); ++i) {
        const CompoundStream& s = streams.at(i);
        const qint64 size = s.size < 0 ? s.stream.size() : s.size;
        // A stream without sectors starts at the end-of-chain mark.
        entries += directoryEntry(s.name, s.type, chains.at(i).value(0, endOfChain), quint32(size));
    }
    while (entries.size() < sectorSize)
        entries += directoryEntry({}, 0, 0, 0);
    file.replace(offsetOf(directory), sectorSize, entries);
    // The streams, each sector written once; the FAT follows the chains, the first link of a
    // sector standing.
    QList<bool> written(total, false);
    // The FAT, DIFAT and directory count as written, so a given chain that leads into them cannot
    // overwrite them.
    for (quint32 i = 0; i < directory + 1; ++i)
        written[i] = true;
    for (qsizetype i = 0; i < streams.size(); ++i) {
        const QList<quint32>& chain = chains.at(i);
        const QByteArray& stream = streams.at(i).stream;
        for (qsizetype n = 0; n < chain.size(); ++n) {
            const quint32 sector = chain.at(n);
            // Keeping the first link lets a given chain form a loop: 5, 6, 5 sets 5 to 6 and 6 to
            // 5, and the third step leaves 5 as it is.
            if (fat.at(sector) == freeSector)
                fat[sector] = n + 1 < chain.size() ? chain.at(n + 1) : endOfChain;
            if (written.at(sector))
                continue;
            written[sector] = true;
            // Past the stream's bytes the piece is short or empty and the sector keeps its zeros,
            // as when the stated size exceeds the content.
            const QByteArray piece = stream.mid(n * sectorSize, sectorSize);
            file.replace(offsetOf(sector), piece.size(), piece);
        }
    }
    // Written last, once the chains have filled in their links; entries no chain touched remain
    // marked free.
    for (quint32 i = 0; i < fatSectors; ++i)
        for (quint32 j = 0; j < 128; ++j)
            put(file, offsetOf(i) + 4 * j, fat.at(i * 128 + j));
    return file;
}

} // namespace legacy

// Works on its own copy, so the caller's list is unchanged. A name that is not in the list changes
// nothing and raises no error.
Parts replaced(Parts parts, const QString& name, const QByteArray& bytes)
{
    for (auto& part : parts)
        if (part.first == name)
            part.second = bytes;
    return parts;
}

} // namespace orb::sheetfixtures
