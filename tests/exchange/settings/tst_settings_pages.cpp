// 客户跟踪曲线 and 联系常用语 in the main window offscreen: loading on selection, the editor and
// the grid on one pending edit, the refusals (day counts, titles, phrases) that keep the user's
// values, the deletes, TshowwordsForm, and closing the phrase list with 我的设置.

#include "core/data/AppContext.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Tmain.h"
#include "exchange/settings/CurvePage.h"
#include "exchange/settings/CurveStore.h"
#include "exchange/settings/PhrasePage.h"
#include "exchange/settings/PhraseStore.h"
#include "exchange/settings/SettingsListModels.h"
#include "exchange/settings/TshowwordsForm.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/MessageBox.h"
#include "support/Builders.h"
#include "support/GuiTestBase.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"
#include "support/UserInput.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace tst_settings_pages {

using namespace orb;
using namespace orb::test;

namespace {

const QString zhang = QStringLiteral("张三");
// A second owner, used for rows that must stay hidden from zhang or be shown to him because they
// are shared.
const QString li = QStringLiteral("李四");

// Logs in as zhang and reaches the two pages through the main window. Rows put in directly with
// addCurve must be stored before selectPage, because the pages read their lists when they are
// selected.
struct SettingsFixture {
    SettingsFixture()
    {
        QVERIFY(gui.login(QStringLiteral("zhang"), QStringLiteral("pw"), allRights(), zhang));
    }
    Tmain& main() { return gui.mainWindow(); }
    Database& db() { return gui.database().db(); }
    CurvePage& curves() { return *main().findChild<CurvePage*>(QStringLiteral("CurvePage")); }
    PhrasePage& phrases() { return *main().findChild<PhrasePage*>(QStringLiteral("PhrasePage")); }
    void openSettings() { main().findChild<QToolButton*>(QStringLiteral("SpeedButton99"))->click(); }
    void selectPage(int index)
    {
        openSettings();
        // Selecting another page first, so that the page change runs as the user's click does.
        main().PageControl11->setCurrentIndex(index == 1 ? 2 : 1);
        // Page 1 is reached by way of 2, and page 2 by way of 1. Both steps change the index, so
        // the page-change code runs twice and selecting the phrases also passes through the
        // curves.
        main().PageControl11->setCurrentIndex(index);
    }
    // Fills times2 with 2 and gives the other day counts no value. dayCountsOnlyWholeNumbers needs
    // that 2 to see it become NULL.
    void addCurve(qint64 id, const QString& title, const QString& rep)
    {
        db().exec(QStringLiteral("INSERT INTO curve (curveID, title, xsdb, times2) VALUES (?, ?, ?, 2)"),
                  {id, title, rep});
    }
    // Reads the database and not the open list, so a pending edit does not show here. Table and
    // column names are pasted into the SQL and must be literals. The delete tests rely on a null
    // result once the row is gone.
    QVariant stored(const QString& table, const QString& column, const QString& key, qint64 id)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(column, table, key), {id});
    }
    // Looks the column up by its title, so the tests do not depend on column positions. An unknown
    // title gives an invalid index, which reads as empty text.
    QModelIndex cell(DataGrid* grid, int row, const QString& title)
    {
        for (int c = 0; c < grid->columns().size(); ++c)
            if (grid->columns()[c].title == title)
                return grid->model()->index(row, c);
        return {};
    }
    // Display texts of one column from top to bottom, taken from the grid's model, so pending
    // edits are included.
    QStringList column(DataGrid* grid, const QString& title)
    {
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << cell(grid, r, title).data().toString();
        return out;
    }

    GuiTestBase gui;
};

} // namespace

// The expected ids and counts assume a database that starts with one shared curve, 系统默认 with
// curveID 1, and no phrases for zhang. That curve is row 0 of the list in these tests, so the
// first curve a test adds for zhang is row 1.
class TestSettingsPages : public QObject {
    Q_OBJECT

private slots:
    void init() { MessageBox::clearShown(); }
    void curveListLoadsOnSelection();
    void editorAndGridSaveOneCurve();
    void dayCountsOnlyWholeNumbers();
    void refusedTitleKeepsTheValues();
    void deletingCurves();
    void phrasesAddAndRefuse();
    void phraseEditingWindow();
    void phraseGridEditAndDelete();
    void closingSettingsClosesPhrases();
    void screenshots();
};

void TestSettingsPages::curveListLoadsOnSelection()
{
    SettingsFixture f;
    // Curve 5 is listed because zhang owns it. Curves 3 and 4 both belong to 李四, but 3 carries the
    // title 系统默认, which makes it shared, while 4 stays hidden. With the curve already in the
    // database that gives three rows, two of them with the same title.
    f.addCurve(5, QStringLiteral("张的"), zhang);
    f.addCurve(4, QStringLiteral("李的"), li);
    f.addCurve(3, QStringLiteral("系统默认"), li);
    DataGrid* grid = f.curves().DBGridEh20;
    QVERIFY(!f.curves().list().isOpen());
    f.selectPage(1);
    QCOMPARE(f.column(grid, QStringLiteral("标题")),
             (QStringList{QStringLiteral("系统默认"), QStringLiteral("系统默认"), QStringLiteral("张的")}));
    // 序号 shows row numbers; the first two columns stay in view.
    QCOMPARE(f.column(grid, QStringLiteral("序号")), (QStringList{"1", "2", "3"}));
    QCOMPARE(grid->frozenColumns(), 2);
    QStringList titles;
    for (const GridColumn& c : grid->columns())
        titles << c.title;
    QCOMPARE(titles, (QStringList{"序号", "标题", "第2次间隔", "第3次间隔", "第4次间隔", "第5次间隔",
                                  "以后间隔天数", "超天数暂停", "备注", "销售代表"}));
    // Everything but 序号 and 销售代表 is editable in place, on shared curves too.
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < titles.size(); ++c) {
            const bool editable = grid->model()->flags(grid->model()->index(row, c)) & Qt::ItemIsEditable;
            // Of the ten columns, 0 is 序号 and 9 is 销售代表, so columns 1 to 8 must be editable.
            QCOMPARE(editable, c != 0 && c != titles.size() - 1);
        }
    // Row 2 is zhang's own curve 5. Even there the owner cannot be changed through the model, and
    // the stored name confirms it.
    QVERIFY(!grid->model()->setData(f.cell(grid, 2, QStringLiteral("销售代表")), li));
    QCOMPARE(f.stored("curve", "xsdb", "curveID", 5).toString(), zhang);
}

void TestSettingsPages::editorAndGridSaveOneCurve()
{
    SettingsFixture f;
    f.selectPage(1);
    CurvePage& page = f.curves();
    page.SpeedButton140->click();
    // The database starts with curveID 1 alone, so the new curve gets 2. It is appended as the
    // last row and made current, which is why the cells below are read from row 1.
    const qint64 id = page.list().field(QStringLiteral("curveID")).toLongLong();
    QCOMPARE(id, 2);
    QCOMPARE(page.list().currentRow(), page.list().count() - 1);
    QVERIFY(page.Edit_title->text().isEmpty());

    type(page.Edit_title, QStringLiteral("重点客户"));
    type(page.ComboBox_times2->lineEdit(), QStringLiteral("3"));
    type(page.Edit_remarks, QStringLiteral("每周"));
    // The grid shows the editor's pending edit, and takes one of its own.
    QCOMPARE(f.cell(page.DBGridEh20, 1, QStringLiteral("标题")).data().toString(), QStringLiteral("重点客户"));
    QVERIFY(page.DBGridEh20->model()->setData(f.cell(page.DBGridEh20, 1, QStringLiteral("以后间隔天数")), "30"));
    QCOMPARE(page.ComboBox_later->currentText(), QStringLiteral("30"));
    // Neither the editor's title nor the grid's 30 has been written yet: both wait in the same
    // pending edit until the save button posts them together.
    QVERIFY(f.stored("curve", "title", "curveID", id).toString().isEmpty());
    page.SpeedButton120->click();
    QCOMPARE(f.stored("curve", "title", "curveID", id).toString(), QStringLiteral("重点客户"));
    QCOMPARE(f.stored("curve", "times2", "curveID", id).toInt(), 3);
    QCOMPARE(f.stored("curve", "later", "curveID", id).toInt(), 30);
    QCOMPARE(f.stored("curve", "remarks", "curveID", id).toString(), QStringLiteral("每周"));
    QCOMPARE(page.list().field(QStringLiteral("curveID")).toLongLong(), id);

    // Moving to another row posts the pending edit too, as the list grid does.
    type(page.ComboBox_times3->lineEdit(), QStringLiteral("9"));
    // No save button is pressed for the 9. Leaving the row posts it to the curve being left, and
    // only then does the editor show the title of row 0.
    clickRow(page.DBGridEh20, 0);
    QCOMPARE(f.stored("curve", "times3", "curveID", id).toInt(), 9);
    QCOMPARE(page.Edit_title->text(), QStringLiteral("系统默认"));
}

void TestSettingsPages::dayCountsOnlyWholeNumbers()
{
    SettingsFixture f;
    f.addCurve(7, QStringLiteral("快"), zhang);
    f.selectPage(1);
    CurvePage& page = f.curves();
    page.list().setCurrentRow(1);
    // The editor's box takes digits only.
    QLineEdit* box = page.ComboBox_times4->lineEdit();
    // Keys are sent one by one, so the box may drop a character and keep the rest. The check
    // therefore accepts an empty box or a valid day count, but not the text as typed: "-1", for
    // example, leaves "1".
    for (const char* typed : {"abc", "1.5", "-1"}) {
        box->clear();
        QTest::keyClicks(box, QString::fromLatin1(typed));
        QVERIFY2(box->text().isEmpty() || CurveStore::isDayCount(box->text()), typed);
        QVERIFY2(box->text() != QLatin1String(typed), typed);
    }
    // The grid's cells refuse the same.
    const QModelIndex times5 = f.cell(page.DBGridEh20, 1, QStringLiteral("第5次间隔"));
    // Unlike the editor's box, a cell gets the whole value at once and refuses it outright instead
    // of dropping characters. 10000 is turned down as too large, while the 7 below is accepted.
    for (const char* typed : {"abc", "1.5", "-1", "10000"})
        QVERIFY2(!page.DBGridEh20->model()->setData(times5, QString::fromLatin1(typed)), typed);
    QVERIFY(page.DBGridEh20->model()->setData(times5, QStringLiteral("7")));
    // An emptied box stores NULL.
    page.ComboBox_times2->lineEdit()->selectAll();
    QTest::keyClick(page.ComboBox_times2->lineEdit(), Qt::Key_Delete);
    page.SpeedButton120->click();
    QCOMPARE(f.stored("curve", "times5", "curveID", 7).toInt(), 7);
    QVERIFY(f.stored("curve", "times2", "curveID", 7).isNull());
    // Of "-1" only the digit reached the box.
    QCOMPARE(box->text(), QStringLiteral("1"));
    QCOMPARE(f.stored("curve", "times4", "curveID", 7).toInt(), 1);
    // Bad characters and refused cells are turned away silently; neither those nor the save bring
    // up a message.
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestSettingsPages::refusedTitleKeepsTheValues()
{
    SettingsFixture f;
    f.addCurve(7, QStringLiteral("甲"), zhang);
    f.addCurve(8, QStringLiteral("乙"), zhang);
    f.selectPage(1);
    CurvePage& page = f.curves();
    // Rows are the shared curve, 甲 and 乙, so this gives curve 8 the title that curve 7 already
    // has. The cell accepts it as a pending edit; the refusal comes when the edit is posted.
    QVERIFY(page.DBGridEh20->model()->setData(f.cell(page.DBGridEh20, 2, QStringLiteral("标题")), "甲"));
    page.SpeedButton120->click();
    QCOMPARE(lastMessage(), CurveStore::titleTaken());
    QCOMPARE(f.stored("curve", "title", "curveID", 8).toString(), QStringLiteral("乙"));
    // The typed title stays, on its row; moving away is refused the same way.
    QCOMPARE(page.list().currentRow(), 2);
    QCOMPARE(page.Edit_title->text(), QStringLiteral("甲"));
    MessageBox::clearShown();
    // Changing the row tries to post the pending edit first. That fails on the same title, so the
    // current row stays 2 and the typed value is not lost. The messages were cleared before, so
    // the one checked here comes from this attempt.
    page.list().setCurrentRow(1);
    QCOMPARE(page.list().currentRow(), 2);
    QCOMPARE(lastMessage(), CurveStore::titleTaken());
    // Mended, it saves.
    page.Edit_title->selectAll();
    // The title is selected beforehand, so typing replaces the refused 甲 instead of adding to it.
    type(page.Edit_title, QStringLiteral("丙"));
    page.SpeedButton120->click();
    QCOMPARE(f.stored("curve", "title", "curveID", 8).toString(), QStringLiteral("丙"));
}

void TestSettingsPages::deletingCurves()
{
    SettingsFixture f;
    f.addCurve(7, QStringLiteral("甲"), zhang);
    f.selectPage(1);
    CurvePage& page = f.curves();
    // Row 0 is the shared curve 1. The single message is the refusal itself, so no question was
    // asked before it, and no answer needs to be queued.
    page.list().setCurrentRow(0);
    page.SpeedButton138->click();
    QCOMPARE(lastMessage(), CurveStore::sharedNotDeletable());
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY(!f.stored("curve", "curveID", "curveID", 1).isNull());

    page.list().setCurrentRow(1);
    MessageBox::clearShown();
    // Answers are queued before the click that asks. The first round answers No and must leave
    // curve 7 stored; the second answers Yes, after which the shared curve is the one row left.
    MessageBox::queueAnswer(MessageBox::Answer::No);
    page.SpeedButton138->click();
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().first().text, QStringLiteral("确定要删除当前记录吗"));
    QCOMPARE(MessageBox::shown().first().caption, QStringLiteral("删除记录"));
    QCOMPARE(MessageBox::shown().first().icon, MessageBox::Icon::Warning);
    QVERIFY(!f.stored("curve", "curveID", "curveID", 7).isNull());
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    page.SpeedButton138->click();
    QVERIFY(f.stored("curve", "curveID", "curveID", 7).isNull());
    QCOMPARE(page.list().count(), 1);
}

void TestSettingsPages::phrasesAddAndRefuse()
{
    SettingsFixture f;
    // 李四 already has the phrase that zhang is about to add. It neither appears in zhang's list nor
    // blocks the add, since duplicates are judged per owner.
    f.db().exec(QStringLiteral("INSERT INTO ctcwords (wordsID, words, xsdb) VALUES (4, ?, ?)"),
                {QStringLiteral("您好"), li});
    f.selectPage(2);
    PhrasePage& page = f.phrases();
    QVERIFY(page.list().isOpen());
    QCOMPARE(page.list().count(), 0);
    // 修改 on an empty list opens nothing.
    page.Speetton119->click();
    QVERIFY(!f.main().findChild<TshowwordsForm*>());

    // The spaces are trimmed before storing, and the box is emptied after a successful add. The
    // second 您好 is refused as a duplicate, and then the text stays in the box for the user to
    // change.
    type(page.Edit103, QStringLiteral("  您好  "));
    page.SpeedButton119->click();
    QCOMPARE(page.list().count(), 1);
    QCOMPARE(page.list().field(QStringLiteral("words")).toString(), QStringLiteral("您好"));
    QVERIFY(page.Edit103->text().isEmpty());
    type(page.Edit103, QStringLiteral("您好"));
    page.SpeedButton119->click();
    QCOMPARE(lastMessage(), PhraseStore::alreadyAdded());
    QCOMPARE(page.Edit103->text(), QStringLiteral("您好"));
    QCOMPARE(page.list().count(), 1);
    QCOMPARE(page.DBGridEh18->columns().at(1).width, 550);
    QCOMPARE(page.DBGridEh18->model()->flags(page.DBGridEh18->model()->index(0, 0)) & Qt::ItemIsEditable,
             Qt::ItemFlags());
}

void TestSettingsPages::phraseEditingWindow()
{
    SettingsFixture f;
    // A separate store on the same database and session, so the phrases belong to zhang. They are
    // added before the page is selected and are there when it loads.
    PhraseStore store(f.db(), f.gui.context().session());
    store.add(QStringLiteral("甲"));
    const qint64 b = store.add(QStringLiteral("乙"));
    f.selectPage(2);
    PhrasePage& page = f.phrases();
    page.list().setCurrentRow(1);
    // Calls the double-click handler directly. The window is not modal, so the test carries on and
    // finds it among the main window's children.
    page.DBGridEh18DblClick();
    auto* form = f.main().findChild<TshowwordsForm*>();
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("联系常用语_修改"));
    QCOMPARE(form->Edit1->text(), QStringLiteral("乙"));
    // The form is deleted after a successful save, and this pointer turns null then, where the
    // plain one would dangle. It also shows that the two refusals left the window alive.
    QPointer<TshowwordsForm> alive(form);
    // The blank text trims to nothing and 甲 belongs to the other phrase, so the two refusals have
    // different reasons. Their messages are checked in that order after the loop.
    for (const QString& typed : {QStringLiteral("  "), QStringLiteral("甲")}) {
        form->Edit1->setText(typed);
        form->Button1->click();
        QVERIFY(alive);
        QVERIFY(form->isVisible());
    }
    QCOMPARE(MessageBox::shown().at(0).text, PhraseStore::emptyPhrase());
    QCOMPARE(lastMessage(), PhraseStore::alreadyAdded());
    QCOMPARE(f.stored("ctcwords", "words", "wordsID", b).toString(), QStringLiteral("乙"));
    form->Edit1->setText(QStringLiteral(" 丙 "));
    form->Button1->click();
    // Waits while events are processed, because the deletion need not have happened when click()
    // returns. After this line form must not be used; the checks go to the database and the list.
    QTRY_VERIFY(!alive);
    QCOMPARE(f.stored("ctcwords", "words", "wordsID", b).toString(), QStringLiteral("丙"));
    QCOMPARE(page.list().field(QStringLiteral("words")).toString(), QStringLiteral("丙"));
}

void TestSettingsPages::phraseGridEditAndDelete()
{
    SettingsFixture f;
    PhraseStore store(f.db(), f.gui.context().session());
    const qint64 a = store.add(QStringLiteral("甲"));
    store.add(QStringLiteral("乙"));
    f.selectPage(2);
    PhrasePage& page = f.phrases();
    QAbstractItemModel* grid = page.DBGridEh18->model();
    // Puts the second phrase's text into the first row as a pending edit. Moving to row 1 tries to
    // post it and is refused, so row 0 stays current with 乙 in the cell and 甲 in the database.
    QVERIFY(grid->setData(grid->index(0, 1), QStringLiteral("乙")));
    page.list().setCurrentRow(1);
    QCOMPARE(lastMessage(), PhraseStore::alreadyAdded());
    QCOMPARE(page.list().currentRow(), 0);
    QCOMPARE(grid->index(0, 1).data().toString(), QStringLiteral("乙"));
    QCOMPARE(f.stored("ctcwords", "words", "wordsID", a).toString(), QStringLiteral("甲"));
    // The cell takes an empty text as well; it is post() that refuses it and returns false. A
    // later valid value, 丁, replaces it in the same pending edit and is stored.
    QVERIFY(grid->setData(grid->index(0, 1), QString()));
    QVERIFY(!page.list().post());
    QCOMPARE(lastMessage(), PhraseStore::emptyPhrase());
    QVERIFY(grid->setData(grid->index(0, 1), QStringLiteral("丁")));
    QVERIFY(page.list().post());
    QCOMPARE(f.stored("ctcwords", "words", "wordsID", a).toString(), QStringLiteral("丁"));

    MessageBox::clearShown();
    MessageBox::queueAnswer(MessageBox::Answer::No);
    // Row 0 is still current after the refused move, so the question and the delete concern phrase
    // a, now 丁. No keeps both rows; Yes leaves 乙.
    page.SpeedButton121->click();
    QCOMPARE(lastMessage(), QStringLiteral("确定要删除当前记录吗"));
    QCOMPARE(page.list().count(), 2);
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    page.SpeedButton121->click();
    QCOMPARE(page.list().count(), 1);
    QVERIFY(f.stored("ctcwords", "words", "wordsID", a).isNull());
}

void TestSettingsPages::closingSettingsClosesPhrases()
{
    SettingsFixture f;
    f.selectPage(2);
    QVERIFY(f.phrases().list().isOpen());
    f.main().modulePanel(QStringLiteral("ScrollBox34"))->closeButton()->click();
    QVERIFY(!f.phrases().list().isOpen());
    // The opener shows the password page without loading any list.
    f.openSettings();
    QCOMPARE(f.main().PageControl11->currentIndex(), 0);
    QVERIFY(!f.phrases().list().isOpen());
}

void TestSettingsPages::screenshots()
{
    SettingsFixture f;
    f.addCurve(7, QStringLiteral("重点客户"), zhang);
    PhraseStore store(f.db(), f.gui.context().session());
    store.add(QStringLiteral("您好，我是某某公司的销售代表。"));
    store.add(QStringLiteral("请问贵公司近期有采购计划吗？"));
    f.selectPage(1);
    // Moves past the shared curve to the one added above, so the editor in the picture shows 重点客户.
    f.curves().list().setCurrentRow(1);
    QVERIFY(saveWindowShot(&f.main(), QStringLiteral("settings_curves.png")));
    f.selectPage(2);
    QVERIFY(saveWindowShot(&f.main(), QStringLiteral("settings_phrases.png")));
    f.phrases().Speetton119->click();
    auto* form = f.main().findChild<TshowwordsForm*>();
    QVERIFY(form);
    // The window is small: its picture is too, so it is saved without the size check.
    form->resize(420, 110);
    // The window has to be on screen before grab() so that the picture shows it laid out at its
    // new size. The picture is written to the folder of the test program.
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QVERIFY(form->grab().save(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("settings_showwords.png"))));
    form->close();
}

ORB_TEST(TestSettingsPages)
} // namespace tst_settings_pages
#include "tst_settings_pages.moc"
