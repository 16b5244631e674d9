// The panel 图形分析 offscreen, logged in as a group's manager: each page after a run shows a bar
// per grid row with the page's titles, labels and marks; a title sort re-orders grid and chart
// together; a navigation click empties both; the openers hide the pages, set the periods and
// show the rep choosers in the team view only; a missing right refuses the run; a failed run
// restores the caption and leaves chart and grid empty; and screenshots of the six pages.

#include "core/data/TDataModule1.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Tmain.h"
#include "platform/Clock.h"
#include "platform/charts/BarChart.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/MessageBox.h"
#include "reports/charts/ChartPanel.h"
#include "support/Builders.h"
#include "support/GuiTestBase.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"
#include "support/UserInput.h"

#include <QChart>
#include <QComboBox>
#include <QLegend>
#include <QDateEdit>
#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace tst_chart_panel {

using namespace orb;
using orb::test::GuiTestBase;

namespace {

QVariant text(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

// Sets up the window, a fixed clock and the company's records, but leaves the login to the test.
// The rep choosers are filled at login, so the users have to be stored before it.
class PanelFixture {
public:
    explicit PanelFixture(QStringList rights = test::allRights())
    {
        gui_ = std::make_unique<GuiTestBase>();
        // With today fixed at 20 January 2024, the period "this month so far" runs from 1 to 20
        // January and covers all the records below, which are dated the 5th, 8th and 9th.
        Clock::setFixed(QDateTime(QDate(2024, 1, 20), QTime(10, 0)));
        Database& db = gui_->database().db();
        // The login name is plain Latin text while the rep is Chinese. Records refer to the rep,
        // and only login() uses the name.
        auto user = [&](const char* name, const char* rep, const char* g2, const QStringList& r) {
            test::UserRow row;
            row.username = QString::fromLatin1(name);
            row.password = QStringLiteral("secret");
            row.rep = QString::fromUtf8(rep);
            row.add2 = QStringLiteral("一组");
            row.add3 = QString::fromUtf8(g2);
            row.rights = r;
            test::addUser(db, row);
        };
        // 全组 as the subgroup makes 张三 the manager of 一组, so the team view covers 李四 as well.
        user("zhang", "张三", "全组", rights);
        // 李四 never logs in and needs no rights; the user exists to appear in the rep chooser and
        // to own records that only the team view shows.
        user("li", "李四", "甲", {});
        db.exec(QStringLiteral("DELETE FROM items WHERE fields IN (?, ?, ?)"),
                {QStringLiteral("销售进程"), QStringLiteral("原因分析"), QStringLiteral("跟踪进程")});
        for (const char* step : {"初期沟通", "需求确认", "方案报价"})
            test::addOption(db, QStringLiteral("销售进程"), text(step).toString());
        for (const char* reason : {"价格", "服务"})
            test::addOption(db, QStringLiteral("原因分析"), text(reason).toString());
        for (const char* step : {"初访", "回访", "成交"})
            test::addOption(db, QStringLiteral("跟踪进程"), text(step).toString());
        // The state follows from the result: an empty result means the opportunity is still
        // running, any other text means it is closed. The two can therefore not contradict each
        // other in the test data.
        auto opportunity = [&](const char* step, double rate, double sum, const char* rep,
                               const char* result, const char* reason) {
            test::addRow(db, QStringLiteral("opportunity"),
                         {{QStringLiteral("sellstep"), text(step)}, {QStringLiteral("sussrate"), rate},
                          {QStringLiteral("sellsum"), sum},
                          {QStringLiteral("state"), text(*result ? "已结束" : "正进行")},
                          {QStringLiteral("setdate"), QDate(2024, 1, 5)},
                          {QStringLiteral("xsdb"), text(rep)}, {QStringLiteral("result"), text(result)},
                          {QStringLiteral("reason"), text(reason)}});
        };
        // With the next row this gives 张三 0.5×100 + 0.2×50 = 60 in the forecast and 150 in the
        // process chart.
        opportunity("初期沟通", 0.5, 100, "张三", "", "");
        opportunity("初期沟通", 0.2, 50, "张三", "", "");
        opportunity("方案报价", 0.5, 400, "李四", "", "");
        // Closed and lost, so it shows as 价格=300 among the lost sales while 需求确认 stays empty in
        // the two charts of running opportunities.
        opportunity("需求确认", 0.5, 300, "张三", "销售失败", "价格");
        auto customer = [&](const char* city, const char* step, const char* rep) {
            test::addRow(db, QStringLiteral("customer"),
                         {{QStringLiteral("city"), text(city)}, {QStringLiteral("followstep"), text(step)},
                          {QStringLiteral("devpdate"), QDate(2024, 1, 8)},
                          {QStringLiteral("xsdb"), text(rep)}, {QStringLiteral("nowman"), text(rep)}});
        };
        customer("北京", "初访", "张三");
        // The leading blank must be trimmed for 北京 to reach 2 in the customer area chart.
        customer(" 北京", "回访", "张三");
        customer("上海", "初访", "张三");
        customer("广州", "成交", "李四");
        auto order = [&](const char* city, double sum, const char* rep) {
            test::addRow(db, QStringLiteral("orders"),
                         {{QStringLiteral("city"), text(city)}, {QStringLiteral("tlsum"), sum},
                          {QStringLiteral("setdate"), QDate(2024, 1, 9)},
                          {QStringLiteral("xsdb"), text(rep)}});
        };
        order("北京", 300, "张三");
        // Belongs to 李四, so it is missing from 张三's personal view and appears as 上海=100 in the
        // team view, with the trailing blank removed.
        order("上海 ", 100, "李四");
        // Drops whatever was recorded during the setup, so that a later count of messages concerns
        // the test's own steps only.
        MessageBox::clearShown();
    }
    // The fixed clock is global to the process and has to be released even when a check fails and
    // returns early. The destructor body runs before the window in gui_ is destroyed.
    ~PanelFixture() { Clock::release(); }

    bool login() { return gui_->login(QStringLiteral("zhang"), QStringLiteral("secret")); }
    Tmain& main() { return gui_->mainWindow(); }
    ChartPanel& panel() { return *gui_->modules().charts; }
    // The one dataset shared by the chart pages. Closing it or running another chart therefore
    // affects every page, which the navigation test relies on.
    Dataset& statistics() { return gui_->dataModule1().ADOQuery17(); }
    Database& db() { return *gui_->dataModule1().ADOConnection1(); }
    // Looks the button up by its object name anywhere below the main window. The result is null if
    // no such button exists, and the tests use it without a check.
    QToolButton* button(const QString& name) { return main().findChild<QToolButton*>(name); }

private:
    std::unique_ptr<GuiTestBase> gui_;
};

// Each test builds its own fixture on the stack, and so does each data row of the page test, so
// every one begins with a new database and a new login.
class TestChartPanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { MessageBox::clearShown(); }

    void pageAfterARun_data()
    {
        QTest::addColumn<int>("chart");
        QTest::addColumn<QString>("navigation");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("titles"); // chart, bottom axis, left axis, key, value
        // True only for the customer area, where the keys stand under the bars and the mark is
        // just the value, "2". Elsewhere the mark carries both, as in "初期沟通 60".
        QTest::addColumn<bool>("keysUnder");
        QTest::addColumn<QString>("firstMark");
        QTest::newRow("商机销售预测")
            << int(ChartKind::SalesForecast) << "SpeedButton128" << "SpeedButton143"
            << QStringList{"初期沟通=60", "需求确认=", "方案报价="}
            << QStringList{"商机销售预测柱形图", "商机销售进程", "预测金额", "销售进程", "金额"}
            << false << "初期沟通 60";
        QTest::newRow("商机销售进程")
            << int(ChartKind::SalesProcess) << "SpeedButton129" << "SpeedButton144"
            << QStringList{"初期沟通=150", "需求确认=", "方案报价="}
            << QStringList{"商机销售进程柱形图", "商机销售进程", "金额", "销售进程", "金额"}
            << false << "初期沟通 150";
        QTest::newRow("销售失败原因")
            << int(ChartKind::LostSales) << "SpeedButton130" << "SpeedButton145"
            << QStringList{"价格=300", "服务="}
            << QStringList{"销售失败原因分布柱形图", "失败原因", "金额", "销售失败原因", "金额"}
            << false << "价格 300";
        QTest::newRow("客户跟踪进程")
            << int(ChartKind::CustomerProcess) << "SpeedButton131" << "SpeedButton146"
            << QStringList{"初访=2", "回访=1", "成交=0"}
            << QStringList{"客户跟踪进程分布柱形图", "跟踪进程", "客户数量", "客户跟踪进程", "数量"}
            << false << "初访 2";
        QTest::newRow("客户地区分布")
            << int(ChartKind::CustomerArea) << "SpeedButton141" << "SpeedButton147"
            << QStringList{"北京=2", "上海=1"}
            << QStringList{"客户地区分布柱形图", "客户地区", "客户数量", "地区", "数量"} << true
            << "2";
        // Only 张三's order counts in the personal view. The 100 from 上海 is 李四's.
        QTest::newRow("订单地区分布")
            << int(ChartKind::OrderArea) << "SpeedButton142" << "SpeedButton148"
            << QStringList{"北京=300"}
            << QStringList{"订单地区分布柱形图", "地区", "金额", "地区", "金额"} << false
            << "北京 300";
    }
    void pageAfterARun()
    {
        QFETCH(int, chart);
        QFETCH(QString, navigation);
        QFETCH(QString, start);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, titles);
        QFETCH(bool, keysUnder);
        QFETCH(QString, firstMark);
        PanelFixture f;
        QVERIFY(f.login());
        // The personal opener comes first, because it selects the view and sets the periods that
        // the checks below read.
        f.button(QStringLiteral("SpeedButton207"))->click();
        const ChartPage& page = f.panel().page(ChartKind(chart));
        QVERIFY(page.navigation->isEnabled());
        QCOMPARE(page.navigation->objectName(), navigation);
        QCOMPARE(page.start->objectName(), start);
        // Personal view: the period of this month so far, no rep chooser.
        QCOMPARE(page.from->date(), QDate(2024, 1, 1));
        // The end of the period is the fixed today, not the last day of the month.
        QCOMPARE(page.to->date(), QDate(2024, 1, 20));
        page.navigation->click();
        QVERIFY(page.page->isVisible());
        QVERIFY(!page.rep->isVisible());
        QVERIFY(!page.repLabel->isVisible());

        QString captionWhileRunning;
        // The caption is already back when click() returns, so it has to be caught in the middle
        // of the run. The dataset's model reset falls inside that time and serves as the hook.
        const QMetaObject::Connection watch =
            QObject::connect(&f.statistics(), &QAbstractItemModel::modelReset, &f.statistics(),
                             [&] { captionWhileRunning = f.main().windowTitle(); });
        page.start->click();
        // The lambda holds a reference to a local string that is destroyed before the fixture.
        // Left connected, a reset while the fixture is torn down would write to a dead object.
        QObject::disconnect(watch);
        // A failed statement would appear as a message box, so an empty record means the run went
        // through.
        QCOMPARE(MessageBox::shown().size(), 0);
        QCOMPARE(captionWhileRunning, ChartPanel::extractingCaption());
        QCOMPARE(f.main().windowTitle(), Tmain::title());

        QCOMPARE(test::gridRows(page.grid), rows);
        // Keys with an empty sum still count as bars, so the forecast has three although only one
        // has a height.
        QCOMPARE(page.chart->barCount(), rows.size());
        QCOMPARE(test::chartBars(page.chart).size(), rows.size());
        QCOMPARE(page.chart->title(), titles.at(0));
        QCOMPARE(page.chart->bottomAxisTitle(), titles.at(1));
        QCOMPARE(page.chart->leftAxisTitle(), titles.at(2));
        QCOMPARE(page.grid->columns().at(0).title, titles.at(3));
        QCOMPARE(page.grid->columns().at(1).title, titles.at(4));
        QCOMPARE(page.chart->categoryLabelsVisible(), keysUnder);
        QCOMPARE(page.chart->barMark(0), firstMark);
        QVERIFY(!page.chart->chart()->legend()->isVisible());
        // Footers: the number of keys and the sum.
        double sum = 0;
        // An empty value converts to 0, so "初期沟通=150", "需求确认=" and "方案报价=" add up to 150.
        for (const QString& row : std::as_const(rows))
            sum += row.section(QLatin1Char('='), 1).toDouble();
        QCOMPARE(page.grid->footerText(0), QString::number(rows.size()));
        // Compared as a number, so the footer may format the sum in its own way.
        QCOMPARE(page.grid->footerText(1).toDouble(), sum);

        // The file name contains the page's object name, so each data row saves a picture of its
        // own.
        QVERIFY(test::saveWindowShot(&f.main(), QStringLiteral("chart_%1.png").arg(page.page->objectName())));
    }

    // A title sort re-orders grid and chart together; another chart's button empties both.
    void sortAndNavigation()
    {
        PanelFixture f;
        QVERIFY(f.login());
        f.button(QStringLiteral("SpeedButton207"))->click();
        const ChartPage& tracking = f.panel().page(ChartKind::CustomerProcess);
        // Calls the handlers directly, in the order a user would click: first the page, then its
        // start button.
        f.panel().SpeedButton131Click();
        f.panel().SpeedButton146Click();
        QCOMPARE(test::chartBars(tracking.chart), (QStringList{"初访=2", "回访=1", "成交=0"}));
        // Column 1 is the value. The first click sorts it ascending, turning 2, 1, 0 into 0, 1, 2,
        // so the change of order cannot be missed.
        tracking.grid->titleClick(1);
        QCOMPARE(test::gridRows(tracking.grid), (QStringList{"成交=0", "回访=1", "初访=2"}));
        QCOMPARE(test::chartBars(tracking.chart), (QStringList{"成交=0", "回访=1", "初访=2"}));

        const ChartPage& orders = f.panel().page(ChartKind::OrderArea);
        orders.navigation->click();
        QVERIFY(!f.statistics().isOpen());
        QCOMPARE(orders.grid->model()->rowCount(), 0);
        QCOMPARE(orders.chart->barCount(), 0);
        // The chart of the page just left must be empty too, since its bars would otherwise
        // outlive the rows they were drawn from.
        QCOMPARE(tracking.chart->barCount(), 0);
        QVERIFY(orders.page->isVisible());
    }

    // The team opener shows the rep choosers, filled at login with the group's reps after an
    // empty item; a chosen rep limits the run. The personal opener hides them and the pages.
    void teamViewChoosesARep()
    {
        PanelFixture f;
        QVERIFY(f.login());
        f.button(QStringLiteral("SpeedButton272"))->click();
        const ChartPage& orders = f.panel().page(ChartKind::OrderArea);
        // The opener alone shows no page; one appears only after a navigation button is clicked.
        QVERIFY(!orders.page->isVisible());
        QVERIFY(f.main().modulePanel(QStringLiteral("ScrollBox35"))->isVisible());
        // The menu: [ 图形分析 ] yellow, [ 统计报表 ] white.
        QCOMPARE(f.button(QStringLiteral("SpeedButton207"))->palette().color(QPalette::ButtonText),
                 QColor(Qt::yellow));
        QCOMPARE(f.button(QStringLiteral("SpeedButton208"))->palette().color(QPalette::ButtonText),
                 QColor(Qt::white));
        orders.navigation->click();
        QVERIFY(orders.rep->isVisible());
        QVERIFY(orders.repLabel->isVisible());
        QVERIFY(!orders.rep->isEditable());
        QStringList reps = test::items(orders.rep);
        // The empty item comes first and means the whole group. It is taken off here so that only
        // the reps remain to compare.
        QCOMPARE(reps.takeFirst(), QString());
        // Both lists are sorted before the comparison, so the test does not depend on the order in
        // which the chooser lists the reps.
        reps.sort();
        QStringList group{QStringLiteral("张三"), QStringLiteral("李四")};
        group.sort();
        QCOMPARE(reps, group);
        orders.start->click();
        // No rep is chosen yet, so both members' orders appear, the larger sum first.
        QCOMPARE(test::gridRows(orders.grid), (QStringList{"北京=300", "上海=100"}));
        test::choose(orders.rep, QStringLiteral("李四"));
        orders.start->click();
        QCOMPARE(test::gridRows(orders.grid), (QStringList{"上海=100"}));
        QCOMPARE(orders.chart->barMark(0), QStringLiteral("上海 100"));

        // The period chosen counts: nothing in December.
        orders.from->setDate(QDate(2023, 12, 1));
        // Both orders are dated 9 January, so December leaves no row, whoever is chosen.
        orders.to->setDate(QDate(2023, 12, 31));
        orders.start->click();
        QCOMPARE(orders.grid->model()->rowCount(), 0);

        f.button(QStringLiteral("SpeedButton207"))->click();
        QVERIFY(!orders.page->isVisible());
        // Opening the personal view sets the period anew and replaces the December dates typed
        // above.
        QCOMPARE(orders.from->date(), QDate(2024, 1, 1));
        QCOMPARE(orders.to->date(), QDate(2024, 1, 20));
        orders.navigation->click();
        QVERIFY(!orders.rep->isVisible());
        // The panel's close button brings the start page back.
        f.main().modulePanel(QStringLiteral("ScrollBox35"))->closeButton()->click();
        QVERIFY(!f.main().modulePanel(QStringLiteral("ScrollBox35"))->isVisible());
    }

    // Without cc3 its button is disabled, and its handlers called directly do nothing.
    void missingRightRefusesTheRun()
    {
        QStringList rights = test::allRights();
        rights.removeAll(QStringLiteral("cc3"));
        // The right has to be missing before the login, because the session takes its rights from
        // the stored user.
        PanelFixture f(rights);
        QVERIFY(f.login());
        f.button(QStringLiteral("SpeedButton207"))->click();
        QVERIFY(!f.panel().page(ChartKind::LostSales).navigation->isEnabled());
        QVERIFY(f.panel().page(ChartKind::SalesProcess).navigation->isEnabled());
        // A disabled button ignores clicks, so the handler is called directly to show that it
        // checks the right itself.
        f.panel().SpeedButton130Click();
        QVERIFY(!f.panel().page(ChartKind::LostSales).page->isVisible());
        f.panel().SpeedButton145Click();
        // The dataset has not been opened since the login, so finding it closed shows that no
        // statement was run for the chart.
        QVERIFY(!f.statistics().isOpen());
        QCOMPARE(f.main().windowTitle(), Tmain::title());
        f.panel().SpeedButton144Click();
        // The same user can still run another chart, and it has one row for each of the three
        // steps.
        QCOMPARE(f.statistics().count(), 3);
    }

    // A statement the database refuses: its message, the caption back, chart and grid empty.
    void failedRunLeavesChartAndGridEmpty()
    {
        PanelFixture f;
        QVERIFY(f.login());
        f.button(QStringLiteral("SpeedButton207"))->click();
        const ChartPage& page = f.panel().page(ChartKind::CustomerArea);
        page.navigation->click();
        page.start->click();
        // A successful run comes first, so that the empty chart and grid at the end result from
        // the failure and not from a page that was never filled.
        QCOMPARE(page.chart->barCount(), 2);
        // Every run stores its keys in flb, so dropping the table makes the next statement fail in
        // the database itself.
        f.db().exec(QStringLiteral("DROP TABLE flb"));
        page.start->click();
        // Exactly one message: the failure is reported once, not again for each later step of the
        // run.
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(f.main().windowTitle(), Tmain::title());
        // The dataset must not stay open on the rows of the earlier run, or the grid would show
        // old figures next to an error.
        QVERIFY(!f.statistics().isOpen());
        QCOMPARE(page.grid->model()->rowCount(), 0);
        QCOMPARE(page.chart->barCount(), 0);
    }
};

ORB_TEST(TestChartPanel)
} // namespace tst_chart_panel
#include "tst_chart_panel.moc"
