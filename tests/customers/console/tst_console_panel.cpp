// The customer console offscreen, logged in as a rep of a small team: the openers and the pool
// tabs, the switch to 按条件查询 on the user's edits, the grids built once and painted, the one
// customer list shown by one grid at a time, double clicks, a failing statement, closing, the
// jumps of other parts, and a screenshot.

#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "customers/console/CustomerConsole.h"
#include "customers/console/CustomerConsoleQuery.h"
#include "customers/console/tst_console_fixture.h"
#include "platform/BrowserPane.h"
#include "platform/Clock.h"
#include "platform/SortOrder.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Colours.h"
#include "platform/ui/MessageBox.h"
#include "support/Builders.h"
#include "support/GuiTestBase.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"
#include "support/UserInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace tst_console_panel {

using namespace orb;
using orb::test::GuiTestBase;

using namespace orb::test::console;

class TestConsolePanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void openersShowTheViewsAndPoolTabs();
    void tabZeroSwitchesOnUserEditsOnly();
    void gridsAreBuiltOnceAndOneGridShowsTheList();
    void rowsArePainted();
    void doubleClicks();
    void failingStatementRestoresTheCaption();
    void theListIsReadOnAConnectionOfItsOwn();
    void closingClosesTheList();
    void jumps();
    void screenshot();
};

void TestConsolePanel::openersShowTheViewsAndPoolTabs()
{
    ConsoleFixture f(without(orb::test::allRights(), QStringLiteral("newcust2")));
    QVERIFY(f.login());
    CustomerConsole& c = f.console();

    // Personal: the rep's own leads, no rep filters, no 储备客户 without newcust2.
    f.open("SpeedButton_a2");
    QCOMPARE(f.main().panelInFront(), f.main().ScrollBox7);
    QCOMPARE(f.main().viewScope(), QStringLiteral("1"));
    QCOMPARE(ConsoleFixture::names(c.DBGridEh9),
             (QStringList{QStringLiteral("北京华信科技有限公司"), QStringLiteral("上海东方贸易有限公司")}));
    QVERIFY(c.PageControl4->isTabVisible(int(ConsoleTab::Shared)));
    QVERIFY(!c.PageControl4->isTabVisible(int(ConsoleTab::Reserve)));
    QVERIFY(c.ComboBox67->isHidden());
    QVERIFY(c.Label478->isHidden());
    // 上个跟踪人 offers every rep.
    QCOMPARE(c.ComboBox134->count(), 3);
    QCOMPARE(f.main().windowTitle(), Tmain::title());

    // Team: the group's leads, both pool tabs, the rep filters.
    f.open("SpeedButton_f2b");
    QCOMPARE(f.main().viewScope(), QStringLiteral("2"));
    QCOMPARE(ConsoleFixture::names(c.DBGridEh9).size(), 3);
    QVERIFY(ConsoleFixture::names(c.DBGridEh9).contains(QStringLiteral("广州南粤电子有限公司")));
    QVERIFY(c.PageControl4->isTabVisible(int(ConsoleTab::Reserve)));
    QVERIFY(!c.ComboBox67->isHidden());
    QVERIFY(!c.Label480->isHidden());

    // Personal again: hidden again, and the list is the rep's own.
    f.open("SpeedButton_a2");
    QVERIFY(!c.PageControl4->isTabVisible(int(ConsoleTab::Reserve)));
    QCOMPARE(ConsoleFixture::names(c.DBGridEh9).size(), 2);
}

void TestConsolePanel::tabZeroSwitchesOnUserEditsOnly()
{
    ConsoleFixture f;
    QVERIFY(f.login());
    f.open("SpeedButton_f2b");
    CustomerConsole& c = f.console();
    const QString all = QStringLiteral("全部");
    const QString byCondition = QStringLiteral("按条件查询");
    // What the console starts with: every range from the first of the month to today, the view
    // 全部, the archive's date box ticked with 最近联系日期.
    for (const auto& [from, to] : {std::pair{c.DateTimePicker5, c.DateTimePicker42},
                                   {c.DateTimePicker6, c.DateTimePicker43},
                                   {c.DateTimePicker73, c.DateTimePicker74},
                                   {c.DateTimePicker75, c.DateTimePicker76},
                                   {c.DateTimePicker13, c.DateTimePicker44}}) {
        QCOMPARE(from->date(), QDate(Clock::today().year(), Clock::today().month(), 1));
        QCOMPARE(to->date(), Clock::today());
    }
    QVERIFY(c.CheckBox7->isChecked());
    QCOMPARE(c.ComboBox33->currentText(), QStringLiteral("最近联系日期"));
    QVERIFY(!c.CheckBox2->isChecked());
    QCOMPARE(c.ComboBox201->currentText(), QStringLiteral("回访日期"));
    QCOMPARE(c.ComboBox199->currentText(), all);

    // The program's own writes and the rep filter leave the view alone.
    c.Edit18->setText(QStringLiteral("华信"));
    test::choose(c.ComboBox67, QStringLiteral("李四"));
    QCOMPARE(c.ComboBox199->currentText(), all);
    // In the team view the rep narrows 全部 to 李四's leads.
    c.SpeedButton284->click();
    QCOMPARE(ConsoleFixture::names(c.DBGridEh9), QStringList{QStringLiteral("广州南粤电子有限公司")});

    // Typing does switch; so does ticking the date box.
    test::type(c.Edit18, QStringLiteral("南粤"));
    QCOMPARE(c.ComboBox199->currentText(), byCondition);
    c.ComboBox199->setCurrentIndex(0);
    c.CheckBox2->click();
    QCOMPARE(c.ComboBox199->currentText(), byCondition);
    c.CheckBox2->click();
    c.ComboBox199->setCurrentIndex(0);
    test::choose(c.ComboBox201, QStringLiteral("最近联系日期"));
    QCOMPARE(c.ComboBox199->currentText(), byCondition);

    // The 自定查询项 lists cannot be typed into and start with an empty item.
    QVERIFY(!c.ComboBox200->isEditable());
    QCOMPARE(c.ComboBox200->itemText(0), QString());
    QCOMPARE(c.ComboBox200->itemText(1), QStringLiteral("客户ID"));
}

void TestConsolePanel::gridsAreBuiltOnceAndOneGridShowsTheList()
{
    ConsoleFixture f;
    QVERIFY(f.login());
    f.open("SpeedButton_f2b");
    CustomerConsole& c = f.console();
    QVERIFY(c.DBGridEh9->columns().size() > 3); // laid out at the login
    QCOMPARE(c.DBGridEh9->dataModel(), &f.list());
    QVERIFY(c.DBGridEh56->columns().size() <= 1);

    // Another grid of the main window that showed the list goes blank too.
    auto* other = new DataGrid(f.main().ScrollBox22->body());
    other->setDataModel(&f.list());

    QString captionWhileLoading;
    QObject::connect(&f.list(), &QAbstractItemModel::modelAboutToBeReset, &f.list(),
                     [&] { captionWhileLoading = f.main().windowTitle(); });
    c.PageControl4->setCurrentIndex(int(ConsoleTab::Shared));
    QCOMPARE(captionWhileLoading, CustomerConsole::searchingCaption());
    QCOMPARE(f.main().windowTitle(), Tmain::title());
    QCOMPARE(c.DBGridEh56->columns().first().title, QStringLiteral("序号"));
    QCOMPARE(c.DBGridEh56->frozenColumns(), 3);
    QCOMPARE(c.DBGridEh56->footerText(0), QStringLiteral("记录:"));
    QCOMPARE(c.DBGridEh56->footerText(1), QStringLiteral("1"));
    QCOMPARE(c.DBGridEh56->dataModel(), &f.list());
    QCOMPARE(c.DBGridEh9->dataModel(), nullptr);
    QCOMPARE(other->dataModel(), nullptr);
    QCOMPARE(ConsoleFixture::names(c.DBGridEh56), QStringList{QStringLiteral("武汉长江机械有限公司")});

    // Built once: a width the user set survives leaving the tab and coming back.
    c.DBGridEh56->setColumnWidth(2, 123);
    c.PageControl4->setCurrentIndex(int(ConsoleTab::Potential));
    c.PageControl4->setCurrentIndex(int(ConsoleTab::Shared));
    QCOMPARE(c.DBGridEh56->columnWidth(2), 123);

    // The contact-person tab runs its own query and leaves the customer list alone.
    int personQueries = 0;
    c.setPersonQuery([&personQueries] { ++personQueries; });
    c.PageControl4->setCurrentIndex(int(ConsoleTab::Persons));
    QCOMPARE(personQueries, 1);
    QCOMPARE(c.DBGridEh56->dataModel(), &f.list());
    c.PageControl4->setCurrentIndex(int(ConsoleTab::Analysis));
    QCOMPARE(personQueries, 1);
    QCOMPARE(c.DBGridEh56->dataModel(), &f.list());
}

void TestConsolePanel::rowsArePainted()
{
    ConsoleFixture f;
    QVERIFY(f.login());
    f.open("SpeedButton_f2b");
    CustomerConsole& c = f.console();
    const QColor green = colourFromBgr(contactedTodayColour);
    auto background = [](DataGrid* grid, int row, int column) {
        return grid->model()->index(row, column).data(Qt::BackgroundRole).value<QColor>();
    };
    // Tab 0: 华信 was contacted today (the newest, on top), 东方 not.
    QCOMPARE(ConsoleFixture::names(c.DBGridEh9).first(), QStringLiteral("北京华信科技有限公司"));
    for (int column = 0; column < c.DBGridEh9->columns().size(); ++column)
        QCOMPARE(background(c.DBGridEh9, 0, column), green);
    QVERIFY(background(c.DBGridEh9, 1, 3) != green);

    // Tab 4: the paused 天府物流, contacted today, is green over its silver mark.
    c.CheckBox7->setChecked(false);
    c.PageControl4->setCurrentIndex(int(ConsoleTab::Archive));
    const QStringList archive = ConsoleFixture::names(c.DBGridEh5);
    const int paused = int(archive.indexOf(QStringLiteral("成都天府物流有限公司")));
    QVERIFY(paused >= 0);
    QCOMPARE(background(c.DBGridEh5, paused, 1), green);
    f.db().exec(QStringLiteral("UPDATE customer SET lastdate = ? WHERE custID = 6"), {day(-1)});
    c.SpeedButton286->click();
    const int again = int(ConsoleFixture::names(c.DBGridEh5).indexOf(QStringLiteral("成都天府物流有限公司")));
    QCOMPARE(background(c.DBGridEh5, again, 1), colourFromBgr(pausedColour));
    QVERIFY(background(c.DBGridEh5, again, 2) != colourFromBgr(pausedColour));
}

void TestConsolePanel::doubleClicks()
{
    ConsoleFixture f;
    QVERIFY(f.login());
    f.open("SpeedButton_f2b");
    CustomerConsole& c = f.console();
    QList<int> tags;
    QList<qint64> ids;
    f.main().navigator().setDialogOpener(QStringLiteral("Tcustinfo"), [&](QWidget*, int tag) {
        tags << tag;
        ids << f.list().field(QStringLiteral("custid")).toLongLong();
    });
    int platforms = 0;
    c.setContactPlatformOpener([&platforms] { ++platforms; });

    // Tab 0: the contact platform.
    Q_EMIT c.DBGridEh9->doubleClicked(c.DBGridEh9->model()->index(0, 1));
    QCOMPARE(platforms, 1);
    QVERIFY(tags.isEmpty());

    // Tab 4: the detail window with Tag 4 on the row clicked.
    c.CheckBox7->setChecked(false);
    c.PageControl4->setCurrentIndex(int(ConsoleTab::Archive));
    DataGrid* archive = c.DBGridEh5;
    const QRect cell = archive->visualRect(archive->model()->index(1, 1));
    QTest::mouseClick(archive->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(archive->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(tags, QList<int>{4});
    QCOMPARE(ids.first(), f.idAt(archive, 1));

    // An empty list: nothing.
    c.Edit17->setText(QStringLiteral("没有这个客户"));
    c.SpeedButton286->click();
    QCOMPARE(f.list().count(), 0);
    Q_EMIT archive->doubleClicked(QModelIndex());
    QCOMPARE(tags.size(), 1);

    // A dialog nobody registered: nothing visible either.
    QVERIFY(!f.main().navigator().openDialog(QStringLiteral("Tnotthere"), &f.main(), 1));
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestConsolePanel::failingStatementRestoresTheCaption()
{
    ConsoleFixture f;
    QVERIFY(f.login());
    f.open("SpeedButton_a2");
    CustomerConsole& c = f.console();
    f.db().exec(QStringLiteral("DROP TABLE contact"));
    c.CheckBox2->setChecked(true);
    test::choose(c.ComboBox201, QStringLiteral("已联系"));
    c.SpeedButton284->click();
    QCOMPARE(f.main().windowTitle(), Tmain::title());
    QCOMPARE(MessageBox::shown().size(), 1);
    // The grid shows the list, empty: read again there by the next action on it.
    QCOMPARE(c.DBGridEh9->dataModel(), &f.list());
    QCOMPARE(c.DBGridEh9->model()->rowCount(), 0);
    QVERIFY(!f.list().isOpen());
    QVERIFY(f.list().openFailed());
}

// The console's list is read on a connection of its own, off the window's thread (the window
// keeps painting through a team's long list): the window's connection runs none of it, and the
// grid shows the same rows. A title click's sort is read beside the window too, on either
// engine.
void TestConsolePanel::theListIsReadOnAConnectionOfItsOwn()
{
    ConsoleFixture f;
    QVERIFY(f.login());
    const QString listed = QStringLiteral("SELECT ") + CustomerConsoleQuery::columns().join(u',');
    QStringList onTheWindowsConnection;
    f.db().setStatementObserver([&](const QString& sql, const QVariantList&) {
        if (sql.contains(listed))
            onTheWindowsConnection << sql;
    });
    f.open("SpeedButton_f2b");
    f.console().SpeedButton27->click();
    f.db().setStatementObserver({});
    QVERIFY2(onTheWindowsConnection.isEmpty(), qPrintable(onTheWindowsConnection.join(u'\n')));
    DataGrid* grid = f.console().DBGridEh9;
    const QStringList names = ConsoleFixture::names(grid);
    QCOMPARE(names.size(), 3);
    QVERIFY(f.list().isOpen());

    const QList<GridColumn>& columns = grid->columns();
    const auto fullName = std::find_if(columns.cbegin(), columns.cend(), [](const GridColumn& c) {
        return !c.rowNumber && c.field == QStringLiteral("namefull");
    });
    QVERIFY(fullName != columns.cend());
    bool sorted = false;
    const QStringList sortedOnTheWindows = orb::test::TestDatabase::statementsRun(
        f.db(), listed, [&] { sorted = grid->titleClick(int(fullName - columns.cbegin())); });
    QVERIFY(sorted);
    QCOMPARE(sortedOnTheWindows.size(), 0);
    QVERIFY(orb::test::paintedWhenRead(grid));
    // In the order of the same names sorted in memory.
    const std::vector<int> byName =
        sortedOrder(QList<QVariant>(names.cbegin(), names.cend()), Qt::AscendingOrder);
    QStringList expected;
    for (const int row : byName)
        expected << names.at(row);
    QCOMPARE(ConsoleFixture::names(grid), expected);
}

void TestConsolePanel::closingClosesTheList()
{
    ConsoleFixture f;
    QVERIFY(f.login());
    f.open("SpeedButton_a2");
    QVERIFY(f.list().isOpen());
    QToolButton* close = f.main().ScrollBox7->closeButton();
    QCOMPARE(close->objectName(), QStringLiteral("SpeedButton47"));
    close->click();
    QVERIFY(!f.list().isOpen());
    QCOMPARE(f.main().panelInFront(), f.main().ScrollBox24);
}

void TestConsolePanel::jumps()
{
    ConsoleFixture f;
    QVERIFY(f.login());
    CustomerConsole& c = f.console();

    // 客户跟踪: the one customer on tab 0, even one of another rep.
    QVERIFY(c.jumpToRecord({ConsoleJump::Kind::FollowUp, 4, {}}));
    QCOMPARE(f.main().panelInFront(), f.main().ScrollBox7);
    QCOMPARE(c.activeTab(), ConsoleTab::Potential);
    QCOMPARE(ConsoleFixture::names(c.DBGridEh9), QStringList{QStringLiteral("深圳创新软件有限公司")});

    // 客户查重: every full name containing the name, on tab 4, without the archive's own query
    // (whose date box would leave out customers not contacted this month).
    f.db().exec(QStringLiteral("UPDATE customer SET lastdate = ? WHERE custID = 7"), {day(-400)});
    QVERIFY(c.jumpToRecord({ConsoleJump::Kind::DuplicateCheck, 0, QStringLiteral(" 有限公司 ")}));
    QCOMPARE(c.activeTab(), ConsoleTab::Archive);
    QCOMPARE(c.Edit17->text(), QStringLiteral("有限公司"));
    QCOMPARE(c.DBGridEh9->dataModel(), nullptr);
    QCOMPARE(c.DBGridEh5->dataModel(), &f.list());
    QVERIFY(c.DBGridEh5->columns().size() > 3);
    QCOMPARE(ConsoleFixture::names(c.DBGridEh5).size(), 7);
    QCOMPARE(f.main().windowTitle(), Tmain::title());
}

void TestConsolePanel::screenshot()
{
    ConsoleFixture f;
    QVERIFY(f.login());
    f.open("SpeedButton_f2b");
    // The current row off the green one, so that its colour shows.
    f.list().setCurrentRow(f.list().count() - 1);
    QTest::qWait(100); // the layout settles
    const QString path =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("customer_console.png"));
    QVERIFY(f.main().grab().save(path));
    QVERIFY(QFileInfo(path).size() > 10000);
}

ORB_TEST(TestConsolePanel)
} // namespace tst_console_panel
#include "tst_console_panel.moc"
