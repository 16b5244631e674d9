/*
 * Feeds a BarChart from small in-memory models and checks what it shows: bar count, marks, labels
 * under the bars, axis steps, titles and colours. fill() writes the rows, setSource() binds the
 * chart to a key and a measure column, and the checks read the result back from the chart or from
 * its scene. Checks that measure positions or drawn text first show the chart and wait for its
 * window. Filling the same model again, with no second setSource(), tests that the chart follows
 * its rows.
 */
#include "platform/charts/BarChart.h"
#include "support/Shown.h"
#include "support/TestRunner.h"

#include <QChart>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QStackedBarSeries>
#include <QStandardItemModel>
#include <QTest>

#include <cmath>

namespace tst_bar_chart {

using orb::BarChart;
using orb::test::valueAxisLabels;

namespace {

// A statistics-like list: a key column and a measure column, named as the analyses name them.
void fill(QStandardItemModel& model, const QList<QPair<QString, double>>& rows)
{
    // clear() drops the headers together with the rows, so they are set again before rows go in. A
    // chart already bound to the model sees a reset and then the rows arriving one by one.
    model.clear();
    model.setHorizontalHeaderLabels({QStringLiteral("xnum"), QStringLiteral("ynum")});
    // Fifteen significant digits keep 1234567 as written; the default of six would store
    // 1.23457e+06. The model takes ownership of the new items.
    for (const auto& [key, value] : rows)
        model.appendRow({new QStandardItem(key), new QStandardItem(QString::number(value, 'g', 15))});
}

} // namespace

// Each test declares its model before its chart, so the chart is destroyed first and never
// outlives the model it reads. A slot ending in _data supplies the rows for the test of the same
// name, which runs once per row.
class TestBarChart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void marksCarryLabelAndValueAboveEachBar()
    {
        QStandardItemModel model;
        fill(model, {{QStringLiteral("北京"), 2}, {QStringLiteral("上海"), 1234567},
                     {QStringLiteral("广州"), 0}, {QStringLiteral("深圳"), 39.5}});
        BarChart chart;
        chart.resize(640, 420);
        // The header says "xnum": the key column must be found whatever the case of the name.
        chart.setSource(&model, QStringLiteral("XNUM"), QStringLiteral("ynum"));
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));

        QCOMPARE(chart.barCount(), 4);
        const QStringList marks{QStringLiteral("北京 2"), QStringLiteral("上海 1234567"),
                                QStringLiteral("广州 0"), QStringLiteral("深圳 39.5")};
        // A bar's top is the point (bar index, value) in the series. It is mapped to the chart,
        // then the scene, then the view, because the mark's position is compared in view
        // coordinates.
        for (int bar = 0; bar < chart.barCount(); ++bar) {
            QCOMPARE(chart.barMark(bar), marks.at(bar));
            // The mark sits centred just above the top of its own bar.
            const QPointF top = chart.mapFromScene(chart.chart()->mapToScene(
                chart.chart()->mapToPosition(QPointF(bar, chart.barValue(bar)), chart.series())));
            const QPointF mark = chart.barMarkPosition(bar);
            // y grows downwards, so a mark above the bar has the smaller y: level with the top is
            // allowed, 20 pixels or more above it is not.
            QVERIFY2(mark.y() <= top.y() && mark.y() > top.y() - 20,
                     qPrintable(QStringLiteral("bar %1: mark at %2, top at %3")
                                    .arg(bar).arg(mark.y()).arg(top.y())));
            // The mapped top is rounded to whole pixels, hence a tolerance instead of equality.
            QVERIFY(qAbs(mark.x() - top.x()) < 1.0);
            // The tallest bar's mark still fits inside the view.
            QVERIFY(chart.rect().contains(mark.toPoint()));
        }
    }

    // Counts step by whole numbers up to the tallest bar, each label once.
    void valueAxisStepsByWholeNumbers_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("counts 0 to 2") << QList<double>{2, 1, 0} << QStringList{"0", "1", "2"};
        QTest::newRow("one count") << QList<double>{1} << QStringList{"0", "1"};
        // With nothing but zeros the axis still runs from 0 to 1, so its range is never empty.
        QTest::newRow("nothing counted") << QList<double>{0, 0} << QStringList{"0", "1"};
        QTest::newRow("counts to 5") << QList<double>{5, 4, 4} << QStringList{"0", "1", "2", "3", "4", "5"};
        // Between 5 and 6 the step changes from 1 to 2, which keeps the labels few.
        QTest::newRow("counts to 6") << QList<double>{6, 3} << QStringList{"0", "2", "4", "6"};
        // The top label is the first step at or above the tallest bar: 39.5 in steps of 10 ends at
        // 40.
        QTest::newRow("sums") << QList<double>{39.5, 12} << QStringList{"0", "10", "20", "30", "40"};
    }

    void valueAxisStepsByWholeNumbers()
    {
        QFETCH(QList<double>, values);
        QFETCH(QStringList, labels);
        QList<QPair<QString, double>> rows;
        for (double value : values)
            rows.append({QStringLiteral("组%1").arg(rows.size() + 1), value});
        QStandardItemModel model;
        fill(model, rows);
        BarChart chart;
        chart.resize(500, 360);
        chart.setSource(&model, QStringLiteral("xnum"), QStringLiteral("ynum"));
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        QTRY_COMPARE(valueAxisLabels(&chart), labels);
        // The tallest bar's mark stands whole inside the view, above the plot if need be.
        int tallest = 0;
        // Starting from bar 0 needs at least one row, which all the data rows have. The strict
        // comparison keeps the first of equal bars.
        for (int bar = 1; bar < chart.barCount(); ++bar)
            if (chart.barValue(bar) > chart.barValue(tallest))
                tallest = bar;
        const QPointF mark = chart.barMarkPosition(tallest);
        const QFontMetrics metrics(chart.font());
        // The mark's y is taken as the lower edge of its text, so one line height above it must
        // still lie inside the view.
        QVERIFY(mark.y() - metrics.height() >= 0);
        QVERIFY(chart.rect().contains(mark.toPoint()));
    }

    // The options of the statistics charts: titles, the keys under the bars, value-only marks.
    void titlesLabelsUnderBarsAndValueMarks()
    {
        QStandardItemModel model;
        fill(model, {{QStringLiteral("北京"), 3}, {QStringLiteral("上海"), 1}});
        BarChart chart;
        chart.resize(500, 360);
        chart.setSource(&model, QStringLiteral("xnum"), QStringLiteral("ynum"));
        // The defaults are checked before any option is set: no title, no labels under the bars,
        // marks with key and value.
        QCOMPARE(chart.title(), QString());
        QVERIFY(!chart.categoryLabelsVisible());
        QCOMPARE(chart.marks(), BarChart::Marks::KeyAndValue);

        chart.setTitles(QStringLiteral("客户地区分布柱形图"), QStringLiteral("客户地区"),
                        QStringLiteral("客户数量"));
        chart.setCategoryLabelsVisible(true);
        chart.setMarks(BarChart::Marks::Value);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        QCOMPARE(chart.title(), QStringLiteral("客户地区分布柱形图"));
        QCOMPARE(chart.bottomAxisTitle(), QStringLiteral("客户地区"));
        QCOMPARE(chart.leftAxisTitle(), QStringLiteral("客户数量"));
        // The upright left title stands left of the plot, within the view.
        const QRectF plot = chart.chart()->plotArea();
        for (QGraphicsItem* item : chart.scene()->items()) {
            auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item);
            if (text && text->text() == QStringLiteral("客户数量")) {
                // The scene rectangle includes the item's rotation, so upright text gives a box
                // taller than it is wide; the item's own rectangle would not show this.
                const QRectF box = text->sceneBoundingRect();
                QVERIFY(box.right() <= plot.left());
                QVERIFY(box.left() >= 0);
                QVERIFY(box.height() > box.width());
            }
        }
        QCOMPARE(chart.barMark(0), QStringLiteral("3"));
        QCOMPARE(chart.barMark(1), QStringLiteral("1"));
        QCOMPARE(chart.categoryLabel(0), QStringLiteral("北京"));
        QCOMPARE(chart.categoryLabel(1), QStringLiteral("上海"));
        // The texts are drawn: the titles and the keys under the plot area.
        const auto drawn = [&chart] {
            // Both kinds of text item are collected, since a drawn text may be either. Hidden
            // items are left out, so a text that exists but is switched off does not count as
            // drawn.
            QStringList texts;
            for (QGraphicsItem* item : chart.scene()->items()) {
                if (!item->isVisible())
                    continue;
                if (auto* text = dynamic_cast<QGraphicsTextItem*>(item))
                    texts << text->toPlainText();
                if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item))
                    texts << text->text();
            }
            return texts;
        };
        for (const char* text : {"客户地区分布柱形图", "客户地区", "客户数量", "北京", "上海"})
            QTRY_VERIFY2(drawn().contains(QString::fromUtf8(text)),
                         qPrintable(drawn().join(QLatin1Char('|'))));

        // Re-read rows keep the options.
        fill(model, {{QStringLiteral("广州"), 7}});
        // Compared without waiting: the chart must have taken in the new row by the time fill()
        // returns.
        QCOMPARE(chart.barMark(0), QStringLiteral("7"));
        QCOMPARE(chart.categoryLabel(0), QStringLiteral("广州"));

        // Back to keys and values, no labels under the bars.
        chart.setMarks(BarChart::Marks::KeyAndValue);
        chart.setCategoryLabelsVisible(false);
        QCOMPARE(chart.barMark(0), QStringLiteral("广州 7"));
        QVERIFY(!chart.categoryLabelsVisible());
    }

    void marksFollowTheRowsAndTheSize()
    {
        QStandardItemModel model;
        fill(model, {{QStringLiteral("A"), 5}, {QStringLiteral("B"), 3}});
        BarChart chart;
        chart.resize(400, 300);
        chart.setSource(&model, QStringLiteral("xnum"), QStringLiteral("ynum"));
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        const QPointF before = chart.barMarkPosition(1);

        chart.resize(800, 600);
        // The new layout may arrive after resize() returns, so the mark is polled until it has
        // moved before it is measured against its bar.
        QTRY_VERIFY(chart.barMarkPosition(1) != before);
        const QPointF top = chart.mapFromScene(chart.chart()->mapToScene(
            chart.chart()->mapToPosition(QPointF(1, 3), chart.series())));
        QVERIFY(qAbs(chart.barMarkPosition(1).x() - top.x()) < 1.0);

        fill(model, {{QStringLiteral("C"), 1}});
        QCOMPARE(chart.barCount(), 1);
        QCOMPARE(chart.barMark(0), QStringLiteral("C 1"));

        // Only the headers remain in the model, and the chart must drop its last bar.
        fill(model, {});
        QCOMPARE(chart.barCount(), 0);
    }

    // No bar takes the background's colour or one that looks like it, on the analyses' blue as on
    // the default white; neighbouring bars still differ.
    void barsStandOutFromTheBackground_data()
    {
        QTest::addColumn<QColor>("background");
        // An invalid colour stands for leaving the chart's background alone.
        QTest::newRow("default") << QColor();
        QTest::newRow("the analyses' blue") << QColor(0x0080FF);
        QTest::newRow("pure blue") << QColor(0x0000FF);
        QTest::newRow("white") << QColor(Qt::white);
        QTest::newRow("silver") << QColor(0xC0C0C0);
    }

    void barsStandOutFromTheBackground()
    {
        QFETCH(QColor, background);
        QList<QPair<QString, double>> rows;
        for (int n = 1; n <= 20; ++n)
            rows.append({QStringLiteral("地区%1").arg(n), double(n)});
        QStandardItemModel model;
        fill(model, rows);
        BarChart chart;
        chart.setSource(&model, QStringLiteral("xnum"), QStringLiteral("ynum"));
        // The background is set after the bars exist, so their colours must be chosen again to
        // suit it. The window is not shown, as the colours are read straight from the chart.
        if (background.isValid())
            chart.setBackgroundColour(background);
        else
            background = Qt::white; // the chart's own theme
        // Apart as people see it (red, green and blue weighted by the mean red).
        const auto apart = [](const QColor& a, const QColor& b) {
            // Black against white gives about 765. For two greys the result is about three times
            // the difference in level, so the limit of 300 asks for some 101 levels of 255.
            const double red = (a.red() + b.red()) / 2.0;
            const double dr = a.red() - b.red(), dg = a.green() - b.green(),
                         db = a.blue() - b.blue();
            return std::sqrt((2 + red / 256) * dr * dr + 4 * dg * dg
                             + (2 + (255 - red) / 256) * db * db);
        };
        QCOMPARE(chart.barCount(), 20);
        for (int bar = 0; bar < chart.barCount(); ++bar) {
            const QColor colour = chart.barColour(bar);
            QVERIFY2(apart(colour, background) >= 300,
                     qPrintable(QStringLiteral("bar %1 in %2 on %3")
                                    .arg(bar).arg(colour.name(), background.name())));
            // Bar 0 has no left neighbour. Neighbours need only be unequal, and bars further apart
            // may share a colour.
            if (bar > 0)
                QVERIFY(colour != chart.barColour(bar - 1));
        }
    }
};

ORB_TEST(TestBarChart)
} // namespace tst_bar_chart
#include "tst_bar_chart.moc"
