/*
 * Runs the modal report preview: the page on show is laid out and painted into a label, while the
 * remaining pages are counted in short slices from the event loop. When a layout throws
 * ReportRowsPending, the page asked for or the stalled count is noted in wantedPage_ or
 * countWaits_, and goOn takes both up again after the rows signal that they have settled. Find,
 * print, PDF and export walk the pages inside withProgress, which holds passRunning_ so that
 * slices and arriving rows keep off until passEnded. Handlers send their exceptions to tell, where
 * a DbError closes the window for good through rowsFailed_.
 */
#include "platform/report/ReportPreview.h"

#include "platform/db/DbError.h"
#include "platform/excel/ListExport.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportRowsBeside.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WorkProgress.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTimer>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace orb {

namespace {

// Both fitted zooms are stored as item data beside the real percentages and are not positive,
// which is how eventFilter tells a zoom that depends on the window's size from a fixed one.
constexpr int zoomWholePage = 0;
constexpr int zoomPageWidth = -1;

void releaseFreedMemory()
{
#ifdef __GLIBC__
    // glibc keeps freed heap memory for later allocations; this asks it to give what it can back
    // to the system. With other C libraries the function does nothing.
    malloc_trim(0);
#endif
}

} // namespace

// Wraps a finished report as a streamed one, so that paging, find and output have a single path
// for both.
ReportPreview::ReportPreview(PreparedReport report, QWidget* parent)
    : ReportPreview(std::make_shared<StreamedReport>(std::move(report)), parent)
{
}

ReportPreview::ReportPreview(std::shared_ptr<StreamedReport> report, QWidget* parent)
    : QDialog(parent)
    , report_(std::move(report))
{
    setWindowTitle(QStringLiteral("报表预览"));
    setModal(true);

    firstButton = named(new QPushButton(QStringLiteral("首页")), "firstButton");
    priorButton = named(new QPushButton(QStringLiteral("上一页")), "priorButton");
    pageLabel = named(new QLabel, "pageLabel");
    pageLabel->setAlignment(Qt::AlignCenter);
    nextButton = named(new QPushButton(QStringLiteral("下一页")), "nextButton");
    lastButton = named(new QPushButton(QStringLiteral("末页")), "lastButton");
    zoomBox = named(new QComboBox, "zoomBox");
    zoomBox->addItem(QStringLiteral("整页"), zoomWholePage);
    zoomBox->addItem(QStringLiteral("页宽"), zoomPageWidth);
    for (int percent : {50, 75, 100, 150, 200, 400})
        zoomBox->addItem(QStringLiteral("%1%").arg(percent), percent);
    findEdit = named(new QLineEdit, "findEdit");
    findEdit->setMaximumWidth(scaledWidth(160, findEdit));
    findButton = named(new QPushButton(QStringLiteral("查找")), "findButton");
    printButton = named(new QPushButton(QStringLiteral("打印")), "printButton");
    pdfButton = named(new QPushButton(QStringLiteral("另存为PDF")), "pdfButton");
    exportButton = named(new QPushButton(QStringLiteral("导出")), "exportButton");
    closeButton = named(new QPushButton(QStringLiteral("关闭")), "closeButton");
    // Push buttons in a QDialog are auto-default, so Enter in the find box would click one of them
    // besides starting the search through returnPressed.
    for (QPushButton* button : {firstButton, priorButton, nextButton, lastButton, findButton,
                                printButton, pdfButton, exportButton, closeButton})
        button->setAutoDefault(false);

    auto* tools = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{firstButton, priorButton, pageLabel,
                                                      nextButton, lastButton, zoomBox, findEdit,
                                                      findButton})
        tools->addWidget(w);
    tools->addStretch();
    tools->addWidget(printButton);
    tools->addWidget(pdfButton);
    tools->addWidget(exportButton);
    tools->addWidget(closeButton);

    pageView = named(new QLabel, "pageView");
    pageView->setAlignment(Qt::AlignCenter);
    scrollArea = named(new QScrollArea, "scrollArea");
    scrollArea->setWidget(pageView);
    // The label fills the viewport when the page is smaller, which lets its alignment centre the
    // page; a larger pixmap makes the area scroll.
    scrollArea->setWidgetResizable(true);
    scrollArea->setAlignment(Qt::AlignCenter);
    scrollArea->setBackgroundRole(QPalette::Dark);
    scrollArea->viewport()->installEventFilter(this);

    statusLine = named(new QLabel, "statusLine");
    statusLine->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(scrollArea, 1);
    layout->addWidget(statusLine);

    connect(firstButton, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(priorButton, &QPushButton::clicked, this, [this] { showPage(page_ - 1); });
    connect(nextButton, &QPushButton::clicked, this, [this] { showPage(page_ + 1); });
    // The last page's index is known only after the whole count, so that runs first. The counting
    // can throw, and an exception must not leave a slot.
    connect(lastButton, &QPushButton::clicked, this, [this] {
        try {
            countToTheEnd(lastButton->text());
            showPage(report_->pageCount() - 1);
        } catch (const std::exception& e) {
            tell(e);
        }
    });
    // activated fires for the user's choice only, so setting the index further down does not paint
    // before a page has been laid out.
    connect(zoomBox, &QComboBox::activated, this, [this] { render(); });
    connect(findButton, &QPushButton::clicked, this, &ReportPreview::findButtonClick);
    connect(findEdit, &QLineEdit::returnPressed, this, &ReportPreview::findButtonClick);
    connect(printButton, &QPushButton::clicked, this, &ReportPreview::printButtonClick);
    connect(pdfButton, &QPushButton::clicked, this, &ReportPreview::pdfButtonClick);
    connect(exportButton, &QPushButton::clicked, this, &ReportPreview::exportButtonClick);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    // Open showing the whole width of the page: at 100 % where the desktop has the room.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QMargins margins = layout->contentsMargins();
    // Everything the window needs across besides the page: layout margins, the scroll area's frame
    // on both sides, the vertical scroll bar and 2 pixels to spare.
    const int chrome = margins.left() + margins.right() + 2 * scrollArea->frameWidth()
                       + scrollArea->verticalScrollBar()->sizeHint().width() + 2;
    const Opening start = opening(report_->page().paperSize().width() * logicalDpiX() / 25.4, chrome,
                                  screen ? screen->availableGeometry() : QRect(0, 0, 820, 640));
    resize(start.size);
    // The zoom must stand before showPage, because render takes its scale from the box.
    zoomBox->setCurrentIndex(zoomBox->findData(start.actualSize ? 100 : zoomPageWidth));

    // The first page is laid out before any counting slice; the zero timer below fires only once
    // the event loop runs, so the window need not wait for the count.
    showPage(0);
    if (report_->counted())
        showStatus();
    else
        QTimer::singleShot(0, this, &ReportPreview::countSlice);
}

// Counts for about 40 ms, then queues itself again until the last page is known. It stops without
// a new timer when rows are missing, and goOn calls it again after they have settled.
void ReportPreview::countSlice()
{
    if (rowsFailed_)
        return;
    // A pass with its progress dialog lets events in: it counts as it goes, so wait for it.
    if (passRunning_) {
        // A zero timer would spin through the event loop for as long as the pass runs.
        QTimer::singleShot(100, this, &ReportPreview::countSlice);
        return;
    }
    // Pages are counted in short slices between events: the window repaints and answers.
    QElapsedTimer slice;
    slice.start();
    try {
        // The clock is read only between batches of 20 pages, so a slice can overrun by one batch,
        // but each slice tries at least one and the count moves on.
        while (!report_->countOn(20) && slice.elapsed() < 40) {
        }
    } catch (const ReportRowsPending& pending) {
        // Counted on once the rows have come.
        countWaits_ = true;
        showCount();
        awaitRows(pending);
        return;
    } catch (const std::exception& e) {
        tell(e);
        return;
    }
    showCount();
    if (!report_->counted()) {
        QTimer::singleShot(0, this, &ReportPreview::countSlice);
        return;
    }
    // Replaces the counting message that showCount left in the status line with the report's
    // warnings.
    showStatus();
    // The page was laid out while the total was unknown, so a total printed on it is out of date.
    // Laying it out again now also clears shownBeforeCount_, as the count is complete.
    if (shownBeforeCount_ && report_->usesPageCount())
        showPage(page_);
}

void ReportPreview::showCount()
{
    const int count = report_->pagesCounted();
    const bool counted = report_->counted();
    // With nothing counted yet this reads "0 / 0…"; the ellipsis goes once the count is complete.
    const QString text = QStringLiteral("%1 / %2%3").arg(count ? page_ + 1 : 0).arg(count)
                             .arg(counted ? QString() : QStringLiteral("…"));
    pageLabel->setText(text);
    // Room for the widest counter shown so far: the label only grows.
    pageLabel->setMinimumWidth(qMax(pageLabel->minimumWidth(),
                                    pageLabel->fontMetrics().horizontalAdvance(text) + 4));
    firstButton->setEnabled(page_ > 0);
    priorButton->setEnabled(page_ > 0);
    // While the count runs, the last page counted may not be the last of the report, so next and
    // last stay enabled; showPage counts further when it has to.
    nextButton->setEnabled(page_ + 1 < count || !counted);
    lastButton->setEnabled(page_ + 1 < count || !counted);
    if (!counted)
        statusLine->setText(QStringLiteral("正在排版：已排%1页").arg(count));
}

ReportPreview::~ReportPreview() = default;

// An A4 page, 210 mm wide, is 793.7 pixels at 96 dpi and rounds up to 794; with a chrome of 40 the
// window wants 834. A free desktop of 1920 x 1040 gives 834 x 936 at 100 %, one only 800 wide
// gives 800 and the page-width zoom.
ReportPreview::Opening ReportPreview::opening(double pageWidth, int chrome, const QRect& desktop)
{
    const int wanted = int(std::ceil(pageWidth)) + chrome;
    const bool room = wanted <= desktop.width();
    return {QSize(room ? wanted : desktop.width(), desktop.height() * 9 / 10), room};
}

// Lays out the page at a zero-based index and makes it current. With 37 pages counted, index 45
// asks for 45 - 37 + 1 = 9 more; if the report ends before that, the index is clamped to the last
// page. A negative index becomes 0. Counter and image are refreshed on every outcome, so after a
// failure the former page is simply drawn again.
void ReportPreview::showPage(int index)
{
    try {
        // A page past those counted so far is counted up to first.
        while (index >= report_->pagesCounted() && !report_->countOn(index - report_->pagesCounted() + 1)) {
        }
        const int page = qBound(0, index, qMax(0, report_->pagesCounted() - 1));
        // Shown at once; a page count it shows comes once the last page is known.
        PreparedPage laidOut = report_->pageSoFar(page);
        // The members change only after pageSoFar has returned, so page_ and shown_ still belong
        // together when the layout throws.
        page_ = page;
        shownBeforeCount_ = !report_->counted();
        shown_ = std::move(laidOut);
        wantedPage_ = -1;
    } catch (const ReportRowsPending& pending) {
        // The page on show stays until the rows of the one asked for have come.
        wantedPage_ = index;
        awaitRows(pending);
    } catch (const std::exception& e) {
        tell(e);
    }
    showCount();
    render();
}

void ReportPreview::awaitRows(const ReportRowsPending& pending)
{
    // The page and the count can wait for the same rows; a second connection would run rowsCame
    // twice for one signal. The slot is a member function because Qt cannot recognise a repeated
    // lambda as the same connection.
    if (pending.rows)
        connect(pending.rows.data(), &ReportRowsBeside::settled, this, &ReportPreview::rowsCame,
                Qt::UniqueConnection);
}

void ReportPreview::rowsCame()
{
    // A pass with its progress dialog takes the rows itself; the preview goes on after it.
    if (passRunning_ || rowsFailed_)
        return;
    // During a pass this point is not reached, and passEnded queues goOn in its place, so the
    // signal is not lost.
    goOn();
}

void ReportPreview::goOn()
{
    if (rowsFailed_)
        return;
    // The page the user is waiting for goes before the background count.
    if (wantedPage_ >= 0)
        showPage(wantedPage_);
    if (countWaits_) {
        // Cleared before the call, because countSlice sets it again when it meets the next rows
        // that are missing.
        countWaits_ = false;
        countSlice();
    }
}

// Called from scope guards, possibly while an exception unwinds, so the waiting work is queued for
// the event loop and not run here. It is const, with passRunning_ mutable, because the const
// report() is a pass too.
void ReportPreview::passEnded() const
{
    passRunning_ = false;
    if (wantedPage_ >= 0 || countWaits_)
        QTimer::singleShot(0, const_cast<ReportPreview*>(this), &ReportPreview::goOn);
}

void ReportPreview::tell(const std::exception& e)
{
    // The rows stopped coming (a lost connection, a server gone silent): the report is not left
    // on show as though it were whole. The preview closes and the failure is told once, over the
    // window it was opened from.
    if (!dynamic_cast<const DbError*>(&e)) {
        // Other failures, such as a file that cannot be written, leave the report intact, so the
        // preview stays open.
        reportError(this, e);
        return;
    }
    if (rowsFailed_)
        return;
    // Set before the window closes and the message appears: events handled meanwhile could
    // otherwise resume the count or the waiting page, or tell the failure a second time.
    rowsFailed_ = true;
    reject();
    reportError(parentWidget(), e);
}

double ReportPreview::pixelsPerMm() const
{
    const double screen = logicalDpiX() / 25.4;
    const QSizeF paper = report_->page().paperSize();
    // Room for the page inside the scroll area, less a margin and a scroll bar.
    const QSize room = scrollArea->viewport()->size() - QSize(24, 24);
    switch (const int zoom = zoomBox->currentData().toInt()) {
    case zoomWholePage:
        return qMax(0.1, qMin(room.width() / paper.width(), room.height() / paper.height()));
    case zoomPageWidth:
        // The scroll bar's width is left free in advance, so that its appearing does not push the
        // page past the viewport's edge.
        return qMax(0.1, (room.width() - scrollArea->verticalScrollBar()->sizeHint().width())
                             / paper.width());
    default:
        return screen * zoom / 100.0;
    }
}

// Paints the page already held in shown_ without laying it out again, so a change of zoom, size or
// highlights costs only the painting.
void ReportPreview::render()
{
    if (report_->pagesCounted() == 0) {
        pageView->clear();
        return;
    }
    QVector<ReportHighlight> marks;
    for (int i = 0; i < hits_.size(); ++i)
        if (hits_[i].page == page_) {
            ReportHighlight mark = hits_[i].at;
            // Compared by index in hits_, so that of several matches on the page just the one
            // findNext stopped at gets the stronger colour.
            mark.current = i == hit_;
            marks.append(mark);
        }
    pageView->setPixmap(QPixmap::fromImage(
        ReportRenderer::pageImage(report_->page(), shown_, pixelsPerMm(), marks)));
}

bool ReportPreview::eventFilter(QObject* watched, QEvent* event)
{
    // The scroll area's own size: the window's is known before its layout has placed the page.
    if (watched == scrollArea->viewport() && event->type() == QEvent::Resize
        && zoomBox->currentData().toInt() <= 0)
        render();
    return QDialog::eventFilter(watched, event);
}

// Any extra message comes first on the line, followed by the warnings. The tooltip holds the
// warnings alone, one to a line.
void ReportPreview::showStatus(const QString& extra)
{
    const QStringList warnings = report_->warnings();
    QStringList parts = warnings;
    if (!extra.isEmpty())
        parts.prepend(extra);
    statusLine->setText(parts.join(QStringLiteral("；")));
    statusLine->setToolTip(warnings.join(QLatin1Char('\n')));
}

// Searches the laid-out lines one by one, ignoring case, so a match lies within a single line. The
// item, line and start indexes it records are the ones the renderer uses to place the highlight.
QVector<ReportPreview::Hit> ReportPreview::hitsOf(const QString& text,
                                                   const std::function<void(int)>& progress) const
{
    QVector<Hit> hits;
    // An empty text would match at every position without moving the search forward, and the loop
    // below would not end.
    if (text.isEmpty())
        return hits;
    report_->countForPages([&progress] { progress(0); });
    report_->forEachPage([&](int page, PreparedPage& laidOut) {
        progress(page + 1);
        const QVector<ReportDrawItem>& items = laidOut.items;
        for (int item = 0; item < items.size(); ++item)
            for (int line = 0; line < items[item].lines.size(); ++line) {
                const QString& shown = items[item].lines[line];
                // The search goes on behind the match, so matches do not overlap: "aa" in "aaaa"
                // is found at 0 and 2, not at 1.
                for (qsizetype at = shown.indexOf(text, 0, Qt::CaseInsensitive); at >= 0;
                     at = shown.indexOf(text, at + text.size(), Qt::CaseInsensitive))
                    hits.append(Hit{page, {item, line, int(at), int(text.size()), false}});
            }
        return true;
    });
    return hits;
}

// Searches the whole report only when the text has changed; otherwise it steps through the matches
// already found.
bool ReportPreview::findNext()
{
    const QString text = findEdit->text();
    if (text != findText_) {
        findText_ = text;
        withProgress(findButton->text(),
                     [&](const std::function<void(int)>& progress) { hits_ = hitsOf(text, progress); });
        // Start from the page on show.
        hit_ = -1;
        // Stops at the last match before the page on show, which the increment below then passes.
        // With matches on pages 0, 0, 2 and 5 and page 2 on show, hit_ becomes 1 here and 2 after
        // the step, the match on page 2.
        for (int i = 0; i < hits_.size() && hits_[i].page < page_; ++i)
            hit_ = i;
    }
    if (hits_.isEmpty()) {
        showStatus(text.isEmpty() ? QString() : QStringLiteral("没有找到：%1").arg(text));
        // Takes the highlights of the previous search off the page.
        render();
        return false;
    }
    // Wraps round after the last match: with four of them, 3 is followed by (3 + 1) % 4 = 0.
    hit_ = (hit_ + 1) % int(hits_.size());
    showStatus(QStringLiteral("第%1处，共%2处").arg(hit_ + 1).arg(hits_.size()));
    showPage(hits_[hit_].page);
    return true;
}

void ReportPreview::findButtonClick()
{
    try {
        findNext();
    } catch (const std::exception& e) {
        tell(e);
    }
}

// Ends with the first batch when the count is already complete. Each progress call lets the dialog
// repaint between batches of 20.
void ReportPreview::countToTheEnd(const QString& title)
{
    // The pages not yet counted, the window painting meanwhile.
    withProgress(title, [this](const std::function<void(int)>& progress) {
        while (!report_->countOn(20))
            progress(0);
    });
}

void ReportPreview::preparePrinter(QPrinter& printer) const
{
    printer.setPageLayout(ReportRenderer::pageLayout(report_->page()));
    // The pages carry their margins: paint from the paper's corner.
    printer.setFullPage(true);
    printer.setDocName(windowTitle());
}

PreparedReport ReportPreview::report() const
{
    // The rows still being read beside the window are waited for, the window painting meanwhile.
    const ReportRowsAwaited awaited;
    passRunning_ = true;
    // Local objects go in reverse order, so passEnded runs while `awaited` still stands; goOn is
    // merely queued there and starts after both are gone.
    const auto passEnds = qScopeGuard([this] { passEnded(); });
    return report_->prepared();
}

// Prints on a printer that is already set up, by laying the pages out again one at a time.
// Anything thrown on the way aborts the print job and passes on to the caller.
void ReportPreview::printTo(QPrinter& printer, const std::function<void(int)>& progress) const
{
    // The page range needs the count: counted a few pages at a time, the window painting.
    while (progress && !report_->countOn(20))
        progress(0);
    const int count = report_->pageCount();
    int from = 0;
    int to = count - 1;
    // Qt numbers printed pages from 1, and 0 means no range. Pages 3 to 5 of a four-page report
    // give from = 2 and to = min(4, 5) - 1 = 3, so pages 3 and 4 are printed.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = printer.fromPage() - 1;
        to = qMin(count, printer.toPage()) - 1;
    }
    QPainter painter;
    // An empty report has to = -1 and a range beyond the end has from > to; both return before a
    // print job is begun.
    if (from > to || !painter.begin(&printer))
        return;
    try {
        report_->forEachPage(
            [&](int page, PreparedPage& laidOut) {
                // QPainter::begin has already opened the first sheet, so a new one is started only
                // for the pages after it; otherwise a blank sheet would lead.
                if (page > from)
                    printer.newPage();
                ReportRenderer::paintPage(painter, laidOut);
                if (progress)
                    progress(page - from + 1);
                // Returning false ends the walk, so no page behind the range is laid out.
                return page < to;
            },
            from);
    } catch (...) {
        // Nothing of a report that could not be laid out whole goes to the printer.
        printer.abort();
        throw;
    }
    painter.end();
}

void ReportPreview::printButtonClick()
{
    try {
        // The pages the dialog offers.
        countToTheEnd(printButton->text());
        QPrinter printer(QPrinter::HighResolution);
        preparePrinter(printer);
        QPrintDialog dialog(&printer, this);
        // The upper limit is at least 1, which keeps the range valid for a report without pages.
        dialog.setMinMax(1, qMax(1, report_->pageCount()));
        if (dialog.exec() != QDialog::Accepted)
            return;
        withProgress(QStringLiteral("打印"),
                     [&](const std::function<void(int)>& progress) { printTo(printer, progress); });
    } catch (const std::exception& e) {
        tell(e);
    }
}

void ReportPreview::pdfButtonClick()
{
    try {
        QString name = FileDialog::saveFileName(this, QStringLiteral("另存为PDF"), {},
                                                QStringLiteral("PDF 文件 (*.pdf)"));
        // An empty name means that the dialog was cancelled.
        if (name.isEmpty())
            return;
        // "list" becomes "list.pdf", while "LIST.PDF" stays as it is.
        if (!name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
            name += QLatin1String(".pdf");
        saveAsPdf(name);
        MessageBox::information(this, exportedMessage(name));
    } catch (const std::exception& e) {
        tell(e);
    }
}

// A failure passes through withProgress to the caller, so pdfButtonClick announces the file only
// after the writing has succeeded.
void ReportPreview::saveAsPdf(const QString& file)
{
    withProgress(QStringLiteral("另存为PDF"), [&](const std::function<void(int)>& progress) {
        ReportRenderer::writePdf(*report_, file, progress);
    });
}

void ReportPreview::exportButtonClick()
{
    try {
        QString type;
        const QString name = FileDialog::saveFileName(
            this, QStringLiteral("导出"), {}, ReportExport::fileTypes().join(QStringLiteral(";;")), &type);
        if (name.isEmpty())
            return;
        // The file type picked in the dialog decides the format, and withExtension then fits the
        // name to it, so the message below shows the name actually written.
        const ReportExport::Format format = ReportExport::formatOfType(type);
        const QString file = ReportExport::withExtension(name, format);
        withProgress(QStringLiteral("导出"), [&](const std::function<void(int)>& progress) {
            ReportExport::write(*report_, format, file, progress);
        });
        MessageBox::information(this, exportedMessage(file));
    } catch (const std::exception& e) {
        tell(e);
    }
}

// Runs `work` on this thread and hands it a step function to call with the number of pages done.
// The guard ends the pass even when `work` throws, so a count or page that waited is taken up
// again; the exception goes on to the caller.
void ReportPreview::withProgress(const QString& title,
                                 const std::function<void(const std::function<void(int)>&)>& work)
{
    // Shown once the pass runs long; it counts the pages written of those known. The window
    // repaints between pages.
    WorkProgress progress(this, title, QStringLiteral("正在处理……"));
    QElapsedTimer label;
    label.start();
    passRunning_ = true;
    const auto passEnds = qScopeGuard([this] { passEnded(); });
    int pagesDone = 0;
    const auto step = [&](int done) {
        // Remembered so that a wait for rows, which calls step with this value, repeats the last
        // number and does not fall back to zero.
        pagesDone = done;
        if (label.elapsed() >= WorkProgress::repaintMs) {
            label.restart();
            // Work can run ahead of the count: with 5 pages done and 3 counted, the label says 5
            // of 5, not 5 of 3.
            const int known = qMax(done, report_->pagesCounted());
            progress.setLabel(QStringLiteral("第%1页，共%2页%3")
                                  .arg(done)
                                  .arg(known)
                                  .arg(report_->counted() ? QString() : QStringLiteral("…")));
        }
        progress.step();
    };
    // Rows still being read beside the window are waited for, the window painting meanwhile.
    const ReportRowsAwaited awaited([&] { step(pagesDone); });
    work(step);
    // The pass may have counted pages itself, so the counter and the paging buttons are brought up
    // to date.
    showCount();
}

void previewList(const ListDefinition& list, const Dataset& rows, QWidget* parent)
{
    {
        ReportPreview preview(std::shared_ptr<StreamedReport>(ListReport::streamBesideWindow(list, rows)),
                              parent);
        // Blocks until the preview is closed. The enclosing braces then destroy the preview before
        // the memory is handed back; while it lived, its report would still hold on to its share.
        preview.exec();
    }
    // The rows of a long list leave the allocator's free lists large: hand them back.
    releaseFreedMemory();
}

} // namespace orb
