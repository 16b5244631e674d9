#pragma once

#include "platform/report/ListReport.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportRenderer.h"

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QScrollArea;

namespace orb {

class ReportRowsPending;

// The report preview: one prepared page at a time with zoom, paging, find, printing, saving
// as PDF and exporting as CSV, HTML, text or RTF. Shown modally; the warnings of the preparation stand in its status line.
// A streamed report shows its first page at once and counts the rest while the window stays
// live (the page counter reads "1 / 37…", and a page count on the page "…", until the last page
// is known); only the page on show
// is held, and printing, saving and exporting lay the pages out again one at a time, with a
// progress dialog for long ones.
// Rows read beside the window (ReportRowsBeside) are never waited for on show: a page shows once
// its rows have come, and the count goes on as they come; a pass over the pages waits for them
// with the window painting. When they stop coming (a lost connection, a server gone silent) the
// preview closes and the failure is told once: no part of a report stays on show, printable, as
// though it were the whole.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(PreparedReport report, QWidget* parent = nullptr);
    explicit ReportPreview(std::shared_ptr<StreamedReport> report, QWidget* parent = nullptr);
    ~ReportPreview() override;

    // Every page laid out at once, for callers that want them all (rows read beside the window
    // are waited for, the window painting). Throws DbError when they cannot be read.
    PreparedReport report() const;
    StreamedReport& pages() const { return *report_; }
    // Whether the last page is known.
    bool counted() const { return report_->counted(); }
    int pageIndex() const { return page_; }
    // The page on show, as laid out.
    const PreparedPage& pageShown() const { return shown_; }
    void showPage(int index);

    // Pixels per mm of the page as now shown: the zoom box offers the whole page, the page's
    // width and fixed percentages from 50 to 400.
    double pixelsPerMm() const;

    // Goes to the next occurrence of the find box's text, after the one shown, and highlights
    // the occurrences of the page. False when the text occurs nowhere.
    bool findNext();

    // How the preview opens on a desktop with this free area: wide enough to show the page's width
    // (in screen pixels at 100 %) beside `chrome`, the width the window needs besides the page,
    // with the zoom at 100 %; where the desktop is narrower, as wide as it allows, with the zoom
    // at the page's width (页宽). Nine tenths of the desktop's height.
    struct Opening {
        QSize size;
        bool actualSize; // 100 %, else 页宽
    };
    static Opening opening(double pageWidth, int chrome, const QRect& desktop);

    // 另存为PDF into `file` (its name as given): the pages laid out one at a time here and written
    // on a thread of their own, the window painting meanwhile. Throws as ReportRenderer::writePdf
    // does.
    void saveAsPdf(const QString& file);

    // The printer set to the template's paper and orientation.
    void preparePrinter(QPrinter& printer) const;
    // Prints the printer's page range (all pages when it has none); `progress` hears the pages
    // printed so far.
    void printTo(QPrinter& printer, const std::function<void(int)>& progress = {}) const;

    QPushButton* firstButton = nullptr;
    QPushButton* priorButton = nullptr;
    QPushButton* nextButton = nullptr;
    QPushButton* lastButton = nullptr;
    QLabel* pageLabel = nullptr;
    QComboBox* zoomBox = nullptr;
    QLineEdit* findEdit = nullptr;
    QPushButton* findButton = nullptr;
    QPushButton* printButton = nullptr;
    QPushButton* pdfButton = nullptr;
    QPushButton* exportButton = nullptr;
    QPushButton* closeButton = nullptr;
    QScrollArea* scrollArea = nullptr;
    QLabel* pageView = nullptr;
    QLabel* statusLine = nullptr;

protected:
    // The whole page and the page's width follow the room the page has.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void printButtonClick();
    void pdfButtonClick();
    void exportButtonClick();
    void findButtonClick();
    void render();
    void showStatus(const QString& extra = {});
    void countSlice();
    void showCount();
    void countToTheEnd(const QString& title);
    // Rows read beside the window that a layout reached: what waited for them goes on once they
    // have come.
    void awaitRows(const ReportRowsPending& pending);
    void rowsCame();
    void goOn();
    void passEnded() const;
    // A handler's failure told; a failure of the rows closes the preview first.
    void tell(const std::exception& e);
    // Runs a pass over the pages with a progress dialog once it takes long.
    void withProgress(const QString& title, const std::function<void(const std::function<void(int)>&)>& work);

    struct Hit {
        int page;
        ReportHighlight at;
    };
    // Every occurrence, page by page; `progress` hears the pages searched.
    QVector<Hit> hitsOf(const QString& text, const std::function<void(int)>& progress) const;

    std::shared_ptr<StreamedReport> report_;
    PreparedPage shown_;
    bool shownBeforeCount_ = false; // the page on show was laid out before the count was known
    mutable bool passRunning_ = false;
    int page_ = 0;
    int wantedPage_ = -1;      // the page to show once its rows have come; -1: none
    bool countWaits_ = false;  // the count goes on once the rows have come
    bool rowsFailed_ = false;  // the rows stopped coming: the preview closed
    QString findText_;
    QVector<Hit> hits_;
    int hit_ = -1;
};

// A list printout over the dataset's rows in their current order, in the modal preview.
void previewList(const ListDefinition& list, const Dataset& rows, QWidget* parent = nullptr);

} // namespace orb
