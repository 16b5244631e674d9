// The duplicate clean-up dialog offscreen: each Tag shows its own panel, the check fills the
// list under the busy caption, 全部删重 asks first and empties the list, 选定删除 asks by the
// rows chosen, and the lead platform's list is left alone. Screenshots of both panels.
#include "app/Modules.h"
#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/Tmain.h"
#include "platform/BrowserPane.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DeleteSelectedRows.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WorkProgress.h"
#include "support/Builders.h"
#include "support/GuiTestBase.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "prospects/records/Tmaterialform.h"
#include "support/RefuseWrites.h"
#include "teamwork/reallocation/ReallocationConsole.h"
#include "teamwork/reallocation/Tdelsameform.h"
#include "support/TestRunner.h"

#include <QApplication>
#include <QDir>
#include <QItemSelectionModel>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace tst_delsameform {

using namespace orb;
using namespace orb::test;

using Ids = QList<qint64>;

// One logged-in main window serves the whole run, while init() refills both tables before each
// test. Questions are answered from a queue filled before the click, and modal dialogs are handled
// by a timer started before the click, since the click does not return while they are open.
class TestDelsameform : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void tagShowsItsPanel_data();
    void tagShowsItsPanel();
    void checkListsAndDeleteAllEmpties();
    void deleteAllAnsweredNoKeepsAll();
    void aLongDeleteShowsItsProgress();
    void deleteChosen();
    void consoleButtonsOpenTheDialog();
    void failedDeleteRestoresTheCaption();
    void doubleClickOpensTheRecord();

private:
    // The main window's own connection, available only while gui_ exists, that is between
    // initTestCase() and cleanupTestCase().
    Database& db() { return *gui_->dataModule1().ADOConnection1(); }
    // The table name is put into the text as it is, because a name cannot be a bound parameter;
    // callers pass literals.
    int count(const char* table)
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt();
    }
    // Pending events are processed first so that a resize just made is laid out before the grab. A
    // failing QVERIFY leaves this helper only; the calling test goes on but is marked as failed.
    void screenshot(QWidget& window, const char* file)
    {
        QApplication::processEvents();
        QVERIFY(window.grab().save(
            QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(file))));
    }

    std::unique_ptr<GuiTestBase> gui_;
};

void TestDelsameform::initTestCase()
{
    // Switched on before the main window is built and off after it is destroyed, so the window
    // spends its whole life in test mode.
    BrowserPane::setTestMode(true);
    gui_ = std::make_unique<GuiTestBase>();
    QVERIFY(gui_->login(QStringLiteral("boss"), QStringLiteral("secret")));
}

void TestDelsameform::cleanupTestCase()
{
    gui_.reset();
    BrowserPane::setTestMode(false);
}

// Qt Test calls this before each test and each data row. Emptying the tables first also removes
// what the previous test left, such as thousands of twins.
void TestDelsameform::init()
{
    db().exec(QStringLiteral("DELETE FROM material"));
    db().exec(QStringLiteral("DELETE FROM customer"));
    const auto raw = [&](qint64 id, const char* name, const char* tel) {
        addRow(db(), QStringLiteral("material"),
               {{QStringLiteral("matlID"), id}, {QStringLiteral("namefull"), QString::fromUtf8(name)},
                {QStringLiteral("tel"), QString::fromUtf8(tel)},
                {QStringLiteral("keyman"), QStringLiteral("王经理")},
                {QStringLiteral("collectman"), QStringLiteral("张三")},
                {QStringLiteral("devpman"), QStringLiteral("李四")},
                {QStringLiteral("devpstate"), QStringLiteral("未联系")},
                {QStringLiteral("tocust"), QStringLiteral("未生成")}});
    };
    // By name 5, 9 and 12 form one group; by phone just 5 and 12 do, since 9 has another number.
    // 14 has no twin either way.
    raw(5, "杭州西湖茶叶有限公司", "0571-8888");
    raw(9, "杭州西湖茶叶有限公司", "0571-6666");
    raw(12, "杭州西湖茶叶有限公司", "0571-8888");
    raw(14, "上海浦东贸易公司", "021-5555");
    const auto customer = [&](qint64 id, const char* name, const char* shortName) {
        addRow(db(), QStringLiteral("customer"),
               {{QStringLiteral("custID"), id}, {QStringLiteral("namefull"), QString::fromUtf8(name)},
                {QStringLiteral("nameshort"), QString::fromUtf8(shortName)},
                {QStringLiteral("tel"), QStringLiteral("010-1234")},
                {QStringLiteral("nowman"), QStringLiteral("张三")}});
    };
    // By full name 1 and 2 are twins, by short name 1 and 3 are, so the expected list tells which
    // rule was used.
    customer(1, "北京长城科技公司", "长城科技");
    customer(2, "北京长城科技公司", "长城");
    customer(3, "天津长城科技公司", "长城科技");
    // Tests read the first shown message by position, so messages from an earlier test must not
    // remain.
    MessageBox::clearShown();
}

void TestDelsameform::tagShowsItsPanel_data()
{
    QTest::addColumn<int>("tag");
    QTest::newRow("raw data") << 1;
    QTest::newRow("customers") << 2;
}

void TestDelsameform::tagShowsItsPanel()
{
    QFETCH(int, tag);
    Tdelsameform dialog(gui_->context(), tag, &gui_->mainWindow());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("数据删重"));
    // isVisible() is true only once the window itself is shown, hence the wait before it.
    QCOMPARE(dialog.materialPanel->isVisible(), tag == 1);
    QCOMPARE(dialog.customerPanel->isVisible(), tag == 2);
    QVERIFY((tag == 1 ? dialog.materialByName : dialog.customerByName)->isChecked());

    (tag == 1 ? dialog.materialCheck : dialog.customerCheck)->click();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("数据删重"));
    // The list holds whole groups, including the lowest id that a delete would keep; records
    // without a twin stay out.
    const Ids expected = tag == 1 ? Ids{5, 9, 12} : Ids{1, 2};
    Ids shown;
    for (int row = 0; row < dialog.list().rowCount(); ++row)
        shown.append(dialog.list().fieldValue(row, tag == 1 ? QStringLiteral("matlID") : QStringLiteral("custID")).toLongLong());
    QCOMPARE(shown, expected);
    QCOMPARE(dialog.grid()->footerText(1), QString::number(expected.size()));
    dialog.resize(900, 520);
    screenshot(dialog, tag == 1 ? "delsame-rawdata.png" : "delsame-customers.png");
}

void TestDelsameform::checkListsAndDeleteAllEmpties()
{
    // The lead platform's list has rows of its own, which the dialog leaves alone.
    Dataset& leads = gui_->dataModule1().ADOQuery32();
    leads.close();
    leads.open(QStringLiteral("SELECT * FROM material ORDER BY matlID"));
    QCOMPARE(leads.rowCount(), 4);

    Tdelsameform dialog(gui_->context(), 1, &gui_->mainWindow());
    dialog.show();
    // Phone 0571-8888 groups 5 and 12, so two rows are listed but the question speaks of one
    // record to delete: 5 has the lowest id and stays.
    dialog.materialByPhone->setChecked(true);
    dialog.materialCheck->click();
    QCOMPARE(dialog.list().rowCount(), 2);
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    dialog.materialDeleteAll->click();
    QCOMPARE(MessageBox::shown().at(0).text,
             QStringLiteral("将删除1条重复记录(每组保留编号最小的一条),确定吗?"));
    QCOMPARE(lastMessage(), QStringLiteral("数据删重完毕"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("数据删重"));
    // The list ends empty although 5 is still in the table, for without 12 it is no longer a
    // duplicate.
    QCOMPARE(dialog.list().rowCount(), 0);
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM material WHERE matlID = 12")).toInt(), 0);
    QCOMPARE(count("material"), 3);
    // The table now has three rows; this dataset still shows the four it had loaded, so the dialog
    // neither reopened nor edited it.
    QCOMPARE(leads.rowCount(), 4);
}

void TestDelsameform::deleteAllAnsweredNoKeepsAll()
{
    Tdelsameform dialog(gui_->context(), 2, &gui_->mainWindow());
    dialog.show();
    dialog.customerByShortName->setChecked(true);
    dialog.customerCheck->click();
    QCOMPARE(dialog.list().rowCount(), 2);
    // Answering No must leave both the table and the filled list as they were.
    MessageBox::queueAnswer(MessageBox::Answer::No);
    dialog.customerDeleteAll->click();
    QVERIFY(MessageBox::shown().at(0).text.contains(QStringLiteral("相关的联系人,联系记录,商机记录也同时被删掉。")));
    QCOMPARE(count("customer"), 3);
    QCOMPARE(dialog.list().rowCount(), 2);
}

// 全部删重 of 6 000 customers' twins: the progress dialog is up while they go in parts and counts
// to the end. They go on a connection of the delete's own, off the window's thread, so the
// windows keep painting: the window's connection runs none of the delete.
void TestDelsameform::aLongDeleteShowsItsProgress()
{
    constexpr int twins = 6000;
    // Adds ids 101 to 6100 under the full name of customers 1 and 2. The group then has 6002
    // members, one is kept, and 6001 are to go, which is twins + 1.
    db().exec(QStringLiteral("INSERT INTO customer (custID, namefull) WITH RECURSIVE n(i) AS "
                             "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                             "SELECT 100 + i, '北京长城科技公司' FROM n"),
              {twins});
    Tdelsameform dialog(gui_->context(), 2, &gui_->mainWindow());
    dialog.show();
    // The check button is not clicked in this test: the delete finds the duplicates itself, by
    // name, the choice preset in the dialog.
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    ProgressTexts progress;
    // Collects the DELETE statements seen on the window's connection during the click; the list
    // has to stay empty.
    const QStringList onTheWindowsConnection = TestDatabase::statementsRun(
        db(), QStringLiteral("DELETE FROM"), [&] { dialog.customerDeleteAll->click(); });
    const QStringList texts = progress.texts();

    QVERIFY2(onTheWindowsConnection.isEmpty(), qPrintable(onTheWindowsConnection.join(u'\n')));
    QCOMPARE(lastMessage(), QStringLiteral("数据删重完毕"));
    QVERIFY2(texts.size() >= 2, qPrintable(texts.join(u'|')));
    QCOMPARE(texts.constFirst(), WorkProgress::doneText(0, twins + 1));
    QCOMPARE(texts.constLast(), WorkProgress::doneText(twins + 1, twins + 1));
    // Customer 1 remains as the lowest id of its group, and customer 3 because its full name
    // differs.
    QCOMPARE(count("customer"), 2);
}

void TestDelsameform::deleteChosen()
{
    Tdelsameform dialog(gui_->context(), 1, &gui_->mainWindow());
    dialog.show();
    dialog.materialCheck->click();
    // Nothing chosen: nothing asked, nothing deleted.
    dialog.DBGridEh4->clearSelection();
    // The check may leave a row selected, so the selection is cleared before this click to reach
    // the case of nothing chosen.
    dialog.materialDeleteChosen->click();
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(count("material"), 4);

    // The second row (matlID 9) as the user clicks it: current and selected.
    dialog.DBGridEh4->selectionModel()->setCurrentIndex(
        dialog.DBGridEh4->model()->index(1, 1),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Queued only now: an answer queued before the first click would have gone unused, as that
    // click asks nothing.
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    dialog.materialDeleteChosen->click();
    QCOMPARE(MessageBox::shown().at(0).text, deleteRowQuestion());
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM material WHERE matlID = 9")).toInt(), 0);
    QCOMPARE(dialog.list().rowCount(), 2); // the row leaves the list; the check is not re-run
}

void TestDelsameform::consoleButtonsOpenTheDialog()
{
    ReallocationConsole& console = *gui_->modules().reallocation;
    for (const int tag : {1, 2}) {
        int openedTag = 0;
        bool ownPanelOnly = false;
        // Started before the click, because the click blocks in the modal dialog; the timer then
        // fires inside that dialog's event loop.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<Tdelsameform*>(QApplication::activeModalWidget());
            // With no dialog open openedTag stays 0, and the comparison after the click fails.
            if (!dialog)
                return;
            openedTag = dialog->Tag();
            ownPanelOnly = dialog->materialPanel->isVisible() == (tag == 1)
                           && dialog->customerPanel->isVisible() == (tag == 2);
            // Ends the modal loop so that the click below returns and the results can be checked.
            dialog->reject();
        });
        (tag == 1 ? console.SpeedButton43 : console.SpeedButton305)->click();
        QCOMPARE(openedTag, tag);
        QVERIFY(ownPanelOnly);
    }
}

void TestDelsameform::failedDeleteRestoresTheCaption()
{
    // By name 9 and 12 would be deleted and 5 kept. Refusing 12 alone makes the delete fail
    // partway, which tests that 9 comes back too.
    refuseWrites(db(), QStringLiteral("material"), QStringLiteral("DELETE"), QStringLiteral("OLD.matlID = 12"));
    Tdelsameform dialog(gui_->context(), 1, &gui_->mainWindow());
    dialog.show();
    dialog.materialCheck->click();
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    dialog.materialDeleteAll->click();
    // The refusal goes again, for the tests after this one (DDL unprepared, for PostgreSQL).
    QSqlQuery drop(db().connection());
    // The trigger is removed before the checks, since a failing check returns at once and the
    // trigger would then block the clean-up in init(). PostgreSQL names the table when dropping a
    // trigger and keeps the function as a separate object, which can go only after the trigger
    // that uses it.
    if (db().engine() == SqlEngine::SQLite) {
        QVERIFY(drop.exec(QStringLiteral("DROP TRIGGER refuse_material_delete")));
    } else {
        QVERIFY(drop.exec(QStringLiteral("DROP TRIGGER refuse_material_delete ON material")));
        QVERIFY(drop.exec(QStringLiteral("DROP FUNCTION refuse_material_delete()")));
    }
    QCOMPARE(dialog.windowTitle(), QStringLiteral("数据删重"));
    QVERIFY(lastMessage() != QStringLiteral("数据删重完毕"));
    QVERIFY(lastMessage().contains(QStringLiteral("refused")));
    // Four rows means that the whole delete was undone, not just the refused row.
    QCOMPARE(count("material"), 4);
    QCOMPARE(dialog.list().rowCount(), 3); // the list stays for another try
}

void TestDelsameform::doubleClickOpensTheRecord()
{
    Tdelsameform dialog(gui_->context(), 1, &gui_->mainWindow());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.materialCheck->click();
    int tag = 0;
    qint64 matlID = 0;
    // Reads the editor's values while it is open and then closes it; without an editor both
    // variables stay 0 and the comparisons fail.
    QTimer::singleShot(0, [&] {
        if (auto* editor = qobject_cast<Tmaterialform*>(QApplication::activeModalWidget())) {
            tag = editor->Tag();
            matlID = editor->matlID();
            editor->reject();
        }
    });
    // Row index 2 is the third of 5, 9 and 12, hence matlID 12 below.
    const QRect cell = dialog.DBGridEh4->visualRect(dialog.DBGridEh4->model()->index(2, 1));
    // A single click comes first, as with a real mouse, so the row is current before the double
    // click arrives.
    QTest::mouseClick(dialog.DBGridEh4->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(dialog.DBGridEh4->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(tag, 2);
    QCOMPARE(matlID, qint64(12));
}

ORB_TEST(TestDelsameform)
} // namespace tst_delsameform
#include "tst_delsameform.moc"
