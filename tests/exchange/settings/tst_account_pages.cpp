// 密码设置, 自动拨号设置, 其它 and the Office picture chooser of 我的设置 in the main window
// offscreen: the check that holds for the run, the messages (never the new password), the
// round trips, the groups without a choice, and loading only on the user's page choice.

#include "core/data/AppContext.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Tmain.h"
#include "core/session/Login.h"
#include "exchange/settings/AccountPages.h"
#include "exchange/settings/ReminderListPage.h"
#include "teamwork/reminders/Tmywarn.h"
#include "teamwork/reminders/Tmywarn1.h"
#include "core/data/TDataModule1.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DeleteSelectedRows.h"
#include "platform/ui/DateButton.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "support/Builders.h"
#include "support/GuiTestBase.h"
#include "support/ModalDialogs.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QDialog>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryFile>
#include <QTest>
#include <QToolButton>

#include <unistd.h>

namespace tst_account_pages {

using namespace orb;
using namespace orb::test;

namespace {

// Representative name that the login gets and that reminders carry in xsdb. Reminders stored under
// another name, such as 李四, must stay out of this user's list.
const QString zhang = QStringLiteral("张三");

// Logs in as zhang with password "pw", which passwordChange later enters as the old password.
// Tests drive the real main window and compare what the pages show with what the database holds.
struct AccountFixture {
    AccountFixture()
    {
        QVERIFY(gui.login(QStringLiteral("zhang"), QStringLiteral("pw"), allRights(), zhang));
    }
    Tmain& main() { return gui.mainWindow(); }
    Database& db() { return gui.database().db(); }
    // Finds the page by its C++ type alone, so it relies on the main window holding one page of
    // that type. The pointer is dereferenced unchecked; the pages have to exist before 我的设置 is
    // opened, as openingShowsThePasswordPage takes its reference before opening.
    template <typename Page>
    Page& page() { return *main().findChild<Page*>(); }
    void openSettings() { main().findChild<QToolButton*>(QStringLiteral("SpeedButton99"))->click(); }
    void closeSettings() { main().modulePanel(QStringLiteral("ScrollBox34"))->closeButton()->click(); }
    // Opening goes first because it puts the tab back on page 0. The index change that follows is
    // then a real one for pages 3, 5, 6 and 7, and QTabWidget signals a page change only when the
    // index differs.
    void selectPage(int index)
    {
        openSettings();
        main().PageControl11->setCurrentIndex(index);
    }
    // The column name is pasted into the SQL because a name cannot be a bound parameter, so pass
    // literals here. The row is the logged-in user's, found by the session's user id.
    QVariant column(const QString& name)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM users WHERE userID = ?").arg(name),
                           {gui.context().session().userId()});
    }

    // Writes straight to the table, behind the page's back. A list that is already loaded does not
    // show the row until something loads it again, so add reminders before selecting page 5, or
    // leave the page and return. The rep argument lands in xsdb and decides whose list the
    // reminder belongs to.
    void addReminder(qint64 id, const QDate& date, const QString& time, const QString& rep)
    {
        addRow(db(), QStringLiteral("mywarn"),
               {{QStringLiteral("id"), id}, {QStringLiteral("tsdate"), date},
                {QStringLiteral("tstime"), time}, {QStringLiteral("tstext"), QStringLiteral("留言")},
                {QStringLiteral("state"), QStringLiteral("正进行")}, {QStringLiteral("xsdb"), rep},
                {QStringLiteral("warntext"), QStringLiteral("回电")}});
    }
    // Ids in the order the page shows them, for this user. Rows are read by number through a const
    // reference, so the current row that tests check afterwards is not moved.
    QList<qint64> listedReminders()
    {
        const Dataset& list = gui.context().dataModule1().ADOQuery31();
        QList<qint64> ids;
        for (int r = 0; r < list.count(); ++r)
            ids.append(list.fieldValue(r, QStringLiteral("id")).toLongLong());
        return ids;
    }
    // Ids of the whole table, whoever owns them, sorted by id. Comparing this with listedReminders
    // tells a row that was deleted from one that is merely not listed.
    QList<qint64> storedReminders()
    {
        QList<qint64> ids;
        orb::QueryRows q = db().query(QStringLiteral("SELECT id FROM mywarn ORDER BY id"));
        while (q.next())
            ids.append(q.value(0).toLongLong());
        return ids;
    }

    GuiTestBase gui;
};

// Everything written to stderr while it lives.
class StderrCapture {
public:
    // Redirects the descriptor itself, so text written through stdio, Qt or a direct write is
    // caught alike. The order matters: the file must be open to have a handle, the old descriptor
    // must be duplicated before it is replaced, and the flush sends earlier buffered text to its
    // old destination rather than into the capture.
    StderrCapture()
    {
        file_.open();
        saved_ = dup(STDERR_FILENO);
        fflush(stderr);
        dup2(file_.handle(), STDERR_FILENO);
    }
    // A failed QVERIFY returns from the test early, without reaching text(). Restoring here gives
    // the following tests their normal stderr back in that case too.
    ~StderrCapture() { restore(); }
    // Ends the capture for good, so call it after the last step to be watched. Restoring first
    // flushes buffered text into the file. A second QFile is opened by name because the redirected
    // descriptor shares its position with file_, which by now stands at the end of what was
    // written.
    QByteArray text()
    {
        restore();
        QFile read(file_.fileName());
        read.open(QIODevice::ReadOnly);
        return read.readAll();
    }

private:
    // Runs its work once: saved_ becomes -1 afterwards, so the destructor does nothing after
    // text(). The flush has to precede dup2, or text still in the buffer would go to the real
    // stderr and be missing from the capture.
    void restore()
    {
        if (saved_ < 0)
            return;
        fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }
    // Removed from disk when this object goes. The destructor's body runs before members are
    // destroyed, so stderr no longer points at the file by then.
    QTemporaryFile file_;
    int saved_ = -1;
};

} // namespace

class TestAccountPages : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test slot. The record of shown messages is static and
    // outlives a fixture, so without clearing it lastMessage() could return a message from the
    // previous test.
    void init() { MessageBox::clearShown(); }
    void openingShowsThePasswordPage();
    void passwordChange();
    void diallingPage();
    void otherPage();
    void pictureChooser();
    void reminderList();
    void reminderDelete();
    void reminderEdit();
    void reminderListShowsWhatWasSaved();
    void screenshots();
};

void TestAccountPages::openingShowsThePasswordPage()
{
    AccountFixture f;
    // Both values differ from what an unloaded page shows: a cleared Edit23 and an unchecked
    // customersYes. Seeing "9" and a checked 是 button later therefore proves that a load took
    // place.
    f.db().exec(QStringLiteral("UPDATE users SET outline = '9', backcust = 1"));
    auto& password = f.page<PasswordPage>();
    f.selectPage(6);
    f.page<PasswordPage>().Edit30->setText(QStringLiteral("typed"));
    f.page<PasswordPage>().Edit31->setText(QStringLiteral("typed"));
    f.closeSettings();
    // selectPage(6) above has already loaded "9" into this box. Emptying it means that any text
    // found after reopening can come only from a new load.
    f.page<DiallingPage>().Edit23->clear();
    f.openSettings();
    QCOMPARE(f.main().PageControl11->currentIndex(), 0);
    QCOMPARE(password.Edit29->text(), QStringLiteral("zhang"));
    QVERIFY(password.Edit29->isReadOnly());
    QVERIFY(password.Edit30->text().isEmpty());
    QVERIFY(password.Edit31->text().isEmpty());
    QCOMPARE(password.Edit30->echoMode(), QLineEdit::Password);
    QCOMPARE(password.Edit31->echoMode(), QLineEdit::Password);
    // The opener's page 0 loads nothing; pages 6 and 7 load when the user chooses them.
    QVERIFY(f.page<DiallingPage>().Edit23->text().isEmpty());
    QVERIFY(!f.page<OtherSettingsPage>().customersYes->isChecked());
    f.main().PageControl11->setCurrentIndex(6);
    QCOMPARE(f.page<DiallingPage>().Edit23->text(), QStringLiteral("9"));
    f.main().PageControl11->setCurrentIndex(7);
    QVERIFY(f.page<OtherSettingsPage>().customersYes->isChecked());
}

void TestAccountPages::passwordChange()
{
    AccountFixture f;
    auto& page = f.page<PasswordPage>();
    // Starts before the first password is typed, so the check at the end covers the refusals, the
    // successes and the failed save together.
    StderrCapture err;
    f.openSettings();

    // A new password is offered before the old one has been verified. It is refused with the
    // request to verify first, and the stored value is read next as the reference for the
    // wrong-password attempt.
    page.Edit31->setText(QStringLiteral("secret1"));
    page.SpeedButton111->click();
    QCOMPARE(lastMessage(), verifyFirstMessage());
    const QString before = f.column(QStringLiteral("password")).toString();

    page.Edit30->setText(QStringLiteral("wrong"));
    page.SpeedButton110->click();
    QCOMPARE(lastMessage(), wrongPasswordMessage());
    QVERIFY(page.SpeedButton110->isEnabled());
    QCOMPARE(f.column(QStringLiteral("password")).toString(), before);

    page.Edit30->setText(QStringLiteral("pw"));
    page.SpeedButton110->click();
    QCOMPARE(lastMessage(), passwordVerifiedMessage());
    QVERIFY(!page.SpeedButton110->isEnabled());

    // The surrounding spaces are trimmed before saving. The result is checked by authenticating
    // with "secret1" rather than by comparing the column, so the test does not depend on the form
    // in which a password is stored.
    page.Edit31->setText(QStringLiteral(" secret1 "));
    page.SpeedButton111->click();
    QCOMPARE(lastMessage(), passwordChangedMessage());
    QVERIFY(authenticate(f.db(), QStringLiteral("zhang"), QStringLiteral("secret1")).has_value());
    QVERIFY(!authenticate(f.db(), QStringLiteral("zhang"), QStringLiteral("pw")).has_value());

    // The check holds for the run: after reopening, 验证 stays off and a second change needs none.
    f.closeSettings();
    f.openSettings();
    QVERIFY(!page.SpeedButton110->isEnabled());
    QVERIFY(page.Edit30->text().isEmpty());
    page.Edit31->setText(QStringLiteral("secret2"));
    page.SpeedButton111->click();
    QCOMPARE(lastMessage(), passwordChangedMessage());
    QVERIFY(authenticate(f.db(), QStringLiteral("zhang"), QStringLiteral("secret2")).has_value());

    // Empty is refused and changes nothing.
    const QString kept = f.column(QStringLiteral("password")).toString();
    // Two spaces trim to nothing, so they count as an empty password.
    page.Edit31->setText(QStringLiteral("  "));
    page.SpeedButton111->click();
    QCOMPARE(lastMessage(), QStringLiteral("新密码不能为空。"));
    QCOMPARE(f.column(QStringLiteral("password")).toString(), kept);

    // The row gone: no success.
    MessageBox::clearShown();
    // The session still carries the user id, but its row no longer exists, so the update has
    // nothing to change. Since the messages were cleared just before, the one checked below comes
    // from this save; its wording is left open, except that it must not report success.
    f.db().exec(QStringLiteral("DELETE FROM users WHERE userID = ?"), {f.gui.context().session().userId()});
    page.Edit31->setText(QStringLiteral("secret3"));
    page.SpeedButton111->click();
    QVERIFY(!lastMessage().isEmpty());
    QVERIFY(lastMessage() != passwordChangedMessage());

    const QByteArray written = err.text();
    // secret3 is included although its save failed, because an error text could quote the value
    // just as a success message could. On failure the captured text is printed to show where it
    // appeared.
    for (const char* secret : {"secret1", "secret2", "secret3"}) {
        QVERIFY2(!written.contains(secret), written.constData());
        for (const MessageBox::Shown& shown : MessageBox::shown())
            QVERIFY(!shown.text.contains(QLatin1String(secret)));
    }
}

void TestAccountPages::diallingPage()
{
    AccountFixture f;
    // With no mode stored the page falls back to localPhone, which the first check below confirms.
    f.db().exec(QStringLiteral("UPDATE users SET phone = NULL"));
    auto& page = f.page<DiallingPage>();
    f.selectPage(6);
    QVERIFY(page.localPhone->isChecked());
    QCOMPARE(page.Edit186->echoMode(), QLineEdit::Password);

    page.Edit23->setText(QStringLiteral(" 9 "));
    page.Edit174->setText(QStringLiteral("17951"));
    page.Edit182->setText(QStringLiteral(" acc "));
    page.Edit186->setText(QStringLiteral("pass"));
    // networkPhone is stored as 1 and localPhone as 0, as the two saves show. The text boxes are
    // trimmed on the way: " 9 " arrives as "9" and " acc " as "acc".
    page.networkPhone->click();
    page.SpeedButton346->click();
    QCOMPARE(lastMessage(), diallingSavedMessage());
    QCOMPARE(f.column(QStringLiteral("phone")).toInt(), 1);
    QCOMPARE(f.column(QStringLiteral("outline")).toString(), QStringLiteral("9"));
    QCOMPARE(f.column(QStringLiteral("phoneuser")).toString(), QStringLiteral("acc"));
    QCOMPARE(f.column(QStringLiteral("phonepass")).toString(), QStringLiteral("pass"));

    page.localPhone->click();
    page.SpeedButton346->click();
    QCOMPARE(f.column(QStringLiteral("phone")).toInt(), 0);

    // No choice: nothing written, and said so.
    page.localPhone->setAutoExclusive(false);
    // Qt does not let the checked button of an exclusive group be unchecked directly, hence
    // setAutoExclusive(false) first. The "8" typed next would replace the stored "9" if the
    // refused save wrote anything.
    page.localPhone->setChecked(false);
    page.Edit23->setText(QStringLiteral("8"));
    page.SpeedButton346->click();
    QCOMPARE(lastMessage(), chooseDialModeMessage());
    QCOMPARE(f.column(QStringLiteral("outline")).toString(), QStringLiteral("9"));
}

void TestAccountPages::otherPage()
{
    AccountFixture f;
    auto& page = f.page<OtherSettingsPage>();
    f.selectPage(7);
    QVERIFY(page.customersNo->isChecked());
    page.customersYes->click();
    page.opportunitiesNo->click();
    page.SpeedButton6->click();
    QCOMPARE(lastMessage(), otherSettingsSavedMessage());
    QCOMPARE(f.column(QStringLiteral("backcust")).toInt(), 1);
    QCOMPARE(f.column(QStringLiteral("backopp")).toInt(), 0);

    // Clicking 是 clears 否 through the exclusive group; switching that off and unchecking 是 then
    // leaves the group with no choice.
    page.opportunitiesYes->click();
    page.opportunitiesYes->setAutoExclusive(false);
    page.opportunitiesYes->setChecked(false);
    // The customers group has a valid new choice that would turn backcust from 1 to 0. It staying
    // 1 shows that a missing choice in one group holds back the other as well.
    page.customersNo->click();
    page.SpeedButton6->click();
    QCOMPARE(lastMessage(), chooseYesOrNoMessage());
    QCOMPARE(f.column(QStringLiteral("backcust")).toInt(), 1);
}

void TestAccountPages::pictureChooser()
{
    AccountFixture f;
    f.selectPage(3);
    f.main().RadioButton1->setChecked(true);
    auto* chooser = f.main().findChild<QToolButton*>(QStringLiteral("SpeedButton106"));
    QVERIFY(chooser);
    // The queued name stands in for the user's choice, so it has to be queued before the click.
    // The test creates no such file: just the path is expected in Edit11, with RadioButton1 left
    // checked.
    FileDialog::queueFileName(QStringLiteral("/tmp/office.png"));
    chooser->click();
    QCOMPARE(f.main().Edit11->text(), QStringLiteral("/tmp/office.png"));
    QVERIFY(f.main().RadioButton1->isChecked());
}

void TestAccountPages::reminderList()
{
    AccountFixture f;
    const QDate day(2026, 12, 14);
    // Expected order is newest date first, then latest time, then highest id. Reminder 2 is on the
    // 15th; on the 14th, 3 at 10:30 precedes 5 and 1, which tie at 09:00. Reminder 4 has the
    // latest date but belongs to 李四, so it is left out.
    f.addReminder(1, day, QStringLiteral("09:00"), zhang);
    f.addReminder(2, day.addDays(1), QStringLiteral("08:00"), zhang);
    f.addReminder(3, day, QStringLiteral("10:30"), zhang);
    f.addReminder(4, day.addDays(2), QStringLiteral("08:00"), QStringLiteral("李四"));
    f.addReminder(5, day, QStringLiteral("09:00"), zhang);
    f.openSettings();
    QVERIFY(!f.gui.context().dataModule1().ADOQuery31().isOpen());
    f.main().PageControl11->setCurrentIndex(5);
    QCOMPARE(f.listedReminders(), (QList<qint64>{2, 3, 5, 1}));
    DataGrid* grid = f.page<ReminderListPage>().DBGridEh54;
    QStringList titles;
    for (const GridColumn& c : grid->columns())
        titles << c.title;
    QCOMPARE(titles, (QStringList{"序号", "提醒日期", "时间", "提醒类型", "客户", "设置人", "进行状态", "留言"}));
    // 序号 is the row number, not the id: the first row holds reminder 2 and shows 1.
    QCOMPARE(grid->model()->index(0, 0).data().toString(), QStringLiteral("1"));
    QCOMPARE(grid->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);
}

void TestAccountPages::reminderDelete()
{
    AccountFixture f;
    const QDate day(2026, 12, 14);
    // Dates rise with the ids, from the 15th for reminder 1 to the 18th for reminder 4. Reminder 5
    // belongs to 李四 and must survive the delete.
    for (qint64 id = 1; id <= 4; ++id)
        f.addReminder(id, day.addDays(id), QStringLiteral("09:00"), zhang);
    f.addReminder(5, day, QStringLiteral("09:00"), QStringLiteral("李四"));
    f.selectPage(5);
    DataGrid* grid = f.page<ReminderListPage>().DBGridEh54;
    auto& page = f.page<ReminderListPage>();

    // Nothing selected: nothing asked.
    grid->clearSelection();
    MessageBox::clearShown();
    page.SpeedButton292->click();
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(f.storedReminders().size(), 5);

    // Shown newest first: 4, 3, 2, 1; the first three rows are 4, 3 and 2.
    auto selectTopThree = [grid] {
        // Clearing first makes the selection exactly three rows on each call. One cell per row is
        // enough, since the Rows flag extends it to the whole row.
        grid->clearSelection();
        for (int r = 0; r < 3; ++r)
            grid->selectionModel()->select(grid->model()->index(r, 1),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    selectTopThree();
    MessageBox::queueAnswer(MessageBox::Answer::No);
    page.SpeedButton292->click();
    QCOMPARE(lastMessage(), deleteRowsQuestion(3));
    QCOMPARE(lastMessage(), QStringLiteral("你确定要删除当前选定的3条记录吗?"));
    QCOMPARE(f.storedReminders(), (QList<qint64>{1, 2, 3, 4, 5}));

    // Selected again so that the second round does not depend on the selection surviving the
    // refused question.
    selectTopThree();
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    page.SpeedButton292->click();
    QCOMPARE(f.storedReminders(), (QList<qint64>{1, 5}));
    QCOMPARE(f.listedReminders(), (QList<qint64>{1}));
}

void TestAccountPages::reminderEdit()
{
    AccountFixture f;
    auto& page = f.page<ReminderListPage>();
    f.selectPage(5);
    QVERIFY(!opensAModal([&page] { page.SpeedButton291->click(); }));

    f.addReminder(1, QDate(2026, 12, 14), QStringLiteral("09:00"), zhang);
    f.addReminder(2, QDate(2026, 12, 15), QStringLiteral("09:00"), zhang);
    // The two reminders were added after page 5 had loaded an empty list. Leaving for page 6 and
    // coming back makes a real page change, which loads them.
    f.main().PageControl11->setCurrentIndex(6);
    f.main().PageControl11->setCurrentIndex(5);
    // The list reads 2, 1, so row 1 is reminder 1. Had the button taken the first row instead,
    // opened would be 2.
    f.gui.context().dataModule1().ADOQuery31().setCurrentRow(1);
    qint64 opened = 0;
    // Must be set up before the click, because the click does not return while the modal dialog is
    // open. The handler closes the dialog itself; a dialog of another type leaves opened at 0.
    whenModalShown([&opened](QWidget* dialog) {
        if (auto* form = qobject_cast<Tmywarn*>(dialog))
            opened = form->target().reminderID;
        dialog->close();
    });
    page.SpeedButton291->click();
    QCOMPARE(opened, qint64(1));
}

// 新建提醒 and 修改提醒 show what they saved at once, in the list's order, on the reminder that
// was current; a dialog closed without saving leaves the list as it was.
void TestAccountPages::reminderListShowsWhatWasSaved()
{
    AccountFixture f;
    f.addReminder(1, QDate(2026, 12, 14), QStringLiteral("09:00"), zhang);
    f.addReminder(2, QDate(2026, 12, 15), QStringLiteral("09:00"), zhang);
    f.selectPage(5);
    auto& page = f.page<ReminderListPage>();
    Dataset& list = f.gui.context().dataModule1().ADOQuery31();
    QCOMPARE(f.listedReminders(), (QList<qint64>{2, 1}));
    list.setCurrentRow(1);

    whenModalShown([](QWidget* dialog) {
        auto* form = qobject_cast<Tmywarn1*>(dialog);
        QVERIFY(form);
        // The 16th is later than both stored dates, so the new reminder 3 goes to the top.
        // Reminder 1 is pushed from row 1 to row 2 and must still be current, which shows that the
        // page keeps the reminder and not the row number.
        form->DateTimePicker1->pick(QDate(2026, 12, 16));
        form->Memo1->setPlainText(QStringLiteral("交周报"));
        form->SpeedButton1->click();
    });
    page.newReminder->click();
    QCOMPARE(f.storedReminders(), (QList<qint64>{1, 2, 3}));
    QCOMPARE(f.listedReminders(), (QList<qint64>{3, 2, 1}));
    QCOMPARE(list.field(QStringLiteral("id")).toLongLong(), 1);
    QCOMPARE(list.fieldValue(0, QStringLiteral("warntext")).toString(), QStringLiteral("交周报"));

    // Closed without saving: nothing stored, the list and its current row as they were.
    whenModalShown([](QWidget* dialog) { dialog->close(); });
    page.newReminder->click();
    QCOMPARE(f.storedReminders(), (QList<qint64>{1, 2, 3}));
    QCOMPARE(f.listedReminders(), (QList<qint64>{3, 2, 1}));
    QCOMPARE(list.field(QStringLiteral("id")).toLongLong(), 1);

    // The edited reminder moves to its new place and stays current; one stored meanwhile by
    // another window shows as well.
    f.addReminder(4, QDate(2026, 12, 20), QStringLiteral("09:00"), zhang);
    whenModalShown([](QWidget* dialog) {
        auto* form = qobject_cast<Tmywarn*>(dialog);
        QVERIFY(form);
        // From the 14th to the 17th, reminder 1 passes 2 and 3 but stays below 4 on the 20th,
        // giving 4, 1, 3, 2. It is then row 1 in the dataset and in the grid.
        form->DateTimePicker1->pick(QDate(2026, 12, 17));
        form->SpeedButton1->click();
    });
    page.SpeedButton291->click();
    QCOMPARE(f.listedReminders(), (QList<qint64>{4, 1, 3, 2}));
    QCOMPARE(list.field(QStringLiteral("id")).toLongLong(), 1);
    QCOMPARE(page.DBGridEh54->currentIndex().row(), 1);
}

void TestAccountPages::screenshots()
{
    AccountFixture f;
    f.openSettings();
    QVERIFY(saveWindowShot(&f.main(), QStringLiteral("settings_password.png")));
    f.main().PageControl11->setCurrentIndex(3);
    QVERIFY(saveWindowShot(&f.main(), QStringLiteral("settings_picture.png")));
    // Added before page 5 is chosen, so that the load on selection puts a row in the picture.
    f.addReminder(1, QDate(2026, 12, 14), QStringLiteral("09:00"), zhang);
    f.main().PageControl11->setCurrentIndex(5);
    QVERIFY(saveWindowShot(&f.main(), QStringLiteral("settings_reminders.png")));
    f.main().PageControl11->setCurrentIndex(6);
    QVERIFY(saveWindowShot(&f.main(), QStringLiteral("settings_dialling.png")));
    f.main().PageControl11->setCurrentIndex(7);
    QVERIFY(saveWindowShot(&f.main(), QStringLiteral("settings_other.png")));
}

ORB_TEST(TestAccountPages)
} // namespace tst_account_pages
#include "tst_account_pages.moc"
