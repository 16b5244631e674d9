#include "Judge.h"
#include "Probe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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

    // The window's standstill is judged where the budget names one; a path over its budget by
    // less than half as much again is near it (run again alone before it is called over), one
    // further over or with rows missing is plainly over.
    void frozenAndNearVerdicts_data()
    {
        QTest::addColumn<double>("msBudget");
        QTest::addColumn<double>("frozenBudget");
        QTest::addColumn<double>("oursMs");
        QTest::addColumn<double>("frozenMs");
        QTest::addColumn<qint64>("rowsMissing");
        QTest::addColumn<bool>("met");
        QTest::addColumn<bool>("worthRerun");

        QTest::newRow("frozen within") << 0.0 << 200.0 << 5000.0 << 150.0 << qint64(0) << true << false;
        QTest::newRow("frozen not judged") << 0.0 << 0.0 << 5000.0 << 5000.0 << qint64(0) << true << false;
        QTest::newRow("frozen over, near") << 0.0 << 200.0 << 5000.0 << 260.0 << qint64(0) << false << true;
        QTest::newRow("frozen far over") << 0.0 << 200.0 << 5000.0 << 4000.0 << qint64(0) << false << false;
        QTest::newRow("time over, near") << 300.0 << 0.0 << 340.0 << 0.0 << qint64(0) << false << true;
        QTest::newRow("time at the edge of near") << 300.0 << 0.0 << 450.0 << 0.0 << qint64(0) << false << true;
        QTest::newRow("time far over") << 300.0 << 0.0 << 451.0 << 0.0 << qint64(0) << false << false;
        QTest::newRow("time near, frozen far over")
            << 300.0 << 200.0 << 340.0 << 900.0 << qint64(0) << false << false;
        QTest::newRow("near but rows missing") << 300.0 << 0.0 << 340.0 << 0.0 << qint64(1) << false << false;
    }
    void frozenAndNearVerdicts()
    {
        QFETCH(double, msBudget);
        QFETCH(double, frozenBudget);
        QFETCH(double, oursMs);
        QFETCH(double, frozenMs);
        QFETCH(qint64, rowsMissing);
        QFETCH(bool, met);
        QFETCH(bool, worthRerun);

        Measured m;
        m.oursMs = oursMs;
        m.frozenMs = frozenMs;
        m.rows = 100 - rowsMissing;
        m.rowsExpected = 100;
        const Verdict v = orb::bench::judge(Budget{0, msBudget, 0, frozenBudget}, m);
        QCOMPARE(v.met(), met);
        QCOMPARE(v.worthRerun(), worthRerun);
    }

    // The probe counts the loop's longest standstill: a path that never lets the loop turn stands
    // still for all its time, one that turns it often for little.
    void probeMeasuresTheLongestStandstill()
    {
        orb::bench::EventLoopProbe probe;
        probe.start();
        QTest::qSleep(300); // the loop blocked
        const double blocked = probe.stop();
        QVERIFY2(blocked >= 300, qPrintable(QString::number(blocked)));

        probe.start();
        QElapsedTimer turning;
        turning.start();
        while (turning.elapsed() < 300 || probe.turns() < 3) {
            QTest::qSleep(10);
            QCoreApplication::processEvents();
        }
        const double turned = probe.stop();
        QVERIFY(probe.turns() >= 3);
        // Each gap is a sleep and a turn apart; a busy machine may stretch one, never to the
        // whole run's length.
        QVERIFY2(turned < turning.elapsed(), qPrintable(QString::number(turned)));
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

    // Each core the test may run on is timed; unequal cores are called out, equal ones are not.
    void coreSpeeds()
    {
        const QList<orb::bench::CoreSpeed> measured = orb::bench::measureCoreSpeeds();
        QVERIFY(!measured.isEmpty());
        for (const orb::bench::CoreSpeed& s : measured)
            QVERIFY(s.ms > 0);
        QCOMPARE(orb::bench::coreSpeedText({{0, 40}, {1, 48}}), QStringLiteral("core 0 40 ms, core 1 48 ms"));
        const QString unequal = orb::bench::coreSpeedText({{4, 80}, {5, 44}});
        QVERIFY2(unequal.startsWith(QStringLiteral("core 4 80 ms, core 5 44 ms (unequal")), qPrintable(unequal));
        QVERIFY2(unequal.contains(QStringLiteral("1.8×")), qPrintable(unequal));
        QCOMPARE(orb::bench::coreSpeedText({}), QStringLiteral("unknown"));
    }
};

ORB_GUILESS_TEST(TestJudge)
} // namespace tst_judge
#include "tst_judge.moc"
