/*
 * Draws one bar per model row and rebuilds the whole picture at each change. reload() throws away
 * the marks, bar sets and categories and makes them anew from the model; the model's change
 * signals and the setters that affect the bars lead to it. Axis range and margins come before the
 * marks are placed, since a mark's place follows from the range and the plot area. placeMarks()
 * also runs when the chart moves its plot area, so titles and marks follow a resize. Bar, category
 * and mark of a row share the row's index, which the reading methods take without a range check.
 */
#include "platform/charts/BarChart.h"

#include "platform/charts/WholeSteps.h"

#include <QAbstractItemModel>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QBrush>
#include <QChart>
#include <QGraphicsSimpleTextItem>
#include <QLegend>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace orb {

namespace {

// Bar colours, taken in turn; distinct neighbours and readable marks on any background.
const QList<QColor>& barColours()
{
    static const QList<QColor> colours = {
        QColor(0xFF0000), QColor(0x00C000), QColor(0xFFFF00), QColor(0x0000FF),
        QColor(0xFF00FF), QColor(0x00FFFF), QColor(0x800000), QColor(0x008000),
        QColor(0x808000), QColor(0x000080), QColor(0x800080), QColor(0x008080),
        QColor(0xC0C0C0), QColor(0xFF8000), QColor(0x80FF00), QColor(0xFF0080),
    };
    return colours;
}

// How far apart two colours look: the distance of their red, green and blue weighted by the
// average red (the "redmean" rule); 0 for the same colour, about 765 for black and white.
double lookApart(const QColor& a, const QColor& b)
{
    const double red = (a.red() + b.red()) / 2.0;
    const double dr = a.red() - b.red();
    const double dg = a.green() - b.green();
    const double db = a.blue() - b.blue();
    return std::sqrt((2 + red / 256) * dr * dr + 4 * dg * dg + (2 + (255 - red) / 256) * db * db);
}

// The colour a chart's background brush paints (the theme's is a gradient).
QColor colourOf(const QBrush& background)
{
    // A gradient counts as its first stop's colour, and a chart without a brush as white.
    if (const QGradient* gradient = background.gradient(); gradient && !gradient->stops().isEmpty())
        return gradient->stops().constFirst().second;
    return background.style() == Qt::NoBrush ? QColor(Qt::white) : background.color();
}

// The colours that stand out from the background: a bar in a colour close to it would vanish.
QList<QColor> coloursOn(const QBrush& brush)
{
    const QColor background = colourOf(brush);
    QList<QColor> usable;
    for (const QColor& colour : barColours()) {
        // On white, 0xC0C0C0 is about 189 away and is left out, while 0xFFFF00 at about 361 stays.
        if (lookApart(colour, background) >= 300)
            usable.append(colour);
    }
    return usable;
}

} // namespace

BarChart::BarChart(QWidget* parent)
    : QChartView(parent)
    , series_(new QStackedBarSeries)
    , categories_(new QBarCategoryAxis)
    , values_(new QValueAxis)
{
    auto* chart = new QChart;
    // The three titles are children of the chart: it deletes them, and their positions are in its
    // coordinates.
    titleItem_ = new QGraphicsSimpleTextItem(chart);
    QFont titleFont = titleItem_->font();
    titleFont.setBold(true);
    titleItem_->setFont(titleFont);
    bottomTitle_ = new QGraphicsSimpleTextItem(chart);
    leftTitle_ = new QGraphicsSimpleTextItem(chart);
    leftTitle_->setRotation(-90);
    for (QGraphicsSimpleTextItem* item : {titleItem_, bottomTitle_, leftTitle_})
        item->hide();
    // Kept before applyMargins() first changes them: it adds to these each time, so repeated calls
    // do not pile up.
    baseMargins_ = chart->margins();
    chart->legend()->hide();
    chart->addSeries(series_);
    chart->addAxis(categories_, Qt::AlignBottom);
    chart->addAxis(values_, Qt::AlignLeft);
    // A series can be attached only to an axis of the same chart, so both were added first.
    series_->attachAxis(categories_);
    series_->attachAxis(values_);
    categories_->setLabelsVisible(false);
    setWholeSteps(*values_, 0);
    series_->setBarWidth(0.7);
    setChart(chart);
    connect(chart, &QChart::plotAreaChanged, this, &BarChart::placeMarks);
    setRenderHint(QPainter::Antialiasing);
}

BarChart::~BarChart() = default;

// An empty text hides its item, and a hidden item gets no margin; hence the margins are set after
// the texts and before the placing.
void BarChart::setTitles(const QString& chartTitle, const QString& bottomAxis,
                         const QString& leftAxis)
{
    const QList<std::pair<QGraphicsSimpleTextItem*, QString>> titles = {
        {titleItem_, chartTitle}, {bottomTitle_, bottomAxis}, {leftTitle_, leftAxis}};
    for (const auto& [item, text] : titles) {
        item->setText(text);
        item->setVisible(!text.isEmpty());
    }
    applyMargins();
    placeMarks();
}

// Room for the titles shown and, above the plot, for the tallest bar's mark.
void BarChart::applyMargins()
{
    // A text 14.2 high takes 15 + 4 = 19; a hidden one takes nothing.
    auto room = [](const QGraphicsSimpleTextItem* item) {
        return item->isVisible() ? int(std::ceil(item->boundingRect().height())) + 4 : 0;
    };
    // The marks are made with the same font, so the first one's height serves for the row. Of the
    // 6 added, placeMarks() uses 3 as the gap between bar and mark.
    const int markRoom =
        markItems_.isEmpty() ? 0 : int(std::ceil(markItems_.first()->boundingRect().height())) + 6;
    QMargins margins = baseMargins_;
    margins.setTop(baseMargins_.top() + room(titleItem_) + markRoom);
    margins.setBottom(baseMargins_.bottom() + room(bottomTitle_));
    margins.setLeft(baseMargins_.left() + room(leftTitle_));
    chart()->setMargins(margins);
}

QString BarChart::title() const
{
    return titleItem_->isVisible() ? titleItem_->text() : QString();
}

QString BarChart::bottomAxisTitle() const
{
    return bottomTitle_->isVisible() ? bottomTitle_->text() : QString();
}

QString BarChart::leftAxisTitle() const
{
    return leftTitle_->isVisible() ? leftTitle_->text() : QString();
}

// The category names themselves depend on this setting (labels or row numbers), so they have to be
// built again.
void BarChart::setCategoryLabelsVisible(bool visible)
{
    categories_->setLabelsVisible(visible);
    reload();
}

bool BarChart::categoryLabelsVisible() const
{
    return categories_->labelsVisible();
}

void BarChart::setMarks(Marks marks)
{
    marks_ = marks;
    reload();
}

// The result keeps what reload() did to the label: a space for an empty one, zero-width characters
// after a repeated one.
QString BarChart::categoryLabel(int bar) const
{
    return categories_->at(bar);
}

void BarChart::setBackgroundColour(const QColor& colour)
{
    chart()->setBackgroundBrush(colour);
    chart()->setBackgroundRoundness(0);
    reload(); // the bars' colours stand out from the new background
}

void BarChart::setSource(QAbstractItemModel* model, const QString& labelField,
                         const QString& valueField)
{
    // Without this the former model would go on triggering reloads, and setting the same model
    // twice would reload twice per change.
    for (const QMetaObject::Connection& c : std::as_const(connections_))
        disconnect(c);
    connections_.clear();
    model_ = model;
    labelField_ = labelField;
    valueField_ = valueField;
    if (model) {
        connections_ << connect(model, &QAbstractItemModel::modelReset, this, &BarChart::reload)
                     << connect(model, &QAbstractItemModel::layoutChanged, this, &BarChart::reload)
                     << connect(model, &QAbstractItemModel::dataChanged, this, &BarChart::reload)
                     << connect(model, &QAbstractItemModel::rowsInserted, this, &BarChart::reload)
                     << connect(model, &QAbstractItemModel::rowsRemoved, this, &BarChart::reload);
    }
    reload();
}

// Needs a model; reload() checks that first. The first matching header wins, and -1 means none
// matched.
int BarChart::fieldColumn(const QString& field) const
{
    for (int column = 0; column < model_->columnCount(); ++column) {
        if (model_->headerData(column, Qt::Horizontal).toString().compare(field, Qt::CaseInsensitive)
            == 0)
            return column;
    }
    return -1;
}

void BarChart::reload()
{
    // The list is emptied together with its items, so that placeMarks() never meets a deleted
    // mark.
    qDeleteAll(markItems_);
    markItems_.clear();
    // Clearing the series also deletes its bar sets, which it owns since they were appended.
    series_->clear();
    categories_->clear();
    const int labelColumn = model_ ? fieldColumn(labelField_) : -1;
    const int valueColumn = model_ ? fieldColumn(valueField_) : -1;
    // No model, a deleted one (model_ is then null) or an unknown field name leaves an empty
    // chart, not an error.
    const int rows = labelColumn >= 0 && valueColumn >= 0 ? model_->rowCount() : 0;

    QStringList categories;
    QList<QBarSet*> sets;
    const QList<QColor> colours = coloursOn(chart()->backgroundBrush());
    double top = 0;
    for (int row = 0; row < rows; ++row) {
        const QString label = model_->index(row, labelColumn).data().toString();
        const double value = model_->index(row, valueColumn).data().toDouble();
        // Category names must differ even when two labels do not; without labels under the
        // bars the row number serves.
        QString category = QString::number(row + 1);
        // Three rows labelled A become A, A with one zero-width space and A with two. An empty
        // label is replaced by a space.
        if (categories_->labelsVisible()) {
            category = label.isEmpty() ? QStringLiteral(" ") : label;
            while (categories.contains(category))
                category += QChar(0x200B); // zero width: the same text on screen
        }
        categories << category;
        auto* set = new QBarSet(label);
        // The colours start over when rows outnumber them: with 12 usable, row 12 takes the first
        // again.
        set->setColor(colours.at(row % colours.size()));
        set->setLabelColor(Qt::black);
        // With three rows, row 1 of value 7 gets 0, 7, 0: the zeros add no height to the other
        // rows' stacks. This stores rows × rows values, 10 000 for 100 rows.
        for (int at = 0; at < rows; ++at)
            set->append(at == row ? value : 0.0);
        sets << set;
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3, and 12 as 12
        // without decimals.
        const QString number = QString::number(value, 'g', 15);
        auto* mark = new QGraphicsSimpleTextItem(
            marks_ == Marks::Value ? number : label + QLatin1Char(' ') + number, chart());
        mark->setZValue(10);
        markItems_ << mark;
        // Starting from 0, negative values never set the axis's top.
        top = std::max(top, value);
    }
    if (!categories.isEmpty())
        categories_->append(categories);
    series_->append(sets);
    setWholeSteps(*values_, top);
    // The tallest bar may reach the top of the plot: its mark stands in the margin above.
    applyMargins();
    // Called directly as well, because an unchanged plot area sends no signal and the new marks
    // would stay unplaced.
    placeMarks();
}

void BarChart::placeMarks()
{
    // The title centred at the top, the bottom title centred under the plot at the bottom edge,
    // the left one upright (read from bottom to top) centred beside the plot at the left edge.
    const QRectF plot = chart()->plotArea();
    const QSizeF size = chart()->size();
    titleItem_->setPos((size.width() - titleItem_->boundingRect().width()) / 2, baseMargins_.top());
    const QRectF bottom = bottomTitle_->boundingRect();
    bottomTitle_->setPos(plot.center().x() - bottom.width() / 2,
                         size.height() - baseMargins_.bottom() - bottom.height());
    // Turned by -90 degrees, the text runs upwards from its position, so it starts half its width
    // below the plot's centre: centre 200 and width 80 give a start at 240 and an end at 160.
    leftTitle_->setPos(baseMargins_.left(),
                       plot.center().y() + leftTitle_->boundingRect().width() / 2);
    for (int bar = 0; bar < markItems_.size(); ++bar) {
        QGraphicsSimpleTextItem* mark = markItems_.at(bar);
        const QRectF box = mark->boundingRect();
        // On the category axis bar n is centred at x = n, so this point is the middle of its top
        // edge.
        const QPointF top = chart()->mapToPosition(QPointF(bar, barValue(bar)), series_);
        mark->setPos(top.x() - box.width() / 2, top.y() - box.height() - 3);
    }
}

int BarChart::barCount() const
{
    return series_->count();
}

QString BarChart::barLabel(int bar) const
{
    return series_->barSets().at(bar)->label();
}

// Set n holds its only real value at category n; its other entries are the filling zeros.
double BarChart::barValue(int bar) const
{
    return series_->barSets().at(bar)->at(bar);
}

QString BarChart::barMark(int bar) const
{
    return markItems_.at(bar)->text();
}

// Goes from the mark's own coordinates through the scene to the view's, so the result can be
// compared with widget positions.
QPointF BarChart::barMarkPosition(int bar) const
{
    const QGraphicsSimpleTextItem* mark = markItems_.at(bar);
    const QRectF box = mark->boundingRect();
    return mapFromScene(mark->mapToScene(QPointF(box.width() / 2, box.height())));
}

QColor BarChart::barColour(int bar) const
{
    return series_->barSets().at(bar)->color();
}

} // namespace orb
