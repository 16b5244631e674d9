#pragma once

#include "platform/report/ReportDesign.h"
#include "platform/report/ReportLayout.h"

#include <QDialog>
#include <QWidget>


class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace orb {


// The page with its bands at a zoom: selection, dragging on a 1 mm grid (Alt: free), eight
// resize handles, arrow keys by 0.5 mm, Delete.
class DesignCanvas : public QWidget {
    Q_OBJECT
public:
    static constexpr double stripHeight = 5; // mm: the strip naming a band's type

    explicit DesignCanvas(ReportDesign& design, QWidget* parent = nullptr);

    double zoom() const { return zoom_; }
    void setZoom(double percent); // 50–400
    double pixelsPerMm() const;

    // Where a band's objects start on the canvas, in mm from the paper's top left corner.
    QPointF bandOrigin(int band) const;
    // The canvas point (pixels) of a point of a band (mm).
    QPoint toPixels(int band, const QPointF& mm) const;
    // The eight handles of the single selected object, in pixels: corners and edge midpoints,
    // clockwise from the top left.
    QVector<QRect> handles() const;

    const QList<ObjectRef>& selection() const { return selection_; }
    int selectedBand() const { return band_; }
    void select(const QList<ObjectRef>& objects, int band = -1);
    void refresh(); // after a change of the design from outside

    QSize sizeHint() const override;

signals:
    void selectionChanged();
    void designChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Hit {
        int band = -1;
        ObjectRef object;
    };
    Hit hitAt(const QPointF& pagePoint) const;
    QPointF pagePoint(const QPoint& pixels) const;
    double contentHeight() const;

    ReportDesign& design_;
    double zoom_ = 100;
    QList<ObjectRef> selection_;
    int band_ = -1;

    enum class Drag { None, Move, Resize };
    Drag drag_ = Drag::None;
    int handle_ = -1;
    QPointF pressAt_;
    QPointF applied_;   // the distance moved so far in this drag
    QRectF startBox_;   // the dragged object's box at the press
};

// The expression builder: the fields by link, the template's variables, the system values,
// SUM and COUNT, and the program's functions by category; 检查 lists unknown names.
class ExpressionBuilder : public QDialog {
    Q_OBJECT
public:
    ExpressionBuilder(const ReportTemplate& report, const QList<DesignerLink>& links,
                      const QString& text, QWidget* parent = nullptr);

    QString text() const;
    // Shows and returns the unknown names of the text.
    QStringList check();

    QTreeWidget* itemTree = nullptr;
    QPlainTextEdit* textEdit = nullptr;
    QPushButton* checkButton = nullptr;
    QLabel* checkResult = nullptr;

private:
    const ReportTemplate& report_;
    QList<ReportColumn> columns_;
};

// The report designer: a modal window "报表设计 - <file name>" editing one template file.
class ReportDesigner : public QDialog {
    Q_OBJECT
public:
    // Opens `path` (a missing one as an empty template titled `title`). Throws TemplateError for a
    // file that is not a template.
    ReportDesigner(const QString& path, const QString& title, QList<DesignerLink> links,
                   DesignerRowSource rows, QWidget* parent = nullptr);
    ~ReportDesigner() override;

    ReportDesign& design() { return design_; }
    const QList<DesignerLink>& links() const { return links_; }

    // The template as it stands, prepared over the rows of the source.
    PreparedReport prepared() const;
    // The template as it stands over the rows of the source, laid out as its pages are looked at:
    // what the preview shows.
    std::shared_ptr<StreamedReport> previewReport() const;
    // Checks and writes the file; false (with the error shown, the edits kept) when it fails.
    bool save();

    // The tools.
    void addTextClick();
    void addLineClick();
    void addPictureClick();
    void addBandClick(BandType type);
    void removeBandClick();
    void deleteClick();
    void pageSetupClick();
    void previewClick();
    void saveClick() { save(); }
    // Opens the expression builder on the selected text; its text comes back on OK.
    void expressionClick();
    // A double click in the field list: "[caption]" into the text being edited, or a new text
    // object in the selected band.
    void insertField(const QString& caption);

    DesignCanvas* canvas = nullptr;
    QPushButton* textButton = nullptr;
    QPushButton* lineButton = nullptr;
    QPushButton* pictureButton = nullptr;
    QToolButton* bandButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* pageButton = nullptr;
    QPushButton* previewButton = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* closeButton = nullptr;
    QComboBox* zoomBox = nullptr;
    QTreeWidget* fieldList = nullptr;
    QLabel* statusLine = nullptr;

    // The property panel; the editors of what is selected (others are null).
    QWidget* properties = nullptr;
    QLineEdit* nameEdit = nullptr;
    QDoubleSpinBox* xEdit = nullptr;
    QDoubleSpinBox* yEdit = nullptr;
    QDoubleSpinBox* widthEdit = nullptr;
    QDoubleSpinBox* heightEdit = nullptr;
    QLineEdit* textEdit = nullptr;
    QPushButton* expressionButton = nullptr;
    QFontComboBox* fontEdit = nullptr;
    QDoubleSpinBox* fontSizeEdit = nullptr;
    QCheckBox* boldEdit = nullptr;
    QCheckBox* italicEdit = nullptr;
    QCheckBox* underlineEdit = nullptr;
    QLineEdit* colourEdit = nullptr;
    QComboBox* hAlignEdit = nullptr;
    QComboBox* vAlignEdit = nullptr;
    QCheckBox* wrapEdit = nullptr;
    QCheckBox* elideEdit = nullptr;
    QCheckBox* frameEdits[4] = {}; // left, top, right, bottom
    QDoubleSpinBox* frameWidthEdit = nullptr;
    QLineEdit* frameColourEdit = nullptr;
    QLineEdit* fillEdit = nullptr;
    QDoubleSpinBox* x2Edit = nullptr;
    QDoubleSpinBox* y2Edit = nullptr;
    QDoubleSpinBox* lineWidthEdit = nullptr;
    QCheckBox* keepAspectEdit = nullptr;
    QComboBox* bandTypeEdit = nullptr;
    QCheckBox* stretchEdit = nullptr;

protected:
    void done(int result) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool mayClose();
    void updateTitle();
    void buildProperties();
    void clearProperties();
    void applyProperties();
    void applyBand();
    void designChanged();
    QList<ReportColumn> allColumns() const;
    int targetBand() const;

    ReportDesign design_;
    QList<DesignerLink> links_;
    DesignerRowSource rows_;
    QFormLayout* form_ = nullptr;
    bool closing_ = false;
};

} // namespace orb
