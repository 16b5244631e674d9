// The tabs 商机分析 and 订单分析 offscreen, logged in as a rep: a run gives a bar per key, the grid
// titled with the grouping and the measure, the empty value and the caption restored; fixed
// lists only; 基本分析 unchecked runs nothing; the openers' grouping lists and the login's rep and
// payment lists; the detail window listing the counted rows in a list of its own while the
// console's list keeps its rows; and screenshots of both tabs and of the detail window.

#include "core/data/TDataModule1.h"
#include "core/mainwindow/Tmain.h"
#include "platform/charts/BarChart.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/MessageBox.h"
#include "reports/analysis/SalesAnalysisTab.h"
#include "reports/drilldown/Toppthing.h"
#include "support/Builders.h"
#include "reports/analysis/tst_detail_window_seen.h"
#include "support/GuiTestBase.h"
#include "support/Shown.h"
#include "support/ModalDialogs.h"
#include "support/TestDatabase.h"
#include "support/UserInput.h"
#include "support/TestRunner.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace tst_sales_analysis_tab {

using namespace orb;
using orb::test::GuiTestBase;

namespace {

// A main window on a test database with one login, 张三, and five opportunities and five orders that
// share their ids, cities and reps. Row 4, 广州, belongs to 王五 and row 5 has no city, so a personal
// run shows 北京 from 1 and 2, 上海 from 3, 广州 without records, and 5 in the empty value.
class TabFixture {
public:
    TabFixture()
    {
        gui_ = std::make_unique<GuiTestBase>();
        Database& db = gui_->database().db();
        test::UserRow row;
        row.username = QStringLiteral("zhang");
        row.password = QStringLiteral("secret");
        row.rep = QStringLiteral("张三");
        row.rights = orb::test::allRights();
        test::addUser(db, row);
        const QStringList cities = {QStringLiteral("北京"), QStringLiteral("北京"), QStringLiteral("上海"),
                                    QStringLiteral("广州"), QString()};
        for (int i = 0; i < cities.size(); ++i) {
            const QString rep = i == 3 ? QStringLiteral("王五") : QStringLiteral("张三");
            const QString customer = QStringLiteral("客户%1").arg(i + 1);
            test::addRow(db, QStringLiteral("opportunity"),
                   {{QStringLiteral("optyID"), i + 1}, {QStringLiteral("city"), cities[i]},
                    {QStringLiteral("nameshort"), customer},
                    {QStringLiteral("description"), QStringLiteral("服务器采购")},
                    {QStringLiteral("sellsum"), 1000.0 * (i + 1)},
                    {QStringLiteral("sellman"), rep}, {QStringLiteral("state"), QStringLiteral("正进行")}});
            test::addRow(db, QStringLiteral("orders"),
                   {{QStringLiteral("orderID"), i + 1}, {QStringLiteral("city"), cities[i]},
                    {QStringLiteral("orderno"), QStringLiteral("D2024%1").arg(i + 1, 3, 10, QLatin1Char('0'))},
                    {QStringLiteral("nameshort"), customer},
                    {QStringLiteral("product"), QStringLiteral("路由器")},
                    {QStringLiteral("salesman"), rep}, {QStringLiteral("nowman"), rep},
                    {QStringLiteral("state"), QStringLiteral("正进行")},
                    {QStringLiteral("moneyback"),
                     i == 0 ? QStringLiteral("已回款") : QStringLiteral("未回款")},
                    {QStringLiteral("tlsum"), 100.0 * (i + 1)}});
        }
        // Drops messages shown while the window and data were set up, so that the tests can demand
        // an exact number of messages from their own steps.
        MessageBox::clearShown();
    }

    // Has to succeed before open(), since the lists and the view the tests check are those of the
    // logged-in rep.
    bool login() { return gui_->login(QStringLiteral("zhang"), QStringLiteral("secret")); }
    Tmain& main() { return gui_->mainWindow(); }
    // The dataset a run leaves its result in, with the key in xnum and the figure in ynum. The
    // tests read it to compare with the grid and close it to prove that nothing ran.
    Dataset& statistics() { return gui_->dataModule1().ADOQuery17(); }
    Dataset& list(const QString& name) { return gui_->dataModule1().dataset(name); }
    // Clicks the console's entry button by object name. The entry chosen decides both the view,
    // personal or team, and the list of groupings the tab offers.
    void open(const char* entry) { main().findChild<QToolButton*>(QLatin1String(entry))->click(); }
    // Finds a tab through its start button, whose direct parent must be the SalesAnalysisTab. The
    // result is null if the button is missing or sits elsewhere, so callers verify it before use.
    SalesAnalysisTab* tab(const char* button)
    {
        auto* start = main().findChild<QToolButton*>(QLatin1String(button));
        return start ? qobject_cast<SalesAnalysisTab*>(start->parentWidget()) : nullptr;
    }

    // Keeps the dataset's row order, so comparing two results shows a reordered list as well as a
    // changed one.
    static QList<qint64> ids(const Dataset& rows, const QString& idField)
    {
        QList<qint64> out;
        for (int row = 0; row < rows.count(); ++row)
            out << rows.fieldValue(row, idField).toLongLong();
        return out;
    }

    // Double-clicks the grid's row of a key as a user does.
    static void doubleClickKey(DataGrid* grid, const QString& key)
    {
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            const QModelIndex cell = grid->model()->index(row, 0);
            if (cell.data().toString() != key)
                continue;
            const QPoint at = grid->visualRect(cell).center();
            // The single click makes the cell current before the double click arrives at the same
            // point. Events go to the viewport because visualRect gives viewport coordinates.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
            return;
        }
        QFAIL("no such key");
    }

private:
    std::unique_ptr<GuiTestBase> gui_;
};

} // namespace

// Drives the tabs through the real main window: log in, open the console, set the boxes, press
// start, then read the grid, chart, footers and message list. Each test builds its own fixture, so
// no choice made in a box carries over.
class TestSalesAnalysisTab : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The list of shown messages is shared by all tests through static functions, so it is emptied
    // before each one, including those that don't build a TabFixture.
    void init() { MessageBox::clearShown(); }

    void runShowsChartGridAndEmptyValue_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("measure");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("empty");
        QTest::addColumn<QString>("shot");
        // 张三's rows are 1, 2, 3 and 5: two in 北京, one in 上海, and 5 without a city as the empty
        // value. 广州 belongs to 王五 and stays with 0.
        QTest::newRow("opportunities, count")
            << "SpeedButton1" << "SpeedButton256" << "数量"
            << QStringList{"北京=2", "上海=1", "广州=0"} << "1" << "opportunity_analysis.png";
        // 上海 and 北京 both reach 300 and 上海 comes first. 广州 has no order of 张三's to add up, so its
        // cell is blank rather than 0; the empty value is the 500 of order 5.
        QTest::newRow("orders, amount")
            << "SpeedButton21" << "SpeedButton303" << "金额"
            << QStringList{"上海=300", "北京=300", "广州="} << "500" << "order_analysis.png";
    }

    void runShowsChartGridAndEmptyValue()
    {
        QFETCH(QString, opener);
        QFETCH(QString, button);
        QFETCH(QString, measure);
        QFETCH(QStringList, rows);
        QFETCH(QString, empty);
        QFETCH(QString, shot);
        TabFixture f;
        QVERIFY(f.login());
        f.open(opener.toLatin1().constData());
        SalesAnalysisTab* t = f.tab(button.toLatin1().constData());
        QVERIFY(t);
        // A fixed list keeps typed text out of the grouping; the analysis itself refuses unknown
        // names with an exception.
        QVERIFY(!t->grouping->isEditable());
        t->grouping->setCurrentText(QStringLiteral("地区"));
        t->state->setCurrentText(QStringLiteral("全部"));
        t->measure->setCurrentText(measure);
        // Taken just before the run, because the caption may change while it works and has to read
        // the same again afterwards.
        const QString title = f.main().windowTitle();
        t->start->click();
        QCOMPARE(MessageBox::shown().size(), 0);
        QCOMPARE(f.main().windowTitle(), title);
        // Compares key=value texts in the grid's order, so the sorting is checked together with
        // the figures.
        QCOMPARE(test::gridRows(t->grid), rows);
        QCOMPARE(t->chart->barCount(), rows.size());
        QCOMPARE(t->grid->model()->headerData(1, Qt::Horizontal).toString(), measure);
        // Footers: the number of keys and the sum of the measure.
        double sum = 0;
        // The blank figure of 广州 converts to 0, so the orders add up to 300 + 300 + 0 = 600 and
        // the counts to 2 + 1 + 0 = 3.
        for (const QString& row : std::as_const(rows))
            sum += row.section(QLatin1Char('='), 1).toDouble();
        QCOMPARE(t->grid->footerText(0), QString::number(rows.size()));
        QCOMPARE(t->grid->footerText(1).toDouble(), sum);
        QCOMPARE(t->name->text(), QStringLiteral("地区"));
        QCOMPARE(t->empty->text(), empty);

        // 基本分析 unchecked: nothing runs.
        f.statistics().close();
        // Qt ignores setChecked(false) on the checked button of an auto-exclusive group, so
        // without this line the radio button would stay checked and the run would go ahead.
        t->radio->setAutoExclusive(false);
        t->radio->setChecked(false);
        t->start->click();
        QVERIFY(!f.statistics().isOpen());
        t->radio->setChecked(true);
        t->start->click();

        // The analysis page in front, as the user sees it after a run.
        for (QWidget* w = t; w; w = w->parentWidget()) {
            if (auto* pages = qobject_cast<QTabWidget*>(w)) {
                for (int i = 0; i < pages->count(); ++i) {
                    if (pages->widget(i)->isAncestorOf(t))
                        pages->setCurrentIndex(i);
                }
            }
        }
        // Bringing the page to front runs the console's query, which closes the list: run again.
        t->start->click();
        QCOMPARE(t->chart->barCount(), rows.size());
        t->window()->show();
        t->window()->resize(1200, 800);
        // The tab itself: the offscreen screen is narrower than the console's scroll box.
        QVERIFY(test::saveWindowShot(t, shot));
    }

    // The openers give the grouping box their lists; the login gives the rep box the team with an
    // empty first entry and the payment box 全部 and the payment states.
    void openersAndLoginFillTheLists_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("groupings");
        QTest::addColumn<bool>("payments");
        // The team entry's list ends with 销售代表 and 创建人, which compare reps with one another; the
        // personal entry below offers no grouping by rep.
        QTest::newRow("opportunities, team")
            << "SpeedButton134" << "SpeedButton256"
            << QStringList{"地区", "行业", "产品简述", "产品明细", "产品分类", "成功率", "商机来源",
                           "重要程度", "销售进程", "销售结果", "原因分析", "销售代表", "创建人"}
            << false;
        QTest::newRow("orders, personal")
            << "SpeedButton21" << "SpeedButton303"
            << QStringList{"地区", "行业", "产品简述", "产品明细", "产品分类", "跟单进程", "进行状态",
                           "回款状态", "出货状态"}
            << true;
    }

    void openersAndLoginFillTheLists()
    {
        QFETCH(QString, opener);
        QFETCH(QString, button);
        QFETCH(QStringList, groupings);
        QFETCH(bool, payments);
        TabFixture f;
        QVERIFY(f.login());
        f.open(opener.toLatin1().constData());
        SalesAnalysisTab* t = f.tab(button.toLatin1().constData());
        QVERIFY(t);
        auto items = [](const QComboBox* box) {
            QStringList out;
            for (int i = 0; i < box->count(); ++i)
                out << box->itemText(i);
            return out;
        };
        QCOMPARE(items(t->grouping), groupings);
        const QStringList reps = items(t->rep);
        // More than one entry means there is at least one rep besides the empty first one. The
        // empty entry is also the current one, so a fresh tab is not narrowed to a single rep.
        QVERIFY(reps.size() > 1);
        QCOMPARE(reps.first(), QString());
        QVERIFY(reps.contains(QStringLiteral("张三")));
        QCOMPARE(t->rep->currentText(), QString());
        if (payments) {
            // 全部, then the states the order console's own payment filter offers.
            auto* consoleFilter = f.main().findChild<QComboBox*>(QStringLiteral("ComboBox30"));
            // The console's own filter serves as the expected list, so the two boxes must stay in
            // step. Checking for 已回款 first makes sure that list is filled; two lists without any
            // states would otherwise agree.
            QVERIFY(consoleFilter);
            QVERIFY(items(consoleFilter).contains(QStringLiteral("已回款")));
            QCOMPARE(items(t->payment), QStringList{QStringLiteral("全部")} + items(consoleFilter));
            QCOMPARE(t->payment->currentText(), QStringLiteral("全部"));
        }
    }

    // The detail of a key and of the empty value list exactly the rows counted, in a list of the
    // tab's own: the console's list keeps its rows. Product lines have no detail.
    void detailListsTheCountedRows_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("gridName");
        QTest::addColumn<QString>("consoleList");
        QTest::addColumn<QString>("idField");
        QTest::addColumn<QString>("payment"); // chosen after the first detail; empty: none
        QTest::addColumn<QList<qint64>>("paidIds");
        QTest::addColumn<QString>("noDetail");
        QTest::addColumn<QString>("shot");
        QTest::newRow("opportunities")
            << "SpeedButton1" << "SpeedButton256" << int(Toppthing::Opportunities) << "DBGridEh7"
            << "ADOQuery4" << "optyID" << QString() << QList<qint64>()
            << "<产品明细>和<产品分类>没有详情." << "opportunity_detail.png";
        QTest::newRow("orders")
            << "SpeedButton21" << "SpeedButton303" << int(Toppthing::Orders) << "DBGridEh37"
            << "ADOQuery5" << "orderID" << "已回款" << QList<qint64>{1}
            << "<产品明细>和<产品分类>没有详细情况" << "order_detail.png";
    }

    void detailListsTheCountedRows()
    {
        QFETCH(QString, opener);
        QFETCH(QString, button);
        QFETCH(int, tag);
        QFETCH(QString, gridName);
        QFETCH(QString, consoleList);
        QFETCH(QString, idField);
        QFETCH(QString, payment);
        QFETCH(QList<qint64>, paidIds);
        QFETCH(QString, noDetail);
        QFETCH(QString, shot);
        TabFixture f;
        QVERIFY(f.login());
        f.open(opener.toLatin1().constData());
        Dataset& console = f.list(consoleList);
        QVERIFY(console.isOpen());
        // Remembered before any run and compared after the details. More than two rows are
        // required so that the list can't equal the detail of 北京, rows 1 and 2; had the detail
        // overwritten it, the comparison would notice.
        const QList<qint64> consoleIds = TabFixture::ids(console, idField);
        QVERIFY(consoleIds.size() > 2);
        SalesAnalysisTab* t = f.tab(button.toLatin1().constData());
        QVERIFY(t);
        test::choose(t->state, QStringLiteral("全部"));
        t->start->click();

        // Each detail window that appears adds one entry, hence the waits for 1, 2 and 3. watch()
        // has to be called before the double click that opens the window, and anew for each one.
        QList<test::DetailWindowSeen> seen;
        auto watch = [&](bool saveShot) {
            test::watchDetailWindow(seen, idField, saveShot ? shot : QString());
        };

        // One key: as many rows as its figure, the records of that key.
        int counted = -1;
        for (int row = 0; row < f.statistics().count(); ++row) {
            if (f.statistics().fieldValue(row, QStringLiteral("xnum")).toString() == QStringLiteral("北京"))
                counted = f.statistics().fieldValue(row, QStringLiteral("ynum")).toInt();
        }
        QCOMPARE(counted, 2);
        watch(true);
        TabFixture::doubleClickKey(t->grid, QStringLiteral("北京"));
        QTRY_COMPARE(seen.size(), 1);
        QCOMPARE(seen[0].tag, tag);
        QCOMPARE(seen[0].grid, gridName);
        // Compares addresses, not contents: the window has to show the tab's own detail list. A
        // console list that happened to hold the same rows would not pass.
        QVERIFY(seen[0].list == &t->detailList() && seen[0].list != &console);
        QCOMPARE(seen[0].ids, (QList<qint64>{1, 2}));
        QCOMPARE(seen[0].countFooter, QString::number(counted));
        // The console's list kept the rows its filters chose.
        QCOMPARE(TabFixture::ids(console, idField), consoleIds);

        // The empty value: as many rows as it shows.
        watch(false);
        // The empty value is an edit box and not a grid row, so it gets its own double click. It
        // shows 1, and the one record listed is 5, the row without a city.
        QTest::mouseDClick(t->empty, Qt::LeftButton);
        QTRY_COMPARE(seen.size(), 2);
        QCOMPARE(seen[1].ids.size(), t->empty->text().toInt());
        QCOMPARE(seen[1].ids, QList<qint64>{5});

        // A payment state narrows the detail of the same key.
        if (!payment.isEmpty()) {
            // The run isn't started again here, so the grid still shows 2 for 北京, yet the detail
            // lists only order 1: it follows the payment box as it stands when the key is
            // double-clicked.
            test::choose(t->payment, payment);
            watch(false);
            TabFixture::doubleClickKey(t->grid, QStringLiteral("北京"));
            QTRY_COMPARE(seen.size(), 3);
            QCOMPARE(seen[2].ids, paidIds);
        }
        QCOMPARE(TabFixture::ids(console, idField), consoleIds);
        QCOMPARE(MessageBox::shown().size(), 0);

        // Product lines: the message, and no window.
        test::choose(t->grouping, QStringLiteral("产品明细"));
        t->start->click();
        // Calls the handler directly because the fixture adds no product lines, which leaves no
        // row for doubleClickKey to find. The refusal must come as exactly one message; the count
        // was checked to be 0 just above.
        QVERIFY(!test::opensAModal([&] { t->gridDblClick(); }));
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().last().text, noDetail);
    }

    // Each Tag shows its grid and columns; opened on the data module, the console list of the Tag.
    void detailWindowOfEachTag_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("gridName");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<int>("frozen");
        QTest::newRow("opportunities")
            << int(Toppthing::Opportunities) << "DBGridEh7" << "ADOQuery4"
            << QStringList{"序号", "客户简称", "商机描述", "金额", "地区", "行业", "商机来源",
                           "重要程度", "销售进程", "销售结果", "原因分析", "正在销售人"}
            << 4;
        QTest::newRow("orders")
            << int(Toppthing::Orders) << "DBGridEh37" << "ADOQuery5"
            << QStringList{"序号", "订单号", "客户简称", "联系人", "地区", "行业", "产品描述",
                           "总金额", "状态", "跟单进程", "发货状态", "回款状态", "回款日期",
                           "订单日期", "正在跟进人", "前个跟进人", "创建人"}
            << 0;
        QTest::newRow("customers") << int(Toppthing::Customers) << "DBGridEh9" << "ADOQuery2"
                                   << QStringList() << 3;
        QTest::newRow("raw data")
            << int(Toppthing::RawData) << "DBGridEh8" << "ADOQuery32"
            << QStringList{"序号", "客户全称", "地区", "行业", "开发日期", "开发人", "开发状态",
                           "开发结果", "收集日期", "收集人"}
            << 2;
    }

    void detailWindowOfEachTag()
    {
        QFETCH(int, tag);
        QFETCH(QString, gridName);
        QFETCH(QString, list);
        QFETCH(QStringList, titles);
        QFETCH(int, frozen);
        GuiTestBase gui;
        TDataModule1& dm = gui.dataModule1();
        // Built from the data module and the tag alone, without a login or an analysis tab. No
        // list is handed over, so the window falls back to the console's dataset for that tag,
        // which the pointer comparison on dataModel() confirms.
        Toppthing window(dm, tag);
        QCOMPARE(window.windowTitle(), QStringLiteral("分析详情"));
        // The expected size goes through the same scaling as the window, so the check also holds
        // where the font scale differs from 1.
        QCOMPARE(window.size(), scaledWindowSize({744, 480}, &window));
        DataGrid* grid = window.shownGrid();
        QVERIFY(grid);
        QCOMPARE(grid->objectName(), gridName);
        QCOMPARE(grid->dataModel(), &dm.dataset(list));
        QCOMPARE(grid->frozenColumns(), frozen);
        // The detail is for reading only; an editable grid here would write into the console's own
        // dataset.
        QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        if (!titles.isEmpty()) {
            QStringList shown;
            for (const GridColumn& c : grid->columns())
                shown << c.title;
            QCOMPARE(shown, titles);
        }
    }
};

ORB_TEST(TestSalesAnalysisTab)
} // namespace tst_sales_analysis_tab
#include "tst_sales_analysis_tab.moc"
