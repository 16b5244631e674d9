// A legacy workbook's records, read before freexl sees the file. The lengths freexl takes on trust
// are checked: the names in the compound file's directory and the strings in the workbook's
// records; a length that reaches past its own entry or record makes freexl read past its
// buffers. Beside the checks, the records tell what freexl does not: the sheet that was showing
// when the workbook was saved (the window record names it among the sheets, which include chart
// and macro sheets), the last results of that sheet's formulas, which the formula records and
// the string records after them hold, and its truth values and errors as the office suite shows
// them. They also find the records freexl cannot read, which are hidden from it, and the sheets'
// DIMENSIONS records that declare more than the cells, which are shrunk to them: the record walk
// gives both back, and the compound file's reader, which has walked every chain freexl follows and
// knows which sectors the workbook's own chain holds alone, writes into those sectors only.

#include "platform/excel/SheetParts.h"

#include <QHash>
#include <QList>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>

namespace orb::sheetparts {

void XlsRecordCells::add(quint32 row, quint16 column, QStringView text)
{
    cells_.append({texts_.size(), row, column, quint16(text.size())});
    texts_.append(text);
}

void XlsRecordCells::sort()
{
    // The records come in the cells' order: the sort mostly finds nothing to do.
    const auto before = [](const Cell& a, const Cell& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    };
    if (!std::is_sorted(cells_.cbegin(), cells_.cend(), before))
        std::stable_sort(cells_.begin(), cells_.end(), before);
}

namespace {

constexpr quint32 endOfChain = 0xFFFFFFFE;
// The largest number that names a sector; those above it mark a free sector, a chain's end, or a
// sector of the FAT or the DIFAT.
constexpr quint32 lastSectorNumber = 0xFFFFFFFA;

// The workbook's numbers are little-endian, whatever the machine.
template <typename T>
T numberAt(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<T>(bytes.constData() + at);
}

// A number as the workbook writes it.
template <typename T>
QByteArray littleEndian(T value)
{
    QByteArray bytes(sizeof value, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// The chain a sector of a compound file belongs to.
enum class Chain : quint8 { None, Fat, Difat, Directory, MiniFat, MiniStream, Workbook };

// A run of records, by the offsets in the stream of its first record and of the one after its last.
struct RecordRun {
    qsizetype begin;
    qsizetype end;
};

// Bytes to be written over the workbook stream's own, at an offset in the stream.
struct StreamPatch {
    qsizetype at;
    QByteArray bytes;
};

// The compound file's sectors: the FAT and the streams' chains through it, each walked as freexl
// follows it. Each sector a chain runs through is claimed for that chain: a sector claimed twice,
// by another chain or by the same one looping, makes the file damaged. Real files never share a
// sector. A hostile one could run the workbook's chain through the directory or the FAT, so that
// a record hidden from freexl (its type written into the workbook's sectors) rewrote a directory
// entry or a FAT entry after every check had passed, and freexl read what no check saw.
class CompoundFile {
public:
    explicit CompoundFile(QByteArray bytes) : bytes_(std::move(bytes)) {}

    // The workbook stream freexl reads, once every chain it follows is walked and claimed; none
    // when the directory names no workbook where freexl looks (freexl refuses the file by
    // itself). Refuses a damaged file.
    std::optional<QByteArray> workbookStream()
    {
        if (!readFat())
            refuseDamaged();
        QByteArray directory;
        if (!chain(numberAt<quint32>(bytes_, 48), Chain::Directory, directory))
            refuseDamaged();
        const Entries entries = entriesOf(directory);
        QByteArray miniFat;
        if (const quint32 start = numberAt<quint32>(bytes_, 60); start <= lastSectorNumber
            && !chain(start, Chain::MiniFat, miniFat))
            refuseDamaged();
        // The root entry's chain holds the mini stream.
        QList<quint32> miniStream;
        if (entries.root && entries.root->size > 0
            && !walk(entries.root->start, entries.root->size, Chain::MiniStream, miniStream))
            refuseDamaged();
        if (!entries.workbook)
            return std::nullopt;
        const Entry workbook = *entries.workbook;
        // freexl reads a workbook up to the header's cut-off from the mini stream when the header
        // counts mini FAT sectors, else only an empty one.
        const bool small = numberAt<quint32>(bytes_, 64) > 0 ? workbook.size <= numberAt<quint32>(bytes_, 56)
                                                             : workbook.size == 0;
        if (small) {
            if (!entries.root || !inMiniStreamOrder(workbook, *entries.root, miniFat))
                refuseDamaged();
            workbookSectors_ = miniStream;
            workbookChain_ = Chain::MiniStream;
        } else if (!walk(workbook.start, workbook.size, Chain::Workbook, workbookSectors_)) {
            refuseDamaged();
        }
        return bytesOf(workbookSectors_, workbook.size);
    }

    // Hides the records of each run in the workbook stream `stream` from freexl: a record's type
    // becomes one freexl passes over, in the file's bytes.
    void hideFromFreexl(QByteArrayView stream, const QList<RecordRun>& runs)
    {
        const QByteArray passedOver("\x0F\x0F", 2);
        for (const RecordRun& run : runs) {
            for (qsizetype at = run.begin; at < run.end; at += 4 + numberAt<quint16>(stream, at + 2))
                writeIntoWorkbook({at, passedOver});
        }
    }

    // Writes the patch's bytes over the workbook stream's, in the file's bytes. They may straddle
    // two sectors; each byte written lies in a sector the workbook's chain holds alone, as the walk
    // claimed it.
    void writeIntoWorkbook(const StreamPatch& patch)
    {
        for (qsizetype i = 0; i < patch.bytes.size(); ++i) {
            const qsizetype at = patch.at + i;
            const quint32 sector = workbookSectors_.at(at / sectorSize_);
            if (claims_.at(sector) != workbookChain_)
                refuseDamaged();
            bytes_[offsetOf(sector) + at % sectorSize_] = patch.bytes.at(i);
        }
    }

    QByteArray takeBytes() { return std::move(bytes_); }

private:
    struct Entry {
        quint32 start;
        quint32 size;
    };
    struct Entries {
        std::optional<Entry> root;
        std::optional<Entry> workbook;
    };

    QByteArray bytes_;
    qsizetype sectorSize_ = 512;
    quint32 sectorCount_ = 0; // whole sectors in the file
    QList<quint32> fat_;
    QList<Chain> claims_; // by sector
    QList<quint32> workbookSectors_;
    Chain workbookChain_ = Chain::Workbook;

    // Sector n begins n + 1 sectors into the file: the header takes the room of the first.
    qsizetype offsetOf(quint32 sector) const { return (qsizetype(sector) + 1) * sectorSize_; }

    // The sector is in the file and claimed by no chain yet: it is claimed for `chain`.
    bool claim(quint32 sector, Chain chain)
    {
        if (sector >= sectorCount_ || claims_.at(sector) != Chain::None)
            return false;
        claims_[sector] = chain;
        return true;
    }

    // false: the header or the FAT points outside the file, or at a sector twice.
    bool readFat()
    {
        if (bytes_.size() < 512)
            return false;
        const quint16 shift = numberAt<quint16>(bytes_, 30);
        if (shift != 9 && shift != 12)
            return false;
        sectorSize_ = qsizetype(1) << shift;
        sectorCount_ = quint32(std::max<qsizetype>(bytes_.size() / sectorSize_ - 1, 0));
        claims_.fill(Chain::None, sectorCount_);
        const quint32 fatSectors = numberAt<quint32>(bytes_, 44);
        if (fatSectors > sectorCount_)
            return false;
        QList<quint32> fatChain;
        for (int i = 0; i < 109 && quint32(fatChain.size()) < fatSectors; ++i)
            fatChain << numberAt<quint32>(bytes_, 76 + 4 * i);
        // The DIFAT sectors list the rest, each ending with the next one's number.
        for (quint32 difat = numberAt<quint32>(bytes_, 68); quint32(fatChain.size()) < fatSectors;) {
            if (!claim(difat, Chain::Difat))
                return false;
            const qsizetype at = offsetOf(difat);
            for (qsizetype i = 0; i + 1 < sectorSize_ / 4 && quint32(fatChain.size()) < fatSectors; ++i)
                fatChain << numberAt<quint32>(bytes_, at + 4 * i);
            difat = numberAt<quint32>(bytes_, at + sectorSize_ - 4);
        }
        fat_.reserve(fatChain.size() * (sectorSize_ / 4));
        for (const quint32 sector : std::as_const(fatChain)) {
            if (!claim(sector, Chain::Fat))
                return false;
            for (qsizetype i = 0; i < sectorSize_ / 4; ++i)
                fat_ << numberAt<quint32>(bytes_, offsetOf(sector) + 4 * i);
        }
        return true;
    }

    // The stream of `size` bytes whose chain starts at `start`: its sectors, claimed for `chain`,
    // go to `sectors`. false when the chain leaves the file, runs through a sector claimed
    // before (its own, looping, or another chain's), or goes on past the stream: freexl follows a
    // workbook's chain to its end, whatever size the directory gives.
    bool walk(quint32 start, qint64 size, Chain chain, QList<quint32>& sectors)
    {
        if (size > bytes_.size())
            return false;
        quint32 sector = start;
        for (qint64 held = 0; held < size; held += sectorSize_) {
            if (sector >= quint32(fat_.size()) || !claim(sector, chain))
                return false;
            sectors.append(sector);
            sector = fat_.at(sector);
        }
        return sector == endOfChain;
    }

    // The whole chain from `start`, claimed for `chain`, its sectors' bytes in `out`: the
    // directory and the mini FAT, whose sizes the header does not give.
    bool chain(quint32 start, Chain chain, QByteArray& out)
    {
        out.clear();
        for (quint32 sector = start; sector != endOfChain; sector = fat_.at(sector)) {
            if (sector >= quint32(fat_.size()) || !claim(sector, chain))
                return false;
            out.append(bytes_.constData() + offsetOf(sector), sectorSize_);
        }
        return true;
    }

    QByteArray bytesOf(const QList<quint32>& sectors, qint64 size) const
    {
        QByteArray out;
        out.reserve(sectors.size() * sectorSize_);
        for (const quint32 sector : sectors)
            out.append(bytes_.constData() + offsetOf(sector), sectorSize_);
        out.truncate(size);
        return out;
    }

    // The directory's entries as freexl takes them. Every entry's name length is checked; freexl
    // then reads the first directory sector alone, compares names up to their first zero, and
    // takes the first entry named "Workbook" or "Book", whatever its type, for the workbook, and
    // the last "Root Entry" before it for the mini stream.
    Entries entriesOf(const QByteArray& directory) const
    {
        Entries entries;
        for (qsizetype at = 0; at + 128 <= directory.size(); at += 128) {
            // The name: at most 32 UTF-16 characters with the terminating zero.
            const quint16 nameBytes = numberAt<quint16>(directory, at + 64);
            if (nameBytes > 64 || nameBytes % 2 != 0)
                refuseDamaged();
            if (entries.workbook || at >= sectorSize_)
                continue;
            QStringView name(reinterpret_cast<const char16_t*>(directory.constData() + at), nameBytes / 2);
            if (const qsizetype zero = name.indexOf(u'\0'); zero >= 0)
                name.truncate(zero);
            const Entry entry{numberAt<quint32>(directory, at + 116), numberAt<quint32>(directory, at + 120)};
            if (name == u"Root Entry")
                entries.root = entry;
            else if (name == u"Workbook" || name == u"Book")
                entries.workbook = entry;
        }
        return entries;
    }

    // A workbook in the mini stream: freexl reads it from the mini stream's start, in one piece.
    // It is read here only when its chain of 64-byte mini sectors runs 0, 1, 2, … as freexl
    // takes it.
    bool inMiniStreamOrder(const Entry& workbook, const Entry& root, const QByteArray& miniFat) const
    {
        if (numberAt<quint16>(bytes_, 32) != 6 || workbook.start != 0 || root.size < workbook.size)
            return false;
        const qint64 miniSectors = (qint64(workbook.size) + 63) / 64;
        if (miniFat.size() < miniSectors * 4)
            return false;
        for (qint64 i = 0; i < miniSectors; ++i) {
            const quint32 next = numberAt<quint32>(miniFat, 4 * i);
            if (next != (i + 1 < miniSectors ? quint32(i + 1) : endOfChain))
                return false;
        }
        return true;
    }
};

// A BIFF8 string at `at` in a record: a 16-bit count (8-bit for `shortCount`), the flags, the
// optional run count and extension size, the characters.
bool unicodeStringFits(QByteArrayView data, qsizetype at, bool shortCount = false)
{
    const qsizetype countSize = shortCount ? 1 : 2;
    if (at + countSize + 1 > data.size())
        return false;
    const qsizetype characters = shortCount ? quint8(data.at(at)) : numberAt<quint16>(data, at);
    const quint8 flags = quint8(data.at(at + countSize));
    const qsizetype head = countSize + 1 + ((flags & 0x08) ? 2 : 0) + ((flags & 0x04) ? 4 : 0);
    return at + head + characters * ((flags & 0x01) ? 2 : 1) <= data.size();
}

// `count` characters at `at`, one byte each (Latin-1) or two (UTF-16), added to `text`.
void appendCharacters(QString& text, QByteArrayView data, qsizetype at, qsizetype count, bool wide)
{
    if (!wide) {
        text.append(QLatin1StringView(data.constData() + at, count));
        return;
    }
    const qsizetype size = text.size();
    text.resize(size + count);
    std::memcpy(text.data() + size, data.constData() + at, size_t(count) * 2);
}

// Strings that may go on in the CONTINUE records after theirs (the shared strings of an SST
// record, a formula's text result): `count` strings from `at` in the first piece, each string's
// characters, runs and extension within the bytes, a continued string's flags read again at the
// boundary. The first string's characters go to `first` when it is given.
bool continuedStringsFit(const QList<QByteArrayView>& pieces, qsizetype at, quint32 count, QString* first = nullptr)
{
    qsizetype total = 0;
    for (const QByteArrayView piece : pieces)
        total += piece.size();
    // Each string takes three bytes at least.
    if (qint64(count) * 3 > total - at)
        return false;
    qsizetype piece = 0;
    // Moves to the next piece when this one is used up; false past the last.
    const auto ensure = [&](qsizetype need) {
        while (at >= pieces.at(piece).size()) {
            at -= pieces.at(piece).size();
            if (++piece >= pieces.size())
                return false;
        }
        return at + need <= pieces.at(piece).size();
    };
    for (quint32 i = 0; i < count; ++i) {
        if (!ensure(3))
            return false;
        const QByteArrayView data = pieces.at(piece);
        qsizetype characters = numberAt<quint16>(data, at);
        quint8 flags = quint8(data.at(at + 2));
        const qsizetype head = 3 + ((flags & 0x08) ? 2 : 0) + ((flags & 0x04) ? 4 : 0);
        if (!ensure(head))
            return false;
        const qsizetype runs = (flags & 0x08) ? numberAt<quint16>(data, at + 3) : 0;
        const qsizetype extension = (flags & 0x04) ? numberAt<quint32>(data, at + 3 + ((flags & 0x08) ? 2 : 0)) : 0;
        at += head;
        QString* text = i == 0 ? first : nullptr;
        if (text)
            text->reserve(characters);
        while (characters > 0) {
            if (at >= pieces.at(piece).size()) {
                // The characters go on in the next CONTINUE, after a flags byte of their own.
                if (!ensure(1))
                    return false;
                flags = quint8(pieces.at(piece).at(at));
                ++at;
            }
            const qsizetype width = (flags & 0x01) ? 2 : 1;
            const qsizetype here = std::min(characters, (pieces.at(piece).size() - at) / width);
            if (here == 0)
                return false;
            if (text)
                appendCharacters(*text, pieces.at(piece), at, here, width == 2);
            characters -= here;
            at += here * width;
        }
        at += runs * 4 + extension;
        if (at > total)
            return false;
    }
    return true;
}

// How freexl shows a number in a cell's format.
enum class NumberKind : quint8 { Number, Date, DateTime, Time };

// freexl's test of a format's text: counted anywhere in it, y, m and d with h make a date and
// time; y and m, or m and d, a date; h and m, or m and s, a time.
NumberKind kindOfFormat(const QString& code)
{
    int y = 0, m = 0, d = 0, h = 0, s = 0;
    for (const QChar c : code) {
        switch (c.unicode()) {
        case 'Y': case 'y': ++y; break;
        case 'M': case 'm': ++m; break;
        case 'D': case 'd': ++d; break;
        case 'H': case 'h': ++h; break;
        case 'S': case 's': ++s; break;
        default: break;
        }
    }
    if (y && m && d && h)
        return NumberKind::DateTime;
    if ((y && m) || (m && d))
        return NumberKind::Date;
    if ((h && m) || (m && s))
        return NumberKind::Time;
    return NumberKind::Number;
}

// A number in a date or time format as freexl gives a typed cell: "yyyy-MM-dd",
// "yyyy-MM-dd HH:mm:ss" or "HH:mm:ss". freexl counts the days on a calendar whose every fourth
// year is a leap year (1900 too, as the spreadsheet does), from 1900-01-01 as day 1, or from
// 1904-01-02 in the 1904 system, and rounds the time to the second.
QString dateText(double value, NumberKind kind, bool date1904)
{
    const double whole = std::floor(value);
    if (!std::isfinite(value) || whole < double(INT_MIN) || whole > double(INT_MAX))
        return numberText(value);
    const long seconds = std::lround(86400.0 * (value - whole));
    const QString time = QString::asprintf("%02ld:%02ld:%02ld", seconds / 3600, seconds % 3600 / 60, seconds % 60);
    if (kind == NumberKind::Time)
        return time;
    // The days after the first of January of a leap year, in cycles of four years.
    qint64 days = std::max(qint64(whole) - 1, qint64(0)) + (date1904 ? 1 : 0);
    qint64 year = (date1904 ? 1904 : 1900) + 4 * (days / 1461);
    days %= 1461;
    const bool leap = days < 366;
    if (!leap) {
        days -= 366;
        year += 1 + days / 365;
        days %= 365;
    }
    static constexpr int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int month = 0;
    for (; month < 11; ++month) {
        const int length = monthDays[month] + (month == 1 && leap ? 1 : 0);
        if (days < length)
            break;
        days -= length;
    }
    const QString date = QString::asprintf("%04lld-%02d-%02lld", year, month + 1, days + 1);
    return kind == NumberKind::DateTime ? date + u' ' + time : date;
}

enum RecordType : quint16 {
    Formula = 0x0006,
    MulRk = 0x00BD,
    MulBlank = 0x00BE,
    LabelSst = 0x00FD,
    Dimensions = 0x0200,
    Blank = 0x0201,
    Row = 0x0208,
    Number = 0x0203,
    Rk = 0x027E,
    Eof = 0x000A,
    DateMode = 0x0022,
    FilePass = 0x002F,
    Continue = 0x003C,
    Window1 = 0x003D,
    BoundSheet = 0x0085,
    Sst = 0x00FC,
    RString = 0x00D6,
    Xf = 0x00E0,
    BoolErr = 0x0205,
    Label = 0x0204,
    String = 0x0207,
    Array = 0x0221,
    Table = 0x0236,
    SharedFormula = 0x04BC,
    Format = 0x041E,
    Bof = 0x0809,
};

// An error as the office suite shows it, by its code in the file; an unknown code lands empty.
QStringView errorText(quint8 code)
{
    switch (code) {
    case 0x00: return u"#NULL!";
    case 0x07: return u"#DIV/0!";
    case 0x0F: return u"#VALUE!";
    case 0x17: return u"#REF!";
    case 0x1D: return u"#NAME?";
    case 0x24: return u"#NUM!";
    case 0x2A: return u"#N/A";
    default: return {};
    }
}

// What a workbook stream's records say, the records in it freexl cannot read, in runs, and the
// DIMENSIONS fields to be written over, shrunk to the cells.
struct XlsRecords {
    XlsWorkbook workbook;
    QList<RecordRun> unreadable;
    QList<StreamPatch> shrunk;
};

// The workbook stream's records in one pass: each record within the stream, the strings freexl
// decodes within their records, the records freexl cannot read, and, for the sheet read, the
// cells whose texts the records give. The stream is only read.
class WorkbookRecords {
public:
    explicit WorkbookRecords(const ReadLimits& limits) : limits_(limits) {}

    void read(QByteArrayView stream)
    {
        qsizetype at = 0;
        while (at + 4 <= stream.size()) {
            const quint16 type = numberAt<quint16>(stream, at);
            const quint16 length = numberAt<quint16>(stream, at + 2);
            if (at + 4 + length > stream.size())
                refuseDamaged();
            const QByteArrayView data = stream.sliced(at + 4, length);
            const qsizetype offset = at;
            at += 4 + length;
            if (type == Continue && !continued_.isEmpty()) {
                continued_ << data;
                continue;
            }
            endContinued();
            // A formula's text follows it, after the formula's shared or array part.
            if (textPending_ && type != String && type != SharedFormula && type != Array && type != Table
                && type != Continue)
                refuseDamaged();
            if (!unreadable(type, offset, 4 + qsizetype(length)))
                record(type, data, offset);
        }
        endContinued();
        if (textPending_)
            refuseDamaged();
        // A sheet's part the stream ends in.
        if (!outside_ && !inGlobals_)
            endSheetGrid();
    }

    XlsRecords take()
    {
        if (!sheetChosen_)
            chooseSheet();
        cells_.sort();
        return {{sheet_, std::move(cells_), gridCells_}, std::move(unreadable_), std::move(shrunk_)};
    }

private:
    struct Sheet {
        quint32 offset; // of its BOF record in the stream
        quint8 type;    // 0: a worksheet (or a dialog), else a chart, a macro sheet, a module
    };
    struct Place {
        quint32 row;
        quint16 column;
    };
    // Rows and columns from the first: one past the last of each.
    struct Grid {
        quint32 rows = 0;
        quint32 columns = 0;
    };
    // A DIMENSIONS record of the sheet's part: where its data begin in the stream, their layout,
    // and the grid it declares.
    struct DimensionsRecord {
        qsizetype at;
        bool wide;
        Grid grid;
    };

    const ReadLimits& limits_;
    QList<RecordRun> unreadable_;
    bool biff8_ = false;
    // freexl's view of the stream: a BOF outside a part begins one, an EOF ends it.
    bool outside_ = true;
    bool globalsSeen_ = false;
    bool inGlobals_ = false;
    bool inSheet_ = false; // in the part of the sheet read
    // Embedded substreams begun and not ended, hidden from freexl.
    qsizetype nested_ = 0;
    std::optional<quint16> activeTab_;
    QList<Sheet> sheets_;
    bool sheetChosen_ = false;
    quint16 sheet_ = 0;
    // The cells' formats (XF records) and the date formats among the FORMAT records.
    QList<quint16> xfFormats_;
    QHash<quint16, NumberKind> dateFormats_;
    bool date1904_ = false;
    // A record whose strings may go on in CONTINUE records, with those records.
    QList<QByteArrayView> continued_;
    qsizetype firstString_ = 0;
    quint32 strings_ = 0;
    // A formula whose text result is still to come, and its place when it is in the sheet read.
    bool textPending_ = false;
    std::optional<Place> textPlace_;
    XlsRecordCells cells_;
    // In a sheet's part: the grid its DIMENSIONS records declare, each record, and the grid its
    // cell records use.
    Grid declared_;
    QList<DimensionsRecord> dimensions_;
    Grid used_;
    qint64 gridCells_ = 0;
    QList<StreamPatch> shrunk_;

    void endContinued()
    {
        if (continued_.isEmpty())
            return;
        QString text;
        const bool fit = continuedStringsFit(continued_, firstString_, strings_, textPlace_ ? &text : nullptr);
        continued_.clear();
        if (!fit)
            refuseDamaged();
        if (textPlace_)
            cells_.add(textPlace_->row, textPlace_->column, text);
        textPlace_.reset();
    }

    void record(quint16 type, QByteArrayView data, qsizetype offset)
    {
        if (!outside_ && !inGlobals_)
            useCells(type, data);
        bool fits = true;
        switch (type) {
        case Bof: // the version of the part that follows
            biff8_ = data.size() >= 2 && numberAt<quint16>(data, 0) == 0x0600;
            if (outside_) {
                outside_ = false;
                beginPart(offset);
            }
            break;
        case Eof:
            if (!outside_ && !inGlobals_)
                endSheetGrid();
            outside_ = true;
            inGlobals_ = false;
            inSheet_ = false;
            break;
        case Dimensions:
            dimensions(data, offset + 4);
            break;
        case FilePass:
            // The records after it are encrypted: a password opens the workbook.
            refuseProtected();
        case Window1: // the first window's selected sheet
            if (!activeTab_ && data.size() >= 12)
                activeTab_ = numberAt<quint16>(data, 10);
            break;
        case BoundSheet:
            fits = biff8_ ? unicodeStringFits(data, 6, true)
                          : data.size() >= 7 && 7 + qsizetype(quint8(data.at(6))) <= data.size();
            if (fits)
                sheets_.append({numberAt<quint32>(data, 0), quint8(data.at(5))});
            break;
        case Xf:
            if (data.size() < 4)
                refuseDamaged();
            xfFormats_ << numberAt<quint16>(data, 2);
            break;
        case Format:
            fits = biff8_ ? unicodeStringFits(data, 2)
                          : data.size() >= 3 && 3 + qsizetype(quint8(data.at(2))) <= data.size();
            if (fits)
                addFormat(data);
            break;
        case DateMode:
            if (data.size() >= 2)
                date1904_ = numberAt<quint16>(data, 0) != 0;
            break;
        case Sst: // the total and the unique count, then the strings
            if (!biff8_)
                break;
            if (data.size() < 8)
                refuseDamaged();
            continued_ << data;
            firstString_ = 8;
            strings_ = numberAt<quint32>(data, 4);
            break;
        case Formula:
            formula(data);
            break;
        case String:
            formulaText(data);
            break;
        case BoolErr:
            truthOrError(data);
            break;
        case Label:
        case RString:
            fits = biff8_ ? unicodeStringFits(data, 6)
                          : data.size() >= 8 && 8 + qsizetype(numberAt<quint16>(data, 6)) <= data.size();
            break;
        default:
            break;
        }
        if (!fits)
            refuseDamaged();
    }

    // A BOF inside a sheet's part begins an embedded object's substream (a chart), which its own
    // EOF ends: freexl takes that EOF for the sheet's and then opens no workbook at all, and the
    // chart's records (the values it shows, cached as cell records, among them) are no cells of
    // the sheet. Each record of it is to be hidden from freexl, and is read by neither; the
    // records of a substream come one after another, and are kept as one run.
    bool unreadable(quint16 type, qsizetype offset, qsizetype size)
    {
        if (type == Bof && !outside_ && !inGlobals_)
            ++nested_;
        if (nested_ == 0)
            return false;
        if (type == Eof)
            --nested_;
        if (!unreadable_.isEmpty() && unreadable_.last().end == offset)
            unreadable_.last().end = offset + size;
        else
            unreadable_.append({offset, offset + size});
        return true;
    }

    // A sheet's DIMENSIONS record, its data at `at` in the stream: the first row and one past the
    // last (16 bits each before BIFF8, 32 since), the first column and one past the last. freexl
    // reads the two ends alone. A sheet may hold several; the largest counts.
    void dimensions(QByteArrayView data, qsizetype at)
    {
        if (inGlobals_)
            return;
        const bool wide = biff8_ && data.size() >= 12;
        if (!wide && data.size() < 8)
            return;
        const quint32 rows = wide ? numberAt<quint32>(data, 4) : numberAt<quint16>(data, 2);
        const quint16 columns = numberAt<quint16>(data, wide ? 10 : 6);
        declared_.rows = std::max(declared_.rows, rows);
        declared_.columns = std::max(declared_.columns, quint32(columns));
        dimensions_.append({at, wide, {rows, columns}});
    }

    // A cell record's place widens the grid its sheet uses: each begins with its row and its
    // column; a run of cells (MULRK, MULBLANK) ends with its last column. So does a row's own
    // record, which a formatted row without cells has: its row, and one past its last cell.
    void useCells(quint16 type, QByteArrayView data)
    {
        if (type == Row) {
            if (data.size() >= 6) {
                used_.rows = std::max(used_.rows, quint32(numberAt<quint16>(data, 0)) + 1);
                used_.columns = std::max(used_.columns, quint32(numberAt<quint16>(data, 4)));
            }
            return;
        }
        switch (type) {
        case Formula:
        case Blank:
        case Number:
        case Label:
        case BoolErr:
        case Rk:
        case LabelSst:
        case RString:
        case MulRk:
        case MulBlank: break;
        default: return;
        }
        const bool run = type == MulRk || type == MulBlank;
        if (data.size() < (run ? 6 : 4))
            return;
        const quint32 column = numberAt<quint16>(data, run ? data.size() - 2 : 2);
        used_.rows = std::max(used_.rows, quint32(numberAt<quint16>(data, 0)) + 1);
        used_.columns = std::max(used_.columns, column + 1);
    }

    // A sheet's part ended: the grid it declares lies within the limits and within the format's
    // grid. A grid larger than the cells the records hold (a sheet without cells may declare one
    // cell) is shrunk to them, its DIMENSIONS records written over, so that freexl allocates no
    // more: writers leave a row or a column too many, and the office suite opens such a file. The
    // grids of all sheets, which freexl allocates together, lie within the limit on them.
    void endSheetGrid()
    {
        constexpr quint32 formatRows = 65536;
        constexpr quint32 formatColumns = 256;
        if (declared_.rows > quint32(limits_.maxRows))
            refuseRows(limits_);
        if (declared_.columns > quint32(limits_.maxColumns))
            refuseColumns(limits_);
        if (declared_.rows > formatRows || declared_.columns > formatColumns)
            refuseDamaged();
        const Grid grid{std::min(declared_.rows, std::max(used_.rows, 1u)),
                        std::min(declared_.columns, std::max(used_.columns, 1u))};
        for (const DimensionsRecord& record : std::as_const(dimensions_))
            shrink(record, grid);
        gridCells_ += qint64(grid.rows) * grid.columns;
        if (gridCells_ > limits_.maxXlsGridCells)
            refuseXlsGrid(limits_);
        declared_ = {};
        dimensions_.clear();
        used_ = {};
    }

    // The record's ends written over with the grid's where it declares more.
    void shrink(const DimensionsRecord& record, const Grid& grid)
    {
        if (record.grid.rows > grid.rows) {
            shrunk_.append({record.at + (record.wide ? 4 : 2),
                            record.wide ? littleEndian(grid.rows) : littleEndian(quint16(grid.rows))});
        }
        if (record.grid.columns > grid.columns)
            shrunk_.append({record.at + (record.wide ? 10 : 6), littleEndian(quint16(grid.columns))});
    }

    // The first part holds the workbook's globals; each later one is a sheet's.
    void beginPart(qsizetype offset)
    {
        declared_ = {};
        dimensions_.clear();
        used_ = {};
        if (!globalsSeen_) {
            globalsSeen_ = true;
            inGlobals_ = true;
            return;
        }
        if (!sheetChosen_)
            chooseSheet();
        inSheet_ = sheet_ < sheets_.size() && sheets_.at(sheet_).offset == offset;
    }

    // The sheet the window names when it is a worksheet; else the first worksheet; else the
    // first sheet.
    void chooseSheet()
    {
        sheetChosen_ = true;
        qsizetype chosen = 0;
        if (activeTab_ && *activeTab_ < sheets_.size() && sheets_.at(*activeTab_).type == 0) {
            chosen = *activeTab_;
        } else {
            const auto worksheet = std::find_if(sheets_.cbegin(), sheets_.cend(), [](const Sheet& s) { return s.type == 0; });
            if (worksheet != sheets_.cend())
                chosen = worksheet - sheets_.cbegin();
        }
        // freexl counts its sheets in 16 bits.
        if (chosen > 0xFFFF)
            refuseDamaged();
        sheet_ = quint16(chosen);
    }

    // A format's text, for whether it shows dates; freexl keeps the first date format of each
    // number, up to 2048 of them.
    void addFormat(QByteArrayView data)
    {
        const quint16 number = numberAt<quint16>(data, 0);
        QString code;
        if (biff8_) {
            const quint8 flags = quint8(data.at(4));
            const qsizetype head = 5 + ((flags & 0x08) ? 2 : 0) + ((flags & 0x04) ? 4 : 0);
            appendCharacters(code, data, head, numberAt<quint16>(data, 2), flags & 0x01);
        } else {
            // Only the letters count: any code page keeps them as they are.
            code = QString::fromLatin1(data.constData() + 3, quint8(data.at(2)));
        }
        const NumberKind kind = kindOfFormat(code);
        if (kind != NumberKind::Number && dateFormats_.size() < 2048 && !dateFormats_.contains(number))
            dateFormats_.insert(number, kind);
    }

    NumberKind kindOfCell(quint16 xf) const
    {
        if (xf >= xfFormats_.size())
            return NumberKind::Number;
        // The spreadsheet's own numbers for its built-in date and time formats.
        const quint16 format = xfFormats_.at(xf);
        if (format >= 14 && format <= 17)
            return NumberKind::Date;
        if ((format >= 18 && format <= 21) || (format >= 45 && format <= 47))
            return NumberKind::Time;
        if (format == 22)
            return NumberKind::DateTime;
        return dateFormats_.value(format, NumberKind::Number);
    }

    // The row, the column, the cell's format, the last result (eight bytes), the options, the
    // formula's parsed form. The result is a number, or, where its last two bytes are FFFF, a
    // kind in its first byte: a text that a STRING record gives, a truth value, an error, an
    // empty text.
    void formula(QByteArrayView data)
    {
        if (data.size() < 20)
            refuseDamaged();
        const quint32 row = numberAt<quint16>(data, 0);
        const quint16 column = numberAt<quint16>(data, 2);
        const bool tagged = numberAt<quint16>(data, 12) == 0xFFFF;
        if (tagged && data.at(6) == 0) {
            textPending_ = true;
            if (inSheet_)
                textPlace_ = Place{row, column};
            return;
        }
        if (!inSheet_)
            return;
        if (!tagged) {
            const double value = numberAt<double>(data, 6);
            const NumberKind kind = kindOfCell(numberAt<quint16>(data, 4));
            cells_.add(row, column, kind == NumberKind::Number ? numberText(value) : dateText(value, kind, date1904_));
        } else if (data.at(6) == 1) {
            cells_.add(row, column, truthText(data.at(8) != 0));
        } else if (data.at(6) == 2) {
            cells_.add(row, column, errorText(quint8(data.at(8))));
        }
        // An empty text lands empty.
    }

    // A typed truth value or error: the row, the column, the cell's format, the value, and
    // whether the value is an error's code. freexl gives either as 1 or 0.
    void truthOrError(QByteArrayView data)
    {
        if (data.size() < 8)
            refuseDamaged();
        if (!inSheet_)
            return;
        const quint32 row = numberAt<quint16>(data, 0);
        const quint16 column = numberAt<quint16>(data, 2);
        const quint8 value = quint8(data.at(6));
        cells_.add(row, column, data.at(7) != 0 ? errorText(value) : truthText(value != 0));
    }

    // A formula's text result: the characters' count, the flags, the characters, which may go
    // on in CONTINUE records.
    void formulaText(QByteArrayView data)
    {
        if (!textPending_)
            refuseDamaged();
        textPending_ = false;
        if (data.size() < 2)
            refuseDamaged();
        const quint16 characters = numberAt<quint16>(data, 0);
        if (textPlace_ && characters > limits_.maxCellChars)
            refuseCellLength(limits_, qint64(textPlace_->row) + 1, qint64(textPlace_->column) + 1);
        if (!biff8_) {
            // A code page's bytes: checked, not read.
            textPlace_.reset();
            if (2 + qsizetype(characters) > data.size())
                refuseDamaged();
            return;
        }
        continued_ << data;
        firstString_ = 0;
        strings_ = 1;
    }
};

// The records of a workbook stream and what they say: the stream is only read, and the records
// freexl cannot read are given back, to be hidden where the sectors that hold them are known.
XlsRecords readXlsRecords(QByteArrayView stream, const ReadLimits& limits)
{
    WorkbookRecords records(limits);
    records.read(stream);
    return records.take();
}

} // namespace

XlsForFreexl checkXlsForFreexl(QByteArray bytes, const ReadLimits& limits)
{
    CompoundFile file(std::move(bytes));
    XlsForFreexl checked;
    // A compound file without a workbook freexl refuses by itself.
    if (const std::optional<QByteArray> stream = file.workbookStream()) {
        XlsRecords records = readXlsRecords(*stream, limits);
        file.hideFromFreexl(*stream, records.unreadable);
        for (const StreamPatch& patch : std::as_const(records.shrunk))
            file.writeIntoWorkbook(patch);
        checked.workbook = std::move(records.workbook);
    }
    checked.bytes = file.takeBytes();
    return checked;
}

} // namespace orb::sheetparts
