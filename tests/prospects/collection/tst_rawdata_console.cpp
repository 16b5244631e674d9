// The raw-data console offscreen: the openers, a filter change that waits for 查询, today's rows
// painted; the delete of one, several and no rows, a refused delete and the missing right; 修改;
// the harvester and the import jump; the printout as PDF and the export read back; and a
// screenshot of the team view.
#include "app/Modules.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "platform/BrowserPane.h"
#include "platform/Clock.h"
#include "platform/Shell.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DeleteSelectedRows.h"
#include "platform/report/ListReport.h"
#include "platform/report/ReportRenderer.h"
#include "platform/ui/Colours.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "prospects/collection/RawDataConsole.h"
#include "prospects/records/Tmaterialform.h"
#include "prospects/collection/tst_rawdata_console_fixture.h"
#include "support/GuiTestBase.h"
#include "support/ModalDialogs.h"
#include "support/PdfText.h"
#include "support/RefuseWrites.h"
#include "support/SheetRows.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace tst_rawdata_console {

using namespace orb;
using namespace orb::test;
using namespace orb::test::rawdata;

namespace {

using Ids = QList<qint64>;

// Sets up one signed-in console per test. The order of use is construct, login, open, then the
// accessors. Its helpers look at the result from two sides: listed() reads the dataset behind the
// grid and stored() reads the table, so a test can tell a row missing from the list from a row
// that is gone.
class ConsoleFixture {
public:
    // The rights are written with the logins before anyone signs in. A test of a missing right
    // passes a shortened list here rather than changing it later.
    explicit ConsoleFixture(const QStringList& rights = allRights())
    {
        // Switched on before the window is built, so that a browser pane created with it is
        // already in test mode.
        BrowserPane::setTestMode(true);
        gui_ = std::make_unique<GuiTestBase>();
        // The clock stands still at 9:30 on the seeded data's day, so what counts as today stays
        // the same whenever the tests run.
        Clock::setFixed(QDateTime(consoleToday, QTime(9, 30)));
        Database& db = gui_->database().db();
        addConsoleLogins(db, rights);
        addRawDataCompany(db, false);
    }
    ~ConsoleFixture()
    {
        // The window goes first, while the browser test mode and the fixed clock still hold; after
        // that both global settings are put back for the next test.
        gui_.reset();
        BrowserPane::setTestMode(false);
        Clock::release();
    }
    bool login(const char* user = "zhang")
    {
        return gui_->login(QString::fromUtf8(user), QStringLiteral("secret"));
    }
    Tmain& main() { return gui_->mainWindow(); }
    // The connection the window itself works with. Tests use it to break a table, refuse writes,
    // or see whether a transaction was left open.
    Database& db() { return *gui_->dataModule1().ADOConnection1(); }
    RawDataConsole& console() { return *gui_->modules().rawDataConsole; }
    // The dataset behind the console's grid; the tests check that the grid's data model is this
    // very object.
    Dataset& rows() { return gui_->dataModule1().ADOQuery7(); }
    // Returns nothing because QVERIFY leaves a failing function by a plain return.
    void open(const char* opener = "SpeedButton14")
    {
        QVERIFY(main().navigator().open(QString::fromLatin1(opener)));
    }
    // Keeps the order of the list, so comparing it with fixed ids checks the sorting too.
    Ids listed()
    {
        Ids ids;
        for (int row = 0; row < rows().count(); ++row)
            ids << rows().fieldValue(row, QStringLiteral("matlID")).toLongLong();
        return ids;
    }
    // Reads the table without a filter and sorted by id, including rows the open list does not
    // show.
    Ids stored()
    {
        Ids ids;
        orb::QueryRows q = db().query(QStringLiteral("SELECT matlID FROM material ORDER BY matlID"));
        while (q.next())
            ids << q.value(0).toLongLong();
        return ids;
    }
    // Turns an id into its place in the current list, or -1 if it is not listed. Places shift
    // after a query or a delete, so callers ask again instead of keeping the number.
    int rowOf(qint64 id)
    {
        for (int row = 0; row < rows().count(); ++row)
            if (rows().fieldValue(row, QStringLiteral("matlID")).toLongLong() == id)
                return row;
        return -1;
    }
    // Replaces the grid's selection with the rows of these ids, which must be in the list. Column
    // 1 is addressed because column 0 holds the row numbers; the Rows flag widens each choice to
    // the whole row.
    void select(const Ids& ids)
    {
        DataGrid* grid = console().DBGridEh4;
        grid->clearSelection();
        // A single id also moves the dataset's current row; with several ids it stays where it
        // was.
        if (ids.size() == 1)
            rows().setCurrentRow(rowOf(ids.first()));
        for (const qint64 id : ids)
            grid->selectionModel()->select(grid->model()->index(rowOf(id), 1),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

private:
    // Held by pointer so that the destructor can end the window at a chosen moment, before the
    // global settings are put back.
    std::unique_ptr<GuiTestBase> gui_;
};

} // namespace

// Each test builds its own ConsoleFixture, so no database or window is shared. The recorded
// messages, queued file names and recorded program starts are static and outlive a test, which is
// why tests clear them before counting.
class TestRawDataConsole : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void openersAndFilters();
    void theListIsReadOnAConnectionOfItsOwn();
    void painting();
    void failedQueryRestoresCaption();
    void printAndExportNeedTheirRights();
    void deleting();
    void refusedDeleteRemovesNone();
    void deleteNeedsItsRight();
    void editing();
    void harvester();
    void importJump();
    void printoutAndExport();
    void screenshot();
};

// Walks one console through its filters in sequence, so every step starts from the state the last
// one left. The listed ids show when a query really ran.
void TestRawDataConsole::openersAndFilters()
{
    ConsoleFixture f;
    QVERIFY(f.login());
    f.open();
    RawDataConsole& c = f.console();
    QCOMPARE(f.listed(), (Ids{1, 2, 3}));
    QCOMPARE(c.DBGridEh4->dataModel(), &f.rows());
    QVERIFY(c.DBGridEh4->columns().size() > 1);
    // isVisibleTo asks whether the box would show if the main window did, so the answer does not
    // depend on the window being on screen.
    QVERIFY(!c.ComboBox101->isVisibleTo(&f.main()));
    QVERIFY(!c.ComboBox24->isEditable());
    QCOMPARE(c.SpeedButton25->toolTip(), QStringLiteral("按<CTRL>键可多选删除."));
    QVERIFY(c.RadioButton30->isChecked());
    // The login filled the query items: the fixed captions after an empty item.
    QCOMPARE(c.ComboBox24->itemText(1), QStringLiteral("原始资料ID"));
    QVERIFY(c.ComboBox24->findText(QStringLiteral("简介")) > 0);

    // 全部 lists every row the rep collected; a filter typed by the user switches the mode back
    // and runs nothing until 查询.
    c.ComboBox22->setCurrentIndex(int(RawDataMode::All));
    c.SpeedButton33->click();
    // Row 4 appears only in this mode; the opener's own list left it out.
    QCOMPARE(f.listed(), (Ids{1, 2, 3, 4}));
    // Key events act like a user's typing, which is what has to switch the mode back. The
    // apostrophe would end a text literal early if the filter were pasted into the SQL as it
    // stands.
    QTest::keyClicks(c.Edit139, QStringLiteral("O'Neil"));
    QCOMPARE(c.ComboBox22->currentText(), QStringLiteral("按条件查询"));
    // Still the old four rows: typing has changed the mode but has not run the query.
    QCOMPARE(f.listed(), (Ids{1, 2, 3, 4}));
    c.SpeedButton33->click();
    QCOMPARE(f.listed(), (Ids{1}));
    // After a finished query the window has its ordinary title again.
    QCOMPARE(f.main().windowTitle(), Tmain::title());
    c.ComboBox22->setCurrentIndex(int(RawDataMode::All));
    // A click on the other choice switches the mode back just as typing did.
    c.RadioButton31->click();
    QCOMPARE(c.ComboBox22->currentText(), QStringLiteral("按条件查询"));
    // Emptied so that the name filter no longer applies and the radio choice alone decides the
    // next list.
    c.Edit139->clear();
    c.SpeedButton33->click();
    QCOMPARE(f.listed(), (Ids{4}));

    // The team opener shows the developer filter and lists by developer.
    c.RadioButton30->setChecked(true);
    f.open("SpeedButton211");
    QVERIFY(c.ComboBox101->isVisibleTo(&f.main()));
    QCOMPARE(f.listed(), (Ids{1, 2}));

    // Closing closes the list and shows the start page.
    f.main().ScrollBox2->closeButton()->click();
    // Closing the panel must close the dataset too, not merely hide the grid.
    QVERIFY(!f.rows().isOpen());
    QVERIFY(f.main().panelInFront() != f.main().ScrollBox2);
}

// 查询 reads the list on a connection of its own, off the window's thread (the window keeps
// painting through a team's long list): the window's connection runs none of it, and the grid
// shows the same rows.
void TestRawDataConsole::theListIsReadOnAConnectionOfItsOwn()
{
    ConsoleFixture f;
    QVERIFY(f.login());
    f.open();
    // Records the statements run on the window's connection during the click and keeps those
    // containing this text. An empty list means the query went elsewhere, so the text has to be
    // kept in step with the console's own statement.
    const QStringList onTheWindowsConnection = TestDatabase::statementsRun(
        f.db(), QStringLiteral("FROM material WHERE matlID <> 0"), [&f] { f.console().SpeedButton33->click(); });
    // On failure the statements found are printed, one to a line.
    QVERIFY2(onTheWindowsConnection.isEmpty(), qPrintable(onTheWindowsConnection.join(u'\n')));
    QCOMPARE(f.listed(), (Ids{1, 2, 3}));
    // The rows read elsewhere arrive in the same dataset object; the grid is not bound to another
    // one.
    QCOMPARE(f.console().DBGridEh4->dataModel(), &f.rows());
}

// Reads the colours from the grid's model through the background role, so nothing has to be drawn
// or compared by pixel.
void TestRawDataConsole::painting()
{
    ConsoleFixture f;
    QVERIFY(f.login());
    f.open();
    QAbstractItemModel* shown = f.console().DBGridEh4->model();
    // The constant is stored in BGR order and has to be converted before it can be compared with a
    // QColor.
    const QColor green = colourFromBgr(rawDataCollectedTodayColour);
    QCOMPARE(shown->index(f.rowOf(1), 1).data(Qt::BackgroundRole).value<QBrush>().color(), green);
    // The second row is checked as well, because a grid painted green throughout would pass the
    // first comparison.
    QVERIFY(shown->index(f.rowOf(2), 1).data(Qt::BackgroundRole).value<QBrush>().color() != green);
    // Column 0 numbers the rows.
    QCOMPARE(shown->index(1, 0).data().toString(), QStringLiteral("2"));
}

void TestRawDataConsole::failedQueryRestoresCaption()
{
    ConsoleFixture f;
    QVERIFY(f.login());
    f.open();
    // The list is already open, so without the table the next query must fail.
    f.db().exec(QStringLiteral("DROP TABLE material"));
    MessageBox::clearShown();
    f.console().SpeedButton33->click();
    // The failure is reported once.
    QCOMPARE(MessageBox::shown().size(), 1);
    // The title must return to its normal text on the failing path as well as after a successful
    // query.
    QCOMPARE(f.main().windowTitle(), Tmain::title());
}

// Checks the rights twice over: the buttons are hidden or disabled, and the handlers behind them
// refuse when called directly.
void TestRawDataConsole::printAndExportNeedTheirRights()
{
    QStringList rights = allRights();
    for (const char* right : {"print4", "excel4", "aa11"})
        rights.removeAll(QString::fromLatin1(right));
    ConsoleFixture f(rights);
    QVERIFY(f.login());
    f.open();
    RawDataConsole& c = f.console();
    QVERIFY(!c.BitBtn5->isVisibleTo(&f.main()));
    QVERIFY(!c.BitBtn6->isVisibleTo(&f.main()));
    QVERIFY(!c.BitBtn10->isEnabled());
    // Called all the same, they do nothing: no file is asked for, no platform opens.
    QTemporaryDir dir;
    // If the export went ahead, it would take this name and write the file, so the missing file
    // below shows that the handler stopped.
    FileDialog::queueFileName(dir.filePath(QStringLiteral("原料")));
    c.BitBtn6Click();
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("原料.xlsx"))));
    int platforms = 0;
    // Replaces what the button opens with a counter; it must stay at 0.
    c.setCollectionPlatform([&platforms] { ++platforms; });
    c.BitBtn10Click();
    QCOMPARE(platforms, 0);
    FileDialog::setTestMode(true); // the name queued above was not taken
}

// Signs in as the boss, whose team list holds rows 1, 2, 3 and 5. Row 4 is stored but not listed
// and must survive every delete here.
void TestRawDataConsole::deleting()
{
    ConsoleFixture f;
    QVERIFY(f.login("boss"));
    f.open("SpeedButton211");
    RawDataConsole& c = f.console();
    QCOMPARE(f.listed(), (Ids{1, 2, 3, 5}));
    MessageBox::clearShown();

    // None selected: nothing asked, nothing gone.
    c.DBGridEh4->clearSelection();
    c.SpeedButton25->click();
    QVERIFY(MessageBox::shown().isEmpty());

    // Three: one question naming 3, exactly those rows gone, from the list without a query.
    f.select({1, 3, 5});
    // Queued before the click, because the question is asked and answered while the click is still
    // running.
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    c.SpeedButton25->click();
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().constFirst().text, deleteRowsQuestion(3));
    QCOMPARE(f.listed(), (Ids{2}));
    // Row 4 is still in the table beside row 2, so the delete went by the selected rows and not by
    // everything outside the list.
    QCOMPARE(f.stored(), (Ids{2, 4}));

    // One: the single question.
    f.select({2});
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    c.SpeedButton25->click();
    // The messages add up from the first delete on, so the latest one is read here.
    QCOMPARE(MessageBox::shown().constLast().text, deleteRowQuestion());
    QCOMPARE(MessageBox::shown().constLast().caption, deleteRowCaption());
    QCOMPARE(f.listed(), Ids{});
    QCOMPARE(f.stored(), (Ids{4}));
}

// A delete of several rows is all or nothing: when the database refuses one of them, the others
// must stay as well.
void TestRawDataConsole::refusedDeleteRemovesNone()
{
    ConsoleFixture f;
    QVERIFY(f.login("boss"));
    f.open("SpeedButton211");
    // Only the delete of row 2 is refused. It is the middle one of the three selected, so neither
    // its neighbour before nor the one after may be gone in the end.
    refuseWrites(f.db(), QStringLiteral("material"), QStringLiteral("DELETE"),
                 QStringLiteral("OLD.matlID = 2"));
    f.select({1, 2, 3});
    MessageBox::clearShown();
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    f.console().SpeedButton25->click();
    // Two messages: the question, then the database's refusal.
    QCOMPARE(MessageBox::shown().size(), 2);
    QVERIFY(MessageBox::shown().constLast().text.contains(QStringLiteral("refused")));
    // The list keeps its rows too; it may drop them only once the delete has succeeded.
    QCOMPARE(f.listed(), (Ids{1, 2, 3, 5}));
    QCOMPARE(f.stored(), (Ids{1, 2, 3, 4, 5}));
    // The failed delete must have ended its transaction, or later work on the window's connection
    // would run inside it.
    QVERIFY(!f.db().inTransaction());
}

void TestRawDataConsole::deleteNeedsItsRight()
{
    QStringList rights = allRights();
    rights.removeAll(QStringLiteral("aa12"));
    ConsoleFixture f(rights);
    QVERIFY(f.login());
    f.open();
    QVERIFY(!f.console().SpeedButton25->isEnabled());
    // A row is selected and a Yes stands ready, so nothing but the missing right can hold the
    // delete back.
    f.select({2});
    MessageBox::clearShown();
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    // Calls the handler directly, since click() does nothing on a disabled button.
    f.console().SpeedButton25Click();
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(f.stored(), (Ids{1, 2, 3, 4, 5}));
    // Taking away one right leaves the button of another enabled.
    QVERIFY(f.console().BitBtn10->isEnabled());
}

// Opens the real editor once to see a saved value come back into the list, then replaces the
// editor with a recorder to check when it opens and on which row.
void TestRawDataConsole::editing()
{
    ConsoleFixture f;
    QVERIFY(f.login());
    f.open();
    // The editor on the current row; after 保存 the row shows the saved values.
    f.rows().setCurrentRow(f.rowOf(3));
    int editorTag = 0;
    // Has to be set up before the click: the editor is modal, so the click does not return until
    // the editor has closed.
    whenModalShown([&](QWidget* window) {
        auto* editor = qobject_cast<Tmaterialform*>(window);
        QVERIFY(editor);
        // Kept in a local so that it can be compared after the editor is gone.
        editorTag = editor->Tag();
        QCOMPARE(editor->Edit3->text(), QStringLiteral("上海东方贸易有限公司"));
        editor->Edit6->setText(QStringLiteral("顾小明"));
        editor->Button1->click();
        // Ends the modal editor and lets the waiting click below return.
        editor->close();
    });
    f.console().SpeedB25->click();
    QCOMPARE(editorTag, 1);
    // The row shows the new value without another query. The row is looked up again by its id, and
    // outer blanks in the field are ignored.
    QCOMPARE(f.rows().fieldValue(f.rowOf(3), QStringLiteral("keyman")).toString().trimmed(),
             QStringLiteral("顾小明"));

    QList<int> tags;
    qint64 onRow = 0;
    // From here on the recorder answers for the editor. It notes the tag and the id of the
    // dataset's current row at the moment of opening, which is the row the editor would work on.
    f.main().navigator().setDialogOpener(QStringLiteral("Tmaterialform"), [&](QWidget*, int tag) {
        tags << tag;
        onRow = f.rows().field(QStringLiteral("matlID")).toLongLong();
    });
    f.rows().setCurrentRow(f.rowOf(2));
    f.console().SpeedB25->click();
    QCOMPARE(tags, QList<int>{1});
    QCOMPARE(onRow, 2);
    // A double click takes the same way as the button and passes the same tag, 1.
    emit f.console().DBGridEh4->doubleClicked(f.console().DBGridEh4->model()->index(0, 1));
    QCOMPARE(tags, (QList<int>{1, 1}));
    // An empty list opens nothing.
    QTest::keyClicks(f.console().Edit139, QStringLiteral("zzz"));
    f.console().SpeedButton33->click();
    QCOMPARE(f.rows().count(), 0);
    f.console().SpeedB25->click();
    // Still the two openings from before, so the button did nothing on the empty list.
    QCOMPARE(tags.size(), 2);
}

// Clicks twice, first without the program in the folder and then with it, and compares the
// recorded starts and messages after each click.
void TestRawDataConsole::harvester()
{
    ConsoleFixture f;
    QVERIFY(f.login());
    f.open();
    QTemporaryDir folder;
    // An empty temporary folder takes the place of the program's own, so the result does not
    // depend on what is installed on the machine.
    f.console().setProgramFolder(folder.path());
    // In test mode a start is recorded in Shell::started().
    Shell::setTestMode(true);
    MessageBox::clearShown();

    // Without fernhook beside the program: the message with its path, nothing started.
    const QString program = QDir(folder.path()).filePath(QStringLiteral("fernhook"));
    f.console().BitBtn15->click();
    QVERIFY(Shell::started().isEmpty());
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().constFirst().text,
             RawDataConsole::harvesterFailure() + QDir::toNativeSeparators(program));

    // A small executable file is enough to be found; its content plays no part in the checks.
    QFile file(program);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
    f.console().BitBtn15->click();
    QCOMPARE(Shell::started().size(), 1);
    QCOMPARE(Shell::started().constFirst().program, program);
    QVERIFY(Shell::started().constFirst().arguments.isEmpty());
    // The program starts in its own folder.
    QCOMPARE(Shell::started().constFirst().workingDirectory, folder.path());
    // Still the one message of the first click; the successful start adds none.
    QCOMPARE(MessageBox::shown().size(), 1);
    // The mode is global and has to be switched off for the tests that follow.
    Shell::setTestMode(false);
}

// Puts the settings panel into a state the jump has to change: another tab in front, both lists
// filled and the line that shows the choice filled too.
void TestRawDataConsole::importJump()
{
    ConsoleFixture f;
    QVERIFY(f.login());
    f.open();
    MainPanel* settings = f.main().ScrollBox34;

    // The pages as 我的设置 builds them, the customer import's tab in front and both choices set.
    auto* pages = settings->findChild<QTabWidget*>(QStringLiteral("PageControl11"));
    auto* imports = settings->findChild<QTabWidget*>(QStringLiteral("PageControl2"));
    // Both are used right after, so a missing page control must end the test here.
    QVERIFY(pages && imports);
    imports->setCurrentIndex(0);
    QList<QListWidget*> lists;
    for (const char* name : {"ListBox1", "ListBox2"}) {
        auto* chosen = settings->findChild<QListWidget*>(QLatin1String(name));
        QVERIFY(chosen);
        chosen->addItems({QStringLiteral("客户全称"), QStringLiteral("电话")});
        lists << chosen;
    }
    auto* shown = settings->findChild<QLineEdit*>(QStringLiteral("Edit178"));
    QVERIFY(shown);
    shown->setText(QStringLiteral("客户全称  电话  "));
    QCOMPARE(f.main().panelInFront(), f.main().ScrollBox2);
    f.console().BitBtn17->click();
    QCOMPARE(f.main().panelInFront(), settings);
    QCOMPARE(pages->tabText(pages->currentIndex()), QStringLiteral("EXCEL导入数据"));
    // The tab's caption is compared without its outer blanks.
    QCOMPARE(imports->tabText(imports->currentIndex()).trimmed(), QStringLiteral("原始资料导入"));
    for (QListWidget* chosen : lists)
        QCOMPARE(chosen->count(), 0);
    // The line that shows the choice is emptied together with the two lists, so it cannot name
    // columns that are no longer chosen.
    QVERIFY(shown->text().isEmpty());
}

// Checks two ways out of the same three-row list: the printout as text taken from the PDF, and the
// export as cells read from the sheet.
void TestRawDataConsole::printoutAndExport()
{
    ConsoleFixture f;
    QVERIFY(f.login());
    f.open();
    QCOMPARE(f.rows().count(), 3);

    // Written beside the test program and not into a temporary folder, so the file can be looked
    // at afterwards.
    const QString pdf = QDir(QCoreApplication::applicationDirPath())
                            .filePath(QStringLiteral("原始资料列表.pdf"));
    // Prepared from the dataset directly, so neither the print button nor a dialog takes part.
    ReportRenderer::writePdf(ListReport::prepare(rawDataListPrintout(), f.rows()), pdf);
    QString text = pdfText(pdf);
    // Text taken from a PDF can have blanks between its characters, so they are all removed; the
    // expected texts below contain none.
    text.remove(QLatin1Char(' '));
    for (const char* expected : {"原始资料列表", "序号", "客户全称", "负责人", "电话", "传真", "地区",
                                 "行业", "收集日期", "收集人", "总记录数:3", "O'Neil贸易公司"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);

    QTemporaryDir dir;
    FileDialog::queueFileName(dir.filePath(QStringLiteral("原料")));
    f.console().BitBtn6->click();
    const QList<QStringList> sheet = readSheetRows(dir.filePath(QStringLiteral("原料.xlsx")));
    // One caption row and three rows of data.
    QCOMPARE(sheet.size(), 4);
    QCOMPARE(sheet.first(), (QStringList{"序号", "客户全称", "负责人", "地区", "行业", "电话", "传真",
                                         "收集人", "收集日期", "开发状态", "开发结果", "生成客户",
                                         "原料编号"}));
    // The first cell is the row's number in the list and the last its id, both 1 here. Province
    // and city share one cell with two blanks between them.
    QCOMPARE(sheet.at(1), (QStringList{"1", "O'Neil贸易公司", "负责人1", "浙江  杭州", "软件",
                                       "0571-88881", "0571-66661", "张三", "2025-03-14", "开发中",
                                       "有意向", "未生成", "1"}));
    QCOMPARE(sheet.at(3).constLast(), QStringLiteral("3"));

    // An empty list: the caption row only.
    QTest::keyClicks(f.console().Edit139, QStringLiteral("zzz"));
    f.console().SpeedButton33->click();
    QCOMPARE(f.rows().count(), 0);
    FileDialog::queueFileName(dir.filePath(QStringLiteral("空")));
    f.console().BitBtn6->click();
    // An empty list still produces a file.
    QCOMPARE(readSheetRows(dir.filePath(QStringLiteral("空.xlsx"))).size(), 1);
}

// Makes a picture for a person to look at. The check covers only that the image could be saved,
// not what it shows.
void TestRawDataConsole::screenshot()
{
    ConsoleFixture f;
    QVERIFY(f.login("boss"));
    f.open("SpeedButton211");
    f.main().resize(1280, 760);
    // Lets the events of the resize be handled first, so that the picture has the new layout.
    QApplication::processEvents();
    QVERIFY(f.main().grab().save(QDir(QCoreApplication::applicationDirPath())
                                     .filePath(QStringLiteral("rawdata-console.png"))));
}

ORB_TEST(TestRawDataConsole)
} // namespace tst_rawdata_console
#include "tst_rawdata_console.moc"
