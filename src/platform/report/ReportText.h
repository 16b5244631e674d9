#pragma once

#include "platform/report/ReportTemplate.h"

#include <QFont>
#include <QStringList>

namespace orb {

// Fonts and line breaks of text objects. Lines are broken once, on a fixed high-resolution
// reference, so that a page breaks the same way in the preview, on the printer and in a PDF.
class ReportText {
public:
    // Space between a text's box and its lines, in mm.
    static constexpr double paddingX = 0.5;
    static constexpr double paddingY = 0.3;

    // The style's font; a family that is not installed becomes the default family, whose
    // glyphs give PDF files a correct text layer.
    static QFont font(const TextStyle& style);
    // The distance between two lines' tops, in mm.
    static double lineHeight(const TextStyle& style);
    // The lines a text shows in a box of the given width (mm): broken at the box's width when
    // the style wraps, else only at line feeds; one line cut with "…" when the style elides.
    static QStringList breakLines(const QString& text, const TextStyle& style, double width);
    // The width (mm) of the narrowest box that shows `text` on one line uncut: the text as
    // measured for the line breaks, and the padding.
    static double fittingWidth(const QString& text, const TextStyle& style);
};

} // namespace orb
