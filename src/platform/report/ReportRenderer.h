#pragma once

#include "platform/report/ReportLayout.h"

#include <QImage>
#include <QPageLayout>

#include <functional>

class QPainter;

namespace orb {

// A found text on a page: `length` characters from `start` of line `line` of item `item`.
struct ReportHighlight {
    int item = 0;
    int line = 0;
    int start = 0;
    int length = 0;
    bool current = false; // the hit the user stands on
};

// Paints prepared pages on any painter: a PDF writer, a printer, an image.
class ReportRenderer {
public:
    // Paints one page with the paper's top left corner at the painter's origin, at the
    // resolution of the painter's device.
    static void paintPage(QPainter& painter, const PreparedReport& report, int page,
                          const QVector<ReportHighlight>& highlights = {});
    static void paintPage(QPainter& painter, const PreparedPage& page,
                          const QVector<ReportHighlight>& highlights = {});
    // One page as a picture of the given resolution.
    static QImage pageImage(const PreparedReport& report, int page, double pixelsPerMm,
                            const QVector<ReportHighlight>& highlights = {});
    static QImage pageImage(const PageSetup& paper, const PreparedPage& page, double pixelsPerMm,
                            const QVector<ReportHighlight>& highlights = {});
    // Writes every page to a PDF file. The old file stays whole until the new one is complete.
    // Throws UserRefusal when the file cannot be written.
    static void writePdf(const PreparedReport& report, const QString& path);
    // The same from a report laid out as it is written: the pages are laid out on the calling
    // thread (which reads the rows) and painted, the document ended and the file closed on a
    // thread of their own, a few pages between them at a time; `progress` hears the pages
    // written so far, on the calling thread, between pages and while the file is ended.
    static void writePdf(StreamedReport& report, const QString& path,
                         const std::function<void(int pagesDone)>& progress = {});
    // The template's paper and orientation, for a printer or a PDF writer; the margins are
    // already part of the pages.
    static QPageLayout pageLayout(const PageSetup& page);
};

} // namespace orb
