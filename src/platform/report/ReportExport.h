#pragma once

#include "platform/report/ReportLayout.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace orb {

// Prepared reports as files for other programs: the texts of each page as rows of cells. A row is
// the text items whose boxes start at the same height (within 0.1 mm), left to right; a text's
// lines are joined with a blank. Lines and pictures are left out.
class ReportExport {
public:
    enum class Format { Csv, Html, Text, Rtf };

    // The file types the preview offers, in the order of Format ("CSV文件 (*.csv)", …).
    static QStringList fileTypes();
    static QString extension(Format format); // ".csv"
    // The format of a file type of fileTypes(); Csv for one it does not know.
    static Format formatOfType(const QString& fileType);
    // The name with the format's extension appended, unless it already ends with it (any case).
    static QString withExtension(const QString& path, Format format);

    // The rows of one page, top to bottom.
    static QList<QStringList> rows(const PreparedPage& page);

    // The whole file. CSV: cells separated by ";", quoted where they hold ";", a quote or a line
    // break; text: cells separated by a TAB, a form feed between pages; both UTF-8 with a
    // byte-order mark and CR LF line ends. HTML: one table per page under `title`. RTF: one
    // table per page, a page break between them.
    static QByteArray csv(const PreparedReport& report);
    static QByteArray html(const PreparedReport& report, const QString& title);
    static QByteArray text(const PreparedReport& report);
    static QByteArray rtf(const PreparedReport& report);

    // The title an HTML file shows: the text of the template's title object (named "title" in
    // any case) on the first page, else the file's name without its extension.
    static QString titleOf(const PreparedReport& report, const QString& path);

    // Writes the report to `path` in the format: the file is complete before it replaces an
    // older one, and nothing is left behind when it cannot be written (UserRefusal).
    static void write(const PreparedReport& report, Format format, const QString& path);
    // The same from a report laid out as it is written, page by page; `progress` hears the
    // pages written so far.
    static void write(StreamedReport& report, Format format, const QString& path,
                      const std::function<void(int pagesDone)>& progress = {});
};

} // namespace orb
