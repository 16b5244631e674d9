// The tab 线索分析 of the lead platform offscreen: a run by region gives a bar per grid row, the
// count-only grid, the empty count and the caption restored; the openers' grouping lists and the
// typed rep box of the team view; the date kind showing the range; the detail window of raw data
// listing the counted rows while the lead list keeps its own; choosing the tab empties chart and
// grid; and screenshots of the tab and of the detail window.

#include "app/Modules.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "platform/Clock.h"
#include "platform/charts/BarChart.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/MessageBox.h"
#include "prospects/collection/tst_rawdata_console_fixture.h"
#include "prospects/leads/LeadPlatform.h"
#include "prospects/leads/tst_lead_fixture.h"
#include "reports/analysis/SalesAnalysisTab.h"
#include "reports/analysis/tst_detail_window_seen.h"
#include "reports/drilldown/Toppthing.h"
#include "support/GuiTestBase.h"
#include "support/ModalDialogs.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"
#include "support/UserInput.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace tst_lead_analysis_tab {

using namespace orb;
using namespace orb::test;

namespace {

// One complete application per test: a database with logins and leads, the main window and its
// modules. Tests reach the tab and the shared datasets through the accessors, and log in and open
// the platform themselves, because some check the state before that.
class LeadTabFixture {
public:
    LeadTabFixture()
    {
        // Comes first because the database filled below belongs to it.
        gui_ = std::make_unique<GuiTestBase>();
        Clock::setFixed(QDateTime(leads::leadToday, QTime(9, 30)));
        Database& db = gui_->database().db();
        rawdata::addConsoleLogins(db, allRights());
        leads::addLeadCompany(db, false);
        // 张三 develops 1 to 4: two in 北京, one in 广州, one with an empty region.
        const QList<std::pair<int, QString>> cities = {
            {1, QStringLiteral("北京")}, {2, QString()},          {3, QStringLiteral("北京")},
            {4, QStringLiteral("广州")}, {5, QStringLiteral("上海")}, {6, QStringLiteral("上海")},
            {7, QStringLiteral("杭州")}};
        // Overwrites the regions of the shared lead company, so the counts by region here depend
        // on this list alone.
        for (const auto& [id, city] : cities)
            db.exec(QStringLiteral("UPDATE material SET city = ? WHERE matlID = ?"), {city, id});
        // The record of shown messages outlives a single test, and some tests require it to be
        // empty at the end.
        MessageBox::clearShown();
    }
    ~LeadTabFixture()
    {
        // The window and modules go before the clock is released, so they do not run on real time
        // while closing.
        gui_.reset();
        Clock::release();
    }

    bool login(const char* user = "zhang")
    {
        return gui_->login(QString::fromLatin1(user), QStringLiteral("secret"));
    }
    Tmain& main() { return gui_->mainWindow(); }
    LeadPlatform& platform() { return *gui_->modules().leadPlatform; }
    // The statistics list behind chart and grid. It belongs to the data module and not to the tab,
    // so a test can see whether it is open.
    Dataset& statistics() { return gui_->dataModule1().ADOQuery17(); }
    Dataset& leadList() { return gui_->dataModule1().ADOQuery32(); }
    void open(const char* opener) { QVERIFY(main().navigator().open(QString::fromLatin1(opener))); }
    // Finds the tab by object name, which works before login and before any opener. It gives null
    // when there is no such tab, so callers verify the result before using it.
    LeadAnalysisTab* tab() { return main().findChild<LeadAnalysisTab*>(QStringLiteral("Panel76")); }
    // Call this before a run, not after it: choosing the page closes the statistics list and
    // empties chart and grid.
    void showAnalysisPage() { platform().PageControl3->setCurrentIndex(int(LeadPage::Analysis)); }

    static QList<qint64> ids(const Dataset& rows)
    {
        QList<qint64> out;
        for (int row = 0; row < rows.count(); ++row)
            out << rows.fieldValue(row, QStringLiteral("matlID")).toLongLong();
        return out;
    }

private:
    std::unique_ptr<GuiTestBase> gui_;
};

QStringList boxItems(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

} // namespace

class TestLeadAnalysisTab : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { MessageBox::clearShown(); }

    void runByRegion()
    {
        // The tab takes its end date from the system date while the fixture is built. Reading the
        // date on both sides lets the test pass when midnight falls in between.
        const QDate before = QDate::currentDate();
        LeadTabFixture f;
        const QDate after = QDate::currentDate();
        QVERIFY(f.login());
        f.open("SpeedButton3");
        LeadAnalysisTab* t = f.tab();
        QVERIFY(t);
        QVERIFY(t->isAncestorOf(t->start));
        QCOMPARE(t->start->objectName(), QStringLiteral("SpeedButton302"));
        // Leads have no amount to choose, so there is no measure box and a label with the fixed
        // text 数量 stands in its place.
        QVERIFY(!t->measure);
        QCOMPARE(t->measureLabel->objectName(), QStringLiteral("Label755"));
        QCOMPARE(t->measureLabel->text(), QStringLiteral("数量"));
        QCOMPARE(boxItems(t->state), (QStringList{"未联系", "已联系", "全部"}));
        QCOMPARE(t->state->currentText(), QStringLiteral("全部"));
        QCOMPARE(boxItems(t->payment), (QStringList{"全部", "未生成", "已生成"}));
        QCOMPARE(t->payment->currentText(), QStringLiteral("全部"));
        QCOMPARE(boxItems(t->repColumn), (QStringList{"开发人", "收集人"}));
        QCOMPARE(boxItems(t->dateKind), (QStringList{"全部", "收集日期", "开发日期"}));
        // The range runs from the first of the month to the day the tab was made.
        QVERIFY(t->to->date() == before || t->to->date() == after);
        QCOMPARE(t->from->date(), QDate(t->to->date().year(), t->to->date().month(), 1));
        QVERIFY(!t->grouping->isEditable());

        f.showAnalysisPage();
        test::choose(t->grouping, QStringLiteral("地区"));
        // A run may change the window caption while it works; the title saved here must be back
        // afterwards.
        const QString title = f.main().windowTitle();
        t->SpeedButton302Click();
        QCOMPARE(MessageBox::shown().size(), 0);
        QCOMPARE(f.main().windowTitle(), title);
        // 张三 develops 1 and 3 in 北京 and 4 in 广州. 上海 and 杭州 occur only in leads of others and are
        // listed with 0, each with a bar of its own.
        const QStringList rows = {"北京=2", "广州=1", "上海=0", "杭州=0"};
        QCOMPARE(test::gridRows(t->grid), rows);
        QCOMPARE(t->chart->barCount(), rows.size());
        QCOMPARE(t->grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("地区"));
        QCOMPARE(t->grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("数量"));
        // The first footer counts the regions, zero rows included; the second adds up the leads, 2
        // + 1 = 3. Lead 2 without region is in neither and appears as the 1 in the empty field,
        // which completes his four leads.
        QCOMPARE(t->grid->footerText(0), QStringLiteral("4"));
        QCOMPARE(t->grid->footerText(1).toDouble(), 3.0);
        QCOMPARE(t->name->text(), QStringLiteral("地区"));
        QCOMPARE(t->empty->text(), QStringLiteral("1"));

        // Not contacted only: 3 has been contacted.
        test::choose(t->state, QStringLiteral("未联系"));
        t->SpeedButton302Click();
        QCOMPARE(test::gridRows(t->grid), (QStringList{"北京=1", "广州=1", "上海=0", "杭州=0"}));
        QCOMPARE(t->chart->barCount(), 4);
        // Back to all states, so that the screenshot shows the full counts.
        test::choose(t->state, QStringLiteral("全部"));
        t->SpeedButton302Click();

        t->window()->show();
        t->window()->resize(1200, 800);
        QVERIFY(test::saveWindowShot(t, QStringLiteral("lead_analysis.png")));
    }

    // The openers give their grouping lists; the team view shows the typed rep box, which
    // narrows the counts to the rep typed in.
    void openersAndTypedRep_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QStringList>("groupings");
        // The personal view offers no grouping by collector or developer; the team list ends with
        // these two.
        QTest::newRow("personal") << "zhang" << "SpeedButton3"
                                  << QStringList{"地区", "行业", "开发状态", "开发结果", "生成客户"};
        QTest::newRow("team") << "boss" << "SpeedButton32"
                              << QStringList{"地区", "行业", "开发状态", "开发结果", "生成客户",
                                             "收集人", "开发人"};
    }

    void openersAndTypedRep()
    {
        QFETCH(QString, user);
        QFETCH(QString, opener);
        QFETCH(QStringList, groupings);
        LeadTabFixture f;
        // Before any opener the designed list.
        LeadAnalysisTab* t = f.tab();
        QVERIFY(t);
        // Must be read before the opener runs, since opening replaces the items with the list of
        // that view.
        QCOMPARE(boxItems(t->grouping),
                 (QStringList{"地区", "行业", "收集人", "收集日期", "开发人", "开发日期", "开发状态",
                              "开发结果", "生成客户"}));
        QVERIFY(f.login(user.toLatin1().constData()));
        f.open(opener.toLatin1().constData());
        QCOMPARE(boxItems(t->grouping), groupings);
        QCOMPARE(t->rep->objectName(), QStringLiteral("ComboBox258"));
        QVERIFY(t->rep->isEditable());
        // The single empty entry stands for no typed rep, which in the team view counts everybody
        // the viewer covers.
        QCOMPARE(boxItems(t->rep), QStringList{QString()});
        const bool team = opener == QStringLiteral("SpeedButton32");
        // Uses isHidden() because the analysis page is not in front yet: isVisible() would be
        // false for the box in both views.
        QCOMPARE(!t->rep->isHidden(), team);
        if (!team)
            return;
        f.showAnalysisPage();
        test::choose(t->grouping, QStringLiteral("开发人"));
        t->SpeedButton302Click();
        // All seven leads by developer: 4 + 1 + 1 + 1.
        QCOMPARE(test::gridRows(t->grid), (QStringList{"张三=4", "共享=1", "李四=1", "王五=1"}));
        // The box has no entry for 李四, so the name is set as edit text, as if typed. The other
        // developers stay in the grid and drop to 0.
        t->rep->setEditText(QStringLiteral("李四"));
        t->SpeedButton302Click();
        QCOMPARE(test::gridRows(t->grid), (QStringList{"李四=1", "共享=0", "张三=0", "王五=0"}));
        QCOMPARE(t->chart->barCount(), 4);
    }

    void dateKindShowsTheRange()
    {
        LeadTabFixture f;
        LeadAnalysisTab* t = f.tab();
        QVERIFY(t);
        QVERIFY(f.login());
        f.open("SpeedButton3");
        f.showAnalysisPage();
        // The page has to be in front for these checks, because isVisible() is also false for a
        // widget whose page is not shown.
        QVERIFY(!t->from->isVisible());
        test::choose(t->dateKind, QStringLiteral("开发日期"));
        QVERIFY(t->from->isVisible() && t->toLabel->isVisible() && t->to->isVisible());
        QCOMPARE(t->toLabel->text(), QStringLiteral("到"));
        test::choose(t->dateKind, QStringLiteral("全部"));
        QVERIFY(!t->from->isVisible() && !t->toLabel->isVisible() && !t->to->isVisible());
    }

    // The detail of a key and of the empty value in Toppthing Tag 3, from a list of the tab's
    // own: the lead list keeps its rows.
    void detailInRawDataWindow()
    {
        LeadTabFixture f;
        QVERIFY(f.login());
        f.open("SpeedButton3");
        // Taken before any detail opens and compared at the end, to show that the detail did not
        // load its rows into the lead list.
        const QList<qint64> listed = LeadTabFixture::ids(f.leadList());
        QVERIFY(!listed.isEmpty());
        LeadAnalysisTab* t = f.tab();
        f.showAnalysisPage();
        test::choose(t->grouping, QStringLiteral("地区"));
        t->SpeedButton302Click();

        QList<test::DetailWindowSeen> seen;
        // Must be called before each double click: the detail window is modal, so its reader has
        // to be waiting when it opens. The reader adds one entry to seen and closes the window,
        // which lets the test go on.
        auto watch = [&](bool saveShot) {
            test::watchDetailWindow(seen, QStringLiteral("matlID"),
                                    saveShot ? QStringLiteral("lead_detail.png") : QString());
        };

        watch(true);
        // 北京 has the highest count and therefore stands in the first row; the check below guards
        // the click position against a changed order.
        const QModelIndex beijing = t->grid->model()->index(0, 0);
        QCOMPARE(beijing.data().toString(), QStringLiteral("北京"));
        const QPoint at = t->grid->visualRect(beijing).center();
        QTest::mouseClick(t->grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(t->grid->viewport(), Qt::LeftButton, {}, at);
        // Waits for the entry instead of expecting it at once, as the window may open only when
        // events are processed.
        QTRY_COMPARE(seen.size(), 1);
        QCOMPARE(seen[0].tag, int(Toppthing::RawData));
        QCOMPARE(seen[0].grid, QStringLiteral("DBGridEh8"));
        // Compares addresses: the window must show the tab's own detail list and not the dataset
        // of the lead list.
        QVERIFY(seen[0].list == &t->detailList() && seen[0].list != &f.leadList());
        QCOMPARE(seen[0].ids, (QList<qint64>{1, 3}));
        QCOMPARE(seen[0].titles, (QStringList{"序号", "客户全称", "地区", "行业", "开发日期", "开发人",
                                              "开发状态", "开发结果", "收集日期", "收集人"}));
        QCOMPARE(seen[0].frozen, 2);
        // Equals the 北京=2 of the grid row that was clicked, leads 1 and 3.
        QCOMPARE(seen[0].countFooter, QStringLiteral("2"));

        watch(false);
        // The field with the empty count opens a detail just as a grid row does; lead 2 is the
        // only one of 张三 without a region.
        QTest::mouseDClick(t->empty, Qt::LeftButton);
        QTRY_COMPARE(seen.size(), 2);
        QCOMPARE(seen[1].ids, QList<qint64>{2});
        QCOMPARE(seen[1].ids.size(), t->empty->text().toInt());
        QCOMPARE(LeadTabFixture::ids(f.leadList()), listed);
        QCOMPARE(MessageBox::shown().size(), 0);
    }

    // Choosing the tab closes the statistics list: chart and grid stay empty until the next run.
    void choosingTheTabEmptiesChartAndGrid()
    {
        LeadTabFixture f;
        QVERIFY(f.login());
        f.open("SpeedButton3");
        LeadAnalysisTab* t = f.tab();
        f.showAnalysisPage();
        test::choose(t->grouping, QStringLiteral("地区"));
        t->SpeedButton302Click();
        QCOMPARE(t->chart->barCount(), 4);
        // Goes through another page because setting the index that is already current signals no
        // change, and the tab would not count as chosen again.
        f.platform().PageControl3->setCurrentIndex(int(LeadPage::RawData));
        f.showAnalysisPage();
        QVERIFY(!f.statistics().isOpen());
        QCOMPARE(t->chart->barCount(), 0);
        QCOMPARE(t->grid->model()->rowCount(), 0);
        // The grouping chosen earlier is still set, so a new run alone brings back the four bars.
        t->SpeedButton302Click();
        QCOMPARE(t->chart->barCount(), 4);
    }
};

ORB_TEST(TestLeadAnalysisTab)
} // namespace tst_lead_analysis_tab
#include "tst_lead_analysis_tab.moc"
