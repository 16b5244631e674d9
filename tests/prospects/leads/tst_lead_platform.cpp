// The lead development platform offscreen: the openers and the list, the save and the "<<"
// buttons (also on an empty list), typed values written when the row is left and kept when the
// write is refused, the contact actions, the raw-data editor, the rights, the printout as PDF,
// the export read back and a screenshot of the personal view.
#include "app/Modules.h"
#include "core/baseinfo/FieldInfo.h"
#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "customers/telephony/Tfaxform.h"
#include "customers/telephony/TfrmTAPICall.h"
#include "platform/BrowserPane.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "platform/Shell.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/TruthValue.h"
#include "platform/grid/DataGrid.h"
#include "platform/report/ListReport.h"
#include "platform/report/ReportRenderer.h"
#include "platform/ui/Colours.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "prospects/leads/LeadPlatform.h"
#include "prospects/collection/tst_rawdata_console_fixture.h"
#include "prospects/leads/tst_lead_fixture.h"
#include "prospects/records/Tmaterialform.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace tst_lead_platform {

using namespace orb;
using namespace orb::test;
using namespace orb::test::leads;

namespace {

using Ids = QList<qint64>;

// Sets up the whole application over a seeded test database and gives the tests short ways to its
// list and its stored rows. The constructor does not log in, so a test can still change users or
// leads through db() first and have the login and the opener see the change.
class PlatformFixture {
public:
    explicit PlatformFixture(const QStringList& rights = allRights())
    {
        // Switched on before the GUI base exists, and switched off in the destructor only after
        // that base is gone, so no window lives outside test mode.
        BrowserPane::setTestMode(true);
        gui_ = std::make_unique<GuiTestBase>();
        // The clock stands at leadToday, so a date that saving fills in can be compared with the
        // same constant the seeded rows count back from.
        Clock::setFixed(QDateTime(leadToday, QTime(9, 30)));
        Database& db = gui_->database().db();
        rawdata::addConsoleLogins(db, rights);
        // The logins were added just above, so the lead company comes without its own users.
        addLeadCompany(db, false);
        // Lead fields 1, 2 and 12 have captions; field 1 has the values B and C.
        saveUserCaptions(db, {{QStringLiteral("m1"), QStringLiteral("来源")},
                              {QStringLiteral("m2"), QStringLiteral("规模")},
                              {QStringLiteral("m12"), QStringLiteral("备注")}});
        // These two rows are the whole value list of field 1, which leadFieldCaptions counts and
        // appending picks B from.
        for (const char* value : {"B", "C"})
            addRow(db, QStringLiteral("fielditem"),
                   {{QStringLiteral("fieldname"), QStringLiteral("m1")},
                    {QStringLiteral("fielditem"), QString::fromUtf8(value)}});
    }
    ~PlatformFixture()
    {
        // Reset by hand, because a member is otherwise destroyed after the destructor's body, and
        // the windows would then close with the clock already released.
        gui_.reset();
        BrowserPane::setTestMode(false);
        Clock::release();
    }
    bool login(const char* user = "zhang")
    {
        return gui_->login(QString::fromUtf8(user), QStringLiteral("secret"));
    }
    Tmain& main() { return gui_->mainWindow(); }
    Database& db() { return gui_->database().db(); }
    Database& appDb() { return *gui_->dataModule1().ADOConnection1(); }
    LeadPlatform& platform() { return *gui_->modules().leadPlatform; }
    Dataset& rows() { return gui_->dataModule1().ADOQuery32(); }
    // A failed QVERIFY here returns from this helper only. The failure is recorded, but the
    // calling test carries on with its next line.
    void open(const char* opener = "SpeedButton3")
    {
        QVERIFY(main().navigator().open(QString::fromLatin1(opener)));
    }
    // Reads the ids in the dataset's own row order, so comparing with a list checks the order as
    // well as the selection.
    Ids listed()
    {
        Ids ids;
        for (int row = 0; row < rows().count(); ++row)
            ids << rows().fieldValue(row, QStringLiteral("matlID")).toLongLong();
        return ids;
    }
    int rowOf(qint64 id) { return rows().rowOf(QStringLiteral("matlID"), id); }
    // Moving the current row is more than navigation: values typed for the row being left are
    // written first, and a refused write keeps that row current.
    void goTo(qint64 id) { rows().setCurrentRow(rowOf(id)); }
    // Reads straight from the table, past the open list, so it shows what was really written. The
    // column name goes into the text because a name cannot be bound; the id is bound. A missing
    // row and a NULL column both come back as a null QVariant.
    QVariant stored(qint64 id, const char* column)
    {
        orb::QueryRows q = db().query(QStringLiteral("SELECT %1 FROM material WHERE matlID = ?")
                                     .arg(QLatin1String(column)),
                                 {id});
        return q.next() ? q.value(0) : QVariant();
    }
    // NULL, an empty string and blanks all turn into an empty text here; use stored() where NULL
    // has to be told apart.
    QString storedText(qint64 id, const char* column) { return stored(id, column).toString().trimmed(); }

private:
    std::unique_ptr<GuiTestBase> gui_;
};

} // namespace

// Each test function builds its own PlatformFixture, so no write, message or login has to be
// undone for the next one.
class TestLeadPlatform : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void openersAndList();
    void theListIsReadOnAConnectionOfItsOwn();
    void pages();
    void saving_data();
    void saving();
    void savingOnEmptyList();
    void appending_data();
    void appending();
    void leadFieldCaptions();
    void leavingTheRowWritesTypedValues();
    void refusedWriteKeepsTypedValues();
    void painting();
    void contactActions();
    void editor();
    void rights();
    void printoutAndExport();
    void screenshot();
};

// Walks one window through the personal opener, a search, the team opener and closing, changing
// the user's row in between to see what each opening picks up.
void TestLeadPlatform::openersAndList()
{
    PlatformFixture f;
    QVERIFY(f.login());
    f.open();
    LeadPlatform& p = f.platform();
    // The defaults leave out lead 3 as 已联系 and lead 4 as 已生成; lead 5 belongs to 共享 and is not the
    // rep's own.
    QCOMPARE(f.listed(), (Ids{1, 2}));
    QCOMPARE(p.DBGridEh8->dataModel(), &f.rows());
    QVERIFY(p.DBGridEh8->columns().size() > 1);
    QVERIFY(!p.ComboBox100->isVisibleTo(&f.main()));
    QVERIFY(!p.ComboBox48->isEditable());
    QCOMPARE(p.PageControl3->currentIndex(), 0);
    QCOMPARE(p.PageControl23->tabText(p.PageControl23->currentIndex()), QStringLiteral("个人"));
    QCOMPARE(p.ComboBox289->currentText(), QStringLiteral("本地电话"));
    QCOMPARE(p.BitBtn13->toolTip(), QStringLiteral("列表打印"));
    QCOMPARE(p.BitBtn14->toolTip(), QStringLiteral("列表导出EXCEL"));
    QCOMPARE(p.SpeedButton345->toolTip(), QStringLiteral("自动拨号"));
    QCOMPARE(p.ComboBox290->currentText(), QStringLiteral("生成客户"));
    QCOMPARE(f.main().windowTitle(), Tmain::title());
    // The right-hand side shows the current row.
    f.goTo(2);
    QCOMPARE(p.rowTexts.value(QStringLiteral("namefull"))->text(), QStringLiteral("百分之100%公司"));
    QCOMPARE(p.DBText2->text(), QStringLiteral("0571-88882"));
    QCOMPARE(p.DBEdit2->text(), QStringLiteral("负责人2"));

    // 已联系 and 查找.
    p.RadioButton9->click();
    // The list is compared after 查找, which reads it again with the chosen radio button.
    p.SpeedButton30->click();
    QCOMPARE(f.listed(), (Ids{3}));

    // The team opener: the developer filter and every developer's rows of the scope.
    p.RadioButton8->setChecked(true);
    f.open("SpeedButton32");
    QVERIFY(p.ComboBox100->isVisibleTo(&f.main()));
    QCOMPARE(f.listed(), (Ids{1, 2})); // his sub-group a1 is only himself
    f.db().exec(QStringLiteral("UPDATE users SET add2 = ? WHERE username = ?"),
                {QStringLiteral("全组"), QStringLiteral("zhang")});
    // The group was changed in the database after login, so this second opening has to read the
    // scope afresh. With 全组 the pooled lead 5 and the leads of the other developers join, while 3
    // and 4 still fail the default choices.
    f.open("SpeedButton32");
    QVERIFY(p.ComboBox100->isVisibleTo(&f.main()));
    QCOMPARE(f.listed(), (Ids{1, 2, 5, 6, 7}));

    // A rep who dials by network phone gets 网络电话.
    f.db().exec(QStringLiteral("UPDATE users SET phone = 1 WHERE username = ?"), {QStringLiteral("zhang")});
    // As with the group, the phone setting is changed while the user is logged in and must be
    // picked up when the platform opens again.
    f.open();
    QCOMPARE(p.ComboBox289->currentText(), QStringLiteral("网络电话"));

    // Closing closes the list.
    f.main().ScrollBox4->closeButton()->click();
    QVERIFY(!f.rows().isOpen());
}

// 查找 reads the list on a connection of its own, off the window's thread (the window keeps
// painting through a team's long list): the window's connection runs none of it, and the list
// holds the same rows, editable as before.
void TestLeadPlatform::theListIsReadOnAConnectionOfItsOwn()
{
    PlatformFixture f;
    QVERIFY(f.login());
    f.open();
    // Collects the statements holding this fragment that f.db() runs during the click. An empty
    // result means the list's SELECT went elsewhere; if it fails, the statements found are
    // printed.
    const QStringList onTheWindowsConnection = TestDatabase::statementsRun(
        f.db(), QStringLiteral("FROM material WHERE matlID <> 0"), [&f] { f.platform().SpeedButton30->click(); });
    QVERIFY2(onTheWindowsConnection.isEmpty(), qPrintable(onTheWindowsConnection.join(u'\n')));
    QCOMPARE(f.listed(), (Ids{1, 2}));
    QCOMPARE(f.platform().DBGridEh8->dataModel(), &f.rows());
    QCOMPARE(f.rows().table(), QStringLiteral("material"));
}

void TestLeadPlatform::pages()
{
    PlatformFixture f;
    QVERIFY(f.login());
    f.open();
    LeadPlatform& p = f.platform();
    QCOMPARE(p.PageControl3->count(), 4);
    QCOMPARE(p.PageControl3->tabText(3), QStringLiteral(" 线索分析 "));
    QCOMPARE(p.PageControl23->tabText(1), QStringLiteral("共享占有"));
    QStringList shown;
    // The callbacks only note their name, so the order in shown tells which page each tab index
    // stands for: index 1 is Scripts and index 3 is Analysis.
    p.setPageShown(LeadPage::Scripts, [&shown] { shown << QStringLiteral("scripts"); });
    p.setPageShown(LeadPage::Analysis, [&shown] { shown << QStringLiteral("analysis"); });
    Dataset& statistics = f.main().context().dataModule1().ADOQuery17();
    // A stand-alone SELECT is enough to have the statistics dataset open, which makes visible
    // which page change closes it: page 1 leaves it open, page 3 closes it.
    statistics.open(QStringLiteral("SELECT 1 AS x"));
    p.PageControl3->setCurrentIndex(1);
    QVERIFY(statistics.isOpen());
    p.PageControl3->setCurrentIndex(3);
    QCOMPARE(shown, (QStringList{"scripts", "analysis"}));
    QVERIFY(!statistics.isOpen());
    // The opener brings the first tab and the sub-tab 个人 back.
    p.PageControl23->setCurrentIndex(1);
    // Both tab controls were moved away from their first page above, so index 0 afterwards can
    // only come from the opener.
    f.open();
    QCOMPARE(p.PageControl3->currentIndex(), 0);
    QCOMPARE(p.PageControl23->currentIndex(), 0);
}

// Lead 2 is seeded without a development date and gets today's. Lead 1 is given 5 March 2025, nine
// days before leadToday, because its seeded date is today and would not show whether saving had
// replaced it.
void TestLeadPlatform::saving_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QDate>("before");
    QTest::addColumn<QDate>("after");
    QTest::newRow("no development date: today") << qint64(2) << QDate() << leadToday;
    QTest::newRow("a stored one is kept") << qint64(1) << leadToday.addDays(-9) << leadToday.addDays(-9);
}

void TestLeadPlatform::saving()
{
    QFETCH(qint64, id);
    QFETCH(QDate, before);
    QFETCH(QDate, after);
    PlatformFixture f;
    // Set before login, so the list already holds this date when it is first read. An invalid
    // QDate stands for NULL.
    f.db().exec(QStringLiteral("UPDATE material SET devpdate = ? WHERE matlID = ?"),
                {before.isValid() ? QVariant(before) : QVariant(), id});
    QVERIFY(f.login());
    f.open();
    LeadPlatform& p = f.platform();
    f.goTo(id);
    p.DBEdit2->setText(QStringLiteral("顾小明"));
    p.DBComboBox20->setEditText(QStringLiteral("经理"));
    p.DBMemo4->setPlainText(QStringLiteral("下周再打"));
    // The clue arrays count from 0 while the columns count from 1, so index 11 is clue12.
    p.clueEdits[11]->setText(QStringLiteral("第十二"));
    p.DBComboBox8->setEditText(QStringLiteral("已联系"));
    p.DBComboBox7->setEditText(QStringLiteral("获得线索"));
    // Drops whatever opening the platform may have shown, so the count of one below belongs to the
    // save alone.
    MessageBox::clearShown();
    p.SpeedButton37->click();
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().first().text, QStringLiteral("已保存了线索开发记录。"));
    QCOMPARE(toDate(f.stored(id, "devpdate")), after);
    QCOMPARE(f.storedText(id, "keyman"), QStringLiteral("顾小明"));
    QCOMPARE(f.storedText(id, "keytitle"), QStringLiteral("经理"));
    QCOMPARE(f.storedText(id, "devpsay"), QStringLiteral("下周再打"));
    QCOMPARE(f.storedText(id, "clue12"), QStringLiteral("第十二"));
    QCOMPARE(f.storedText(id, "devpstate"), QStringLiteral("已联系"));
    QCOMPARE(f.storedText(id, "devpresult"), QStringLiteral("获得线索"));
    // The list's row shows it.
    QCOMPARE(f.rows().fieldValue(f.rowOf(id), QStringLiteral("keyman")).toString().trimmed(),
             QStringLiteral("顾小明"));
    // The open list is looked at without another search. The row is still in it although it is now
    // 已联系 and would no longer match the default choices; it leaves at the next 查找.
    QCOMPARE(toDate(f.rows().fieldValue(f.rowOf(id), QStringLiteral("devpdate"))), after);
}

// With no current row, typed values have nowhere to go: both the save and the "<<" button must do
// nothing, and say nothing.
void TestLeadPlatform::savingOnEmptyList()
{
    PlatformFixture f;
    QVERIFY(f.login());
    f.open();
    LeadPlatform& p = f.platform();
    // No seeded lead fits both choices together, as lead 3 is only 已联系 and lead 4 only 已生成, which
    // gives an empty list without deleting rows.
    p.RadioButton29->click();
    p.RadioButton9->click();
    p.SpeedButton30->click();
    QCOMPARE(f.rows().count(), 0);
    p.DBEdit2->setText(QStringLiteral("谁"));
    p.clueLists[0]->setCurrentText(QStringLiteral("B"));
    MessageBox::clearShown();
    p.SpeedButton37->click();
    p.clueButtons[0]->click();
    QVERIFY(MessageBox::shown().isEmpty());
    // Searches the whole table, since an empty list cannot show a stray write. Neither value is
    // seeded anywhere (the only clue1 is A, on lead 1), so a count above 0 would come from the
    // clicks.
    orb::QueryRows q = f.db().query(QStringLiteral("SELECT COUNT(*) FROM material WHERE keyman = ? OR clue1 = ?"),
                               {QStringLiteral("谁"), QStringLiteral("B")});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 0);
}

void TestLeadPlatform::appending_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    // Lead 1 is seeded with clue1 = A, so adding B gives "A,B". Lead 2 has no clue1, and its
    // result must be plain "B" with no comma in front.
    QTest::newRow("A + B") << qint64(1) << 1 << "B" << "A,B";
    QTest::newRow("empty + B") << qint64(2) << 1 << "B" << "B";
    QTest::newRow("no value: unchanged") << qint64(1) << 1 << "" << "A";
    QTest::newRow("field 2") << qint64(2) << 2 << "大型" << "大型";
}

void TestLeadPlatform::appending()
{
    QFETCH(qint64, id);
    QFETCH(int, field);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    PlatformFixture f;
    QVERIFY(f.login());
    f.open();
    LeadPlatform& p = f.platform();
    f.goTo(id);
    QComboBox* values = p.clueLists[field - 1];
    // Field 2 has no seeded values, so 大型 is added here. The row without a value needs this too:
    // an empty item is added if the list has none, and is then selected.
    if (values->findText(value) < 0)
        values->addItem(value);
    values->setCurrentIndex(values->findText(value));
    // Typed into another control before the click, to show whether "<<" writes the clue alone or
    // the whole row; with no value chosen it must not be written either.
    p.DBMemo4->setPlainText(QStringLiteral("顺便写的"));
    const QString clue = QStringLiteral("clue%1").arg(field).toLatin1();
    const QString storedBefore = f.storedText(id, clue.toLatin1().constData());
    MessageBox::clearShown();
    p.clueButtons[field - 1]->click();
    QCOMPARE(p.clueEdits[field - 1]->text(), expected);
    QVERIFY(MessageBox::shown().isEmpty());
    if (value.isEmpty()) {
        // Nothing written.
        QCOMPARE(f.storedText(id, clue.toLatin1().constData()), storedBefore);
        QVERIFY(f.storedText(id, "devpsay").isEmpty());
    } else {
        // The row with its typed values, the date left as it was.
        QCOMPARE(f.storedText(id, clue.toLatin1().constData()), expected);
        QCOMPARE(f.storedText(id, "devpsay"), QStringLiteral("顺便写的"));
        // Unlike the save, "<<" does not fill in a development date: lead 2 still has NULL
        // afterwards and lead 1 still has its date.
        QCOMPARE(f.stored(id, "devpdate").isNull(), id == 2);
    }
}

void TestLeadPlatform::leadFieldCaptions()
{
    PlatformFixture f;
    QVERIFY(f.login());
    LeadPlatform& p = f.platform();
    f.open();
    QCOMPARE(p.clueLabels[0]->text(), QStringLiteral("来源："));
    // isVisibleTo asks whether the widget would show if the platform did, so the check does not
    // depend on the window being on screen.
    QVERIFY(p.clueEdits[0]->isVisibleTo(&p));
    QVERIFY(p.clueLabels[11]->isVisibleTo(&p));
    // Fields without a caption are hidden with their list and button.
    QVERIFY(!p.clueEdits[2]->isVisibleTo(&p));
    QVERIFY(!p.clueLabels[2]->isVisibleTo(&p));
    QVERIFY(!p.clueButtons[2]->isVisibleTo(&p));
    // The value list of field 1; field 12 has neither list nor "<<".
    QCOMPARE(p.clueLists[0]->count(), 2);
    // Field 12 has no entry of its own in the lists and buttons, so its container is searched for
    // any such child instead.
    QCOMPARE(p.clueEdits[11]->parentWidget()->findChildren<QToolButton*>().size(), 0);
    QCOMPARE(p.clueEdits[11]->parentWidget()->findChildren<QComboBox*>().size(), 0);
    // Index 10 is field 11, the last one with a list and a button. The object names pin the arrays
    // to the right widgets, so a shifted index would show here.
    QCOMPARE(p.clueButtons[10]->objectName(), QStringLiteral("SpeedButton299"));
    QCOMPARE(p.clueLists[10]->objectName(), QStringLiteral("ComboBox244"));
}

void TestLeadPlatform::leavingTheRowWritesTypedValues()
{
    PlatformFixture f;
    QVERIFY(f.login());
    f.open();
    LeadPlatform& p = f.platform();
    f.goTo(1);
    p.DBMemo4->setPlainText(QStringLiteral("聊了十分钟"));
    MessageBox::clearShown();
    // Leaving lead 1 triggers the write. The memo must then be empty, because it shows lead 2,
    // which has no devpsay; text left over from lead 1 could otherwise be saved to the wrong lead.
    f.goTo(2);
    QVERIFY(p.DBMemo4->toPlainText().isEmpty());
    QCOMPARE(f.storedText(1, "devpsay"), QStringLiteral("聊了十分钟"));
    QVERIFY(MessageBox::shown().isEmpty());
    // 查找 writes too.
    p.DBEdit2->setText(QStringLiteral("新负责人"));
    // Lead 2 is still current, so its typed name has to be written before the search replaces the
    // rows.
    p.SpeedButton30->click();
    QCOMPARE(f.storedText(2, "keyman"), QStringLiteral("新负责人"));
    // And the row shows it when it comes back.
    f.goTo(1);
    QCOMPARE(p.DBMemo4->toPlainText(), QStringLiteral("聊了十分钟"));
    // Closing the panel writes as well.
    p.DBMemo4->setPlainText(QStringLiteral("关前写的"));
    // Closing the panel closes the list as well, so the write has to come first, while there is
    // still a current row to write to.
    f.main().ScrollBox4->closeButton()->click();
    QCOMPARE(f.storedText(1, "devpsay"), QStringLiteral("关前写的"));
}

void TestLeadPlatform::refusedWriteKeepsTypedValues()
{
    PlatformFixture f;
    QVERIFY(f.login());
    f.open();
    LeadPlatform& p = f.platform();
    // Only updates of lead 1 are refused, so the move to lead 2 fails because of the row being
    // left, not the one being entered.
    refuseWrites(f.db(), QStringLiteral("material"), QStringLiteral("UPDATE"),
                 QStringLiteral("OLD.matlID = 1"));
    f.goTo(1);
    p.DBMemo4->setPlainText(QStringLiteral("写不进去"));
    MessageBox::clearShown();
    f.goTo(2);
    // Exactly one message: the refusal is reported once, although the row change is given up as
    // well.
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY(MessageBox::shown().constFirst().text.contains(QStringLiteral("refused")));
    // The refused row stays current with the typed text.
    QCOMPARE(f.rows().currentRow(), f.rowOf(1));
    QCOMPARE(p.DBMemo4->toPlainText(), QStringLiteral("写不进去"));
    QVERIFY(f.storedText(1, "devpsay").isEmpty());
    // The failed write must have ended its transaction; an open one would take in whatever this
    // connection runs next.
    QVERIFY(!f.appDb().inTransaction());
    // 保存 refused: the error, no message of success, the text still there.
    MessageBox::clearShown();
    p.SpeedButton37->click();
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY(MessageBox::shown().constFirst().text != LeadPlatform::savedMessage());
    QCOMPARE(p.DBMemo4->toPlainText(), QStringLiteral("写不进去"));
}

void TestLeadPlatform::painting()
{
    PlatformFixture f;
    QVERIFY(f.login());
    f.open();
    // Asks the grid's own model for its data, so the colours and numbers are those the grid
    // paints, without comparing pixels.
    QAbstractItemModel* shown = f.platform().DBGridEh8->model();
    const QColor green = colourFromBgr(9371591);
    QCOMPARE(shown->index(f.rowOf(1), 1).data(Qt::BackgroundRole).value<QBrush>().color(), green);
    QVERIFY(shown->index(f.rowOf(2), 1).data(Qt::BackgroundRole).value<QBrush>().color() != green);
    // Column 0 is the running number and starts at 1, so model row 1 reads "2".
    QCOMPARE(shown->index(1, 0).data().toString(), QStringLiteral("2"));
}

void TestLeadPlatform::contactActions()
{
    PlatformFixture f;
    f.db().exec(QStringLiteral("UPDATE users SET phoneuser = ?, phonepass = ? WHERE username = ?"),
                {QStringLiteral("zs01"), QStringLiteral("pw"), QStringLiteral("zhang")});
    // Replaces the seeded address, so the mailto link below shows that the stored value of the
    // current row was used.
    f.db().exec(QStringLiteral("UPDATE material SET email = ? WHERE matlID = 2"), {QStringLiteral("x@y.cn")});
    Settings::open()->setValue(QStringLiteral("phone/program"), QStringLiteral("/opt/phone/phone"));
    QVERIFY(f.login());
    f.open();
    LeadPlatform& p = f.platform();
    f.goTo(2);

    p.SpeedButton259->click();
    QCOMPARE(Shell::opened().size(), 1);
    QCOMPARE(Shell::opened().first().toString(), QStringLiteral("mailto:x@y.cn?cc=&bcc=&Subject=&body="));

    QString customer;
    QString number;
    int tag = 0;
    // The handler is registered before the click, because a modal dialog holds the click until it
    // closes. It copies out what the test needs and closes the dialog; the values are compared
    // once the click has returned.
    whenModalShown([&](QWidget* window) {
        auto* fax = qobject_cast<Tfaxform*>(window);
        QVERIFY(fax);
        tag = fax->tag();
        customer = fax->LabelCustomer->text();
        number = fax->EditFaxNo->text();
        fax->close();
    });
    p.SpeedButton28->click();
    QCOMPARE(tag, 4);
    QVERIFY(customer.contains(QStringLiteral("百分之100%公司")));
    // The fax number carries the lead's id as its last digit, so it also proves that the dialog
    // was filled from lead 2.
    QCOMPARE(number, QStringLiteral("0571-66662"));

    // 简介: the trimmed description, read-only.
    QString memo;
    bool readOnly = false;
    whenModalShown([&](QWidget* window) {
        auto* dialog = qobject_cast<Tcustmemo*>(window);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("客户简介"));
        memo = dialog->Memo1->toPlainText();
        readOnly = dialog->Memo1->isReadOnly();
        dialog->close();
    });
    p.SpeedButton300->click();
    // The stored resume has two blanks on each side, and the dialog must show it without them.
    QCOMPARE(memo, QStringLiteral("第2家的简介"));
    QVERIFY(readOnly);

    // Dialling: the network phone gets its arguments; the local line's window the number.
    p.ComboBox289->setCurrentText(QStringLiteral("网络电话"));
    p.SpeedButton345->click();
    QCOMPARE(Shell::started().size(), 1);
    // The hyphen is dropped for dialling: 0571-88882 is passed as 057188882, after the user's
    // phone name and password. The order of the arguments is part of the check.
    QCOMPARE(Shell::started().first().arguments,
             (QStringList{QStringLiteral("zs01"), QStringLiteral("pw"), QStringLiteral("057188882")}));
    p.ComboBox289->setCurrentText(QStringLiteral("本地电话"));
    p.SpeedButton345->click();
    TfrmTAPICall* dial = TfrmTAPICall::current();
    QVERIFY(dial);
    // Only the dialled number loses its hyphen; the text shown on the platform keeps it.
    QCOMPARE(p.DBText2->text(), QStringLiteral("0571-88882"));
    QCOMPARE(dial->EditPhone->text(), QStringLiteral("057188882"));
    // The dial window stays open after the click, so the test removes it before the application is
    // taken down.
    delete dial;
    // The phone password goes to the program as an argument and must not turn up in a message.
    for (const MessageBox::Shown& m : MessageBox::shown())
        QVERIFY(!m.text.contains(QStringLiteral("pw")));
}

void TestLeadPlatform::editor()
{
    PlatformFixture f;
    QVERIFY(f.login());
    f.open();
    LeadPlatform& p = f.platform();
    f.goTo(2);
    int editorTag = 0;
    // Registered first for the same reason as in contactActions: the double click does not return
    // until the editor is closed. Button1 is pressed before closing, so the new name is there to
    // be shown below.
    whenModalShown([&](QWidget* window) {
        auto* editor = qobject_cast<Tmaterialform*>(window);
        QVERIFY(editor);
        editorTag = editor->Tag();
        QCOMPARE(editor->Edit3->text(), QStringLiteral("百分之100%公司"));
        editor->Edit6->setText(QStringLiteral("顾小明"));
        editor->Button1->click();
        editor->close();
    });
    // Emitting the signal directly needs no mouse position. Column 1 of lead 2's row stands for
    // the clicked cell.
    emit p.DBGridEh8->doubleClicked(p.DBGridEh8->model()->index(f.rowOf(2), 1));
    QCOMPARE(editorTag, 2);
    // Both the input field and the read-only text must follow the editor's change without a new
    // search.
    QCOMPARE(p.DBEdit2->text(), QStringLiteral("顾小明"));
    QCOMPARE(p.rowTexts.value(QStringLiteral("keyman"))->text(), QStringLiteral("顾小明"));

    // An empty list opens nothing.
    QList<int> tags;
    // The recorder takes the place of the real editor, so an unwanted opening leaves a tag in the
    // list instead of a modal window that would hold up the test.
    f.main().navigator().setDialogOpener(QStringLiteral("Tmaterialform"),
                                         [&](QWidget*, int tag) { tags << tag; });
    p.RadioButton29->click();
    p.RadioButton9->click();
    p.SpeedButton30->click();
    // Called directly, as an empty grid has no cell whose index could be double-clicked.
    p.DBGridEh8DblClick();
    QVERIFY(tags.isEmpty());
}

void TestLeadPlatform::rights()
{
    QStringList rights = allRights();
    for (const char* right : {"print3", "excel3", "aa10"})
        rights.removeAll(QString::fromLatin1(right));
    PlatformFixture f(rights);
    QVERIFY(f.login());
    f.open();
    LeadPlatform& p = f.platform();
    QVERIFY(!p.BitBtn13->isVisibleTo(&f.main()));
    QVERIFY(!p.BitBtn14->isVisibleTo(&f.main()));
    QVERIFY(!p.SpeedButton31->isEnabled());
    // Called all the same: no preview, no file.
    QVERIFY(!opensAModal([&p] { p.BitBtn13Click(); }));
    QTemporaryDir dir;
    // The queued name answers a file dialog if one is asked for, so an export that ignored the
    // right would leave a file to be found.
    FileDialog::queueFileName(dir.filePath(QStringLiteral("线索")));
    p.BitBtn14Click();
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("线索.xlsx"))));
    FileDialog::setTestMode(true); // the name queued above was not taken

    // The opposite case with all rights, so that the hidden and disabled controls above are shown
    // to depend on the rights and not on the platform's default state.
    PlatformFixture granted;
    QVERIFY(granted.login());
    granted.open();
    QVERIFY(granted.platform().SpeedButton31->isEnabled());
    QVERIFY(granted.platform().BitBtn13->isVisibleTo(&granted.main()));
}

void TestLeadPlatform::printoutAndExport()
{
    PlatformFixture f;
    // Written before login, so the row is read with its message and the export can be checked for
    // it.
    f.db().exec(QStringLiteral("UPDATE material SET devpsay = ? WHERE matlID = 1"), {QStringLiteral("留言一")});
    QVERIFY(f.login());
    f.open();
    QCOMPARE(f.rows().count(), 2);
    // The PDF goes next to the test program and stays there after the run, where it can be opened
    // and looked at.
    const QString pdf = QDir(QCoreApplication::applicationDirPath())
                            .filePath(QStringLiteral("线索开发列表.pdf"));
    ReportRenderer::writePdf(ListReport::prepare(leadListPrintout(), f.rows()), pdf);
    QString text = pdfText(pdf);
    // Blanks are removed because extracted PDF text may have them inside a word; the expected
    // strings hold none.
    text.remove(QLatin1Char(' '));
    for (const char* expected : {"线索开发列表", "序号", "客户全称", "开发日期", "开发状态",
                                 "开发结果", "开发人", "总记录数:2", "O'Neil贸易公司"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);

    QTemporaryDir dir;
    FileDialog::queueFileName(dir.filePath(QStringLiteral("线索")));
    f.platform().BitBtn14->click();
    const QList<QStringList> sheet = readSheetRows(dir.filePath(QStringLiteral("线索.xlsx")));
    // One header row and the two listed leads. The queued name has no extension, so the export has
    // to add .xlsx itself.
    QCOMPARE(sheet.size(), 3);
    QCOMPARE(sheet.first(),
             (QStringList{"序号", "客户全称", "负责人", "职务", "地区", "行业", "电话", "传真", "邮编",
                          "电邮", "地址", "网址", "收集人", "开发人", "开发日期", "开发状态",
                          "开发结果", "生成客户", "客户介绍", "开发留言", "原料编号"}));
    // The indexes follow the header above, counted from 0: 14 is 开发日期, 19 is 开发留言 and 20 is 原料编号.
    // The first data row is lead 1, developed on leadToday, and its date is written in ISO form.
    QCOMPARE(sheet.at(1).at(19), QStringLiteral("留言一"));
    QCOMPARE(sheet.at(1).at(20), QStringLiteral("1"));
    QCOMPARE(sheet.at(1).at(14), QStringLiteral("2025-03-14"));
}

// Fails only if the picture cannot be saved; what it shows is left to the eye.
void TestLeadPlatform::screenshot()
{
    PlatformFixture f;
    QVERIFY(f.login());
    f.open();
    f.goTo(1);
    f.platform().DBMemo4->setPlainText(QStringLiteral("客户有意向，下周回访"));
    f.main().resize(1280, 800);
    // Lets the pending resize and layout events run, so the picture is taken at the new size.
    QApplication::processEvents();
    QVERIFY(f.main().grab().save(QDir(QCoreApplication::applicationDirPath())
                                     .filePath(QStringLiteral("lead-platform.png"))));
}

ORB_TEST(TestLeadPlatform)
} // namespace tst_lead_platform
#include "tst_lead_platform.moc"
