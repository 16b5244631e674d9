// The tab 客户分析 offscreen, logged in as a rep of a small team: what the openers give it, the
// date range shown by its kind, a run with its caption, its chart beside its grid and the empty
// count, texts that name no grouping, 特殊分析, the drill-down into the details window with its
// row numbers, footers and sort, and screenshots.

#include "core/data/TDataModule1.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "reports/analysis/CustomerAnalysisTab.h"
#include "customers/console/CustomerConsole.h"
#include "customers/tst_customers_fixture.h"
#include "platform/Clock.h"
#include "platform/charts/BarChart.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/MessageBox.h"
#include "reports/drilldown/Toppthing.h"
#include "support/Builders.h"
#include "support/GuiTestBase.h"
#include "support/Shown.h"
#include "support/ModalDialogs.h"
#include "support/TestDatabase.h"
#include "support/UserInput.h"
#include "support/TestRunner.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace tst_customer_analysis_tab {

using namespace orb;
using orb::test::GuiTestBase;

namespace {

// A null city is stored as NULL and "" as empty text, so customers 6 and 7 cover both kinds of
// missing region. The id also sets the day of the last contact.
struct Customer {
    qint64 id;
    const char* nameshort;
    const char* city;
    const char* nowman;
    const char* step;
};

// 张三 and 李四 form group A/X, 王五 group B/Y.
const QList<Customer> customers = {
    {1, "华信科技", "北京", "张三", "潜在"},   {2, "东方贸易", "上海", "张三", "潜在"},
    {3, "南粤电子", "北京", "李四", "成交"},   {4, "创新软件", "深圳", "王五", "潜在"},
    {5, "西湖茶业", "北京", "张三", "成交"},   {6, "天府物流", "", "张三", "潜在"},
    {7, "长江机械", nullptr, "李四", "潜在"}, {8, "黄河重工", "上海", "李四", "潜在"},
    {9, "珠江船舶", "广州", "储备", "潜在"},
};

// Each test builds its own fixture, so database, windows and session start anew. The constructor
// only fills the database; the login is a separate step because its result has to be checked by
// the test.
class AnalysisFixture {
public:
    AnalysisFixture()
    {
        gui_ = std::make_unique<GuiTestBase>();
        Database& db = gui_->database().db();
        addRep(db, QStringLiteral("zhang"), QStringLiteral("张三"), QStringLiteral("A"), QStringLiteral("X"));
        addRep(db, QStringLiteral("li"), QStringLiteral("李四"), QStringLiteral("A"), QStringLiteral("X"));
        addRep(db, QStringLiteral("wang"), QStringLiteral("王五"), QStringLiteral("B"), QStringLiteral("Y"));
        for (const Customer& c : customers) {
            // The last contact lies as many days back as the id says: customer 1 yesterday,
            // customer 9 nine days ago. Nine different days result, which the date range and the
            // date grouping rely on.
            test::customers::addCustomer(
                db, c.id,
                {{QStringLiteral("namefull"), QString::fromUtf8(c.nameshort) + QStringLiteral("有限公司")},
                 {QStringLiteral("nameshort"), QString::fromUtf8(c.nameshort)},
                 {QStringLiteral("city"), c.city ? QVariant(QString::fromUtf8(c.city)) : QVariant()},
                 {QStringLiteral("nowman"), QString::fromUtf8(c.nowman)},
                 {QStringLiteral("step"), QString::fromUtf8(c.step)},
                 {QStringLiteral("followstate"), QStringLiteral("线索跟踪")},
                 {QStringLiteral("lastdate"), Clock::today().addDays(-int(c.id))},
                 {QStringLiteral("followstep"), QStringLiteral("02 初步接触")}});
        }
        MessageBox::clearShown();
    }

    bool login() { return gui_->login(QStringLiteral("zhang"), QStringLiteral("secret")); }
    Tmain& main() { return gui_->mainWindow(); }
    CustomerConsole& console() { return *gui_->modules().customerConsole; }
    CustomerAnalysisTab& tab() { return *gui_->modules().customerAnalysis; }
    // The two datasets of the tab: a run puts its groups here, and a drill-down puts the customers
    // of one group in list() below.
    Dataset& statistics() { return gui_->dataModule1().ADOQuery17(); }
    Dataset& list() { return gui_->dataModule1().ADOQuery2(); }
    Database& db() { return *gui_->dataModule1().ADOConnection1(); }
    // Presses a button of the main window by its object name. The name must exist, as the button
    // found is used at once.
    void open(const char* entry) { main().findChild<QToolButton*>(QLatin1String(entry))->click(); }
    void showTab()
    {
        console().PageControl4->setCurrentIndex(int(ConsoleTab::Analysis));
    }
    // Logged in, the team opener run (group A/X: 张三 and 李四), the tab in front.
    bool loginToTeamTab()
    {
        // Passes a failed login on to the QVERIFY of the caller, before a button of a window that
        // is not ready is pressed.
        if (!login())
            return false;
        open("SpeedButton_f2b");
        showTab();
        return true;
    }

private:
    // The password is the one login() types, and the two group texts decide who forms a team: 张三
    // and 李四 share A and X, 王五 stands apart.
    static void addRep(Database& db, const QString& user, const QString& rep, const QString& g1,
                       const QString& g2)
    {
        test::UserRow row;
        row.username = user;
        row.password = QStringLiteral("secret");
        row.rep = rep;
        row.rights = orb::test::allRights();
        row.add2 = g1;
        row.add3 = g2;
        test::addUser(db, row);
    }

    std::unique_ptr<GuiTestBase> gui_;
};

// Replaces what the grouping box holds by typed text.
void retype(QComboBox* box, const QString& text)
{
    // Typing goes in at the cursor, so the old text has to be selected first or the new one would
    // be added to it.
    box->lineEdit()->selectAll();
    test::type(box->lineEdit(), text);
}

} // namespace

class TestCustomerAnalysisTab : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The list of shown messages is shared by all tests, and several of them compare its exact
    // size.
    void init() { MessageBox::clearShown(); }
    void openersFillTheGroupingsAndTheRepBox();
    void dateKindShowsTheRange();
    void runShowsChartGridAndEmptyCount();
    void refusedRunsRestoreTheCaption();
    void drillDownsOpenTheDetailsWindow();
    void detailsWindowListsNumbersAndSorts();
};

void TestCustomerAnalysisTab::openersFillTheGroupingsAndTheRepBox()
{
    AnalysisFixture f;
    QVERIFY(f.login());
    CustomerAnalysisTab& t = f.tab();
    QCOMPARE(f.console().PageControl4->tabText(int(ConsoleTab::Analysis)).trimmed(),
             QStringLiteral("客户分析"));
    // The panel with the openers and the tab must hold the very same box, since the openers fill
    // it and the run reads it.
    QCOMPARE(f.main().ScrollBox7->analysisBox(), t.ComboBox_fxitem);
    QCOMPARE(t.ComboBox_fxitem->currentText(), QStringLiteral("地区"));
    QVERIFY(t.RadioButton_fx1->isChecked());
    // isHidden() tells whether the widget itself was hidden. isVisible() would also be false for a
    // shown one here, because the tab is not in front yet.
    QVERIFY(t.RadioButton_fx2->isHidden());
    // The login fills the rep box: an empty first item, then the reps.
    QCOMPARE(t.ComboBox252->itemText(0), QString());
    // findText() gives -1 when nothing is found and 0 is the empty item, so a rep has to stand
    // above 0.
    QVERIFY(t.ComboBox252->findText(QStringLiteral("李四")) > 0);

    // The personal opener: eight groupings and no rep box. The team opener below adds three
    // groupings after these, the last at index 10, and brings the box back.
    f.open("SpeedButton_a2");
    QCOMPARE(t.ComboBox_fxitem->count(), 8);
    QCOMPARE(t.ComboBox_fxitem->currentText(), QStringLiteral("地区"));
    QVERIFY(t.ComboBox252->isHidden());
    f.open("SpeedButton_f2b");
    QCOMPARE(t.ComboBox_fxitem->count(), 11);
    QCOMPARE(t.ComboBox_fxitem->itemText(10), QStringLiteral("正在跟踪人"));
    QVERIFY(!t.ComboBox252->isHidden());
}

void TestCustomerAnalysisTab::dateKindShowsTheRange()
{
    AnalysisFixture f;
    QVERIFY(f.login());
    f.open("SpeedButton_a2");
    f.showTab();
    CustomerAnalysisTab& t = f.tab();
    // The range is preset from the first of the month to today, although the kind 全部 keeps it
    // hidden and unused.
    QCOMPARE(t.DateTimePicker67->date(), QDate(Clock::today().year(), Clock::today().month(), 1));
    QCOMPARE(t.DateTimePicker68->date(), Clock::today());
    QCOMPARE(t.ComboBox_fxdate->currentText(), QStringLiteral("全部"));
    const std::initializer_list<QWidget*> range{t.DateTimePicker67, t.Label_fxto, t.DateTimePicker68};
    for (QWidget* w : range)
        QVERIFY(w->isHidden());
    test::choose(t.ComboBox_fxdate, QStringLiteral("最近联系日期"));
    for (QWidget* w : range)
        QVERIFY(!w->isHidden());
    QCOMPARE(t.filter().dateKind, AnalysisDateKind::Lastdate);

    // The range counts with both ends: customers 2 … 4 were last contacted 2 … 4 days ago.
    t.DateTimePicker67->setDate(Clock::today().addDays(-4));
    t.DateTimePicker68->setDate(Clock::today().addDays(-2));
    // The opener is pressed after the range was set. The three rows below show that it leaves the
    // range alone, as without it 广州 would be a fourth.
    f.open("SpeedButton_f2b");
    f.showTab();
    t.SpeedButton_fx->click();
    // Keys from the range alone: 王五's 深圳 is listed with 0, last.
    QStringList rows = test::gridRows(t.DBGridEh52);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.last(), QStringLiteral("深圳=0"));
    // 北京 and 上海 tie with 1 each and may come in either order. The last row is therefore checked
    // before the sort, and the other two by content alone.
    std::sort(rows.begin(), rows.end());
    QVERIFY(rows.contains(QStringLiteral("北京=1")));
    QVERIFY(rows.contains(QStringLiteral("上海=1")));

    test::choose(t.ComboBox_fxdate, QStringLiteral("全部"));
    for (QWidget* w : range)
        QVERIFY(w->isHidden());
}

void TestCustomerAnalysisTab::runShowsChartGridAndEmptyCount()
{
    AnalysisFixture f;
    QVERIFY(f.loginToTeamTab());
    CustomerAnalysisTab& t = f.tab();
    QString captionWhileRunning;
    // The caption changes only while the run lasts and is back when click() returns. The reset of
    // the statistics happens in between, so its signal is the moment to read it.
    QObject::connect(&f.statistics(), &QAbstractItemModel::modelAboutToBeReset, &f.statistics(),
                     [&] { captionWhileRunning = f.main().windowTitle(); });
    t.SpeedButton_fx->click();
    QCOMPARE(captionWhileRunning, CustomerAnalysisTab::analysingCaption());
    QCOMPARE(f.main().windowTitle(), Tmain::title());
    QVERIFY(MessageBox::shown().isEmpty());

    // Largest first; 深圳 and 广州 belong to others only and come last with 0.
    const QStringList rows = test::gridRows(t.DBGridEh52);
    // The team has 1, 3 and 5 in 北京, and 2 and 8 in 上海. 深圳 is 王五's customer 4 and 广州 the reserve's
    // customer 9.
    QCOMPARE(rows.mid(0, 2), (QStringList{QStringLiteral("北京=3"), QStringLiteral("上海=2")}));
    QCOMPARE(rows.size(), 4);
    QVERIFY(rows.contains(QStringLiteral("深圳=0")));
    QVERIFY(rows.contains(QStringLiteral("广州=0")));
    // The chart shows the same rows in the same order, each bar in its own colour.
    QCOMPARE(test::chartBars(t.DBChart_fx), rows);
    // A set keeps equal colours once, so four entries for four bars mean that no colour repeats.
    QSet<QRgb> colours;
    for (int bar = 0; bar < t.DBChart_fx->barCount(); ++bar)
        colours.insert(t.DBChart_fx->barColour(bar).rgb());
    QCOMPARE(colours.size(), 4);
    QVERIFY(!t.DBChart_fx->chart()->legend()->isVisible());
    QVERIFY(t.DBChart_fx->chart()->title().isEmpty());

    QCOMPARE(t.DBGridEh52->columns().at(0).title, QStringLiteral("地区"));
    QCOMPARE(t.DBGridEh52->columns().at(1).title, QStringLiteral("数量"));
    // The first footer counts the groups, 4, and the second adds the figures, 3 + 2 + 0 + 0 = 5.
    // With the 2 empty ones that makes the seven customers of the team.
    QCOMPARE(t.DBGridEh52->footerText(0), QStringLiteral("4"));
    QCOMPARE(t.DBGridEh52->footerText(1), QStringLiteral("5"));
    QCOMPARE(t.Edit_fxname->text(), QStringLiteral("地区"));
    QCOMPARE(t.Edit_fxempty->text(), QStringLiteral("2")); // 6 holds '', 7 NULL

    // A title sort re-orders the chart with the grid.
    t.DBGridEh52->titleClick(1);
    QCOMPARE(test::chartBars(t.DBChart_fx), test::gridRows(t.DBGridEh52));
    // The first click on the title sorts upwards, so a group with 0 moves to the top. Which of the
    // two it is stays open, hence only the end of the text is compared.
    QCOMPARE(test::gridRows(t.DBGridEh52).first().right(2), QStringLiteral("=0"));

    // Another grouping renames the grid's first column and the box beside 另:.
    test::choose(t.ComboBox_fxitem, QStringLiteral("交易状态"));
    t.SpeedButton_fx->click();
    QCOMPARE(t.DBGridEh52->columns().at(0).title, QStringLiteral("交易状态"));
    QCOMPARE(t.Edit_fxname->text(), QStringLiteral("交易状态"));
    // 潜在 holds for 1, 2, 6, 7 and 8, 成交 for 3 and 5: seven again, now with none left over for the
    // empty count.
    QCOMPARE(test::gridRows(t.DBGridEh52),
             (QStringList{QStringLiteral("潜在=5"), QStringLiteral("成交=2")}));
    QCOMPARE(test::chartBars(t.DBChart_fx), test::gridRows(t.DBGridEh52));
    QCOMPARE(t.Edit_fxempty->text(), QStringLiteral("0"));

    // A date grouping is understood when typed.
    retype(t.ComboBox_fxitem, QStringLiteral("最近联系日期"));
    t.SpeedButton_fx->click();
    // The days of customers 4 and 9, who are not the team's, stay as keys with 0, so all nine days
    // are listed.
    QCOMPARE(t.DBGridEh52->model()->rowCount(), 9); // one day per customer
    // Ten characters are a day as yyyy-MM-dd, without a time of day.
    QCOMPARE(t.DBGridEh52->model()->index(0, 0).data().toString().size(), 10);

    // The screenshot after an analysis by 地区.
    retype(t.ComboBox_fxitem, QStringLiteral("地区"));
    t.SpeedButton_fx->click();
    QVERIFY(test::saveWindowShot(&f.main(), QStringLiteral("customer_analysis.png")));
}

void TestCustomerAnalysisTab::refusedRunsRestoreTheCaption()
{
    AnalysisFixture f;
    QVERIFY(f.loginToTeamTab());
    CustomerAnalysisTab& t = f.tab();
    t.SpeedButton_fx->click();
    // What a good run left behind. Both refusals below are compared with it, so it has to be taken
    // before anything else is typed.
    const QStringList before = test::gridRows(t.DBGridEh52);
    const QString statement = f.statistics().sql();

    // A typed text that names no grouping: the message, nothing run, nothing changed.
    retype(t.ComboBox_fxitem, QStringLiteral(" 城市 "));
    t.SpeedButton_fx->click();
    QCOMPARE(MessageBox::shown().size(), 1);
    // The blanks typed around the word are gone in the message.
    QCOMPARE(MessageBox::shown().first().text, QStringLiteral("不能按<城市>分析。"));
    QCOMPARE(f.main().windowTitle(), Tmain::title());
    QCOMPARE(f.statistics().sql(), statement);
    QCOMPARE(test::gridRows(t.DBGridEh52), before);
    QCOMPARE(t.Edit_fxname->text(), QStringLiteral("地区"));
    QCOMPARE(t.DBGridEh52->columns().at(0).title, QStringLiteral("地区"));

    // 特殊分析 runs nothing but the caption.
    retype(t.ComboBox_fxitem, QStringLiteral("行业"));
    t.RadioButton_fx2->setChecked(true);
    QString captionWhileRunning;
    QObject::connect(&f.statistics(), &QAbstractItemModel::modelAboutToBeReset, &f.statistics(),
                     [&] { captionWhileRunning = f.main().windowTitle(); });
    t.SpeedButton_fx->click();
    // The statistics were not reset, so the slot was not called and the text is still empty.
    QVERIFY(captionWhileRunning.isEmpty());
    QCOMPARE(f.main().windowTitle(), Tmain::title());
    QCOMPARE(f.statistics().sql(), statement);
    QCOMPARE(MessageBox::shown().size(), 1);

    // A statement the database refuses: its message, and the caption back.
    t.RadioButton_fx1->setChecked(true);
    // Takes away a table the run needs, so the error comes from the database itself. This has to
    // be the last step, as no analysis can run on this database afterwards.
    f.db().exec(QStringLiteral("DROP TABLE flb"));
    t.SpeedButton_fx->click();
    // One message from the refused text and one from the database; 特殊分析 added none.
    QCOMPARE(MessageBox::shown().size(), 2);
    QCOMPARE(f.main().windowTitle(), Tmain::title());
    // Unlike a refused text, which keeps the old result, a failed statement leaves the statistics
    // closed.
    QVERIFY(!f.statistics().isOpen());
}

void TestCustomerAnalysisTab::drillDownsOpenTheDetailsWindow()
{
    AnalysisFixture f;
    QVERIFY(f.loginToTeamTab());
    CustomerAnalysisTab& t = f.tab();
    QList<int> tags;
    QList<QStringList> shown;
    // Replaces the real window with a recorder, so nothing modal blocks the test. It reads the
    // list at the moment of opening, which shows that the drill-down is in place before the window
    // is asked for.
    f.main().navigator().setDialogOpener(QStringLiteral("Toppthing"), [&](QWidget*, int tag) {
        tags << tag;
        QStringList names;
        for (int row = 0; row < f.list().count(); ++row)
            names << f.list().fieldValue(row, QStringLiteral("nameshort")).toString();
        shown << names;
    });

    // Nothing has run (the team opener closed the statistics): nothing opens.
    QVERIFY(!f.statistics().isOpen());
    t.DBGridEh52DblClick();
    QTest::mouseDClick(t.Edit_fxempty, Qt::LeftButton);
    QVERIFY(tags.isEmpty());
    QVERIFY(MessageBox::shown().isEmpty());

    t.SpeedButton_fx->click();
    // The top group, 北京, by a double click on its row.
    const QRect cell = t.DBGridEh52->visualRect(t.DBGridEh52->model()->index(0, 0));
    // The single click makes the row current, and the double click then acts on that row.
    QTest::mouseClick(t.DBGridEh52->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(t.DBGridEh52->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(tags, QList<int>{2});
    // Customers 1, 3 and 5, as many as the figure 3 beside 北京.
    QCOMPARE(shown.last(), (QStringList{QStringLiteral("华信科技"), QStringLiteral("南粤电子"),
                                        QStringLiteral("西湖茶业")}));

    // The empty count's box: exactly as many customers as it shows, NULL and '' alike.
    QTest::mouseDClick(t.Edit_fxempty, Qt::LeftButton);
    QCOMPARE(tags.size(), 2);
    QCOMPARE(shown.last(), (QStringList{QStringLiteral("天府物流"), QStringLiteral("长江机械")}));
    QCOMPARE(shown.last().size(), t.Edit_fxempty->text().toInt());

    // A filter changed after the run: the new filter with the old key.
    test::choose(t.ComboBox_fxstep, QStringLiteral("成交"));
    t.DBGridEh52DblClick();
    QCOMPARE(shown.last(), (QStringList{QStringLiteral("南粤电子"), QStringLiteral("西湖茶业")}));
    test::choose(t.ComboBox252, QStringLiteral("李四"));
    t.DBGridEh52DblClick();
    QCOMPARE(shown.last(), QStringList{QStringLiteral("南粤电子")});
    // One opening by mouse on the grid, one on the empty box and two by direct call, all with tag
    // 2. The two attempts before the run added nothing.
    QCOMPARE(tags, (QList<int>{2, 2, 2, 2}));
    QCOMPARE(f.main().windowTitle(), Tmain::title());
}

void TestCustomerAnalysisTab::detailsWindowListsNumbersAndSorts()
{
    AnalysisFixture f;
    QVERIFY(f.loginToTeamTab());
    CustomerAnalysisTab& t = f.tab();
    t.SpeedButton_fx->click();

    // Filled while the window is open and compared after it has closed. A failed check inside the
    // callback returns before accept() and would leave the window standing, so whatever can wait
    // is checked outside.
    QStringList columnTitles;
    QStringList footers;
    QStringList numbers;
    QStringList ascending;
    QStringList descending;
    int frozen = 0;
    // Starts with the wrong answer, so the check at the end fails if the callback did not get as
    // far as setting it.
    bool editable = true;
    QString caption;
    QSize size;
    QSize expectedSize;
    // Has to be arranged before the double click, which does not return while the window is open.
    orb::test::whenModalShown([&](QWidget* window) {
        auto* details = qobject_cast<Toppthing*>(window);
        QVERIFY(details);
        caption = details->windowTitle();
        size = details->size();
        // Worked out here because the scaling takes the window itself, which is gone by the time
        // the sizes are compared.
        expectedSize = scaledWindowSize({744, 480}, details);
        DataGrid* grid = details->shownGrid();
        QVERIFY(grid);
        QCOMPARE(grid, details->DBGridEh9);
        // The grid works on the customer list itself and not on a copy, which is why a sort made
        // in the window is still there after it closes.
        QCOMPARE(grid->dataModel(), &f.list());
        for (const GridColumn& c : grid->columns())
            columnTitles << c.title;
        footers << grid->footerText(0) << grid->footerText(1);
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            numbers << grid->model()->index(row, 0).data().toString();
        frozen = grid->frozenColumns();
        editable = grid->editTriggers() != QAbstractItemView::NoEditTriggers;
        QCOMPARE(grid->selectionMode(), QAbstractItemView::ExtendedSelection);
        // Sorting by 客户简称 descending sorts the customer list itself.
        auto shownNames = [grid] {
            QStringList names;
            for (int row = 0; row < grid->model()->rowCount(); ++row)
                names << grid->model()->index(row, 1).data().toString();
            return names;
        };
        // The first click on a title sorts upwards and the second downwards; the names are read
        // after each.
        QVERIFY(grid->titleClick(1));
        QVERIFY(test::paintedWhenRead(grid));
        ascending = shownNames();
        QVERIFY(grid->titleClick(1));
        QVERIFY(test::paintedWhenRead(grid));
        descending = shownNames();
        QVERIFY(test::saveWindowShot(details, QStringLiteral("customer_analysis_details.png")));
        // Ends the modal loop, so that the double click below returns and the comparisons can
        // start.
        details->accept();
    });
    t.DBGridEh52DblClick(); // 北京: 华信科技, 南粤电子, 西湖茶业
    QCOMPARE(caption, QStringLiteral("分析详情"));
    QCOMPARE(size, expectedSize);
    QCOMPARE(columnTitles,
             (QStringList{QStringLiteral("序号"), QStringLiteral("客户简称"), QStringLiteral("负责人"),
                          QStringLiteral("最近联系日期"), QStringLiteral("回访日期"),
                          QStringLiteral("跟踪进程"), QStringLiteral("地区"), QStringLiteral("行业"),
                          QStringLiteral("正在跟踪人")}));
    QCOMPARE(footers, (QStringList{QStringLiteral("记录："), QStringLiteral("3")}));
    QCOMPARE(numbers, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    QCOMPARE(frozen, 3);
    QVERIFY(!editable);

    // The window is gone; the list keeps the drill-down rows in the order chosen there.
    QVERIFY(!QApplication::activeModalWidget());
    QStringList order;
    for (int row = 0; row < f.list().count(); ++row)
        order << f.list().fieldValue(row, QStringLiteral("nameshort")).toString();
    QStringList reversed(ascending.crbegin(), ascending.crend());
    QCOMPARE(descending, reversed);
    // Two empty lists would also be each other's reverse. That they differ proves there were rows
    // and that the second click changed their order.
    QVERIFY(ascending != descending);
    QCOMPARE(order, descending);
}

ORB_TEST(TestCustomerAnalysisTab)
} // namespace tst_customer_analysis_tab
#include "tst_customer_analysis_tab.moc"
