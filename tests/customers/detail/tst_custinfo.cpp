// The customer detail window offscreen, logged in as a rep of a small company: the mode table and
// the openers, loading page 0 with captions and value lists, the page lists, the small field
// behaviours, the key man's numbers from the person dialog, 保存, the hand-over pick, the list
// pages' dialogs and deletes, and screenshots of pages 0 and 4 and after a save.

#include "app/Modules.h"
#include "core/data/TDataModule1.h"
#include "core/handover/Handover.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "customers/contacts/TcontactmanForm.h"
#include "customers/contacts/tst_contacts_fixture.h"
#include "customers/detail/Tcustinfo.h"
#include "customers/records/CustomerService.h"
#include "platform/Clock.h"
#include "platform/Shell.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/DateButton.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/MessageBox.h"
#include "support/Builders.h"
#include "support/GuiTestBase.h"
#include "support/LoopbackProxy.h"
#include "support/ModalDialogs.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"
#include "support/UserInput.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace tst_custinfo {

using namespace orb;
using namespace orb::test;
using namespace orb::test::contacts;

namespace {


// Runs `open`; a detail window it shows modally is inspected by `look` and closed. Returns how
// many windows were shown.
int openAndClose(const std::function<void()>& open,
                 const std::function<void(Tcustinfo&)>& look = {})
{
    // The count is raised from inside the timer, while open() is still blocked in the window's
    // modal loop. When open() shows nothing, no event loop runs here, the timer does not fire and
    // the result is 0.
    int shown = 0;
    QTimer poll;
    poll.setInterval(10);
    // The lambda captures locals by reference. That holds because poll is local too, so the
    // connection ends with this call.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* window = qobject_cast<Tcustinfo*>(QApplication::activeModalWidget())) {
            ++shown;
            // A QCOMPARE or QVERIFY that fails inside look returns from look alone, so the
            // reject() below still runs and a failed check does not leave the test hanging in the
            // modal loop.
            if (look)
                look(*window);
            // Ends the modal loop that open() is waiting in. Without it open() would not return.
            window->reject();
        }
    });
    poll.start();
    open();
    return shown;
}

// Holds one complete program instance over a seeded test database. Construct it, optionally add
// rows or a relay, call login(), and only then ask for a window: the window is built from the data
// module and main window of the running program. Tests declare the fixture before any window, so
// windows are destroyed first.
class DetailFixture {
public:
    // Seeds everything before anyone logs in. The customer's text values carry stray blanks at the
    // front or the back, and loading() expects the same values without them, so the blanks must
    // survive any tidying of this list.
    DetailFixture()
    {
        gui_ = std::make_unique<GuiTestBase>();
        Database& db = gui_->database().db();
        addCompany(db, QStringLiteral("个人"), allRights());
        enableLogin(db, QStringLiteral("zhang"));
        // The placeholders are filled by position: the values follow the order of the columns, and
        // the customer's id comes last for the WHERE clause. A column added to the statement needs
        // its value at the same place in the list.
        db.exec(QStringLiteral(
                    "UPDATE customer SET namefull = ?, nameshort = ?, keytitle = ?, city = ?, "
                    "calling = ?, postcode = ?, website = ?, address = ?, field1 = ?, field2 = ?, "
                    "field3 = ?, relation = ?, sort = ?, followstep = ?, followset = ?, "
                    "collectdate = ?, collectman = ?, devpdate = ?, devpman = ?, backdate = ?, "
                    "lastman = ?, add2 = ?, devpsay = ?, clue1 = ?, clue2 = ?, clue12 = ?, "
                    "resume = ? WHERE custID = ?"),
                {QStringLiteral(" 北京华信科技有限公司 "), QStringLiteral("华信科技 "),
                 QStringLiteral(" 总经理"), QStringLiteral("北京 "), QStringLiteral(" 软件"),
                 QStringLiteral("100080 "), QStringLiteral(" www.example.com "),
                 QStringLiteral("海淀区中关村大街1号 "), QStringLiteral(" 大型"),
                 QStringLiteral("华北 "), QStringLiteral(" A级"), QStringLiteral("潜在客户 "),
                 QStringLiteral(" 重点"), QStringLiteral("02 初步接触 "), QStringLiteral("系统默认"),
                 QDate(2024, 1, 2), QStringLiteral("李四"), QDate(2024, 2, 3), QStringLiteral("张三"),
                 QDate(2024, 6, 1), QStringLiteral("王五"), QStringLiteral("ERP, CRM "),
                 QStringLiteral(" 展会认识 "), QStringLiteral(" 网络 "), QStringLiteral("朋友介绍"),
                 QStringLiteral("线索十二"), QStringLiteral(" 软件公司\n二百人 "), zhangCustomer});
        // Each region carries a parent area as its last argument. The window is expected to show
        // the regions as one flat list of trimmed, distinct entries, which loading() checks.
        addOption(db, QStringLiteral("地区"), QStringLiteral("北京"), QStringLiteral("华北"));
        addOption(db, QStringLiteral("地区"), QStringLiteral("上海"), QStringLiteral("华东"));
        addOption(db, QStringLiteral("相关行业"), QStringLiteral("软件"));
        addOption(db, QStringLiteral("客户分类"), QStringLiteral("重点"));
        // Freezes the program's time at ten in the morning of the tests' own today(), so dates the
        // window fills in by itself can be compared exactly.
        Clock::setFixed(QDateTime(today(), QTime(10, 0)));
        // The message and shell records are static and outlive a fixture, so whatever the setup
        // left in them is dropped before the test body starts.
        MessageBox::clearShown();
        Shell::clearRecorded();
    }

    bool login() { return gui_->login(QStringLiteral("zhang"), QStringLiteral("secret")); }
    // Has to be called before login(), as the server-gone test does, so that the connection the
    // program opens at login runs through the proxy and can be cut later.
    std::unique_ptr<LoopbackProxy> relayLogins() { return gui_->relayLogins(); }
    // The test's own connection, which no relay of the program's holds.
    Database& direct() { return gui_->database().db(); }
    Tmain& main() { return gui_->mainWindow(); }
    TDataModule1& data() { return gui_->dataModule1(); }
    // Gives the program's connection once there is one and the test's own connection before that,
    // so the same helper calls work on both sides of login(). With a relay in place the two
    // differ: this one fails after a cut, while direct() keeps working.
    Database& db()
    {
        Database* program = gui_->dataModule1().ADOConnection1();
        return program ? *program : gui_->database().db();
    }
    // Built anew on each call from the current context and the main window's navigator, so openers
    // and removers a test registers there are the ones the window uses.
    CustinfoContext context() { return custinfoContext(gui_->context(), main().navigator()); }
    // Three captioned user fields (the second without a value list) and two captioned clues.
    void captionSome()
    {
        // The captions sit side by side in one row of fieldinfo, so the old row has to go before
        // the new one is added. The value lists in fielditem are not emptied, so a second call
        // adds their rows again.
        db().exec(QStringLiteral("DELETE FROM fieldinfo"));
        // The caption of c2 is padded with blanks on purpose: captionsAndRights() expects it
        // trimmed on the label.
        addRow(db(), QStringLiteral("fieldinfo"),
               {{QStringLiteral("c1"), QStringLiteral("规模")}, {QStringLiteral("c2"), QStringLiteral(" 区域 ")},
                {QStringLiteral("c3"), QStringLiteral("级别")}, {QStringLiteral("m1"), QStringLiteral("来源")},
                {QStringLiteral("m2"), QStringLiteral("渠道")}});
        // Padded as well. The drop-down must offer the trimmed value, and that value must match
        // the one stored in the customer's field1.
        addRow(db(), QStringLiteral("fielditem"), {{QStringLiteral("fieldname"), QStringLiteral("c1")},
                                                   {QStringLiteral("fielditem"), QStringLiteral(" 大型 ")}});
        addRow(db(), QStringLiteral("fielditem"), {{QStringLiteral("fieldname"), QStringLiteral("c1")},
                                                   {QStringLiteral("fielditem"), QStringLiteral("小型")}});
        addRow(db(), QStringLiteral("fielditem"), {{QStringLiteral("fieldname"), QStringLiteral("m1")},
                                                   {QStringLiteral("fielditem"), QStringLiteral("展会")}});
    }
    // Shows the window without a modal loop, so the test goes on driving it directly. The caller
    // owns it and has to let it go before the fixture, since it is handed the fixture's main
    // window.
    std::unique_ptr<Tcustinfo> window(qint64 custID = zhangCustomer,
                                      CustomerDetailMode mode = CustomerDetailMode::Console)
    {
        auto w = std::make_unique<Tcustinfo>(context(), mode, custID, &main());
        w->show();
        return w;
    }

private:
    // Owns the test database, the main window and the data module that the accessors above hand
    // out by reference, so those references end with the fixture.
    std::unique_ptr<GuiTestBase> gui_;
};

// A dialog a list page opened: its name, mode, the window that opened it and the id of the page
// list's current row as the dialog found it.
struct Opened {
    QString dialog;
    int tag = 0;
    // Set to -1 when the owner passed to the opener was not a customer detail window.
    qint64 custID = 0;
    // Stays 0 when no open list with the dialog's key column has a current row.
    qint64 currentId = 0;
};

// Registers openers that only record, in place of the dialogs of the list pages.
QList<Opened>& recordDialogs(DetailFixture& f)
{
    // Static so that the returned reference and the openers, which append to it after this
    // function has returned, stay valid. It is cleared on each call, because otherwise the
    // openings of an earlier data row would be counted again.
    static QList<Opened> opened;
    opened.clear();
    struct Dialog {
        const char* name;
        const char* key;
    };
    // Pairs each dialog with the key column of the list it works on. The opener uses the key to
    // find which list to read the current row from.
    const Dialog dialogs[] = {{"TcontactmanForm", "ctcID"}, {"Tnewcontact1", "contactID"},
                              {"Tcontactform", "contactID"}, {"Tnewoppty1", "optyID"},
                              {"Toppmodform", "optyID"},    {"Tneworder", "orderID"},
                              {"Torder", "orderID"}};
    TDataModule1& data = f.data();
    for (const Dialog& d : dialogs) {
        const QString name = QString::fromLatin1(d.name);
        const QString key = QString::fromLatin1(d.key);
        // The name and key are captured by value because they belong to one turn of the loop. The
        // data module is captured by reference and lives as long as the fixture whose navigator
        // holds the opener.
        f.main().navigator().setDialogOpener(name, [name, key, &data](QWidget* owner, int tag) {
            auto* window = qobject_cast<Tcustinfo*>(owner);
            // The queries behind the person, contact, opportunity and order pages, in that order.
            Dataset* lists[] = {&data.ADOQuery28(), &data.ADOQuery25(), &data.ADOQuery26(),
                                &data.ADOQuery27()};
            qint64 current = 0;
            // Pages that were not entered have closed queries, which are skipped, as are lists
            // without the key or without a current row. Should two lists match, the later one in
            // the array wins, which matters when a table also carries the key of another.
            for (Dataset* list : lists) {
                if (list->isOpen() && list->hasField(key) && list->currentRow() >= 0)
                    current = list->field(key).toLongLong();
            }
            opened.append({name, tag, window ? window->customerId() : -1, current});
        });
    }
    return opened;
}

// Returns the new orderID. The order number is made from the customer's id, so customer 2 gets D-2
// for each of its orders. Two orders of one customer share a number, and tests have to tell them
// apart by orderID.
qint64 addOrder(Database& db, qint64 custID)
{
    return addRow(db, QStringLiteral("orders"),
                  {{QStringLiteral("custID"), custID}, {QStringLiteral("orderno"), QStringLiteral("D-%1").arg(custID)}});
}

// Reads one customer column as text: a date in the form the window shows, such as 2024-07-01,
// anything else trimmed. Because of the trimming it cannot show that blanks were removed on
// saving, and as text it does not tell null from empty. Tests that need either read the value
// directly.
QString stored(Database& db, const char* column, qint64 custID = zhangCustomer)
{
    // `column` is one of the fixed names of these tests.
    const QVariant value = db.scalar(
        QStringLiteral("SELECT %1 FROM customer WHERE custID = ?").arg(QLatin1String(column)), {custID});
    return value.typeId() == QMetaType::QDate ? dateText(value.toDate()) : value.toString().trimmed();
}

// Reads through the grid's model rather than the dataset, so the result is what the user sees: in
// the displayed order, with running numbers and formatted values.
QStringList gridColumnTexts(DataGrid& grid, int column)
{
    QStringList texts;
    for (int row = 0; row < grid.model()->rowCount(); ++row)
        texts.append(grid.model()->index(row, column).data().toString());
    return texts;
}

} // namespace

// Each slot builds its own DetailFixture, so no test depends on rows another one left. What is
// shared is static: the recorded messages, the recorded shell calls and the fixed clock. A slot
// ending in _data supplies the rows for the slot of the same name, which then runs once for each
// row. As the class with Q_OBJECT lives in a .cpp file, its moc output has to be included at the
// end.
class TestCustinfo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void modes_data();
    void modes();
    void refusedOpenings();
    void listOpeners();
    void loading();
    void captionsAndRights();
    void pages();
    void smallBehaviours();
    void website();
    void screenshots();
    void save();
    void repick_data();
    void repick();
    void listDialogs_data();
    void listDialogs();
    void newOpportunityThenSave();
    void contactDeletesThenSave();
    void aSaveOnAServerGoneIsToldOnce_data();
    void aSaveOnAServerGoneIsToldOnce();
    void personDialogs();
    void opportunityDelete();
    void orderDeletes();
    void registeredRemovers_data();
    void registeredRemovers();
    void emptyLists();
};

// Qt Test calls this before each test function and again before each data row, so a message from
// one row cannot satisfy or spoil a check in the next.
void TestCustinfo::init()
{
    MessageBox::clearShown();
    Shell::clearRecorded();
}

// Describes the mode table as data: modes 5, 7 and 8 show the customer without letting it be
// saved, the other seven of the ten let it be saved.
void TestCustinfo::modes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("saves");
    for (int mode = 1; mode <= 10; ++mode) {
        QTest::addRow("mode %d", mode) << mode << (mode != 5 && mode != 7 && mode != 8);
    }
}

// Opens the window modally in one mode through the public opener and inspects it while it is up.
// The count of 1 at the end matters: without it a window that did not appear would pass, since the
// checks inside the lambda would simply not run.
void TestCustinfo::modes()
{
    QFETCH(int, mode);
    QFETCH(bool, saves);
    DetailFixture f;
    QVERIFY(f.login());
    // The id arrives as text, here with blanks around it. The checks below expect it to be read as
    // customer 2 and shown trimmed.
    const int shown = openAndClose(
        [&] { openCustinfo(&f.main(), f.context(), CustomerDetailMode(mode), QStringLiteral(" 2 ")); },
        [&](Tcustinfo& w) {
            QCOMPARE(w.Tag(), mode);
            QCOMPARE(w.windowTitle(), QStringLiteral("Tessaly电话销售系统 ZELVO!"));
            QCOMPARE(w.Label1->text(), QStringLiteral("客户详细信息"));
            QCOMPARE(w.size(), scaledWindowSize({795, 566}, &w));
            // The label carries the customer's id as text but is not shown to the user, hence the
            // check that it is hidden.
            QCOMPARE(w.Label184->text(), QStringLiteral("2"));
            QVERIFY(w.Label184->isHidden());
            QCOMPARE(w.customerId(), 2);
            QCOMPARE(w.fullName(), QStringLiteral("上海东方贸易有限公司"));
            // The save button is the one control in this test whose state depends on the mode.
            QCOMPARE(w.SpeedButton1->isEnabled(), saves);
            // Everything else as in any mode.
            QVERIFY(w.Edit1->isEnabled() && !w.Edit1->isReadOnly());
            QVERIFY(w.contacts.add->isEnabled() && w.contacts.remove->isEnabled());
            QVERIFY(w.SpeedButton10->isEnabled());
        });
    QCOMPARE(shown, 1);
    QVERIFY(MessageBox::shown().isEmpty());
}

// Covers the ways of opening that must end without a window. openAndClose() returning 0 proves
// that no window appeared, and the recorded messages tell a refusal with a word from a silent one.
void TestCustinfo::refusedOpenings()
{
    DetailFixture f;
    QVERIFY(f.login());
    // In modes 1 to 3 a blank id is answered with a message. It is cleared on each turn so that
    // the text seen belongs to this mode.
    for (int mode = 1; mode <= 3; ++mode) {
        MessageBox::clearShown();
        QCOMPARE(openAndClose([&] {
                     QVERIFY(!openCustinfo(&f.main(), f.context(), CustomerDetailMode(mode), " "));
                 }),
                 0);
        QCOMPARE(lastMessage(), QStringLiteral("没有客户。"));
    }
    // The list openers have a row or open nothing, without a word.
    MessageBox::clearShown();
    QCOMPARE(openAndClose([&] {
                 openCustinfo(&f.main(), f.context(), CustomerDetailMode::TeamMonitor, {});
             }),
             0);
    QVERIFY(MessageBox::shown().isEmpty());
    // A customer deleted since the list was read.
    QCOMPARE(openAndClose([&] {
                 // The id 99 is well formed but belongs to no customer, so the refusal has to come
                 // from looking the customer up. It has its own message, different from the one
                 // for a missing id.
                 QVERIFY(!openCustinfo(&f.main(), f.context(), CustomerDetailMode::Console, "99"));
             }),
             0);
    QCOMPARE(lastMessage(), QStringLiteral("客户已不存在。"));
}

// Goes through the navigator as menus and lists do, so it tests where each mode gets its customer
// from: the customer list, the hand-over list or the contact platform.
void TestCustinfo::listOpeners()
{
    DetailFixture f;
    QVERIFY(f.login());
    Navigator& navigator = f.main().navigator();
    // Mode 4 with an empty customer list opens nothing.
    f.data().ADOQuery2().open(QStringLiteral("SELECT * FROM customer WHERE custID = -1"));
    QCOMPARE(openAndClose([&] { QVERIFY(navigator.openDialog("Tcustinfo", &f.main(), 4)); }), 0);
    QVERIFY(MessageBox::shown().isEmpty());
    // Modes 4 to 9 take the list's current row.
    f.data().ADOQuery2().open(QStringLiteral("SELECT * FROM customer ORDER BY custID"));
    // Rows count from 0, so 2 is the third customer in id order.
    f.data().ADOQuery2().setCurrentRow(2);
    // Written by each inspection below. Consecutive openings expect different customers, so a
    // value left from the one before cannot pass.
    qint64 seen = 0;
    QCOMPARE(openAndClose([&] { navigator.openDialog("Tcustinfo", &f.main(), 7); },
                          [&](Tcustinfo& w) { seen = w.customerId(); }),
             1);
    QCOMPARE(seen, wangCustomer);
    // Mode 10 takes the hand-over list's current row, whatever the customer list holds.
    addRow(f.db(), QStringLiteral("custchange"), {{QStringLiteral("custID"), zhaoCustomer},
                                                 {QStringLiteral("changestate"), QStringLiteral("申请")}});
    // The customer list still stands on another customer here. If mode 10 read that list instead,
    // the comparison with the hand-over customer would fail.
    f.data().ADOQuery34().open(QStringLiteral("SELECT * FROM custchange"));
    QCOMPARE(openAndClose([&] { navigator.openDialog("Tcustinfo", &f.main(), 10); },
                          [&](Tcustinfo& w) {
                              seen = w.customerId();
                              QVERIFY(w.SpeedButton1->isEnabled());
                          }),
             1);
    QCOMPARE(seen, zhaoCustomer);
    // Mode 1: the contact platform's customer; none yet gives the message.
    QCOMPARE(openAndClose([&] { navigator.openDialog("Tcustinfo", &f.main(), 1); }), 0);
    QCOMPARE(lastMessage(), QStringLiteral("没有客户。"));
    // Stands in for an open contact platform. Until this source is set, mode 1 has no customer,
    // which the check just before relies on.
    f.main().setContactPlatformSource([] {
        ContactPlatformContext platform;
        platform.custID = liCustomer;
        return platform;
    });
    QCOMPARE(openAndClose([&] { navigator.openDialog("Tcustinfo", &f.main(), 1); },
                          [&](Tcustinfo& w) { seen = w.customerId(); }),
             1);
    QCOMPARE(seen, liCustomer);
}

// Compares the freshly loaded window with the seeded customer, field by field. It also checks what
// must not happen while loading: putting the stored region into its box must not be taken for a
// user's choice and set off the hand-over rules.
void TestCustinfo::loading()
{
    DetailFixture f;
    QVERIFY(f.login());
    // A hand-over rule on 地区 would move the customer to 赵六 if a pick ran while loading.
    addCustomerRule(f.db(), 1, QStringLiteral("全部"), QStringLiteral("地区"), QStringLiteral("北京"),
                    QStringLiteral("赵六"));
    // Together with the rule before, both regions of the list lead to the same other rep.
    // Whichever of them an unwanted pick used, the tracking rep would change and the check on
    // ComboBox4 would fail.
    addCustomerRule(f.db(), 2, QStringLiteral("全部"), QStringLiteral("地区"), QStringLiteral("上海"),
                    QStringLiteral("赵六"));
    // A curve of the logged-in rep. With it ComboBox9 is expected to hold two entries, the new one
    // at index 1.
    addCurve(f.db(), 50, QStringLiteral("快速"), QStringLiteral("张三"), 1);
    auto w = f.window();
    QCOMPARE(w->PageControl1->currentIndex(), 0);
    QCOMPARE(w->PageControl1->count(), 7);
    // These expected texts are written out trimmed, and some of them, like the key man's phone
    // numbers, come from the base data rather than from the fixture's update.
    const std::pair<QLineEdit*, const char*> edits[] = {
        {w->Edit1, "北京华信科技有限公司"}, {w->Edit2, "华信科技"}, {w->Edit3, "王建国"},
        {w->Edit17, "010-62345678"}, {w->Edit4, "010-62345678-8"}, {w->Edit25, "13900000001"},
        {w->Edit23, "100080"}, {w->Edit18, "info1@example.cn"}, {w->Edit20, "www.example.com"},
        {w->Edit19, "海淀区中关村大街1号"}, {w->Edit21, "2024-01-02"}, {w->Edit22, "2024-02-03"},
        {w->Edit26, "2024-02-05"}, {w->Edit5, "2024-06-01"}, {w->Edit27, "ERP, CRM"},
        {w->clueEdits[0], "网络"}, {w->clueEdits[1], "朋友介绍"}, {w->clueEdits[11], "线索十二"}};
    for (const auto& [edit, text] : edits)
        QCOMPARE(edit->text(), QString::fromUtf8(text));
    // The reps in ComboBox6, ComboBox7, ComboBox4 and ComboBox5 have different roles but similar
    // values. ComboBox4 is the tracking rep that the rules may change, and ComboBox5 the one
    // before.
    const std::pair<QComboBox*, const char*> combos[] = {
        {w->ComboBox42, "总经理"}, {w->ComboBox1, "北京"}, {w->ComboBox34, "软件"},
        {w->ComboBox3, "潜在"}, {w->ComboBox12, "潜在客户"}, {w->ComboBox13, "重点"},
        {w->ComboBox18, "线索跟踪"}, {w->ComboBox8, "02 初步接触"}, {w->ComboBox9, "系统默认"},
        {w->ComboBox6, "李四"}, {w->ComboBox7, "张三"}, {w->ComboBox4, "张三"},
        {w->ComboBox5, "王五"}, {w->fieldBoxes[0], "大型"}, {w->fieldBoxes[1], "华北"},
        {w->fieldBoxes[2], "A级"}, {w->ComboBox35, ""}};
    for (const auto& [box, text] : combos)
        QCOMPARE(box->currentText(), QString::fromUtf8(text));
    QCOMPARE(w->Memo6->toPlainText(), QStringLiteral("展会认识"));
    QCOMPARE(w->Memo1->toPlainText(), QStringLiteral("软件公司\n二百人"));
    // The lists: regions flat, the rep's curves, the group's reps.
    QStringList regions;
    for (int i = 0; i < w->ComboBox1->count(); ++i)
        regions.append(w->ComboBox1->itemText(i));
    QVERIFY(regions.contains(QStringLiteral("北京")) && regions.contains(QStringLiteral("上海")));
    // A set drops duplicates, so equal sizes mean that no region is listed twice.
    QCOMPARE(regions.size(), QSet<QString>(regions.cbegin(), regions.cend()).size());
    for (const QString& region : regions)
        QVERIFY2(region == region.trimmed() && !region.isEmpty(), qPrintable(region));
    QCOMPARE(w->ComboBox9->count(), 2);
    QCOMPARE(w->ComboBox9->itemText(1), QStringLiteral("快速"));
    QCOMPARE(w->ComboBox4->count(), 2); // group A/X: 张三 and 李四
    // Fixed lists and the controls the window never enables.
    QCOMPARE(w->ComboBox3->count(), 2);
    QCOMPARE(w->ComboBox18->itemText(2), QStringLiteral("暂停跟踪"));
    QVERIFY(!w->ComboBox6->isEnabled() && !w->ComboBox7->isEnabled() && !w->ComboBox5->isEnabled());
    QVERIFY(w->ComboBox11->isHidden() && w->Label11->isHidden());
    QVERIFY(w->Edit21->isReadOnly() && w->Edit5->isReadOnly());
    // This picker starts at the frozen today, not at the stored call-back date, which stands in
    // Edit5.
    QCOMPARE(w->DateTimePicker4->date(), today());
    // No pick ran: the tracking rep is still the stored one, also after a region is shown.
    QCOMPARE(w->ComboBox4->currentText(), QStringLiteral("张三"));
    QCOMPARE(w->Edit1->palette().color(QPalette::Base), QColor(0xC4, 0xE1, 0xFF));

    // The typed accessors and what other dialogs write.
    QCOMPARE(w->shortName(), QStringLiteral("华信科技"));
    QCOMPARE(w->keyMan(), QStringLiteral("王建国"));
    QCOMPARE(w->region(), QStringLiteral("北京"));
    QCOMPARE(w->trade(), QStringLiteral("软件"));
    // Other dialogs know the window through this interface, so the calls below go through it and
    // not through the concrete class.
    CustomerDetailSink& sink = *w;
    QCOMPARE(sink.shownKeyman(), QStringLiteral("王建国"));
    sink.showKeymanPhones({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                           QStringLiteral("4@x.cn"), QStringLiteral("董事长")});
    QCOMPARE(w->Edit17->text() + w->Edit4->text() + w->Edit25->text() + w->Edit18->text()
                 + w->ComboBox42->currentText(),
             QStringLiteral("1234@x.cn董事长"));
    // Setting the step from code changes its box alone. The customer relation follows only a
    // user's pick, as smallBehaviours() shows with the activated signal.
    w->setStep(QStringLiteral("成交"));
    QCOMPARE(w->ComboBox3->currentText(), QStringLiteral("成交"));
    QCOMPARE(w->ComboBox12->currentText(), QStringLiteral("潜在客户")); // no user pick
}

// Checks the two things that shape the window when it is built: the captions, which decide whether
// a user field or clue is shown, and the user's rights, which decide whether two of the controls
// are enabled.
void TestCustinfo::captionsAndRights()
{
    DetailFixture f;
    QVERIFY(f.login());
    {
        // Every caption empty: no user field and no clue; 开发留言 stays.
        f.db().exec(QStringLiteral("DELETE FROM fieldinfo"));
        // This window lives in its own block, so it is gone before the captions and rights are
        // changed for the second one.
        auto w = f.window();
        for (int i = 0; i < 10; ++i)
            QVERIFY(w->fieldBoxes[i]->isHidden() && w->fieldColons[i]->isHidden());
        // There are twelve clue edits but eleven boxes and buttons: the last clue has a plain edit
        // with no value list. The two loops therefore need different limits.
        for (int i = 0; i < 12; ++i)
            QVERIFY(w->clueEdits[i]->isHidden() && w->clueColons[i]->isHidden());
        for (int i = 0; i < 11; ++i)
            QVERIFY(w->clueBoxes[i]->isHidden() && w->clueButtons[i]->isHidden());
        QVERIFY(w->Memo6->isVisible());
        QVERIFY(w->SpeedButton10->isEnabled());
        QVERIFY(w->ComboBox4->isEnabled());
    }
    f.captionSome();
    // The user is already logged in when the rights change, and the window built next has to show
    // the new ones without another login. The add2 value widens the choice of reps from the user's
    // group to everyone.
    f.db().exec(QStringLiteral("UPDATE users SET print7 = 0, new8 = 0, add2 = ?, add3 = ? "
                               "WHERE username = 'zhang'"),
                {QStringLiteral("全组"), QStringLiteral("X")});
    auto w = f.window();
    QVERIFY(!w->SpeedButton10->isEnabled());
    QVERIFY(!w->ComboBox4->isEnabled());
    QCOMPARE(w->ComboBox4->count(), 4); // 全组: every rep, whatever add3 holds
    QCOMPARE(w->fieldCaptions[1]->text(), QStringLiteral("区域"));
    QVERIFY(w->fieldBoxes[0]->isVisible() && w->fieldBoxes[2]->isVisible());
    QVERIFY(w->fieldBoxes[3]->isHidden());
    // The two values of c1. The first was stored with blanks and has to appear without them, and
    // the customer's own value is then the selected one.
    QCOMPARE(w->fieldBoxes[0]->count(), 2);
    QCOMPARE(w->fieldBoxes[0]->itemText(0), QStringLiteral("大型"));
    QCOMPARE(w->fieldBoxes[0]->currentText(), QStringLiteral("大型"));
    // A caption without values: an empty drop-down that takes typing.
    QCOMPARE(w->fieldBoxes[1]->count(), 0);
    QVERIFY(w->fieldBoxes[1]->isEditable());
    QCOMPARE(w->fieldBoxes[1]->currentText(), QStringLiteral("华北"));
    QVERIFY(w->clueEdits[0]->isVisible() && w->clueButtons[0]->isVisible());
    QCOMPARE(w->clueBoxes[0]->count(), 1);
    // The clue's box is a source for adding to the edit and starts with nothing chosen, even
    // though it has one value.
    QCOMPARE(w->clueBoxes[0]->currentText(), QString());
    QVERIFY(w->clueEdits[2]->isHidden() && w->clueEdits[11]->isHidden());
}

// Checks that a page reads its list when it is entered, in the page's own order and limited to
// this customer, and that the footers count and add up what the grid shows.
void TestCustinfo::pages()
{
    DetailFixture f;
    QVERIFY(f.login());
    // The later contact is inserted before the earlier one, so ids and dates run in opposite
    // directions. The list can only come out right if it is sorted by date.
    const qint64 late = addContact(f.db(), zhangCustomer, day(-1), {}, QStringLiteral("后"));
    const qint64 early = addContact(f.db(), zhangCustomer, day(-30), {}, QStringLiteral("前"));
    // Belongs to another customer and lies between the two dates. If the list were not limited to
    // the customer it would show up as a third row.
    addContact(f.db(), liCustomer, day(-3));
    // The time is stored as the reason too, so one text is enough to recognise a row in the
    // history grid.
    auto handover = [&](const char* state, int offset, const char* time) {
        addRow(f.db(), QStringLiteral("custchange"),
               {{QStringLiteral("custID"), zhangCustomer},
                {QStringLiteral("changestate"), QString::fromUtf8(state)},
                {QStringLiteral("actdate"), day(offset)},
                {QStringLiteral("acttime"), QString::fromLatin1(time)},
                {QStringLiteral("nowman"), QStringLiteral("李四")},
                {QStringLiteral("reason"), QString::fromLatin1(time)}});
    };
    handover("调配", -9, "08:00:00");
    // This row is only a request, so it must not appear in the history, which expects three of the
    // four rows.
    handover("申请", -1, "09:00:00");
    handover("调配", -2, "07:00:00");
    // Shares its date with the row before and differs in the time. The history is expected as
    // 16:00, 07:00, 08:00: newest date first, the later time first within a date, and the row of
    // nine days ago last although its time is later than 07:00.
    handover("调配", -2, "16:00:00");
    auto w = f.window();
    QVERIFY(!f.data().ADOQuery25().isOpen()); // nothing loaded before a page is entered
    // The second pass shows that entering the page again restores the oldest-first order that the
    // title clicks at the end of the first pass had reversed.
    for (int entry = 0; entry < 2; ++entry) {
        w->PageControl1->setCurrentIndex(3);
        QCOMPARE(f.data().ADOQuery25().fieldValue(0, "contactID").toLongLong(), early);
        QCOMPARE(gridColumnTexts(*w->contacts.grid, 4),
                 (QStringList{QStringLiteral("前"), QStringLiteral("后")}));
        QCOMPARE(gridColumnTexts(*w->contacts.grid, 0), (QStringList{"1", "2"}));
        QCOMPARE(w->contacts.grid->footerText(0), QStringLiteral("记录:"));
        QCOMPARE(w->contacts.grid->footerText(1), QStringLiteral("2"));
        // The first click on the date title sorts ascending, the second descending. Hence two
        // clicks are needed before the latest contact comes first.
        w->contacts.grid->titleClick(1); // newest first until the page is entered again
        w->contacts.grid->titleClick(1);
        QCOMPARE(f.data().ADOQuery25().fieldValue(0, "contactID").toLongLong(), late);
        // Leaves the page, because setting the index it already has would not count as entering
        // it.
        w->PageControl1->setCurrentIndex(0);
    }
    w->PageControl1->setCurrentIndex(6);
    QCOMPARE(gridColumnTexts(*w->history.grid, 10),
             (QStringList{"16:00:00", "07:00:00", "08:00:00"}));
    QCOMPARE(gridColumnTexts(*w->history.grid, 0), (QStringList{"1", "2", "3"}));
    QCOMPARE(w->history.grid->frozenColumns(), 3);
    // The history page has no add button: the pointer is null there, so code that handles the list
    // pages alike has to test it first.
    QVERIFY(!w->history.add);
    w->PageControl1->setCurrentIndex(2);
    QCOMPARE(gridColumnTexts(*w->persons.grid, 1), QStringList{QStringLiteral("王建国")});
    QCOMPARE(w->persons.grid->columns().at(6).title, QStringLiteral("email"));
    addRow(f.db(), QStringLiteral("opportunity"),
           {{QStringLiteral("custID"), zhangCustomer}, {QStringLiteral("sellsum"), 1500.5},
            {QStringLiteral("description"), QStringLiteral("第二个")}});
    // Together with the new row's 1500.5 this makes a total of 2500.5. The footer is compared by
    // its beginning so that trailing decimals do not matter.
    f.db().exec(QStringLiteral("UPDATE opportunity SET sellsum = 1000 WHERE optyID = ?"), {opportunity});
    w->PageControl1->setCurrentIndex(4);
    QCOMPARE(w->opportunities.grid->model()->rowCount(), 2);
    // The opportunity footer uses the full-width colon, while the contact and order footers use
    // the ASCII one. The captions are compared exactly, so the two must not be unified here alone.
    QCOMPARE(w->opportunities.grid->footerText(0), QStringLiteral("记录："));
    QCOMPARE(w->opportunities.grid->footerText(2), QStringLiteral("总金额："));
    QVERIFY(w->opportunities.grid->footerText(3).startsWith(QStringLiteral("2500.5")));
    w->PageControl1->setCurrentIndex(5);
    QCOMPARE(w->orders.grid->model()->rowCount(), 0);
    // The order page has its count caption in column 1 and its total caption in column 3, one
    // further to the right than the opportunity page.
    QCOMPARE(w->orders.grid->footerText(1), QStringLiteral("记录:"));
    QCOMPARE(w->orders.grid->footerText(3), QStringLiteral("总金额:"));
}

// Drives the small helpers beside the fields without saving: adding a product or a clue to a list
// in an edit, the relation that follows the trading state, and the dates that go from a picker to
// its edit.
void TestCustinfo::smallBehaviours()
{
    DetailFixture f;
    QVERIFY(f.login());
    addRow(f.db(), QStringLiteral("product"), {{QStringLiteral("productname"), QStringLiteral("OA")},
                                               {QStringLiteral("producttype"), QStringLiteral("1")}});
    f.captionSome();
    auto w = f.window();
    // 客户意向产品: the edit trimmed before the comma.
    w->Edit27->setText(QStringLiteral(" ERP "));
    w->ComboBox35->setCurrentText(QStringLiteral("OA"));
    w->SpeedButton9->click();
    QCOMPARE(w->Edit27->text(), QStringLiteral("ERP,OA"));
    // A clue: the edit as it stands.
    w->clueEdits[0]->setText(QStringLiteral(" 网络 "));
    w->clueBoxes[0]->setCurrentText(QStringLiteral("展会"));
    w->clueButtons[0]->click();
    QCOMPARE(w->clueEdits[0]->text(), QStringLiteral(" 网络 ,展会"));
    w->clueEdits[0]->clear();
    // With the edit empty the value is put in alone, without a leading comma.
    w->clueButtons[0]->click();
    QCOMPARE(w->clueEdits[0]->text(), QStringLiteral("展会"));
    // 交易状态 → 客户关系.
    const std::pair<int, const char*> steps[] = {{1, "成交小客户"}, {0, "潜在客户"}};
    for (const auto& [index, relation] : steps) {
        w->ComboBox3->setCurrentIndex(index);
        // QComboBox emits activated only for a user's choice, not for setCurrentIndex(), so the
        // test emits it itself. The order of the two steps matters as well: starting with index 1
        // makes the relation change away from its loaded value before index 0 brings it back.
        Q_EMIT w->ComboBox3->activated(index);
        QCOMPARE(w->ComboBox12->currentText(), QString::fromUtf8(relation));
    }
    // A picked date goes into its edit.
    w->DateTimePicker3->pick(QDate(2024, 3, 9));
    QCOMPARE(w->Edit26->text(), QStringLiteral("2024-03-09"));
    w->DateTimePicker1->pick(QDate(2023, 12, 31));
    QCOMPARE(w->Edit21->text(), QStringLiteral("2023-12-31"));
}

void TestCustinfo::website()
{
    DetailFixture f;
    QVERIFY(f.login());
    // From here on the shell records what it is asked to open or start, and nothing is launched on
    // the machine running the tests.
    Shell::setTestMode(true);
    auto w = f.window();
    QCOMPARE(w->Image1->toolTip(), QStringLiteral("新开网页游览"));
    w->Image1->click();
    QCOMPARE(Shell::opened(), QList<QUrl>{QUrl(QStringLiteral("http://www.example.com"))});
    Shell::clearRecorded();
    // A local path is not a web address. It has to end in the message alone, neither opened as a
    // URL nor started as a program, which is why both records are checked.
    w->Edit20->setText(QStringLiteral("/bin/sh"));
    w->Image1->click();
    QVERIFY(Shell::opened().isEmpty());
    QVERIFY(Shell::started().isEmpty());
    QCOMPARE(lastMessage(), CustomerDetail::websiteRefusedMessage());
}

// Writes pictures for a person to look at, next to the test binary, and checks by program what can
// be checked: that the fully captioned window still fits and that the images were saved.
void TestCustinfo::screenshots()
{
    DetailFixture f;
    QVERIFY(f.login());
    f.captionSome();
    addRow(f.db(), QStringLiteral("opportunity"),
           {{QStringLiteral("custID"), zhangCustomer}, {QStringLiteral("sellsum"), 12000},
            {QStringLiteral("description"), QStringLiteral("ERP 二期")},
            {QStringLiteral("nameshort"), QStringLiteral("华信科技")}});
    auto w = f.window();
    {
        // Every field and clue captioned still fits the window.
        f.db().exec(QStringLiteral("DELETE FROM fieldinfo"));
        QVariantMap all;
        // Captions for all twelve clues, m1 to m12, and all ten user fields, c1 to c10. The inner
        // condition stops the fields at ten because the clues go two further.
        for (int i = 1; i <= 12; ++i) {
            all.insert(QStringLiteral("m%1").arg(i), QStringLiteral("线索%1").arg(i));
            if (i <= 10)
                all.insert(QStringLiteral("c%1").arg(i), QStringLiteral("字段%1").arg(i));
        }
        addRow(f.db(), QStringLiteral("fieldinfo"), all);
        auto full = f.window();
        // The designed size, wider with the font (on a screen large enough to hold it).
        const QSize designed(scaledWidth(795, full.get()), 566);
        QVERIFY(full->minimumSizeHint().height() <= designed.height());
        QVERIFY(full->minimumSizeHint().width() <= designed.width());
        QVERIFY(full->grab().save(
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("custinfo_full.png"))));
        // Puts the small set of captions back before the first window's pages are grabbed.
        f.captionSome();
    }
    const QDir dir(QCoreApplication::applicationDirPath());
    QVERIFY(w->grab().save(dir.filePath(QStringLiteral("custinfo_page0.png"))));
    w->PageControl1->setCurrentIndex(4);
    QVERIFY(w->grab().save(dir.filePath(QStringLiteral("custinfo_page4.png"))));
    // A rough floor on the file size, so that an empty image does not pass for a screenshot.
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("custinfo_page4.png"))).size() > 5000);
}

// Follows one save through each place that holds a copy of the customer: the customer row, the
// short name in the opportunities and the row in the main window's list. After that come the two
// cases in which nothing may be written.
void TestCustinfo::save()
{
    DetailFixture f;
    QVERIFY(f.login());
    // The main window's list stands on another customer: the saved one follows all the same.
    Dataset& customers = f.data().ADOQuery2();
    customers.open(QStringLiteral("SELECT * FROM customer ORDER BY custID"));
    // The list stands on its third row while the customer being saved is in row 0. Further down,
    // row 0 must show the new name and the current row must still be 2, so the save may not simply
    // write to the current row or move it.
    customers.setCurrentRow(2);
    auto w = f.window(zhangCustomer, CustomerDetailMode::OpportunityPlatform);
    // Typed with blanks. As stored() trims by itself, the proof that they were removed comes from
    // the opportunity and the list below, which are compared as they are.
    w->Edit2->setText(QStringLiteral(" 华信新 "));
    w->Memo1->setPlainText(QStringLiteral("新简介"));
    w->DateTimePicker4->pick(QDate(2024, 7, 1));
    w->SpeedButton1->click();
    QCOMPARE(lastMessage(), QStringLiteral("保存最新的客户信息."));
    QCOMPARE(w->windowTitle(), Tcustinfo::caption());
    QVERIFY(w->isVisible());
    QCOMPARE(stored(f.db(), "nameshort"), QStringLiteral("华信新"));
    QCOMPARE(stored(f.db(), "resume"), QStringLiteral("新简介"));
    QCOMPARE(stored(f.db(), "backdate"), QStringLiteral("2024-07-01"));
    // A field the user did not touch has to keep its content through the save.
    QCOMPARE(stored(f.db(), "namefull"), QStringLiteral("北京华信科技有限公司"));
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT nameshort FROM opportunity WHERE optyID = ?"), {opportunity})
                 .toString(),
             QStringLiteral("华信新"));
    QCOMPARE(customers.fieldValue(0, QStringLiteral("nameshort")).toString(), QStringLiteral("华信新"));
    QCOMPARE(customers.currentRow(), 2);
    QVERIFY(w->grab().save(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("custinfo_saved.png"))));

    // Deleted in the meantime: said, and no row comes back.
    f.db().exec(QStringLiteral("DELETE FROM customer WHERE custID = ?"), {zhangCustomer});
    MessageBox::clearShown();
    // The window is still open on a customer whose row is gone. The save has to notice this, and
    // the check after it makes sure that no row was inserted again.
    w->SpeedButton1->click();
    QCOMPARE(lastMessage(), QStringLiteral("客户已不存在。"));
    QVERIFY(f.db().scalar(QStringLiteral("SELECT custID FROM customer WHERE custID = ?"), {zhangCustomer}).isNull());

    // Read-only modes do not save, whatever reaches the handler.
    auto readOnly = f.window(liCustomer, CustomerDetailMode::TeamMonitor);
    readOnly->Edit2->setText(QStringLiteral("改"));
    // Calls the handler directly, because click() on the disabled button would do nothing and
    // prove nothing. The mode itself has to stop the save.
    readOnly->SpeedButton1Click();
    QCOMPARE(stored(f.db(), "nameshort", liCustomer), QStringLiteral("东方贸易"));
}

// Each row gives the rules, one field the user changes and the rep that must stand in the window
// afterwards. The rep the customer starts with as the expected result means that no rule applied.
void TestCustinfo::repick_data()
{
    QTest::addColumn<QStringList>("rules"); // kind|value|target, in id order
    QTest::addColumn<QString>("field");     // region, category, industry
    QTest::addColumn<QString>("value");     // picked from the list, or typed when not listed
    QTest::addColumn<QString>("rep");
    // Both stored and picked region can match a rule here, so the rows that change another field
    // show that only rules of the changed field's kind are consulted.
    const QStringList region = {"地区|北京|赵六", "地区|上海|李四"};
    const QStringList industry = {"行业|软件|李四", "行业|其他|王五"};
    QTest::newRow("region rule") << region << "region" << "北京" << "赵六";
    QTest::newRow("region rules, category changed") << region << "category" << "重点" << "张三";
    QTest::newRow("region rules, industry changed") << region << "industry" << "硬件" << "张三";
    // The rule for all regions comes first in id order. Although a later rule names the picked
    // region, the expected rep is the unchanged one.
    QTest::newRow("全部 switches it off") << (QStringList{"地区|全部|李四"} + region) << "region" << "北京"
                                        << "张三";
    QTest::newRow("industry named") << industry << "industry" << "软件" << "李四";
    // The industry is in no rule and not in the drop-down, so it is typed, and the rule for other
    // industries supplies the rep.
    QTest::newRow("unknown industry: 其他") << industry << "industry" << "化工" << "王五";
    QTest::newRow("industry cleared") << industry << "industry" << "" << "张三";
    QTest::newRow("category rule") << QStringList{"客户分类|重点|李四"} << "category" << "重点" << "李四";
}

// Changes one field as a user would and watches the tracking rep. It ends by checking that the
// previous rep is untouched and that the pick exists in the window but not yet in the database.
void TestCustinfo::repick()
{
    QFETCH(QStringList, rules);
    QFETCH(QString, field);
    QFETCH(QString, value);
    DetailFixture f;
    QVERIFY(f.login());
    // Makes this industry a choice in the list. An industry the options do not hold takes the
    // typing branch further down instead.
    addOption(f.db(), QStringLiteral("相关行业"), QStringLiteral("硬件"));
    for (int i = 0; i < rules.size(); ++i) {
        // A rule such as 地区|北京|赵六 splits into kind, value and target rep. The loop index plus one
        // becomes its id, so the order in the data row is the order of the rules.
        const QStringList rule = rules[i].split(QLatin1Char('|'));
        addCustomerRule(f.db(), i + 1, QStringLiteral("全部"), rule[0], rule[1], rule[2]);
    }
    // Without the right to choose the rep: the field is disabled and still takes the pick.
    f.db().exec(QStringLiteral("UPDATE users SET new8 = 0, new3 = 0 WHERE username = 'zhang'"));
    auto w = f.window();
    QVERIFY(!w->ComboBox4->isEnabled());
    QCOMPARE(w->ComboBox4->currentText(), QStringLiteral("张三")); // loading picked nothing
    QComboBox* box = field == QLatin1String("region")     ? w->ComboBox1
                     : field == QLatin1String("category") ? w->ComboBox13
                                                          : w->ComboBox34;
    // Listed values are picked from the drop-down and others typed, since both ways must lead to a
    // pick and they raise different signals.
    if (!value.isEmpty() && box->findText(value) >= 0) {
        choose(box, value);
    } else {
        QLineEdit* typed = box->lineEdit();
        typed->selectAll();
        // Clears the old text by a key press, so the box sees a user's edit even when the value is
        // empty and nothing is typed after it.
        QTest::keyClick(typed, Qt::Key_Backspace);
        type(typed, value);
        QCOMPARE(box->currentText(), value);
    }
    QTEST(w->ComboBox4->currentText(), "rep");
    QCOMPARE(w->ComboBox5->currentText(), QStringLiteral("王五")); // 前跟踪人 stays
    QCOMPARE(stored(f.db(), "nowman"), QStringLiteral("张三"));    // stored only by 保存
}

// The tag tells a dialog which role it opens in. It is not the same for all: changing an
// opportunity passes 1 where the other pages pass 2, and adding an order passes 4. A double click
// has to behave like the change button on its page.
void TestCustinfo::listDialogs_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("action"); // add, change, double
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<int>("tag");
    const std::tuple<int, const char*, const char*, int> rows[] = {
        {2, "add", "TcontactmanForm", 1},  {2, "change", "TcontactmanForm", 2},
        {2, "double", "TcontactmanForm", 2}, {3, "add", "Tnewcontact1", 1},
        {3, "change", "Tcontactform", 2},  {3, "double", "Tcontactform", 2},
        {4, "add", "Tnewoppty1", 1},       {4, "change", "Toppmodform", 1},
        {4, "double", "Toppmodform", 1},   {5, "add", "Tneworder", 4},
        {5, "change", "Torder", 2},        {5, "double", "Torder", 2}};
    for (const auto& [page, action, dialog, tag] : rows)
        QTest::addRow("%s %s", dialog, action) << page << action << dialog << tag;
}

// Runs one action on one page with recording openers in place of the real dialogs, then checks
// which dialog was asked for, for which customer and on which record, and where the list stands
// afterwards.
void TestCustinfo::listDialogs()
{
    QFETCH(int, page);
    QFETCH(QString, action);
    QFETCH(QString, dialog);
    QFETCH(int, tag);
    DetailFixture f;
    QVERIFY(f.login());
    // Two rows on every list page; the second is the one acted on.
    addPerson(f.db(), zhangCustomer, QStringLiteral("赵敏"), QStringLiteral("010-1"));
    addContact(f.db(), zhangCustomer, day(-2));
    addContact(f.db(), zhangCustomer, day(-1));
    // One opportunity and one person come with the base data, so a single further row makes two,
    // while contacts and orders start empty and get two each.
    addRow(f.db(), QStringLiteral("opportunity"), {{QStringLiteral("custID"), zhangCustomer}});
    addOrder(f.db(), zhangCustomer);
    addOrder(f.db(), zhangCustomer);
    QList<Opened>& opened = recordDialogs(f);
    auto w = f.window();
    w->PageControl1->setCurrentIndex(page);
    Tcustinfo::ListPage* list = page == 2 ? &w->persons : page == 3 ? &w->contacts
                                : page == 4 ? &w->opportunities : &w->orders;
    // The grid is fed by the page's query itself, so moving the current row here moves it for the
    // buttons too.
    Dataset& rows = *qobject_cast<Dataset*>(list->grid->dataModel());
    QCOMPARE(rows.count(), 2);
    const QString key = QString::fromLatin1(page == 2   ? "ctcID"
                                            : page == 3 ? "contactID"
                                            : page == 4 ? "optyID"
                                                        : "orderID");
    // Taken before the action, because the list is read again afterwards and the check has to be
    // by id.
    const qint64 second = rows.fieldValue(1, key).toLongLong();
    if (action == QLatin1String("add")) {
        list->add->click();
    } else if (action == QLatin1String("change")) {
        // The row is chosen in the dataset, as a selection in the grid would do. The change button
        // works on whatever row is current.
        rows.setCurrentRow(1);
        list->change->click();
    } else {
        // A double click on the second row: the list's current row is the row clicked.
        QCoreApplication::processEvents();
        const QModelIndex cell = list->grid->model()->index(1, 1);
        const QPoint centre = list->grid->visualRect(cell).center();
        // A real double click begins with a single one, so both are sent to the same spot. The
        // current row starts at the first record, and the check on the id shows that the click
        // moved it.
        QTest::mouseClick(list->grid->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(list->grid->viewport(), Qt::LeftButton, {}, centre);
    }
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened[0].dialog, dialog);
    QCOMPARE(opened[0].tag, tag);
    QCOMPARE(opened[0].custID, zhangCustomer);
    // An add does not act on an existing record, so the row found by its dialog is left unchecked.
    if (action != QLatin1String("add"))
        QCOMPARE(opened[0].currentId, second);
    // The list was read again, and stands on the same record after a change, on the newest
    // after an add.
    QCOMPARE(rows.count(), 2);
    // The recording opener adds nothing, so after an add the newest record is still the second of
    // the two seeded ones, and one comparison serves all three actions.
    QCOMPARE(rows.field(key).toLongLong(), second);
}

// A dialog opened from the window changes the customer in the database while the window still
// shows older values. The window has to take over such changes where the user has not edited the
// field, or the next save would write the old values back.
void TestCustinfo::newOpportunityThenSave()
{
    DetailFixture f;
    QVERIFY(f.login());
    const QDate backdate = day(7);
    QList<qint64> created;
    // A new-opportunity dialog that does what the real one does to the customer.
    f.main().navigator().setDialogOpener(QStringLiteral("Tnewoppty1"), [&](QWidget* owner, int tag) {
        auto* window = qobject_cast<Tcustinfo*>(owner);
        if (!window || tag != 1)
            return;
        // Fills the row from the window's typed accessors, so the new opportunity carries the
        // values shown in the window at that moment.
        created.append(addRow(f.db(), QStringLiteral("opportunity"),
                              {{QStringLiteral("custID"), window->customerId()},
                               {QStringLiteral("nameshort"), window->shortName()},
                               {QStringLiteral("city"), window->region()},
                               {QStringLiteral("calling"), window->trade()},
                               {QStringLiteral("contactman"), window->keyMan()},
                               {QStringLiteral("description"), QStringLiteral("新商机")}}));
        // Moves the customer's follow state and call-back date in the database, behind the
        // window's back.
        CustomerService(f.db()).opportunityAdded(window->customerId(), backdate);
    });
    auto w = f.window();
    QCOMPARE(w->ComboBox18->currentText(), QStringLiteral("线索跟踪"));
    // The user changes 跟踪进程 before adding: that stays as typed.
    w->ComboBox8->setCurrentText(QStringLiteral("03 深入洽谈"));
    w->PageControl1->setCurrentIndex(4);
    w->opportunities.add->click();
    QCOMPARE(created.size(), 1);
    QCOMPARE(w->opportunities.grid->model()->rowCount(), 2);
    QCOMPARE(f.data().ADOQuery26().field(QStringLiteral("optyID")).toLongLong(), created[0]);
    // Both values come from the dialog's change. Seeing them before the save shows that the window
    // was refreshed, and the stored values after it show that the save did not undo them.
    QCOMPARE(w->ComboBox18->currentText(), QStringLiteral("商机跟踪"));
    QCOMPARE(w->Edit5->text(), dateText(backdate));
    w->SpeedButton1->click();
    QCOMPARE(stored(f.db(), "followstate"), QStringLiteral("商机跟踪"));
    QCOMPARE(stored(f.db(), "backdate"), dateText(backdate));
    QCOMPARE(stored(f.db(), "followstep"), QStringLiteral("03 深入洽谈"));

    // A field the user has edited since it was loaded keeps the user's text.
    w->DateTimePicker4->pick(day(3));
    w->opportunities.add->click();
    QCOMPARE(created.size(), 2);
    QCOMPARE(w->Edit5->text(), dateText(day(3)));
    w->SpeedButton1->click();
    QCOMPARE(stored(f.db(), "backdate"), dateText(day(3)));
}

// Deleting a contact changes the customer's last contact date. The test checks that the date is
// worked out from the contacts that remain, that the window shows it, and that a later save does
// not bring the old date back.
void TestCustinfo::contactDeletesThenSave()
{
    DetailFixture f;
    QVERIFY(f.login());
    const qint64 newest = addContact(f.db(), zhangCustomer, day(-1));
    addContact(f.db(), zhangCustomer, day(-5));
    addContact(f.db(), zhangCustomer, day(-30));
    auto w = f.window();
    // Still the date from the base data: adding contact rows directly does not touch the customer.
    QCOMPARE(w->Edit26->text(), QStringLiteral("2024-02-05"));
    w->PageControl1->setCurrentIndex(3);
    Dataset& records = f.data().ADOQuery25();
    records.setCurrentRow(2); // oldest first: the newest is last
    QCOMPARE(records.field(QStringLiteral("contactID")).toLongLong(), newest);
    // The answer has to be waiting before the click, because the question is asked and answered
    // within it.
    MessageBox::queueAnswer(MessageBox::Answer::No);
    w->contacts.remove->click();
    QCOMPARE(records.count(), 3);
    QCOMPARE(MessageBox::shown().constLast().text, QStringLiteral("确定要删除当前记录？"));
    QCOMPARE(MessageBox::shown().constLast().caption, QStringLiteral("删除记录"));
    QCOMPARE(MessageBox::shown().constLast().icon, MessageBox::Icon::Warning);
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    w->contacts.remove->click();
    QCOMPARE(records.count(), 2);
    // With yesterday's contact gone, the newest one left is that of five days ago.
    QCOMPARE(stored(f.db(), "lastdate"), dateText(day(-5)));
    QCOMPARE(w->Edit26->text(), dateText(day(-5)));
    w->SpeedButton1->click();
    QCOMPARE(stored(f.db(), "lastdate"), dateText(day(-5)));
    // The last ones gone: no last contact, also after 保存.
    for (int i = 0; i < 2; ++i) {
        MessageBox::queueAnswer(MessageBox::Answer::Yes);
        w->contacts.remove->click();
    }
    QCOMPARE(records.count(), 0);
    QCOMPARE(w->Edit26->text(), QString());
    w->SpeedButton1->click();
    // Asks for a true null in the column. stored() would turn it into text and hide the difference
    // from an empty value.
    QVERIFY(f.db().scalar(QStringLiteral("SELECT lastdate FROM customer WHERE custID = ?"), {zhangCustomer}).isNull());
}

void TestCustinfo::aSaveOnAServerGoneIsToldOnce_data()
{
    QTest::addColumn<bool>("inDialog");
    QTest::newRow("删除") << false;
    QTest::newRow("新加, the dialog's save") << true;
}

// A contact record deleted, or one a dialog saves, on a server gone away: the save says once that
// nothing was saved and the action ends there; the page's list is not read again into the same
// failure and keeps its rows.
void TestCustinfo::aSaveOnAServerGoneIsToldOnce()
{
    // The cut needs a database reached over a network connection, so the test is skipped without
    // PostgreSQL.
    if (!TestDatabase::usesPostgres())
        QSKIP("a server that goes away (ORBWELL_TEST_PG)");
    QFETCH(bool, inDialog);
    DetailFixture f;
    // Set up before login() so that the program's connection passes through it. The rows below are
    // added over the direct connection, which the cut does not touch.
    const std::unique_ptr<LoopbackProxy> relay = f.relayLogins();
    addContact(f.direct(), zhangCustomer, day(-1));
    addContact(f.direct(), zhangCustomer, day(-5));
    QVERIFY(f.login());
    auto w = f.window();
    w->PageControl1->setCurrentIndex(3);
    Dataset& records = f.data().ADOQuery25();
    QCOMPARE(records.count(), 2);
    // Held for the opener below, which uses the connection the cut will break.
    Database& program = f.db();
    // Imitates a dialog that saves in a transaction and reports its own failure. As the dialog has
    // already told the user, the page must not add a second message when it gets control back.
    f.main().navigator().setDialogOpener(QStringLiteral("Tnewcontact1"), [&program](QWidget* owner, int) {
        try {
            Transaction tx(program);
            program.exec(QStringLiteral("UPDATE customer SET lastdate = NULL WHERE custID = ?"), {zhangCustomer});
            tx.commit();
        } catch (const std::exception& e) {
            reportError(owner, e);
        }
    });

    // The connection breaks after the list was read and before the action, so the delete or the
    // dialog's save is the first to meet the failure.
    relay->cut();
    MessageBox::clearShown();
    QStringList told;
    if (inDialog) {
        w->contacts.add->click();
    } else {
        MessageBox::queueAnswer(MessageBox::Answer::Yes);
        w->contacts.remove->click();
        // Only the delete asks first, so the expected messages are the question and the failure
        // there, and the failure alone for the dialog.
        told << QStringLiteral("确定要删除当前记录？");
    }
    told << QStringLiteral("与数据库服务器的连接已中断，资料没有保存。\n请检查网络或数据库服务器，稍后再试一次。");
    QCOMPARE(textsShown(), told);
    // The rows already on screen stay, since reading the list again would run into the same broken
    // connection.
    QCOMPARE(records.count(), 2);
    // Counted over the direct connection, which still works, to show that the failed delete left
    // both records in the database.
    QCOMPARE(f.direct().scalar(QStringLiteral("SELECT COUNT(*) FROM contact")).toInt(), 2);
}

// Uses the real person dialog and not a recorder, so it covers the whole way round: from the page
// to the dialog, into the database and back into the list and the customer's fields.
void TestCustinfo::personDialogs()
{
    DetailFixture f;
    QVERIFY(f.login());
    auto w = f.window();
    w->PageControl1->setCurrentIndex(2);
    Dataset& persons = f.data().ADOQuery28();
    // 新加: the person dialog of this customer; the new person becomes the list's current row.
    whenModalShown([](QWidget* dialog) {
        // The handler is registered before the click because the click does not return until the
        // dialog has closed. It fills in the dialog and saves, which closes it.
        auto* form = qobject_cast<TcontactmanForm*>(dialog);
        QVERIFY(form);
        QCOMPARE(form->Tag(), 1);
        form->Edit1->setText(QStringLiteral("赵敏"));
        form->Edit2->setText(QStringLiteral("010-5555"));
        form->SpeedButton1->click();
    });
    w->persons.add->click();
    QCOMPARE(persons.count(), 2);
    QCOMPARE(persons.field(QStringLiteral("ctcname")).toString(), QStringLiteral("赵敏"));
    // The person's title column receives the full name of the customer, not a job title.
    QCOMPARE(persons.field(QStringLiteral("title")).toString(), QStringLiteral("北京华信科技有限公司"));
    // 修改 on the key man: his new number reaches the customer and the window, and 保存 keeps it.
    persons.setCurrentRow(0);
    whenModalShown([](QWidget* dialog) {
        auto* form = qobject_cast<TcontactmanForm*>(dialog);
        QVERIFY(form);
        QCOMPARE(form->Tag(), 2);
        QCOMPARE(form->Edit1->text(), QStringLiteral("王建国"));
        form->Edit2->setText(QStringLiteral("010-99999999"));
        form->SpeedButton1->click();
    });
    w->persons.change->click();
    // The key man's number is stored with the customer as well as with the person. If the window
    // kept showing the old one, the save below would write it back.
    QCOMPARE(w->Edit17->text(), QStringLiteral("010-99999999"));
    QCOMPARE(persons.field(QStringLiteral("ctcname")).toString(), QStringLiteral("王建国"));
    w->SpeedButton1->click();
    QCOMPARE(stored(f.db(), "tel"), QStringLiteral("010-99999999"));
    // 删除: the person only; the key man's numbers in the customer stay.
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    w->persons.remove->click();
    QCOMPARE(persons.count(), 1);
    QCOMPARE(stored(f.db(), "keyman"), QStringLiteral("王建国"));
    QCOMPARE(stored(f.db(), "tel"), QStringLiteral("010-99999999"));
    QCOMPARE(w->Edit17->text(), QStringLiteral("010-99999999"));
}

// Deletes one of two opportunities and checks exactly what goes with it. The contacts are of three
// kinds: tied to the deleted opportunity, tied to none and tied to the other one. Only the first
// kind may disappear.
void TestCustinfo::opportunityDelete()
{
    DetailFixture f;
    QVERIFY(f.login());
    f.db().exec(QStringLiteral("UPDATE customer SET followstate = ? WHERE custID = ?"),
                {QStringLiteral("商机跟踪"), zhangCustomer});
    const qint64 other = addRow(f.db(), QStringLiteral("opportunity"), {{QStringLiteral("custID"), zhangCustomer}});
    addContact(f.db(), zhangCustomer, day(-3), opportunity);
    const qint64 own = addContact(f.db(), zhangCustomer, day(-2));
    const qint64 ofOther = addContact(f.db(), zhangCustomer, day(-1), other);
    addRow(f.db(), QStringLiteral("oppproduct"), {{QStringLiteral("optyID"), opportunity}});
    addRow(f.db(), QStringLiteral("oppproduct"), {{QStringLiteral("optyID"), other}});
    auto w = f.window();
    w->PageControl1->setCurrentIndex(4);
    // Makes sure that the deletion acts on the intended opportunity, since the page chose the
    // current row itself.
    QCOMPARE(f.data().ADOQuery26().field(QStringLiteral("optyID")).toLongLong(), opportunity);
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    w->opportunities.remove->click();
    QCOMPARE(MessageBox::shown().constLast().text,
             QStringLiteral("确定要删除当前商机？提醒:相关的商机联系记录也同被删除."));
    QCOMPARE(MessageBox::shown().constLast().caption, QStringLiteral("删除记录"));
    QCOMPARE(w->opportunities.grid->model()->rowCount(), 1);
    QStringList contacts;
    orb::QueryRows q = f.db().query(QStringLiteral("SELECT contactID FROM contact WHERE custID = ? ORDER BY contactID"),
                               {zhangCustomer});
    while (q.next())
        contacts.append(q.value(0).toString());
    // Compares the ids rather than a count, so losing the wrong contact would be noticed.
    QCOMPARE(contacts, (QStringList{QString::number(own), QString::number(ofOther)}));
    // Its product lines go with it (a later opportunity may get its id); the other's stay.
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT count(*) FROM oppproduct WHERE optyID = ?"), {opportunity}).toInt(), 0);
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT count(*) FROM oppproduct WHERE optyID = ?"), {other}).toInt(), 1);
    // Another opportunity remains, and the follow state has not moved.
    QCOMPARE(stored(f.db(), "followstate"), QStringLiteral("商机跟踪"));
}

// Deletes the customer's two orders one after the other, because only the last one changes the
// customer: the trading state falls back when no order is left.
void TestCustinfo::orderDeletes()
{
    DetailFixture f;
    QVERIFY(f.login());
    f.db().exec(QStringLiteral("UPDATE customer SET step = ?, relation = ? WHERE custID = ?"),
                {QStringLiteral("成交"), QStringLiteral("成交小客户"), zhangCustomer});
    const qint64 first = addOrder(f.db(), zhangCustomer);
    addOrder(f.db(), zhangCustomer);
    // An order of another customer. It must neither count as a remaining order of this one nor be
    // deleted.
    addOrder(f.db(), liCustomer);
    addRow(f.db(), QStringLiteral("orderproduct"), {{QStringLiteral("orderID"), first}});
    Dataset& customers = f.data().ADOQuery2();
    customers.open(QStringLiteral("SELECT * FROM customer ORDER BY custID"));
    // This mode does not allow the customer to be saved, yet deleting from its list pages works
    // and may change the trading state.
    auto w = f.window(zhangCustomer, CustomerDetailMode::TeamMonitor); // list actions in any mode
    QCOMPARE(w->ComboBox3->currentText(), QStringLiteral("成交"));
    w->PageControl1->setCurrentIndex(5);
    // Another order is left: nothing changes.
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    w->orders.remove->click();
    QCOMPARE(MessageBox::shown().constLast().text, QStringLiteral("确定要删除当前订单吗"));
    QCOMPARE(MessageBox::shown().constLast().caption, QStringLiteral("删除订单"));
    QCOMPARE(w->orders.grid->model()->rowCount(), 1);
    QCOMPARE(stored(f.db(), "step"), QStringLiteral("成交"));
    // Its product lines go with it (a later order may get its id).
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT count(*) FROM orderproduct")).toInt(), 0);
    QCOMPARE(w->ComboBox3->currentText(), QStringLiteral("成交"));
    // The last one: 潜在 in the database, in 交易状态 and in the main window's list; 客户关系 stays.
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    w->orders.remove->click();
    QCOMPARE(w->orders.grid->model()->rowCount(), 0);
    QCOMPARE(stored(f.db(), "step"), QStringLiteral("潜在"));
    QCOMPARE(w->ComboBox3->currentText(), QStringLiteral("潜在"));
    QCOMPARE(w->ComboBox12->currentText(), QStringLiteral("成交小客户"));
    QCOMPARE(stored(f.db(), "relation"), QStringLiteral("成交小客户"));
    // Row 0 is this customer in id order. The main window's list has to follow without being
    // opened again.
    QCOMPARE(customers.fieldValue(0, QStringLiteral("step")).toString().trimmed(), QStringLiteral("潜在"));
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT count(*) FROM orders WHERE custID = ?"), {liCustomer}).toInt(), 1);
}

void TestCustinfo::registeredRemovers_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    // The enums travel as int, a type the data columns know without registration, and are cast
    // back in the test.
    QTest::addRow("opportunities") << int(DetailPage::Opportunities) << int(RecordKind::Opportunity)
                                   << QStringLiteral("opportunity") << QStringLiteral("optyID");
    QTest::addRow("orders") << int(DetailPage::Orders) << int(RecordKind::Order)
                            << QStringLiteral("orders") << QStringLiteral("orderID");
}

// The opportunity and order pages delete through what their modules registered: without a
// remover nothing is asked or deleted; with one, it gets the current row's id in the window's
// database, and its answer decides whether 交易状态 goes back to 潜在.
void TestCustinfo::registeredRemovers()
{
    QFETCH(int, page);
    QFETCH(int, kind);
    QFETCH(QString, table);
    QFETCH(QString, key);
    DetailFixture f;
    QVERIFY(f.login());
    f.db().exec(QStringLiteral("UPDATE customer SET step = ? WHERE custID = ?"),
                {QStringLiteral("成交"), zhangCustomer});
    // Gives the customer one order. The opportunity comes with the base data, so either table
    // starts with one row.
    addOrder(f.db(), zhangCustomer);
    // `table` is one of the two fixed names above.
    const QString count = QStringLiteral("SELECT count(*) FROM %1 WHERE custID = ?").arg(table);
    const int before = f.db().scalar(count, {zhangCustomer}).toInt();
    QCOMPARE(before, 1);
    Navigator& navigator = f.main().navigator();
    const auto recordKind = RecordKind(kind);
    QVERIFY(navigator.hasRecordRemover(recordKind)); // the modules registered it

    auto w = f.window();
    w->PageControl1->setCurrentIndex(page);
    Tcustinfo::ListPage& list = page == int(DetailPage::Orders) ? w->orders : w->opportunities;
    QCOMPARE(list.grid->model()->rowCount(), 1);

    // An empty function takes the registration away, which leaves the page without a way to
    // delete.
    navigator.setRecordRemover(recordKind, {});
    QVERIFY(!navigator.hasRecordRemover(recordKind));
    // Without a remover the call answers false, the same answer as a delete that leaves the
    // trading state alone.
    QVERIFY(!navigator.removeRecord(recordKind, f.db(), Session(), 1));
    list.remove->click();
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(f.db().scalar(count, {zhangCustomer}).toInt(), before);
    QCOMPARE(list.grid->model()->rowCount(), 1);
    QCOMPARE(w->ComboBox3->currentText(), QStringLiteral("成交"));

    // What a remover was handed on one click. The database is kept as an address, so the check
    // below is for the same connection and not for an equal one.
    struct Call {
        Database* db;
        QString rep;
        qint64 id;
    };
    QList<Call> calls;
    // Captured by reference, so the loop below can change the remover's answer without registering
    // it again.
    bool backToPotential = false;
    navigator.setRecordRemover(recordKind,
                               [&](Database& db, const Session& session, qint64 id) {
                                   calls.append({&db, session.currentRep(), id});
                                   return backToPotential;
                               });
    const qint64 current = f.db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE custID = ?")
                                             .arg(key, table),
                                         {zhangCustomer})
                               .toLongLong();
    // 否 deletes nothing.
    MessageBox::queueAnswer(MessageBox::Answer::No);
    list.remove->click();
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY(calls.isEmpty());
    // The recording remover deletes nothing, so the same record is current in both rounds and the
    // same id is expected twice. On false the trading state stays as it is, and on true it goes
    // back.
    for (const bool backAnswer : {false, true}) {
        backToPotential = backAnswer;
        MessageBox::queueAnswer(MessageBox::Answer::Yes);
        list.remove->click();
        QCOMPARE(calls.size(), backAnswer ? 2 : 1);
        QCOMPARE(calls.constLast().db, &f.db());
        // The session passed on is that of the logged-in user, so the remover can tell on whose
        // behalf it deletes.
        QCOMPARE(calls.constLast().rep, QStringLiteral("张三"));
        QCOMPARE(calls.constLast().id, current);
        QCOMPARE(w->ComboBox3->currentText(),
                 backAnswer ? QStringLiteral("潜在") : QStringLiteral("成交"));
    }
    // The window deletes nothing itself.
    QCOMPARE(f.db().scalar(count, {zhangCustomer}).toInt(), before);
}

// Change and remove have to do nothing on a page without a current row, as there is no id to pass
// on.
void TestCustinfo::emptyLists()
{
    DetailFixture f;
    QVERIFY(f.login());
    // The base data brings one opportunity and one person, which are removed here. Contacts and
    // orders are empty from the start.
    f.db().exec(QStringLiteral("DELETE FROM opportunity"));
    f.db().exec(QStringLiteral("DELETE FROM ctcperson"));
    QList<Opened>& opened = recordDialogs(f);
    auto w = f.window();
    // Pages 2 to 5 are the ones with change and remove buttons to try. Each has to be entered
    // first, since that is when its list is read.
    for (int page = 2; page <= 5; ++page) {
        w->PageControl1->setCurrentIndex(page);
        Tcustinfo::ListPage* list = page == 2 ? &w->persons : page == 3 ? &w->contacts
                                    : page == 4 ? &w->opportunities : &w->orders;
        QCOMPARE(list->grid->model()->rowCount(), 0);
        list->change->click();
        list->remove->click();
    }
    // No dialog, no question, no message.
    QVERIFY(opened.isEmpty());
    QVERIFY(MessageBox::shown().isEmpty());
}

ORB_TEST(TestCustinfo)
} // namespace tst_custinfo
#include "tst_custinfo.moc"
