#pragma once

#include <QChartView>
#include <QList>
#include <QPointer>
#include <QString>

class QAbstractItemModel;
class QBarCategoryAxis;
class QGraphicsSimpleTextItem;
class QStackedBarSeries;
class QValueAxis;

namespace orb {

// A bar chart over a list of groups (a dataset with a label field and a value field): one bar
// per row, in the rows' order, each in a colour of its own and marked above with its label and
// value (or the value only); no legend. By default it has no titles and no labels under the
// bars. It reads the rows again whenever the model is reset, re-sorted or changed, so it follows
// each run of the statistics list.
//
// Each row is a bar set of its own in a stacked series, non-zero only at its own category:
// that is how the bars get their own colours.
class BarChart : public QChartView {
    Q_OBJECT
public:
    // What the mark above each bar says.
    enum class Marks { KeyAndValue, Value };

    explicit BarChart(QWidget* parent = nullptr);
    ~BarChart() override;

    // The chart's title and its axes' titles; empty ones are not drawn.
    void setTitles(const QString& chartTitle, const QString& bottomAxis, const QString& leftAxis);
    QString title() const;
    QString bottomAxisTitle() const;
    QString leftAxisTitle() const;
    // The bars' labels on the bottom axis, under the bars.
    void setCategoryLabelsVisible(bool visible);
    bool categoryLabelsVisible() const;
    void setMarks(Marks marks);
    Marks marks() const { return marks_; }

    // Fields are matched against the model's header texts, ignoring letter case.
    void setSource(QAbstractItemModel* model, const QString& labelField, const QString& valueField);
    void setBackgroundColour(const QColor& colour);

    // What is drawn, for tests: the bars' labels and values in order.
    int barCount() const;
    QString barLabel(int bar) const;
    double barValue(int bar) const;
    QColor barColour(int bar) const;
    // The bottom axis's text under a bar (drawn only with the category labels visible).
    QString categoryLabel(int bar) const;
    // The mark drawn above a bar ("北京 12", or "12") and where its bottom centre sits in the view.
    QString barMark(int bar) const;
    QPointF barMarkPosition(int bar) const;
    QStackedBarSeries* series() const { return series_; }

public Q_SLOTS:
    void reload();

private:
    int fieldColumn(const QString& field) const;
    void placeMarks();

    QPointer<QAbstractItemModel> model_;
    QString labelField_;
    QString valueField_;
    QStackedBarSeries* series_;
    QBarCategoryAxis* categories_;
    QValueAxis* values_;
    // Bar series can only print the value; the marks carry the label too, so they are drawn here.
    QList<QGraphicsSimpleTextItem*> markItems_;
    // Qt Charts elides axis titles beside narrow or hidden labels, and sets the chart title just
    // above the plot where the tallest bar's mark stands: the three titles are drawn here, in
    // the chart's margins, the left one turned upright.
    QGraphicsSimpleTextItem* titleItem_;
    QGraphicsSimpleTextItem* bottomTitle_;
    QGraphicsSimpleTextItem* leftTitle_;
    QMargins baseMargins_;
    void applyMargins();
    Marks marks_ = Marks::KeyAndValue;
    QList<QMetaObject::Connection> connections_;
};

} // namespace orb
