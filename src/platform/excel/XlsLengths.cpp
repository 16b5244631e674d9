// The lengths freexl takes on trust, checked before it sees the file: the names in the compound
// file's directory, and the strings in the workbook's records. A length that reaches past its own
// entry or record makes freexl read past its buffers.

#include "platform/excel/SheetParts.h"

#include <QList>

#include <algorithm>
#include <cstring>
#include <optional>

namespace orb::sheetparts {

namespace {

constexpr quint32 endOfChain = 0xFFFFFFFE;

template <typename T>
T numberAt(const QByteArray& bytes, qsizetype at)
{
    T value;
    std::memcpy(&value, bytes.constData() + at, sizeof value);
    return value; // little-endian, as the machine
}

// The compound file's sectors: the FAT and the streams' chains through it.
class CompoundFile {
public:
    explicit CompoundFile(const QByteArray& bytes) : bytes_(bytes) {}

    // false: the header or the FAT points outside the file.
    bool readFat()
    {
        if (bytes_.size() < 512)
            return false;
        const quint16 shift = numberAt<quint16>(bytes_, 30);
        if (shift != 9 && shift != 12)
            return false;
        sectorSize_ = qsizetype(1) << shift;
        const qsizetype sectors = (bytes_.size() - 512 + sectorSize_ - 1) / sectorSize_;
        const quint32 fatSectors = numberAt<quint32>(bytes_, 44);
        if (fatSectors > quint32(sectors))
            return false;
        QList<quint32> fatChain;
        for (int i = 0; i < 109 && quint32(fatChain.size()) < fatSectors; ++i)
            fatChain << numberAt<quint32>(bytes_, 76 + 4 * i);
        quint32 difat = numberAt<quint32>(bytes_, 68);
        for (qsizetype steps = 0; quint32(fatChain.size()) < fatSectors; ++steps) {
            if (steps > sectors || !inFile(difat))
                return false;
            const qsizetype at = offsetOf(difat);
            for (qsizetype i = 0; i + 1 < sectorSize_ / 4 && quint32(fatChain.size()) < fatSectors; ++i)
                fatChain << numberAt<quint32>(bytes_, at + 4 * i);
            difat = numberAt<quint32>(bytes_, at + sectorSize_ - 4);
        }
        for (const quint32 sector : std::as_const(fatChain)) {
            if (!inFile(sector))
                return false;
            for (qsizetype i = 0; i < sectorSize_ / 4; ++i)
                fat_ << numberAt<quint32>(bytes_, offsetOf(sector) + 4 * i);
        }
        return true;
    }

    // The stream whose chain starts at `start`; false when the chain leaves the file or loops.
    bool stream(quint32 start, qint64 size, QByteArray& out) const
    {
        out.clear();
        if (size > bytes_.size())
            return false;
        quint32 sector = start;
        while (out.size() < size) {
            if (!inFile(sector) || sector >= quint32(fat_.size()))
                return false;
            out.append(bytes_.constData() + offsetOf(sector), sectorSize_);
            sector = fat_.at(sector);
        }
        out.truncate(size);
        return true;
    }
    // The whole chain, for the directory, whose size the header does not give.
    bool chain(quint32 start, QByteArray& out) const
    {
        out.clear();
        for (quint32 sector = start; sector != endOfChain;) {
            // A chain that loops would be longer than the file.
            if (out.size() >= bytes_.size() || !inFile(sector) || sector >= quint32(fat_.size()))
                return false;
            out.append(bytes_.constData() + offsetOf(sector), sectorSize_);
            sector = fat_.at(sector);
        }
        return true;
    }

private:
    const QByteArray& bytes_;
    qsizetype sectorSize_ = 512;
    QList<quint32> fat_;

    qsizetype offsetOf(quint32 sector) const { return 512 + qsizetype(sector) * sectorSize_; }
    bool inFile(quint32 sector) const { return offsetOf(sector) + sectorSize_ <= bytes_.size(); }
};

// A BIFF8 string at `at` in a record: a 16-bit count (8-bit for `shortCount`), the flags, the
// optional run count and extension size, the characters.
bool unicodeStringFits(const QByteArray& data, qsizetype at, bool shortCount = false)
{
    const qsizetype countSize = shortCount ? 1 : 2;
    if (at + countSize + 1 > data.size())
        return false;
    const qsizetype characters = shortCount ? quint8(data.at(at)) : numberAt<quint16>(data, at);
    const quint8 flags = quint8(data.at(at + countSize));
    const qsizetype head = countSize + 1 + ((flags & 0x08) ? 2 : 0) + ((flags & 0x04) ? 4 : 0);
    return at + head + characters * ((flags & 0x01) ? 2 : 1) <= data.size();
}

// Strings that may go on in the CONTINUE records after theirs (the shared strings of an SST
// record, a formula's text result): `count` strings from `at` in the first piece, each string's
// characters, runs and extension within the bytes, a continued string's flags read again at the
// boundary.
bool continuedStringsFit(const QList<QByteArray>& pieces, qsizetype at, quint32 count)
{
    qsizetype total = 0;
    for (const QByteArray& piece : pieces)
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
        const QByteArray& data = pieces.at(piece);
        qsizetype characters = numberAt<quint16>(data, at);
        quint8 flags = quint8(data.at(at + 2));
        const qsizetype head = 3 + ((flags & 0x08) ? 2 : 0) + ((flags & 0x04) ? 4 : 0);
        if (!ensure(head))
            return false;
        const qsizetype runs = (flags & 0x08) ? numberAt<quint16>(data, at + 3) : 0;
        const qsizetype extension = (flags & 0x04) ? numberAt<quint32>(data, at + 3 + ((flags & 0x08) ? 2 : 0)) : 0;
        at += head;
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
            characters -= here;
            at += here * width;
        }
        at += runs * 4 + extension;
        if (at > total)
            return false;
    }
    return true;
}

// The workbook's records: each within the stream, and the strings in those freexl decodes
// within their records.
bool recordsFit(const QByteArray& stream)
{
    bool biff8 = false;
    // A record whose strings may go on in CONTINUE records, with those records.
    QList<QByteArray> continued;
    qsizetype firstString = 0;
    quint32 strings = 0;
    const auto continuedFit = [&]() {
        const bool fit = continued.isEmpty() || continuedStringsFit(continued, firstString, strings);
        continued.clear();
        return fit;
    };
    qsizetype at = 0;
    while (at + 4 <= stream.size()) {
        const quint16 type = numberAt<quint16>(stream, at);
        const quint16 length = numberAt<quint16>(stream, at + 2);
        if (at + 4 + length > stream.size())
            return false;
        const QByteArray data = stream.mid(at + 4, length);
        at += 4 + length;
        if (type == 0x003C && !continued.isEmpty()) { // CONTINUE
            continued << data;
            continue;
        }
        if (!continuedFit())
            return false;
        bool fits = true;
        switch (type) {
        case 0x0809: // BOF: the version of the part that follows
            biff8 = data.size() >= 2 && numberAt<quint16>(data, 0) == 0x0600;
            break;
        case 0x00FC: // SST: the total and the unique count, then the strings
            if (!biff8)
                break;
            if (data.size() < 8)
                return false;
            continued << data;
            firstString = 8;
            strings = numberAt<quint32>(data, 4);
            break;
        case 0x0207: // STRING, a formula's text result
            if (!biff8)
                break;
            continued << data;
            firstString = 0;
            strings = 1;
            break;
        case 0x0204: // LABEL
        case 0x00D6: // RSTRING
            fits = biff8 ? unicodeStringFits(data, 6)
                         : data.size() >= 8 && 8 + qsizetype(numberAt<quint16>(data, 6)) <= data.size();
            break;
        case 0x041E: // FORMAT
            fits = biff8 ? unicodeStringFits(data, 2)
                         : data.size() >= 3 && 3 + qsizetype(quint8(data.at(2))) <= data.size();
            break;
        case 0x0085: // BOUNDSHEET
            fits = biff8 ? unicodeStringFits(data, 6, true)
                         : data.size() >= 7 && 7 + qsizetype(quint8(data.at(6))) <= data.size();
            break;
        default:
            break;
        }
        if (!fits)
            return false;
    }
    return continuedFit();
}

} // namespace

bool xlsLengthsHold(const QByteArray& bytes)
{
    CompoundFile file(bytes);
    if (!file.readFat())
        return false;
    QByteArray directory;
    if (!file.chain(numberAt<quint32>(bytes, 48), directory))
        return false;
    std::optional<std::pair<quint32, quint32>> workbook;
    for (qsizetype at = 0; at + 128 <= directory.size(); at += 128) {
        // The name: at most 32 UTF-16 characters with the terminating zero.
        const quint16 nameBytes = numberAt<quint16>(directory, at + 64);
        if (nameBytes > 64 || nameBytes % 2 != 0)
            return false;
        const QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(directory.constData() + at),
                                                std::max(0, nameBytes / 2 - 1));
        if (directory.at(at + 66) == 2 && !workbook
            && (name == QLatin1String("Workbook") || name == QLatin1String("Book")))
            workbook = {{numberAt<quint32>(directory, at + 116), numberAt<quint32>(directory, at + 120)}};
    }
    // A workbook in the mini stream, or none, freexl refuses by itself.
    const quint32 miniCutoff = numberAt<quint32>(bytes, 56);
    if (!workbook || workbook->second < miniCutoff)
        return true;
    QByteArray stream;
    return file.stream(workbook->first, workbook->second, stream) && recordsFit(stream);
}

} // namespace orb::sheetparts
