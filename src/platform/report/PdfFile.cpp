/*
 * Writes a PDF to a device front to back, each page going out as soon as it ends, with TrueType
 * fonts embedded as subsets. Drawing calls append commands to a buffer held in memory for the open
 * page, while images are written to the device at first use. Glyphs are given codes as pages use
 * them, so the fonts, the resources shared by the pages and the page tree can only be written by
 * finish(). Until then they exist as object numbers reserved in advance, and the position of every
 * object is noted for the cross-reference table. The calls go in this order: constructor, then
 * beginPage(), drawing and endPage() for each page, then finish() once. A failed write, or a font
 * that cannot be embedded, ends in an exception.
 */
#include "platform/report/PdfFile.h"

#include <QDateTime>
#include <QFont>
#include <QIODevice>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <map>

namespace orb {

namespace {

// Reads outside the table give 0, so a short or absent font table reads as zeros and the callers
// need no bounds check of their own.
quint16 u16(const QByteArray& table, qsizetype at)
{
    if (at < 0 || at + 2 > table.size())
        return 0;
    return qFromBigEndian<quint16>(table.constData() + at);
}

quint32 u32(const QByteArray& table, qsizetype at)
{
    if (at < 0 || at + 4 > table.size())
        return 0;
    return qFromBigEndian<quint32>(table.constData() + at);
}

void putU16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToBigEndian(value, bytes);
    out.append(bytes, 2);
}

void putU32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

// The sum of the table's big-endian 32-bit words, wrapping at 2^32, as TrueType defines it. A last
// partial word is filled up with zero bytes: of 10 bytes, 8 are summed as two words and the last 2
// count as the high half of a third.
quint32 checksum(const QByteArray& data)
{
    quint32 sum = 0;
    const qsizetype whole = data.size() / 4 * 4;
    for (qsizetype i = 0; i < whole; i += 4)
        sum += qFromBigEndian<quint32>(data.constData() + i);
    if (whole < data.size()) {
        char last[4] = {0, 0, 0, 0};
        std::copy(data.constData() + whole, data.constData() + data.size(), last);
        sum += qFromBigEndian<quint32>(last);
    }
    return sum;
}

// Where each glyph's outline lies in `glyf`: numGlyphs + 1 offsets.
QList<quint32> glyphOffsets(const QByteArray& head, const QByteArray& loca, int glyphCount)
{
    QList<quint32> offsets;
    offsets.reserve(glyphCount + 1);
    // Field 50 of `head` tells the format: long entries are byte offsets, short ones hold half the
    // offset and are doubled here, so a stored 30 means byte 60.
    const bool longOffsets = u16(head, 50) == 1;
    for (int g = 0; g <= glyphCount; ++g)
        offsets.append(longOffsets ? u32(loca, 4 * g) : quint32(u16(loca, 2 * g)) * 2);
    return offsets;
}

// Numbers in a content stream: at most three decimals, no trailing zeros.
void putNumber(QByteArray& out, double value)
{
    // Rounding to whole thousandths first keeps the rest in integers. 1.05 becomes 1050: whole
    // part 1, fraction 50 cut to 5 with two digits left, so one zero is put before it and "1.05"
    // comes out.
    const qint64 thousandths = qRound64(value * 1000);
    if (thousandths % 1000 == 0) {
        out.append(QByteArray::number(thousandths / 1000));
        return;
    }
    // The sign is written apart because the whole part may be 0, which would lose it: -0.25 is
    // written as "-", "0", "." and "25".
    if (thousandths < 0)
        out.append('-');
    const qint64 magnitude = qAbs(thousandths);
    out.append(QByteArray::number(magnitude / 1000));
    out.append('.');
    qint64 fraction = magnitude % 1000;
    int digits = 3;
    // Ends because the fraction is not 0 here; whole numbers have returned above.
    while (fraction % 10 == 0) {
        fraction /= 10;
        --digits;
    }
    const QByteArray decimals = QByteArray::number(fraction);
    out.append(QByteArray(digits - decimals.size(), '0'));
    out.append(decimals);
}

// Numbers and an operator: "1 2 3 4 re".
void putOperation(QByteArray& out, std::initializer_list<double> numbers, const char* op)
{
    for (const double number : numbers) {
        putNumber(out, number);
        out.append(' ');
    }
    out.append(op);
    out.append('\n');
}

// Four hex digits of the low 16 bits, the form of both a two-byte character code and a UTF-16
// unit.
void putHex4(QByteArray& out, quint32 glyph)
{
    static const char digits[] = "0123456789ABCDEF";
    const char hex[4] = {digits[(glyph >> 12) & 15], digits[(glyph >> 8) & 15], digits[(glyph >> 4) & 15],
                         digits[glyph & 15]};
    out.append(hex, 4);
}

// Only the three colour components, each 0 to 1; the alpha goes through Data::setAlpha().
void putColour(QByteArray& out, const QColor& colour, const char* op)
{
    putOperation(out, {colour.redF(), colour.greenF(), colour.blueF()}, op);
}

// zlib's fastest level for the pages: a page's drawing commands repeat so much that it packs them
// nearly as small as its default level, in a third of the time a long report spends on it.
constexpr int pageCompression = 1;

QByteArray deflated(const QByteArray& data, int level = -1)
{
    QByteArray packed = qCompress(data, level);
    return packed.remove(0, 4); // qCompress's own length; the rest is a zlib stream
}

// A PDF string for the info dictionary: UTF-16 with its byte-order mark, as hex.
QByteArray textString(const QString& text)
{
    QByteArray out("<FEFF");
    for (const QChar c : text)
        putHex4(out, c.unicode());
    out.append('>');
    return out;
}

// A font's PostScript-style name: its family's letters and digits, or a stand-in.
QByteArray baseName(const QRawFont& font, int index)
{
    QByteArray name;
    // PDF names cannot hold every character as it is, so only ASCII letters and digits stay: "My
    // Font 2" gives "MyFont2". A family named wholly in Chinese leaves nothing and becomes "Font1"
    // for index 1.
    for (const QChar c : font.familyName())
        if (c.unicode() < 128 && c.isLetterOrNumber())
            name.append(char(c.unicode()));
    if (name.isEmpty())
        name = "Font" + QByteArray::number(index);
    return name;
}

} // namespace

namespace pdf {

// Builds a font file holding only the given glyphs and the parts they need. Glyph i of the result
// is glyphs[i], which lets the PDF use its character codes as glyph numbers directly. The result
// is empty when a needed table is absent or too short; finish() turns that into an exception.
QByteArray trueTypeSubset(const QRawFont& font, const QList<quint32>& glyphs)
{
    const QByteArray head = font.fontTable("head");
    const QByteArray hhea = font.fontTable("hhea");
    const QByteArray maxp = font.fontTable("maxp");
    const QByteArray hmtx = font.fontTable("hmtx");
    const QByteArray loca = font.fontTable("loca");
    const QByteArray glyf = font.fontTable("glyf");
    // The minimum sizes cover the fixed fields that are read below and overwritten in the copies.
    if (head.size() < 54 || hhea.size() < 36 || maxp.size() < 6 || hmtx.isEmpty() || loca.isEmpty() || glyf.isEmpty())
        return {};
    const int glyphCount = u16(maxp, 4);
    const int metricsCount = qMax(1, int(u16(hhea, 34)));
    const QList<quint32> offsets = glyphOffsets(head, loca, glyphCount);
    // The outline's bytes, or nothing for a glyph that is out of range, has no outline (such as a
    // space) or whose offsets do not fit the table. Such a glyph still keeps its place in the
    // subset.
    const auto outline = [&](quint32 g) -> QByteArray {
        if (g >= quint32(glyphCount) || offsets[g] >= offsets[g + 1] || offsets[g + 1] > quint32(glyf.size()))
            return {};
        return glyf.mid(offsets[g], offsets[g + 1] - offsets[g]);
    };

    // The glyphs in the order asked for, then the parts composite glyphs are made of, each part's
    // number rewritten to its place in the subset.
    QList<quint32> order(glyphs.begin(), glyphs.end());
    QHash<quint32, quint16> placeOf;
    for (qsizetype i = 0; i < order.size(); ++i)
        placeOf.insert(order[i], quint16(i));
    QByteArray newGlyf;
    QByteArray newLoca;
    QByteArray newHmtx;
    // The list grows while it is walked: parts appended below are reached later in this same loop,
    // so composites made of composites are resolved too.
    for (qsizetype i = 0; i < order.size() && i < 0xFFFF; ++i) {
        const quint32 g = order[i];
        QByteArray data = outline(g);
        // A negative contour count marks a composite glyph; its parts follow the 10-byte header.
        // The data is a copy, so rewriting the part numbers leaves the source table as it is.
        if (data.size() >= 10 && qint16(u16(data, 0)) < 0) {
            qsizetype at = 10;
            for (int guard = 0; guard < 256 && at + 4 <= data.size(); ++guard) {
                const quint16 flags = u16(data, at);
                const quint16 part = u16(data, at + 2);
                auto place = placeOf.constFind(part);
                // A part not yet in the subset goes to the end. With the order {0, 50} and glyph
                // 50 made of part 7, part 7 gets place 2, the order becomes {0, 50, 7} and the
                // reference in glyph 50 is changed from 7 to 2.
                if (place == placeOf.cend()) {
                    place = placeOf.insert(part, quint16(order.size()));
                    order.append(part);
                }
                qToBigEndian<quint16>(*place, data.data() + at + 2);
                // Steps over the flags and part number (4 bytes) and the two arguments, which are
                // words if bit 0x0001 is set and bytes otherwise. Then comes an optional
                // transform: one scale (2 bytes), separate x and y scales (4) or a full matrix
                // (8). Bit 0x0020 says that another part follows; a wrong step here would read the
                // next part from the middle of this one.
                at += 4 + ((flags & 0x0001) ? 4 : 2);
                if (flags & 0x0008)
                    at += 2;
                else if (flags & 0x0040)
                    at += 4;
                else if (flags & 0x0080)
                    at += 8;
                if (!(flags & 0x0020))
                    break;
            }
        }
        // The start is noted before the outline is added, so a glyph without one has the same
        // start as its successor, which is how TrueType marks it empty. Padding keeps each start
        // on a multiple of 4: after a 10-byte outline at 0 the next one starts at 12.
        putU32(newLoca, quint32(newGlyf.size()));
        newGlyf.append(data);
        while (newGlyf.size() % 4)
            newGlyf.append('\0');
        // Glyphs past the last full metric share its advance, and their left bearings stand in a
        // plain array after the metrics. With 3 metrics, glyph 5 takes its advance from byte 8 and
        // its bearing from byte 12 + 2 * 2 = 16. The subset gets a full pair for every glyph
        // instead.
        const int metric = qMin(int(g), metricsCount - 1);
        putU16(newHmtx, u16(hmtx, 4 * metric));
        putU16(newHmtx, g < quint32(metricsCount) ? u16(hmtx, 4 * g + 2)
                                                  : u16(hmtx, 4 * metricsCount + 2 * (g - metricsCount)));
    }
    // One offset more than there are glyphs, so that the last outline has an end.
    putU32(newLoca, quint32(newGlyf.size()));
    const quint16 subsetCount = quint16(qMin<qsizetype>(order.size(), 0xFFFF));

    QByteArray newHhea = hhea;
    // The metrics count in `hhea` equals the glyph count, since each glyph was given a full pair
    // above.
    qToBigEndian<quint16>(subsetCount, newHhea.data() + 34);
    QByteArray newMaxp = maxp;
    qToBigEndian<quint16>(subsetCount, newMaxp.data() + 4);
    QByteArray newHead = head;
    qToBigEndian<quint32>(0, newHead.data() + 8);  // checkSumAdjustment, set below
    qToBigEndian<quint16>(1, newHead.data() + 50); // long offsets

    // The map sorts by tag, the order the table directory must have; capitals sort before small
    // letters, so "OS/2" comes first.
    std::map<QByteArray, QByteArray> tables{{"head", newHead}, {"hhea", newHhea}, {"maxp", newMaxp},
                                            {"hmtx", newHmtx}, {"loca", newLoca}, {"glyf", newGlyf}};
    // The hinting tables are carried over whole where the font has them, since the outlines keep
    // their instructions.
    for (const char* optional : {"cvt ", "fpgm", "prep", "OS/2"}) {
        const QByteArray table = font.fontTable(optional);
        if (!table.isEmpty())
            tables.emplace(QByteArray(optional), table);
    }

    const quint16 tableCount = quint16(tables.size());
    quint16 power = 1;
    quint16 selector = 0;
    // The directory's search fields need the largest power of two not above the table count. With
    // 10 tables it is 8 and the selector 3, giving a search range of 128 and a remainder of 160 -
    // 128 = 32.
    while (power * 2 <= tableCount) {
        power *= 2;
        ++selector;
    }
    QByteArray out;
    putU32(out, 0x00010000);
    putU16(out, tableCount);
    putU16(out, power * 16);
    putU16(out, selector);
    putU16(out, tableCount * 16 - power * 16);
    // The first table follows the 12-byte header and one 16-byte entry per table. Each offset is
    // rounded up to a multiple of 4 exactly as the tables are padded below; the two must agree.
    quint32 offset = 12 + 16 * tableCount;
    qsizetype headAt = 0;
    for (const auto& [tag, table] : tables) {
        out.append(tag);
        putU32(out, checksum(table));
        putU32(out, offset);
        putU32(out, quint32(table.size()));
        if (tag == "head")
            headAt = offset;
        offset += (quint32(table.size()) + 3) / 4 * 4;
    }
    for (const auto& [tag, table] : tables) {
        out.append(table);
        while (out.size() % 4)
            out.append('\0');
    }
    // Must come last: the sum is taken over the finished file while this field is still 0, and the
    // value stored makes the whole font add up to the constant TrueType prescribes.
    qToBigEndian<quint32>(0xB1B0AFBAu - checksum(out), out.data() + headAt + 8);
    return out;
}

// Turns the font's character map round, for text search and copying. Where several characters
// share a glyph, the first one found is kept, and glyphs that no character maps to are absent from
// the result.
QHash<quint32, char32_t> charactersOfGlyphs(const QRawFont& font, const QList<quint32>& glyphs)
{
    const QSet<quint32> wanted(glyphs.begin(), glyphs.end());
    QHash<quint32, char32_t> found;
    const auto take = [&](char32_t c, quint32 g) {
        if (g != 0 && wanted.contains(g) && !found.contains(g))
            found.insert(g, c);
    };
    const QByteArray cmap = font.fontTable("cmap");
    qsizetype format4 = -1;
    qsizetype format12 = -1;
    const int subtables = u16(cmap, 2);
    for (int i = 0; i < subtables; ++i) {
        const quint16 platform = u16(cmap, 4 + 8 * i);
        const quint16 encoding = u16(cmap, 6 + 8 * i);
        const qsizetype at = u32(cmap, 8 + 8 * i);
        // Only Unicode subtables count; the codes of other encodings would be wrong as characters.
        const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        if (!unicode || at <= 0 || at >= cmap.size())
            continue;
        if (u16(cmap, at) == 12 && format12 < 0)
            format12 = at;
        else if (u16(cmap, at) == 4 && format4 < 0)
            format4 = at;
    }
    // Format 12 is preferred because it reaches characters above U+FFFF, which format 4 cannot
    // hold.
    if (format12 >= 0) {
        const quint32 groups = u32(cmap, format12 + 12);
        for (quint32 i = 0; i < groups && format12 + 16 + 12 * qsizetype(i) + 12 <= cmap.size(); ++i) {
            const qsizetype at = format12 + 16 + 12 * qsizetype(i);
            const quint32 first = u32(cmap, at);
            // The cap at the last Unicode character bounds the loop below whatever the table
            // holds; a group whose end lies before its start yields nothing.
            const quint32 last = qMin<quint32>(u32(cmap, at + 4), 0x10FFFF);
            const quint32 glyph = u32(cmap, at + 8);
            for (quint32 c = first; c <= last && c >= first; ++c)
                take(char32_t(c), glyph + (c - first));
        }
    } else if (format4 >= 0) {
        // The table stores twice the segment count. Four parallel arrays follow: ends, two bytes
        // of padding, starts, deltas and range offsets.
        const int segments = u16(cmap, format4 + 6) / 2;
        const qsizetype ends = format4 + 14;
        const qsizetype starts = ends + 2 * segments + 2;
        const qsizetype deltas = starts + 2 * segments;
        const qsizetype ranges = deltas + 2 * segments;
        for (int s = 0; s < segments; ++s) {
            const quint16 first = u16(cmap, starts + 2 * s);
            const quint16 last = u16(cmap, ends + 2 * s);
            const quint16 delta = u16(cmap, deltas + 2 * s);
            const quint16 range = u16(cmap, ranges + 2 * s);
            // 0xFFFF is left out: it only closes the table's last segment.
            for (quint32 c = first; c <= last && c != 0xFFFF; ++c) {
                quint16 glyph = 0;
                if (range == 0) {
                    // The delta is added modulo 65536, which is how it expresses negative steps:
                    // character 65 with delta 65507 gives glyph 36.
                    glyph = quint16(c + delta);
                } else {
                    // A range offset counts from the position of its own entry, hence the entry's
                    // address in the sum. A 0 found there means no glyph and must not have the
                    // delta added.
                    glyph = u16(cmap, ranges + 2 * s + range + 2 * (c - first));
                    if (glyph != 0)
                        glyph = quint16(glyph + delta);
                }
                take(char32_t(c), glyph);
            }
        }
    }
    return found;
}

} // namespace pdf

// One face of a font file embedded once, whatever sizes and synthesized styles use it.
struct EmbeddedFont {
    QRawFont font;
    QByteArray name; // /F1, /F2, …
    // Reserved when the font is first used, so that the resources can name it; its body is written
    // by finish().
    int object = 0;
    // The glyphs used, numbered in the order met (0 is the font's .notdef): the PDF's character
    // codes and the subset's glyph numbers.
    QList<quint32> glyphOfCode{0};
    QList<quint16> codeOfGlyph; // by the font's own glyph number; 0: not used yet

    // The glyph's code in the PDF, given at its first use: the first glyph met gets 1, the next
    // new one 2. Glyphs outside the font, or new ones once the 16-bit codes run out, give 0 and
    // show as .notdef.
    quint16 codeOf(quint32 glyph)
    {
        if (glyph >= quint32(codeOfGlyph.size()))
            return 0;
        quint16& code = codeOfGlyph[glyph];
        if (code == 0 && glyph != 0 && glyphOfCode.size() < 0xFFFF) {
            code = quint16(glyphOfCode.size());
            glyphOfCode.append(glyph);
        }
        return code;
    }
};

// A font as a glyph run brings it: its face, its size, and what Qt synthesizes for it.
struct FontUse {
    QRawFont font;
    // An index into Data::fonts, which stays right when that list grows.
    int embedded = 0;
    double size = 0;
    bool bold = false;   // drawn again half a line's thickness to the left
    bool italic = false; // slanted by 0.3
    double lineThickness = 0;
};

// The state behind PdfFile: what has been written, the resources gathered over all pages, and the
// open page.
struct PdfFile::Data {
    QIODevice& out;
    double unitsPerInch;
    // Bytes written since the header, and so the position of the next object. All output has to
    // pass through write(), or the offsets in the cross-reference table would be off.
    qint64 written = 0;
    QList<qint64> offsets{0}; // of each object, from 1
    int pagesObject = 0;
    int resourcesObject = 0;
    QList<int> pageObjects;
    QString creator;

    QList<EmbeddedFont> fonts;
    QList<FontUse> uses;
    QHash<qint64, QPair<QByteArray, int>> images; // by the image's cache key: name, object
    QHash<int, QPair<QByteArray, int>> alphas;     // ExtGState by alpha 0–255

    QByteArray page;
    QSizeF pageSize;
    bool inPage = false;
    // What the page's graphics state holds now.
    QColor fill;
    QColor stroke;
    // -1 equals no real width, so a page's first line sets its own.
    double lineWidth = -1;
    int alpha = 255;

    Data(QIODevice& device, double dpi) : out(device), unitsPerInch(dpi) {}

    void write(const QByteArray& bytes)
    {
        if (out.write(bytes) != bytes.size())
            throw std::runtime_error("write failed");
        written += bytes.size();
    }

    // Hands out a number before the object is written, so that others can refer to it: each page
    // names the page tree and the resources long before they exist. The offset stays -1 until
    // beginObject() sets it.
    int reserveObject()
    {
        offsets.append(-1);
        return int(offsets.size() - 1);
    }

    void beginObject(int number)
    {
        offsets[number] = written;
        write(QByteArray::number(number) + " 0 obj\n");
    }

    void writeObject(int number, const QByteArray& body)
    {
        beginObject(number);
        write(body);
        write("\nendobj\n");
    }

    // The length is that of the data as stored, after compression. The dictionary entries passed
    // in begin with a space.
    void writeStream(int number, const QByteArray& dictionary, const QByteArray& data)
    {
        beginObject(number);
        write("<<" + dictionary + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n");
        write(data);
        write("\nendstream\nendobj\n");
    }

    // The alpha of a colour, through a graphics state when it is not opaque.
    void setAlpha(int a)
    {
        if (a == alpha)
            return;
        // Each alpha value gets one state for the whole document, its object written by finish().
        // Returning to opaque needs a state as well, because the last one set stays in force on
        // the page.
        auto it = alphas.find(a);
        if (it == alphas.end())
            it = alphas.insert(a, {"/GA" + QByteArray::number(a), reserveObject()});
        page.append(it->first + " gs\n");
        alpha = a;
    }

    void setFill(const QColor& colour)
    {
        setAlpha(colour.alpha());
        // rgb() leaves the alpha out, so setAlpha() has to run before this early return. An
        // invalid colour, as at the start of a page, reads as black, hence the check that one has
        // been set.
        if (colour.rgb() == fill.rgb() && fill.isValid())
            return;
        putColour(page, colour, "rg");
        fill = colour;
    }

    void setStroke(const QColor& colour, double width)
    {
        setAlpha(colour.alpha());
        if (!(colour.rgb() == stroke.rgb() && stroke.isValid())) {
            putColour(page, colour, "RG");
            stroke = colour;
        }
        if (width != lineWidth) {
            putOperation(page, {width}, "w");
            lineWidth = width;
        }
    }

    // Finds or adds the entry for this font at this size. Sizes and synthesized styles of one face
    // get entries of their own that share one EmbeddedFont, so the face is embedded once. The
    // reference holds only until the next entry is added. Throws Unsupported for a font that
    // canDraw() refuses.
    FontUse& useOf(const QRawFont& font)
    {
        for (FontUse& use : uses)
            if (use.font == font)
                return use;
        if (!PdfFile::canDraw(font))
            throw Unsupported("font without TrueType outlines");
        const QByteArray head = font.fontTable("head");
        int embedded = -1;
        // The names alone could be shared by different font files; comparing the `head` table as
        // well tells those apart.
        for (int i = 0; i < fonts.size(); ++i)
            if (fonts[i].font.familyName() == font.familyName() && fonts[i].font.styleName() == font.styleName()
                && fonts[i].font.fontTable("head") == head) {
                embedded = i;
                break;
            }
        if (embedded < 0) {
            EmbeddedFont added;
            added.font = font;
            added.name = "/F" + QByteArray::number(fonts.size() + 1);
            added.object = reserveObject();
            added.codeOfGlyph.resize(u16(font.fontTable("maxp"), 4));
            fonts.append(added);
            embedded = int(fonts.size() - 1);
        }
        // As Qt's FreeType engine decides: a bold or italic asked of a face that has none.
        const quint16 macStyle = u16(head, 44);
        const QByteArray os2 = font.fontTable("OS/2");
        const bool fixedPitch = u32(font.fontTable("post"), 12) != 0;
        FontUse use;
        use.font = font;
        use.embedded = embedded;
        use.size = font.pixelSize();
        // Bold is imitated only if it was asked for and neither the style bits nor the weight
        // class (below 700) says the face is bold already. Fixed-pitch faces and those without an
        // `OS/2` table are left as they are.
        use.bold = font.weight() >= QFont::Bold && !(macStyle & 1) && !fixedPitch && !os2.isEmpty()
            && u16(os2, 4) < 700;
        use.italic = font.style() != QFont::StyleNormal && !(macStyle & 2);
        use.lineThickness = font.lineThickness();
        uses.append(use);
        return uses.last();
    }
};

// Writes at once, so the device must be open by now. The four bytes above 127 in the second line
// tell transfer programs that the file is binary.
PdfFile::PdfFile(QIODevice& out, double unitsPerInch) : d_(std::make_unique<Data>(out, unitsPerInch))
{
    d_->write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    d_->pagesObject = d_->reserveObject();
    d_->resourcesObject = d_->reserveObject();
}

PdfFile::~PdfFile() = default;

void PdfFile::setCreator(const QString& creator)
{
    d_->creator = creator;
}

// Looks only at small tables and the glyph locations, so callers can ask before drawing; useOf()
// applies the same test and throws.
bool PdfFile::canDraw(const QRawFont& font)
{
    if (!font.isValid())
        return false;
    const QByteArray os2 = font.fontTable("OS/2");
    // fsType 0x0002: the maker allows no embedding at all.
    if (os2.size() >= 10 && (u16(os2, 8) & 0x000F) == 0x0002)
        return false;
    // Glyph locations are what TrueType outlines have and other kinds lack (the outlines
    // themselves, megabytes for a Chinese font, are read when the file is finished).
    return !font.fontTable("loca").isEmpty() && font.fontTable("head").size() >= 54
        && font.fontTable("maxp").size() >= 6;
}

// Starts with an empty buffer, so a page before it must have been closed by endPage(). The
// remembered state is reset because each page begins with PDF's defaults, whatever the last one
// set.
void PdfFile::beginPage(const QSizeF& sizePoints)
{
    Data& d = *d_;
    d.page.clear();
    d.page.reserve(1 << 16);
    d.pageSize = sizePoints;
    d.inPage = true;
    d.fill = QColor();
    d.stroke = QColor();
    d.lineWidth = -1;
    d.alpha = 255;
    // Maps the caller's units, with y running down from the top, to points with y running up. At
    // 96 units per inch on a page 842 points high the scale is 0.75, and y = 96 lands at 842 - 72
    // = 770.
    const double scale = 72.0 / d.unitsPerInch;
    putOperation(d.page, {scale, 0, 0, -scale, 0, sizePoints.height()}, "cm");
    d.page.append("0 J\n");
}

void PdfFile::fillRect(const QRectF& rect, const QColor& colour)
{
    Data& d = *d_;
    d.setFill(colour);
    putOperation(d.page, {rect.left(), rect.top(), rect.width(), rect.height()}, "re f");
}

void PdfFile::strokeLine(const QPointF& from, const QPointF& to, const QColor& colour, double width)
{
    Data& d = *d_;
    d.setStroke(colour, width);
    putOperation(d.page, {from.x(), from.y()}, "m");
    putOperation(d.page, {to.x(), to.y()}, "l S");
}

// Each glyph is placed at its own position, the point on its baseline. Empty lists, or lists of
// different lengths, draw nothing.
void PdfFile::drawGlyphs(const QRawFont& font, const QList<quint32>& glyphs, const QList<QPointF>& at,
                         const QColor& colour)
{
    if (glyphs.isEmpty() || glyphs.size() != at.size())
        return;
    Data& d = *d_;
    // Both references stay valid to the end, as nothing below adds to the lists of fonts or uses.
    const FontUse& use = d.useOf(font);
    EmbeddedFont& embedded = d.fonts[use.embedded];
    // The font's own advances, in 1/1000 of its size, as the widths written for it say.
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
    d.setFill(colour);
    QByteArray& out = d.page;
    const auto run = [&](double shift) {
        out.append("BT\n" + embedded.name + ' ');
        putOperation(out, {use.size}, "Tf");
        qsizetype i = 0;
        while (i < glyphs.size()) {
            // One line of glyphs on one baseline: its start, then the glyphs with the moves that
            // differ from the advances.
            const double y = at[i].y();
            // The -1 turns the letters upright again after the page's flip. The 0.3 moves a point
            // to the right by 0.3 of its height above the baseline, which makes the slant.
            putOperation(out, {1, 0, use.italic ? 0.3 : 0, -1, at[i].x() + shift, y}, "Tm");
            out.append("[<");
            double pen = at[i].x(); // where the reader's pen stands
            for (; i < glyphs.size() && qAbs(at[i].y() - y) < 0.001; ++i) {
                const double gap = at[i].x() - pen;
                // The pen is not corrected for a small difference, so such differences add up and
                // are made good once they pass 0.005.
                if (qAbs(gap) > 0.005) {
                    out.append("> ");
                    // TJ numbers are thousandths of the font size and move the pen back, hence the
                    // minus: a gap of 2 at size 10 is written as -200.
                    putNumber(out, -gap * 1000 / use.size);
                    out.append(" <");
                    pen = at[i].x();
                }
                putHex4(out, embedded.codeOf(glyphs[i]));
                pen += advances.value(i).x();
            }
            out.append(">] TJ\n");
        }
        out.append("ET\n");
    };
    run(0);
    if (use.bold) {
        // The second stroke of a synthesized bold is no text of its own.
        out.append("/Span << /ActualText <> >> BDC\n");
        run(-0.5 * use.lineThickness);
        out.append("EMC\n");
    }
}

void PdfFile::drawImage(const QRectF& target, const QImage& image)
{
    if (image.isNull() || target.isEmpty())
        return;
    Data& d = *d_;
    // An image drawn again, on this page or a later one, refers to the object written the first
    // time.
    auto it = d.images.find(image.cacheKey());
    if (it == d.images.end()) {
        const int object = d.reserveObject();
        const QByteArray name = "/Im" + QByteArray::number(d.images.size() + 1);
        const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
        QByteArray pixels;
        pixels.reserve(qsizetype(rgb.width()) * rgb.height() * 3);
        // Copied row by row because QImage pads its rows to 4 bytes: 5 pixels take 15 bytes of a
        // 16-byte row, and PDF expects no padding.
        for (int y = 0; y < rgb.height(); ++y)
            pixels.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 3);
        const QByteArray size = " /Width " + QByteArray::number(rgb.width()) + " /Height "
            + QByteArray::number(rgb.height()) + " /BitsPerComponent 8 /Filter /FlateDecode";
        QByteArray mask;
        // PDF keeps transparency apart from the colours, in a grey image of the same size that the
        // colour image names as its soft mask.
        if (image.hasAlphaChannel()) {
            const QImage alpha = image.convertToFormat(QImage::Format_Alpha8);
            QByteArray alphas;
            for (int y = 0; y < alpha.height(); ++y)
                alphas.append(reinterpret_cast<const char*>(alpha.constScanLine(y)), alpha.width());
            const int maskObject = d.reserveObject();
            d.writeStream(maskObject, " /Type /XObject /Subtype /Image /ColorSpace /DeviceGray" + size, deflated(alphas));
            mask = " /SMask " + QByteArray::number(maskObject) + " 0 R";
        }
        d.writeStream(object, " /Type /XObject /Subtype /Image /ColorSpace /DeviceRGB" + size + mask, deflated(pixels));
        it = d.images.insert(image.cacheKey(), {name, object});
    }
    // q and Q confine the matrix to the image, so the state remembered for the page still holds
    // afterwards. PDF draws an image into a unit square with its top at 1; the negative height and
    // the bottom edge as origin put that top at target.top().
    d.page.append("q\n");
    putOperation(d.page, {target.width(), 0, 0, -target.height(), target.left(), target.bottom()}, "cm");
    d.page.append(it->first + " Do Q\n");
}

void PdfFile::endPage()
{
    Data& d = *d_;
    // Without an open page nothing happens, so finish() can call this whether or not the last page
    // was closed.
    if (!d.inPage)
        return;
    d.inPage = false;
    const int content = d.reserveObject();
    d.writeStream(content, " /Filter /FlateDecode", deflated(d.page, pageCompression));
    const int pageObject = d.reserveObject();
    QByteArray page = "<< /Type /Page /Parent " + QByteArray::number(d.pagesObject) + " 0 R /MediaBox [0 0 ";
    putNumber(page, d.pageSize.width());
    page.append(' ');
    putNumber(page, d.pageSize.height());
    page.append("] /Resources " + QByteArray::number(d.resourcesObject) + " 0 R /Contents "
                + QByteArray::number(content) + " 0 R >>");
    d.writeObject(pageObject, page);
    d.pageObjects.append(pageObject);
    d.page.clear();
    // Gives the buffer's memory back.
    d.page.squeeze();
}

// Writes everything that had to wait for the last page, then the table that makes the objects
// findable. It has to be called explicitly, since the destructor does not do it, and nothing may
// be drawn after it. If it throws, the device already holds part of a file.
void PdfFile::finish()
{
    Data& d = *d_;
    endPage();

    QByteArray fontResources;
    for (const EmbeddedFont& font : d.fonts) {
        const QList<quint32>& glyphs = font.glyphOfCode;
        const QByteArray program = pdf::trueTypeSubset(font.font, glyphs);
        if (program.isEmpty())
            throw Unsupported("font tables unreadable");
        // Six capitals and a plus sign before the name mark a font as a subset.
        const QByteArray name = "ORBAAA+" + baseName(font.font, int(&font - d.fonts.constData()) + 1);

        const int fileObject = d.reserveObject();
        // /Length1 is the font's size before compression.
        d.writeStream(fileObject, " /Length1 " + QByteArray::number(program.size()) + " /Filter /FlateDecode",
                      deflated(program));

        const QByteArray head = font.font.fontTable("head");
        const QByteArray hhea = font.font.fontTable("hhea");
        // From the font's own units to thousandths of its size: with 2048 units per em, an ascent
        // of 1900 becomes 927.734. The lower limit of 1 keeps a zero in the table from dividing.
        const double perUnit = 1000.0 / qMax<int>(1, u16(head, 18));
        const auto metric = [&](const QByteArray& table, qsizetype at) {
            QByteArray number;
            // Read as signed, because the descent and the box's lower left corner are often
            // negative.
            putNumber(number, qint16(u16(table, at)) * perUnit);
            return number;
        };
        const auto scaled = [&](qsizetype at) { return metric(head, at); };
        const int descriptor = d.reserveObject();
        d.writeObject(descriptor, "<< /Type /FontDescriptor /FontName /" + name + " /Flags 4 /FontBBox [" + scaled(36)
                                      + ' ' + scaled(38) + ' ' + scaled(40) + ' ' + scaled(42) + "] /ItalicAngle 0 /Ascent " + metric(hhea, 4) + " /Descent " + metric(hhea, 6)
                                      + " /CapHeight " + metric(hhea, 4)
                                      + " /StemV 80 /FontFile2 " + QByteArray::number(fileObject) + " 0 R >>");

        // Widths from the font's own metrics, in runs of consecutive glyphs.
        const QList<QPointF> advances = font.font.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
        // The advances come at the font's pixel size: 8 at 16 pixels is a width of 500. One array
        // starting at code 0 suffices, since the codes have no gaps.
        const double toThousandths = 1000.0 / qMax(1.0, font.font.pixelSize());
        QByteArray widths = "[0 [";
        for (const QPointF& advance : advances) {
            putNumber(widths, advance.x() * toThousandths);
            widths.append(' ');
        }
        widths.append("]]");
        const int cidFont = d.reserveObject();
        // The identity mappings hold because codeOf() numbers the glyphs in the order in which
        // trueTypeSubset() places them.
        d.writeObject(cidFont, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name
                                   + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                                     " /FontDescriptor "
                                   + QByteArray::number(descriptor) + " 0 R /CIDToGIDMap /Identity /DW 1000 /W "
                                   + widths + " >>");

        // What each glyph stands for, so the text can be found and copied.
        const QHash<quint32, char32_t> characters = pdf::charactersOfGlyphs(font.font, glyphs);
        QList<quint32> mapped; // codes
        // Code 0, .notdef, stands for no character and is passed over.
        for (qsizetype code = 1; code < glyphs.size(); ++code)
            if (characters.contains(glyphs[code]))
                mapped.append(quint32(code));
        QByteArray cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                          "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                          "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                          "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
        // A bfchar section may hold at most 100 entries, so 250 characters go out as 100, 100 and
        // 50.
        for (qsizetype from = 0; from < mapped.size(); from += 100) {
            const qsizetype count = qMin<qsizetype>(100, mapped.size() - from);
            cmap.append(QByteArray::number(count) + " beginbfchar\n");
            for (qsizetype i = from; i < from + count; ++i) {
                cmap.append('<');
                putHex4(cmap, mapped[i]);
                cmap.append("> <");
                const char32_t c = characters.value(glyphs[mapped[i]]);
                // Characters above U+FFFF are written as a UTF-16 surrogate pair: U+20000 gives
                // D840 and DC00.
                if (c > 0xFFFF) {
                    putHex4(cmap, 0xD800 + ((c - 0x10000) >> 10));
                    putHex4(cmap, 0xDC00 + ((c - 0x10000) & 0x3FF));
                } else {
                    putHex4(cmap, c);
                }
                cmap.append(">\n");
            }
            cmap.append("endbfchar\n");
        }
        cmap.append("endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n");
        const int toUnicode = d.reserveObject();
        d.writeStream(toUnicode, " /Filter /FlateDecode", deflated(cmap));

        d.writeObject(font.object, "<< /Type /Font /Subtype /Type0 /BaseFont /" + name
                                       + " /Encoding /Identity-H /DescendantFonts [" + QByteArray::number(cidFont)
                                       + " 0 R] /ToUnicode " + QByteArray::number(toUnicode) + " 0 R >>");
        fontResources.append(font.name + ' ' + QByteArray::number(font.object) + " 0 R ");
    }

    // One dictionary serves all pages: each page object names its reserved number, so it must list
    // every font, image and alpha used anywhere.
    QByteArray resources = "<< /ProcSet [/PDF /Text /ImageB /ImageC] /Font << " + fontResources + ">>";
    if (!d.images.isEmpty()) {
        resources.append(" /XObject << ");
        for (const auto& [name, object] : std::as_const(d.images))
            resources.append(name + ' ' + QByteArray::number(object) + " 0 R ");
        resources.append(">>");
    }
    if (!d.alphas.isEmpty()) {
        resources.append(" /ExtGState << ");
        for (auto it = d.alphas.cbegin(); it != d.alphas.cend(); ++it) {
            QByteArray state = "<< /Type /ExtGState /ca ";
            // The same opacity for filling (ca) and stroking (CA): alpha 128 is written as 0.502.
            putNumber(state, it.key() / 255.0);
            state.append(" /CA ");
            putNumber(state, it.key() / 255.0);
            state.append(" >>");
            d.writeObject(it->second, state);
            resources.append(it->first + ' ' + QByteArray::number(it->second) + " 0 R ");
        }
        resources.append(">>");
    }
    resources.append(" >>");
    d.writeObject(d.resourcesObject, resources);

    QByteArray kids;
    for (const int page : std::as_const(d.pageObjects))
        kids.append(QByteArray::number(page) + " 0 R ");
    d.writeObject(d.pagesObject, "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(d.pageObjects.size())
                                     + " >>");
    const int catalog = d.reserveObject();
    d.writeObject(catalog, "<< /Type /Catalog /Pages " + QByteArray::number(d.pagesObject) + " 0 R >>");
    const int info = d.reserveObject();
    d.writeObject(info, "<< /Creator " + textString(d.creator) + " /Producer " + textString(d.creator)
                            + " /CreationDate (D:"
                            + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1()
                            + "Z) >>");

    // Taken before the table is written, because startxref must give the position of the table's
    // first byte.
    const qint64 xref = d.written;
    QByteArray table = "xref\n0 " + QByteArray::number(d.offsets.size()) + "\n0000000000 65535 f \n";
    // Every entry must be exactly 20 bytes, as readers compute an entry's place from its object
    // number; the space before the line break belongs to that. An object at byte 15 reads
    // "0000000015 00000 n ". Entry 0 is the head of the free list, written above.
    for (qsizetype i = 1; i < d.offsets.size(); ++i)
        table.append(QByteArray::number(qMax<qint64>(0, d.offsets[i])).rightJustified(10, '0') + " 00000 n \n");
    table.append("trailer\n<< /Size " + QByteArray::number(d.offsets.size()) + " /Root " + QByteArray::number(catalog)
                 + " 0 R /Info " + QByteArray::number(info) + " 0 R >>\nstartxref\n" + QByteArray::number(xref)
                 + "\n%%EOF\n");
    d.write(table);
}

} // namespace orb
