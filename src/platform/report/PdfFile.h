#pragma once

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <QSizeF>

#include <memory>
#include <stdexcept>

class QIODevice;

namespace orb {

// A PDF written page by page for the report printouts, where a printout of a whole team list runs
// to thousands of pages: each page's drawing goes out as soon as the page ends, its text as one
// string of glyphs per run with only the moves that differ from the font's own advances, and the
// TrueType fonts are embedded with only the glyphs used (glyph numbers kept, text extractable).
// Coordinates are device units of `unitsPerInch` from the page's top left, y down, as a painter
// on a PDF writer of that resolution has them.
//
// Draws what reports draw: filled rectangles, lines, glyph runs of TrueType fonts (bold and italic
// synthesized as Qt synthesizes them) and pictures. Anything else is refused with
// PdfFile::Unsupported before a byte of the page is written, so the caller can write the document
// another way.
class PdfFile {
public:
    struct Unsupported : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    PdfFile(QIODevice& out, double unitsPerInch);
    ~PdfFile();
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    void setCreator(const QString& creator);

    // Whether a glyph run of this font can be drawn (TrueType outlines that may be embedded).
    static bool canDraw(const QRawFont& font);

    void beginPage(const QSizeF& sizePoints);
    void fillRect(const QRectF& rect, const QColor& colour);
    // A line with flat ends; `width` in device units.
    void strokeLine(const QPointF& from, const QPointF& to, const QColor& colour, double width);
    // Glyphs of one font in one colour, each at its place on the baseline.
    void drawGlyphs(const QRawFont& font, const QList<quint32>& glyphs, const QList<QPointF>& at,
                    const QColor& colour);
    void drawImage(const QRectF& target, const QImage& image);
    void endPage();
    // The fonts, the page tree and the cross-reference table. Throws Unsupported where a font
    // cannot be embedded after all.
    void finish();

private:
    struct Data;
    std::unique_ptr<Data> d_;
};

namespace pdf {

// A TrueType font cut down to the glyphs given, glyph i of the subset being glyphs[i] (the parts
// of composite glyphs follow them). Empty where the tables are not those of a TrueType font.
QByteArray trueTypeSubset(const QRawFont& font, const QList<quint32>& glyphs);

// The characters a font's own character map gives each of these glyphs (the first one found).
QHash<quint32, char32_t> charactersOfGlyphs(const QRawFont& font, const QList<quint32>& glyphs);

} // namespace pdf

} // namespace orb
