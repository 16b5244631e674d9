#pragma once

#include "platform/report/ReportData.h"
#include "platform/report/ReportTemplate.h"

#include <QDateTime>
#include <QRectF>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

namespace orb {

struct DeferredText;

// One thing to draw on a prepared page, in mm from the paper's top left corner. It points into
// the template its report was prepared from, which the prepared report keeps.
struct ReportDrawItem {
    const ReportObject* object = nullptr;
    QRectF rect;       // a line runs from rect's top left to its bottom right
    QStringList lines; // a text's lines as they are shown
    // Set while the text shows TOTALPAGES# and the page count is not known yet: the lines are
    // then those of a count of 0 (as the page was measured) until fillPageCount.
    std::shared_ptr<const DeferredText> deferred = nullptr;

    // Where the text's line `index` stands (its full width inside the box).
    QRectF lineRect(int index) const;
};

struct PreparedPage {
    QVector<ReportDrawItem> items;
};

// Puts the page count into the page's texts that wait for it (each keeps its box).
void fillPageCount(PreparedPage& page, int totalPages, QStringList& warnings);

// A template laid out over its data: pages of draw items, ready for any painter.
struct PreparedReport {
    std::shared_ptr<const ReportTemplate> source;
    PageSetup page;
    QVector<PreparedPage> pages;
    QStringList warnings;

    // The pages as plain text: a line "page n" per page, then one line per text line shown,
    // headed by its object's name.
    QString textDump() const;
};

// No report goes beyond this many pages: past it prepareReport stops and throws UserRefusal.
constexpr int maxReportPages = 100000;
QString tooManyPagesText(); // 报表超过了100000页，没有生成。

// Lays a template out over the rows of `table` (master band) and `tableContact` (detail band),
// after putting `objectTexts` into the named text objects; each name the template lacks adds
// the warning "模板中没有对象：<name>". `now` gives DATE and TIME. Throws UserRefusal past maxReportPages.
PreparedReport prepareReport(ReportTemplate report, const ReportData& table,
                             const ReportData& tableContact, const ObjectTexts& objectTexts = {},
                             const QDateTime& now = {});

// Data the caller keeps for as long as a report over them is used, shared without a copy.
std::shared_ptr<const ReportData> borrowedData(const ReportData& data);

// A report laid out one page at a time. One pass counts the pages and keeps only where each page
// begins (its first row and the part of a band carried over), so any page is laid out again on
// its own when it is wanted and a report of thousands of pages never stands in memory whole.
// TOTALPAGES# is measured as 0 while the pass runs and filled in once the last page is known, so
// the pages are those of a layout that knew the count from the start. The data stay shared with
// the caller. Throws UserRefusal past maxReportPages (while counting).
class StreamedReport {
public:
    StreamedReport(ReportTemplate report, std::shared_ptr<const ReportData> table,
                   std::shared_ptr<const ReportData> tableContact = {},
                   const ObjectTexts& objectTexts = {}, const QDateTime& now = {});
    // A report already laid out, its pages held.
    explicit StreamedReport(PreparedReport prepared);
    ~StreamedReport();
    StreamedReport(const StreamedReport&) = delete;
    StreamedReport& operator=(const StreamedReport&) = delete;

    const ReportTemplate& source() const;
    const PageSetup& page() const;
    // The names missing from the template, then what the pass met so far.
    QStringList warnings() const;
    // Whether a text shows TOTALPAGES#.
    bool usesPageCount() const;

    bool counted() const;
    int pagesCounted() const; // pages known so far
    // Goes on counting for up to `pages` more pages; true when the last page is known.
    bool countOn(int pages);
    int pageCount(); // counts to the end first when needed
    // Counts to the end when a text needs the count (a pass over the pages will), a few pages at
    // a time with `between` heard after each few: a long count keeps the window painting.
    void countForPages(const std::function<void()>& between);

    // One page (from 0), its count filled in (counted to the end first when a text needs it).
    PreparedPage pageAt(int index);
    // One page as far as it is known now, for a look at it: counted up to it only; a text that
    // needs the page count shows "…" for it until the last page is known (then pageAt gives it).
    PreparedPage pageSoFar(int index);
    // Every page from `from` on, in order: laid out, handed to `visit` and let go, counting as it
    // goes (counted to the end first when a text needs the count). Stops when `visit` says false.
    using PageVisitor = std::function<bool(int index, PreparedPage& page)>;
    void forEachPage(const PageVisitor& visit, int from = 0);
    // Every page held at once: for small reports and for their callers that want them all.
    PreparedReport prepared();

private:
    struct State;
    std::unique_ptr<State> d_;
};

} // namespace orb
