// The customer console's actions offscreen: 添加 lists the tab again, 删除 takes the current
// row's customer and refuses the pool tabs, 状态更新 writes the selected rows through its dialog
// and shows them in place, the pool buttons hand their Tag and the selection to the hand-over
// request dialog, Excel导入资料 jumps to the import page, and the rights govern the buttons.

#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Navigator.h"
#include "customers/console/Tstateupdateform.h"
#include "customers/console/tst_console_fixture.h"
#include "customers/entry/Tnewcustomer.h"
#include "platform/db/TruthValue.h"
#include "platform/ui/DateButton.h"
#include "support/ModalDialogs.h"
#include "support/RefuseWrites.h"
#include "support/TestRunner.h"
#include "support/UserInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace tst_console_actions {

using namespace orb;
using orb::test::clickRow;
using orb::test::opensAModal;
using namespace orb::test::console;

namespace {

// Counts by exact full name through a bound parameter, straight from the table. The delete tests
// therefore see what the database holds, whatever the grid shows: 1 while the customer exists, 0
// once it is gone.
int customersNamed(Database& db, const QString& namefull)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM customer WHERE namefull = ?"), {namefull})
        .toInt();
}

// Counts the times a list is loaded again.
struct Reloads {
    // Counting starts here, so build it after the tab is open and the rows are clicked; resets
    // from the setup then stay out of the count.
    explicit Reloads(Dataset& list)
    {
        // The lambda writes through this, so the connection is tied to context and ends with the
        // counter. A later reset of the longer-lived list then can't touch a dead object.
        QObject::connect(&list, &QAbstractItemModel::modelReset, &context, [this] { ++count; });
    }
    QObject context;
    int count = 0;
};

} // namespace

// Each slot builds its own ConsoleFixture and logs in again, so a slot must set up the tab, rows
// and refused writes it needs and can't count on an earlier one having run.
class TestConsoleActions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addListsTheTabAgain();
    void deleteTakesTheCurrentRowOnly();
    void deleteRefusalsAndFailures();
    void rightsGovernTheButtons();
    void stateUpdateOpensOnItsTabs();
    void stateUpdateWritesTheSelectionInPlace();
    void stateUpdateRefusalsKeepTheDialog();
    void poolButtonsPassTagAndSelection();
    void importJump();
};

// Puts a customer into the table while the entry dialog is open, then looks for the name in the
// grid. The row bypasses the list, so it can appear there only if the tab is read again after the
// dialog closes.
void TestConsoleActions::addListsTheTabAgain()
{
    ConsoleFixture f;
    QVERIFY(f.login());
    f.open("SpeedButton_a2");
    CustomerConsole& c = f.console();
    const QString added = QStringLiteral("重庆山城火锅连锁有限公司");
    // Stays 0 if no dialog opens or if it is of another class, so the comparison with 2 below also
    // proves that the right dialog came up.
    int tag = 0;
    // The handler has to be set before the click, because the dialog is opened from within that
    // click and nothing after it could reach the open window.
    test::whenModalShown([&](QWidget* window) {
        auto* dialog = qobject_cast<Tnewcustomer*>(window);
        if (dialog) {
            tag = dialog->Tag();
            // Saved meanwhile; the dialog's own save is its own test's business.
            test::customers::addCustomer(f.db(), 20,
                                         {{QStringLiteral("namefull"), added},
                                          {QStringLiteral("nowman"), QStringLiteral("张三")},
                                          {QStringLiteral("step"), QStringLiteral("潜在")},
                                          {QStringLiteral("followstate"), QStringLiteral("线索跟踪")},
                                          {QStringLiteral("lastdate"), day(0)}});
            dialog->SpeedButton8->click(); // 返回总台
        }
        // Stands outside the if so that a window of another class is closed too; otherwise the
        // modal window would stay open and block the test.
        window->close();
    });
    c.SpeedButton77->click();
    QCOMPARE(tag, 2);
    QVERIFY(ConsoleFixture::names(c.DBGridEh9).contains(added));
    // Listing again must refill the same Dataset; the grid may not end up bound to another model.
    QCOMPARE(c.DBGridEh9->dataModel(), &f.list());
}

// Runs three deletions on one fixture: one declined, one confirmed with two rows selected, and one
// in the archive. The contact records show whether related rows go with their customer and no
// others do.
void TestConsoleActions::deleteTakesTheCurrentRowOnly()
{
    ConsoleFixture f;
    QVERIFY(f.login());
    f.open("SpeedButton_f2b");
    CustomerConsole& c = f.console();
    DataGrid* grid = c.DBGridEh9;
    const QStringList shown = ConsoleFixture::names(grid);
    QCOMPARE(shown.size(), 3);
    // A contact record of the customer that goes, and one of a customer that stays.
    const qint64 goes = f.idAt(grid, 2);
    // Both ids are taken before anything is deleted, because afterwards view row 2 no longer
    // exists to look one up.
    const qint64 stays = f.idAt(grid, 0);
    for (const auto& [id, custID] : {std::pair{1, goes}, {2, stays}})
        test::addRow(f.db(), QStringLiteral("contact"), {{QStringLiteral("contactID"), id}, {QStringLiteral("custID"), custID}});

    // No: nothing goes.
    clickRow(grid, 2);
    // No answer is queued for this click, and that has to work out as No: the question is shown
    // once and the names stay as they were.
    c.SpeedButton46->click();
    QCOMPARE(MessageBox::shown().size(), 1);
    const MessageBox::Shown question = MessageBox::shown().first();
    QCOMPARE(question.icon, MessageBox::Icon::Warning);
    QCOMPARE(question.caption, QStringLiteral("删除记录"));
    QCOMPARE(question.text, QStringLiteral("确定要删除当前客户吗？如果删除了当前客户,相关的联系人,"
                                           "联系记录,商机记录也同时被删掉."));
    QCOMPARE(ConsoleFixture::names(grid), shown);

    // Yes with two rows selected: only the current one goes, from the table and from the list,
    // which is not read again.
    clickRow(grid, 0);
    // The <CTRL> click adds row 2 to the selection and makes it current, while row 0 stays
    // selected. Selection and current row now differ, which is what tells the two possible targets
    // apart.
    clickRow(grid, 2, Qt::ControlModifier);
    QCOMPARE(grid->selectedSourceRows().size(), 2);
    // The list counts rows in source order and the grid in view order, so the view row goes
    // through sourceRow before the two are compared.
    QCOMPARE(f.list().currentRow(), grid->sourceRow(2));
    Reloads reloads(f.list());
    // Queued ahead of the click, since the question is asked and answered while the click is still
    // being handled.
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    c.SpeedButton46->click();
    // mid(0, 2) keeps the first two of the three names, so this checks the order of the remaining
    // rows as well as the missing one.
    QCOMPARE(ConsoleFixture::names(grid), shown.mid(0, 2));
    QCOMPARE(reloads.count, 0);
    QCOMPARE(customersNamed(f.db(), shown.at(2)), 0);
    QCOMPARE(customersNamed(f.db(), shown.at(0)), 1);
    // Of contacts 1 and 2 one is left, and the next line shows it is number 2, which belongs to
    // the customer that stayed. The deletion took the related rows by customer.
    QCOMPARE(test::customers::count(f.db(), "contact"), 1);
    QCOMPARE(test::customers::value(f.db(), "contact", "custID", "contactID", 2).toLongLong(), stays);

    // The archive deletes a pool customer like any other.
    c.CheckBox7->setChecked(false);
    c.PageControl4->setCurrentIndex(int(ConsoleTab::Archive));
    // indexOf gives -1 when the name is not listed; the check below stops the test before such a
    // row number reaches clickRow.
    const int pooled = int(ConsoleFixture::names(c.DBGridEh5).indexOf(QStringLiteral("成都天府物流有限公司")));
    QVERIFY(pooled >= 0);
    clickRow(c.DBGridEh5, pooled);
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    c.SpeedButton46->click();
    QCOMPARE(customersNamed(f.db(), QStringLiteral("成都天府物流有限公司")), 0);
    QVERIFY(!ConsoleFixture::names(c.DBGridEh5).contains(QStringLiteral("成都天府物流有限公司")));
}

// Covers three ways a deletion comes to nothing: a tab that refuses with a message, a tab where
// the button does nothing, and a statement the database rejects. The row count taken at the start
// must hold through all of them.
void TestConsoleActions::deleteRefusalsAndFailures()
{
    ConsoleFixture f;
    QVERIFY(f.login());
    f.open("SpeedButton_f2b");
    CustomerConsole& c = f.console();
    const int all = test::customers::count(f.db(), "customer");

    // The pool tabs refuse without asking.
    for (ConsoleTab tab : {ConsoleTab::Shared, ConsoleTab::Reserve}) {
        // The ConsoleTab values double as page indexes of PageControl4, so the order of the enum
        // and the order of the pages have to agree.
        c.PageControl4->setCurrentIndex(int(tab));
        // One row is listed on either pool tab, so the refusal can't be put down to an empty list.
        QCOMPARE(f.list().count(), 1);
        // Clears the messages of the round before; the size of 1 below then means this click
        // showed the refusal and no question besides.
        MessageBox::clearShown();
        c.SpeedButton46->click();
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().text,
                 QStringLiteral("协同跟踪客户和储备客户只能在<资源调配>里删除!"));
        QCOMPARE(f.list().count(), 1);
        QCOMPARE(test::customers::count(f.db(), "customer"), all);
    }

    // The contact persons and the analysis: nothing at all.
    for (ConsoleTab tab : {ConsoleTab::Persons, ConsoleTab::Analysis}) {
        c.PageControl4->setCurrentIndex(int(tab));
        MessageBox::clearShown();
        c.SpeedButton46->click();
        QVERIFY(MessageBox::shown().isEmpty());
    }
    QCOMPARE(test::customers::count(f.db(), "customer"), all);

    // A refused statement: the database's words, and the customer stays in table and list.
    c.PageControl4->setCurrentIndex(int(ConsoleTab::Potential));
    const QStringList shown = ConsoleFixture::names(c.DBGridEh9);
    // The condition 1 = 1 holds for any row, so whichever customer is current, its DELETE fails
    // with the given text.
    test::refuseWrites(f.db(), QStringLiteral("customer"), QStringLiteral("DELETE"),
                       QStringLiteral("1 = 1"), QStringLiteral("磁盘已满"));
    MessageBox::clearShown();
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    c.SpeedButton46->click();
    // Two boxes: first the question, which the queued Yes answers, then the failure message, which
    // is why the text is looked for in the last one.
    QCOMPARE(MessageBox::shown().size(), 2);
    QVERIFY2(MessageBox::shown().last().text.contains(QStringLiteral("磁盘已满")),
             qPrintable(MessageBox::shown().last().text));
    QCOMPARE(ConsoleFixture::names(c.DBGridEh9), shown);
    QCOMPARE(test::customers::count(f.db(), "customer"), all);
    // A failed deletion must also end its transaction; one left open would take in whatever is
    // written next on this connection.
    QVERIFY(!f.db().inTransaction());
}

// Takes rights away in two blocks, each with its own fixture, so the first console is gone before
// the second logs in. Between them, each button is checked both with its right and without it.
void TestConsoleActions::rightsGovernTheButtons()
{
    {
        ConsoleFixture f(without(without(test::allRights(), QStringLiteral("aa6")),
                                 QStringLiteral("aa22")));
        QVERIFY(f.login());
        f.open("SpeedButton_f2b");
        CustomerConsole& c = f.console();
        // A missing right shows in two ways: 删除 and 添加 stay in place but disabled, while the pool
        // buttons are hidden.
        QVERIFY(!c.SpeedButton46->isEnabled());
        QVERIFY(c.SpeedButton77->isEnabled());
        for (QToolButton* release : {c.SpeedButton308, c.SpeedButton310, c.SpeedButton312})
            QVERIFY(release->isHidden());
        // isHidden asks whether the button itself was hidden. isVisible would also be false for a
        // button whose tab page is not in front, and these buttons belong to several tabs.
        for (QToolButton* shown : {c.SpeedButton309, c.SpeedButton311, c.SpeedButton313,
                                   c.SpeedButton315, c.SpeedButton314})
            QVERIFY(!shown->isHidden());
        // Called directly, the action still refuses: no question, nothing deleted.
        const int all = test::customers::count(f.db(), "customer");
        // click() on a disabled button does nothing, so the slot is called by name to reach the
        // check inside the action itself.
        c.SpeedButton46Click();
        QVERIFY(MessageBox::shown().isEmpty());
        QCOMPARE(test::customers::count(f.db(), "customer"), all);
        QCOMPARE(f.list().count(), 3);
    }
    {
        ConsoleFixture f(without(without(without(test::allRights(), QStringLiteral("aa5")),
                                         QStringLiteral("aa23")),
                                 QStringLiteral("aa24")));
        QVERIFY(f.login());
        CustomerConsole& c = f.console();
        // No tab has been opened in this block: the buttons already have to match the rights after
        // login.
        QVERIFY(!c.SpeedButton77->isEnabled());
        QVERIFY(c.SpeedButton46->isEnabled());
        QVERIFY(!c.SpeedButton308->isHidden());
        for (QToolButton* hidden : {c.SpeedButton309, c.SpeedButton311, c.SpeedButton313,
                                    c.SpeedButton315, c.SpeedButton314})
            QVERIFY(hidden->isHidden());
        // Called directly, 添加 opens nothing.
        QVERIFY(!opensAModal([&c] { c.SpeedButton77Click(); }));
    }
}

// Walks through all seven tabs and compares the Tag the dialog opens with against the table. On
// the shared tab, for instance, the dialog must carry 3, and on the reserve tab none may open.
void TestConsoleActions::stateUpdateOpensOnItsTabs()
{
    ConsoleFixture f; // one login for the whole table
    QVERIFY(f.login());
    f.open("SpeedButton_f2b");
    CustomerConsole& c = f.console();
    const std::pair<ConsoleTab, int> tags[] = { // 0: nothing opens
        {ConsoleTab::Potential, 1}, {ConsoleTab::Closed, 2},  {ConsoleTab::Shared, 3},
        {ConsoleTab::Reserve, 0},   {ConsoleTab::Archive, 4}, {ConsoleTab::Persons, 0},
        {ConsoleTab::Analysis, 0},
    };
    for (const auto& [tab, tag] : tags) {
        c.PageControl4->setCurrentIndex(int(tab));
        if (tag == 0) {
            // No handler is set for these tabs; opensAModal reports whether a window came up, and
            // the tab's caption names the failing round.
            QVERIFY2(!opensAModal([&c] { c.SpeedButton280->click(); }), qPrintable(c.PageControl4->tabText(int(tab))));
            continue;
        }
        // Declared inside the loop so that it is 0 again for each tab. A dialog that fails to open
        // can't pass on the Tag of the round before.
        int opened = 0;
        test::whenModalShown([&opened](QWidget* window) {
            if (auto* dialog = qobject_cast<Tstateupdateform*>(window))
                opened = dialog->Tag();
            window->close();
        });
        c.SpeedButton280->click();
        QCOMPARE(opened, tag);
    }
}

// Changes two of three customers through the dialog, then compares table and list for both. The
// third customer and the reload counter show that nothing else was written and that the list was
// updated without being read again.
void TestConsoleActions::stateUpdateWritesTheSelectionInPlace()
{
    ConsoleFixture f;
    QVERIFY(f.login());
    f.open("SpeedButton_f2b");
    CustomerConsole& c = f.console();
    DataGrid* grid = c.DBGridEh9;
    QCOMPARE(grid->model()->rowCount(), 3);
    auto idAt = [&](int viewRow) { return f.idAt(grid, viewRow); };
    // Rows 0 and 2 selected; row 1 made current and let go again with <CTRL>.
    clickRow(grid, 0);
    clickRow(grid, 1, Qt::ControlModifier);
    clickRow(grid, 2, Qt::ControlModifier);
    clickRow(grid, 1, Qt::ControlModifier);
    // The clicks select {0}, {0, 1}, {0, 1, 2} and finally {0, 2}. The ids must come in the order
    // shown, without row 1.
    QCOMPARE(c.selectedCustomerIds(ConsoleTab::Potential), (QList<qint64>{idAt(0), idAt(2)}));
    // Row 1 is current but not selected, so an update that went by the current row would change
    // the wrong customer and be caught below.
    QCOMPARE(f.list().currentRow(), grid->sourceRow(1));
    const qint64 untouched = idAt(1);
    const QString untouchedBefore =
        test::customers::value(f.db(), "customer", "followstate", "custID", untouched).toString();

    const QDate picked = day(3);
    Reloads reloads(f.list());
    QString caption;
    QStringList steps;
    bool shot = false;
    test::whenModalShown([&](QWidget* window) {
        auto* dialog = qobject_cast<Tstateupdateform*>(window);
        if (dialog) {
            caption = dialog->windowTitle();
            for (int i = 0; i < dialog->ComboBox1->count(); ++i)
                steps << dialog->ComboBox1->itemText(i);
            // A field is written when its box is ticked and it has a value. The date and the
            // follow-up state below meet both conditions; the two fields after them meet one each.
            dialog->CheckBox1->setChecked(true);
            dialog->DateTimePicker1->pick(picked);
            dialog->CheckBox3->setChecked(true);
            test::choose(dialog->ComboBox2, QStringLiteral("暂停跟踪"));
            dialog->CheckBox4->setChecked(true); // ticked, but no value: 交易状态 stays
            test::choose(dialog->ComboBox1, QStringLiteral("04 方案报价")); // a value, not ticked

            // The dialog over the console, as a user sees it.
            QPixmap screen = f.main().grab();
            QPainter painter(&screen);
            const QPixmap form = dialog->grab();
            painter.drawPixmap((screen.width() - form.width()) / 2,
                               (screen.height() - form.height()) / 2, form);
            // Painting has to be finished before the pixmap is saved, hence the explicit end
            // instead of waiting for the painter to go out of scope.
            painter.end();
            const QString path = QDir(QCoreApplication::applicationDirPath())
                                     .filePath(QStringLiteral("customer_stateupdate.png"));
            // The result is kept in a variable because a QVERIFY inside the lambda would leave
            // only the lambda, and the test would carry on.
            shot = screen.save(path) && QFileInfo(path).size() > 10000;

            dialog->SpeedButton1->click();
        }
        // A successful update closes the dialog by itself. This closes it if it is still open, so
        // that a failure can't leave the test stuck in the modal window.
        if (window->isVisible())
            window->close();
    });
    c.SpeedButton280->click();
    QVERIFY(shot);
    QCOMPARE(caption, QStringLiteral("客户状态"));
    QVERIFY(steps.contains(QStringLiteral("01 新建待跟")));
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().first().text, QStringLiteral("已成功更新所选状态"));
    QVERIFY(!QApplication::activeModalWidget());

    // The view rows still lead to the same customers here because the list has not been reloaded
    // or shortened; a reload could have dropped the paused rows and shifted the numbers.
    for (const int row : {0, 2}) {
        const qint64 id = idAt(row);
        QCOMPARE(toDate(test::customers::value(f.db(), "customer", "backdate", "custID", id)), picked);
        QCOMPARE(test::customers::value(f.db(), "customer", "followstate", "custID", id).toString(),
                 QStringLiteral("暂停跟踪"));
        // The box ticked without a value must not empty its column, so step still holds what it
        // held before.
        QCOMPARE(test::customers::value(f.db(), "customer", "step", "custID", id).toString(),
                 QStringLiteral("潜在"));
        // Shown in place; the paused rows stay listed although tab 0 would not list them now.
        const int source = grid->sourceRow(row);
        QCOMPARE(toDate(f.list().fieldValue(source, QStringLiteral("backdate"))), picked);
        QCOMPARE(f.list().fieldValue(source, QStringLiteral("followstate")).toString(),
                 QStringLiteral("暂停跟踪"));
        QCOMPARE(grid->model()->rowCount(), 3);
    }
    QCOMPARE(test::customers::value(f.db(), "customer", "followstate", "custID", untouched).toString(),
             untouchedBefore);
    QVERIFY(test::customers::value(f.db(), "customer", "followstep", "custID", untouched).toString()
            != QStringLiteral("04 方案报价"));
    QCOMPARE(reloads.count, 0);
}

// Three updates that must fail: nothing selected, an impossible date and a write the database
// rejects. After each the dialog has to be open still, and no customer may have changed.
void TestConsoleActions::stateUpdateRefusalsKeepTheDialog()
{
    ConsoleFixture f;
    QVERIFY(f.login());
    f.open("SpeedButton_f2b");
    CustomerConsole& c = f.console();
    DataGrid* grid = c.DBGridEh9;
    const auto stateOf = [&f](qint64 id) {
        return test::customers::value(f.db(), "customer", "followstate", "custID", id).toString();
    };

    // No row selected.
    grid->selectionModel()->clearSelection();
    QVERIFY(c.selectedCustomerIds(ConsoleTab::Potential).isEmpty());
    bool stayedOpen = false;
    test::whenModalShown([&](QWidget* window) {
        if (auto* dialog = qobject_cast<Tstateupdateform*>(window)) {
            dialog->CheckBox3->setChecked(true);
            test::choose(dialog->ComboBox2, QStringLiteral("暂停跟踪"));
            dialog->SpeedButton1->click();
            // Read before the close below, which would make it false in any case.
            stayedOpen = dialog->isVisible();
        }
        window->close();
    });
    c.SpeedButton280->click();
    QVERIFY(stayedOpen);
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().first().text, QStringLiteral("请先选定要更新的客户记录。"));
    for (qint64 id = 1; id <= 3; ++id)
        QCOMPARE(stateOf(id), QStringLiteral("线索跟踪"));

    // Not a date, then a refused write: the dialog stays with the user's values each time.
    clickRow(grid, 0);
    clickRow(grid, 1, Qt::ControlModifier);
    const QList<qint64> chosen = c.selectedCustomerIds(ConsoleTab::Potential);
    QCOMPARE(chosen.size(), 2);
    MessageBox::clearShown();
    QStringList messages;
    QString kept;
    test::whenModalShown([&](QWidget* window) {
        if (auto* dialog = qobject_cast<Tstateupdateform*>(window)) {
            dialog->CheckBox1->setChecked(true);
            // February has no 30th, so the text has the form of a date without being one. The 29th
            // entered later is valid because 2024 is a leap year.
            test::type(dialog->Edit1, QStringLiteral("2024-02-30"));
            dialog->CheckBox3->setChecked(true);
            test::choose(dialog->ComboBox2, QStringLiteral("暂停跟踪"));
            dialog->SpeedButton1->click();
            // Picked up right after the click, while the last message is still the one from this
            // attempt.
            messages << MessageBox::shown().last().text;

            dialog->Edit1->setText(QStringLiteral("2024-02-29"));
            // Rejects the update of the last chosen customer alone, so the other one could be
            // written. That both keep their old state afterwards shows that the selection is
            // updated as a whole or not at all.
            test::refuseWrites(f.db(), QStringLiteral("customer"), QStringLiteral("UPDATE"),
                               QStringLiteral("NEW.custID = %1").arg(chosen.last()),
                               QStringLiteral("磁盘已满"));
            dialog->SpeedButton1->click();
            messages << MessageBox::shown().last().text;
            // kept stays empty if the dialog has closed, so the one comparison below covers both
            // the open dialog and the values in it.
            if (dialog->isVisible())
                kept = dialog->Edit1->text() + QLatin1Char('|') + dialog->ComboBox2->currentText();
        }
        window->close();
    });
    c.SpeedButton280->click();
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages.first(), QStringLiteral("回访日期不是有效的日期。"));
    QVERIFY2(messages.last().contains(QStringLiteral("磁盘已满")), qPrintable(messages.last()));
    QCOMPARE(kept, QStringLiteral("2024-02-29|暂停跟踪"));
    for (const qint64 id : chosen)
        QCOMPARE(stateOf(id), QStringLiteral("线索跟踪"));
    QCOMPARE(f.list().fieldValue(grid->sourceRow(0), QStringLiteral("followstate")).toString(),
             QStringLiteral("线索跟踪"));
}

// Puts a recorder in place of the hand-over dialog and presses the eight pool buttons in turn.
// Each must pass its own Tag, and the tab belonging to that Tag must yield the selected customers.
void TestConsoleActions::poolButtonsPassTagAndSelection()
{
    ConsoleFixture f;
    QVERIFY(f.login());
    f.open("SpeedButton_f2b");
    CustomerConsole& c = f.console();
    c.CheckBox7->setChecked(false); // the archive lists every customer of the team
    QList<std::pair<int, QList<qint64>>> requests;
    f.main().navigator().setDialogOpener(QStringLiteral("Tcustpass"), [&](QWidget*, int tag) {
        // The selection is read at the moment of the call, as the dialog would find it.
        // poolRequestTab returns an optional, which is dereferenced unchecked here; the buttons
        // send 1 to 8, and 9 is shown below to have no tab.
        requests.append({tag, c.selectedCustomerIds(*CustomerConsole::poolRequestTab(tag))});
    });

    struct Case {
        QToolButton* button;
        ConsoleTab tab;
        int tag;
    };
    // Tags 1 to 3 stand for the potential, closed and archive tabs, 4 to 6 for the same three
    // again, 7 for the shared and 8 for the reserve tab. A changed Tag has to be changed in
    // poolRequestTab as well.
    const QList<Case> cases = {
        {c.SpeedButton308, ConsoleTab::Potential, 1}, {c.SpeedButton310, ConsoleTab::Closed, 2},
        {c.SpeedButton312, ConsoleTab::Archive, 3},   {c.SpeedButton309, ConsoleTab::Potential, 4},
        {c.SpeedButton311, ConsoleTab::Closed, 5},    {c.SpeedButton313, ConsoleTab::Archive, 6},
        {c.SpeedButton315, ConsoleTab::Shared, 7},    {c.SpeedButton314, ConsoleTab::Reserve, 8},
    };
    for (const Case& one : cases) {
        c.PageControl4->setCurrentIndex(int(one.tab));
        DataGrid* grid = c.grid(one.tab);
        // isVisible needs the parents to be shown too, so the tab is brought to the front first.
        QVERIFY(one.button->isVisible());
        // Picked bottom up; handed over in the order shown.
        const int rows = grid->model()->rowCount();
        QVERIFY(rows >= 1);
        QList<qint64> expected;
        for (int row = 0; row < std::min(rows, 2); ++row)
            expected << f.idAt(grid, row);
        // With two or more rows this clicks row 1 and then adds row 0, while ids 0 and 1 are
        // expected in that order. With a single row it clicks row 0 and stops, since a <CTRL>
        // click on it would deselect it again.
        clickRow(grid, std::min(rows, 2) - 1);
        if (rows >= 2)
            clickRow(grid, 0, Qt::ControlModifier);
        Reloads reloads(f.list());
        one.button->click();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().first, one.tag);
        QCOMPARE(requests.first().second, expected);
        QCOMPARE(reloads.count, 0);
        // Emptied for the next button, so that a size of 1 always means one request per click.
        requests.clear();
    }
    // Nothing selected: an empty list; the dialog says what to do about it.
    c.PageControl4->setCurrentIndex(int(ConsoleTab::Potential));
    c.DBGridEh9->selectionModel()->clearSelection();
    c.SpeedButton308->click();
    QCOMPARE(requests.size(), 1);
    QVERIFY(requests.first().second.isEmpty());
    QVERIFY(!CustomerConsole::poolRequestTab(9));

    // Until the dialog is registered the buttons do nothing visible.
    f.main().navigator().setDialogOpener(QStringLiteral("Tcustpass"), {});
    MessageBox::clearShown();
    QVERIFY(!opensAModal([&c] { c.SpeedButton309->click(); }));
    QVERIFY(MessageBox::shown().isEmpty());
}

// Fills the import page with leftover choices and turns it to another tab, then jumps there from
// the console. The jump has to bring up the right panel and pages and clear what was chosen
// before.
void TestConsoleActions::importJump()
{
    ConsoleFixture f;
    QVERIFY(f.login());
    f.open("SpeedButton_a2");
    CustomerConsole& c = f.console();
    MainPanel* settings = f.main().ScrollBox34;

    // The pages as 我的设置 builds them, the raw-data import's tab in front and both choices set.
    auto* pages = settings->findChild<QTabWidget*>(QStringLiteral("PageControl11"));
    auto* imports = settings->findChild<QTabWidget*>(QStringLiteral("PageControl2"));
    QVERIFY(pages && imports);
    // Moves away from tab 0 on purpose; otherwise the check for index 0 after the jump would pass
    // even if the jump left the tab alone.
    imports->setCurrentIndex(1);
    QList<QListWidget*> lists;
    for (const char* name : {"ListBox1", "ListBox2"}) {
        auto* chosen = settings->findChild<QListWidget*>(QLatin1String(name));
        QVERIFY(chosen);
        chosen->addItems({QStringLiteral("客户全称"), QStringLiteral("电话")});
        lists << chosen;
    }
    auto* shown = settings->findChild<QLineEdit*>(QStringLiteral("Edit178"));
    QVERIFY(shown);
    shown->setText(QStringLiteral("客户全称  电话  "));
    // Confirms that the console's panel is in front before the click, so the change to the
    // settings panel is the button's doing.
    QCOMPARE(f.main().panelInFront(), f.main().ScrollBox7);
    c.SpeedButton347->click();
    QCOMPARE(f.main().panelInFront(), settings);
    QCOMPARE(pages->currentIndex(), 4);
    QCOMPARE(imports->currentIndex(), 0);
    // Both lists held two entries each and the line edit their names; all three have to be emptied
    // together, or the text would name fields that are no longer chosen.
    for (QListWidget* chosen : lists)
        QCOMPARE(chosen->count(), 0);
    QVERIFY(shown->text().isEmpty());
}

// Stays inside the namespace because it names the class unqualified. The moc include after it is
// needed since a Q_OBJECT class is defined in this source file and not in a header.
ORB_TEST(TestConsoleActions)
} // namespace tst_console_actions
#include "tst_console_actions.moc"
