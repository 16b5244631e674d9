// 添加新订单 offscreen: one save per mode with its after-steps, the opportunity's lines staged and
// committed, the questions of modes 5 and 6, 打印 before and after a save, what closing does, the
// shipped myorders template as PDF, and a screenshot of the dialog with copied lines.

#include "core/data/TDataModule1.h"
#include "core/data/TDataModule2.h"
#include "opportunities/records/ProductLineEditor.h"
#include "orders/entry/OrderReport.h"
#include "orders/entry/Tneworder.h"
#include "orders/entry/tst_order_entry_fixture.h"
#include "platform/Clock.h"
#include "platform/TrimmedText.h"
#include "platform/db/Dataset.h"
#include "platform/db/TruthValue.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportRenderer.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/NumberInput.h"
#include "support/PdfText.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"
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
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace tst_new_order_dialog {

using namespace orb;
using namespace orb::test;
using namespace orb::test::orders;

namespace {

const QDate today(2025, 3, 14);
const QString huaxinName = QStringLiteral("北京华信科技有限公司");


// The user types a full name into the customer box.
void typeName(QComboBox* box, const QString& name)
{
    box->lineEdit()->clear();
    type(box->lineEdit(), name);
}

// Puts the files beside the test program, so they do not depend on the directory the test is
// started from.
QString outputPath(const QString& name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

// Runs `act`; whether a report preview showed modally (it is closed at once).
bool previewShownDuring(const std::function<void()>& act)
{
    // A modal preview keeps `act` from returning, so the timer has to be running before `act` is
    // called; it fires inside the preview's own event loop. Without the click on its close button
    // the test would hang.
    bool shown = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // With no modal window the cast gets a null pointer and yields null, so a tick without a
        // preview does nothing.
        if (auto* preview = qobject_cast<ReportPreview*>(QApplication::activeModalWidget())) {
            shown = true;
            preview->closeButton->click();
        }
    });
    poll.start();
    act();
    return shown;
}

} // namespace

// Drives the real dialog through its widgets and checks the database and the datasets of the data
// module. Each test creates its dialog as a local object, so it is gone before cleanup destroys
// the modules it points to.
class TestNewOrderDialog : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> env_;
    std::unique_ptr<TestDatabase> database_;
    std::unique_ptr<TDataModule1> module_;
    std::unique_ptr<TDataModule2> reports_;

    // Goes through the data module, because init hands the connection over to it. Before that
    // moment this accessor cannot be used.
    Database& db() { return *module_->ADOConnection1(); }
    // The context holds plain pointers into module_ and reports_, so both have to outlive a dialog
    // made from it.
    OrderEntryContext context()
    {
        OrderEntryContext c;
        c.db = &db();
        c.session = session(QStringLiteral("张三"));
        c.dataModule = module_.get();
        c.reportModule = reports_.get();
        return c;
    }
    // Opportunity 1 of customer 1 with three lines.
    void addOpportunityWithLines()
    {
        // The forecast 180 differs from the sum of the lines, 100 + 50.5 + 0 = 150.5, so a test
        // can tell which of the two ended up in the total.
        addOpportunity(db(), 1, huaxin, 180.0);
        db().exec(QStringLiteral("UPDATE opportunity SET product = ?, contactman = ? "
                                 "WHERE optyID = 1"),
                  {QStringLiteral("路由器两台"), QStringLiteral("周小红")});
        addLine(db(), LineTable::Opportunity, 1, 1, QStringLiteral("路由器"), 100, 30);
        addLine(db(), LineTable::Opportunity, 2, 1, QStringLiteral("交换机"), 50.5, 0);
        addLine(db(), LineTable::Opportunity, 3, 1, QStringLiteral("网线"), 0, 0);
        // A line of another order with id 7. It makes the next free id 8 and has to be left out
        // when the lines committed by a test are counted.
        addLine(db(), LineTable::Order, 7, 99, QStringLiteral("旧的"), 1, 1);
    }
    // Builds what the calling window passes along in each mode. Console and toolbar pass nothing,
    // so their dialogs start without a customer.
    NewOrderContext openerFor(NewOrderMode mode)
    {
        NewOrderContext c;
        switch (mode) {
        case NewOrderMode::OpportunityEnd:
        case NewOrderMode::OpportunityPlatform:
            // Opportunity 1 has to exist already, which init ensures before any dialog is made.
            c = opportunityOrderContext(db(), 1).value();
            break;
        case NewOrderMode::CustomerDetail:
            // The twin shares its full name with huaxin, so this id is what keeps the two apart; a
            // dialog that searched by the name again could take the wrong one.
            c.custID = huaxinTwin;
            c.namefull = huaxinName;
            c.keyman = QStringLiteral("刘洋");
            c.city = QStringLiteral("上海");
            c.calling = QStringLiteral("电子");
            break;
        case NewOrderMode::ContactPlatform:
            // Only the id and the contact are passed, no name, so the dialog has to find the
            // customer's name from the id.
            c.custID = huaxinTwin;
            c.contactman = QStringLiteral("刘洋");
            break;
        case NewOrderMode::RawData:
            c.matlID = rawRecord;
            break;
        default:
            break;
        }
        return c;
    }

private Q_SLOTS:
    void init();
    void cleanup();
    void saveByMode_data();
    void saveByMode();
    void questionsAnsweredNo();
    void opportunityLinesStagedAndCommitted();
    void saveSaveAddSave();
    void lookupsFollowTheUser();
    void printing();
    void closing_data();
    void closing();
    void shippedTemplatePdf();
    void screenshot();
};

// The order matters: company and catalogue go in while database_ still holds the connection, then
// take() passes it to the module, and only after that can the opportunity be added through db().
// Messages left by an earlier test are cleared at the end.
void TestNewOrderDialog::init()
{
    env_ = std::make_unique<TestEnvironment>();
    database_ = std::make_unique<TestDatabase>();
    Database& d = database_->db();
    addOrderCompany(d);
    addCatalogue(d);
    module_ = std::make_unique<TDataModule1>();
    module_->setConnection(database_->take());
    reports_ = std::make_unique<TDataModule2>();
    addOpportunityWithLines();
    Clock::setFixed(QDateTime(today, QTime(10, 0)));
    MessageBox::clearShown();
}

// Takes things down in the reverse order of init, so the modules are gone before the database and
// the environment under them.
void TestNewOrderDialog::cleanup()
{
    reports_.reset();
    module_.reset();
    database_.reset();
    env_.reset();
    Clock::release();
}

// The mode is given as a number and cast in the test, which also compares it with the dialog's
// Tag. Modes 4 and 5 have to hit the twin and mode 7 a customer that does not exist before the
// save. Mode 4 is the one that reopens ADOQuery27.
void TestNewOrderDialog::saveByMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<qint64>("custID");
    QTest::addColumn<QString>("nameshort");
    QTest::addColumn<QString>("list"); // the list reopened after the insert
    QTest::addColumn<QString>("step"); // the customer's afterwards

    QTest::newRow("1 console") << 1 << huaxin << QStringLiteral("北京华信") << QStringLiteral("ADOQuery5")
                               << QStringLiteral("成交");
    QTest::newRow("2 opportunity ended") << 2 << huaxin << QStringLiteral("北京华信")
                                         << QStringLiteral("ADOQuery5") << QStringLiteral("成交");
    QTest::newRow("3 toolbar") << 3 << huaxin << QStringLiteral("北京华信") << QStringLiteral("ADOQuery5")
                               << QStringLiteral("成交");
    QTest::newRow("4 customer detail") << 4 << huaxinTwin << QStringLiteral("上海华信")
                                       << QStringLiteral("ADOQuery27") << QStringLiteral("成交");
    QTest::newRow("5 contact platform") << 5 << huaxinTwin << QStringLiteral("上海华信")
                                        << QStringLiteral("ADOQuery5") << QStringLiteral("成交");
    QTest::newRow("6 opportunity platform") << 6 << huaxin << QStringLiteral("北京华信")
                                            << QStringLiteral("ADOQuery5") << QStringLiteral("成交");
    QTest::newRow("7 raw data") << 7 << huaxinTwin + 1 << QStringLiteral("杭州西湖茶叶有限公司")
                                << QStringLiteral("ADOQuery5") << QStringLiteral("成交");
}

// One 保存 per mode: the customer of the mode (never a second look-up by name: customers 1 and 6
// share the full name), the copied names, the date's year and month, state, payment and owner,
// the customer's step and the list the order is shown in. Modes 5 and 6 ask; Yes pauses the
// customer or ends the opportunity.
void TestNewOrderDialog::saveByMode()
{
    QFETCH(int, mode);
    QFETCH(qint64, custID);
    QFETCH(QString, nameshort);
    QFETCH(QString, list);
    QFETCH(QString, step);
    const auto m = static_cast<NewOrderMode>(mode);
    // The spy has to be connected before the click, because the signal is sent while the click is
    // handled.
    Tneworder w(context(), m, openerFor(m));
    QSignalSpy inserted(&w, &Tneworder::orderInserted);
    w.show();
    QCOMPARE(w.Tag(), mode);
    // No order has been stored yet, which the label shows as 0.
    QCOMPARE(w.Label5->text(), QStringLiteral("0"));
    QCOMPARE(w.ComboBox1->currentText(), QStringLiteral("张三"));
    QCOMPARE(w.ComboBox2->currentText(), QStringLiteral("01 合同签订"));
    QVERIFY(w.ComboBox4->isEnabled());
    QVERIFY(w.SpeedButton6->isEnabled());
    QCOMPARE(w.fieldCaptions.at(0)->text(), QStringLiteral("合同编号"));
    QVERIFY(w.fieldBoxes.at(0)->isVisibleTo(&w));
    QVERIFY(!w.fieldBoxes.at(1)->isVisibleTo(&w));
    if (m == NewOrderMode::Console || m == NewOrderMode::Toolbar) {
        QCOMPARE(w.ComboBox3->currentText(), QString());
        typeName(w.ComboBox3, huaxinName);
        // Two customers carry the typed name; the first of them is taken, and its id appears in
        // the label.
        QCOMPARE(w.Label26->text(), QString::number(huaxin));
    } else if (m != NewOrderMode::RawData) {
        // In these modes the name is there without typing, also in mode 5, whose context brings
        // only the id.
        QCOMPARE(w.ComboBox3->currentText(), huaxinName);
    } else {
        QCOMPARE(w.ComboBox3->currentText(), QStringLiteral("杭州西湖茶叶有限公司"));
        QCOMPARE(w.ComboBox45->currentText(), QStringLiteral("陈静"));
    }
    // The question comes up inside the click, so its answer has to be queued beforehand. The other
    // modes ask nothing and get no answer queued, as one left over could reach a later question.
    if (m == NewOrderMode::ContactPlatform || m == NewOrderMode::OpportunityPlatform)
        MessageBox::queueAnswer(MessageBox::Answer::Yes);
    w.SpeedButton2->click();

    QCOMPARE(inserted.count(), 1);
    const qint64 orderID = w.savedId();
    QCOMPARE(orderID, qint64(1));
    // 0 means that the next 保存 rewrites this order; 添加 sets it back to 1.
    QCOMPARE(w.orderAddMode, 0);
    QCOMPARE(w.Edit2->text().isEmpty(), false);
    // The box was left empty, and after the save it shows the 0 that was stored.
    QCOMPARE(w.Edit6->text(), QStringLiteral("0"));
    QCOMPARE(value(db(), QStringLiteral("orders"), QStringLiteral("custID"),
                   QStringLiteral("orderID"), orderID).toLongLong(),
             custID);
    QCOMPARE(orderText(db(), QStringLiteral("nameshort"), orderID), nameshort);
    QCOMPARE(orderText(db(), QStringLiteral("orderyear"), orderID), QStringLiteral("2025"));
    QCOMPARE(orderText(db(), QStringLiteral("ordermonth"), orderID), QStringLiteral("3"));
    QCOMPARE(orderText(db(), QStringLiteral("state"), orderID), QStringLiteral("正进行"));
    QCOMPARE(orderText(db(), QStringLiteral("moneyback"), orderID), QStringLiteral("未回款"));
    QCOMPARE(orderText(db(), QStringLiteral("xsdb"), orderID), QStringLiteral("张三"));
    QCOMPARE(orderText(db(), QStringLiteral("salesman"), orderID), QStringLiteral("张三"));
    QCOMPARE(customerText(db(), QStringLiteral("step"), custID), step);
    // Both lists are checked in every mode, so opening the wrong one, or both, fails as well as
    // opening none.
    QCOMPARE(module_->ADOQuery5().isOpen(), list == QStringLiteral("ADOQuery5"));
    QCOMPARE(module_->ADOQuery27().isOpen(), list == QStringLiteral("ADOQuery27"));
    if (!list.isEmpty()) {
        Dataset& shown = list == QStringLiteral("ADOQuery5") ? module_->ADOQuery5()
                                                             : module_->ADOQuery27();
        // The reopened list has to stand on the new order, not merely contain it.
        QCOMPARE(shown.field(QStringLiteral("orderID")).toLongLong(), orderID);
    }
    if (m == NewOrderMode::ContactPlatform) {
        QCOMPARE(MessageBox::shown().constLast().caption, NewOrderEntry::pauseCaption());
        QCOMPARE(customerText(db(), QStringLiteral("followstate"), custID),
                 QStringLiteral("暂停跟踪"));
    }
    if (m == NewOrderMode::OpportunityPlatform) {
        QCOMPARE(w.Label34->text(), QStringLiteral("1"));
        // Yes ended opportunity 1, the one the dialog was opened from, whose id Label34 shows.
        QCOMPARE(trimmedValue(value(db(), QStringLiteral("opportunity"), QStringLiteral("state"),
                                    QStringLiteral("optyID"), 1)),
                 QStringLiteral("已结束"));
    }
    if (m == NewOrderMode::RawData) {
        QCOMPARE(orderText(db(), QStringLiteral("province"), orderID), QString());
        QCOMPARE(module_->ADOQuery5().count(), 1);
    }
}

// No leaves the customer and the opportunity; every 保存 asks again.
void TestNewOrderDialog::questionsAnsweredNo()
{
    // The dialogs share one database, so the second one saves beside the order of the first. No
    // answer is queued, and the checks at the end show that the outcome is not taken for a Yes.
    for (NewOrderMode m : {NewOrderMode::ContactPlatform, NewOrderMode::OpportunityPlatform}) {
        Tneworder w(context(), m, openerFor(m));
        w.show();
        MessageBox::clearShown();
        w.SpeedButton2->click();
        // The first click inserts and the second updates. Both have to ask, which gives the two
        // questions counted below.
        w.SpeedButton2->click();
        int asked = 0;
        // The question about the customer and the one about the opportunity have the same caption,
        // so one comparison counts either kind; adding the truth value adds 1 for a match.
        for (const MessageBox::Shown& s : MessageBox::shown())
            asked += s.caption == NewOrderEntry::pauseCaption();
        QCOMPARE(asked, 2);
        w.SpeedButton7->click();
    }
    // The twin is the customer of mode 5, the opportunity belongs to mode 6.
    QCOMPARE(customerText(db(), QStringLiteral("followstate"), huaxinTwin), QStringLiteral("线索跟踪"));
    QCOMPARE(trimmedValue(value(db(), QStringLiteral("opportunity"), QStringLiteral("state"),
                                QStringLiteral("optyID"), 1)),
             QStringLiteral("正进行"));
}

// Mode 2: the forecast in the total box, the opportunity's three lines staged; 添加 commits them
// with ids after the largest, and the totals become their sums.
void TestNewOrderDialog::opportunityLinesStagedAndCommitted()
{
    Tneworder w(context(), NewOrderMode::OpportunityEnd, openerFor(NewOrderMode::OpportunityEnd));
    w.show();
    // The box shows the forecast, not the 150.5 that the lines add up to.
    QCOMPARE(w.Edit2->text(), QStringLiteral("180"));
    QCOMPARE(w.Memo5->toPlainText(), QStringLiteral("路由器两台"));
    QCOMPARE(w.ComboBox45->currentText(), QStringLiteral("周小红"));
    QCOMPARE(module_->midproduct().count(), 3);
    // With the box emptied the save stores 0, so the 150.5 found later can only have been added up
    // from the lines.
    w.Edit2->clear();
    w.SpeedButton2->click();
    QCOMPARE(value(db(), QStringLiteral("orders"), QStringLiteral("tlsum"),
                   QStringLiteral("orderID"), 1).toDouble(),
             0.0);
    // The lines are written only now, after the order has its id; until this click they lie in
    // midproduct.
    w.SpeedButton7->click();
    QCOMPARE(lineIds(db(), LineTable::Order, 1), (QList<qint64>{8, 9, 10}));
    QCOMPARE(value(db(), QStringLiteral("orders"), QStringLiteral("tlsum"),
                   QStringLiteral("orderID"), 1).toDouble(),
             150.5);
    // Of the three lines only the first has money received, 30 + 0 + 0.
    QCOMPARE(value(db(), QStringLiteral("orders"), QStringLiteral("tlmoney"),
                   QStringLiteral("orderID"), 1).toDouble(),
             30.0);
    // 添加 starts the next order of the mode without its context.
    QCOMPARE(w.Label5->text(), QStringLiteral("0"));
    QCOMPARE(w.orderAddMode, 1);
    // The staged lines have to be gone, or the next order would receive them a second time.
    QCOMPARE(module_->midproduct().count(), 0);
    QCOMPARE(w.ComboBox3->currentText(), QString());
    QCOMPARE(w.Edit2->text(), QString());
    // The step returns to its first entry while customer and totals become empty.
    QCOMPARE(w.ComboBox2->currentText(), QStringLiteral("01 合同签订"));
}

// 保存 twice, 添加, 保存: two orders, the first with the second click's values; a refused
// update keeps the fields.
void TestNewOrderDialog::saveSaveAddSave()
{
    Tneworder w(context(), NewOrderMode::Toolbar, {});
    w.show();
    typeName(w.ComboBox3, huaxinName);
    w.Edit1->setText(QStringLiteral("A-1"));
    w.SpeedButton2->click();
    // The message belongs to the insert; the next click updates the same order and has to stay
    // silent.
    QCOMPARE(lastMessage(), NewOrderEntry::addedMessage());
    w.Edit1->setText(QStringLiteral("A-2"));
    MessageBox::clearShown();
    w.SpeedButton2->click();
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(count(db(), QStringLiteral("orders")), 1);
    QCOMPARE(orderText(db(), QStringLiteral("orderno"), 1), QStringLiteral("A-2"));
    // The total boxes take digits and one decimal point.
    w.Edit6->clear();
    // The letter and the second point are refused one key at a time while the rest goes in: a1.5.0
    // leaves 1.50.
    QTest::keyClicks(w.Edit6, QStringLiteral("a1.5.0"));
    QCOMPARE(w.Edit6->text(), QStringLiteral("1.50"));
    QCOMPARE(lastMessage(), numberInputRefusedMessage());
    QVERIFY(w.Edit2->validator());
    // setText puts in a text that could not be typed, so the check made by the save itself is
    // reached.
    w.Edit2->setText(QStringLiteral("1.2.3"));
    w.SpeedButton2->click();
    // The faulty total stays in its box for the user to correct, and the stored order is still the
    // one of the second click.
    QCOMPARE(w.Edit2->text(), QStringLiteral("1.2.3"));
    QCOMPARE(orderText(db(), QStringLiteral("orderno"), 1), QStringLiteral("A-2"));
    // 添加 empties the customer box, so the click after it meets a form without a customer.
    w.SpeedButton7->click();
    // Without a customer the save is refused and writes nothing.
    w.SpeedButton2->click();
    QCOMPARE(lastMessage(), NewOrderEntry::customerRequiredMessage());
    QCOMPARE(count(db(), QStringLiteral("orders")), 1);
    typeName(w.ComboBox3, huaxinName);
    // The refused attempt must not have used up the insert: the same form now stores order 2.
    w.SpeedButton2->click();
    QCOMPARE(count(db(), QStringLiteral("orders")), 2);
    QCOMPARE(w.savedId(), qint64(2));
}

// The name look-up and the search in the lookup scope: the first hit is taken with its contact
// list; a name outside the scope clears the customer; the caption returns after the search.
void TestNewOrderDialog::lookupsFollowTheUser()
{
    Tneworder w(context(), NewOrderMode::Console, {});
    w.show();
    // A search with a percent sign that finds nobody: the list is empty and the customer id stays
    // 0.
    w.Edit5->setText(QStringLiteral("100%"));
    w.SpeedButton1->click();
    QCOMPARE(w.windowTitle(), Tneworder::caption());
    QCOMPARE(w.Label26->text(), QStringLiteral("0"));
    QCOMPARE(w.ComboBox3->count(), 0);
    w.Edit5->setText(QStringLiteral("华信"));
    w.SpeedButton1->click();
    // Both customers named 华信 are found, and the first becomes the customer of the form, with
    // region, industry and contacts filled in from it.
    QCOMPARE(w.ComboBox3->count(), 2);
    QCOMPARE(w.Label26->text(), QString::number(huaxin));
    QCOMPARE(w.ComboBox20->currentText(), QStringLiteral("北京"));
    QCOMPARE(w.ComboBox21->currentText(), QStringLiteral("机械"));
    QCOMPARE(w.ComboBox45->currentText(), QStringLiteral("王建国"));
    QCOMPARE(w.ComboBox45->count(), 2);
    // Choosing a catalogue entry copies its text into the product box.
    choose(w.ComboBox22, QStringLiteral("路由器 2台 1200元"));
    QCOMPARE(w.Memo5->toPlainText(), QStringLiteral("路由器 2台 1200元"));
    typeName(w.ComboBox3, QStringLiteral("上海东方贸易有限公司")); // 李四's: not in 张三's scope
    QCOMPARE(w.ComboBox3->currentText(), QString());
    // A rejected name leaves the id label empty, whereas a search without hits left it at 0, so
    // code that reads the label has to accept both as no customer.
    QCOMPARE(w.Label26->text(), QString());
}

// 打印 before a save shows the message and no preview; after it the stored order is previewed;
// without print8 the button is off and its handler prints nothing.
void TestNewOrderDialog::printing()
{
    Tneworder w(context(), NewOrderMode::Toolbar, {});
    w.show();
    QVERIFY(!previewShownDuring([&] { w.SpeedButton6->click(); }));
    QCOMPARE(lastMessage(), Tneworder::saveFirstMessage());
    typeName(w.ComboBox3, huaxinName);
    w.SpeedButton2->click();
    QVERIFY(previewShownDuring([&] { w.SpeedButton6->click(); }));
    // The right is withdrawn while the dialog is open. Calling the handler directly goes past
    // whatever state the button was given earlier, so the handler has to look at the right itself.
    db().exec(QStringLiteral("UPDATE users SET print8 = 0 WHERE xsdb = ?"), {QStringLiteral("张三")});
    QVERIFY(!previewShownDuring([&] { w.SpeedButton6Click(); }));
    // A dialog made after the change has its button off from the start.
    Tneworder other(context(), NewOrderMode::Toolbar, {});
    other.show();
    QVERIFY(!other.SpeedButton6->isEnabled());
}

// Each row starts from the opportunity's three staged lines; stage false removes them before
// closing, and query says whether the console is asked to run its query again. Lines without a
// saved order have nowhere to go, so the first row commits none.
void TestNewOrderDialog::closing_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("stage");
    QTest::addColumn<bool>("query");
    QTest::addColumn<int>("committed");

    QTest::newRow("no save") << false << true << true << 0;
    QTest::newRow("saved, no lines") << true << false << false << 0;
    QTest::newRow("saved with lines") << true << true << true << 3;
}

// Closing: the console's query without a save, nothing more after a save without lines, the
// lines committed and then the query after a save with lines.
void TestNewOrderDialog::closing()
{
    QFETCH(bool, save);
    QFETCH(bool, stage);
    QFETCH(bool, query);
    QFETCH(int, committed);
    Tneworder w(context(), NewOrderMode::OpportunityEnd, openerFor(NewOrderMode::OpportunityEnd));
    QSignalSpy asked(&w, &Tneworder::consoleQueryRequested);
    w.show();
    // Loads the staging table without any lines. This has to come after the dialog is set up,
    // since that is when the opportunity's lines are put there.
    if (!stage)
        staging::load(module_->midproduct());
    if (save)
        w.SpeedButton2->click();
    w.SpeedButton4->click();
    QCOMPARE(asked.count(), query ? 1 : 0);
    // Takes off the line of order 99 that init added.
    QCOMPARE(count(db(), QStringLiteral("orderproduct")) - 1, committed);
}

// The shipped template over a saved order: one page with the captions given as values.
void TestNewOrderDialog::shippedTemplatePdf()
{
    Tneworder w(context(), NewOrderMode::OpportunityEnd, openerFor(NewOrderMode::OpportunityEnd));
    w.show();
    w.Edit1->setText(QStringLiteral("HX-2025-018"));
    // These boxes are numbered from 0, so entry 3 is the fourth custom field, which the PDF shows
    // under 付款方式.
    w.fieldBoxes.at(0)->setEditText(QStringLiteral("HT-9"));
    w.fieldBoxes.at(3)->setEditText(QStringLiteral("分两期"));
    w.Memo1->setPlainText(QStringLiteral("三月底前发货，安装调试由我方负责。"));
    w.SpeedButton2->click();
    const OrderReport::Print print = OrderReport(db()).prepare(w.savedId());
    // The row has to be in the report's table before prepare runs, because the pages are filled
    // from it; the captions travel separately as labels.
    reports_->table.setData(print.rows);
    const PreparedReport report =
        reports_->prepare(QLatin1String(OrderReport::templateName), print.labels);
    // A warning fails the test, with the collected texts as its message.
    QVERIFY2(report.warnings.isEmpty(), qPrintable(report.warnings.join('\n')));
    QCOMPARE(report.pages.size(), 1);
    const QString pdf = outputPath(QStringLiteral("myorders.pdf"));
    ReportRenderer::writePdf(report, pdf);
    // The file has been written by this point, so rendering is covered even where the text cannot
    // be read back and the rest is skipped.
    if (!havePdfToText())
        QSKIP("pdftotext (poppler-utils) is not installed");
    const QString text = pdfText(pdf);
    // Mixes fixed text, captions, stored values and the page number. The 180 is the forecast,
    // stored as the total because the lines have not been committed yet.
    for (const char* part : {"订单详细信息", "北京华信科技有限公司", "HX-2025-018", "合同编号",
                             "HT-9", "付款方式", "分两期", "自定义字段15", "路由器两台", "180",
                             "三月底前发货", "正进行", "未回款", "第1页"})
        QVERIFY2(text.contains(QString::fromUtf8(part)), part);
}

void TestNewOrderDialog::screenshot()
{
    Tneworder w(context(), NewOrderMode::OpportunityEnd, openerFor(NewOrderMode::OpportunityEnd));
    w.show();
    w.Edit1->setText(QStringLiteral("HX-2025-018"));
    // Shows the second page of the tabs first; the events are processed so that the switch is laid
    // out before the picture is taken.
    w.PageControl1->setCurrentIndex(1);
    QApplication::processEvents();
    const QString path = outputPath(QStringLiteral("tneworder_mode2.png"));
    QVERIFY(w.grab().save(path));
    // A rough lower limit in bytes, meant to catch an empty picture; it says nothing about the
    // content.
    QVERIFY(QFileInfo(path).size() > 10000);
    w.PageControl1->setCurrentIndex(0);
    QApplication::processEvents();
    QVERIFY(w.grab().save(outputPath(QStringLiteral("tneworder_mode2_brief.png"))));
}

ORB_TEST(TestNewOrderDialog)
} // namespace tst_new_order_dialog
#include "tst_new_order_dialog.moc"
