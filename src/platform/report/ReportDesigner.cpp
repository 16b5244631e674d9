/*
 * Lets the user edit a report template by mouse, keyboard and property form, with one ReportDesign
 * behind it all. Canvas gestures change that design directly and emit designChanged, upon which
 * the dialog rebuilds the form. Form edits run the other way: applyProperties or applyBand writes
 * the whole form into the design and then refreshes the canvas. The tool buttons change the
 * design, refresh the canvas and select the result, and the selection signal rebuilds the form.
 * Selections are indexes, so after a removal or a band insertion a new selection has to replace
 * the old one. Both ways of closing pass through mayClose, which asks about unsaved changes.
 */
#include "platform/report/ReportDesigner.h"

#include "platform/report/ReportExpression.h"
#include "platform/report/ReportFunctions.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportRenderer.h"
#include "platform/report/ReportText.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace orb {

namespace {

// Fills both the add menu and the type box of the band form. The type box finds its entry by
// value, so the order here is only the order shown, but a type left out could neither be added nor
// be displayed there.
constexpr BandType designerBandTypes[] = {
    BandType::Title,        BandType::PageHeader, BandType::ColumnHeader, BandType::MasterData,
    BandType::DetailData,   BandType::ColumnFooter, BandType::Summary,    BandType::PageFooter,
};

// Offered by the expression builder, which puts each in square brackets. The list only makes
// suggestions; whether a name is known is decided by the evaluator.
const char* const designerSystemValues[] = {"PAGE#", "TOTALPAGES#", "DATE", "TIME", "LINE#"};

QString savedQuestion()
{
    return QStringLiteral("模板已修改，要保存吗？");
}

// An invalid colour means "none" and shows as an empty text. Read back through colourFromEdit,
// that empty text returns the same invalid fallback, so an unset colour survives an edit of
// another property.
QString colourEditText(const QColor& colour)
{
    return colour.isValid() ? colour.name().toUpper() : QString();
}

// An edited colour: #RRGGBB or a colour name; an empty text keeps `fallback`.
QColor colourFromEdit(const QLineEdit* edit, const QColor& fallback)
{
    // Text that QColor cannot read counts like an empty one: a misspelt name typed over red leaves
    // red.
    const QColor colour(edit->text().trimmed());
    return colour.isValid() ? colour : fallback;
}

// The box has no parent yet; the layout it is added to takes it over. Values are held to one
// decimal, so 12.34 becomes 12.3.
QDoubleSpinBox* measureBox(double low = -ReportTemplate::maxMeasure)
{
    auto* box = new QDoubleSpinBox;
    box->setRange(low, ReportTemplate::maxMeasure);
    box->setDecimals(1);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" mm"));
    // Without this valueChanged would fire on each key, and typing 12.5 would first apply 1 and
    // then 12 to the design.
    box->setKeyboardTracking(false);
    return box;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The canvas

DesignCanvas::DesignCanvas(ReportDesign& design, QWidget* parent)
    : QWidget(parent)
    , design_(design)
{
    setObjectName(QStringLiteral("canvas"));
    // The canvas needs the keyboard focus for the arrow and delete keys.
    setFocusPolicy(Qt::StrongFocus);
    // Move events then arrive only while a button is held, which is when a drag can be under way.
    setMouseTracking(false);
    refresh();
}

void DesignCanvas::setZoom(double percent)
{
    zoom_ = std::clamp(percent, 50.0, 400.0);
    refresh();
}

double DesignCanvas::pixelsPerMm() const
{
    // 96 dpi at 100 %.
    return 96.0 / 25.4 * zoom_ / 100.0;
}

// The band's top left corner in page millimetres, below its title strip. The strips exist on the
// canvas only, so positions here lie lower than on the printed page. With bands 15 and 8 mm high,
// band 2 starts at the top margin plus 23 mm plus three strips. An index equal to the band count
// is allowed; contentHeight() uses it.
QPointF DesignCanvas::bandOrigin(int band) const
{
    const ReportTemplate& r = design_.report();
    double y = r.page.top;
    for (int i = 0; i < band && i < r.bands.size(); ++i)
        y += stripHeight + r.bands.at(i).height;
    return QPointF(r.page.left, y + stripHeight);
}

double DesignCanvas::contentHeight() const
{
    const ReportTemplate& r = design_.report();
    // Asking for the band after the last one yields the end of all bands plus one strip, which is
    // taken off again.
    const double bands = bandOrigin(int(r.bands.size())).y() - stripHeight + r.page.bottom;
    return std::max(bands, r.page.paperSize().height());
}

// At 100 % an A4 sheet 210 mm wide measures 793.7 pixels, rounded up to 794; the extra pixel
// leaves room for a line drawn on the far edge.
QSize DesignCanvas::sizeHint() const
{
    const double ppm = pixelsPerMm();
    return QSize(int(std::ceil(design_.report().page.paperSize().width() * ppm)) + 1,
                 int(std::ceil(contentHeight() * ppm)) + 1);
}

// Has to follow a change of zoom, page or band heights, because the widget's size is derived from
// them. The repaint is only scheduled, so a selection set right afterwards is already the one
// painted.
void DesignCanvas::refresh()
{
    setFixedSize(sizeHint());
    update();
}

// Takes a position within a band, whereas pagePoint() returns one on the page: the two are inverse
// only after bandOrigin() is subtracted.
QPoint DesignCanvas::toPixels(int band, const QPointF& mm) const
{
    const QPointF page = bandOrigin(band) + mm;
    return (page * pixelsPerMm()).toPoint();
}

QPointF DesignCanvas::pagePoint(const QPoint& pixels) const
{
    return QPointF(pixels) / pixelsPerMm();
}

// Gives the handles in pixels, clockwise from the top left. The place in this list is the handle
// number that mouseMoveEvent() interprets, so the order must stay in step with it. With none or
// several objects selected there are no handles, which limits resizing to a single object.
QVector<QRect> DesignCanvas::handles() const
{
    if (selection_.size() != 1)
        return {};
    const ObjectRef ref = selection_.first();
    const QRectF box = design_.box(ref).translated(bandOrigin(ref.band));
    const double ppm = pixelsPerMm();
    const QRectF px(box.topLeft() * ppm, box.bottomRight() * ppm);
    const QPointF points[] = {px.topLeft(),     QPointF(px.center().x(), px.top()),
                              px.topRight(),    QPointF(px.right(), px.center().y()),
                              px.bottomRight(), QPointF(px.center().x(), px.bottom()),
                              px.bottomLeft(),  QPointF(px.left(), px.center().y())};
    QVector<QRect> result;
    for (const QPointF& p : points)
        result.append(QRect(p.toPoint() - QPoint(3, 3), QSize(7, 7)));
    return result;
}

// `band` counts only when no object is given; otherwise the first object's band is the selected
// one. The signal goes out even if nothing changed, and callers count on it to rebuild the
// property form.
void DesignCanvas::select(const QList<ObjectRef>& objects, int band)
{
    selection_ = objects;
    band_ = !objects.isEmpty() ? objects.first().band : band;
    update();
    emit selectionChanged();
}

// Takes a point in page millimetres. On a miss object.band stays -1, and `band` names the band
// whose strip or area holds the point, or none.
DesignCanvas::Hit DesignCanvas::hitAt(const QPointF& point) const
{
    const ReportTemplate& r = design_.report();
    Hit hit;
    for (int b = 0; b < r.bands.size(); ++b) {
        const QPointF origin = bandOrigin(b);
        const QRectF area(r.page.left, origin.y() - stripHeight, r.page.paperSize().width(),
                          stripHeight + r.bands.at(b).height);
        const QVector<ReportObject>& objects = r.bands.at(b).objects;
        // The topmost object first: the one drawn last.
        for (int i = int(objects.size()) - 1; i >= 0; --i) {
            QRectF box = design_.box({b, i}).translated(origin);
            box.adjust(-0.7, -0.7, 0.7, 0.7); // a thin line is still hit
            if (box.contains(point))
                return {b, {b, i}};
        }
        // The search goes on after a band is found, since an object of a later band may reach up
        // into this area, and an object takes precedence over a bare band.
        if (area.contains(point))
            hit.band = b;
    }
    return hit;
}

// Paints from back to front: paper, margins, band strips, the objects, their outlines, and the
// handles last so that nothing hides them. Apart from the objects, all is drawn in pixels.
void DesignCanvas::paintEvent(QPaintEvent*)
{
    const ReportTemplate& r = design_.report();
    const double ppm = pixelsPerMm();
    QPainter p(this);
    p.fillRect(rect(), QColor(160, 160, 160));
    const QSizeF paper = r.page.paperSize();
    p.fillRect(QRectF(0, 0, paper.width() * ppm, contentHeight() * ppm), Qt::white);

    // Margins.
    p.setPen(QPen(QColor(120, 160, 220), 1, Qt::DashLine));
    p.drawRect(QRectF(r.page.left * ppm, r.page.top * ppm,
                      (paper.width() - r.page.left - r.page.right) * ppm,
                      (contentHeight() - r.page.top - r.page.bottom) * ppm));

    // The objects through the report's own painter, their texts as written.
    PreparedReport shown;
    // The draw items point at objects inside this copy, so it has to outlive paintPage() and must
    // not be changed after the first item is made. at() keeps the access const, which avoids a
    // detach that would move the objects.
    auto copy = std::make_shared<ReportTemplate>(r);
    shown.source = copy;
    shown.page = r.page;
    PreparedPage page;
    for (int b = 0; b < copy->bands.size(); ++b) {
        const QPointF origin = bandOrigin(b);
        const double width = paper.width() - r.page.left - r.page.right;
        const QRectF strip(r.page.left * ppm, (origin.y() - stripHeight) * ppm, width * ppm,
                           stripHeight * ppm);
        // A band is highlighted only when it is selected itself, not when one of its objects is.
        p.fillRect(strip, b == band_ && selection_.isEmpty() ? QColor(250, 220, 150)
                                                             : QColor(225, 230, 240));
        p.setPen(QColor(70, 70, 90));
        p.drawText(strip.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   ReportDesign::bandTypeText(copy->bands.at(b).type));
        p.setPen(QPen(QColor(200, 200, 210), 1, Qt::DotLine));
        const double bottom = (origin.y() + copy->bands.at(b).height) * ppm;
        p.drawLine(QPointF(strip.left(), bottom), QPointF(strip.right(), bottom));
        for (const ReportObject& o : copy->bands.at(b).objects) {
            ReportDrawItem item;
            item.object = &o;
            if (o.kind == ObjectKind::Line) {
                // Left unnormalized on purpose: the rectangle's two corners carry the line's
                // direction. From (0, 5) to (10, 0) the height is -5; normalizing would turn the
                // line into the other diagonal.
                item.rect = QRectF(o.from + origin, o.to + origin);
            } else {
                item.rect = QRectF(o.x, o.y, o.width, o.height).translated(origin);
                // The renderer expects text already broken into lines. The available width is the
                // box less the padding on both sides, held at zero for a box narrower than that.
                if (o.kind == ObjectKind::Text)
                    item.lines = ReportText::breakLines(
                        o.text, o.style, std::max(0.0, o.width - 2 * ReportText::paddingX));
            }
            page.items.append(item);
        }
    }
    shown.pages.append(page);

    // The renderer measures in the device's resolution; the zoom is a scale on top of it.
    p.save();
    const double deviceMm = logicalDpiX() / 25.4;
    // On a 96 dpi screen the factor is 1 at 100 % and 2 at 200 %; on a 120 dpi screen it is 0.8 at
    // 100 %.
    p.scale(ppm / deviceMm, ppm / deviceMm);
    ReportRenderer::paintPage(p, shown, 0);
    p.restore();

    // Text boxes without a frame show a faint outline; the selection a blue one with handles.
    p.setBrush(Qt::NoBrush);
    // Goes by the bounding box, so a line too gets a rectangle around it.
    for (int b = 0; b < r.bands.size(); ++b)
        for (int i = 0; i < r.bands.at(b).objects.size(); ++i) {
            const QRectF box = design_.box({b, i}).translated(bandOrigin(b));
            const QRectF px(box.topLeft() * ppm, box.bottomRight() * ppm);
            const bool selected = selection_.contains(ObjectRef{b, i});
            p.setPen(selected ? QPen(QColor(30, 90, 220), 1) : QPen(QColor(210, 210, 210), 1, Qt::DotLine));
            p.drawRect(px);
        }
    p.setBrush(QColor(30, 90, 220));
    p.setPen(Qt::white);
    for (const QRect& h : handles())
        p.drawRect(h);
}

// Handles are tried before objects, because they stick out over the box and may lie on top of a
// neighbour. After that a press on bare ground selects the band, Ctrl adds or removes an object
// without starting a drag, and a plain press selects and starts a move.
void DesignCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    setFocus();
    const QPointF at = pagePoint(event->position().toPoint());
    // Cleared first, so that a press which only changes the selection leaves no drag behind.
    drag_ = Drag::None;
    const QVector<QRect> hs = handles();
    for (int i = 0; i < hs.size(); ++i)
        if (hs.at(i).contains(event->position().toPoint())) {
            drag_ = Drag::Resize;
            handle_ = i;
            pressAt_ = at;
            startBox_ = design_.box(selection_.first());
            return;
        }
    const Hit hit = hitAt(at);
    if (hit.object.band < 0) {
        select({}, hit.band);
        return;
    }
    if (event->modifiers() & Qt::ControlModifier) {
        QList<ObjectRef> objects = selection_;
        if (objects.contains(hit.object))
            objects.removeAll(hit.object);
        else
            objects.append(hit.object);
        select(objects);
        return;
    }
    // Pressing an object that is already selected keeps the whole selection, which is how several
    // objects are dragged together.
    if (!selection_.contains(hit.object))
        select({hit.object});
    drag_ = Drag::Move;
    pressAt_ = at;
    // The distance already moved in this drag; mouseMoveEvent() subtracts it from the total.
    applied_ = {};
    // The box of the object under the mouse, not of the first one selected: its corner is the one
    // that snaps.
    startBox_ = design_.box(hit.object);
}

// Works from the press point and the starting box instead of the previous event, so that rounding
// to the grid does not add up over a drag. Alt turns the grid off.
void DesignCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (drag_ == Drag::None || selection_.isEmpty())
        return;
    const QPointF at = pagePoint(event->position().toPoint());
    const bool snap = !(event->modifiers() & Qt::AltModifier);
    const QPointF raw = at - pressAt_;
    if (drag_ == Drag::Move) {
        // The dragged object's corner lands on the grid; the others keep their distance to it.
        QPointF target = startBox_.topLeft() + raw;
        if (snap)
            target = QPointF(ReportDesign::snap(target.x()), ReportDesign::snap(target.y()));
        const QPointF wanted = target - startBox_.topLeft();
        // Only the difference to what has been moved is applied. A corner at 10.3 mm dragged by
        // 0.5 snaps to 11, a move of 0.7; dragged on to 1.4 it snaps to 12, a total of 1.7, so
        // this step is 1.0.
        const QPointF step = wanted - applied_;
        design_.move(selection_, step.x(), step.y());
        applied_ = wanted;
    } else {
        // A corner handle satisfies two of the conditions below, a side handle one. An edge stops
        // at the opposite one, so the box can shrink to nothing but not turn inside out: with the
        // right edge at 40 mm, a left edge dragged to 45 stays at 40.
        QRectF box = startBox_;
        auto edge = [&](double value) { return snap ? ReportDesign::snap(value) : value; };
        // Handles clockwise from the top left: 0 1 2 / 7 · 3 / 6 5 4.
        if (handle_ == 0 || handle_ == 6 || handle_ == 7)
            box.setLeft(std::min(edge(startBox_.left() + raw.x()), box.right()));
        if (handle_ == 2 || handle_ == 3 || handle_ == 4)
            box.setRight(std::max(edge(startBox_.right() + raw.x()), box.left()));
        if (handle_ == 0 || handle_ == 1 || handle_ == 2)
            box.setTop(std::min(edge(startBox_.top() + raw.y()), box.bottom()));
        if (handle_ == 4 || handle_ == 5 || handle_ == 6)
            box.setBottom(std::max(edge(startBox_.bottom() + raw.y()), box.top()));
        design_.setBox(selection_.first(), box);
    }
    refresh();
    // Sent during the drag, so the figures in the property form follow the mouse.
    emit designChanged();
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent*)
{
    // Nothing is left to apply here, as each movement has already changed the design.
    drag_ = Drag::None;
}

// Arrow keys move by half a grid step and do not snap, so objects can be placed between grid
// lines.
void DesignCanvas::keyPressEvent(QKeyEvent* event)
{
    double dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left: dx = -ReportDesign::arrowStep; break;
    case Qt::Key_Right: dx = ReportDesign::arrowStep; break;
    case Qt::Key_Up: dy = -ReportDesign::arrowStep; break;
    case Qt::Key_Down: dy = ReportDesign::arrowStep; break;
    case Qt::Key_Delete:
        if (!selection_.isEmpty()) {
            // Read before the removal, because the selection is emptied afterwards; the band then
            // stays selected in place of its objects.
            const int band = selection_.first().band;
            design_.remove(selection_);
            select({}, band);
            refresh();
            emit designChanged();
        }
        return;
    // The base class leaves the key unhandled, so it goes on to the dialog, where Escape closes
    // it.
    default: QWidget::keyPressEvent(event); return;
    }
    if (selection_.isEmpty())
        return;
    design_.move(selection_, dx, dy);
    refresh();
    emit designChanged();
}

// ---------------------------------------------------------------------------------------------
// The expression builder

ExpressionBuilder::ExpressionBuilder(const ReportTemplate& report, const QList<DesignerLink>& links,
                                     const QString& text, QWidget* parent)
    : QDialog(parent)
    , report_(report)
{
    setObjectName(QStringLiteral("ExpressionBuilder"));
    setWindowTitle(QStringLiteral("表达式"));
    itemTree = new QTreeWidget;
    itemTree->setObjectName(QStringLiteral("itemTree"));
    itemTree->setColumnCount(2);
    itemTree->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("说明")});
    // What a double click puts into the text: the item's third column.
    auto group = [this](const QString& title) {
        auto* item = new QTreeWidgetItem(itemTree, {title});
        item->setExpanded(true);
        return item;
    };
    auto entry = [](QTreeWidgetItem* parentItem, const QString& name, const QString& insert,
                    const QString& description = {}) {
        auto* item = new QTreeWidgetItem(parentItem, {name, description});
        // The text to insert sits in the first column's user data, not in a visible column. Group
        // items have none, which is how the double click tells them apart.
        item->setData(0, Qt::UserRole, insert);
        return item;
    };
    for (const DesignerLink& link : links) {
        QTreeWidgetItem* g = group(QStringLiteral("字段 - ") + link.name);
        for (const ReportColumn& c : link.columns) {
            // The caption is what an expression refers to: a column captioned Name is inserted as
            // [Name].
            entry(g, c.caption, QLatin1Char('[') + c.caption + QLatin1Char(']'));
            // Columns of all links are collected in one list, against which check() tests the
            // text.
            columns_.append(c);
        }
    }
    QTreeWidgetItem* variables = group(QStringLiteral("变量"));
    for (const ReportVariable& v : report.variables)
        entry(variables, v.name, QLatin1Char('[') + v.name + QLatin1Char(']'), v.text);
    QTreeWidgetItem* system = group(QStringLiteral("系统变量"));
    for (const char* name : designerSystemValues)
        entry(system, QLatin1String(name), QStringLiteral("[%1]").arg(QLatin1String(name)));
    QTreeWidgetItem* builtIns = group(QStringLiteral("合计"));
    entry(builtIns, QStringLiteral("SUM"), QStringLiteral("[SUM()]"),
          QStringLiteral("SUM(<字段>)/一个字段在所有记录上的合计."));
    entry(builtIns, QStringLiteral("COUNT"), QStringLiteral("[COUNT()]"),
          QStringLiteral("COUNT()/记录数."));
    QMap<QString, QTreeWidgetItem*> categories;
    for (const ReportFunction& f : ReportFunctions::all()) {
        // A reference into the map: operator[] adds a null entry for a category seen for the first
        // time, and the assignment below fills it. Groups therefore appear in the order of their
        // first function.
        QTreeWidgetItem*& g = categories[f.category];
        if (!g)
            g = group(f.category);
        entry(g, f.name, QStringLiteral("[%1()]").arg(f.name), f.description);
    }
    itemTree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);

    textEdit = new QPlainTextEdit(text);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    checkButton = new QPushButton(QStringLiteral("检查"));
    checkButton->setObjectName(QStringLiteral("checkButton"));
    checkResult = new QLabel;
    checkResult->setObjectName(QStringLiteral("checkResult"));
    checkResult->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

    auto* checkRow = new QHBoxLayout;
    checkRow->addWidget(checkButton);
    checkRow->addWidget(checkResult, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(itemTree, 3);
    layout->addWidget(textEdit, 1);
    layout->addLayout(checkRow);
    layout->addWidget(buttons);
    resize(620, 520);

    connect(itemTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        const QString insert = item->data(0, Qt::UserRole).toString();
        // Inserts at the cursor and replaces text that is marked.
        if (!insert.isEmpty())
            textEdit->insertPlainText(insert);
    });
    connect(checkButton, &QPushButton::clicked, this, [this] { check(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString ExpressionBuilder::text() const
{
    return textEdit->toPlainText();
}

// The result is advice only; OK accepts the text whether or not it has been checked. The names are
// returned as well as shown.
QStringList ExpressionBuilder::check()
{
    const QStringList unknown = ReportDesign::unknownNames(text(), report_, columns_);
    checkResult->setText(unknown.isEmpty()
                             ? QStringLiteral("没有未知的名称。")
                             : QStringLiteral("未知的名称：") + unknown.join(QStringLiteral("、")));
    return unknown;
}

// ---------------------------------------------------------------------------------------------
// The designer

ReportDesigner::ReportDesigner(const QString& path, const QString& title, QList<DesignerLink> links,
                               DesignerRowSource rows, QWidget* parent)
    : QDialog(parent)
    , design_(ReportDesign::open(path, title))
    , links_(std::move(links))
    , rows_(std::move(rows))
{
    // The template was already opened in the initializer list, so a file that cannot be read makes
    // the constructor throw before a widget exists.
    setObjectName(QStringLiteral("ReportDesigner"));
    setModal(true);

    auto button = [this](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QLatin1String(name));
        // In a QDialog push buttons are auto-default, and Enter in a property edit would press one
        // of them.
        b->setAutoDefault(false);
        return b;
    };
    textButton = button("textButton", "文本");
    lineButton = button("lineButton", "线条");
    pictureButton = button("pictureButton", "图片");
    bandButton = new QToolButton(this);
    bandButton->setObjectName(QStringLiteral("bandButton"));
    bandButton->setText(QStringLiteral("栏"));
    bandButton->setPopupMode(QToolButton::InstantPopup);
    auto* bandMenu = new QMenu(bandButton);
    for (BandType type : designerBandTypes)
        bandMenu->addAction(QStringLiteral("添加") + ReportDesign::bandTypeText(type), this,
                            [this, type] { addBandClick(type); });
    bandMenu->addSeparator();
    bandMenu->addAction(QStringLiteral("删除空栏"), this, [this] { removeBandClick(); });
    bandButton->setMenu(bandMenu);
    deleteButton = button("deleteButton", "删除");
    pageButton = button("pageButton", "页面设置");
    previewButton = button("previewButton", "预览");
    saveButton = button("saveButton", "保存");
    closeButton = button("closeButton", "关闭");
    zoomBox = new QComboBox(this);
    zoomBox->setObjectName(QStringLiteral("zoomBox"));
    for (int percent : {50, 75, 100, 150, 200, 300, 400})
        zoomBox->addItem(QStringLiteral("%1%").arg(percent), percent);
    // Index 2 is the 100 % entry. The percentage travels as item data, so the handler needs no
    // parsing of the label.
    zoomBox->setCurrentIndex(2);

    auto* tools = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{textButton, lineButton, pictureButton, bandButton,
                                                      deleteButton, pageButton, previewButton,
                                                      saveButton, closeButton, zoomBox})
        tools->addWidget(w);
    tools->addStretch(1);

    canvas = new DesignCanvas(design_);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("canvasArea"));
    // The scroll area is not told to resize its widget: the canvas keeps the size it sets in
    // refresh(), and the area scrolls over it.
    scroll->setWidget(canvas);
    scroll->setBackgroundRole(QPalette::Dark);

    properties = new QWidget;
    properties->setObjectName(QStringLiteral("properties"));
    form_ = new QFormLayout(properties);
    auto* propertyScroll = new QScrollArea;
    propertyScroll->setWidgetResizable(true);
    propertyScroll->setWidget(properties);

    fieldList = new QTreeWidget;
    fieldList->setObjectName(QStringLiteral("fieldList"));
    fieldList->setHeaderLabel(QStringLiteral("字段"));
    // Two levels: links on top, their columns below. The double click handler relies on this and
    // takes only items that have a parent.
    for (const DesignerLink& link : links_) {
        auto* g = new QTreeWidgetItem(fieldList, {link.name});
        for (const ReportColumn& c : link.columns)
            new QTreeWidgetItem(g, {c.caption});
        g->setExpanded(true);
    }

    auto* side = new QSplitter(Qt::Vertical);
    side->addWidget(propertyScroll);
    side->addWidget(fieldList);
    side->setStretchFactor(0, 3);
    side->setStretchFactor(1, 2);
    auto* split = new QSplitter(Qt::Horizontal);
    split->addWidget(scroll);
    split->addWidget(side);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    split->setSizes({860, 340});
    side->setSizes({560, 220});

    statusLine = new QLabel;
    statusLine->setObjectName(QStringLiteral("statusLine"));
    statusLine->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(split, 1);
    layout->addWidget(statusLine);
    resize(1200, 800);

    connect(textButton, &QPushButton::clicked, this, &ReportDesigner::addTextClick);
    connect(lineButton, &QPushButton::clicked, this, &ReportDesigner::addLineClick);
    connect(pictureButton, &QPushButton::clicked, this, &ReportDesigner::addPictureClick);
    connect(deleteButton, &QPushButton::clicked, this, &ReportDesigner::deleteClick);
    connect(pageButton, &QPushButton::clicked, this, &ReportDesigner::pageSetupClick);
    connect(previewButton, &QPushButton::clicked, this, &ReportDesigner::previewClick);
    connect(saveButton, &QPushButton::clicked, this, &ReportDesigner::saveClick);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(zoomBox, &QComboBox::activated, this,
            [this] { canvas->setZoom(zoomBox->currentData().toDouble()); });
    // A new selection rebuilds the form; a changed design also refreshes the title's star.
    connect(canvas, &DesignCanvas::selectionChanged, this, &ReportDesigner::buildProperties);
    connect(canvas, &DesignCanvas::designChanged, this, &ReportDesigner::designChanged);
    connect(fieldList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (item->parent())
            insertField(item->text(0));
    });

    // A renamed user-field caption would otherwise print blanks unnoticed.
    const QStringList unknown = design_.unknownNames(allColumns());
    if (!unknown.isEmpty())
        statusLine->setText(QStringLiteral("模板中有未知的名称：") + unknown.join(QStringLiteral("、")));
    updateTitle();
    // Needed by hand, since no selection signal has reached the dialog yet.
    buildProperties();
}

ReportDesigner::~ReportDesigner() = default;

QList<ReportColumn> ReportDesigner::allColumns() const
{
    QList<ReportColumn> columns;
    for (const DesignerLink& link : links_)
        columns += link.columns;
    return columns;
}

// Nothing watches the modified flag, so whoever changes or saves the design has to call this to
// keep the star right.
void ReportDesigner::updateTitle()
{
    setWindowTitle(QStringLiteral("报表设计 - ") + QFileInfo(design_.path()).fileName() +
                   (design_.modified() ? QStringLiteral(" *") : QString()));
}

void ReportDesigner::designChanged()
{
    updateTitle();
    buildProperties();
}

// The band that new objects go into. It is also the band of a selected object, as the canvas keeps
// both together. -1 means that the template has no bands, and callers then do nothing.
int ReportDesigner::targetBand() const
{
    const int band = canvas->selectedBand();
    if (band >= 0)
        return band;
    // Without a choice the first master band, else the first band.
    const QVector<ReportBand>& bands = design_.report().bands;
    for (int i = 0; i < bands.size(); ++i)
        if (bands.at(i).type == BandType::MasterData)
            return i;
    return bands.isEmpty() ? -1 : 0;
}

void ReportDesigner::addTextClick()
{
    const int band = targetBand();
    if (band < 0)
        return;
    // Starts with an empty text in a 30 x 6 mm box. Adding it may make the band taller, hence the
    // refresh; selecting it then opens its form, so no separate rebuild is needed.
    const ObjectRef ref = design_.addText(band, QString(), design_.freeBox(band, QSizeF(30, 6)));
    canvas->refresh();
    canvas->select({ref});
    updateTitle();
}

void ReportDesigner::addLineClick()
{
    const int band = targetBand();
    if (band < 0)
        return;
    // Height 0 makes freeBox() treat the place as a line and keep it half a millimetre clear of
    // others. The two top corners then give a horizontal line of 40 mm.
    const QRectF place = design_.freeBox(band, QSizeF(40, 0));
    const ObjectRef ref = design_.addLine(band, place.topLeft(), place.topRight());
    canvas->refresh();
    canvas->select({ref});
    updateTitle();
}

void ReportDesigner::addPictureClick()
{
    const int band = targetBand();
    if (band < 0)
        return;
    const QString file = FileDialog::openFileName(this, QStringLiteral("选择图片"), {},
                                                  QStringLiteral("图片 (*.png *.jpg *.jpeg)"));
    // Empty when the user cancels.
    if (file.isEmpty())
        return;
    // An unreadable file and bytes that are no picture both end in the message below, with the
    // design unchanged.
    try {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            throw UserRefusal(QStringLiteral("无法读取文件：%1").arg(file));
        const ObjectRef ref =
            design_.addPicture(band, in.readAll(), design_.freeBox(band, QSizeF(30, 20)));
        canvas->refresh();
        canvas->select({ref});
        updateTitle();
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void ReportDesigner::addBandClick(BandType type)
{
    const int band = design_.addBand(type);
    canvas->refresh();
    // The new band shifts those behind it, so the previous selection may point at other bands and
    // has to be replaced.
    canvas->select({}, band);
    updateTitle();
}

void ReportDesigner::removeBandClick()
{
    // Asks for the selected band itself and not targetBand(), so that a band is not removed by
    // default without having been chosen.
    const int band = canvas->selectedBand();
    if (band < 0)
        return;
    // Also the outcome when an object is selected, because its band then holds at least that one.
    if (!design_.removeBand(band)) {
        MessageBox::warning(this, QStringLiteral("栏中还有对象，不能删除。"));
        return;
    }
    canvas->refresh();
    canvas->select({}, -1);
    updateTitle();
}

void ReportDesigner::deleteClick()
{
    if (canvas->selection().isEmpty())
        return;
    // Kept before the removal, as for the delete key: afterwards the selected places no longer
    // hold these objects.
    const int band = canvas->selection().first().band;
    design_.remove(canvas->selection());
    canvas->refresh();
    canvas->select({}, band);
    updateTitle();
}

void ReportDesigner::pageSetupClick()
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("PageSetup"));
    dialog.setWindowTitle(QStringLiteral("页面设置"));
    // A copy on which the result is built, so page settings the dialog does not show are carried
    // over.
    const PageSetup page = design_.report().page;
    auto* paper = new QComboBox;
    paper->setObjectName(QStringLiteral("paperBox"));
    const std::pair<const char*, QPageSize::PageSizeId> sizes[] = {
        {"A4", QPageSize::A4}, {"A3", QPageSize::A3},         {"A5", QPageSize::A5},
        {"B5", QPageSize::B5}, {"Letter", QPageSize::Letter}, {"Legal", QPageSize::Legal}};
    for (const auto& [name, id] : sizes) {
        paper->addItem(QLatin1String(name), int(id));
        if (id == page.size)
            paper->setCurrentIndex(paper->count() - 1);
    }
    auto* orientation = new QComboBox;
    orientation->setObjectName(QStringLiteral("orientationBox"));
    orientation->addItem(QStringLiteral("纵向"), int(QPageLayout::Portrait));
    orientation->addItem(QStringLiteral("横向"), int(QPageLayout::Landscape));
    orientation->setCurrentIndex(page.orientation == QPageLayout::Landscape ? 1 : 0);
    QDoubleSpinBox* margins[4];
    // Left, top, right, bottom: values, labels and the reading back below share this order, and
    // changing one means changing all three.
    const double values[] = {page.left, page.top, page.right, page.bottom};
    const char* labels[] = {"左边距", "上边距", "右边距", "下边距"};
    auto* form = new QFormLayout(&dialog);
    form->addRow(QStringLiteral("纸张"), paper);
    form->addRow(QStringLiteral("方向"), orientation);
    for (int i = 0; i < 4; ++i) {
        margins[i] = measureBox(0);
        margins[i]->setObjectName(QStringLiteral("margin%1").arg(i));
        margins[i]->setValue(values[i]);
        form->addRow(QString::fromUtf8(labels[i]), margins[i]);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return;
    PageSetup edited = page;
    edited.size = QPageSize::PageSizeId(paper->currentData().toInt());
    edited.orientation = QPageLayout::Orientation(orientation->currentData().toInt());
    edited.left = margins[0]->value();
    edited.top = margins[1]->value();
    edited.right = margins[2]->value();
    edited.bottom = margins[3]->value();
    // Reached only after OK, and marks the design as modified even if no value differs.
    design_.setPage(edited);
    canvas->refresh();
    updateTitle();
}

// Uses the same source as the preview, so it includes edits not saved yet.
PreparedReport ReportDesigner::prepared() const
{
    return previewReport()->prepared();
}

std::shared_ptr<StreamedReport> ReportDesigner::previewReport() const
{
    // Laid out as the pages are looked at: the rows stay with the preview.
    const DesignerRows rows = rows_ ? rows_() : DesignerRows{};
    return std::make_shared<StreamedReport>(design_.report(), std::make_shared<const ReportData>(rows.table),
                                            std::make_shared<const ReportData>(rows.tableContact), rows.texts);
}

void ReportDesigner::previewClick()
{
    // Covers the row source and the layout too: an exception from either is reported and the
    // designer stays open.
    try {
        ReportPreview preview(previewReport(), this);
        preview.exec();
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

// False means that the file was not written; mayClose() passes this on, so a failed save keeps the
// dialog open and the changes with it.
bool ReportDesigner::save()
{
    try {
        design_.save();
    } catch (const std::exception& e) {
        reportError(this, e);
        return false;
    }
    updateTitle();
    return true;
}

void ReportDesigner::expressionClick()
{
    if (canvas->selection().size() != 1)
        return;
    const ObjectRef ref = canvas->selection().first();
    if (design_.object(ref).kind != ObjectKind::Text)
        return;
    ExpressionBuilder builder(design_.report(), links_, design_.object(ref).text, this);
    if (builder.exec() != QDialog::Accepted)
        return;
    // Edits a copy and hands it to replace(), which marks the design as modified; the object keeps
    // its name and box.
    ReportObject edited = design_.object(ref);
    edited.text = builder.text();
    design_.replace(ref, edited);
    canvas->refresh();
    // The form still shows the old text, so it is rebuilt here as well.
    designChanged();
}

void ReportDesigner::insertField(const QString& caption)
{
    const QString field = QLatin1Char('[') + caption + QLatin1Char(']');
    // The edit exists only while a single text object is selected; the field then goes into that
    // text at the cursor. Otherwise it becomes a new text object of its own.
    if (textEdit) {
        textEdit->insert(field);
        // Inserting by code does not emit editingFinished, so the change has to be applied by
        // hand.
        applyProperties();
        return;
    }
    const int band = targetBand();
    if (band < 0)
        return;
    const ObjectRef ref = design_.addText(band, field, design_.freeBox(band, QSizeF(30, 6)));
    canvas->refresh();
    canvas->select({ref});
    updateTitle();
}

// removeRow() deletes the widgets of the row, so the pointers have to be reset here. Other methods
// test them for null to learn which form is showing; an edit added to a form belongs in this list
// too.
void ReportDesigner::clearProperties()
{
    while (form_->rowCount() > 0)
        form_->removeRow(0);
    nameEdit = textEdit = colourEdit = frameColourEdit = fillEdit = nullptr;
    xEdit = yEdit = widthEdit = heightEdit = fontSizeEdit = frameWidthEdit = x2Edit = y2Edit =
        lineWidthEdit = nullptr;
    expressionButton = nullptr;
    fontEdit = nullptr;
    boldEdit = italicEdit = underlineEdit = wrapEdit = elideEdit = keepAspectEdit = stretchEdit =
        nullptr;
    std::fill(std::begin(frameEdits), std::end(frameEdits), nullptr);
    hAlignEdit = vAlignEdit = bandTypeEdit = nullptr;
}

// Chooses the form by selection: one object gets the form of its kind, a selected band without
// objects the band form, and several objects or nothing an empty one. The helpers set a value
// before connecting its signal; the other way round, applyProperties() would run on a half-built
// form.
void ReportDesigner::buildProperties()
{
    clearProperties();
    auto spin = [this](QDoubleSpinBox*& box, const char* name, const QString& label, double value,
                       double low = -ReportTemplate::maxMeasure) {
        box = measureBox(low);
        box->setObjectName(QLatin1String(name));
        box->setValue(value);
        form_->addRow(label, box);
        connect(box, &QDoubleSpinBox::valueChanged, this, &ReportDesigner::applyProperties);
    };
    auto check = [this](QCheckBox*& box, const char* name, const QString& label, bool on) {
        box = new QCheckBox(label);
        box->setObjectName(QLatin1String(name));
        box->setChecked(on);
        form_->addRow(QString(), box);
        connect(box, &QCheckBox::toggled, this, &ReportDesigner::applyProperties);
    };
    auto line = [this](QLineEdit*& edit, const char* name, const QString& label, const QString& value) {
        edit = new QLineEdit(value);
        edit->setObjectName(QLatin1String(name));
        form_->addRow(label, edit);
        connect(edit, &QLineEdit::editingFinished, this, &ReportDesigner::applyProperties);
    };

    const QList<ObjectRef>& selection = canvas->selection();
    if (selection.size() != 1) {
        const int band = canvas->selectedBand();
        // The index is tested against the bands as they are now, since the canvas only stores a
        // number.
        if (selection.isEmpty() && band >= 0 && band < design_.report().bands.size()) {
            const ReportBand& b = design_.report().bands.at(band);
            bandTypeEdit = new QComboBox;
            bandTypeEdit->setObjectName(QStringLiteral("bandTypeEdit"));
            for (BandType type : designerBandTypes)
                bandTypeEdit->addItem(ReportDesign::bandTypeText(type), int(type));
            bandTypeEdit->setCurrentIndex(bandTypeEdit->findData(int(b.type)));
            form_->addRow(QStringLiteral("类型"), bandTypeEdit);
            connect(bandTypeEdit, &QComboBox::activated, this, &ReportDesigner::applyBand);
            // Shares its pointer with the object form's height, but reports to applyBand().
            heightEdit = measureBox(0);
            heightEdit->setObjectName(QStringLiteral("heightEdit"));
            heightEdit->setValue(b.height);
            form_->addRow(QStringLiteral("高度"), heightEdit);
            connect(heightEdit, &QDoubleSpinBox::valueChanged, this, &ReportDesigner::applyBand);
            stretchEdit = new QCheckBox(QStringLiteral("自动伸展"));
            stretchEdit->setObjectName(QStringLiteral("stretchEdit"));
            stretchEdit->setChecked(b.stretch);
            form_->addRow(QString(), stretchEdit);
            connect(stretchEdit, &QCheckBox::toggled, this, &ReportDesigner::applyBand);
        }
        return;
    }
    const ReportObject& o = design_.object(selection.first());
    // Present in each object form and absent from the band form; applyProperties() takes it as the
    // sign that an object is being edited.
    line(nameEdit, "nameEdit", QStringLiteral("名称"), o.name);
    if (o.kind == ObjectKind::Line) {
        spin(xEdit, "xEdit", QStringLiteral("X1"), o.from.x());
        spin(yEdit, "yEdit", QStringLiteral("Y1"), o.from.y());
        spin(x2Edit, "x2Edit", QStringLiteral("X2"), o.to.x());
        spin(y2Edit, "y2Edit", QStringLiteral("Y2"), o.to.y());
        spin(lineWidthEdit, "lineWidthEdit", QStringLiteral("线宽"), o.lineWidth, 0);
        line(colourEdit, "colourEdit", QStringLiteral("颜色"), colourEditText(o.lineColour));
        return;
    }
    spin(xEdit, "xEdit", QStringLiteral("X"), o.x);
    spin(yEdit, "yEdit", QStringLiteral("Y"), o.y);
    // Sizes start at 0, unlike positions, because a template with a negative size does not pass
    // check().
    spin(widthEdit, "widthEdit", QStringLiteral("宽度"), o.width, 0);
    spin(heightEdit, "heightEdit", QStringLiteral("高度"), o.height, 0);
    if (o.kind == ObjectKind::Picture) {
        check(keepAspectEdit, "keepAspectEdit", QStringLiteral("保持比例"), o.keepAspect);
        return;
    }
    textEdit = new QLineEdit(o.text);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    expressionButton = new QPushButton(QStringLiteral("…"));
    expressionButton->setObjectName(QStringLiteral("expressionButton"));
    expressionButton->setAutoDefault(false);
    auto* textRow = new QHBoxLayout;
    textRow->addWidget(textEdit, 1);
    textRow->addWidget(expressionButton);
    form_->addRow(QStringLiteral("文本"), textRow);
    connect(textEdit, &QLineEdit::editingFinished, this, &ReportDesigner::applyProperties);
    connect(expressionButton, &QPushButton::clicked, this, &ReportDesigner::expressionClick);

    const TextStyle& s = o.style;
    fontEdit = new QFontComboBox;
    fontEdit->setObjectName(QStringLiteral("fontEdit"));
    fontEdit->setCurrentFont(QFont(s.fontFamily));
    // Setting the font may show a substitute when the family is not installed. Writing the name
    // over it keeps the original, which applyProperties() reads back as text.
    fontEdit->setEditText(s.fontFamily);
    form_->addRow(QStringLiteral("字体"), fontEdit);
    connect(fontEdit, &QFontComboBox::activated, this, &ReportDesigner::applyProperties);
    fontSizeEdit = new QDoubleSpinBox;
    fontSizeEdit->setObjectName(QStringLiteral("fontSizeEdit"));
    fontSizeEdit->setRange(ReportTemplate::minFontSize, ReportTemplate::maxFontSize);
    fontSizeEdit->setDecimals(1);
    fontSizeEdit->setKeyboardTracking(false);
    fontSizeEdit->setValue(s.fontSize);
    form_->addRow(QStringLiteral("字号"), fontSizeEdit);
    connect(fontSizeEdit, &QDoubleSpinBox::valueChanged, this, &ReportDesigner::applyProperties);
    check(boldEdit, "boldEdit", QStringLiteral("粗体"), s.bold);
    check(italicEdit, "italicEdit", QStringLiteral("斜体"), s.italic);
    check(underlineEdit, "underlineEdit", QStringLiteral("下划线"), s.underline);
    line(colourEdit, "colourEdit", QStringLiteral("颜色"), colourEditText(s.colour));
    auto align = [this](QComboBox*& box, const char* name, const QString& label,
                        const QList<std::pair<QString, int>>& items, int value) {
        box = new QComboBox;
        box->setObjectName(QLatin1String(name));
        for (const auto& [text, flag] : items)
            box->addItem(text, flag);
        // findData() gives -1 for an alignment not in the list; the first entry is shown then.
        box->setCurrentIndex(std::max(0, box->findData(value)));
        form_->addRow(label, box);
        connect(box, &QComboBox::activated, this, &ReportDesigner::applyProperties);
    };
    align(hAlignEdit, "hAlignEdit", QStringLiteral("水平对齐"),
          {{QStringLiteral("左"), int(Qt::AlignLeft)},
           {QStringLiteral("中"), int(Qt::AlignHCenter)},
           {QStringLiteral("右"), int(Qt::AlignRight)}},
          int(s.hAlign));
    align(vAlignEdit, "vAlignEdit", QStringLiteral("垂直对齐"),
          {{QStringLiteral("上"), int(Qt::AlignTop)},
           {QStringLiteral("中"), int(Qt::AlignVCenter)},
           {QStringLiteral("下"), int(Qt::AlignBottom)}},
          int(s.vAlign));
    check(wrapEdit, "wrapEdit", QStringLiteral("自动换行"), s.wordWrap);
    check(elideEdit, "elideEdit", QStringLiteral("超长省略"), s.elide);
    const char* sideNames[] = {"frameLeft", "frameTop", "frameRight", "frameBottom"};
    const char* sideLabels[] = {"左框线", "上框线", "右框线", "下框线"};
    // The bit of each check box, in the order that applyProperties() uses to put them together
    // again.
    const int sides[] = {FrameLeft, FrameTop, FrameRight, FrameBottom};
    for (int i = 0; i < 4; ++i)
        check(frameEdits[i], sideNames[i], QString::fromUtf8(sideLabels[i]), s.frameSides & sides[i]);
    spin(frameWidthEdit, "frameWidthEdit", QStringLiteral("框线宽"), s.frameWidth, 0);
    line(frameColourEdit, "frameColourEdit", QStringLiteral("框线颜色"), colourEditText(s.frameColour));
    line(fillEdit, "fillEdit", QStringLiteral("填充色"), colourEditText(s.fill));
}

// Reads the entire form, whichever edit has changed, into a copy of the object and hands that to
// replace(). It must only touch edits that buildProperties() creates for this kind of object, as
// the others are null.
void ReportDesigner::applyProperties()
{
    const QList<ObjectRef>& selection = canvas->selection();
    // The second test covers the band form, where there is no name to read.
    if (selection.size() != 1 || !nameEdit)
        return;
    const ObjectRef ref = selection.first();
    ReportObject o = design_.object(ref);
    o.name = nameEdit->text().trimmed();
    if (o.kind == ObjectKind::Line) {
        o.from = QPointF(xEdit->value(), yEdit->value());
        o.to = QPointF(x2Edit->value(), y2Edit->value());
        o.lineWidth = lineWidthEdit->value();
        // The present colour is the fallback, so a cleared or unreadable text leaves it alone.
        o.lineColour = colourFromEdit(colourEdit, o.lineColour);
    } else {
        o.x = xEdit->value();
        o.y = yEdit->value();
        o.width = widthEdit->value();
        o.height = heightEdit->value();
        if (o.kind == ObjectKind::Picture) {
            o.keepAspect = keepAspectEdit->isChecked();
        } else {
            TextStyle& s = o.style;
            o.text = textEdit->text();
            s.fontFamily = fontEdit->currentText();
            s.fontSize = fontSizeEdit->value();
            s.bold = boldEdit->isChecked();
            s.italic = italicEdit->isChecked();
            s.underline = underlineEdit->isChecked();
            s.colour = colourFromEdit(colourEdit, s.colour);
            s.hAlign = Qt::Alignment(hAlignEdit->currentData().toInt());
            s.vAlign = Qt::Alignment(vAlignEdit->currentData().toInt());
            s.wordWrap = wrapEdit->isChecked();
            s.elide = elideEdit->isChecked();
            const int sides[] = {FrameLeft, FrameTop, FrameRight, FrameBottom};
            // Put together from zero, so that a cleared box drops its side: left and bottom
            // checked give FrameLeft | FrameBottom.
            s.frameSides = 0;
            for (int i = 0; i < 4; ++i)
                if (frameEdits[i]->isChecked())
                    s.frameSides |= sides[i];
            s.frameWidth = frameWidthEdit->value();
            s.frameColour = colourFromEdit(frameColourEdit, s.frameColour);
            // An empty fill is no fill.
            s.fill = fillEdit->text().trimmed().isEmpty() ? QColor() : colourFromEdit(fillEdit, s.fill);
        }
    }
    try {
        // Refuses a blank name or one in use. The object then stays as it was, and other values
        // changed in the form are not taken over either.
        design_.replace(ref, o);
    } catch (const std::exception& e) {
        reportError(this, e);
        // The refused name goes back to the one the object has.
        const QSignalBlocker block(nameEdit);
        nameEdit->setText(design_.object(ref).name);
        return;
    }
    // The form is not rebuilt: the signal being handled may come from one of its edits, which a
    // rebuild would delete.
    canvas->refresh();
    updateTitle();
}

void ReportDesigner::applyBand()
{
    const int band = canvas->selectedBand();
    // A selected object also has a selected band, so the index alone does not show that the band
    // form is up; the type box does.
    if (band < 0 || !bandTypeEdit)
        return;
    design_.setBand(band, BandType(bandTypeEdit->currentData().toInt()), heightEdit->value(),
                    stretchEdit->isChecked());
    // A new height moves the bands below and may change the canvas size.
    canvas->refresh();
    updateTitle();
}

bool ReportDesigner::mayClose()
{
    // Once closing has been agreed the question is not put again: closing the window leads through
    // closeEvent() and on to done(), and both ask here.
    if (closing_ || !design_.modified())
        return true;
    switch (MessageBox::askYesNoCancel(this, savedQuestion())) {
    // Yes closes only if the save succeeds.
    case MessageBox::Answer::Yes: return save();
    case MessageBox::Answer::No: return true;
    default: return false;
    }
}

// Accept, reject and Escape end here. Returning without calling the base class keeps the dialog
// open.
void ReportDesigner::done(int result)
{
    if (!mayClose())
        return;
    closing_ = true;
    QDialog::done(result);
}

void ReportDesigner::closeEvent(QCloseEvent* event)
{
    if (!mayClose()) {
        // An ignored close event leaves the window as it is.
        event->ignore();
        return;
    }
    // Set before the base class runs, because QDialog::closeEvent() rejects the dialog and so
    // calls done().
    closing_ = true;
    QDialog::closeEvent(event);
}

} // namespace orb
