// The shared pool on the lead platform offscreen: the claim dialog with its defaults, limit and
// rows taken meanwhile; the sub-tab 共享占有 in both views with its release; ">>" with its
// dialogs and the batch; screenshots of the dialog and the sub-tab.
#include "app/Modules.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "customers/entry/Tnewcustomer.h"
#include "opportunities/entry/Tnewoppty1.h"
#include "orders/entry/Tneworder.h"
#include "platform/BrowserPane.h"
#include "platform/Clock.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/MessageBox.h"
#include "prospects/collection/tst_rawdata_console_fixture.h"
#include "prospects/leads/LeadPlatform.h"
#include "prospects/leads/RawDataConversion.h"
#include "prospects/leads/tst_lead_fixture.h"
#include "prospects/pool/PoolHoldPage.h"
#include "prospects/pool/TmaterialShare.h"
#include "support/GuiTestBase.h"
#include "support/LoopbackProxy.h"
#include "support/ModalDialogs.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace tst_lead_pool {

using namespace orb;
using namespace orb::test;
using namespace orb::test::leads;

namespace {

using Ids = QList<qint64>;

// Adds a lead whose developer is 共享; the holder decides whether it is free (未有) or taken. The id
// in the name keeps names unique, so converting several pooled rows in one batch finds no
// duplicates among them.
void addPooled(Database& db, qint64 id, const QString& holder = QStringLiteral("未有"),
               int collectedDaysAgo = 0)
{
    addLead(db, {id, "", "共享", collectedDaysAgo, -1});
    db.exec(QStringLiteral("UPDATE material SET namefull = ?, handleman = ? WHERE matlID = ?"),
            {QStringLiteral("池中公司%1").arg(id), holder, id});
}

// Selects the dataset rows of these ids in the grid (Ctrl-click order).
void selectIds(DataGrid& grid, const Dataset& rows, const Ids& ids)
{
    // Without this the rows chosen earlier would stay selected, as each select() below only adds
    // to the selection.
    grid.clearSelection();
    for (qint64 id : ids) {
        // rowOf() gives the row in the dataset, and viewRow() turns it into the row the grid
        // shows, which is the one the selection model needs.
        const int view = grid.viewRow(rows.rowOf(QStringLiteral("matlID"), id));
        grid.selectionModel()->select(grid.model()->index(view, 1),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

// Builds the window, the database and the logins for one test. It also switches process-wide
// state, the browser pane's test mode and the fixed clock, and the destructor takes that back. The
// tests add their rows after construction and before login().
class PoolFixture {
public:
    PoolFixture()
    {
        BrowserPane::setTestMode(true);
        gui_ = std::make_unique<GuiTestBase>();
        // The clock stands at 9:30 on `leadToday`, so the default dates of the claim dialog can be
        // compared exactly.
        Clock::setFixed(QDateTime(leadToday, QTime(9, 30)));
        Database& db = gui_->database().db();
        rawdata::addConsoleLogins(db, allRights());
        addLeadCompany(db, false);
        // Frees all leads added so far, so a test's held rows are just those it adds itself. This
        // has to come before any addPooled(), whose holder it would overwrite.
        db.exec(QStringLiteral("UPDATE material SET handleman = '未有'"));
    }
    ~PoolFixture()
    {
        // The windows go first, while test mode and the fixed clock still hold; only then is the
        // shared state restored.
        gui_.reset();
        BrowserPane::setTestMode(false);
        Clock::release();
    }
    bool login(const char* user = "zhang")
    {
        return gui_->login(QString::fromUtf8(user), QStringLiteral("secret"));
    }
    std::unique_ptr<LoopbackProxy> relayLogins() { return gui_->relayLogins(); }
    Tmain& main() { return gui_->mainWindow(); }
    Database& db() { return gui_->database().db(); }
    LeadPlatform& platform() { return *gui_->modules().leadPlatform; }
    // The page is looked up below its tab sheet, so the tests call this only after open().
    PoolHoldPage& page() { return *platform().TabSheet_shared->findChild<PoolHoldPage*>(); }
    // This one dataset feeds both the platform's list and the grid on 共享占有. listed() without an
    // argument therefore shows whichever view ran its query last.
    Dataset& rows() { return gui_->dataModule1().ADOQuery32(); }
    // The opener picks the view: SpeedButton3 gives the personal one, SpeedButton32 the team's.
    void open(const char* opener = "SpeedButton3")
    {
        QVERIFY(main().navigator().open(QString::fromLatin1(opener)));
    }
    void sharedTab() { platform().PageControl23->setCurrentIndex(1); }
    Ids listed(const Dataset& set)
    {
        // The ids keep the order of the dataset, so the comparisons in the tests check the sorting
        // as well as the content.
        Ids ids;
        for (int row = 0; row < set.count(); ++row)
            ids << set.fieldValue(row, QStringLiteral("matlID")).toLongLong();
        return ids;
    }
    Ids listed() { return listed(rows()); }
    QString storedText(qint64 id, const char* column)
    {
        // Reads the table and not the loaded rows, so it shows what was really written.
        return db().scalar(QStringLiteral("SELECT %1 FROM material WHERE matlID = ?")
                               .arg(QLatin1String(column)),
                           {id})
            .toString()
            .trimmed();
    }
    // Opens the claim dialog and runs `act` on it.
    void inClaimDialog(const std::function<void(TmaterialShare&)>& act)
    {
        // The handler has to be set before the click: the dialog is modal, and click() returns
        // only after it has closed.
        whenModalShown([act](QWidget* w) {
            auto* dialog = qobject_cast<TmaterialShare*>(w);
            QVERIFY(dialog);
            act(*dialog);
            // A dialog that `act` left open is closed here; otherwise its event loop would go on
            // and the test would hang.
            if (dialog->isVisible())
                dialog->reject();
        });
        page().SpeedButton355->click();
    }

private:
    std::unique_ptr<GuiTestBase> gui_;
};

} // namespace

// Every slot makes its own PoolFixture, so claims, releases and conversions do not reach the next
// test.
class TestLeadPool : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void claimDialog();
    void claimLimit();
    void rowsTakenMeanwhile();
    void teamViewAndRelease();
    void aReleaseOnAServerGoneIsToldOnce();
    void dispatch();
    void batch();
    void screenshots();
};

void TestLeadPool::claimDialog()
{
    PoolFixture f;
    // Forty days back is before the first of the current month whatever day `leadToday` is, so the
    // default date range always leaves this row out.
    addPooled(f.db(), 10, QStringLiteral("未有"), 40); // collected last month
    addPooled(f.db(), 11);
    // Held by 李四, so it must appear neither among the free rows of the dialog nor in 张三's own
    // list.
    addPooled(f.db(), 12, QStringLiteral("李四"));
    QVERIFY(f.login());
    f.open();
    f.sharedTab();
    QVERIFY(f.listed().isEmpty());
    QCOMPARE(f.page().DBGridEh64->dataModel(), &f.rows());
    f.inClaimDialog([&f](TmaterialShare& d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("共享原始资料"));
        QVERIFY(!d.CheckBox16->isChecked());
        // The range is preset from the first of the month to today but does not count while
        // CheckBox16 is clear, which is why row 10 is still listed below.
        QCOMPARE(d.DateTimePicker59->date(), QDate(leadToday.year(), leadToday.month(), 1));
        QCOMPARE(d.DateTimePicker60->date(), leadToday);
        QCOMPARE(d.ComboBox24->count(), 18);
        QVERIFY(!d.ComboBox24->isEditable());
        Dataset& pool = *qobject_cast<Dataset*>(d.DBGridEh4->dataModel());
        // Row 5 comes from the fixture's own leads; 12 is missing because it has a holder.
        QCOMPARE(f.listed(pool), (Ids{5, 10, 11}));
        QCOMPARE(d.DBGridEh4->columns().size(), 9);
        QCOMPARE(d.DBGridEh4->footerText(0), QStringLiteral("记录数："));
        QCOMPARE(d.DBGridEh4->footerText(1), QStringLiteral("3"));
        // The date range leaves last month's row out.
        d.CheckBox16->setChecked(true);
        // The new filter is applied by this click, which queries the pool again.
        d.SpeedButton33->click();
        QCOMPARE(f.listed(pool), (Ids{5, 11}));
        // Chosen in the order 11, 5; the list afterwards is sorted again as 5, 11.
        selectIds(*d.DBGridEh4, pool, {11, 5});
        d.SpeedButton1->click();
        QVERIFY(!d.isVisible());
    });
    QCOMPARE(f.storedText(5, "handleman"), QStringLiteral("张三"));
    QCOMPARE(f.storedText(11, "handleman"), QStringLiteral("张三"));
    // The sub-tab shows the claimed rows at once, without being entered again.
    QCOMPARE(f.listed(), (Ids{5, 11}));
    QCOMPARE(f.page().DBGridEh64->footerText(1), QStringLiteral("2"));

    // A claim without a selection writes nothing and lists again.
    f.inClaimDialog([](TmaterialShare& d) {
        d.DBGridEh4->clearSelection();
        d.SpeedButton1->click();
        QVERIFY(!d.isVisible());
    });
    QCOMPARE(f.storedText(10, "handleman"), QStringLiteral("未有"));
    QCOMPARE(f.listed(), (Ids{5, 11}));

    // Double click opens the editor in mode 2.
    QStringList opened;
    // Takes the place of the real editor: no window opens, and the tag it would have been opened
    // with is recorded.
    f.main().navigator().setDialogOpener(QStringLiteral("Tmaterialform"), [&opened](QWidget*, int tag) {
        opened << QString::number(tag);
    });
    f.page().DBGridEh64DblClick();
    QCOMPARE(opened, QStringList{QStringLiteral("2")});
}

void TestLeadPool::claimLimit()
{
    PoolFixture f;
    // Ids 100 to 147 are 48 held rows. With the three free ones the total would be 51, one over
    // the limit of 50; with two it is exactly 50 and allowed.
    for (int id = 100; id < 148; ++id)
        addPooled(f.db(), id, QStringLiteral("张三"));
    for (int id = 200; id < 203; ++id)
        addPooled(f.db(), id);
    QVERIFY(f.login());
    f.open();
    f.sharedTab();
    QCOMPARE(f.listed().size(), 48);
    // Drops earlier messages, so the count below covers the claim alone.
    MessageBox::clearShown();
    f.inClaimDialog([&f](TmaterialShare& d) {
        Dataset& pool = *qobject_cast<Dataset*>(d.DBGridEh4->dataModel());
        selectIds(*d.DBGridEh4, pool, {200, 201, 202});
        d.SpeedButton1->click();
        // Refused: the dialog stays with its selection.
        QVERIFY(d.isVisible());
        QCOMPARE(d.DBGridEh4->selectedSourceRows().size(), 3);
        QCOMPARE(MessageBox::shown().size(), 1);
        const QString text = MessageBox::shown().first().text;
        QCOMPARE(text, QStringLiteral("你原已占有原始资料48条,现想占有原始资料3条,总数已超50条!请重新选择."));
        // The second try goes through the same dialog, which shows that a refusal leaves it
        // usable.
        selectIds(*d.DBGridEh4, pool, {200, 202});
        d.SpeedButton1->click();
        QVERIFY(!d.isVisible());
    });
    // The row left out of the second try is still free, so nothing of the refused claim was
    // written.
    QCOMPARE(f.storedText(201, "handleman"), QStringLiteral("未有"));
    QCOMPARE(f.listed().size(), 50);
}

void TestLeadPool::rowsTakenMeanwhile()
{
    PoolFixture f;
    addPooled(f.db(), 10);
    addPooled(f.db(), 11);
    QVERIFY(f.login());
    f.open();
    f.sharedTab();
    MessageBox::clearShown();
    f.inClaimDialog([&f](TmaterialShare& d) {
        Dataset& pool = *qobject_cast<Dataset*>(d.DBGridEh4->dataModel());
        QCOMPARE(f.listed(pool), (Ids{5, 10, 11}));
        // Another rep claims two of the listed rows meanwhile.
        RawDataService(f.db()).claim(QStringLiteral("李四"), {5, 11});
        // The dialog's list was loaded before the other claim and still offers 5 and 11. The claim
        // must therefore check the holder when it writes: it takes row 10 and reports the other
        // two.
        selectIds(*d.DBGridEh4, pool, {5, 10, 11});
        d.SpeedButton1->click();
        QVERIFY(!d.isVisible());
    });
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().first().text, QStringLiteral("有2条原始资料已被他人占有,未能占有."));
    // The rep who came first keeps the rows; a later claim does not overwrite the holder.
    QCOMPARE(f.storedText(5, "handleman"), QStringLiteral("李四"));
    QCOMPARE(f.storedText(11, "handleman"), QStringLiteral("李四"));
    QCOMPARE(f.listed(), Ids{10});
}

void TestLeadPool::teamViewAndRelease()
{
    PoolFixture f;
    addPooled(f.db(), 10, QStringLiteral("李四"));
    addPooled(f.db(), 11, QStringLiteral("总经理"));
    addPooled(f.db(), 12);
    QVERIFY(f.login("boss"));
    f.open("SpeedButton32");
    f.sharedTab();
    // The team view lists the rows of every holder, 李四 and 总经理 alike. Row 12 is free and so not
    // listed.
    QCOMPARE(f.listed(), (Ids{10, 11}));
    // After a claim only the claimer's rows, also in the team view.
    f.inClaimDialog([&f](TmaterialShare& d) {
        Dataset& pool = *qobject_cast<Dataset*>(d.DBGridEh4->dataModel());
        selectIds(*d.DBGridEh4, pool, {12});
        d.SpeedButton1->click();
    });
    // Both rows are held by 总经理, who is logged in here; 李四's row 10 has left the list.
    QCOMPARE(f.listed(), (Ids{11, 12}));
    // Entering the sub-tab again lists everybody's.
    f.platform().PageControl23->setCurrentIndex(0);
    // The detour over tab 0 is needed because setting a tab index that is already current emits no
    // change signal, and the list would not be queried.
    f.sharedTab();
    QCOMPARE(f.listed(), (Ids{10, 11, 12}));
    // Release, without a question; the list follows; released rows are free again.
    MessageBox::clearShown();
    // Row 10 is held by 李四, so this also covers releasing another rep's row from the team view.
    selectIds(*f.page().DBGridEh64, f.rows(), {10, 12});
    f.page().SpeedButton356->click();
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(f.listed(), Ids{11});
    QCOMPARE(f.storedText(10, "handleman"), QStringLiteral("未有"));
    f.inClaimDialog([&f](TmaterialShare& d) {
        // Nothing is claimed here. The dialog is opened only to read the pool, and inClaimDialog()
        // closes it.
        QCOMPARE(f.listed(*qobject_cast<Dataset*>(d.DBGridEh4->dataModel())), (Ids{5, 10, 12}));
    });
    // Release without a selection writes nothing.
    f.page().DBGridEh64->clearSelection();
    f.page().SpeedButton356->click();
    QCOMPARE(f.listed(), Ids{11});
}

// 释放 on a server gone away says once that nothing was saved, and the action ends there: the
// list is not read again into the same failure and keeps its rows.
void TestLeadPool::aReleaseOnAServerGoneIsToldOnce()
{
    // The test needs a server connection that can be cut, so it is skipped on other databases.
    if (!TestDatabase::usesPostgres())
        QSKIP("a server that goes away (ORBWELL_TEST_PG)");
    PoolFixture f;
    addPooled(f.db(), 10, QStringLiteral("张三"));
    addPooled(f.db(), 11, QStringLiteral("张三"));
    // Set up before login(), so that the session opened there runs through the relay.
    const std::unique_ptr<LoopbackProxy> relay = f.relayLogins();
    QVERIFY(f.login());
    f.open();
    f.sharedTab();
    QCOMPARE(f.listed(), (Ids{10, 11}));
    selectIds(*f.page().DBGridEh64, f.rows(), {10});
    // Cut only after the list is loaded and the row selected, so the release is the first action
    // to meet the dead connection.
    relay->cut();
    MessageBox::clearShown();
    f.page().SpeedButton356->click();
    // The whole list of texts is compared, so a second message from a failed reload would break
    // the test.
    QCOMPARE(textsShown(), QStringList{QStringLiteral("与数据库服务器的连接已中断，资料没有保存。\n"
                                                      "请检查网络或数据库服务器，稍后再试一次。")});
    QCOMPARE(f.listed(), (Ids{10, 11}));
    // The fixture's own connection still works after the cut and can confirm that the holder is
    // unchanged.
    QCOMPARE(f.storedText(10, "handleman"), QStringLiteral("张三"));
}

void TestLeadPool::dispatch()
{
    PoolFixture f;
    QVERIFY(f.login());
    f.open();
    LeadPlatform& p = f.platform();
    QCOMPARE(f.listed(), (Ids{1, 2}));
    // 生成商机 and 生成订单 work on the current row, so it is set to lead 2 before the button is used.
    f.rows().setCurrentRow(f.rows().rowOf(QStringLiteral("matlID"), 2));

    p.ComboBox290->setCurrentText(QStringLiteral("生成商机"));
    whenModalShown([&f](QWidget* w) {
        auto* dialog = qobject_cast<Tnewoppty1*>(w);
        QVERIFY(dialog);
        // The tag tells the dialog how it was opened; the text check after it shows that lead 2
        // was passed on.
        QCOMPARE(dialog->Tag(), 2);
        QCOMPARE(dialog->Edit2->text().trimmed(), QStringLiteral("百分之100%公司"));
        // As a save would: the record converted; and a row the query would now list.
        f.db().exec(QStringLiteral("UPDATE material SET devpstate = '已联系' WHERE matlID = 2"));
        f.db().exec(QStringLiteral("UPDATE material SET devpman = '张三' WHERE matlID = 7"));
        // Closed without saving. The row is read again all the same, so the reload does not depend
        // on how the dialog ended.
        dialog->reject();
    });
    p.SpeedButton31->click();
    // The row is read again; the list is not queried again.
    QCOMPARE(f.rows().field(QStringLiteral("devpstate")).toString().trimmed(), QStringLiteral("已联系"));
    // Lead 7 now belongs to 张三 but is missing, which proves that only the one row was refreshed.
    QCOMPARE(f.listed(), (Ids{1, 2}));
    // Undoes both changes made inside the dialog, so the next steps start from the same data.
    f.db().exec(QStringLiteral("UPDATE material SET devpman = '王五' WHERE matlID = 7"));
    f.db().exec(QStringLiteral("UPDATE material SET devpstate = '未联系' WHERE matlID = 2"));

    p.ComboBox290->setCurrentText(QStringLiteral("生成订单"));
    whenModalShown([](QWidget* w) {
        auto* dialog = qobject_cast<Tneworder*>(w);
        QVERIFY(dialog);
        QCOMPARE(dialog->Tag(), 7);
        QCOMPARE(dialog->ComboBox3->currentText().trimmed(), QStringLiteral("百分之100%公司"));
        QCOMPARE(dialog->ComboBox20->currentText().trimmed(), QStringLiteral("上海"));
        QCOMPARE(dialog->ComboBox21->currentText().trimmed(), QStringLiteral("软件"));
        dialog->reject();
    });
    p.SpeedButton31->click();

    // One selected row: the new-customer dialog in mode 1; closing runs 查找.
    p.ComboBox290->setCurrentText(QStringLiteral("生成客户"));
    // For 生成客户 the selection counts as well: a single selected row leads to the dialog, several
    // lead to the batch, as batch() shows.
    selectIds(*p.DBGridEh8, f.rows(), {2});
    f.db().exec(QStringLiteral("UPDATE material SET devpman = '张三' WHERE matlID = 3"));
    f.db().exec(QStringLiteral("UPDATE material SET devpstate = '未联系' WHERE matlID = 3"));
    whenModalShown([](QWidget* w) {
        auto* dialog = qobject_cast<Tnewcustomer*>(w);
        QVERIFY(dialog);
        QCOMPARE(dialog->Tag(), 1);
        QCOMPARE(dialog->Edit1->text().trimmed(), QStringLiteral("百分之100%公司"));
        dialog->reject();
    });
    // A lead the list did not show before is there after the query.
    f.db().exec(QStringLiteral("UPDATE material SET devpstate = '未联系', devpman = '张三' WHERE matlID = 6"));
    p.SpeedButton31->click();
    // In contrast to the 生成商机 step, a lead that was changed outside the list now turns up, so the
    // full query has run.
    QVERIFY(f.listed().contains(6));

    // A converted current row is refused, whatever else is selected.
    MessageBox::clearShown();
    // The mark is set in the table and, next, in the loaded row, because the list is not queried
    // again before the click.
    f.db().exec(QStringLiteral("UPDATE material SET tocust = '已生成' WHERE matlID = 2"));
    f.rows().setLoadedValue(f.rows().rowOf(QStringLiteral("matlID"), 2), QStringLiteral("tocust"),
                            QStringLiteral("已生成"));
    f.rows().setCurrentRow(f.rows().rowOf(QStringLiteral("matlID"), 2));
    // Selecting through the selection model does not move the current row, so lead 2 stays current
    // although lead 1 is selected too.
    selectIds(*p.DBGridEh8, f.rows(), {1, 2});
    QVERIFY(!opensAModal([&p] { p.SpeedButton31->click(); }));
    QCOMPARE(MessageBox::shown().first().text, QStringLiteral("此条原始资料已生成客户"));
}

void TestLeadPool::batch()
{
    PoolFixture f;
    // Ids 20 to 50 are 31 leads, one more than a batch may hold.
    for (int id = 20; id < 51; ++id)
        addLead(f.db(), {id, "", "张三", 0, 0});
    // Gives each lead its own name, X20 to X50. It runs before rows 60 and 61 are added, so those
    // keep the names from addPooled().
    f.db().exec(QStringLiteral("UPDATE material SET namefull = 'X' || CAST(matlID AS TEXT) WHERE matlID >= 20"));
    addPooled(f.db(), 60, QStringLiteral("张三"));
    addPooled(f.db(), 61, QStringLiteral("张三"));
    // This customer has two uses: its name makes lead 21 a duplicate, and its id 3 makes new ids
    // start at 4.
    addRow(f.db(), QStringLiteral("customer"),
           {{QStringLiteral("custID"), 3}, {QStringLiteral("namefull"), QStringLiteral("X21")}});
    QVERIFY(f.login());
    f.open();
    LeadPlatform& p = f.platform();
    Ids all;
    for (int id = 20; id < 51; ++id)
        all << id;
    // 31 refused before any write.
    MessageBox::clearShown();
    f.rows().setCurrentRow(f.rows().rowOf(QStringLiteral("matlID"), 20));
    selectIds(*p.DBGridEh8, f.rows(), all);
    p.SpeedButton31->click();
    QCOMPARE(MessageBox::shown().first().text, QStringLiteral("每次选定生成客户的原始资料不能超过30条"));
    // The one customer is the row added above, so the refusal came before the first insert.
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM customer")).toInt(), 1);

    // Three, the second a duplicate: asked, converted, summed up, listed again.
    MessageBox::clearShown();
    selectIds(*p.DBGridEh8, f.rows(), {20, 21, 22});
    // Queued before the click, because the question is asked while click() is still running.
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    p.SpeedButton31->click();
    // Exactly two messages: the question, then the summary.
    QCOMPARE(MessageBox::shown().size(), 2);
    QCOMPARE(MessageBox::shown().at(0).text, RawDataConversion::confirmQuestion());
    QCOMPARE(MessageBox::shown().at(1).text,
             QStringLiteral("已有2条原始资料生成了客户 ,1条原始资料与客户资料有重复,没生成"));
    // After the batch the main window must carry its plain title.
    QCOMPARE(f.main().windowTitle(), Tmain::title());
    QCOMPARE(f.storedText(22, "tocust"), QStringLiteral("已生成"));
    QVERIFY(!f.listed().contains(20)); // the personal list shows unconverted rows
    // The duplicate was skipped and stays unconverted, so it is still in the list.
    QVERIFY(f.listed().contains(21));

    // On 共享占有 the held rows are converted, and that sub-tab lists its rows again.
    f.sharedTab();
    QCOMPARE(f.listed(), (Ids{60, 61}));
    MessageBox::clearShown();
    selectIds(*f.page().DBGridEh64, f.rows(), {60, 61});
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    p.SpeedButton31->click();
    // The conversion replaced 共享 by the rep. The row is no longer a pooled one, and the sub-tab's
    // list is empty.
    QCOMPARE(f.storedText(60, "devpman"), QStringLiteral("张三"));
    QVERIFY(f.listed().isEmpty());
    QCOMPARE(f.page().DBGridEh64->dataModel(), &f.rows());
    // Customer 3 was there at the start. Leads 20 and 22 became 4 and 5, the held rows 60 and 61
    // became 6 and 7, so the skipped lead 21 used up no id.
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT MAX(custID) FROM customer")).toInt(), 7);
}

void TestLeadPool::screenshots()
{
    PoolFixture f;
    // Rows 10 and 11 are held and 12 and 13 free, so both pictures have rows to show.
    for (int id = 10; id < 14; ++id)
        addPooled(f.db(), id, id < 12 ? QStringLiteral("张三") : QStringLiteral("未有"));
    QVERIFY(f.login());
    f.open();
    f.sharedTab();
    // The pictures are written next to the test program. The test checks only that they could be
    // saved, not how they look.
    const QDir out(QCoreApplication::applicationDirPath());
    f.inClaimDialog([&out](TmaterialShare& d) {
        QVERIFY(d.grab().save(out.filePath(QStringLiteral("TmaterialShare.png"))));
    });
    // A set window size keeps the picture's dimensions from depending on the default layout.
    f.main().resize(1280, 800);
    QVERIFY(f.platform().grab().save(out.filePath(QStringLiteral("lead_pool_held.png"))));
}

ORB_TEST(TestLeadPool)
} // namespace tst_lead_pool
#include "tst_lead_pool.moc"
