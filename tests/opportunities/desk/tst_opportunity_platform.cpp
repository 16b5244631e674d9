// The opportunity sales platform 商机销售平台 offscreen, logged in as a rep of a small company, on
// the console's list ADOQuery4: opening (contact person, numbers, lists, fields), 保存 with the
// product-line sum, 重设进行, the contact records, the leave confirmation, the reminder's date,
// the windows it opens, the detail report and the ending dialog.

#include "app/Modules.h"
#include "core/baseinfo/FieldInfo.h"
#include "core/data/AppContext.h"
#include "core/data/TDataModule2.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Marquee.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "customers/contacts/Tcontactform.h"
#include "customers/contacts/Tnewcontact1.h"
#include "customers/contacts/tst_contacts_fixture.h"
#include "customers/detail/Tcustinfo.h"
#include "customers/telephony/Tfaxform.h"
#include "customers/telephony/TfrmTAPICall.h"
#include "opportunities/console/OpportunityConsole.h"
#include "opportunities/desk/OpportunityPlatform.h"
#include "opportunities/desk/Tback_opp.h"
#include "opportunities/desk/Toppend.h"
#include "opportunities/records/ProductLineEditor.h"
#include "opportunities/tst_opportunities_fixture.h"
#include "platform/BrowserPane.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "platform/Shell.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportRenderer.h"
#include "platform/ui/MessageBox.h"
#include "support/GuiTestBase.h"
#include "support/LoopbackProxy.h"
#include "support/ModalDialogs.h"
#include "support/PdfText.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/UserInput.h"
#include "support/TestRunner.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace tst_opportunity_platform {

using namespace orb;
using namespace orb::test;
using namespace orb::test::contacts;

namespace {

constexpr qint64 softCustomer = 6; // 华信软件, key man 周静 without a person row
// The fixture's first opportunity is 10, the number openingShowsTheOpportunity reads in Label438.
// With 11 and 12 the list in id order runs 10, 11, 12, and the stepping tests count on this order:
// one step forward from 10 lands on the other customer's opportunity, two steps on the second one
// of the first customer.
constexpr qint64 secondOpportunity = 11; // 华信软件's
constexpr qint64 thirdOpportunity = 12;  // 华信科技's second

// Builds a running opportunity for the rep who logs in, who is entered as setman, sellman and xsdb
// alike. The short name arrives as UTF-8 bytes, hence fromUtf8. No contact person, product or
// user-defined field is set, so these columns are left to the table's defaults.
QVariantMap opportunityRow(qint64 id, qint64 custID, const char* nameshort, const QVariant& backdate)
{
    return {{QStringLiteral("optyID"), id},
            {QStringLiteral("custID"), custID},
            {QStringLiteral("nameshort"), QString::fromUtf8(nameshort)},
            {QStringLiteral("state"), QStringLiteral("正进行")},
            {QStringLiteral("sellstep"), QStringLiteral("01 新建待跟")},
            {QStringLiteral("backdate"), backdate},
            {QStringLiteral("sellsum"), 800},
            {QStringLiteral("setman"), QStringLiteral("张三")},
            {QStringLiteral("sellman"), QStringLiteral("张三")},
            {QStringLiteral("xsdb"), QStringLiteral("张三")}};
}

// Owns the whole program under test and its database. The constructor seeds the rows and leaves
// login to the test, so a test can still change captions, states or the user's settings before the
// program reads them. The usual order is construct, adjust rows, login, openPlatformOn. The
// accessors hand out references into gui_, so none of them may be kept beyond the fixture.
class PlatformFixture {
public:
    PlatformFixture()
    {
        // Set before the GUI is built, so whatever browser pane comes up with the main window
        // already finds the mode on. The destructor undoes the two steps in reverse.
        BrowserPane::setTestMode(true);
        gui_ = std::make_unique<GuiTestBase>();
        // This is the test's own connection. The member db() is not used here because it prefers
        // the program's connection, which belongs to the login that follows.
        Database& db = gui_->database().db();
        addCompany(db, QStringLiteral("个人"), allRights());
        enableLogin(db, QStringLiteral("zhang"));
        // Added before the opportunity rows that refer to it by custID. The number given here is
        // the one expected in Edit181 when the key man has no numbers of his own.
        addCompanyCustomer(db, softCustomer, "北京华信软件有限公司", "华信软件", "张三", "周静",
                           "010-88887777");
        // An UPDATE, not an insert: the row itself must already exist from the contacts fixture,
        // and the values follow the order of the placeholders with the id last. The empty
        // contactman makes the platform choose the key man. field1 and field3 get a caption below
        // while field2 gets none, yet field2 holds a value, so that hiding a field can be told
        // apart from losing its content.
        db.exec(QStringLiteral("UPDATE opportunity SET nameshort = ?, contactman = ?, sellsum = ?, "
                               "sellstep = ?, importance = ?, sussrate = ?, setdate = ?, backdate = ?, "
                               "description = ?, product = ?, setman = ?, sellman = ?, xsdb = ?, "
                               "source = ?, field1 = ?, field2 = ?, field3 = ? WHERE optyID = ?"),
                {QStringLiteral("华信科技"), QString(), 5000, QStringLiteral("02 需求分析"),
                 QStringLiteral("**"), 0.3, day(-30), day(2), QStringLiteral("机房改造，需要二十台路由器。"),
                 QStringLiteral("路由器"), QStringLiteral("张三"), QStringLiteral("张三"),
                 QStringLiteral("张三"), QStringLiteral("电话营销"), QStringLiteral("A级"),
                 QStringLiteral("隐藏的值"), QStringLiteral("华北"), opportunity});
        addRow(db, QStringLiteral("opportunity"), opportunityRow(secondOpportunity, softCustomer, "华信软件", day(5)));
        addRow(db, QStringLiteral("opportunity"), opportunityRow(thirdOpportunity, zhangCustomer, "华信科技", day(9)));
        // s2 is left out on purpose of the checks: its field must be hidden. The apostrophe in the
        // s1 caption has to reach the label and the printed report unchanged.
        saveUserCaptions(db, {{QStringLiteral("s1"), QStringLiteral("客户's 级别")},
                              {QStringLiteral("s3"), QStringLiteral("区域")}});
        for (const char* item : {"A级", "B级"})
            addRow(db, QStringLiteral("fielditem"), {{QStringLiteral("fieldname"), QStringLiteral("s1")},
                                                     {QStringLiteral("fielditem"), QString::fromUtf8(item)}});
        // These options feed the combo boxes that the tests choose from later. 02 is the step the
        // first opportunity already has, 03 is the one that saving and the leave dialog change it
        // to, so a stored 03 proves that a write took place.
        for (const char* step : {"02 需求分析", "03 方案报价"})
            addOption(db, QStringLiteral("销售进程"), QString::fromUtf8(step));
        addOption(db, QStringLiteral("销售结果"), QStringLiteral("销售成功"));
        addOption(db, QStringLiteral("原因分析"), QStringLiteral("价格合适"));
        addOption(db, QStringLiteral("产品"), QStringLiteral("交换机"));
        // The sentence is stored with a blank on both sides and expected without them in the
        // marquee, which shows that the text is trimmed on its way there.
        addRow(db, QStringLiteral("powerwords"), {{QStringLiteral("xsdb"), QStringLiteral("张三")},
                                                  {QStringLiteral("opportunity"), QStringLiteral(" 商机就是金钱! ")}});
        db.exec(QStringLiteral("UPDATE users SET phone = 1 WHERE username = 'zhang'"));
        // A second person besides the key man. It gives the contact box two entries and lets a
        // test see the phone and mobile change when another person is chosen.
        addPerson(db, zhangCustomer, QStringLiteral("周小红"), QStringLiteral("010-55501234"),
                  {{QStringLiteral("mobile"), QStringLiteral("13700001111")}});
        // The program's clock is pinned to the day the seeded dates are counted from. Today is
        // 2024-05-15 here, so day(2) is 2024-05-17 and day(-30) is 2024-04-15, the literals the
        // tests compare with. On a running clock the closing date and the new contact's date would
        // drift away from them.
        Clock::setFixed(QDateTime(today(), QTime(14, 7)));
        // Both records are static and outlive a fixture. Emptying them at the end of the setup
        // lets a test count messages and started programs from zero, whatever ran before it.
        MessageBox::clearShown();
        Shell::clearRecorded();
    }
    ~PlatformFixture()
    {
        // The reset is explicit because members are destroyed after the destructor's body: without
        // it the windows would still exist while the test mode is being switched off.
        gui_.reset();
        BrowserPane::setTestMode(false);
    }

    // Three records of the first opportunity on three days, the newest two days ago.
    void addThreeRecords()
    {
        // texts and days run in parallel, oldest first: index 0 is 2024-04-25, index 2 is
        // 2024-05-13. As the rows go in from old to new, a list shown in the order of insertion
        // would fail the tests that expect the newest on top.
        const char* texts[] = {"第一次电话，介绍了产品。", "客户要求报价。", "约好下周演示。"};
        const int days[] = {-20, -9, -2};
        for (int i = 0; i < 3; ++i) {
            const qint64 id = addContact(db(), zhangCustomer, day(days[i]), opportunity,
                                         QString::fromUtf8(texts[i]));
            // Fills the columns that addContact is not given. The time comes from the loop index,
            // so the three records read 10:30, 10:31 and 10:32.
            db().exec(QStringLiteral("UPDATE contact SET contactman = ?, result = ?, calltime = ?, "
                                     "add1 = ?, nameshort = ? WHERE contactID = ?"),
                      {QStringLiteral("王建国"), QStringLiteral("有意向"), QStringLiteral("5"),
                       QStringLiteral("10:3%1").arg(i), QStringLiteral("华信科技"), id});
        }
    }

    bool login() { return gui_->login(QStringLiteral("zhang"), QStringLiteral("secret")); }
    GuiTestBase& gui() { return *gui_; }
    Tmain& main() { return gui_->mainWindow(); }
    OpportunityPlatform& platform() { return *gui_->modules().opportunityPlatform; }
    Dataset& opportunities() { return gui_->dataModule1().ADOQuery4(); }
    Dataset& contacts() { return gui_->dataModule1().ADOQuery3(); }
    SqlEngine engine() { return gui_->database().engine(); }
    // Gives the program's connection once there is one, otherwise the test's own, so the same call
    // serves for seeding before login and for checking afterwards. A test that cuts the program's
    // connection must not check through this helper; aContactSavedOnAServerGoneIsToldOnce keeps a
    // direct connection for that.
    Database& db()
    {
        Database* program = gui_->dataModule1().ADOConnection1();
        return program ? *program : gui_->database().db();
    }

    // The console's list as its query leaves it: every opportunity, in id order.
    void listOpportunities()
    {
        opportunities().open(QStringLiteral("SELECT * FROM opportunity ORDER BY optyID"));
    }
    // Lists the opportunities afresh, moves the current row to the wanted id and runs the open
    // handler directly, without the console's own button. An id that is not listed raises no
    // error: the current row then stays where the query left it and that opportunity is opened.
    // The fresh query also replaces the dataset's SQL, which is why openedFromTheConsole does
    // without this helper.
    void openPlatformOn(qint64 optyID)
    {
        listOpportunities();
        for (int row = 0; row < opportunities().count(); ++row) {
            if (opportunities().fieldValue(row, QStringLiteral("optyID")).toLongLong() == optyID)
                opportunities().setCurrentRow(row);
        }
        platform().SpeedButton59Click();
    }
    // Reads the column from the table, not from the dataset on screen. Tests compare both, since a
    // save has to reach the database and the console's loaded row as well.
    QVariant stored(const char* column, qint64 optyID = opportunity)
    {
        return value(db(), QStringLiteral("opportunity"), QLatin1String(column), QStringLiteral("optyID"), optyID);
    }
    QString followstate(qint64 custID)
    {
        return value(db(), QStringLiteral("customer"), QStringLiteral("followstate"),
                     QStringLiteral("custID"), custID).toString();
    }

private:
    std::unique_ptr<GuiTestBase> gui_;
};

// Puts the artefacts beside the test binary, where they stay after the run for a look at them. An
// older file of the same name can therefore be present when a test starts.
QString shotPath(const char* name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name));
}

} // namespace

// Each slot builds a PlatformFixture of its own, so none of them relies on rows, messages or the
// login of another and they can be run singly. The two slots ending in _data supply the rows for
// the slot of the same name.
class TestOpportunityPlatform : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void openingShowsTheOpportunity();
    void openingFallsBackToTheCustomer();
    void saving_data();
    void saving();
    void refusedSaveKeepsTheFields();
    void contactRecords();
    void aContactSavedOnAServerGoneIsToldOnce();
    void leaveConfirmation_data();
    void leaveConfirmation();
    void reminderDateIsReread();
    void otherWindows();
    void detailReport();
    void endingTheOpportunity();
    void openedFromTheConsole();
};

void TestOpportunityPlatform::openingShowsTheOpportunity()
{
    PlatformFixture f;
    f.addThreeRecords();
    QVERIFY(f.login());
    f.openPlatformOn(opportunity);
    OpportunityPlatform& p = f.platform();

    QCOMPARE(f.main().panelInFront(), f.main().ScrollBox15);
    QCOMPARE(p.Label438->text(), QStringLiteral("10"));
    QCOMPARE(p.Label184->text(), QStringLiteral("1"));
    QCOMPARE(p.Label128->text(), QStringLiteral("华信科技"));
    // No contact person of its own: the key man, with his person row's numbers.
    QCOMPARE(p.ComboBox45->currentText(), QStringLiteral("王建国"));
    QCOMPARE(p.Edit181->text(), QStringLiteral("010-62345678"));
    QCOMPARE(p.Label187->text(), QStringLiteral("13811112222"));
    // The key man once, then the other persons.
    QCOMPARE(p.ComboBox45->count(), 2);
    QCOMPARE(p.ComboBox45->itemText(0), QStringLiteral("王建国"));
    QCOMPARE(p.ComboBox45->itemText(1), QStringLiteral("周小红"));

    QCOMPARE(p.Edit27->text(), QStringLiteral("5000"));
    QCOMPARE(p.ComboBox53->currentText(), QStringLiteral("02 需求分析"));
    QVERIFY(p.ComboBox53->findText(QStringLiteral("03 方案报价")) >= 0);
    QCOMPARE(p.ComboBox55->currentText(), QStringLiteral("0.3"));
    QCOMPARE(p.ComboBox56->currentText(), QStringLiteral("正进行"));
    QCOMPARE(p.ComboBox286->currentText(), QStringLiteral("电话营销"));
    // Edit6 is the call-back date, seeded as day(2), and Edit7 the date of creation, seeded as
    // day(-30). Edit28 is the closing date and stays empty while the opportunity runs;
    // endingTheOpportunity sees it filled.
    QCOMPARE(p.Edit6->text(), QStringLiteral("2024-05-17"));
    QCOMPARE(p.Edit7->text(), QStringLiteral("2024-04-15"));
    QCOMPARE(p.Edit28->text(), QString());
    QCOMPARE(p.Memo5->toPlainText(), QStringLiteral("路由器"));
    QVERIFY(p.SpeedButton331->isHidden());
    QCOMPARE(p.ComboBox287->currentText(), QStringLiteral("网络电话"));
    QCOMPARE(f.main().marquee().label(QStringLiteral("Label261"))->text(), QStringLiteral("商机就是金钱!"));
    QCOMPARE(p.PageControl5->currentIndex(), 0);

    // The user-defined fields: a caption shows its field with its values, an empty one hides it.
    QCOMPARE(p.Label146->text(), QStringLiteral("客户's 级别"));
    QVERIFY(!p.ComboBox85->isHidden());
    QCOMPARE(p.ComboBox85->currentText(), QStringLiteral("A级"));
    QCOMPARE(p.ComboBox85->count(), 2);
    QVERIFY(p.ComboBox86->isHidden());
    QVERIFY(p.Label457->isHidden());
    // The hidden box still holds the stored value. Saving writes all the fields back, so a box
    // left empty because it has no caption would wipe field2; the saving test checks the same
    // value after a save.
    QCOMPARE(p.ComboBox86->currentText(), QStringLiteral("隐藏的值"));
    QCOMPARE(p.Label133->text(), QStringLiteral("区域"));

    // The contact records, newest first; the opportunity's last contact date follows them.
    QCOMPARE(p.DBGridEh17->dataModel(), &f.contacts());
    QCOMPARE(f.contacts().count(), 3);
    QCOMPARE(f.contacts().fieldValue(0, QStringLiteral("saywords")).toString(), QStringLiteral("约好下周演示。"));
    // The date is checked in the table and in the console's loaded row, because updating one does
    // not by itself change the other.
    QCOMPARE(toDate(f.stored("lastdate")), day(-2));
    QCOMPARE(toDate(f.opportunities().field(QStringLiteral("lastdate"))), day(-2));

    // What the other windows read.
    const OpportunityPlatformContext c = f.main().opportunityPlatformContext();
    QCOMPARE(c.optyID, std::optional<qint64>(opportunity));
    QCOMPARE(c.custID, std::optional<qint64>(zhangCustomer));
    QCOMPARE(c.contactman, QStringLiteral("王建国"));

    // Another person: that person's numbers.
    choose(p.ComboBox45, QStringLiteral("周小红"));
    QCOMPARE(p.Edit181->text(), QStringLiteral("010-55501234"));
    QCOMPARE(p.Label187->text(), QStringLiteral("13700001111"));
    choose(p.ComboBox45, QStringLiteral("王建国"));

    // 产品选项 replaces the product text; 销售明细 shows the lines with row numbers.
    choose(p.ComboBox16, QStringLiteral("交换机"));
    QCOMPARE(p.Memo5->toPlainText(), QStringLiteral("交换机"));
    p.Memo5->setPlainText(QStringLiteral("路由器"));
    // The line is added while the platform is already open, so it can reach the list no earlier
    // than the change of page that follows. A count of 1 shows that turning to this page reads the
    // lines.
    opportunities::addLine(f.db(), LineTable::Opportunity, 1, opportunity, QStringLiteral("路由器"), 3000);
    p.PageControl5->setCurrentIndex(1);
    QCOMPARE(p.lineEditor->list(), &f.main().context().dataModule1().oppproduct());
    QCOMPARE(p.lineEditor->list()->count(), 1);
    p.PageControl5->setCurrentIndex(0);

    // Gives the event loop time to lay out and paint before the window is grabbed. The size limit
    // is a coarse guard against a blank picture and compares no content.
    QTest::qWait(100);
    const QString path = shotPath("opportunity_platform.png");
    QVERIFY(f.main().grab().save(path));
    QVERIFY(QFileInfo(path).size() > 10000);
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestOpportunityPlatform::openingFallsBackToTheCustomer()
{
    PlatformFixture f;
    f.db().exec(QStringLiteral("DELETE FROM powerwords"));
    QVERIFY(f.login());
    OpportunityPlatform& p = f.platform();

    // An empty console list: the message, and the platform stays away.
    f.opportunities().open(QStringLiteral("SELECT * FROM opportunity WHERE optyID = 0"));
    p.SpeedButton59Click();
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().first().text, QStringLiteral("还没有记录"));
    QVERIFY(f.main().panelInFront() != f.main().ScrollBox15);
    // 保存 on it writes nothing.
    p.SpeedButton67Click();
    // Still the one message from before: with no opportunity opened, the save handler returns
    // without writing and without announcing a success.
    QCOMPARE(MessageBox::shown().size(), 1);

    // The key man has no person row: the customer's numbers and no mobile.
    f.openPlatformOn(secondOpportunity);
    QCOMPARE(p.ComboBox45->currentText(), QStringLiteral("周静"));
    QCOMPARE(p.Edit181->text(), QStringLiteral("010-88887777"));
    QCOMPARE(p.Label186->text(), QStringLiteral("010-88887777-8"));
    QCOMPARE(p.Label188->text(), QStringLiteral("info6@example.cn"));
    QCOMPARE(p.Label187->text(), QString());
    QCOMPARE(p.ComboBox45->count(), 1);
    // A rep without a motivation line gets an empty one; no contact record, no last date.
    QCOMPARE(f.main().marquee().label(QStringLiteral("Label261"))->text(), QString());
    QCOMPARE(f.contacts().count(), 0);
    QVERIFY(f.stored("lastdate", secondOpportunity).isNull());
    // The count is unchanged since the empty list, so the missing person row, motivation line and
    // contact records were all passed over silently.
    QCOMPARE(MessageBox::shown().size(), 1);
}

void TestOpportunityPlatform::saving_data()
{
    // lines are the amounts of the product lines, typed is the total entered by hand, and the last
    // two columns are what must be stored. The lines' sum replaces the typed total when it is not
    // 0: 100 + 250.5 gives 350.5, while 100 - 100 gives 0 and leaves the 1200. With no lines and
    // an empty total 0 is stored. The customer starts in 线索跟踪 and moves to 商机跟踪 when a running
    // opportunity is saved, not when an ended one is.
    QTest::addColumn<QList<double>>("lines");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("sellsum");
    QTest::addColumn<QString>("followstate");
    QTest::newRow("no lines, running") << QList<double>{} << "1200" << "正进行" << "1200" << "商机跟踪";
    QTest::newRow("lines summing to 0") << QList<double>{100, -100} << "1200" << "正进行" << "1200"
                                        << "商机跟踪";
    QTest::newRow("lines replace") << QList<double>{100, 250.5} << "1200" << "正进行" << "350.5"
                                   << "商机跟踪";
    QTest::newRow("empty total, ended") << QList<double>{} << "" << "已结束" << "0" << "线索跟踪";
}

void TestOpportunityPlatform::saving()
{
    QFETCH(QList<double>, lines);
    QFETCH(QString, typed);
    QFETCH(QString, state);
    QFETCH(QString, sellsum);
    QFETCH(QString, followstate);
    PlatformFixture f;
    for (int i = 0; i < lines.size(); ++i)
        opportunities::addLine(f.db(), LineTable::Opportunity, i + 1, opportunity,
                               QStringLiteral("路由器"), lines[i]);
    // Set before the platform opens, since the visibility of 重设进行 and the shown state are taken
    // from the stored row at that point.
    f.db().exec(QStringLiteral("UPDATE opportunity SET state = ? WHERE optyID = ?"), {state, opportunity});
    QVERIFY(f.login());
    f.openPlatformOn(opportunity);
    OpportunityPlatform& p = f.platform();
    QCOMPARE(p.SpeedButton331->isHidden(), state == QStringLiteral("正进行"));

    p.Edit27->setText(typed);
    p.Memo4->setPlainText(QStringLiteral("  新的描述  "));
    choose(p.ComboBox53, QStringLiteral("03 方案报价"));
    p.DateTimePicker10->setDate(day(6));
    // A date edit signals a date that differs from the one it holds, so setDate alone could pass
    // unnoticed if the picker already stood on that day. Emitting the signal as well makes sure
    // the handler copies the pick to Edit6: 2024-05-15 plus 6 days is 2024-05-21.
    emit p.DateTimePicker10->userDateChanged(day(6));
    QCOMPARE(p.Edit6->text(), QStringLiteral("2024-05-21"));
    p.SpeedButton67->click();

    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().first().text, QStringLiteral("已保存了最新的商机信息."));
    // The box shows the total that was stored, not what was typed: in the row with two lines the
    // 1200 has turned into 350.5, and the empty entry into 0.
    QCOMPARE(p.Edit27->text(), sellsum);
    QCOMPARE(f.stored("sellsum").toDouble(), sellsum.toDouble());
    QCOMPARE(f.stored("description").toString(), QStringLiteral("新的描述"));
    QCOMPARE(f.stored("sellstep").toString(), QStringLiteral("03 方案报价"));
    // The stored contact person was empty and nobody chose one here. Saving writes the name the
    // box shows, so the key man found on opening becomes the opportunity's own contact person.
    QCOMPARE(f.stored("contactman").toString(), QStringLiteral("王建国"));
    QCOMPARE(toDate(f.stored("backdate")), day(6));
    QCOMPARE(f.stored("field1").toString(), QStringLiteral("A级"));
    QCOMPARE(f.stored("field2").toString(), QStringLiteral("隐藏的值"));
    QCOMPARE(f.followstate(zhangCustomer), followstate);
    // The console's row shows what was stored.
    QCOMPARE(f.opportunities().field(QStringLiteral("sellstep")).toString(), QStringLiteral("03 方案报价"));
    QCOMPARE(f.opportunities().field(QStringLiteral("sellsum")).toDouble(), sellsum.toDouble());

    if (state == QStringLiteral("已结束")) {
        // 重设进行: running again, the customer back in opportunity tracking.
        p.SpeedButton331->click();
        QCOMPARE(MessageBox::shown().last().text, QStringLiteral("已设商机状态为正进行!"));
        QCOMPARE(f.stored("state").toString(), QStringLiteral("正进行"));
        QCOMPARE(p.ComboBox56->currentText(), QStringLiteral("正进行"));
        QCOMPARE(f.followstate(zhangCustomer), QStringLiteral("商机跟踪"));
        QVERIFY(p.SpeedButton331->isHidden());
    }
}

void TestOpportunityPlatform::refusedSaveKeepsTheFields()
{
    PlatformFixture f;
    QVERIFY(f.login());
    f.openPlatformOn(opportunity);
    OpportunityPlatform& p = f.platform();
    p.Memo4->setPlainText(QStringLiteral("改过的描述"));
    // The success rate is a number and this text is not one, so the save must be refused as a
    // whole. The valid new description typed beside it is there to prove that: it may not reach
    // the table, nor may the customer's tracking state move. What was typed stays in the boxes so
    // the rep can correct it.
    p.ComboBox55->setEditText(QStringLiteral("五成"));
    p.SpeedButton67->click();
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY(MessageBox::shown().first().text != QStringLiteral("已保存了最新的商机信息."));
    QCOMPARE(f.stored("description").toString(), QStringLiteral("机房改造，需要二十台路由器。"));
    QCOMPARE(f.followstate(zhangCustomer), QStringLiteral("线索跟踪"));
    QCOMPARE(p.Memo4->toPlainText(), QStringLiteral("改过的描述"));
    QCOMPARE(p.ComboBox55->currentText(), QStringLiteral("五成"));
}

// 添加联系 on a server gone away: the dialog's save says once that nothing was saved, and the
// action ends there: the platform's records are not read again into the same failure.
void TestOpportunityPlatform::aContactSavedOnAServerGoneIsToldOnce()
{
    if (!TestDatabase::usesPostgres())
        QSKIP("a server that goes away (ORBWELL_TEST_PG)");
    PlatformFixture f;
    // Has to come before the login, so that the program's connection runs through the relay and
    // can be cut later. The direct connection beside it bypasses the relay and still answers after
    // the cut.
    const std::unique_ptr<LoopbackProxy> relay = f.gui().relayLogins();
    Database& direct = f.gui().database().db();
    addContact(direct, zhangCustomer, day(-3), opportunity, QStringLiteral("报价"));
    QVERIFY(f.login());
    f.openPlatformOn(opportunity);
    QCOMPARE(f.contacts().count(), 1);

    // The handler gets a plain pointer because the unique_ptr cannot be copied into it. That holds
    // as long as the relay outlives the click below, inside which the handler runs.
    LoopbackProxy* server = relay.get();
    bool saved = false;
    whenModalShown([server, &saved](QWidget* window) {
        if (auto* d = qobject_cast<Tnewcontact1*>(window)) {
            d->Memo3->setPlainText(QStringLiteral("确认了数量"));
            // The connection is cut after the dialog has opened and before its save is pressed, so
            // opening succeeds and the save is what fails.
            server->cut();
            d->SpeedButton1->click();
            saved = true;
        }
        // A save that failed may leave the dialog open, and the click that opened it would then
        // not return. Closing what is still visible ends the modal loop and lets the checks below
        // run.
        if (window->isVisible())
            window->close();
    });
    MessageBox::clearShown();
    f.platform().SpeedButton63->click();
    QVERIFY(saved);
    // The dialog's own message, whatever of its save met the server gone first.
    QCOMPARE(textsShown().size(), 1);
    QVERIFY2(textsShown().constFirst().startsWith(QStringLiteral("与数据库服务器的连接已中断")),
             qPrintable(textsShown().constFirst()));
    // The list still shows the one record read before the cut, and the table, asked over the
    // direct connection, holds no second one. Nothing was half saved.
    QCOMPARE(f.contacts().count(), 1);
    QCOMPARE(direct.scalar(QStringLiteral("SELECT COUNT(*) FROM contact")).toInt(), 1);
}

void TestOpportunityPlatform::contactRecords()
{
    PlatformFixture f;
    // One record of the first opportunity and one of the customer alone; the second
    // opportunity's customer has a single record.
    addContact(f.db(), zhangCustomer, day(-12));
    // With the record of the customer alone there are two for this customer, but the platform
    // lists the one that carries the opportunity's id. The other comes into play at the end, when
    // the customer's last contact date has to fall back to it.
    addContact(f.db(), zhangCustomer, day(-3), opportunity, QStringLiteral("报价"));
    addContact(f.db(), softCustomer, day(-4), secondOpportunity, QStringLiteral("初次联系"));
    QVERIFY(f.login());
    f.openPlatformOn(opportunity);
    OpportunityPlatform& p = f.platform();
    QCOMPARE(f.contacts().count(), 1);

    // 添加联系: the short dialog on the platform's customer, opportunity and person.
    whenModalShown([](QWidget* window) {
        // The handler is registered before the click, because the click does not return until the
        // dialog is closed. A check that fails in here leaves the handler alone, not the test slot
        // around it, so the effects are checked again after the click.
        auto* d = qobject_cast<Tnewcontact1*>(window);
        QVERIFY(d);
        QCOMPARE(d->Tag(), 2);
        QCOMPARE(d->Edit1->text(), QStringLiteral("华信科技"));
        QCOMPARE(d->ComboBox39->currentText(), QStringLiteral("王建国"));
        QCOMPARE(d->Label438->text(), QStringLiteral("10"));
        d->Memo3->setPlainText(QStringLiteral("确认了数量"));
        d->SpeedButton1->click();
    });
    p.SpeedButton63->click();
    QCOMPARE(f.contacts().count(), 2);
    QCOMPARE(f.contacts().fieldValue(0, QStringLiteral("saywords")).toString(), QStringLiteral("确认了数量"));
    QCOMPARE(f.contacts().fieldValue(0, QStringLiteral("optyID")).toLongLong(), opportunity);
    // Saving the contact dates the opportunity's last contact to today, in the table and in the
    // console's row. Before it was day(-3), from the record seeded above.
    QCOMPARE(toDate(f.stored("lastdate")), today());
    QCOMPARE(toDate(f.opportunities().field(QStringLiteral("lastdate"))), today());

    // 修改 and a double click: the correction dialog on the selected record.
    f.contacts().setCurrentRow(1);
    QString shown;
    whenModalShown([&shown](QWidget* window) {
        auto* d = qobject_cast<Tcontactform*>(window);
        QVERIFY(d);
        QCOMPARE(d->Tag(), 1);
        shown = d->Memo7->toPlainText();
        d->close();
    });
    p.SpeedButton261->click();
    QCOMPARE(shown, QStringLiteral("报价"));

    // 删除: No keeps it; Yes removes it and both dates follow.
    MessageBox::queueAnswer(MessageBox::Answer::No);
    p.SpeedButton262->click();
    QCOMPARE(MessageBox::shown().last().text, QStringLiteral("确定要删除当前记录吗？"));
    QCOMPARE(MessageBox::shown().last().caption, QStringLiteral("删除记录"));
    QCOMPARE(MessageBox::shown().last().icon, MessageBox::Icon::Warning);
    QCOMPARE(f.contacts().count(), 2);
    // Two records are left, so two confirmed deletions empty the list. After the first one the
    // remaining record must have become the current row, otherwise the second click would have
    // nothing to delete.
    for (int i = 0; i < 2; ++i) {
        MessageBox::queueAnswer(MessageBox::Answer::Yes);
        p.SpeedButton262->click();
    }
    QCOMPARE(f.contacts().count(), 0);
    // The opportunity's last record gone: its date is empty; the customer keeps its other one.
    QVERIFY(f.stored("lastdate").isNull());
    QVERIFY(f.opportunities().field(QStringLiteral("lastdate")).isNull());
    // The opportunity has no record left, but the customer has the one of day(-12), 2024-05-03.
    // The two dates are worked out separately, each from its own remaining records.
    QCOMPARE(customerLastdate(f.db(), zhangCustomer), day(-12));

    // An empty list: 修改 and 删除 do nothing.
    const int messages = MessageBox::shown().size();
    // The opener registered here stands in for the real correction dialog, so the flag turns true
    // if 修改 asks for it. Across both clicks exactly one further message box is expected.
    bool opened = false;
    f.main().navigator().setDialogOpener(QStringLiteral("Tcontactform"),
                                         [&opened](QWidget*, int) { opened = true; });
    p.SpeedButton261->click();
    QVERIFY(!opened);
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    p.SpeedButton262->click();
    QCOMPARE(MessageBox::shown().size(), messages + 1);

    // The customer's only record gone: the customer's date is empty too.
    f.openPlatformOn(secondOpportunity);
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    p.SpeedButton262->click();
    QVERIFY(f.stored("lastdate", secondOpportunity).isNull());
    QVERIFY(!customerLastdate(f.db(), softCustomer).isValid());
}

void TestOpportunityPlatform::leaveConfirmation_data()
{
    QTest::addColumn<QVariant>("backopp");
    // The setting is stored in different shapes: a number, or the text True. The tests read it
    // back through toBool, and the last two rows must both bring up the confirmation.
    QTest::newRow("not set") << QVariant(0);
    QTest::newRow("1") << QVariant(1);
    QTest::newRow("True") << QVariant(QStringLiteral("True"));
}

void TestOpportunityPlatform::leaveConfirmation()
{
    QFETCH(QVariant, backopp);
    PlatformFixture f;
    if (backopp.typeId() == QMetaType::QString && f.engine() == SqlEngine::PostgreSQL)
        QSKIP("an integer column on PostgreSQL holds no text");
    f.db().exec(QStringLiteral("UPDATE users SET backopp = ? WHERE username = 'zhang'"), {backopp});
    QVERIFY(f.login());
    f.openPlatformOn(opportunity);
    OpportunityPlatform& p = f.platform();

    // Without the setting no dialog may appear. The ids run 10, 11, 12; the third step forward has
    // no row to go to and stays on 12.
    if (!toBool(backopp)) {
        // Next steps at once; on the last row it opens the same opportunity again.
        p.SpeedButton_nextS->click();
        QCOMPARE(*p.optyID(), secondOpportunity);
        p.SpeedButton_nextS->click();
        p.SpeedButton_nextS->click();
        QCOMPARE(*p.optyID(), thirdOpportunity);
        // Goes one row back, not to the first one: from 12 it lands on 11, although the first row
        // is 10.
        p.SpeedButton_firstS->click();
        QCOMPARE(*p.optyID(), secondOpportunity);
        p.SpeedButton65->click();
        QVERIFY(f.main().panelInFront() != f.main().ScrollBox15);
        QVERIFY(MessageBox::shown().isEmpty());
        return;
    }

    // 取消 in Tag 2 still steps and writes nothing.
    int tag = 0;
    whenModalShown([&tag](QWidget* window) {
        auto* d = qobject_cast<Tback_opp*>(window);
        QVERIFY(d);
        tag = d->Tag();
        QCOMPARE(d->windowTitle(), QStringLiteral("退出商机销售,请确认:"));
        QCOMPARE(d->Edit6->text(), QStringLiteral("2024-05-17"));
        QCOMPARE(d->ComboBox53->currentText(), QStringLiteral("02 需求分析"));
        QCOMPARE(d->Label438->text(), QStringLiteral("10"));
        QCOMPARE(d->DateTimePicker1->date(), today());
        // The step is changed and then cancelled with SpeedButton2. Without this edit the check
        // that nothing was written would pass even if cancelling saved the dialog.
        d->ComboBox53->setEditText(QStringLiteral("03 方案报价"));
        d->SpeedButton2->click();
    });
    p.SpeedButton_nextS->click();
    QCOMPARE(tag, 2);
    QCOMPARE(*p.optyID(), secondOpportunity);
    QCOMPARE(f.stored("sellstep").toString(), QStringLiteral("02 需求分析"));

    // 确认 in Tag 3 writes the opportunity being left, then steps back.
    whenModalShown([&tag](QWidget* window) {
        auto* d = qobject_cast<Tback_opp*>(window);
        QVERIFY(d);
        tag = d->Tag();
        // The opportunity being left is now 11. Its date becomes 2024-05-25 and its step 03, both
        // different from the seeded values.
        d->DateTimePicker1->setDate(day(10));
        emit d->DateTimePicker1->userDateChanged(day(10));
        choose(d->ComboBox53, QStringLiteral("03 方案报价"));
        d->SpeedButton1->click();
    });
    p.SpeedButton_firstS->click();
    QCOMPARE(tag, 3);
    QCOMPARE(toDate(f.stored("backdate", secondOpportunity)), day(10));
    QCOMPARE(f.stored("sellstep", secondOpportunity).toString(), QStringLiteral("03 方案报价"));
    // The opportunity stepped to keeps its own date and step. If the list moved before the dialog
    // wrote, the values meant for 11 would end up here.
    QCOMPARE(toDate(f.stored("backdate")), day(2));
    QCOMPARE(f.stored("sellstep").toString(), QStringLiteral("02 需求分析"));
    QCOMPARE(*p.optyID(), opportunity);

    // Leaving asks with Tag 1; closing the window stays.
    whenModalShown([&tag](QWidget* window) {
        auto* d = qobject_cast<Tback_opp*>(window);
        QVERIFY(d);
        tag = d->Tag();
        // Cancelling in Tag 1 skips the writing but still leaves the platform, as the check on the
        // front panel shows.
        d->SpeedButton2->click();
    });
    p.SpeedButton65->click();
    QCOMPARE(tag, 1);
    QVERIFY(f.main().panelInFront() != f.main().ScrollBox15);
}

void TestOpportunityPlatform::reminderDateIsReread()
{
    PlatformFixture f;
    QVERIFY(f.login());
    QVERIFY(f.platform().SpeedButton135->isHidden() || !f.platform().isVisible());
    // The reminder dialog as its subsystem will store it: the opportunity's call-back date.
    int tag = 0;
    // Stands in for the reminder dialog: it records the tag and writes a new date straight to the
    // table, finding the opportunity through the context the main window publishes. It is
    // registered before the platform is opened, and the button is expected to be visible
    // afterwards.
    f.main().navigator().setDialogOpener(QStringLiteral("Tmywarn"), [&](QWidget*, int t) {
        tag = t;
        const qint64 optyID = *f.main().opportunityPlatformContext().optyID;
        f.db().exec(QStringLiteral("UPDATE opportunity SET backdate = ? WHERE optyID = ?"), {day(3), optyID});
    });
    f.openPlatformOn(opportunity);
    OpportunityPlatform& p = f.platform();
    QVERIFY(!p.SpeedButton135->isHidden());
    QCOMPARE(p.Edit6->text(), QStringLiteral("2024-05-17"));
    p.SpeedButton135->click();
    QCOMPARE(tag, 3);
    QCOMPARE(p.Edit6->text(), QStringLiteral("2024-05-18"));
    // Saving writes the date shown in Edit6. Had the platform not read it again, this save would
    // put the old 2024-05-17 over the date the reminder stored.
    p.SpeedButton67->click();
    QCOMPARE(toDate(f.stored("backdate")), day(3));

    // A reminder dialog that stores nothing leaves the date the rep picked.
    f.main().navigator().setDialogOpener(QStringLiteral("Tmywarn"), [](QWidget*, int) {});
    // The table holds 2024-05-18 from the first part, while the box holds a later date not yet
    // saved. Reading the stored date back without asking whether the dialog changed it would throw
    // the rep's pick away.
    p.Edit6->setText(QStringLiteral("2024-05-30"));
    p.SpeedButton135->click();
    QCOMPARE(p.Edit6->text(), QStringLiteral("2024-05-30"));
}

void TestOpportunityPlatform::otherWindows()
{
    PlatformFixture f;
    f.db().exec(QStringLiteral("UPDATE users SET phoneuser = ?, phonepass = ? WHERE username = ?"),
                {QStringLiteral("zs01"), QStringLiteral("pw"), QStringLiteral("zhang")});
    Settings::open()->setValue(QStringLiteral("phone/program"), QStringLiteral("/opt/phone/phone"));
    QVERIFY(f.login());
    OpportunityPlatform& p = f.platform();
    // 客户详情 before any opportunity was opened.
    p.SpeedButton66->click();
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().first().text, QStringLiteral("没有客户。"));

    f.openPlatformOn(opportunity);
    // 客户详情: the detail window on the platform's customer.
    qint64 detailed = 0;
    whenModalShown([&detailed](QWidget* window) {
        auto* d = qobject_cast<Tcustinfo*>(window);
        QVERIFY(d);
        QCOMPARE(d->Tag(), 2);
        detailed = d->customerId();
        d->close();
    });
    p.SpeedButton66->click();
    QCOMPARE(detailed, zhangCustomer);
    // 提醒, 销售信息 and 话术支持 are there with their dialogs.
    QVERIFY(!p.SpeedButton135->isHidden());
    QVERIFY(!p.SpeedButton68->isHidden());
    QVERIFY(!p.SpeedButton69->isHidden());

    QStringList opened;
    std::optional<qint64> custID;
    for (const char* dialog : {"Tcustinfo", "Tproductinfo", "Tsaleswords"}) {
        const QString name = QString::fromLatin1(dialog);
        // The name is captured by value, because the loop variable is gone when the button is
        // clicked; the lists outside the loop are captured by reference. These openers replace the
        // real dialogs for the rest of the test, so 客户详情 no longer brings up its window.
        f.main().navigator().setDialogOpener(name, [&, name](QWidget* owner, int tag) {
            QCOMPARE(owner, &f.main());
            opened << QStringLiteral("%1 %2").arg(name).arg(tag);
            custID = f.main().opportunityPlatformContext().custID;
        });
    }
    f.openPlatformOn(opportunity);
    QVERIFY(!p.SpeedButton68->isHidden());
    // The buttons are clicked in the order of the expected list, which pairs the dialog's name
    // with its tag. custID is overwritten by each opener, so the check after it speaks for the
    // last one.
    for (QToolButton* b : {p.SpeedButton66, p.SpeedButton68, p.SpeedButton69})
        b->click();
    QCOMPARE(opened, (QStringList{"Tcustinfo 2", "Tproductinfo 0", "Tsaleswords 0"}));
    QCOMPARE(custID, std::optional<qint64>(zhangCustomer));

    // 发Email: the address with the empty fields.
    p.Label188->setText(QStringLiteral("x@y.cn"));
    p.SpeedButton89->click();
    QCOMPARE(Shell::opened().size(), 1);
    QCOMPARE(Shell::opened().first().toString(), QStringLiteral("mailto:x@y.cn?cc=&bcc=&Subject=&body="));

    // 发传真: the fax window on the platform's customer and fax number.
    p.Label186->setText(QStringLiteral("010-62345679"));
    QString customer;
    QString number;
    whenModalShown([&](QWidget* window) {
        auto* fax = qobject_cast<Tfaxform*>(window);
        QVERIFY(fax);
        QCOMPARE(fax->tag(), 1);
        customer = fax->LabelCustomer->text();
        number = fax->EditFaxNo->text();
        fax->close();
    });
    p.SpeedButton239->click();
    QVERIFY(customer.contains(QStringLiteral("华信科技")));
    QCOMPARE(number, QStringLiteral("010-62345679"));

    // The dial buttons: the network phone gets account, password and the digits; the local
    // line's window the mobile.
    p.SpeedButton344->click();
    QCOMPARE(Shell::started().size(), 1);
    QCOMPARE(Shell::started().first().arguments,
             QStringList({QStringLiteral("zs01"), QStringLiteral("pw"), QStringLiteral("01062345678")}));
    p.ComboBox287->setCurrentText(QStringLiteral("本地电话"));
    p.SpeedButton357->click();
    // This window is not modal, so the click returns while it is open and it is fetched through
    // current(). Deleting it keeps it from outliving the test.
    TfrmTAPICall* dial = TfrmTAPICall::current();
    QVERIFY(dial);
    QCOMPARE(dial->EditPhone->text(), QStringLiteral("13811112222"));
    delete dial;
    // Looks through all messages of the test: the phone password may be passed to the program but
    // must not turn up in a text shown to the user.
    for (const MessageBox::Shown& m : MessageBox::shown())
        QVERIFY(!m.text.contains(QStringLiteral("pw")));
}

void TestOpportunityPlatform::detailReport()
{
    PlatformFixture f;
    f.addThreeRecords();
    // Two equal captions: each prints its own field.
    saveUserCaptions(f.db(), {{QStringLiteral("s1"), QStringLiteral("客户's 级别")},
                              {QStringLiteral("s3"), QStringLiteral("区域")},
                              {QStringLiteral("s4"), QStringLiteral("客户's 级别")}});
    f.db().exec(QStringLiteral("UPDATE opportunity SET field4 = ? WHERE optyID = ?"),
                {QStringLiteral("第四个值"), opportunity});
    QVERIFY(f.login());
    f.openPlatformOn(opportunity);
    OpportunityPlatform& p = f.platform();
    // The square brackets belong to the address and have to come out in the PDF as they stand. The
    // report prints what the platform shows, so changing the label is enough.
    p.Label188->setText(QStringLiteral("[wjg]@huaxin.cn"));

    // Without print6 the button is disabled and the handler refuses.
    Session& session = f.main().context().session();
    const QSet<QString> granted = session.rights();
    const QSet<QString> withoutPrint = granted - QSet<QString>{QStringLiteral("print6")};
    // applyRights greys out the button, setRights changes what the handler itself asks. Both are
    // taken away, and the handler is called directly because a click on a disabled button does
    // nothing. This shows that the handler refuses by its own check.
    f.main().applyRights(withoutPrint);
    QVERIFY(!p.SpeedButton257->isEnabled());
    session.setRights(withoutPrint);
    p.SpeedButton257Click();
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<ReportPreview*>(w) || !w->isVisible());
    // Both places are restored, since the report below needs the button enabled and the handler
    // willing.
    session.setRights(granted);
    f.main().applyRights(granted);
    QVERIFY(p.SpeedButton257->isEnabled());

    const QString pdf = shotPath("opportunity_detail.pdf");
    // A file left by an earlier run would satisfy the size check below even if nothing was written
    // this time.
    QFile::remove(pdf);
    QString status;
    whenModalShown([&](QWidget* window) {
        auto* preview = qobject_cast<ReportPreview*>(window);
        QVERIFY(preview);
        status = preview->statusLine->text();
        // The PDF is written while the preview is still open, because the report is taken from it.
        ReportRenderer::writePdf(preview->report(), pdf);
        preview->closeButton->click();
    });
    p.SpeedButton257->click();
    QVERIFY(QFileInfo(pdf).size() > 1000);
    QCOMPARE(status, QString());
    // Skipping returns from the slot, so on a machine without the tool the text checks and the
    // case of the missing template are both left out.
    if (!havePdfToText())
        QSKIP("pdftotext is missing");
    const QString text = pdfText(pdf);
    // s1 and s4 have the same caption. Finding it twice, together with both A级 and 第四个值, shows
    // that the fields are told apart by their place and not by their caption. The field without a
    // caption is printed under the name 自定义字段2.
    QCOMPARE(text.count(QStringLiteral("客户's 级别")), 2);
    for (const char* expected : {"商机详细信息", "华信科技", "第四个值", "A级", "自定义字段2",
                                 "区域", "华北", "010-62345678", "13811112222", "[wjg]@huaxin.cn",
                                 "约好下周演示。", "第一次电话，介绍了产品。", "机房改造"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    QVERIFY(text.indexOf(QStringLiteral("约好下周演示")) < text.indexOf(QStringLiteral("第一次电话")));

    // A missing template: the report engine's message, no preview.
    QFile::remove(TDataModule2::templatePath(OpportunityPlatform::reportName()));
    p.SpeedButton257->click();
    QVERIFY(MessageBox::shown().last().text.startsWith(QStringLiteral("报表模板文件不存在：")));
}

void TestOpportunityPlatform::endingTheOpportunity()
{
    PlatformFixture f;
    QVERIFY(f.login());
    int showAll = 0;
    // Counts how often the platform asks the console to show all opportunities; one ending must
    // ask once.
    f.platform().setShowAllOpportunities([&showAll] { ++showAll; });
    f.openPlatformOn(opportunity);
    OpportunityPlatform& p = f.platform();

    // One of the customer's two running opportunities: the customer stays as it is.
    whenModalShown([](QWidget* window) {
        auto* d = qobject_cast<Toppend*>(window);
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("销售结束"));
        QCOMPARE(d->Edit1->text(), QStringLiteral("2024-05-15"));
        QVERIFY(d->Edit1->isReadOnly());
        QCOMPARE(d->ComboBox1->currentText(), QString());
        QVERIFY(d->RadioButton1->isChecked());
        choose(d->ComboBox1, QStringLiteral("销售成功"));
        choose(d->ComboBox2, QStringLiteral("价格合适"));
        d->SpeedButton6->click();
        // Checked inside the handler, while the dialog is still open: ending through SpeedButton6
        // leaves it there with the button disabled, so the same opportunity cannot be ended twice
        // from it. SpeedButton2 then closes it.
        QCOMPARE(MessageBox::shown().last().text, QStringLiteral("已结束了这条商机!"));
        QVERIFY(!d->SpeedButton6->isEnabled());
        d->SpeedButton2->click();
    });
    p.SpeedButton72->click();
    QCOMPARE(f.stored("state").toString(), QStringLiteral("已结束"));
    QCOMPARE(toDate(f.stored("closedate")), today());
    QCOMPARE(f.stored("result").toString(), QStringLiteral("销售成功"));
    QCOMPARE(f.followstate(zhangCustomer), QStringLiteral("线索跟踪")); // as it was
    // The platform behind the dialog must show the outcome at once, without being opened again:
    // state, closing date, result and reason, and the console's row with them.
    QCOMPARE(p.ComboBox56->currentText(), QStringLiteral("已结束"));
    QCOMPARE(p.Edit28->text(), QStringLiteral("2024-05-15"));
    QCOMPARE(p.ComboBox57->currentText(), QStringLiteral("销售成功"));
    QCOMPARE(p.ComboBox58->currentText(), QStringLiteral("价格合适"));
    QCOMPARE(f.opportunities().field(QStringLiteral("state")).toString(), QStringLiteral("已结束"));
    QCOMPARE(showAll, 1);

    // The last running one with 线索跟踪, through 生成新订单: the order dialog opens with Tag 2.
    f.db().exec(QStringLiteral("UPDATE customer SET followstate = ? WHERE custID = ?"),
                {QStringLiteral("商机跟踪"), zhangCustomer});
    QStringList orders;
    f.main().navigator().setDialogOpener(QStringLiteral("Tneworder"), [&](QWidget*, int tag) {
        orders << QStringLiteral("%1 %2").arg(*f.main().opportunityPlatformContext().optyID).arg(tag);
    });
    f.openPlatformOn(thirdOpportunity);
    bool closed = false;
    whenModalShown([&closed](QWidget* window) {
        auto* d = qobject_cast<Toppend*>(window);
        QVERIFY(d);
        d->RadioButton2->setChecked(true);
        d->SpeedButton1->click();
        // Read right after the click: on this way the dialog closes by itself, unlike the plain
        // ending above.
        closed = !d->isVisible();
    });
    p.SpeedButton72->click();
    QVERIFY(closed);
    // The recorded text is the opportunity's id and the tag, so the order dialog was opened once,
    // on 12, with Tag 2.
    QCOMPARE(orders, QStringList{QStringLiteral("12 2")});
    QCOMPARE(f.stored("state", thirdOpportunity).toString(), QStringLiteral("已结束"));
    QCOMPARE(f.followstate(zhangCustomer), QStringLiteral("线索跟踪"));

    // An ended one shows its stored outcome; 退出 writes nothing.
    f.openPlatformOn(opportunity);
    QVERIFY(!p.SpeedButton331->isHidden());
    whenModalShown([](QWidget* window) {
        auto* d = qobject_cast<Toppend*>(window);
        QVERIFY(d);
        QCOMPARE(d->ComboBox1->currentText(), QStringLiteral("销售成功"));
        QCOMPARE(d->Edit1->text(), QStringLiteral("2024-05-15"));
        // An edit that is then abandoned with SpeedButton2. The stored 销售成功 below would otherwise
        // prove nothing.
        d->ComboBox1->setEditText(QStringLiteral("销售失败"));
        d->SpeedButton2->click();
    });
    p.SpeedButton72->click();
    QCOMPARE(f.stored("result").toString(), QStringLiteral("销售成功"));
}

// The console's 开始销售 opens the platform on its current row (not from the analysis page);
// leaving shows the console; ending switches it to 全部商机 without listing it again.
void TestOpportunityPlatform::openedFromTheConsole()
{
    PlatformFixture f;
    QVERIFY(f.login());
    OpportunityConsole& console = *f.gui().modules().opportunityConsole;
    f.main().findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();
    QCOMPARE(f.main().panelInFront(), f.main().ScrollBox13);
    QVERIFY(f.opportunities().count() >= 2);
    f.opportunities().setCurrentRow(1);
    // The order of the console's own query is not assumed here: the id is read from the current
    // row and compared with the one the platform opens.
    const qint64 listed = f.opportunities().field(QStringLiteral("optyID")).toLongLong();
    console.SpeedButton59->click();
    QCOMPARE(f.main().panelInFront(), f.main().ScrollBox15);
    OpportunityPlatform& p = f.platform();
    QCOMPARE(*p.optyID(), listed);
    p.SpeedButton65->click();
    QCOMPARE(f.main().panelInFront(), f.main().ScrollBox13);

    // Coming from the analysis page the open handler must leave the console in front. The panel is
    // shown again first, so the check is on what the handler does.
    console.PageControl13->setCurrentIndex(int(OpportunityPage::Analysis));
    f.main().showPanel(f.main().ScrollBox13);
    console.SpeedButton59Click();
    QCOMPARE(f.main().panelInFront(), f.main().ScrollBox13);

    console.showPageWithoutQuery(OpportunityPage::Running);
    f.opportunities().setCurrentRow(0);
    console.SpeedButton59Click();
    QCOMPARE(f.main().panelInFront(), f.main().ScrollBox15);
    // The query text is kept so that it can be compared after the ending. The console is then on
    // 全部商机 with the same SQL, which means the page was switched without a new query for it.
    const QString sql = f.opportunities().sql();
    whenModalShown([](QWidget* window) {
        auto* d = qobject_cast<Toppend*>(window);
        QVERIFY(d);
        // No result or reason is chosen here, and the ending still goes through, as the switch of
        // the console's page shows.
        d->SpeedButton6->click();
        d->SpeedButton2->click();
    });
    p.SpeedButton72->click();
    QCOMPARE(console.activePage(), OpportunityPage::All);
    QCOMPARE(f.opportunities().sql(), sql);
}

ORB_TEST(TestOpportunityPlatform)
} // namespace tst_opportunity_platform
#include "tst_opportunity_platform.moc"
