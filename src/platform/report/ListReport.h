#pragma once

#include "platform/report/ReportData.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportTemplate.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

namespace orb {

class Dataset;

// One column of a list printout or list export. A column without a field holds the running
// number of the row (1, 2, …); the width and alignment count for printouts only.
struct ListColumn {
    QString caption;
    QString field;
    double width = 0; // mm
    Qt::Alignment alignment = Qt::AlignLeft;
};

// 序号, the running number, centred.
ListColumn listNumberColumn(double width = 0);
// A column of a field, its caption given in UTF-8.
ListColumn listColumn(const char* caption, const char* field, double width = 0);

// A total under a list printout: its caption ("总金额:") and the field it adds up.
struct ListSum {
    QString caption;
    QString field;
};

// A list printout: the title, the columns left to right and the totals under the last row.
struct ListDefinition {
    QString title;
    QList<ListColumn> columns;
    QList<ListSum> sums;
};

// Lists print through the band report engine, so that they share its layout, renderer, preview
// and PDF output with the templates: A4 landscape, 10 mm margins; the title, the print date and
// the page number at the top of every page, the column headings on a tinted strip under them,
// one line per row with a grey rule, and the number of rows with the totals at the end.
class ListReport {
public:
    static constexpr const char* printDateCaption = "打印日期：";
    static constexpr const char* pageCaption = "页码：";
    static constexpr const char* countCaption = "总记录数:";

    // The band template of a list of `rowCount` rows: the running number's column is widened
    // where the largest number would not fit it (with no count, every column as given).
    static ReportTemplate toTemplate(const ListDefinition& list, int rowCount = 0);
    // The fields of the list's columns and totals, every row of the dataset in its current order
    // (a sort by a title click applies), read as a layout reaches them; the dataset's current
    // row does not move. The dataset must stay open while they are used; rows it no longer has
    // print empty.
    static ReportData dataOf(const ListDefinition& list, const Dataset& rows);
    // The same for the preview of 列表打印: a paged list's rows read beside the window (see
    // ReportRowsBeside), by the list's statement and the keys its rows have when this is called,
    // so that the window never waits for them; they print in the order the list had then. A list
    // that cannot be read so (held in memory, or inside a transaction, whose writes another
    // connection would not see) as dataOf() reads it.
    static ReportData dataBesideWindow(const ListDefinition& list, const Dataset& rows);
    // The list laid out page by page as it is wanted, its rows read as the pages reach them.
    static std::unique_ptr<StreamedReport> stream(const ListDefinition& list, const Dataset& rows,
                                                  const QDateTime& now = {});
    static std::unique_ptr<StreamedReport> streamBesideWindow(const ListDefinition& list,
                                                              const Dataset& rows,
                                                              const QDateTime& now = {});
    // The list laid out over the rows; `now` (the clock's when not given) is the print date.
    static PreparedReport prepare(const ListDefinition& list, const Dataset& rows,
                                  const QDateTime& now = {});
};

} // namespace orb
