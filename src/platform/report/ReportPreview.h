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

// The report preview: one prepared page at a time with zoom, paging, find, printing, saving
// as PDF and exporting as CSV, HTML, text or RTF. Shown modally; the warnings of the preparation stand in its status line.
// A streamed report shows its first page at once and counts the rest while the window stays
// live (the page counter reads "1 / 37…", and a page count on the page "…", until the last page
// is known); only the page on show
// is held, and printing, saving and exporting lay the pages out again one at a time, with a
// progress dialog for long ones.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(PreparedReport report, QWidget* parent = nullptr);
    explicit ReportPreview(std::shared_ptr<StreamedReport> report, QWidget* parent = nullptr);
    ~ReportPreview() override;

    // Every page laid out at once, for callers that want them all.
    PreparedReport report() const { return report_->prepared(); }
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
    bool passRunning_ = false;
    int page_ = 0;
    QString findText_;
    QVector<Hit> hits_;
    int hit_ = -1;
};

// A list printout over the dataset's rows in their current order, in the modal preview.
void previewList(const ListDefinition& list, const Dataset& rows, QWidget* parent = nullptr);

} // namespace orb
