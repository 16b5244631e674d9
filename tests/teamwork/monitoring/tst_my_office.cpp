// My Office and the today's-tasks window offscreen, logged in as 张三 (team view of every
// group): the curve and the ranking drawn with their points and bars, the target refused or
// stored, the today tab's counts also after a picture that cannot be read, the window's counts
// and its task buttons; screenshots of both charts and of the window.
#include "app/Modules.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "platform/BrowserPane.h"
#include "platform/Clock.h"
#include "platform/charts/BarChart.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/ui/MessageBox.h"
#include "support/Builders.h"
#include "support/GuiTestBase.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"
#include "teamwork/monitoring/ActivityPanel.h"
#include "teamwork/monitoring/MyOffice.h"
#include "teamwork/monitoring/Ttask.h"

#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace tst_my_office {

using namespace orb;
using namespace orb::test;

namespace {

// The day the clock is fixed to. The expected curves count their points up to it, so moving it
// changes those numbers as well as the rows dated with it.
const QDate officeDay(2025, 3, 14);

// Decodes the Chinese literals as UTF-8. The Latin-1 helper used for logins and file names would
// garble them, so it is kept for plain ASCII text.
QString t(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// Qt Test runs the slots in the order declared here, and all but the last share one program and
// its database. The order matters: the bad picture test puts back the radio button that the next
// one checks, and the rows deleted in taskButtonsWithEmptyLists are needed by the tests before it.
class TestMyOffice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void todayTabCountsAfterABadPicture();
    void defaultPictureMissingIsNoFault_data();
    void defaultPictureMissingIsNoFault();
    void progressCurve();
    void ranking();
    void target();
    void todayTasksWindow();
    void taskButtonsWithEmptyLists();
    // Last: it makes a program of its own beside the one of the other tests.
    void aRepWithoutTheTeamRightSeesTheOwnCurve();

private:
    // This and the accessors below dereference gui_, so they can be used only between initTestCase
    // and cleanupTestCase.
    Tmain& main() { return gui_->mainWindow(); }
    Database& db() { return *gui_->dataModule1().ADOConnection1(); }
    MyOffice& office() { return *gui_->modules().myOffice; }
    // Pending events are processed first so that the picture shows the current layout. The file
    // lands beside the test program. A failed save is recorded as a failure, but QVERIFY returns
    // only from this helper, so the calling test goes on.
    void screenshot(QWidget& widget, const char* file)
    {
        QApplication::processEvents();
        QVERIFY(widget.grab().save(
            QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(file))));
    }

    // Owns the program shared by the tests; it is created in initTestCase and released explicitly
    // in cleanupTestCase rather than with the test object.
    std::unique_ptr<GuiTestBase> gui_;
};

// Builds the data behind the numbers expected later. The test modes are switched on before the
// program exists, and the clock is fixed and the rows are stored before the login, so that
// whatever the login reads is already in place.
void TestMyOffice::initTestCase()
{
    BrowserPane::setTestMode(true);
    MessageBox::setTestMode(true);
    gui_ = std::make_unique<GuiTestBase>();
    Clock::setFixed(QDateTime(officeDay, QTime(10, 30)));
    Database& data = gui_->database().db();
    const QStringList rights = allRights();
    auto user = [&](const char* login, const char* rep, const char* g1, const char* g2) {
        addUser(data, UserRow{QLatin1String(login), QStringLiteral("secret"), t(rep), rights,
                              QStringLiteral("全部"), t(g1), t(g2)});
    };
    // 张三 has 全组 at both levels, which lets him see the sales of the reps in groups A and B. 王五
    // gets no order on purpose: the ranking must still give him a bar, at 0.
    user("zhang", "张三", "全组", "全组");
    user("li", "李四", "A", "a2");
    user("wang", "王五", "B", "b1");
    // Year and month are stored beside the date as plain text without a leading zero, so March is
    // "3".
    auto order = [&](int id, const char* rep, const QDate& d, double sum) {
        addRow(data, QStringLiteral("orders"),
               {{"orderID", id}, {"xsdb", t(rep)}, {"salesman", t(rep)}, {"setdate", d},
                {"tlsum", sum}, {"orderyear", QString::number(d.year())},
                {"ordermonth", QString::number(d.month())}});
    };
    // 张三 sells 150 + 200 = 350 in two orders and 李四 300 in one, 650 for the team. The two reps
    // rank the same way by amount and by number of orders.
    order(1, "张三", QDate(2025, 3, 5), 150);
    order(2, "李四", QDate(2025, 3, 8), 300);
    order(3, "张三", QDate(2025, 3, 10), 200);
    addRow(data, QStringLiteral("opportunity"),
           {{"optyID", 1}, {"sellman", t("张三")}, {"backdate", officeDay},
            {"nameshort", t("甲公司")}, {"description", t("年度采购")}});
    // Two customers are due today in different tracking states. My Office counts both, while the
    // tasks window counts just one, so the pair shows that the two counts follow different rules.
    addRow(data, QStringLiteral("customer"),
           {{"custID", 1}, {"nowman", t("张三")}, {"backdate", officeDay},
            {"followstate", t("线索跟踪")}, {"nameshort", t("乙公司")}});
    addRow(data, QStringLiteral("customer"),
           {{"custID", 2}, {"nowman", t("张三")}, {"backdate", officeDay},
            {"followstate", t("商机跟踪")}, {"nameshort", t("丙公司")}});
    // Due at 11:00, half an hour after the fixed time, so the reminder is still to come when its
    // list is opened.
    addRow(data, QStringLiteral("mywarn"),
           {{"id", 1}, {"tsdate", officeDay}, {"tstime", t("11:00")}, {"state", t("正进行")},
            {"xsdb", t("张三")}, {"tstext", t("回访")}, {"namefull", t("乙公司")}});
    QVERIFY(gui_->login(QStringLiteral("zhang"), QStringLiteral("secret")));
    main().resize(1280, 760);
    QApplication::processEvents();
}

// The program is destroyed while the test modes and the fixed clock still hold, so nothing that
// runs during its shutdown meets a real message box, browser pane or time.
void TestMyOffice::cleanupTestCase()
{
    gui_.reset();
    MessageBox::setTestMode(false);
    BrowserPane::setTestMode(false);
    Clock::release();
}

void TestMyOffice::todayTabCountsAfterABadPicture()
{
    // Chooses the user's own picture file instead of the default one; the path does not exist, so
    // loading it must fail.
    main().RadioButton2->setChecked(true);
    main().Edit11->setText(QStringLiteral("/nonexistent/office.png"));
    QVERIFY(main().navigator().open(QStringLiteral("SpeedButton7")));
    QCOMPARE(lastMessage(), t("图片文件无法打开：/nonexistent/office.png"));
    QCOMPARE(main().panelInFront(), main().modulePanel(QStringLiteral("ScrollBox22")));
    QCOMPARE(office().PageControl6->currentIndex(), int(MyOffice::Today));
    // The counts are there all the same: My Office counts customers of any tracking state.
    QCOMPARE(office().Label192->text(), QStringLiteral("1"));
    QCOMPARE(office().Label198->text(), QStringLiteral("2"));
    QCOMPARE(office().review->firstDate->date(), officeDay);
    // Puts the default picture back for the next test, which checks this button before it starts.
    // A failed check above returns early and skips this line, so that test would then fail too.
    main().RadioButton1->setChecked(true);
}

// 系统默认 on a fresh data folder, which holds no picture: each opener shows the day without
// a picture and without a message.
void TestMyOffice::defaultPictureMissingIsNoFault_data()
{
    QTest::addColumn<QString>("opener");
    QTest::newRow("left menu") << QStringLiteral("SpeedButton7");
    QTest::newRow("进入 My Office") << QStringLiteral("SpeedButton94");
}

void TestMyOffice::defaultPictureMissingIsNoFault()
{
    QFETCH(QString, opener);
    QVERIFY(main().RadioButton1->isChecked());
    MessageBox::clearShown();
    // Emptied so that the "1" below must come from this opening; the number left by an earlier one
    // would otherwise pass.
    office().Label192->clear();
    QVERIFY(main().navigator().open(opener));
    QCOMPARE(MessageBox::shown().size(), 0);
    QCOMPARE(main().panelInFront(), main().modulePanel(QStringLiteral("ScrollBox22")));
    QVERIFY(office().Image11->pixmap().isNull());
    QCOMPARE(office().Label192->text(), QStringLiteral("1"));
}

// Follows the curve through three choices: the rep's own sales, the whole team's, and a month
// without sales. The curve is a running total with one point a day, starting on the day of the
// first sale.
void TestMyOffice::progressCurve()
{
    office().PageControl6->setCurrentIndex(MyOffice::Progress);
    QCOMPARE(office().SpinEdit1->value(), 2025);
    QCOMPARE(office().SpinEdit2->value(), 3);
    QCOMPARE(office().SpinEdit1->minimum(), 1900);
    // 张三's own curve: the 5th to today, the 14th. He holds the team right: the box is his.
    QVERIFY(office().ComboBox147->isEnabled());
    QCOMPARE(office().ComboBox147->currentText(), t("张三"));
    // The 5th to the 14th, both included, makes 10 points, so index 9 is today: 150 + 200 = 350.
    QCOMPARE(office().LineSeries1->count(), 10);
    QCOMPARE(office().LineSeries1->at(9).y(), 350.0);
    const int team = office().ComboBox147->findText(t("团队"));
    QVERIFY(team >= 0);
    office().ComboBox147->setCurrentIndex(team);
    // Setting the index from code does not emit activated, which Qt sends only for a user's
    // choice, so the test sends it itself.
    Q_EMIT office().ComboBox147->activated(team);
    // The team's first sale is also the one on the 5th, so the number of points stays 10 and only
    // the height tells the curves apart: 150 + 300 + 200 = 650.
    QCOMPARE(office().LineSeries1->count(), 10);
    QCOMPARE(office().LineSeries1->at(9).y(), 650.0);
    // The axis steps by whole amounts up to the top of the curve, each label once.
    QTRY_COMPARE(valueAxisLabels(office().DBChart1),
                 (QStringList{"0", "200", "400", "600", "800"}));
    // A past month is complete; February had no sales: 0 and 1, no label twice.
    office().SpinEdit2->setValue(2);
    QCOMPARE(office().LineSeries1->count(), 0);
    QTRY_COMPARE(valueAxisLabels(office().DBChart1), (QStringList{"0", "1"}));
    // Back to March, so that the screenshot shows a curve and not the empty month.
    office().SpinEdit2->setValue(3);
    main().resize(1280, 760);
    screenshot(main(), "my-office-progress.png");
}

void TestMyOffice::ranking()
{
    office().PageControl6->setCurrentIndex(MyOffice::Ranking);
    QCOMPARE(office().SpinEdit4->value(), 3);
    BarChart& chart = *office().DBChart3;
    // Waits for the bars, which need not be there as soon as the tab is shown. There is one for
    // each of the three users, with or without sales.
    QTRY_COMPARE(chart.barCount(), 3);
    QCOMPARE(chart.barLabel(0), t("张三"));
    QCOMPARE(chart.barValue(0), 350.0);
    QCOMPARE(chart.barLabel(1), t("李四"));
    QVERIFY(!chart.categoryLabelsVisible());
    QCOMPARE(chart.rubberBand(), QChartView::RectangleRubberBand);
    // Switches the bars from amounts to numbers of orders: 2 for 张三, 1 for 李四 and 0 for 王五. Once
    // the first bar reads 2 the new values are in, so the last bar is checked without another
    // wait.
    office().RadioButton47->click();
    QTRY_COMPARE(chart.barValue(0), 2.0);
    QCOMPARE(chart.barValue(2), 0.0);
    office().RadioButton46->click();
    QTRY_COMPARE(chart.barValue(0), 350.0);
    screenshot(main(), "my-office-ranking.png");
}

void TestMyOffice::target()
{
    office().PageControl6->setCurrentIndex(MyOffice::Progress);
    office().Edit113->setText(QStringLiteral("80000"));
    // Called directly, so the test does not depend on the keyboard focus leaving the field.
    office().Edit113Exit();
    QCOMPARE(db().scalar(QStringLiteral("SELECT ordertop FROM flow")).toDouble(), 80000.0);
    office().Edit113->setText(QStringLiteral("abc"));
    office().Edit113Exit();
    QVERIFY(!lastMessage().isEmpty());
    // The refused text must leave the stored target as it was, neither cleared nor set to 0.
    QCOMPARE(db().scalar(QStringLiteral("SELECT ordertop FROM flow")).toDouble(), 80000.0);
}

void TestMyOffice::todayTasksWindow()
{
    // Lives on the stack although the main window is its parent: it is destroyed first, at the end
    // of the test, and takes itself off the parent's list of children.
    Ttask window(main(), gui_->context(), &main());
    window.show();
    // The counts may arrive after the window is shown, so the first one is waited for and the
    // others are then read directly.
    QTRY_COMPARE(window.waitOpportunityCount->text(), QStringLiteral("1"));
    QCOMPARE(window.windowTitle(), Tmain::title());
    QCOMPARE(window.waitCustomerCount->text(), QStringLiteral("1"));
    QCOMPARE(window.waitMaterialCount->text(), QStringLiteral("0"));
    QCOMPARE(window.waitMywarnCount->text(), QStringLiteral("1"));
    QCOMPARE(window.doneCounts[0]->text(), QStringLiteral("0"));
    QCOMPARE(window.opportunitiesButton->toolTip(), t("进入任务"));
    QCOMPARE(window.detailsButton->toolTip(), t("详情"));
    screenshot(window, "today-tasks.png");
    // Set to another value beforehand, so that the "1" below can only come from the click.
    main().setViewScope(QStringLiteral("2"));
    window.opportunitiesClick();
    QCOMPARE(main().viewScope(), QStringLiteral("1"));
    QCOMPARE(gui_->dataModule1().ADOQuery4().count(), 1);
    QCOMPARE(main().panelInFront(), main().modulePanel(QStringLiteral("ScrollBox13")));
    QVERIFY(!window.isVisible());

    // 详情: the review on 新建订单, My Office in front on its review tab.
    window.show();
    window.detailsClick();
    QCOMPARE(main().panelInFront(), main().modulePanel(QStringLiteral("ScrollBox22")));
    QCOMPARE(office().PageControl6->currentIndex(), int(MyOffice::Review));
    QCOMPARE(office().review->pages->currentIndex(), 0);
}

// With a count of 0 the three task buttons do nothing: the view scope and the panel in front stay
// as they were. The rows are deleted before the window is created, so that it counts the emptied
// tables.
void TestMyOffice::taskButtonsWithEmptyLists()
{
    db().exec(QStringLiteral("DELETE FROM opportunity"));
    db().exec(QStringLiteral("DELETE FROM customer"));
    Ttask window(main(), gui_->context(), &main());
    window.show();
    QTRY_COMPARE(window.waitOpportunityCount->text(), QStringLiteral("0"));
    main().setViewScope(QStringLiteral("2"));
    QWidget* before = main().panelInFront();
    window.opportunitiesClick();
    window.customersClick();
    window.materialClick();
    QCOMPARE(main().viewScope(), QStringLiteral("2"));
    QCOMPARE(main().panelInFront(), before);
    // The reminder button always acts: the reminders still to come, the settings page.
    gui_->dataModule1().ADOQuery31().close();
    window.remindersClick();
    QVERIFY(gui_->dataModule1().ADOQuery31().isOpen());
    QCOMPARE(gui_->dataModule1().ADOQuery31().count(), 1);
    QCOMPARE(main().panelInFront(), main().modulePanel(QStringLiteral("ScrollBox34")));
    QCOMPARE(main().viewScope(), QStringLiteral("2"));
}

// 李四 has every right but the team right: the member box stays disabled, and a box made to
// show another member still draws his own curve.
void TestMyOffice::aRepWithoutTheTeamRightSeesTheOwnCurve()
{
    // A second program with a database of its own, so the users and orders stored here do not mix
    // with those of the other tests. It is gone when this test returns, before cleanupTestCase
    // releases the first.
    GuiTestBase gui;
    Database& data = gui.database().db();
    QStringList rights = allRights();
    rights.removeAll(QStringLiteral("f"));
    // 李四 gets 全组 at both levels, so his group does not limit him here; the missing right alone has
    // to.
    addUser(data, UserRow{QStringLiteral("li"), QStringLiteral("secret"), t("李四"), rights,
                          QStringLiteral("全部"), QStringLiteral("全组"), QStringLiteral("全组")});
    addUser(data, UserRow{QStringLiteral("zhang"), QStringLiteral("secret"), t("张三"),
                          allRights(), QStringLiteral("全部"), QStringLiteral("全组"),
                          QStringLiteral("全组")});
    for (const auto& [id, rep, day, sum] :
         {std::tuple{1, "张三", 5, 150.0}, std::tuple{2, "李四", 8, 300.0},
          std::tuple{3, "张三", 10, 200.0}})
        addRow(data, QStringLiteral("orders"),
               {{"orderID", id}, {"xsdb", t(rep)}, {"setdate", QDate(2025, 3, day)},
                {"tlsum", sum}});
    Clock::setFixed(QDateTime(officeDay, QTime(10, 30)));
    QVERIFY(gui.login(QStringLiteral("li"), QStringLiteral("secret")));
    MyOffice& mine = *gui.modules().myOffice;
    mine.PageControl6->setCurrentIndex(MyOffice::Progress);
    QVERIFY(!mine.ComboBox147->isEnabled());
    QCOMPARE(mine.ComboBox147->currentText(), t("李四"));
    // His only sale is on the 8th, so his curve runs to the 14th in 7 points and stays at 300.
    QCOMPARE(mine.LineSeries1->count(), 7);
    QCOMPARE(mine.LineSeries1->at(6).y(), 300.0);

    // Setting the index works on a disabled box too, which is how another name gets into it. Had
    // the choice been followed, the curve would have 10 points ending at 350 for 张三 or 650 for 团队,
    // so 7 points ending at 300 prove that it is still his own.
    for (const char* other : {"张三", "团队"}) {
        const int at = mine.ComboBox147->findText(t(other));
        QVERIFY2(at >= 0, other);
        mine.ComboBox147->setCurrentIndex(at);
        Q_EMIT mine.ComboBox147->activated(at);
        QCOMPARE(mine.LineSeries1->count(), 7);
        QCOMPARE(mine.LineSeries1->at(6).y(), 300.0);
    }
}

ORB_TEST(TestMyOffice)
} // namespace tst_my_office
#include "tst_my_office.moc"
