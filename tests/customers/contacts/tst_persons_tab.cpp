// The customer console's tab 联系人 offscreen, logged in as a rep of a small company: the default
// listing of both views with its grid, the search, 添加 / 修改 / 删除 through the person dialog and
// the confirmation, the double click, and a screenshot.

#include "app/Modules.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/Tmain.h"
#include "customers/console/CustomerConsole.h"
#include "customers/contacts/PersonsTab.h"
#include "customers/contacts/Taddperson.h"
#include "customers/contacts/Tnewcontact.h"
#include "customers/contacts/tst_contacts_fixture.h"
#include "platform/BrowserPane.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Colours.h"
#include "platform/ui/MessageBox.h"
#include "support/GuiTestBase.h"
#include "support/ModalDialogs.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"
#include "support/UserInput.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace tst_persons_tab {

using namespace orb;
using namespace orb::test;
using namespace orb::test::contacts;

namespace {

// Carries one test's whole program: a test database with the small company, the main window on top
// of it, and short ways to the parts the tests touch. The order of use is fixed: construct, log in
// as zhang, open a view with showTab, then press buttons and compare names(). The tests read
// results twice, through the grid and through the database, so a list that was not refreshed and a
// row that was not written both show up. Each test builds its own fixture, so rows added in one do
// not reach the next.
class TabFixture {
public:
    TabFixture()
    {
        // Switched on before the windows are built and, in the destructor, off only after they are
        // gone, so no browser pane of this program lives outside test mode.
        BrowserPane::setTestMode(true);
        gui_ = std::make_unique<GuiTestBase>();
        // Before login the rows go in through the test's own connection; db() below uses the
        // program's connection and is for use after login.
        Database& db = gui_->database().db();
        addCompany(db, QStringLiteral("个人"), allRights());
        enableLogin(db, QStringLiteral("zhang"));
        // Her telephone contains 5550 while 王建国's 010-62345678 does not, which is what lets the
        // searches below single her out. She is the sixth person in the table, so the next one
        // added becomes number 7.
        addPerson(db, zhangCustomer, QStringLiteral("周小红"), QStringLiteral("010-55501234"),
                  {{QStringLiteral("keytitle"), QStringLiteral("采购")},
                   {QStringLiteral("mobile"), QStringLiteral("13600000000")},
                   {QStringLiteral("remark"), QStringLiteral("周三下午在办公室")}});
        // The list of shown messages is static and outlives a fixture; emptied here, the counts in
        // each test start from zero.
        MessageBox::clearShown();
    }
    ~TabFixture()
    {
        gui_.reset();
        BrowserPane::setTestMode(false);
    }

    bool login() { return gui_->login(QStringLiteral("zhang"), QStringLiteral("secret")); }
    Tmain& main() { return gui_->mainWindow(); }
    CustomerConsole& console() { return *gui_->modules().customerConsole; }
    PersonsTab& tab() { return *gui_->modules().persons; }
    Dataset& list() { return gui_->dataModule1().ADOQuery8(); }
    // Dereferences the program's connection, so it may be called only once login has succeeded.
    Database& db() { return *gui_->dataModule1().ADOConnection1(); }
    void open(const char* entry) { main().findChild<QToolButton*>(QLatin1String(entry))->click(); }
    // Opens the console in a view and shows the tab 联系人.
    void showTab(const char* entry)
    {
        open(entry);
        // The cast relies on the values of ConsoleTab being the page indexes of PageControl4.
        console().PageControl4->setCurrentIndex(int(ConsoleTab::Persons));
    }

    // The names the grid shows, top to bottom.
    QStringList names()
    {
        // Walks the rows as the grid orders them and maps each through sourceRow to its row in the
        // dataset. Reading with fieldValue by row leaves the current row where it was, so calling
        // this between two clicks does not change what the second one acts on.
        QStringList out;
        DataGrid* grid = tab().DBGridEh38;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            out << list().fieldValue(grid->sourceRow(row), QStringLiteral("ctcname")).toString();
        return out;
    }

private:
    std::unique_ptr<GuiTestBase> gui_;
};

} // namespace

class TestPersonsTab : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listingAndSearch();
    void addEditDelete();
    void doubleClickOpensThePlatform();
    void quickButtonOpensTheContactWindow();
    void screenshot();
};

// Goes from the personal view to the team view and back out of the tab, searching in each. The
// expected names differ at every step, so a list left over from the step before cannot pass.
void TestPersonsTab::listingAndSearch()
{
    TabFixture f;
    QVERIFY(f.login());
    PersonsTab& t = f.tab();
    f.showTab("SpeedButton_a2");
    QCOMPARE(f.names(), (QStringList{QStringLiteral("王建国"), QStringLiteral("周小红")}));

    // The grid: its columns, widths, colours, frozen columns and footers.
    DataGrid* grid = t.DBGridEh38;
    // Compares addresses: the grid shows ADOQuery8 itself, so what list() reads is what the grid
    // displays.
    QCOMPARE(grid->dataModel(), &f.list());
    QStringList titles;
    QList<int> widths;
    for (const GridColumn& c : grid->columns()) {
        titles << c.title;
        widths << c.width;
    }
    QCOMPARE(titles, (QStringList{"序号", "联系人", "客户全称", "职务", "电话", "手机", "传真",
                                  "email", "备注"}));
    QCOMPARE(widths, (QList<int>{40, 69, 150, 65, 100, 100, 100, 150, 300}));
    QVERIFY(grid->columns().first().rowNumber);
    QVERIFY(!grid->columns().first().titleButton);
    QCOMPARE(grid->columns().at(2).background, colourFromBgr(13630462));
    QCOMPARE(grid->frozenColumns(), 3);
    QCOMPARE(grid->footerText(0), QStringLiteral("记录:"));
    // The footer counts the listed rows, here the two persons of the personal view.
    QCOMPARE(grid->footerText(1), QStringLiteral("2"));
    // Indexes start at 0, so this is 周小红's row under 客户全称: the name of the customer she belongs
    // to, not a column of her own.
    QCOMPARE(grid->model()->index(1, 2).data().toString(), QStringLiteral("北京华信科技有限公司"));

    // 查询 narrows by the telephone; the console's query empties the strip and lists all again.
    t.Edit127->setText(QStringLiteral("5550"));
    // 5550 is found in the middle of 010-55501234, so the search matches a part of the number and
    // not only its beginning.
    t.SpeedButton_findperson->click();
    QCOMPARE(f.names(), QStringList{QStringLiteral("周小红")});
    f.console().SpeedButton27->click();
    QCOMPARE(t.Edit127->text(), QString());
    QCOMPARE(f.names().size(), 2);

    // The team view: the persons of the group A/X's customers.
    f.showTab("SpeedButton_f2b");
    QCOMPARE(f.console().activeTab(), ConsoleTab::Persons);
    QCOMPARE(f.names(), (QStringList{QStringLiteral("王建国"), QStringLiteral("李明"),
                                     QStringLiteral("周小红")}));
    t.Edit125->setText(QStringLiteral("东方"));
    t.SpeedButton_findperson->click();
    QCOMPARE(f.names(), QStringList{QStringLiteral("李明")});

    // 查询 acts only while its tab is in front.
    f.console().PageControl4->setCurrentIndex(int(ConsoleTab::Potential));
    // The statement is kept as well as the names: a query for 华信 would change the text of the SQL
    // even if the rows happened to stay.
    const QString before = f.list().sql();
    t.Edit125->setText(QStringLiteral("华信"));
    t.SpeedButton_findperson->click();
    QCOMPARE(f.list().sql(), before);
    QCOMPARE(f.names(), QStringList{QStringLiteral("李明")});
    QVERIFY(MessageBox::shown().isEmpty());
}

// Follows the number of persons through the table: 6 at the start, 7 after 添加, still 7 after 修改
// and a refused 删除, 6 after the confirmed one. Between the steps the search texts stay in the
// strip on purpose, because each button treats them differently.
void TestPersonsTab::addEditDelete()
{
    TabFixture f;
    QVERIFY(f.login());
    PersonsTab& t = f.tab();
    f.showTab("SpeedButton_a2");

    // 添加 with a search standing, the list sorted by id downwards: the new person gets a fresh
    // id, and the whole scope shows again with the search texts kept.
    t.Edit126->setText(QStringLiteral("王"));
    t.SpeedButton_findperson->click();
    QCOMPARE(f.names(), QStringList{QStringLiteral("王建国")});
    QVERIFY(f.list().sortBy(QStringLiteral("ctcID"), Qt::DescendingOrder));
    // The handler is set before the click, because the click opens a modal dialog and comes back
    // only when that is closed.
    whenModalShown([](QWidget* window) {
        auto* d = qobject_cast<Taddperson*>(window);
        // On a failure QVERIFY returns from the handler, so the null pointer is not used further
        // down.
        QVERIFY(d);
        // Tag tells the dialog its task: 1 to add a person, 2 in the handler further down to
        // change one.
        QCOMPARE(d->Tag(), 1);
        QCOMPARE(d->Label_scope->text(), QStringLiteral("1"));
        d->Edit1->setText(QStringLiteral("郑工"));
        choose(d->ComboBox2, QStringLiteral("北京华信科技有限公司"));
        d->SpeedButton1->click();
    });
    t.SpeedButton_addperson->click();
    // Only one row was listed, but six were stored: the id 7 follows the whole table and not the
    // narrowed list.
    QCOMPARE(value(f.db(), QStringLiteral("ctcperson"), QStringLiteral("ctcname"),
                   QStringLiteral("ctcID"), 7)
                 .toString(),
             QStringLiteral("郑工"));
    QCOMPARE(count(f.db(), QStringLiteral("ctcperson")), 7);
    // 周小红 and 郑工 do not contain 王, so their presence shows that the list was opened without the
    // search although its text is still in Edit126.
    QCOMPARE(f.names(), (QStringList{QStringLiteral("王建国"), QStringLiteral("周小红"),
                                     QStringLiteral("郑工")}));
    QCOMPARE(t.Edit126->text(), QStringLiteral("王"));

    // 修改 with a search standing: the list keeps the search.
    t.Edit126->clear();
    t.Edit127->setText(QStringLiteral("5550"));
    t.SpeedButton_findperson->click();
    whenModalShown([](QWidget* window) {
        auto* d = qobject_cast<Taddperson*>(window);
        QVERIFY(d);
        QCOMPARE(d->Tag(), 2);
        QCOMPARE(d->Edit1->text(), QStringLiteral("周小红"));
        QCOMPARE(d->ComboBox1->currentText(), QStringLiteral("采购"));
        QCOMPARE(d->ComboBox2->currentText(), QStringLiteral("北京华信科技有限公司"));
        // The new number 010-55501999 still contains 5550, so she remains in the list when it is
        // refreshed with the same search.
        d->Edit2->setText(QStringLiteral("010-55501999"));
        d->SpeedButton1->click();
    });
    t.SpeedButton_modperson->click();
    QCOMPARE(f.names(), QStringList{QStringLiteral("周小红")});
    QCOMPARE(f.list().field(QStringLiteral("tel")).toString(), QStringLiteral("010-55501999"));

    // 删除 asks first; No keeps the person, Yes deletes the current row only.
    t.SpeedButton_findperson->click();
    MessageBox::clearShown();
    // The answer is queued first, as the message box takes it during the click.
    MessageBox::queueAnswer(MessageBox::Answer::No);
    t.SpeedButton_delperson->click();
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().first().text, QStringLiteral("确定要删除当前联系人吗？"));
    QCOMPARE(MessageBox::shown().first().caption, QStringLiteral("删除记录"));
    QCOMPARE(MessageBox::shown().first().icon, MessageBox::Icon::Warning);
    QCOMPARE(count(f.db(), QStringLiteral("ctcperson")), 7);
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    t.SpeedButton_delperson->click();
    QCOMPARE(count(f.db(), QStringLiteral("ctcperson")), 6);
    // The search 5550 still stands and matched nobody but her, so the refreshed list is empty; 王建国
    // and 郑工 remain in the table.
    QVERIFY(f.names().isEmpty());

    // An empty list: 修改 opens nothing, 删除 deletes nothing.
    int opened = 0;
    QTimer guard;
    // Should a dialog open after all, its own event loop still serves this timer, which closes it
    // and counts it. The test then fails on the count instead of hanging in the click.
    QObject::connect(&guard, &QTimer::timeout, [&opened] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ++opened;
            modal->close();
        }
    });
    guard.start(10);
    t.SpeedButton_modperson->click();
    // Fifty milliseconds leave room for several rounds of the 10 ms timer, so a dialog shown a
    // little later is counted too.
    QTest::qWait(50);
    QCOMPARE(opened, 0);
    // Yes is queued so that a question, if one came, would be agreed to: the unchanged count then
    // comes from there being no current row and not from a missing answer.
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    t.SpeedButton_delperson->click();
    QCOMPARE(count(f.db(), QStringLiteral("ctcperson")), 6);
}

void TestPersonsTab::doubleClickOpensThePlatform()
{
    TabFixture f;
    QVERIFY(f.login());
    int platforms = 0;
    // A counter takes the place of the real platform, so the test sees that the double click asks
    // for it once without opening it.
    f.console().setContactPlatformOpener([&platforms] { ++platforms; });
    f.showTab("SpeedButton_a2");
    DataGrid* grid = f.tab().DBGridEh38;
    // Row 1, column 1 is 周小红's name. visualRect gives viewport coordinates, which is why the mouse
    // events go to the viewport and not to the grid.
    const QRect cell = grid->visualRect(grid->model()->index(1, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(platforms, 1);
    QCOMPARE(f.list().field(QStringLiteral("ctcname")).toString(), QStringLiteral("周小红"));
}

void TestPersonsTab::quickButtonOpensTheContactWindow()
{
    TabFixture f;
    QVERIFY(f.login());
    int tag = 0;
    // The tag is copied out and checked after the click. It would still be 0 if no window had
    // come, so the last comparison also proves that the handler ran.
    whenModalShown([&tag](QWidget* window) {
        auto* w = qobject_cast<Tnewcontact*>(window);
        QVERIFY(w);
        tag = w->Tag();
        w->SpeedButton55->click();
    });
    f.main().SpeedButton244->click();
    QCOMPARE(tag, 3);
}

void TestPersonsTab::screenshot()
{
    TabFixture f;
    QVERIFY(f.login());
    f.showTab("SpeedButton_f2b");
    // The second of the three persons in the team view, so the picture shows a current row that is
    // not simply the first.
    f.list().setCurrentRow(1);
    QTest::qWait(100); // the layout settles
    const QString path =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("console_persons.png"));
    QVERIFY(f.main().grab().save(path));
    // A saved file can still hold next to nothing; the lower bound on its size catches an image
    // without the window's content.
    QVERIFY(QFileInfo(path).size() > 10000);
}

ORB_TEST(TestPersonsTab)
} // namespace tst_persons_tab
#include "tst_persons_tab.moc"
