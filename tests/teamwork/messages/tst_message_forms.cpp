// 消息管理 and the message dialogs offscreen, logged in as A1 of group A: posting, the sender's
// edit of a message found by its id, the delete rule and the team view's sender filter;
// screenshots of the panel in the team view and of 查看消息.
#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "core/session/Inbox.h"
#include "platform/Clock.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/MessageBox.h"
#include "support/Builders.h"
#include "support/GuiTestBase.h"
#include "support/RefuseWrites.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"
#include "teamwork/messages/MessagePanel.h"
#include "teamwork/messages/MessageService.h"
#include "teamwork/messages/Tsendtext.h"
#include "teamwork/messages/Tsendtextinfo.h"

#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

namespace tst_message_forms {

using namespace orb;
using namespace orb::test;

namespace {

const QString A1 = QStringLiteral("A1");
const QString B1 = QStringLiteral("B1");
const QString everybody = QStringLiteral("所有人");
const QDate day{2024, 5, 14};

// The login name is the rep in lower case, so A1 logs in as "a1"; without `rights` the user gets
// none.
UserRow member(const QString& rep, const QString& add2, const QStringList& rights = {})
{
    UserRow row;
    row.username = rep.toLower();
    row.password = QStringLiteral("pw");
    row.rep = rep;
    row.add2 = add2;
    row.add3 = QStringLiteral("一");
    row.rights = rights;
    return row;
}

using Ids = QList<qint64>;

} // namespace

// All tests share one main window and one login; init() gives each an empty message table, a
// reloaded inbox, a fixed clock and no recorded message boxes. Several tests name ids outright, so
// they count on numbering to begin again at 1 once the table has been emptied.
class TestMessageForms : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void posting();
    void emptySubjectWritesNothing();
    void nonSenderCannotSave();
    void senderSavesSubjectAndBody();
    void saveAfterInboxReloadWritesTheShownId();
    void senderDeletesSelected();
    void refusedDeleteLeavesAll();
    void othersMessagesStay();
    void openersShowAndHideTheSenderFilter();

private:
    Database& db() { return *gui_->dataModule1().ADOConnection1(); }
    AppContext& context() { return gui_->context(); }
    // findChild() gives null while the main window holds no panel, and the result is dereferenced
    // unchecked, so the tests call open() first.
    MessagePanel& panel() { return *gui_->mainWindow().findChild<MessagePanel*>(); }
    // Posts through the service without a dialog and returns the new id; a test that needs the
    // message in the inbox calls reloadInbox() itself.
    qint64 post(const QString& from, const QString& to, const QString& subject)
    {
        return MessageService(db()).post(from, to, subject, QStringLiteral("正文"));
    }
    // Reads the ids from the table itself, so a check does not depend on what a list or the inbox
    // shows; the fixed order makes them comparable with a written-out list.
    Ids stored()
    {
        Ids ids;
        orb::QueryRows q = db().query(QStringLiteral("SELECT id FROM sendtext ORDER BY id"));
        while (q.next())
            ids.append(q.value(0).toLongLong());
        return ids;
    }
    // "SpeedButton359" opens the panel without the sender filter, "SpeedButton367" with it. A
    // failed check leaves only this helper, and the test runs on.
    void open(const char* opener)
    {
        QVERIFY(gui_->mainWindow().navigator().open(QLatin1String(opener)));
    }
    // Selects every row the grid shows at the moment of the call, so it belongs after open(). The
    // old selection is cleared first because Select adds to what is there, and Rows widens the
    // index in column 0 to the whole row.
    void selectAll()
    {
        DataGrid* grid = panel().DBGridEh62;
        grid->clearSelection();
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            grid->selectionModel()->select(grid->model()->index(row, 0),
                                           QItemSelectionModel::Select |
                                               QItemSelectionModel::Rows);
    }

    // Held by pointer so that it is made in initTestCase() and ends in cleanupTestCase(), while
    // the test object still lives.
    std::unique_ptr<GuiTestBase> gui_;
};

void TestMessageForms::initTestCase()
{
    gui_ = std::make_unique<GuiTestBase>();
    Database& setup = gui_->database().db();
    // Both users must exist before the login. A1 gets every right allRights() lists, so a refusal
    // in the tests below comes from who sent the message and not from a missing right.
    addUser(setup, member(A1, QStringLiteral("A"), allRights()));
    addUser(setup, member(B1, QStringLiteral("B")));
    QVERIFY(gui_->login(QStringLiteral("a1"), QStringLiteral("pw")));
}

void TestMessageForms::init()
{
    db().exec(QStringLiteral("DELETE FROM sendtext"));
    // The reload has to follow the delete, or the inbox would still hold the previous test's
    // messages.
    reloadInbox(gui_->dataModule1(), A1);
    // Posts made under this clock carry the date `day` and the time "9:05", without a leading
    // zero.
    Clock::setFixed(QDateTime(day, QTime(9, 5)));
    MessageBox::clearShown();
}

void TestMessageForms::cleanupTestCase()
{
    // The window goes first, while the clock is still fixed.
    gui_.reset();
    Clock::release();
}

void TestMessageForms::posting()
{
    Tsendtext dialog(context());
    // The entry for everybody stands ahead of the users and is the preset receiver, so this test
    // posts to it without choosing.
    QCOMPARE(items(dialog.ComboBox1), (QStringList{everybody, A1, B1}));
    QCOMPARE(dialog.ComboBox1->currentText(), everybody);
    dialog.Edit1->setText(QStringLiteral("报价"));
    dialog.Memo1->setPlainText(QStringLiteral("明天发"));
    dialog.BitBtn1->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The table was empty, so the posted message has id 1.
    const std::optional<Message> m = MessageService(db()).find(1);
    QVERIFY(m);
    QCOMPARE(m->sendtime, QStringLiteral("9:05"));
    QCOMPARE(m->sender, A1);
    QCOMPARE(m->receiver, everybody);
    // The inbox shows it at once, the list the rep's sent messages.
    Dataset& inbox = gui_->dataModule1().sendtext();
    QCOMPARE(inbox.count(), 1);
    QVERIFY(gui_->mainWindow().DBGridEh_sendtext->isVisibleTo(&gui_->mainWindow()));
    QCOMPARE(gui_->dataModule1().ADOQuery36().count(), 1);
}

void TestMessageForms::emptySubjectWritesNothing()
{
    Tsendtext dialog(context());
    // Blanks alone count as an empty subject.
    dialog.Edit1->setText(QStringLiteral("  "));
    dialog.BitBtn1->click();
    QCOMPARE(lastMessage(), QStringLiteral("主题不能为空"));
    QVERIFY(stored().isEmpty());
    QVERIFY(dialog.result() != int(QDialog::Accepted));
}

void TestMessageForms::nonSenderCannotSave()
{
    const qint64 id = post(B1, everybody, QStringLiteral("通知"));
    Tsendtextinfo dialog(context(), MessageInfoMode::List, id);
    QCOMPARE(dialog.Edit1->text(), QStringLiteral("通知"));
    QCOMPARE(dialog.Edit2->text(), B1);
    QVERIFY(!dialog.BitBtn1->isEnabled());
    QVERIFY(dialog.Edit1->isReadOnly());
    QVERIFY(dialog.Memo1->isReadOnly());
    // Pressed anyway (a stale button), the service refuses it.
    dialog.Edit1->setText(QStringLiteral("改"));
    // click() does nothing on a disabled button, so the handler is called directly.
    dialog.BitBtn1Click();
    QCOMPARE(MessageService(db()).find(id)->subject, QStringLiteral("通知"));
}

void TestMessageForms::senderSavesSubjectAndBody()
{
    const qint64 id = post(A1, B1, QStringLiteral("旧"));
    Tsendtextinfo dialog(context(), MessageInfoMode::List, id);
    QVERIFY(dialog.BitBtn1->isEnabled());
    // Only subject and body are open to the sender; the other four fields stay locked even here.
    QVERIFY(dialog.Edit3->isReadOnly() && dialog.Edit4->isReadOnly());
    QVERIFY(dialog.Edit2->isReadOnly() && dialog.Edit5->isReadOnly());
    dialog.Edit1->setText(QStringLiteral("新"));
    dialog.Memo1->setPlainText(QStringLiteral("新内容"));
    dialog.BitBtn1->click();
    QVERIFY(MessageBox::shown().isEmpty());
    const Message m = *MessageService(db()).find(id);
    QCOMPARE(m.subject, QStringLiteral("新"));
    QCOMPARE(m.body, QStringLiteral("新内容"));
    // Saving must leave the date, time and receiver of the post as they were.
    QCOMPARE(m.senddate, day);
    QCOMPARE(m.sendtime, QStringLiteral("9:05"));
    QCOMPARE(m.receiver, B1);
}

void TestMessageForms::saveAfterInboxReloadWritesTheShownId()
{
    const qint64 first = post(A1, everybody, QStringLiteral("一"));
    reloadInbox(gui_->dataModule1(), A1);
    Dataset& inbox = gui_->dataModule1().sendtext();
    inbox.setCurrentRow(0);
    // The dialog receives the id once, from the inbox's current row, and must keep to it from then
    // on.
    Tsendtextinfo dialog(context(), MessageInfoMode::Inbox,
                         inbox.field(QStringLiteral("id")).toLongLong());
    // A newer message arrives and the inbox reloads under the open dialog.
    const qint64 second = post(A1, everybody, QStringLiteral("二"));
    reloadInbox(gui_->dataModule1(), A1);
    // Moves the inbox's current row while the dialog is open. A save that took its id from that
    // row could write to another message; the checks below want the new subject in `first` and
    // `second` untouched.
    inbox.setCurrentRow(0);
    dialog.Edit1->setText(QStringLiteral("一改"));
    dialog.BitBtn1->click();
    QCOMPARE(MessageService(db()).find(first)->subject, QStringLiteral("一改"));
    QCOMPARE(MessageService(db()).find(second)->subject, QStringLiteral("二"));
}

void TestMessageForms::senderDeletesSelected()
{
    for (int i = 1; i <= 4; ++i)
        post(A1, B1, QStringLiteral("消息%1").arg(i));
    // Opened after the posts, so that the list is filled with them.
    open("SpeedButton359");
    // Rows show newest first: 4, 3, 2, 1; the top three are selected.
    DataGrid* grid = panel().DBGridEh62;
    for (int row = 0; row < 3; ++row)
        grid->selectionModel()->select(grid->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Queued before the click, because the question comes up while the click is being handled.
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    panel().SpeedButton363->click();
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(lastMessage(), QStringLiteral("你确定要删除当前选定的3条记录吗?"));
    // The selected rows are ids 4, 3 and 2, so the count in the question is 3 and id 1 remains.
    QCOMPARE(stored(), Ids{1});
    QCOMPARE(gui_->dataModule1().ADOQuery36().count(), 1);
}

void TestMessageForms::refusedDeleteLeavesAll()
{
    for (int i = 1; i <= 3; ++i)
        post(A1, B1, QStringLiteral("消息%1").arg(i));
    open("SpeedButton359");
    // Only the delete of id 2 is refused. Ids 1 and 3 could go on their own, so finding all three
    // afterwards shows that the delete takes the whole selection or nothing.
    refuseWrites(db(), QStringLiteral("sendtext"), QStringLiteral("DELETE"),
                 QStringLiteral("OLD.id = 2"));
    selectAll();
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    panel().SpeedButton363->click();
    QCOMPARE(MessageBox::shown().size(), 2); // the question, then the error
    QCOMPARE(stored(), (Ids{1, 2, 3}));
    QCOMPARE(gui_->dataModule1().ADOQuery36().count(), 3);
    // The trigger must go before the next test: init() deletes every message, and id 2 is still
    // there to set it off. PostgreSQL wants the table named as well, SQLite does not.
    db().exec(db().engine() == SqlEngine::SQLite
                  ? QStringLiteral("DROP TRIGGER refuse_sendtext_delete")
                  : QStringLiteral("DROP TRIGGER refuse_sendtext_delete ON sendtext"));
}

void TestMessageForms::othersMessagesStay()
{
    // Both messages come from B1, one to everybody and one to A1, so being the receiver gives no
    // right to delete either.
    post(B1, everybody, QStringLiteral("别人的"));
    post(B1, A1, QStringLiteral("给我的"));
    open("SpeedButton359");
    selectAll();
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    panel().SpeedButton363->click();
    QCOMPARE(lastMessage(), QStringLiteral("只能删除自己发布的消息。"));
    QCOMPARE(stored(), (Ids{1, 2}));
    QCOMPARE(gui_->dataModule1().ADOQuery36().count(), 2);
}

void TestMessageForms::openersShowAndHideTheSenderFilter()
{
    post(B1, A1, QStringLiteral("给我的"));
    Tmain& main = gui_->mainWindow();
    main.resize(1280, 760);
    open("SpeedButton367");
    // Visibility is polled for a while, since the panel may appear only after further events have
    // run.
    QTRY_VERIFY(panel().ComboBox285->isVisible());
    QVERIFY(panel().Label_sender->isVisible());
    QCOMPARE(gui_->dataModule1().ADOQuery36().count(), 1);
    QVERIFY(saveWindowShot(&main, QStringLiteral("message-panel-team.png")));
    // Id 1 is the message posted at the top of this test, the only one in the table.
    Tsendtextinfo dialog(context(), MessageInfoMode::List, 1, &main);
    dialog.show();
    QVERIFY(saveWindowShot(&dialog, QStringLiteral("message-info.png")));
    dialog.close();
    // The second opener works on the same window, so it has to hide the filter the first one
    // showed.
    open("SpeedButton359");
    QTRY_VERIFY(!panel().ComboBox285->isVisible());
    QVERIFY(!panel().Label_sender->isVisible());
}

ORB_TEST(TestMessageForms)
} // namespace tst_message_forms
#include "tst_message_forms.moc"
