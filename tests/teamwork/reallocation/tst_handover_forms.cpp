// The hand-over dialog and the request lists offscreen: each mode's presets, OK and its refusals,
// a pool button with nothing selected, the request list's order, 调配确认 and the double click
// that opens the row's customer, with screenshots of the dialog and the list.
#include "app/Modules.h"
#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/session/Session.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "customers/console/CustomerConsole.h"
#include "platform/BrowserPane.h"
#include "platform/Clock.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WorkProgress.h"
#include "support/GuiTestBase.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "teamwork/reallocation/HandoverLists.h"
#include "teamwork/reallocation/HandoverService.h"
#include "teamwork/reallocation/ReallocationConsole.h"
#include "teamwork/reallocation/Tcustpass.h"
#include "teamwork/reallocation/tst_reallocation_fixture.h"
#include "support/TestRunner.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace tst_handover_forms {

using namespace orb;
using namespace orb::test;
using namespace orb::test::reallocation;

// Drives the hand-over dialog and the request list inside one running program that initTestCase()
// starts and logs in as boss. Qt Test runs the slots in the order declared here, and the database
// lives on between them. init() empties the request and reminder tables and the shown messages,
// but leaves customers as they are. The test that moves customer 1 to 王五 therefore stands last,
// and the long move deletes the customers it adds.
class TestHandoverForms : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void presets_data();
    void presets();
    void okWritesAndCloses();
    void aLongMoveShowsItsProgress();
    void refusalsKeepTheDialog_data();
    void refusalsKeepTheDialog();
    void nothingSelectedOpensNothing();
    void requestListAndConfirmation();

private:
    Tmain& main() { return gui_->mainWindow(); }
    Database& db() { return *gui_->dataModule1().ADOConnection1(); }
    const Session& session() { return gui_->context().session(); }
    // The table name is pasted into the SQL because an identifier cannot be bound as a parameter,
    // so pass only literals.
    int count(const char* table)
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)))
            .toInt();
    }
    // Pending events run first, so layout and painting are finished before the grab. The picture
    // lands beside the test executable. A failing QVERIFY returns from this helper alone: the test
    // is marked failed but its caller carries on.
    void save(QWidget& window, const char* file)
    {
        QApplication::processEvents();
        QVERIFY(window.grab().save(
            QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(file))));
    }

    std::unique_ptr<GuiTestBase> gui_;
    // Borrowed from the reallocation console, which gui_ keeps alive; valid from the end of
    // initTestCase() until gui_ is reset.
    HandoverLists* lists_ = nullptr;
};

// Users and the sample company are written before the login, and the clock is fixed before it too,
// so whatever the program reads from then on sees the same data and the same 9:30. Only boss gets
// rights; the other two serve as receivers and owners.
void TestHandoverForms::initTestCase()
{
    BrowserPane::setTestMode(true);
    gui_ = std::make_unique<GuiTestBase>();
    Clock::setFixed(QDateTime(today, QTime(9, 30)));
    Database& data = gui_->database().db();
    addUser(data, UserRow{QStringLiteral("boss"), QStringLiteral("secret"), QStringLiteral("总经理"),
                          allRights(), QStringLiteral("全部"), QStringLiteral("全组"),
                          QStringLiteral("全组")});
    addUser(data, UserRow{QStringLiteral("zhang"), QStringLiteral("secret"), QStringLiteral("张三"),
                          {}, QStringLiteral("个人"), QStringLiteral("A"), QStringLiteral("a1")});
    addUser(data, UserRow{QStringLiteral("wang"), QStringLiteral("secret"), QStringLiteral("王五"),
                          {}, QStringLiteral("个人"), QStringLiteral("B"), QStringLiteral("b1")});
    addReallocationCompany(data, false);
    QVERIFY(gui_->login(QStringLiteral("boss"), QStringLiteral("secret")));
    lists_ = gui_->modules().reallocation->findChild<HandoverLists*>();
    QVERIFY(lists_);
}

void TestHandoverForms::cleanupTestCase()
{
    // The program goes first, while test mode and the fixed clock still hold, so its windows never
    // close under the real ones.
    gui_.reset();
    BrowserPane::setTestMode(false);
    Clock::release();
}

// Runs before each data row as well as each plain test, which lets the tests compare absolute row
// counts.
void TestHandoverForms::init()
{
    db().exec(QStringLiteral("DELETE FROM custchange"));
    db().exec(QStringLiteral("DELETE FROM mywarn"));
    MessageBox::clearShown();
}

// Each row names a mode by its tag, then the state, type and receiver the dialog must show
// unasked. An empty string means that the field starts blank.
void TestHandoverForms::presets_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("receiver");
    QTest::newRow("release") << 1 << "申请" << "释放" << "储备";
    QTest::newRow("redirect") << 4 << "申请" << "转向" << "";
    QTest::newRow("claim") << 7 << "申请" << "" << "总经理";
    QTest::newRow("reallocation") << 9 << "调配" << "" << "王五";
}

void TestHandoverForms::presets()
{
    QFETCH(int, tag);
    QFETCH(QString, state);
    QFETCH(QString, type);
    QFETCH(QString, receiver);
    // Every row passes 王五 as the receiver, yet only tag 9 is expected to show him: tag 1 presets
    // 储备, tag 4 nothing, and tag 7 the logged-in user.
    Tcustpass dialog(db(), session(), tag, {{5, 1, 2}, {5, 1, 2}, QStringLiteral("王五"), {}},
                     &main());
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("客户流转记录"));
    QCOMPARE(dialog.Edit2->text(), state);
    QCOMPARE(dialog.ComboBox1->currentText(), type);
    QCOMPARE(dialog.ComboBox3->currentText(), receiver);
    QCOMPARE(dialog.Edit3->text(), QStringLiteral("总经理"));
    QVERIFY(dialog.Edit3->isReadOnly());
    QCOMPARE(dialog.Edit1->text(), today.toString(Qt::ISODate));
    QCOMPARE(dialog.Edit4->text(), QStringLiteral("9:30"));
    // The two fixed targets close this list, after the users; in the reallocation console's
    // ComboBox114 they come first.
    const QStringList receivers = items(dialog.ComboBox3);
    QCOMPARE(receivers.mid(receivers.size() - 2),
             (QStringList{QStringLiteral("协同跟踪"), QStringLiteral("储备")}));
    QVERIFY(receivers.contains(QStringLiteral("张三")));
    QStringList names;
    for (int i = 0; i < dialog.ListBox1->count(); ++i)
        names << dialog.ListBox1->item(i)->text();
    // The names do not follow the ids upwards: customer 1, O'Neil贸易公司, comes second. The quote and
    // the percent sign must arrive unchanged.
    QCOMPARE(names, (QStringList{QStringLiteral("abc公司"), QStringLiteral("O'Neil贸易公司"),
                                 QStringLiteral("百分之100%公司")}));
    // One row is enough for the picture; with a fixed file name the others would overwrite it.
    if (tag == 1)
        save(dialog, "custpass-release.png");
}

void TestHandoverForms::okWritesAndCloses()
{
    int done = 0;
    // The callback counts into a local, so done is declared before the dialog. It must run once
    // per dialog, not once per customer: two ids give two custchange rows but done stays at 1.
    Tcustpass dialog(db(), session(), 1, {{5, 1}, {5, 1}, {}, [&done] { ++done; }}, &main());
    dialog.show();
    dialog.Memo1->setPlainText(QStringLiteral("不再跟进"));
    dialog.SpeedButton1->click();
    QCOMPARE(lastMessage(), QStringLiteral("操作成功!"));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(done, 1);
    QCOMPARE(count("custchange"), 2);
    QVERIFY(count("mywarn") > 0);
}

// 全部分配 of 6 000 customers: the progress dialog is up while the parts are written, the windows
// paint between them, and it counts to the end.
void TestHandoverForms::aLongMoveShowsItsProgress()
{
    constexpr int moved = 6000;
    // The recursion adds i + 1 while i is below 6000, so i runs from 1 to 6000 and custID from
    // 10001 to 16000. That range stays clear of the sample customers and lets the check and the
    // delete below find these rows by custID > 10000.
    db().exec(QStringLiteral("INSERT INTO customer (custID, namefull, nowman) WITH RECURSIVE n(i) AS "
                             "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                             "SELECT 10000 + i, '公司' || CAST(i AS TEXT), '张三' FROM n"),
              {moved});
    QList<qint64> ids;
    for (qint64 i = 1; i <= moved; ++i)
        ids.append(10000 + i);
    // The first list holds three ids and the second all 6000. The 6000 rows expected below show
    // that this move follows the second.
    Tcustpass dialog(db(), session(), 9, {ids.mid(0, 3), ids, QStringLiteral("王五"), {}}, &main());
    dialog.show();

    // Must exist before the click, because click() returns only when the whole move is over and
    // the progress texts have come and gone.
    ProgressTexts progress;
    dialog.SpeedButton1->click();
    const QStringList texts = progress.texts();

    QCOMPARE(lastMessage(), QStringLiteral("操作成功!"));
    // Guards the two lines below, as constFirst() and constLast() need a list that is not empty.
    // Two texts are the least that can show both 0 and 6000 of 6000.
    QVERIFY2(texts.size() >= 2, qPrintable(texts.join(u'|')));
    QCOMPARE(texts.constFirst(), WorkProgress::doneText(0, moved));
    QCOMPARE(texts.constLast(), WorkProgress::doneText(moved, moved));
    QCOMPARE(count("custchange"), moved);
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM customer WHERE custID > 10000 AND nowman = ?"),
                         {QStringLiteral("王五")}).toInt(),
             moved);
    db().exec(QStringLiteral("DELETE FROM customer WHERE custID > 10000"));
}

void TestHandoverForms::refusalsKeepTheDialog_data()
{
    QTest::addColumn<QString>("receiver");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("message");
    // A single blank counts as no receiver. Each row spoils one field and keeps the other valid,
    // so the expected message can come from one check only.
    QTest::newRow("no receiver") << " " << today.toString(Qt::ISODate) << "转给谁不能为空吧?";
    QTest::newRow("not a date") << "王五" << "3月14日" << "日期格式不正确。";
}

void TestHandoverForms::refusalsKeepTheDialog()
{
    QFETCH(QString, receiver);
    QFETCH(QString, date);
    QFETCH(QString, message);
    Tcustpass dialog(db(), session(), 4, {{1}, {1}, {}, {}}, &main());
    dialog.show();
    dialog.ComboBox3->setCurrentText(receiver);
    dialog.Edit1->setText(date);
    dialog.SpeedButton1->click();
    QCOMPARE(lastMessage(), message);
    // A refusal leaves the dialog open with the typed date untouched, for the user to correct, and
    // writes neither a request nor a reminder.
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.Edit1->text(), date);
    QCOMPARE(count("custchange"), 0);
    QCOMPARE(count("mywarn"), 0);
}

void TestHandoverForms::nothingSelectedOpensNothing()
{
    CustomerConsole& customers = *gui_->modules().customerConsole;
    customers.poolRequestClick(1);
    QCOMPARE(lastMessage(), HandoverService::noCustomerMessage());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // Both halves expect the same text, so the first message is cleared; otherwise it could pass
    // for the second.
    MessageBox::clearShown();
    ReallocationConsole& console = *gui_->modules().reallocation;
    console.RadioButton18->setChecked(true);
    console.DBGridEh22->clearSelection();
    console.SpeedButton287Click();
    QCOMPARE(lastMessage(), HandoverService::noCustomerMessage());
    QCOMPARE(count("custchange"), 0);
    QCOMPARE(count("mywarn"), 0);
}

void TestHandoverForms::requestListAndConfirmation()
{
    // The requests are filed in 张三's name while boss is logged in, so the list has to show
    // requests that are not the user's own.
    Session zhang;
    zhang.setCurrentRep(QStringLiteral("张三"));
    HandoverForm form{QStringLiteral("转向"), QStringLiteral("王五"), QString(),
                      today.toString(Qt::ISODate), QStringLiteral("9:05"), QStringLiteral("申请")};
    HandoverService(db(), zhang).fileRequests(4, {1}, form);
    form.time = QStringLiteral("14:30");
    HandoverService(db(), zhang).fileRequests(4, {5}, form);

    QVERIFY(main().navigator().open(QStringLiteral("SpeedButton133")));
    ReallocationConsole& console = *gui_->modules().reallocation;
    console.PageControl21->setCurrentIndex(1);
    Dataset& rows = gui_->dataModule1().ADOQuery34();
    QCOMPARE(lists_->DBGridEh58->dataModel(), &rows);
    QCOMPARE(rows.count(), 2);
    // The later request comes first. The hour has no leading zero, so a plain descending sort of
    // the text would fail here: "9:05" would stand above "14:30".
    QCOMPARE(rows.fieldValue(0, QStringLiteral("wanttime")).toString(), QStringLiteral("14:30"));
    main().resize(1280, 760);
    save(main(), "handover-requests.png");

    // The double click opens the customer of the row.
    QList<int> tags;
    qint64 onRow = 0;
    // Replaces the real customer window with a recorder of the tag and of the custID current at
    // that moment. It writes to locals by reference, so it may run only while this function does.
    main().navigator().setDialogOpener(QStringLiteral("Tcustinfo"), [&](QWidget*, int tag) {
        tags << tag;
        onRow = rows.field(QStringLiteral("custID")).toLongLong();
    });
    DataGrid* grid = lists_->DBGridEh58;
    // Row 1 is the 9:05 request, for customer 1. The event processing inside save() has already
    // laid out the grid at its new size, which visualRect() depends on.
    const QRect cell = grid->visualRect(grid->model()->index(1, 2));
    // An item view takes a double click on an item that was not pressed before as a mere press, so
    // a single click goes first.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTRY_COMPARE(tags, QList<int>{10});
    QCOMPARE(onRow, 1);

    // 调配确认 of the selected request, then again before 刷新: moved once.
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    lists_->SpeedButton317->click();
    QCOMPARE(lastMessage(), QStringLiteral("调配成功."));
    QCOMPARE(db().scalar(QStringLiteral("SELECT nowman FROM customer WHERE custID = 1")).toString(),
             QStringLiteral("王五"));
    // The loaded row changes from 申请 to 调配 without a reload. It stays listed, which is what makes
    // the second press below possible.
    QCOMPARE(rows.fieldValue(1, QStringLiteral("changestate")).toString(), QStringLiteral("调配"));
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    lists_->SpeedButton317->click();
    QCOMPARE(lastMessage(), HandoverService::skippedMessage(1));
    // Reloading drops the confirmed request and leaves the one for customer 5, so two rows become
    // one.
    lists_->SpeedButton319->click();
    QCOMPARE(rows.count(), 1);
}

ORB_TEST(TestHandoverForms)
} // namespace tst_handover_forms
#include "tst_handover_forms.moc"
