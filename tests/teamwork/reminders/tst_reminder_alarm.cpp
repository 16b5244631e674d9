// The reminder alarm on the logged-in main window, ticks driven by hand on a fixed clock: the
// task-reminder window and its buttons, the tenth tick's inbox and overdue test (read beside the
// window) with writes of another user on their own connection, and a failing tick.
#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/PlatformContext.h"
#include "core/mainwindow/Tmain.h"
#include "core/reminders/ReminderService.h"
#include "customers/console/CustomerConsole.h"
#include "customers/contacts/tst_contacts_fixture.h"
#include "customers/desk/ContactPlatform.h"
#include "opportunities/console/OpportunityConsole.h"
#include "opportunities/desk/OpportunityPlatform.h"
#include "orders/console/OrderConsole.h"
#include "platform/BrowserPane.h"
#include "platform/Clock.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/MessageBox.h"
#include "support/Builders.h"
#include "support/GuiTestBase.h"
#include "support/ModalDialogs.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"
#include "teamwork/messages/MessageService.h"
#include "teamwork/reallocation/HandoverService.h"
#include "teamwork/reallocation/ReallocationConsole.h"
#include "teamwork/reminders/AlarmEvaluator.h"
#include "teamwork/reminders/ReminderAlarm.h"
#include "teamwork/reminders/Tmywarnout.h"
#include "teamwork/reminders/Tmywarnout1.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace tst_reminder_alarm {

using namespace orb;
using namespace orb::test;

namespace {

const QDate alarmDay(2024, 5, 14);
const QString rep = QStringLiteral("zhang");

struct AlarmFixture {
    AlarmFixture()
    {
        BrowserPane::setTestMode(true);
        gui = std::make_unique<GuiTestBase>();
        at(9, 0);
        MessageBox::clearShown();
    }
    ~AlarmFixture()
    {
        gui.reset();
        BrowserPane::setTestMode(false);
        Clock::release();
    }
    bool login()
    {
        if (!gui->login(rep, QStringLiteral("secret")))
            return false;
        alarm = reminderAlarmOf(main());
        if (!alarm)
            return false;
        // Driven by hand from here on.
        alarm->stop();
        main().timer2Count = 0;
        alarm->setBeeper([this] { ++beeps; });
        return true;
    }
    Tmain& main() { return gui->mainWindow(); }
    // The program's own connection, and another user's.
    Database& db() { return *gui->dataModule1().ADOConnection1(); }
    Database& other() { return gui->database().db(); }

    void at(int hour, int minute, int second = 0)
    {
        Clock::setFixed(QDateTime(alarmDay, QTime(hour, minute, second)));
    }
    qint64 remind(Database& on, const QDate& date, const QString& time,
                  ReminderKind kind = ReminderKind::Message, const QString& text = {})
    {
        Reminder row;
        row.date = date;
        row.time = time;
        row.kind = kind;
        row.owner = rep;
        row.namefull = QStringLiteral("北京华信科技有限公司");
        row.text = text;
        return ReminderService(on).add(row, ReminderService::BackDate::Keep);
    }
    void reload() { reloadOpenReminders(gui->dataModule1(), rep); }
    // A message to the rep from another user.
    void messageFrom(const QString& sender)
    {
        MessageService(other()).post(sender, rep, QStringLiteral("周会改到三点"), QStringLiteral("正文"));
    }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            alarm->Timer2Timer();
    }
    // The ticks, and then the wait for the tenth tick's reads beside the window to end.
    bool ticksRead(int n)
    {
        ticks(n);
        return QTest::qWaitFor([this] { return !alarm->reading(); }, 20000);
    }
    QString stateOf(qint64 id) { return ReminderService(db()).find(id).value().state; }
    // The task-reminder windows on screen, in the order they opened.
    QList<Tmywarnout*> notices()
    {
        QList<Tmywarnout*> shown;
        for (Tmywarnout* window : main().findChildren<Tmywarnout*>())
            if (window->isVisible())
                shown.append(window);
        return shown;
    }

    std::unique_ptr<GuiTestBase> gui;
    ReminderAlarm* alarm = nullptr;
    int beeps = 0;
};

} // namespace

class TestReminderAlarm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theWindowShowsTheReminderAndItsCloseBoxChangesNothing();
    void abandonEndsTheReminder();
    void aNoticeLeavesTheKeyboardWhereTheRepTypes();
    void tenthTickReloadsTheInboxAndBlinks();
    void aFailingTickShowsOneErrorBox();
    void aReadEndedTooLateShowsNothing_data();
    void aReadEndedTooLateShowsNothing();
    void ticksRingTheDaysRemindersOfTheReloadedList();
    void theListShowsOverdueOrEveryOpenReminder();
    void deleteRemovesTheRowWithoutAQuestion();
    void enterTaskOpensTheRecord_data();
    void enterTaskOpensTheRecord();
    void enterTaskOnAGoneRecordShowsAnEmptyList_data();
    void enterTaskOnAGoneRecordShowsAnEmptyList();
};

void TestReminderAlarm::theWindowShowsTheReminderAndItsCloseBoxChangesNothing()
{
    AlarmFixture f;
    QVERIFY(f.login());
    const qint64 id = f.remind(f.db(), alarmDay, QStringLiteral("10:30"),
                               ReminderKind::CustomerFollowUp, QStringLiteral("回访报价"));
    f.reload();
    f.at(10, 30, 0);
    f.ticks(1);
    QCOMPARE(f.beeps, 0);

    f.at(10, 30, 1);
    f.ticks(1);
    QCOMPARE(f.notices().size(), 1);
    Tmywarnout* shown = f.notices().first();
    QCOMPARE(shown->windowTitle(), QStringLiteral("Tessaly电话销售系统 ZELVO!---任务提醒"));
    QCOMPARE(shown->Edit1->text(), QStringLiteral("客户跟踪"));
    QCOMPARE(shown->Edit2->text(), QStringLiteral("10:30"));
    QCOMPARE(shown->Edit3->text(), QStringLiteral("北京华信科技有限公司"));
    QCOMPARE(shown->Memo1->toPlainText(), QStringLiteral("回访报价"));
    QCOMPARE(shown->reminder().id, id);
    QVERIFY(shown->Edit1->isReadOnly());
    QCOMPARE(shown->SpeedButton2->text(), QStringLiteral("放   弃"));
    // The pictures blink on the window's own timer.
    const bool first = shown->Image1->isVisible();
    QTRY_VERIFY(shown->Image1->isVisible() != first);
    QVERIFY(saveWindowShot(&f.main(), QStringLiteral("Tmywarnout-over-main.png")));
    QCOMPARE(f.beeps, 1);
    shown->close();
    QTRY_VERIFY(f.notices().isEmpty());
    QCOMPARE(f.stateOf(id), openReminderState());

    // Shown once for its minute: later seconds only beep, and from :08 nothing.
    for (int second : {2, 7, 8, 30}) {
        f.at(10, 30, second);
        f.ticks(1);
    }
    QVERIFY(f.notices().isEmpty());
    QCOMPARE(f.beeps, 3);
}

// A 客户调配 notice that rings while the rep types in a dialog: it shows, but the keyboard and
// the clicks stay with the dialog, so nothing typed is lost; the notice waits to be answered.
void TestReminderAlarm::aNoticeLeavesTheKeyboardWhereTheRepTypes()
{
    AlarmFixture f;
    QVERIFY(f.login());
    const qint64 id = f.remind(f.db(), alarmDay, QStringLiteral("10:30"), ReminderKind::Handover);
    f.reload();
    QDialog form(&f.main());
    form.setWindowModality(Qt::ApplicationModal);
    auto* name = new QLineEdit(&form);
    auto* save = new QPushButton(QStringLiteral("保存"), &form);
    auto* column = new QVBoxLayout(&form);
    column->addWidget(name);
    column->addWidget(save);
    int saves = 0;
    QObject::connect(save, &QPushButton::clicked, [&saves] { ++saves; });
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    name->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(name));
    // A notice that took over would hold the test: it is closed after a while.
    QTimer::singleShot(5000, [] {
        if (auto* notice = qobject_cast<Tmywarnout*>(QApplication::activeModalWidget()))
            notice->close();
    });

    f.at(10, 30, 1);
    f.ticks(1);
    QCOMPARE(f.notices().size(), 1);
    Tmywarnout* notice = f.notices().first();
    QCOMPARE(notice->Edit1->text(), QStringLiteral("客户调配"));
    QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget*>(&form));
    QCOMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&form));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(name));
    // Typing goes on where the keyboard is, and 保存 is pressed twice.
    QTest::keyClicks(QApplication::focusWidget(), "Huaxin");
    QCOMPARE(name->text(), QStringLiteral("Huaxin"));
    QTest::mouseClick(save, Qt::LeftButton);
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(saves, 2);
    QCOMPARE(notice->Memo1->toPlainText(), QString());
    QCOMPARE(f.stateOf(id), openReminderState());

    // The dialog done, the notice is answered.
    form.accept();
    QVERIFY(notice->isVisible());
    QTest::mouseClick(notice->SpeedButton2, Qt::LeftButton);
    QTRY_COMPARE(f.stateOf(id), endedReminderState());
    QTRY_VERIFY(f.notices().isEmpty());
}

void TestReminderAlarm::abandonEndsTheReminder()
{
    AlarmFixture f;
    QVERIFY(f.login());
    const qint64 id = f.remind(f.db(), alarmDay, QStringLiteral("10:30"));
    f.reload();
    // Second 1 was missed: the window opens at :03.
    f.at(10, 30, 3);
    f.ticks(1);
    QCOMPARE(f.notices().size(), 1);
    QTest::mouseClick(f.notices().first()->SpeedButton2, Qt::LeftButton);
    QTRY_COMPARE(f.stateOf(id), endedReminderState());
    QCOMPARE(f.gui->dataModule1().timewarn().count(), 0);
    QTRY_VERIFY(f.notices().isEmpty());
    // Ended, it rings no more.
    f.beeps = 0;
    f.at(10, 30, 4);
    f.ticks(1);
    QVERIFY(f.notices().isEmpty());
    QCOMPARE(f.beeps, 0);
}

void TestReminderAlarm::tenthTickReloadsTheInboxAndBlinks()
{
    AlarmFixture f;
    QVERIFY(f.login());
    Tmain& main = f.main();
    f.at(10, 30, 0);
    f.messageFrom(QStringLiteral("li"));
    // Another user writes a notice for this rep at 10:32: it does not ring, since the rep's
    // reminders are not reloaded, and it is not overdue yet.
    const qint64 notice = f.remind(f.other(), alarmDay, QStringLiteral("10:32"),
                                   ReminderKind::Handover);
    f.ticks(9);
    QVERIFY(!f.alarm->reading());
    QCOMPARE(f.gui->dataModule1().sendtext().count(), 0);
    QVERIFY(f.ticksRead(1));
    QCOMPARE(f.gui->dataModule1().sendtext().count(), 1);
    QVERIFY(!main.Timer3->isActive());

    f.at(10, 32, 1);
    QVERIFY(f.ticksRead(10));
    QVERIFY(f.notices().isEmpty());
    QCOMPARE(f.beeps, 0);
    QVERIFY(!main.Timer3->isActive());

    // From 10:33 the notice is overdue: the first tenth tick turns the blink on.
    f.at(10, 33, 0);
    QVERIFY(f.ticksRead(10));
    QVERIFY(main.Timer3->isActive());
    const bool first = main.Image_mywarn1->isVisible();
    f.alarm->Timer3Timer();
    QCOMPARE(main.Image_mywarn1->isVisible(), !first);
    QCOMPARE(main.Image_mywarn2->isVisible(), first);
    QVERIFY(main.Image_mywarn1->isVisible() != main.Image_mywarn2->isVisible());

    // The last overdue reminder ended: off within ten ticks, the quiet bell shown.
    ReminderService(f.other()).end(notice);
    QVERIFY(f.ticksRead(10));
    QVERIFY(!main.Timer3->isActive());
    QVERIFY(main.Image_mywarn1->isVisible());
    QVERIFY(!main.Image_mywarn2->isVisible());
}

void TestReminderAlarm::aFailingTickShowsOneErrorBox()
{
    AlarmFixture f;
    QVERIFY(f.login());
    f.at(10, 0, 0);
    f.db().exec(QStringLiteral("ALTER TABLE mywarn RENAME TO mywarn_gone"));
    // Real boxes here, so that ticks arrive while one is open.
    MessageBox::setTestMode(false);
    int boxesWhileOpen = -1;
    whenModalShown([&](QWidget* box) {
        QVERIFY(qobject_cast<QMessageBox*>(box));
        // Their reads fail as well, while the box is open.
        QVERIFY(f.ticksRead(30));
        boxesWhileOpen = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            boxesWhileOpen += qobject_cast<QMessageBox*>(w) && w->isVisible() ? 1 : 0;
        box->close();
    });
    f.ticks(10);
    // The box comes once the tick's reads beside the window have ended.
    QTRY_COMPARE(boxesWhileOpen, 1);
    MessageBox::setTestMode(true);
    // The timer goes on: after the box, ticks still run and the next failure shows again.
    MessageBox::clearShown();
    QVERIFY(f.ticksRead(10));
    QVERIFY(!lastMessage().isEmpty());
}

void TestReminderAlarm::aReadEndedTooLateShowsNothing_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::newRow("the alarm stopped (a restore)") << QStringLiteral("stop");
    QTest::newRow("another user logged in") << QStringLiteral("login");
    // The session another login makes, the inbox not yet read again.
    QTest::newRow("another rep's session") << QStringLiteral("session");
}

// A tenth tick's reads that end after the alarm was stopped, or after another user logged in,
// show nothing: neither the rep's inbox nor his overdue bell.
void TestReminderAlarm::aReadEndedTooLateShowsNothing()
{
    QFETCH(QString, meanwhile);
    AlarmFixture f;
    QVERIFY(f.login());
    Tmain& main = f.main();
    f.at(10, 0, 0);
    f.messageFrom(QStringLiteral("wang"));
    f.remind(f.other(), alarmDay, QStringLiteral("09:30"));
    Dataset& inbox = f.gui->dataModule1().sendtext();
    f.ticks(10);
    QVERIFY(f.alarm->reading());
    if (meanwhile == QLatin1String("login"))
        QVERIFY(f.gui->login(QStringLiteral("li"), QStringLiteral("secret")));
    else if (meanwhile == QLatin1String("session"))
        f.gui->context().session().setCurrentRep(QStringLiteral("li"));
    else
        f.alarm->stop();
    QTRY_VERIFY(!f.alarm->reading());
    QCOMPARE(inbox.count(), 0);
    QVERIFY(!main.Timer3->isActive());
    if (meanwhile != QLatin1String("stop"))
        return;
    // Its next tenth tick shows what it reads.
    QVERIFY(f.ticksRead(10));
    QCOMPARE(inbox.count(), 1);
    QVERIFY(main.Timer3->isActive());
}

// The open reminders are read a page at a time; a tick rings the day's ones as the last reload
// of the list gave them, and on a new day that day's ones, without a reload.
void TestReminderAlarm::ticksRingTheDaysRemindersOfTheReloadedList()
{
    AlarmFixture f;
    QVERIFY(f.login());
    QList<qint64> opened;
    f.alarm->setWindowOpener([&opened](const Reminder& row) -> QWidget* {
        opened.append(row.id);
        return nullptr;
    });
    const qint64 yesterday = f.remind(f.db(), alarmDay.addDays(-1), QStringLiteral("10:30"));
    const qint64 today = f.remind(f.db(), alarmDay, QStringLiteral("10:30"));
    const qint64 tomorrow = f.remind(f.db(), alarmDay.addDays(1), QStringLiteral("10:30"));
    f.reload();
    Dataset& list = f.gui->dataModule1().timewarn();
    QVERIFY(list.isPaged());
    QCOMPARE(list.count(), 3);

    f.at(10, 30, 1);
    f.ticks(1);
    QCOMPARE(opened, QList<qint64>{today});
    QCOMPARE(f.beeps, 1);

    // Another user's reminder for this minute rings only once the list is reloaded.
    const qint64 added = f.remind(f.other(), alarmDay, QStringLiteral("10:30"));
    f.at(10, 30, 2);
    f.ticks(1);
    QCOMPARE(opened, QList<qint64>{today});
    QCOMPARE(f.beeps, 2);
    f.reload();
    f.at(10, 30, 3);
    f.ticks(1);
    QCOMPARE(opened, (QList<qint64>{today, added}));
    QCOMPARE(f.beeps, 4);

    // Past midnight the next day's reminder rings at its minute.
    Clock::setFixed(QDateTime(alarmDay.addDays(1), QTime(10, 30, 1)));
    f.ticks(1);
    QCOMPARE(opened, (QList<qint64>{today, added, tomorrow}));

    // A list held in memory gives the same rows of a day, in the same order.
    Dataset loaded(&f.db(), QStringLiteral("loadedReminders"));
    loaded.open(list.sql(), list.boundValues());
    QVERIFY(!loaded.isPaged());
    for (const QDate& day : {alarmDay.addDays(-1), alarmDay, alarmDay.addDays(1), alarmDay.addDays(2)}) {
        QList<qint64> paged;
        for (const Reminder& row : remindersDatedOf(list, day))
            paged.append(row.id);
        QList<qint64> held;
        for (const Reminder& row : remindersDatedOf(loaded, day))
            held.append(row.id);
        QCOMPARE(paged, held);
        QCOMPARE(paged.size(), day == alarmDay ? 2 : day == alarmDay.addDays(2) ? 0 : 1);
    }
    QCOMPARE(remindersDatedOf(list, alarmDay.addDays(-1)).value(0).id, yesterday);
}

void TestReminderAlarm::theListShowsOverdueOrEveryOpenReminder()
{
    AlarmFixture f;
    QVERIFY(f.login());
    f.at(10, 0, 0);
    for (const char* time : {"08:05", "08:30", "09:15"})
        f.remind(f.db(), alarmDay, QLatin1String(time), ReminderKind::CustomerFollowUp,
                 QStringLiteral("回电"));
    const qint64 future = f.remind(f.db(), alarmDay, QStringLiteral("16:00"));
    Dataset& list = f.gui->dataModule1().ADOQuery31();

    // The bell quiet: every open reminder, the future one among them.
    int listed = -1;
    whenModalShown([&](QWidget* window) {
        auto* shown = qobject_cast<Tmywarnout1*>(window);
        QVERIFY(shown);
        QCOMPARE(shown->windowTitle(), QStringLiteral("Tessaly电话销售系统 ZELVO!"));
        listed = list.count();
        QVERIFY(list.rowOf(QStringLiteral("id"), future) >= 0);
        shown->reject();
    });
    QTest::mouseClick(f.main().Image_mywarn1, Qt::LeftButton);
    QCOMPARE(listed, 4);

    // The bell blinking: the three overdue ones only.
    QVERIFY(f.ticksRead(10));
    QVERIFY(f.main().Timer3->isActive());
    f.main().Timer3->stop(); // no blinking under the screenshot
    Tmywarnout1 overdue(f.gui->context(), true, {}, &f.main());
    QCOMPARE(list.count(), 3);
    QCOMPARE(list.rowOf(QStringLiteral("id"), future), -1);
    QCOMPARE(overdue.DBGridEh1->footerText(1), QStringLiteral("3"));
    QVERIFY(saveWindowShot(&overdue, QStringLiteral("Tmywarnout1-overdue.png")));

    // 进入处理 ends the current one and closes the list.
    list.setCurrentRow(0);
    const qint64 first = list.fieldValue(0, QStringLiteral("id")).toLongLong();
    QTest::mouseClick(overdue.SpeedButton1, Qt::LeftButton);
    QCOMPARE(f.stateOf(first), endedReminderState());
    QCOMPARE(overdue.result(), int(QDialog::Accepted));
}

void TestReminderAlarm::deleteRemovesTheRowWithoutAQuestion()
{
    AlarmFixture f;
    QVERIFY(f.login());
    f.at(10, 0, 0);
    const qint64 kept = f.remind(f.db(), alarmDay, QStringLiteral("11:00"));
    const qint64 gone = f.remind(f.db(), alarmDay, QStringLiteral("12:00"));
    f.reload();
    Tmywarnout1 window(f.gui->context(), false, {}, &f.main());
    window.show();
    Dataset& list = f.gui->dataModule1().ADOQuery31();
    list.setCurrentRow(list.rowOf(QStringLiteral("id"), gone));
    MessageBox::clearShown();
    QTest::mouseClick(window.SpeedButton2, Qt::LeftButton);
    QVERIFY(MessageBox::shown().isEmpty());
    QVERIFY(!ReminderService(f.db()).find(gone));
    QVERIFY(ReminderService(f.db()).find(kept));
    QCOMPARE(list.count(), 1);
    QCOMPARE(f.gui->dataModule1().timewarn().count(), 1);
    QVERIFY(window.isVisible());
}

void TestReminderAlarm::enterTaskOpensTheRecord_data()
{
    QTest::addColumn<ReminderKind>("kind");
    QTest::newRow("客户跟踪") << ReminderKind::CustomerFollowUp;
    QTest::newRow("商机跟踪") << ReminderKind::OpportunityFollowUp;
    QTest::newRow("订单跟踪") << ReminderKind::OrderFollowUp;
    QTest::newRow("客户查重") << ReminderKind::DuplicateReview;
    QTest::newRow("客户调配") << ReminderKind::Handover;
    QTest::newRow("留言") << ReminderKind::Message;
}

void TestReminderAlarm::enterTaskOpensTheRecord()
{
    QFETCH(ReminderKind, kind);
    BrowserPane::setTestMode(true);
    GuiTestBase gui;
    contacts::addCompany(gui.database().db(), QStringLiteral("个人"), allRights());
    contacts::enableLogin(gui.database().db(), QStringLiteral("zhang"));
    const qint64 order = 20;
    addRow(gui.database().db(), QStringLiteral("orders"),
           {{QStringLiteral("orderID"), order},
            {QStringLiteral("custID"), contacts::zhangCustomer},
            {QStringLiteral("namefull"), QStringLiteral("北京华信科技有限公司")}});
    QVERIFY(gui.login(QStringLiteral("zhang"), QStringLiteral("secret")));
    Tmain& main = gui.mainWindow();
    ReminderAlarm* alarm = reminderAlarmOf(main);
    QVERIFY(alarm);
    alarm->stop();
    Database& db = *gui.dataModule1().ADOConnection1();
    Reminder row;
    row.date = contacts::today();
    row.time = QStringLiteral("10:30");
    row.kind = kind;
    row.custID = contacts::zhangCustomer;
    row.optyID = contacts::opportunity;
    row.orderID = order;
    row.namefull = QStringLiteral("华信科技");
    row.owner = gui.context().session().currentRep();
    row.id = ReminderService(db).add(row, ReminderService::BackDate::Keep);
    QWidget* before = main.panelInFront();
    // Two applicants' pending requests and one executed hand-over.
    const auto request = [&db](qint64 id, const char* who, const QString& state) {
        addRow(db, QStringLiteral("custchange"),
               {{QStringLiteral("id"), id},
                {QStringLiteral("namefull"), QStringLiteral("北京华信科技有限公司")},
                {QStringLiteral("changestate"), state},
                {QStringLiteral("wantman"), QString::fromUtf8(who)}});
    };
    request(1, "李四", HandoverService::requestState());
    request(2, "王五", HandoverService::requestState());
    request(3, "李四", HandoverService::executedState());

    Tmywarnout window(main, gui.context(), row, alarm->targetOpener(), &main);
    // 订单跟踪 ends in the modal order tracking dialog on the order.
    QString trackedOrder;
    if (kind == ReminderKind::OrderFollowUp) {
        whenModalShown([&main, &trackedOrder](QWidget* modal) {
            if (const std::optional<OrderDialogContext> context = main.orderDialogContext())
                trackedOrder = context->orderID;
            modal->close();
        });
    }
    QTest::mouseClick(window.SpeedButton1, Qt::LeftButton);
    QCOMPARE(ReminderService(db).find(row.id)->state, endedReminderState());
    CustomerConsole& console = *gui.modules().customerConsole;
    Dataset& customers = gui.dataModule1().ADOQuery2();
    switch (kind) {
    case ReminderKind::CustomerFollowUp:
        QCOMPARE(main.panelInFront(), static_cast<QWidget*>(main.ScrollBox8));
        QCOMPARE(gui.modules().contactPlatform->custID(),
                 std::optional<qint64>(contacts::zhangCustomer));
        break;
    case ReminderKind::OpportunityFollowUp: {
        const OpportunityConsole& opportunities = *gui.modules().opportunityConsole;
        QCOMPARE(main.panelInFront(), static_cast<QWidget*>(main.ScrollBox15));
        QCOMPARE(opportunities.activePage(), OpportunityPage::Running);
        QCOMPARE(gui.dataModule1().ADOQuery4().count(), 1);
        QCOMPARE(gui.modules().opportunityPlatform->optyID(),
                 std::optional<qint64>(contacts::opportunity));
        break;
    }
    case ReminderKind::OrderFollowUp: {
        const OrderConsole& orders = *gui.modules().orderConsole;
        QCOMPARE(main.panelInFront(), static_cast<QWidget*>(main.ScrollBox20));
        QCOMPARE(orders.PageControl19->currentIndex(), 0);
        QCOMPARE(orders.PageControl18->currentIndex(), 0);
        QCOMPARE(orders.DBGridEh1->dataModel(),
                 static_cast<QAbstractItemModel*>(&gui.dataModule1().ADOQuery5()));
        QCOMPARE(gui.dataModule1().ADOQuery5().count(), 1);
        QCOMPARE(trackedOrder.toLongLong(), order);
        break;
    }
    case ReminderKind::DuplicateReview:
        QCOMPARE(main.panelInFront(), static_cast<QWidget*>(main.ScrollBox7));
        QCOMPARE(console.activeTab(), ConsoleTab::Archive);
        QCOMPARE(customers.count(), 1);
        QCOMPARE(customers.fieldValue(0, QStringLiteral("custID")).toLongLong(),
                 contacts::zhangCustomer);
        break;
    case ReminderKind::Handover: {
        ReallocationConsole& reallocation = *gui.modules().reallocation;
        QCOMPARE(main.panelInFront(),
                 static_cast<QWidget*>(main.modulePanel(QStringLiteral("ScrollBox70"))));
        QCOMPARE(reallocation.PageControl15->currentIndex(), 0);
        QCOMPARE(reallocation.PageControl21->currentWidget(), reallocation.TabSheet_requests);
        QCOMPARE(gui.dataModule1().ADOQuery34().count(), 2);
        break;
    }
    default:
        QCOMPARE(main.panelInFront(), before);
        break;
    }
    BrowserPane::setTestMode(false);
    Clock::release();
}

void TestReminderAlarm::enterTaskOnAGoneRecordShowsAnEmptyList_data()
{
    QTest::addColumn<ReminderKind>("kind");
    QTest::newRow("商机跟踪") << ReminderKind::OpportunityFollowUp;
    QTest::newRow("订单跟踪") << ReminderKind::OrderFollowUp;
}

void TestReminderAlarm::enterTaskOnAGoneRecordShowsAnEmptyList()
{
    QFETCH(ReminderKind, kind);
    AlarmFixture f;
    contacts::addCompany(f.gui->database().db(), QStringLiteral("个人"), allRights());
    contacts::enableLogin(f.gui->database().db(), rep);
    QVERIFY(f.login());
    Reminder row;
    row.date = alarmDay;
    row.time = QStringLiteral("09:00");
    row.kind = kind;
    row.custID = contacts::zhangCustomer;
    row.optyID = 404; // neither exists
    row.orderID = 404;
    row.owner = rep;
    row.id = ReminderService(f.db()).add(row, ReminderService::BackDate::Keep);
    MessageBox::clearShown();
    Tmywarnout window(f.main(), f.gui->context(), row, f.alarm->targetOpener(), &f.main());
    QTest::mouseClick(window.SpeedButton1, Qt::LeftButton);
    QCOMPARE(f.stateOf(row.id), endedReminderState());
    if (kind == ReminderKind::OpportunityFollowUp) {
        QCOMPARE(f.main().panelInFront(), static_cast<QWidget*>(f.main().ScrollBox13));
        QCOMPARE(f.gui->dataModule1().ADOQuery4().count(), 0);
        QCOMPARE(lastMessage(), OpportunityPlatform::emptyListMessage());
    } else {
        QCOMPARE(f.main().panelInFront(), static_cast<QWidget*>(f.main().ScrollBox20));
        QCOMPARE(f.gui->dataModule1().ADOQuery5().count(), 0);
        QVERIFY(MessageBox::shown().isEmpty());
    }
}

ORB_TEST(TestReminderAlarm)
} // namespace tst_reminder_alarm
#include "tst_reminder_alarm.moc"
