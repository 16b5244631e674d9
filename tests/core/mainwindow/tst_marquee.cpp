/*
 * Checks the scrolling motivation lines at two levels: the pure step function with its lane table,
 * and the Marquee object that moves real labels. Panels sets up a window with one label for each
 * lane and registers them. openLine() sets a label's text and position and starts the one shared
 * timer, and Timer1Timer() is called directly, so movement is tested without waiting. Clicks
 * toggle that timer for the whole set of labels, while a double click hides a single one.
 */
#include "core/mainwindow/Marquee.h"
#include "support/TestRunner.h"

#include <QLabel>
#include <QTimer>
#include <QTest>

namespace tst_marquee {

using namespace orb;

namespace {

// The eight module headers, each with its marquee label.
struct Panels {
    // Declared first so that it is destroyed last: the marquee goes before the window deletes the
    // labels it works on.
    QWidget window;
    QList<QLabel*> labels;
    Marquee marquee;

    Panels()
    {
        int y = 0;
        for (const MarqueeLane& lane : marqueeLanes()) {
            auto* label = new QLabel(&window);
            label->setObjectName(lane.label);
            label->move(0, y);
            // Rows 20 apart keep the clicks on separate labels; eight lanes take 160 of the
            // window's 200 pixels.
            y += 20;
            labels.append(label);
            marquee.addLabel(label);
        }
        window.resize(600, 200);
    }
    QLabel* label(const char* name) { return marquee.label(QLatin1String(name)); }
};

} // namespace

class TestMarquee : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void step_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("next");
        QTest::newRow("moves 10 left") << "Label261" << 350 << 340;
        // The edge is tested before the move: -319 is still above -320, so the label steps once
        // more to -329 and wraps on the next tick.
        QTest::newRow("on the edge stays") << "Label261" << -319 << -329;
        QTest::newRow("past the edge wraps") << "Label261" << -320 << 350;
        QTest::newRow("short lane on the edge") << "Label3" << -279 << -289;
        QTest::newRow("short lane wraps to 310") << "Label3" << -280 << 310;
        // The edge is a limit, not an exact hit: -285 lies beyond -280 and wraps as well.
        QTest::newRow("source lane wraps to 310") << "Label269" << -285 << 310;
        QTest::newRow("order lane") << "Label2" << 15 << 5;
    }
    void step()
    {
        QFETCH(QString, label);
        QFETCH(int, left);
        QFETCH(int, next);
        const MarqueeLane* lane = marqueeLane(label);
        QVERIFY(lane);
        QCOMPARE(marqueeStep(left, *lane), next);
    }

    void lanesAsConfigured()
    {
        QCOMPARE(marqueeLanes().size(), 8);
        const MarqueeLane* source = marqueeLane(QStringLiteral("Label269"));
        QCOMPARE(source->column, QStringLiteral("source"));
        QCOMPARE(source->start, 310);
        QCOMPARE(marqueeLane(QStringLiteral("Label1"))->start, 350);
        QCOMPARE(marqueeLane(QStringLiteral("Label262"))->park, 20);
        // An unknown label gives null, so callers have to check before they use the lane.
        QVERIFY(!marqueeLane(QStringLiteral("Label999")));
    }

    void openingAModuleStartsItsLine()
    {
        Panels panels;
        QTimer* timer = panels.marquee.Timer1();
        QCOMPARE(timer->objectName(), QStringLiteral("Timer1"));
        QCOMPARE(timer->interval(), 300);
        QVERIFY(!timer->isActive());
        QCOMPARE(panels.label("Label1")->text(), Marquee::defaultLine());

        // Hidden beforehand to show that openLine() brings the label back.
        panels.label("Label1")->hide();
        panels.marquee.openLine(QStringLiteral("Label1"), QStringLiteral("  今天多打十个电话 "));
        QCOMPARE(panels.label("Label1")->text(), QStringLiteral("今天多打十个电话"));
        QCOMPARE(panels.label("Label1")->x(), 350);
        QVERIFY(!panels.label("Label1")->isHidden());
        QVERIFY(timer->isActive());

        // A rep without a line: the label is empty and still moves.
        panels.marquee.openLine(QStringLiteral("Label262"), QString());
        QVERIFY(panels.label("Label262")->text().isEmpty());
        panels.marquee.Timer1Timer();
        QCOMPARE(panels.label("Label262")->x(), 340);
    }

    void everyLabelMovesOnATick()
    {
        Panels panels;
        // Exactly on this lane's edge, so the tick wraps it to 310 instead of moving it to -290.
        panels.label("Label2")->move(-280, 0);
        panels.label("Label261")->hide();
        panels.label("Label261")->move(100, 0);
        panels.marquee.Timer1Timer();
        QCOMPARE(panels.label("Label2")->x(), 310);
        // A hidden label moves along with the others, from 100 to 90.
        QCOMPARE(panels.label("Label261")->x(), 90);
        QCOMPARE(panels.label("Label3")->x(), -10);
    }

    void clickStopsAndStartsAll()
    {
        // The window is really shown because the clicks have to arrive at the label as mouse
        // events.
        Panels panels;
        panels.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panels.window));
        panels.marquee.openLine(QStringLiteral("Label262"), QStringLiteral("加油"));
        QLabel* label = panels.label("Label262");
        QTest::mouseClick(label, Qt::LeftButton);
        QVERIFY(!panels.marquee.running());
        // The clicked label jumps from 350 to its lane's park position, 20, where its text can be
        // read.
        QCOMPARE(label->x(), 20);

        // Another module's label starts them all again, from where they stand.
        QLabel* other = panels.label("Label3");
        // A position that is neither start nor park, so a restart that reset the label would be
        // noticed.
        other->move(123, other->y());
        QTest::mouseClick(other, Qt::LeftButton);
        QVERIFY(panels.marquee.running());
        QCOMPARE(other->x(), 123);
    }

    void doubleClickHidesOneLabel()
    {
        Panels panels;
        panels.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panels.window));
        panels.marquee.openLine(QStringLiteral("Label261"), QStringLiteral("加油"));
        QLabel* label = panels.label("Label261");
        // What a double click brings: a click, then the double click and its release.
        QTest::mouseClick(label, Qt::LeftButton);
        QTest::mouseDClick(label, Qt::LeftButton);
        QTest::mouseRelease(label, Qt::LeftButton);
        QVERIFY(label->isHidden());
        QVERIFY(!panels.label("Label262")->isHidden());
        // The double click counts as one click, not two.
        QVERIFY(!panels.marquee.running());
        // Opening its module shows it again.
        panels.marquee.openLine(QStringLiteral("Label261"), QStringLiteral("加油"));
        QVERIFY(!label->isHidden());
    }

    // A label is accepted only if its object name has a lane and no label of that name is
    // registered yet.
    void unknownLabelsAreRefused()
    {
        Marquee marquee;
        QLabel stranger;
        stranger.setObjectName(QStringLiteral("Label5"));
        QVERIFY(!marquee.addLabel(&stranger));
        QLabel first, twice;
        first.setObjectName(QStringLiteral("Label1"));
        twice.setObjectName(QStringLiteral("Label1"));
        QVERIFY(marquee.addLabel(&first));
        QVERIFY(!marquee.addLabel(&twice));
    }
};

ORB_TEST(TestMarquee)
} // namespace tst_marquee
#include "tst_marquee.moc"
