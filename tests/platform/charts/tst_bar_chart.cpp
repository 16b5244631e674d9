#include "platform/charts/BarChart.h"

#include <QChart>
#include <QStackedBarSeries>
#include <QStandardItemModel>
#include <QTest>

using orb::BarChart;

namespace {

// A statistics-like list: a key column and a measure column, named as the analyses name them.
void fill(QStandardItemModel& model, const QList<QPair<QString, double>>& rows)
{
    model.clear();
    model.setHorizontalHeaderLabels({QStringLiteral("xnum"), QStringLiteral("ynum")});
    for (const auto& [key, value] : rows)
        model.appendRow({new QStandardItem(key), new QStandardItem(QString::number(value, 'g', 15))});
}

} // namespace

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
        chart.setSource(&model, QStringLiteral("XNUM"), QStringLiteral("ynum"));
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));

        QCOMPARE(chart.barCount(), 4);
        const QStringList marks{QStringLiteral("北京 2"), QStringLiteral("上海 1234567"),
                                QStringLiteral("广州 0"), QStringLiteral("深圳 39.5")};
        for (int bar = 0; bar < chart.barCount(); ++bar) {
            QCOMPARE(chart.barMark(bar), marks.at(bar));
            // The mark sits centred just above the top of its own bar.
            const QPointF top = chart.mapFromScene(chart.chart()->mapToScene(
                chart.chart()->mapToPosition(QPointF(bar, chart.barValue(bar)), chart.series())));
            const QPointF mark = chart.barMarkPosition(bar);
            QVERIFY2(mark.y() <= top.y() && mark.y() > top.y() - 20,
                     qPrintable(QStringLiteral("bar %1: mark at %2, top at %3")
                                    .arg(bar).arg(mark.y()).arg(top.y())));
            QVERIFY(qAbs(mark.x() - top.x()) < 1.0);
            // The tallest bar's mark still fits inside the view.
            QVERIFY(chart.rect().contains(mark.toPoint()));
        }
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
        QTRY_VERIFY(chart.barMarkPosition(1) != before);
        const QPointF top = chart.mapFromScene(chart.chart()->mapToScene(
            chart.chart()->mapToPosition(QPointF(1, 3), chart.series())));
        QVERIFY(qAbs(chart.barMarkPosition(1).x() - top.x()) < 1.0);

        fill(model, {{QStringLiteral("C"), 1}});
        QCOMPARE(chart.barCount(), 1);
        QCOMPARE(chart.barMark(0), QStringLiteral("C 1"));

        fill(model, {});
        QCOMPARE(chart.barCount(), 0);
    }
};

QTEST_MAIN(TestBarChart)
#include "tst_bar_chart.moc"
