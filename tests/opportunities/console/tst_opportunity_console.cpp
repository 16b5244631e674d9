// The opportunity console offscreen, logged in as 张三 of a small team: the personal and team
// openers with their lists, rep filters and row painting, the filters that switch the view, the
// first visit of 全部商机, 删除 with the tracking-state box, 状态更新 through its dialog, 添加 and
// 开始销售 with their rights, and the list printout and export.

#include "app/Modules.h"
#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "opportunities/console/OpportunityConsole.h"
#include "opportunities/console/OpportunityLists.h"
#include "opportunities/console/Toppchange.h"
#include "opportunities/console/TstateupdateSform.h"
#include "opportunities/entry/Tnewoppty.h"
#include "opportunities/tst_opportunities_fixture.h"
#include "platform/BrowserPane.h"
#include "platform/NumberText.h"
#include "platform/Clock.h"
#include "platform/db/Dataset.h"
#include "platform/db/TruthValue.h"
#include "platform/grid/DataGrid.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportRenderer.h"
#include "platform/ui/Colours.h"
#include "platform/ui/DateButton.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "support/Builders.h"
#include "support/GuiTestBase.h"
#include "support/ModalDialogs.h"
#include "support/PdfText.h"
#include "support/RefuseWrites.h"
#include "support/TestDatabase.h"
#include "support/UserInput.h"
#include "support/SheetRows.h"
#include "support/TestRunner.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace tst_opportunity_console {

using namespace orb;
using orb::test::clickRow;
using orb::test::opensAModal;
using namespace orb::test;

namespace {

// All dates in this file are offsets from this moment, and the fixture fixes the clock to it, so
// "today" is 2024-05-15 in both the rows and the program.
const QDateTime now(QDate(2024, 5, 15), QTime(9, 30));

QDate day(int offset)
{
    return now.date().addDays(offset);
}

// Where the screenshots go: beside the test, and to a folder named in ORBWELL_SHOTS when set.
void saveShot(const QImage& image, const QString& name)
{
    // A failure here is recorded but returns only from this helper; the calling test goes on. The
    // second copy, to the folder from the environment, is made without a check.
    QVERIFY(image.save(QDir(QCoreApplication::applicationDirPath()).filePath(name)));
    const QString shots = qEnvironmentVariable("ORBWELL_SHOTS");
    if (!shots.isEmpty() && QDir().mkpath(shots))
        image.save(QDir(shots).filePath(name));
}

struct Opportunity {
    qint64 id;
    qint64 custID;
    const char* nameshort;
    const char* description;
    const char* sellman;
    const char* state;
    const char* importance;
    int lastContact; // days from today
    // Counted from the same day: 3 is stored as 2024-05-18, and -2 as 2024-05-13, a call-back
    // already overdue.
    int backdate;
    double sellsum;
};

// 张三's customers 1 … 3 (1 with two running opportunities), 李四's customer 4.
const QList<Opportunity> fixtureOpportunities = {
    {1, 1, "华信科技", "华信机房网络改造", "张三", "正进行", "***", 0, 0, 128000},
    {2, 1, "华信科技", "华信办公软件采购", "张三", "正进行", "*", -2, 3, 35000},
    {3, 2, "东方贸易", "东方仓储扫码设备", "张三", "正进行", "***", -6, -2, 56000},
    {4, 3, "南粤电子", "南粤生产线监控", "张三", "已结束", "***", -9, -9, 90000},
    {5, 4, "创新软件", "创新软件服务器", "李四", "正进行", "**", -1, 1, 72000},
};

// One object holds the process-wide switches, the test window and the filled database. A test
// creates it, logs in, opens a page and then works through the accessors. Only one may exist at a
// time, because its destructor releases the clock and test mode for everyone.
class OpportunityFixture {
public:
    // The rights go to 张三, who logs in; 李四 exists as another team member and has none.
    explicit OpportunityFixture(QStringList rights = allRights())
    {
        // Test mode comes before the window is built, so that browser panes created with it
        // already start in that mode.
        BrowserPane::setTestMode(true);
        gui_ = std::make_unique<GuiTestBase>();
        // The clock is fixed before any row is written and before the login, so no date can come
        // from the real day.
        Clock::setFixed(now);
        Database& db = gui_->database().db();
        addRep(db, QStringLiteral("zhang"), QStringLiteral("张三"), rights);
        addRep(db, QStringLiteral("li"), QStringLiteral("李四"), {});
        // Indexed by customer number less one, both for the customers and for the full name
        // repeated in each opportunity.
        static const char* const customers[] = {"北京华信科技有限公司", "上海东方贸易有限公司",
                                                "广州南粤电子有限公司", "深圳创新软件有限公司"};
        for (int i = 1; i <= 4; ++i)
            opportunities::addCustomer(db, i,
                                       {{QStringLiteral("namefull"), QString::fromUtf8(customers[i - 1])},
                                        {QStringLiteral("followstate"), QStringLiteral("商机跟踪")},
                                        {QStringLiteral("nowman"), i == 4 ? QStringLiteral("李四")
                                                                          : QStringLiteral("张三")}});
        for (const Opportunity& o : fixtureOpportunities) {
            addRow(db, QStringLiteral("opportunity"),
                   {{QStringLiteral("optyID"), o.id},
                    {QStringLiteral("custID"), o.custID},
                    {QStringLiteral("namefull"), QString::fromUtf8(customers[o.custID - 1])},
                    {QStringLiteral("nameshort"), QString::fromUtf8(o.nameshort)},
                    {QStringLiteral("description"), QString::fromUtf8(o.description)},
                    {QStringLiteral("product"), QStringLiteral("交换机 x%1").arg(o.id)},
                    {QStringLiteral("sellman"), QString::fromUtf8(o.sellman)},
                    {QStringLiteral("setman"), QString::fromUtf8(o.sellman)},
                    {QStringLiteral("state"), QString::fromUtf8(o.state)},
                    {QStringLiteral("importance"), QString::fromUtf8(o.importance)},
                    {QStringLiteral("sellstep"), QStringLiteral("02 初步接触")},
                    {QStringLiteral("lastdate"), day(o.lastContact)},
                    {QStringLiteral("backdate"), day(o.backdate)},
                    {QStringLiteral("sellsum"), o.sellsum}});
        }
        // Boxes from the setup are dropped, so a test can count its own from zero.
        MessageBox::clearShown();
    }
    ~OpportunityFixture()
    {
        // The window goes first, while test mode and the fixed clock still hold for whatever runs
        // as it closes.
        gui_.reset();
        BrowserPane::setTestMode(false);
        Clock::release();
    }

    bool login() { return gui_->login(QStringLiteral("zhang"), QStringLiteral("secret")); }
    Tmain& main() { return gui_->mainWindow(); }
    OpportunityConsole& console() { return *gui_->modules().opportunityConsole; }
    // The console's pages share this one dataset. A page change therefore moves it from one grid
    // to the other and runs it with other conditions.
    Dataset& list() { return gui_->dataModule1().ADOQuery4(); }
    Database& db() { return *gui_->dataModule1().ADOConnection1(); }
    // The entry is the object name of a tool button in the main window. The pointer is used at
    // once, so the name has to exist.
    void open(const char* entry) { main().findChild<QToolButton*>(QLatin1String(entry))->click(); }

    // The opportunities a grid shows, top to bottom.
    QList<qint64> ids(const DataGrid* grid)
    {
        QList<qint64> out;
        // A grid that is not attached to the shared list yields no ids, so an empty result can
        // also mean that another page holds the list.
        if (grid->dataModel() != &list())
            return out;
        // Rows are walked in the order shown and mapped to dataset rows, so a sort in the grid is
        // reflected in the result.
        for (int view = 0; view < grid->model()->rowCount(); ++view)
            out << list().fieldValue(grid->sourceRow(view), QStringLiteral("optyID")).toLongLong();
        return out;
    }
    // Reads the table itself and not the open list, which lets a test tell a written value from
    // one that is only displayed.
    QString stored(const char* column, qint64 optyID)
    {
        return opportunities::value(db(), "opportunity", column, "optyID", optyID).toString();
    }

private:
    static void addRep(Database& db, const QString& user, const QString& rep, const QStringList& rights)
    {
        UserRow row;
        row.username = user;
        // login() uses this same password, so the two must change together.
        row.password = QStringLiteral("secret");
        row.rep = rep;
        row.rights = rights;
        row.add2 = QStringLiteral("A");
        row.add3 = QStringLiteral("X");
        addUser(db, row);
    }

    // A pointer delays building the window until the constructor has set test mode, and lets the
    // destructor close it before that mode ends.
    std::unique_ptr<GuiTestBase> gui_;
};

// Works on its own copy of the list; a name that is not in it is simply passed over.
QStringList without(QStringList rights, std::initializer_list<const char*> gone)
{
    for (const char* right : gone)
        rights.removeAll(QLatin1String(right));
    return rights;
}

QColor background(DataGrid* grid, int row, int column)
{
    // A cell without a colour of its own gives an invalid QColor, which differs from all the
    // expected colours.
    return grid->model()->index(row, column).data(Qt::BackgroundRole).value<QColor>();
}

} // namespace

// The tests drive the real main window through its buttons and check three places: the grid, the
// table behind it and the boxes shown. Each starts from its own fixture, so the ids 1 to 5 and
// their order can be relied on at the start.
class TestOpportunityConsole : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void personalOpenerAndPainting();
    void teamOpenerAndFilters();
    void allPageOnFirstVisit();
    void deleteAndTrackingState();
    void stateUpdateThroughTheDialog();
    void addStartSellingAndRights();
    void printoutAndExport();
    void pagedListTotals_data();
    void pagedListTotals();
};

void TestOpportunityConsole::personalOpenerAndPainting()
{
    OpportunityFixture f;
    QVERIFY(f.login());
    f.open("SpeedButton1");
    OpportunityConsole& c = f.console();
    QCOMPARE(f.main().panelInFront(), f.main().modulePanel(QStringLiteral("ScrollBox13")));
    QCOMPARE(c.activePage(), OpportunityPage::Running);
    QCOMPARE(c.ComboBox205->currentText(), QStringLiteral("全部"));
    // Last contacts 0, 2 and 6 days ago give the order 1, 2, 3 below. Opportunity 4 has ended and
    // 5 belongs to 李四, so neither is listed.
    QCOMPARE(c.DBGridEh7->dataModel(), &f.list());
    // 张三's running ones, the newest contact first.
    QCOMPARE(f.ids(c.DBGridEh7), (QList<qint64>{1, 2, 3}));
    // isHidden() asks whether the widget itself was hidden, so the answer does not depend on its
    // parents being on screen.
    for (QWidget* teamOnly : {static_cast<QWidget*>(c.Label243), static_cast<QWidget*>(c.ComboBox64),
                              static_cast<QWidget*>(c.Label466), static_cast<QWidget*>(c.ComboBox49)})
        QVERIFY(teamOnly->isHidden());
    // The login laid the grid out from the configured captions.
    QCOMPARE(c.DBGridEh7->columns().first().title, QStringLiteral("序号"));
    QCOMPARE(c.DBGridEh7->columns().at(1).title, QStringLiteral("客户简称"));
    // Column 1 counts the rows, column 2 holds the label, and the sum itself stands in column 3.
    QCOMPARE(c.DBGridEh7->footerText(1), QStringLiteral("3"));
    QCOMPARE(c.DBGridEh7->footerText(2), QStringLiteral("总金额:"));

    // 1: *** and contacted today: the row colour, also in data column 1. 3: *** only.
    const QColor green = colourFromBgr(contactedTodayColour);
    for (int column = 0; column < c.DBGridEh7->columns().size(); ++column)
        QCOMPARE(background(c.DBGridEh7, 0, column), green);
    // Row 2 is opportunity 3, last contacted six days ago: the key colour fills data column 1
    // alone, and the next column stays without it.
    QCOMPARE(background(c.DBGridEh7, 2, 1), colourFromBgr(keyOpportunityColour));
    QVERIFY(background(c.DBGridEh7, 2, 2) != colourFromBgr(keyOpportunityColour));
    // Row 1 is opportunity 2, with one star and a contact two days ago, so neither colour rule
    // applies.
    QVERIFY(background(c.DBGridEh7, 1, 1) != green);

    // The console as a user sees it.
    f.list().setCurrentRow(1);
    // Runs the event loop for a moment so that pending painting is done before the picture is
    // taken.
    QTest::qWait(100);
    saveShot(f.main().grab().toImage(), QStringLiteral("opportunity_console.png"));
}

void TestOpportunityConsole::teamOpenerAndFilters()
{
    OpportunityFixture f;
    QVERIFY(f.login());
    OpportunityConsole& c = f.console();
    {
        // The old date is set with signals blocked, or the picker could already act as a filter.
        // The opener then has to bring it back to today.
        const QSignalBlocker quiet(c.DateTimePicker8);
        c.DateTimePicker8->setDate(day(-30));
    }
    f.open("SpeedButton134");
    QCOMPARE(c.ComboBox205->currentText(), QStringLiteral("全部"));
    QCOMPARE(c.DateTimePicker8->date(), day(0));
    QVERIFY(!c.ComboBox64->isHidden());
    // The team view adds opportunity 5 of 李四. Contacts 0, 1, 2 and 6 days ago put it between 1 and
    // 2.
    QCOMPARE(f.ids(c.DBGridEh7), (QList<qint64>{1, 5, 2, 3}));
    QVERIFY(c.ComboBox64->findText(QStringLiteral("李四")) >= 0);
    QTest::qWait(100);
    saveShot(f.main().grab().toImage(), QStringLiteral("opportunity_console_team.png"));

    // Picking a rep narrows the list and switches the view to 按条件查询.
    test::choose(c.ComboBox64, QStringLiteral("李四"));
    QCOMPARE(c.ComboBox205->currentText(), QStringLiteral("按条件查询"));
    QCOMPARE(f.ids(c.DBGridEh7), QList<qint64>{5});
    // Back to 全部: the rep filter still holds in the team view.
    test::choose(c.ComboBox205, QStringLiteral("全部"));
    QCOMPARE(f.ids(c.DBGridEh7), QList<qint64>{5});
    // The rep filter outlives a change of view, so it is emptied here; otherwise the next lists
    // would still be limited to 李四.
    c.ComboBox64->setEditText({});

    // Typing a customer switches the view and runs the list at each key.
    test::choose(c.ComboBox205, QStringLiteral("今日要回访"));
    // Only opportunity 1 has its call-back on the current day. Number 3 is two days overdue and is
    // not listed.
    QCOMPARE(f.ids(c.DBGridEh7), QList<qint64>{1});
    // 东方 matches opportunity 3, which is not due today. It can only appear because typing also
    // leaves the 今日要回访 view.
    test::type(c.Edit21, QStringLiteral("东方"));
    QCOMPARE(c.ComboBox205->currentText(), QStringLiteral("按条件查询"));
    QCOMPARE(f.ids(c.DBGridEh7), QList<qint64>{3});
    // The item list offers the fixed items and is not editable.
    QVERIFY(!c.ComboBox204->isEditable());
    QVERIFY(c.ComboBox204->findText(QStringLiteral("数量")) >= 0);
}

void TestOpportunityConsole::allPageOnFirstVisit()
{
    OpportunityFixture f;
    QVERIFY(f.login());
    f.open("SpeedButton1");
    OpportunityConsole& c = f.console();
    // The login laid out the running page's grid only; this one gets its columns on the first
    // visit.
    QVERIFY(c.DBGridEh21->columns().size() <= 1);
    c.PageControl13->setCurrentIndex(int(OpportunityPage::All));
    QCOMPARE(f.main().windowTitle(), Tmain::title());
    QCOMPARE(c.DBGridEh21->columns().size(), c.DBGridEh7->columns().size());
    // The shared list is now attached here and taken from the other grid, which must show no model
    // at all.
    QCOMPARE(c.DBGridEh21->dataModel(), &f.list());
    QCOMPARE(c.DBGridEh7->dataModel(), nullptr);
    // The ended opportunity 4 joins the list, last with its contact nine days ago. Number 5 stays
    // out, as the page was reached through the personal opener.
    QCOMPARE(f.ids(c.DBGridEh21), (QList<qint64>{1, 2, 3, 4}));
    // The ended *** opportunity is silver in data column 1.
    QCOMPARE(background(c.DBGridEh21, 3, 1), colourFromBgr(silverColour));
    // Opportunity 1 was contacted today as well, yet here column 1 has the key colour, while the
    // running page painted the whole row green.
    QCOMPARE(background(c.DBGridEh21, 0, 1), colourFromBgr(keyOpportunityColour));
    f.list().setCurrentRow(1);
    QTest::qWait(100);
    saveShot(f.main().grab().toImage(), QStringLiteral("opportunity_console_all.png"));
    test::choose(c.ComboBox154, QStringLiteral("已结束"));
    QCOMPARE(f.ids(c.DBGridEh21), QList<qint64>{4});

    // The analysis page stays empty for its own module, and runs no list.
    c.PageControl13->setCurrentIndex(int(OpportunityPage::Analysis));
    // Asks for visibility within the tab sheet, which holds whether or not the window is on
    // screen.
    QVERIFY(c.Panel70->isVisibleTo(c.TabSheet79));
    // The same single row in the same grid shows that entering this page neither detached the list
    // nor ran it again.
    QCOMPARE(f.ids(c.DBGridEh21), QList<qint64>{4});
}

void TestOpportunityConsole::deleteAndTrackingState()
{
    OpportunityFixture f;
    QVERIFY(f.login());
    f.open("SpeedButton1");
    OpportunityConsole& c = f.console();
    DataGrid* grid = c.DBGridEh7;
    // A contact and a reminder go with opportunity 2. The counts below must fall to 0 when it is
    // deleted, which shows that dependent records go too.
    opportunities::addContact(f.db(), 1, 1, 2);
    opportunities::addReminder(f.db(), 1, 1, 2, 0, QStringLiteral("商机跟踪"));

    // No: nothing goes.
    clickRow(grid, 1);
    QCOMPARE(f.list().field(QStringLiteral("optyID")).toLongLong(), 2);
    // No answer is queued, and the question then counts as declined, as the unchanged list shows.
    c.SpeedButton60->click();
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().first().text, QStringLiteral("确定要删除当前记录吗"));
    QCOMPARE(MessageBox::shown().first().caption, QStringLiteral("删除记录"));
    QCOMPARE(MessageBox::shown().first().icon, MessageBox::Icon::Warning);
    QCOMPARE(f.ids(grid), (QList<qint64>{1, 2, 3}));

    // One of the customer's two running opportunities: gone with its records, no box.
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    // Customer 1 still has opportunity 1 running, so nothing is asked about its tracking state. Of
    // five opportunities, four remain.
    QVERIFY(!opensAModal([&c] { c.SpeedButton60->click(); }));
    QCOMPARE(f.ids(grid), (QList<qint64>{1, 3}));
    QCOMPARE(opportunities::count(f.db(), "opportunity"), 4);
    QCOMPARE(opportunities::count(f.db(), "contact"), 0);
    QCOMPARE(opportunities::count(f.db(), "mywarn"), 0);

    // Its last one: the box, 暂停跟踪 written.
    clickRow(grid, 0);
    // What the box shows is kept in locals and compared after the click, when the box is gone.
    QString text;
    bool leadTicked = false;
    // Set up before the delete is clicked, because the click returns only when the modal box has
    // been answered.
    test::whenModalShown([&](QWidget* window) {
        auto* box = qobject_cast<Toppchange*>(window);
        QVERIFY(box);
        text = box->Label1->text();
        leadTicked = box->RadioButton1->isChecked();
        QVERIFY(box->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(box->Label3->text(), QStringLiteral("1"));
        // The second choice must differ from the one ticked at first, or the state written below
        // would not prove that the choice is used.
        box->RadioButton2->click();
        box->Button1->click();
    });
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    c.SpeedButton60->click();
    QCOMPARE(text, QStringLiteral("请确认商机删除后客户的跟踪状态:"));
    QVERIFY(leadTicked);
    QCOMPARE(opportunities::value(f.db(), "customer", "followstate", "custID", 1).toString(),
             QStringLiteral("暂停跟踪"));
    QCOMPARE(f.ids(grid), QList<qint64>{3});

    // A refused delete: the database's words, and the row stays in table and list.
    refuseWrites(f.db(), QStringLiteral("opportunity"), QStringLiteral("DELETE"),
                 QStringLiteral("1 = 1"), QStringLiteral("磁盘已满"));
    // The condition 1 = 1 holds for each row, so every delete from the opportunity table is
    // refused from here on.
    clickRow(grid, 0);
    MessageBox::clearShown();
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    c.SpeedButton60->click();
    // The question comes first and the error second, so the database's text is looked for in the
    // last box.
    QCOMPARE(MessageBox::shown().size(), 2);
    QVERIFY(MessageBox::shown().last().text.contains(QStringLiteral("磁盘已满")));
    QCOMPARE(f.ids(grid), QList<qint64>{3});
    // The failed delete has to end its transaction, or later writes on this connection would stay
    // inside it.
    QVERIFY(!f.db().inTransaction());

    // The close button: the list closes, the start page comes to the front.
    f.main().modulePanel(QStringLiteral("ScrollBox13"))->closeButton()->click();
    QVERIFY(!f.list().isOpen());
    QVERIFY(f.main().panelInFront() != f.main().modulePanel(QStringLiteral("ScrollBox13")));
}

void TestOpportunityConsole::stateUpdateThroughTheDialog()
{
    OpportunityFixture f;
    QVERIFY(f.login());
    f.open("SpeedButton1");
    OpportunityConsole& c = f.console();
    DataGrid* grid = c.DBGridEh7;

    // No row selected: the hint instead of the success message, nothing written, still open.
    grid->selectionModel()->clearSelection();
    // These values are taken inside the callback, since the dialog may be destroyed once the click
    // returns.
    bool stayedOpen = false;
    int tag = 0;
    test::whenModalShown([&](QWidget* window) {
        // A plain if, not QVERIFY, so that the close() below is reached even with an unexpected
        // window and the modal loop ends.
        if (auto* dialog = qobject_cast<TstateupdateSform*>(window)) {
            tag = dialog->Tag();
            // The tick decides whether a field is written; the chosen text alone has no effect.
            dialog->CheckBox5->setChecked(true);
            test::choose(dialog->ComboBox4, QStringLiteral("01 新建待跟"));
            dialog->SpeedButton1->click();
            stayedOpen = dialog->isVisible();
        }
        window->close();
    });
    c.SpeedButton281->click();
    QCOMPARE(tag, 1);
    QVERIFY(stayedOpen);
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().first().text, QStringLiteral("按<CTRL>键可选定多条商机进行状态更新."));
    QCOMPARE(f.stored("sellstep", 1), QStringLiteral("02 初步接触"));

    // Rows 0 and 2: the step and the call-back date written and shown in place.
    clickRow(grid, 0);
    // Control adds the second row to the selection. Row 1 between them stays unselected and serves
    // as the counterexample further down.
    clickRow(grid, 2, Qt::ControlModifier);
    QCOMPARE(c.selectedOpportunityIds(OpportunityPage::Running), (QList<qint64>{1, 3}));
    MessageBox::clearShown();
    QString caption;
    test::whenModalShown([&](QWidget* window) {
        if (auto* dialog = qobject_cast<TstateupdateSform*>(window)) {
            caption = dialog->windowTitle();
            dialog->CheckBox1->setChecked(true);
            // day(7) is 2024-05-22, which no fixture row has, so finding it later proves the
            // write.
            dialog->DateTimePicker1->pick(day(7));
            dialog->CheckBox5->setChecked(true);
            test::choose(dialog->ComboBox4, QStringLiteral("01 新建待跟"));
            // Text is entered but its box stays clear, so the result column must still be empty
            // after the update.
            dialog->ComboBox5->setEditText(QStringLiteral("成功")); // not ticked

            // The form is drawn centred over a picture of the main window, as each grab contains
            // only its own window.
            QPixmap screen = f.main().grab();
            QPainter painter(&screen);
            const QPixmap form = dialog->grab();
            painter.drawPixmap((screen.width() - form.width()) / 2,
                               (screen.height() - form.height()) / 2, form);
            // The painter must let go of the pixmap before it is turned into an image.
            painter.end();
            saveShot(screen.toImage(), QStringLiteral("opportunity_stateupdate.png"));
            dialog->SpeedButton1->click();
        }
        // An update that worked may have closed the dialog already. If it is still open, it is
        // closed here so that the click below can return.
        if (window->isVisible())
            window->close();
    });
    c.SpeedButton281->click();
    QCOMPARE(caption, QStringLiteral("商机状态"));
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().first().text, QStringLiteral("已成功更新所选状态"));
    for (const qint64 id : {1, 3}) {
        QCOMPARE(f.stored("sellstep", id), QStringLiteral("01 新建待跟"));
        QCOMPARE(toDate(opportunities::value(f.db(), "opportunity", "backdate", "optyID", id)), day(7));
        QVERIFY(f.stored("result", id).isEmpty());
    }
    // The unselected opportunity keeps its old step, so the update is limited to the selected ids.
    QCOMPARE(f.stored("sellstep", 2), QStringLiteral("02 初步接触"));
    // Grid row 2 is opportunity 3. Its new step must appear in the open list too, not only in the
    // table.
    QCOMPARE(f.list().fieldValue(grid->sourceRow(2), QStringLiteral("sellstep")).toString(),
             QStringLiteral("01 新建待跟"));
    // The new call-back date must not reorder or drop rows in this view.
    QCOMPARE(f.ids(grid), (QList<qint64>{1, 2, 3}));

    // On the analysis page the button opens nothing.
    c.PageControl13->setCurrentIndex(int(OpportunityPage::Analysis));
    QVERIFY(!opensAModal([&c] { c.SpeedButton281->click(); }));
}

void TestOpportunityConsole::addStartSellingAndRights()
{
    {
        // The first fixture ends with this block, before the second is built, because both switch
        // the same global clock and browser mode.
        OpportunityFixture f;
        QVERIFY(f.login());
        f.open("SpeedButton1");
        OpportunityConsole& c = f.console();
        // 开始销售 and a double click call the platform's hook; unset, nothing happens.
        c.SpeedButton59->click();
        int started = 0;
        // The hook is set only after the first click, so the total of 2 is one button click and
        // one double click.
        c.setStartSelling([&started] { ++started; });
        c.SpeedButton59->click();
        // The signal is sent from the other page's grid with an invalid index: both grids are
        // connected, and the handler cannot depend on the index.
        emit c.DBGridEh21->doubleClicked({});
        QCOMPARE(started, 2);

        // 添加: Tag 1; a committed insert lists the page again while the dialog is open.
        int tag = 0;
        QList<qint64> listed;
        // The insert is played by hand: the row goes straight into the table and the dialog's
        // signal is then sent as if it had saved it.
        test::whenModalShown([&](QWidget* window) {
            auto* dialog = qobject_cast<Tnewoppty*>(window);
            QVERIFY(dialog);
            tag = dialog->Tag();
            addRow(f.db(), QStringLiteral("opportunity"),
                   {{QStringLiteral("optyID"), 6}, {QStringLiteral("custID"), 2},
                    {QStringLiteral("sellman"), QStringLiteral("张三")},
                    {QStringLiteral("state"), QStringLiteral("正进行")},
                    {QStringLiteral("lastdate"), day(1)}});
            emit dialog->opportunityInserted(6);
            // Read while the dialog is still open. The new contact date is one day after today, so
            // 6 comes before 1.
            listed = f.ids(c.DBGridEh7);
            // The dialog ends as rejected, yet 6 stays listed, so the refresh hangs on the signal
            // and not on the dialog's result.
            dialog->reject();
        });
        c.SpeedButton62->click();
        QCOMPARE(tag, 1);
        QCOMPARE(listed, (QList<qint64>{6, 1, 2, 3}));
        QCOMPARE(f.ids(c.DBGridEh7), (QList<qint64>{6, 1, 2, 3}));
    }
    {
        // Five rights are taken away: three console buttons become disabled, while the two for
        // printout and export disappear.
        OpportunityFixture f(without(allRights(), {"aa1", "aa2", "aa3", "print1", "excel1"}));
        QVERIFY(f.login());
        f.open("SpeedButton1");
        OpportunityConsole& c = f.console();
        QVERIFY(!c.SpeedButton59->isEnabled());
        QVERIFY(!c.SpeedButton62->isEnabled());
        QVERIFY(!c.SpeedButton60->isEnabled());
        QVERIFY(c.SpeedButton281->isEnabled()); // 状态更新 has no right of its own
        QVERIFY(c.BitBtn2->isHidden());
        QVERIFY(c.BitBtn1->isHidden());
        // The double click does not pass the disabled 开始销售; the handlers refuse when called.
        int started = 0;
        c.setStartSelling([&started] { ++started; });
        emit c.DBGridEh7->doubleClicked({});
        // A direct call goes round the disabled button, so each handler has to check the right
        // itself. The calls below do the same for adding, deleting, export and printout.
        c.SpeedButton59Click();
        QCOMPARE(started, 0);
        QVERIFY(!opensAModal([&c] { c.SpeedButton62Click(); }));
        c.SpeedButton60Click();
        // Not even the delete question may appear, and all five opportunities remain.
        QVERIFY(MessageBox::shown().isEmpty());
        QCOMPARE(opportunities::count(f.db(), "opportunity"), 5);
        // The count before the call is the baseline, so choosers opened earlier do not matter.
        const qsizetype asked = FileDialog::askedCaptions().size();
        c.BitBtn1Click();
        QCOMPARE(FileDialog::askedCaptions().size(), asked);
        QVERIFY(!opensAModal([&c] { c.BitBtn2Click(); }));
    }
}

void TestOpportunityConsole::printoutAndExport()
{
    OpportunityFixture f;
    QVERIFY(f.login());
    f.open("SpeedButton1");
    OpportunityConsole& c = f.console();
    c.PageControl13->setCurrentIndex(int(OpportunityPage::All));
    // The four opportunities of 张三, running and ended, are the rows of both the export and the
    // printout.
    QCOMPARE(f.list().count(), 4);
    QVERIFY(!c.BitBtn1->isHidden());

    // The export: nine captions, one text row per listed opportunity in the grid's order.
    QTemporaryDir dir;
    // The name has no ending; the export must add .xlsx, as the path read below shows.
    FileDialog::queueFileName(dir.filePath(QStringLiteral("商机")));
    c.BitBtn1->click();
    const QString path = dir.filePath(QStringLiteral("商机.xlsx"));
    const QList<QStringList> rows = readSheetRows(path);
    // One caption row and four opportunities.
    QCOMPARE(rows.size(), 5);
    QCOMPARE(rows.first(), (QStringList{"序号", "客户简称", "商机描述", "回访日期", "最近联系日期",
                                        "产品", "总金额", "销售进程", "跟踪人"}));
    // Dates come out as year-month-day and the amount without decimals or separators, all compared
    // as text.
    QCOMPARE(rows.at(1), (QStringList{"1", "华信科技", "华信机房网络改造", "2024-05-15", "2024-05-15",
                                      "交换机 x1", "128000", "02 初步接触", "张三"}));
    QCOMPARE(rows.at(4).mid(0, 3), (QStringList{"4", "南粤电子", "南粤生产线监控"}));

    // The printout through the preview, then as PDF and as a picture of its page.
    PreparedReport shown;
    test::whenModalShown([&shown](QWidget* window) {
        auto* preview = qobject_cast<ReportPreview*>(window);
        QVERIFY(preview);
        // The report is copied out before the preview closes, so the same pages can be written to
        // PDF afterwards.
        shown = preview->report();
        preview->closeButton->click();
    });
    c.BitBtn2->click();
    QCOMPARE(shown.pages.size(), 1);
    QCOMPARE(shown.page.orientation, QPageLayout::Landscape);
    // The text checks need an external tool and are skipped without it, so on such a machine only
    // page count and orientation are tested.
    if (havePdfToText()) {
        const QString pdf = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("opportunity_list.pdf"));
        ReportRenderer::writePdf(shown, pdf);
        const QString text = pdfText(pdf);
        // 309000 is 128000 + 35000 + 56000 + 90000. The 72000 of 李四 are not part of it, so the
        // total follows the listed rows.
        for (const char* part : {"商机列表", "打印日期：2024-05-15", "页码：1", "序号", "客户简称",
                                 "商机描述", "最近联系日期", "跟踪人", "华信机房网络改造", "南粤电子",
                                 "总记录数:4", "总金额:", "309000"})
            QVERIFY2(text.contains(QString::fromUtf8(part)), part);
        const QString shots = qEnvironmentVariable("ORBWELL_SHOTS");
        // The page picture is an extra for viewing; the result of the external program is not
        // checked.
        if (!shots.isEmpty())
            QProcess::execute(QStringLiteral("pdftoppm"),
                              {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"), pdf,
                               QDir(shots).filePath(QStringLiteral("opportunity_list"))});
    }

    // An empty list: the caption row only, and a printout with a zero count.
    test::type(c.Edit106, QStringLiteral("没有这个客户"));
    QCOMPARE(f.list().count(), 0);
    // This name already has its ending and is read back under the same name, so no second one may
    // be added.
    FileDialog::queueFileName(dir.filePath(QStringLiteral("none.xlsx")));
    c.BitBtn1->click();
    QCOMPARE(readSheetRows(dir.filePath(QStringLiteral("none.xlsx"))).size(), 1);
    // Prepared directly from the empty list, without a preview window, so the text can be examined
    // at once.
    const PreparedReport empty = ListReport::prepare(opportunityListPrintout(), f.list());
    QVERIFY(empty.textDump().contains(QStringLiteral("总记录数:0")));
}

// Every row combines an opener, a page and a state filter, so the total is tested under four
// different sets of conditions, each with more than one page of rows.
void TestOpportunityConsole::pagedListTotals_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("state"); // the 全部商机 page's state filter; empty: none
    QTest::newRow("own running") << "SpeedButton1" << int(OpportunityPage::Running) << QString();
    QTest::newRow("team running") << "SpeedButton134" << int(OpportunityPage::Running) << QString();
    QTest::newRow("all") << "SpeedButton1" << int(OpportunityPage::All) << QString();
    QTest::newRow("all ended") << "SpeedButton1" << int(OpportunityPage::All)
                               << QStringLiteral("已结束");
}

// Several pages of opportunities: the list opens paged, and its 总金额 is what its rows add up
// to, those not read yet included, under each view's own conditions.
void TestOpportunityConsole::pagedListTotals()
{
    QFETCH(QString, entry);
    QFETCH(int, page);
    QFETCH(QString, state);
    OpportunityFixture f;
    QVERIFY(f.login());
    // The ids start at 100, clear of the fixture's 1 to 5. Odd ones belong to 张三, and multiples of
    // 3 have ended. The narrowest view, his ended ones, takes one id in six: that is pageSize
    // rows, and with opportunity 4 one more, just enough to need a second page.
    for (qint64 id = 100; id < 100 + 6 * Dataset::pageSize; ++id)
        addRow(f.db(), QStringLiteral("opportunity"),
               {{QStringLiteral("optyID"), id},
                {QStringLiteral("custID"), id % 2 ? 1 : 4},
                {QStringLiteral("sellman"), id % 2 ? QStringLiteral("张三") : QStringLiteral("李四")},
                {QStringLiteral("state"), id % 3 ? QStringLiteral("正进行") : QStringLiteral("已结束")},
                {QStringLiteral("lastdate"), day(-int(id % 20))},
                {QStringLiteral("sellsum"), 1000.5 + double(id % 7) * 250.25}});
    // The temporary byte array lives until the call is over, so the pointer stays valid for
    // open().
    f.open(entry.toLatin1().constData());
    OpportunityConsole& c = f.console();
    c.PageControl13->setCurrentIndex(page);
    // Only the grid of the chosen page holds the shared list, as the comparison below confirms.
    DataGrid* grid = page == int(OpportunityPage::All) ? c.DBGridEh21 : c.DBGridEh7;
    if (!state.isEmpty())
        test::choose(c.ComboBox154, state);
    QCOMPARE(grid->dataModel(), &f.list());
    QVERIFY(f.list().isPaged());
    QVERIFY(f.list().count() > Dataset::pageSize);
    // The label is there at once, while the sum in column 3 may arrive later; that is why the last
    // check waits for it.
    QCOMPARE(grid->footerText(2), QStringLiteral("总金额:"));

    // The amounts are multiples of 0.25, which binary fractions hold exactly. For id 100, 100 % 7
    // is 2, giving 1000.5 + 500.5 = 1501. The order of adding therefore cannot change the result.
    long double sum = 0;
    for (int row = 0; row < f.list().count(); ++row) {
        // With a state filter, each row must satisfy it, including those past the first page.
        if (!state.isEmpty())
            QCOMPARE(f.list().fieldValue(row, QStringLiteral("state")).toString(), state);
        sum += f.list().fieldValue(row, QStringLiteral("sellsum")).toDouble();
    }
    // Read beside the window: shown once it has come.
    QTRY_COMPARE(grid->footerText(3), numberText(double(sum)));
}

ORB_TEST(TestOpportunityConsole)
} // namespace tst_opportunity_console
#include "tst_opportunity_console.moc"
