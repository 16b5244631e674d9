#include "Judge.h"
#include "support/TestRunner.h"

#include <QTest>

namespace tst_judge {

using orb::bench::Budget;
using orb::bench::Measured;
using orb::bench::Verdict;

class TestJudge : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A check takes at least five runs; without one, what was asked (at least one).
    void runsTimed_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<bool>("check");
        QTest::addColumn<int>("runs");
        QTest::newRow("check asks too few") << 1 << true << 5;
        QTest::newRow("check asks more") << 9 << true << 9;
        QTest::newRow("no check, one run") << 1 << false << 1;
        QTest::newRow("no check, nonsense") << 0 << false << 1;
    }
    void runsTimed()
    {
        QFETCH(int, asked);
        QFETCH(bool, check);
        QFETCH(int, runs);
        QCOMPARE(orb::bench::timedRuns(asked, check), runs);
    }

    // One fast run among slow ones does not decide: the median is the middle run.
    void medianIsTheMiddleRun_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("median");
        QTest::newRow("none") << QList<double>{} << 0.0;
        QTest::newRow("odd, unsorted, one lucky run") << QList<double>{300, 20, 310, 305, 290} << 300.0;
        QTest::newRow("even: mean of the middle two") << QList<double>{4, 1, 3, 2} << 2.5;
        QTest::newRow("one") << QList<double>{7} << 7.0;
    }
    void medianIsTheMiddleRun()
    {
        QFETCH(QList<double>, values);
        QFETCH(double, median);
        QCOMPARE(orb::bench::medianOf(values), median);
    }

    // Each limit of a budget on its own, a ratio that is not comparable, and rows that did not
    // all land.
    void verdicts_data()
    {
        QTest::addColumn<double>("ratioBudget");
        QTest::addColumn<double>("msBudget");
        QTest::addColumn<double>("mibBudget");
        QTest::addColumn<double>("oursMs");
        QTest::addColumn<double>("bareMs");
        QTest::addColumn<double>("mib");
        QTest::addColumn<bool>("comparable");
        QTest::addColumn<qint64>("rows");
        QTest::addColumn<qint64>("rowsExpected");
        QTest::addColumn<bool>("met");
        QTest::addColumn<QString>("ratioShown");

        QTest::newRow("within every limit") << 2.0 << 100.0 << 50.0 << 80.0 << 50.0 << 10.0 << true
                                            << qint64(5) << qint64(0) << true << QStringLiteral("1.6×");
        QTest::newRow("ratio over") << 2.0 << 0.0 << 0.0 << 120.0 << 50.0 << 0.0 << true << qint64(5)
                                    << qint64(0) << false << QStringLiteral("2.4×");
        QTest::newRow("ratio over, not comparable, time within")
            << 2.0 << 300.0 << 0.0 << 120.0 << 50.0 << 0.0 << false << qint64(5) << qint64(0) << true
            << QStringLiteral("(2.4×) not comparable");
        QTest::newRow("not comparable, time over")
            << 0.0 << 100.0 << 0.0 << 120.0 << 400.0 << 0.0 << false << qint64(5) << qint64(0)
            << false << QStringLiteral("(0.3×) not comparable");
        QTest::newRow("time over") << 0.0 << 100.0 << 0.0 << 100.5 << 0.0 << 0.0 << true << qint64(5)
                                   << qint64(0) << false << QStringLiteral("–");
        QTest::newRow("memory over") << 0.0 << 0.0 << 40.0 << 1.0 << 0.0 << 41.0 << true << qint64(5)
                                     << qint64(0) << false << QStringLiteral("–");
        QTest::newRow("rows missing") << 0.0 << 1000.0 << 0.0 << 1.0 << 0.0 << 0.0 << true
                                      << qint64(199) << qint64(200) << false << QStringLiteral("–");
        QTest::newRow("rows all there") << 0.0 << 1000.0 << 0.0 << 1.0 << 0.0 << 0.0 << true
                                        << qint64(200) << qint64(200) << true << QStringLiteral("–");
    }
    void verdicts()
    {
        QFETCH(double, ratioBudget);
        QFETCH(double, msBudget);
        QFETCH(double, mibBudget);
        QFETCH(double, oursMs);
        QFETCH(double, bareMs);
        QFETCH(double, mib);
        QFETCH(bool, comparable);
        QFETCH(qint64, rows);
        QFETCH(qint64, rowsExpected);
        QFETCH(bool, met);
        QFETCH(QString, ratioShown);

        Measured m;
        m.oursMs = oursMs;
        m.bareMs = bareMs;
        m.mib = mib;
        m.rows = rows;
        m.rowsExpected = rowsExpected;
        m.comparable = comparable;
        const Verdict v = orb::bench::judge(Budget{ratioBudget, msBudget, mibBudget}, m);
        QCOMPARE(v.met(), met);
        QCOMPARE(orb::bench::ratioText(v, comparable), ratioShown);
    }

    void loadAverageHasThreeFigures()
    {
        const QStringList figures = orb::bench::loadAverageText().split(u' ');
        QCOMPARE(figures.size(), 3);
        for (const QString& figure : figures) {
            bool number = false;
            QVERIFY(figure.toDouble(&number) >= 0);
            QVERIFY(number);
        }
    }
};

ORB_GUILESS_TEST(TestJudge)
} // namespace tst_judge
#include "tst_judge.moc"
