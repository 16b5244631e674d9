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
// value; no title, no legend, no labels under the bars. It reads the rows again whenever the model is reset,
// re-sorted or changed, so it follows each run of the statistics list.
//
// Each row is a bar set of its own in a stacked series, non-zero only at its own category:
// that is how the bars get their own colours.
class BarChart : public QChartView {
    Q_OBJECT
public:
    explicit BarChart(QWidget* parent = nullptr);
    ~BarChart() override;

    // Fields are matched against the model's header texts, ignoring letter case.
    void setSource(QAbstractItemModel* model, const QString& labelField, const QString& valueField);
    void setBackgroundColour(const QColor& colour);

    // What is drawn, for tests: the bars' labels and values in order.
    int barCount() const;
    QString barLabel(int bar) const;
    double barValue(int bar) const;
    QColor barColour(int bar) const;
    // The mark drawn above a bar ("北京 12") and where its bottom centre sits in the view.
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
    QList<QGraphicsSimpleTextItem*> marks_;
    QList<QMetaObject::Connection> connections_;
};

} // namespace orb
