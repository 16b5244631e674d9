// The reallocation console offscreen: the opener's query, a filter edit that waits for 查询, the
// sources' filters and a tab switch that query at once, a double click that opens the record, the
// moves and their refusals, the customer delete with what hangs on the customer, a failed query's
// caption, and screenshots of tabs 0 and 3.
#include "app/Modules.h"
#include "core/data/TDataModule1.h"
#include "customers/console/CustomerConsole.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "platform/BrowserPane.h"
#include "platform/Clock.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/MessageBox.h"
#include "support/GuiTestBase.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"
#include "teamwork/reallocation/ReallocationConsole.h"
#include "teamwork/reallocation/ReallocationService.h"
#include "teamwork/reallocation/tst_reallocation_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace tst_reallocation_console {

using namespace orb;
using namespace orb::test;
using namespace orb::test::reallocation;

namespace {

using Ids = QList<qint64>;

// Keeps the dataset's row order, so a comparison with a literal list checks the order too. A null
// or non-numeric key would appear as 0.
Ids idsOf(const Dataset& rows, const QString& key)
{
    Ids ids;
    for (int row = 0; row < rows.count(); ++row)
        ids << rows.fieldValue(row, key).toLongLong();
    return ids;
}

} // namespace

// Drives the reallocation console through its own buttons, edits and grids, then checks the listed
// keys, the messages and the database. One program and one database serve all the tests, which Qt
// Test runs in the order declared here. Later tests build on what earlier ones leave: owners
// change in moves(), customer 1 is deleted after that, and the orders table is dropped near the
// end. A new test that needs the full sample data belongs before those.
class TestReallocationConsole : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void openingAndFilters();
    void sourcesAndTabsQuery();
    void doubleClickOpensTheRow();
    void moves();
    void customerDeleteTakesItsRecords();
    void failedQueryRestoresCaption();
    void aFailedGroupReadLeavesTheSharedListShown();

private:
    Tmain& main() { return gui_->mainWindow(); }
    Database& db() { return *gui_->dataModule1().ADOConnection1(); }
    ReallocationConsole& console() { return *gui_->modules().reallocation; }
    Dataset& rows(ReallocationTab tab) { return console().list(tab); }
    // Each tab lists another kind of record, so the key column is looked up by tab.
    Ids listed(ReallocationTab tab)
    {
        return idsOf(rows(tab), CandidateQuery::keyColumn(tab));
    }
    // The enum value serves as the page index, so ReallocationTab must keep the order of the
    // pages. Choosing the page already shown emits no change signal, and so starts no query by
    // that way.
    void showTab(ReallocationTab tab) { console().PageControl15->setCurrentIndex(int(tab)); }
    // Finds each id's row by its position in the list; the Rows flag widens the one cell to the
    // whole row. An id that is not listed gives row -1, an invalid index, and selects nothing. The
    // current row does not move, so a test that needs it sets it separately.
    void select(ReallocationTab tab, const Ids& ids)
    {
        DataGrid* grid = console().grid(tab);
        grid->clearSelection();
        const Ids all = listed(tab);
        for (const qint64 id : ids)
            grid->selectionModel()->select(grid->model()->index(int(all.indexOf(id)), 1),
                                           QItemSelectionModel::Select
                                               | QItemSelectionModel::Rows);
    }
    // The fixed window size keeps the pictures comparable between runs, and the events are
    // processed so that the resize is painted before the grab.
    void screenshot(const char* file)
    {
        main().resize(1280, 760);
        QApplication::processEvents();
        QVERIFY(main().grab().save(
            QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(file))));
    }

    std::unique_ptr<GuiTestBase> gui_;
};

// The order counts: data before the login, and the dates before the console is opened, because
// opening it runs the first query with the ranges then set.
void TestReallocationConsole::initTestCase()
{
    BrowserPane::setTestMode(true);
    gui_ = std::make_unique<GuiTestBase>();
    Clock::setFixed(QDateTime(today, QTime(9, 30)));
    Database& data = gui_->database().db();
    const QStringList rights = allRights();
    addUser(data, UserRow{QStringLiteral("boss"), QStringLiteral("secret"), QStringLiteral("总经理"),
                          rights, QStringLiteral("全部"), QStringLiteral("全组"),
                          QStringLiteral("全组")});
    addUser(data, UserRow{QStringLiteral("zhang"), QStringLiteral("secret"), QStringLiteral("张三"),
                          {}, QStringLiteral("个人"), QStringLiteral("A"), QStringLiteral("a1")});
    addUser(data, UserRow{QStringLiteral("li"), QStringLiteral("secret"), QStringLiteral("李四"),
                          {}, QStringLiteral("个人"), QStringLiteral("A"), QStringLiteral("a2")});
    addUser(data, UserRow{QStringLiteral("wang"), QStringLiteral("secret"), QStringLiteral("王五"),
                          {}, QStringLiteral("个人"), QStringLiteral("B"), QStringLiteral("b1")});
    addReallocationCompany(data, false);
    QVERIFY(gui_->login(QStringLiteral("boss"), QStringLiteral("secret")));
    // The date ranges as the console presets them on the fixture's day.
    ReallocationConsole& c = console();
    // Four pairs of from and to, one rule for all: the first day of the fixture's month up to its
    // today.
    for (auto [from, to] : {std::pair{c.DateTimePicker50, c.DateTimePicker51},
                            std::pair{c.DateTimePicker52, c.DateTimePicker53},
                            std::pair{c.DateTimePicker54, c.DateTimePicker55},
                            std::pair{c.DateTimePicker56, c.DateTimePicker57}}) {
        from->setDate(QDate(today.year(), today.month(), 1));
        to->setDate(today);
    }
    QVERIFY(main().navigator().open(QStringLiteral("SpeedButton133")));
}

void TestReallocationConsole::cleanupTestCase()
{
    // The windows close while test mode and the fixed clock still apply.
    gui_.reset();
    BrowserPane::setTestMode(false);
    Clock::release();
}

void TestReallocationConsole::openingAndFilters()
{
    ReallocationConsole& c = console();
    QCOMPARE(c.activeTab(), ReallocationTab::Customers);
    // The first query: this month's call-backs up to today, the pool's customer too.
    QCOMPARE(listed(ReallocationTab::Customers), (Ids{1, 2, 4}));
    QCOMPARE(c.DBGridEh22->dataModel(), &rows(ReallocationTab::Customers));
    screenshot("reallocation-customers.png");
    QCOMPARE(items(c.ComboBox114).mid(0, 2),
             (QStringList{QStringLiteral("协同跟踪"), QStringLiteral("储备")}));
    QCOMPARE(items(c.ComboBox187).value(0), QStringLiteral("共享"));
    // The sources' types are the resource library's categories, not customer states.
    QVERIFY(items(c.ComboBox193).contains(QStringLiteral("行业协会")));
    QVERIFY(!items(c.ComboBox193).contains(QStringLiteral("潜在")));
    // The areas the sources hold, in whatever order the database gives them.
    QStringList areas = items(c.ComboBox195);
    areas.sort();
    // The sort compares character codes, and 上 (U+4E0A) lies below 北 (U+5317), so 上海 comes first.
    QCOMPARE(areas, (QStringList{QStringLiteral("上海"), QStringLiteral("北京")}));

    // A typed filter puts the mode back to 按条件查询 and waits for 查询.
    c.ComboBox125->setCurrentText(candidateAll());
    // keyClicks() sends real key presses, for which QLineEdit emits textEdited; setText() does not
    // emit it. The two halves of this check turn on that difference between typing and setting.
    QTest::keyClicks(c.Edit24, QStringLiteral("O'Neil"));
    QCOMPARE(c.ComboBox125->currentText(), candidateByCondition());
    // Still the first query's rows, which proves that typing alone has not queried. The quote in
    // O'Neil must then survive the query that the button starts.
    QCOMPARE(listed(ReallocationTab::Customers), (Ids{1, 2, 4}));
    c.SpeedButton233->click();
    QCOMPARE(listed(ReallocationTab::Customers), Ids{1});
    // Set by the program, a filter leaves the mode alone.
    c.ComboBox125->setCurrentText(candidateAll());
    c.Edit24->setText(QStringLiteral("abc"));
    QCOMPARE(c.ComboBox125->currentText(), candidateAll());
    // In this mode the filter text is ignored: "abc" stands in the edit, yet all five customers
    // are listed.
    c.SpeedButton233->click();
    QCOMPARE(listed(ReallocationTab::Customers), (Ids{1, 2, 3, 4, 5}));
    // The edit and the mode go back to their starting values, since the later tests use the same
    // console.
    c.Edit24->clear();
    c.ComboBox125->setCurrentText(candidateByCondition());
}

void TestReallocationConsole::sourcesAndTabsQuery()
{
    ReallocationConsole& c = console();
    showTab(ReallocationTab::Sources);
    QCOMPARE(listed(ReallocationTab::Sources), (Ids{1, 2}));
    // No button is pressed here, unlike on the customer tab: the list must already be narrowed to
    // source 2 when the last key has been handled.
    QTest::keyClicks(c.Edit121, QStringLiteral("Expo"));
    QCOMPARE(listed(ReallocationTab::Sources), Ids{2});
    c.Edit121->clear();

    showTab(ReallocationTab::RawData);
    // Row 2 is missing because it is already converted; moves() relies on that as well.
    QCOMPARE(listed(ReallocationTab::RawData), (Ids{1, 3, 4}));
    QCOMPARE(c.DBGridE4->dataModel(), &rows(ReallocationTab::RawData));
    screenshot("reallocation-rawdata.png");

    // Back on the customer tab its first sub-tab shows.
    c.PageControl21->setCurrentIndex(2);
    showTab(ReallocationTab::Customers);
    QCOMPARE(c.PageControl21->currentIndex(), 0);
}

void TestReallocationConsole::doubleClickOpensTheRow()
{
    ReallocationConsole& c = console();
    showTab(ReallocationTab::Opportunities);
    QCOMPARE(listed(ReallocationTab::Opportunities), (Ids{1, 2, 3}));
    // A team's opportunities are paged for the console; the customer detail's list of the same
    // dataset still loads at once.
    QVERIFY(rows(ReallocationTab::Opportunities).isPaged());
    QVERIFY(!rows(ReallocationTab::Opportunities).fetchInPages());
    QList<int> tags;
    qint64 onRow = 0;
    // Records the tag and the key of the current row instead of opening the real form. The locals
    // are captured by reference, so the recorder may run only during this test.
    main().navigator().setDialogOpener(QStringLiteral("Toppmodform"), [&](QWidget*, int tag) {
        tags << tag;
        onRow = rows(ReallocationTab::Opportunities).field(QStringLiteral("optyID")).toLongLong();
    });
    DataGrid* grid = c.DBGridEh23;
    const QModelIndex second = grid->model()->index(1, 2);
    // Lets the grid finish its layout after the tab switch; before that, visualRect() could give a
    // place where the row is not drawn.
    QApplication::processEvents();
    const QRect cell = grid->visualRect(second);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    // Waits with the event loop running, in case the form is opened from a queued event. The list
    // must hold one entry, so opening twice fails too. Row 1 of the keys 1, 2, 3 is opportunity 2.
    QTRY_COMPARE(tags, QList<int>{4});
    QCOMPARE(onRow, 2);
}

void TestReallocationConsole::moves()
{
    ReallocationConsole& c = console();
    showTab(ReallocationTab::Opportunities);
    MessageBox::clearShown();

    // No target, then no row: refused, nothing moved.
    c.ComboBox123->setCurrentText(QString());
    c.SpeedButton210->click();
    QCOMPARE(lastMessage(), ReallocationService::noTargetMessage());
    c.ComboBox123->setCurrentText(QStringLiteral("王五"));
    c.DBGridEh23->clearSelection();
    c.SpeedButton210->click();
    QCOMPARE(lastMessage(), ReallocationService::noRowsMessage());
    // The caption has to be the plain title after a refusal, just as after a finished move.
    QCOMPARE(main().windowTitle(), Tmain::title());

    select(ReallocationTab::Opportunities, {2});
    c.SpeedButton210->click();
    QCOMPARE(lastMessage(), ReallocationService::doneMessage());
    // Opportunity 2 was selected and moves to 王五; opportunity 1 was not and must stay with 张三. The
    // values are trimmed so that a column padded with blanks compares equal.
    QCOMPARE(db().scalar(QStringLiteral("SELECT sellman FROM opportunity WHERE optyID = 2"))
                 .toString().trimmed(),
             QStringLiteral("王五"));
    QCOMPARE(db().scalar(QStringLiteral("SELECT sellman FROM opportunity WHERE optyID = 1"))
                 .toString().trimmed(),
             QStringLiteral("张三"));
    QCOMPARE(main().windowTitle(), Tmain::title());

    // 全部分配 of the raw-data tab: every listed (unconverted) row goes to the pool.
    showTab(ReallocationTab::RawData);
    // From here the move takes the listed rows instead of the selected ones, so nothing is
    // selected first.
    c.RadioButton25->setChecked(true);
    c.ComboBox187->setCurrentText(QStringLiteral("共享"));
    c.SpeedButton215->click();
    QCOMPARE(lastMessage(), ReallocationService::doneMessage());
    // Counts over the whole table: the listed rows 1, 3 and 4 make three. Row 2 is not listed and
    // must keep 李四.
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM material WHERE devpman = ?"),
                         {QStringLiteral("共享")})
                 .toInt(),
             3);
    QCOMPARE(db().scalar(QStringLiteral("SELECT devpman FROM material WHERE matlID = 2"))
                 .toString().trimmed(),
             QStringLiteral("李四"));
    // Back to moving selected rows, for whichever test uses this tab next.
    c.RadioButton24->setChecked(true);
}

void TestReallocationConsole::customerDeleteTakesItsRecords()
{
    ReallocationConsole& c = console();
    showTab(ReallocationTab::Customers);
    // Listing everyone makes sure customer 1 is there to select, whatever its dates and owner are
    // by now.
    c.ComboBox125->setCurrentText(candidateAll());
    c.SpeedButton233->click();
    select(ReallocationTab::Customers, {1});
    // Selecting does not move the current row, so it is set as well. Customer 1 heads the list,
    // and selection and current row then name the same customer.
    rows(ReallocationTab::Customers).setCurrentRow(0);
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    c.SpeedButton304->click();
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM customer WHERE custID = 1")).toInt(), 0);
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM contact WHERE custID = 1")).toInt(), 0);
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM opportunity WHERE custID = 1")).toInt(),
             0);
    // The list has to lose the customer without another press of 查询. With five customers at the
    // start, the four counted below show that no other one was deleted.
    QVERIFY(!listed(ReallocationTab::Customers).contains(1));
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM customer")).toInt(), 4);
    c.ComboBox125->setCurrentText(candidateByCondition());
}

void TestReallocationConsole::failedQueryRestoresCaption()
{
    // The tab is opened while its table still exists, so the switch itself succeeds. Clearing the
    // messages after the drop leaves exactly one to count, that of the failing query. The table is
    // not put back.
    showTab(ReallocationTab::Orders);
    db().exec(QStringLiteral("DROP TABLE orders"));
    MessageBox::clearShown();
    console().SpeedButton233->click();
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(main().windowTitle(), Tmain::title());
}

// A 查询 whose group cannot be read says so and leaves the shared customer list where it was
// shown: the customer console's grid keeps showing the rows its actions work on.
void TestReallocationConsole::aFailedGroupReadLeavesTheSharedListShown()
{
    Dataset& customers = rows(ReallocationTab::Customers);
    DataGrid* consoleGrid = gui_->modules().customerConsole->DBGridEh5;
    // Comes before the rename, because switching tabs queries at once and would otherwise fail
    // here instead of at the button.
    showTab(ReallocationTab::Customers);
    // Puts the shared list into the customer console's grid by hand, so that the last check shows
    // whether the failed query took it away.
    consoleGrid->setDataModel(&customers);
    db().exec(QStringLiteral("ALTER TABLE users RENAME TO users_away"));
    // A failing check returns from the function at once; the guard still renames the table back on
    // that path.
    const auto back = qScopeGuard([this] { db().exec(QStringLiteral("ALTER TABLE users_away RENAME TO users")); });
    MessageBox::clearShown();
    console().SpeedButton233->click();
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY(consoleGrid->dataModel() == &customers);
}

ORB_TEST(TestReallocationConsole)
} // namespace tst_reallocation_console
#include "tst_reallocation_console.moc"
