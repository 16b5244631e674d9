// 我的设置's pages and the import tab in the main window offscreen: the page order, the opener and
// the page change, the import jump, the column chooser, refused imports and failures after parts,
// a reader killed half-way, the tidy-up of repeated names, the rights that govern both buttons,
// and the pictures of the tab.

#include "ImportPageFixture.h"
#include "ImportSheets.h"

#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Tmain.h"
#include "customers/console/CustomerConsole.h"
#include "exchange/import/ImportProgress.h"
#include "exchange/import/ImportTexts.h"
#include "exchange/import/RawDataImport.h"
#include "exchange/import/Texcelcust.h"
#include "platform/db/Database.h"
#include "platform/excel/WorkbookFixtures.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "support/ChildProcess.h"
#include "support/ModalDialogs.h"
#include "support/RefuseWrites.h"
#include "support/Shown.h"
#include "support/TestRunner.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QProgressDialog>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <csignal>

namespace tst_import_page_failures {

using namespace orb;
using namespace orb::test;

// Each test builds its own page fixture, clicks the page's real buttons and then compares three
// things: the message boxes shown, the state of the controls and the rows in the database. Answers
// to file and message dialogs are queued, and handlers for modal windows armed, before the click
// that needs them, because the click runs the whole action before it returns. Imports are made to
// fail either by refusing one chosen name in the database or by killing the process that reads the
// file.
class TestImportPageFailures : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before every test function and every data row, so counts and last messages
    // cannot come from an earlier one.
    void init() { MessageBox::clearShown(); }
    void pagesAndPageChange();
    void importJump();
    void chosenThroughTheChooser();
    void refusedImports();
    void failureAfterParts();
    void aReaderKilledAfterRowsWereWrittenSaysWhereToGoOn_data();
    void aReaderKilledAfterRowsWereWrittenSaysWhereToGoOn();
    void tidyUp();
    void withoutRights();
    void screenshots();

private:
    // Shared by all tests of the class and removed with it, so each test uses file names of its
    // own.
    QTemporaryDir dir_;
};

void TestImportPageFailures::pagesAndPageChange()
{
    PageFixture f;
    QTabWidget* pages = f.main().PageControl11;
    QStringList captions;
    for (int i = 0; i < pages->count(); ++i)
        captions.append(pages->tabText(i));
    QCOMPARE(captions, (QStringList{"密码设置", "客户跟踪曲线", "联系常用语", "Office 主图片", "EXCEL导入数据",
                                    "提醒管理", "自动拨号设置", "其它"}));
    // Widget 3 is the fourth page, Office 主图片; this ties the caption order to the page's real
    // content.
    QVERIFY(pages->widget(3)->isAncestorOf(f.main().Edit11));
    QCOMPARE(f.page().PageControl2->tabText(0), QStringLiteral("  客户资料导入  "));
    QCOMPARE(f.page().PageControl2->tabText(1), QStringLiteral("  原始资料导入  "));
    // isHidden() tells whether the widget itself was hidden, so the answer does not depend on
    // which page is in front.
    QVERIFY(f.page().ListBox2->isHidden());
    QVERIFY(f.page().Panel67->isHidden());
    QVERIFY(f.page().RadioButton34->isChecked());
    QVERIFY(f.page().RadioButton50->isChecked());
    QCOMPARE(f.page().Edit177->text(), QStringLiteral("客户全称  地区  行业  联系人  职务  电话  传真  EMAIL  邮编  地址  网址  简介"));

    // The opener shows page 0 without the page work: the choices stay.
    pages->setCurrentIndex(2);
    // Filled while page 2 is in front, so the opener's return to page 0 is a real change of index
    // that the choices must survive. The user's later change to page 4 must empty them.
    f.fillChoices();
    f.openSettings();
    QCOMPARE(f.main().panelInFront(), f.main().ScrollBox34);
    QCOMPARE(pages->currentIndex(), 0);
    QVERIFY(!f.choicesEmpty());
    pages->setCurrentIndex(4);
    QVERIFY(f.choicesEmpty());
}

void TestImportPageFailures::importJump()
{
    PageFixture f;
    // Starts on the second inner tab with choices filled; otherwise the jump's return to tab 0 and
    // its emptying of the choices would pass without any work done.
    f.page().PageControl2->setCurrentIndex(1);
    f.fillChoices();
    f.main().findChild<QToolButton*>(QStringLiteral("SpeedButton_a2"))->click();
    f.gui.modules().customerConsole->SpeedButton347->click();
    QCOMPARE(f.main().panelInFront(), f.main().ScrollBox34);
    QCOMPARE(f.main().PageControl11->currentIndex(), 4);
    QCOMPARE(f.page().PageControl2->currentIndex(), 0);
    QVERIFY(f.choicesEmpty());
}

void TestImportPageFailures::chosenThroughTheChooser()
{
    PageFixture f;
    const QString path = dir_.filePath(QStringLiteral("chosen.xlsx"));
    writeSheet(path, {{QStringLiteral("序号"), QStringLiteral("名称"), QStringLiteral("手机")},
                      {QStringLiteral("1"), QStringLiteral("甲厂"), QStringLiteral("13900000001")}});
    // Queued before the click, which takes this path as the user's pick.
    FileDialog::queueFileName(path);
    f.page().SpeedButton36->click();
    QCOMPARE(f.page().Edit141->text(), path);
    // Armed before SpeedButton5 is clicked: the chooser is modal and opens during that click, and
    // the checks after the click already read its result.
    whenModalShown([](QWidget* window) {
        auto* chooser = qobject_cast<Texcelcust*>(window);
        QVERIFY(chooser);
        // Item 0 is the heading 序号, so item 1 is the sheet's second column.
        QCOMPARE(chooser->ListBox3->item(1)->text(), QStringLiteral("名称"));
        // One pick per sheet column, in column order: 序号 is ignored, 名称 becomes 客户全称 and 手机 stays
        // 手机. The ignored column needs its own pick, or the later ones would land one column too
        // early.
        for (const char* caption : {"（忽略此列）", "客户全称", "手机"}) {
            chooser->ListBox1->setCurrentItem(chooser->ListBox1->findItems(QString::fromUtf8(caption), Qt::MatchExactly).first());
            chooser->SpeedButton1->click();
        }
        chooser->Button1->click();
    });
    f.page().SpeedButton5->click();
    QVERIFY(f.page().RadioButton35->isChecked());
    // The ignored column counts as a choice too: three columns, three entries.
    QCOMPARE(f.page().ListBox2->count(), 3);
    QCOMPARE(f.page().Edit178->text(), QStringLiteral("（忽略此列）  客户全称  手机  "));
    f.page().SpeedButton254->click();
    QCOMPARE(lastMessage(), QStringLiteral("数据导入完毕。\n已写入 1 行。"));
    // The customer is found by the name from column 2 and the number from column 3 is read from
    // add1, so a shift in the column mapping fails here.
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT add1 FROM material WHERE namefull = ?"), {QStringLiteral("甲厂")}).toString(),
             QStringLiteral("13900000001"));
    QCOMPARE(f.rows(), 1);
}

void TestImportPageFailures::refusedImports()
{
    PageFixture f;
    const QString caption = f.main().windowTitle();
    f.page().SpeedButton254->click();
    QCOMPARE(lastMessage(), QStringLiteral("请先选择导入的EXCEL文件。"));

    const QString path = dir_.filePath(QStringLiteral("three.xlsx"));
    writeSheet(path, {RawDataImport::templateCaptions(), {QStringLiteral("甲")}, {QStringLiteral("乙")}, {QStringLiteral("丙")}});
    f.page().Edit141->setText(path);
    // Own choice of columns, with none chosen yet: the file is now set, so the refusal must come
    // from the missing choice.
    f.page().RadioButton35->setChecked(true);
    f.page().SpeedButton254->click();
    QCOMPARE(lastMessage(), QStringLiteral("请先点击<设置>选择导入项。"));

    // The third row fails: nothing is written, the database's words are shown, all put back.
    f.page().RadioButton34->setChecked(true);
    // 甲 and 乙 come before the refused 丙, so the row count of 0 below shows that rows already
    // accepted were taken back as well.
    refuseWrites(f.db(), QStringLiteral("material"), QStringLiteral("INSERT"), QStringLiteral("NEW.namefull = '丙'"),
                 QStringLiteral("no room for 丙"));
    f.page().SpeedButton254->click();
    QVERIFY2(lastMessage().contains(QStringLiteral("no room for 丙")), qPrintable(lastMessage()));
    QCOMPARE(f.rows(), 0);
    QCOMPARE(f.main().windowTitle(), caption);
    QVERIFY(f.page().Panel67->isHidden());
    QCOMPARE(f.page().ProgressBar2->value(), 0);
    QVERIFY(!QApplication::activeModalWidget());

}

// A failure after parts were written says first what stays, then the database's words.
void TestImportPageFailures::failureAfterParts()
{
    PageFixture f;
    const QString path = dir_.filePath(QStringLiteral("parts.xlsx"));
    // Long enough for the import to commit parts before it reaches the refused name, unlike the
    // three-row list above, which fails as a whole.
    writeNamedList(path, ImportTag::RawData, 3000);
    f.page().Edit141->setText(path);
    refuseWrites(f.db(), QStringLiteral("material"), QStringLiteral("INSERT"), QStringLiteral("NEW.namefull = '公司2900'"),
                 QStringLiteral("no room for 公司2900"));
    f.page().SpeedButton254->click();
    const qint64 stays = f.rows();
    // Row 1 holds the captions and 公司2900 stands in row 2900, so rows 2 to 2899, 2898 of them,
    // come before it. More than 0 shows that a part was committed.
    QVERIFY2(stays > 0 && stays < 2899, qPrintable(QString::number(stays)));
    const QStringList lines = lastMessage().split(QLatin1Char('\n'));
    // The first row not written is the count plus 2, one for the captions and one to step past the
    // last written row: with 1000 rows written, rows 2 to 1001 are in and 1002 is next.
    QCOMPARE(lines.value(0), importStoppedMessage(stays, int(stays) + 2));
    QVERIFY2(lastMessage().contains(QStringLiteral("no room for 公司2900")), qPrintable(lastMessage()));
    QVERIFY(f.page().Panel67->isHidden());
    QVERIFY(!QApplication::activeModalWidget());
}

void TestImportPageFailures::aReaderKilledAfterRowsWereWrittenSaysWhereToGoOn_data()
{
    tidyUpRightRows();
}

// An .xls list whose reader is killed (as a system short of memory kills it) once the import has
// committed a part: the message says which rows are written, why the rest was not, and where to
// go on, also in the list saved again as .xlsx that the reader's refusal advises; for raw data a
// user who sees 数据删重 also reads the easy way out. The box holds that row. Done as it says (the
// list saved as .xlsx, picked, and that row set), every row of the list lands once.
void TestImportPageFailures::aReaderKilledAfterRowsWereWrittenSaysWhereToGoOn()
{
    QFETCH(ImportTag, tag);
    QFETCH(bool, tidyUp);
    QFETCH(bool, said);
    PageFixture f(rightsWithTidyUp(tidyUp));
    const ImportTabControls tab = tabControls(f.page(), tag);
    const QString table = importedTable(tag);
    // 30000 rows below the captions. The reader must still be running when the first part is
    // committed, or there would be nothing left to kill.
    constexpr int lastRow = 30001;
    const QString xls = dir_.filePath(QStringLiteral("killed%1-%2.xls").arg(int(tag)).arg(int(said)));
    {
        sheetfixtures::Rows rows{importTemplateCaptions(tag)};
        for (int r = 2; r <= lastRow; ++r)
            rows.append({QStringLiteral("公司%1").arg(r)});
        // The file object ends with this block, which closes and flushes the list before the
        // import opens it.
        QFile file(xls);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(sheetfixtures::legacy::compoundFile({{.stream = sheetfixtures::legacy::workbookStream(rows)}}));
    }
    tab.file->setText(xls);
    const auto rowsIn = [&] { return f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong(); };
    QList<qint64> killed;
    QTimer watch;
    watch.setInterval(5);
    // Runs inside the import: the click below blocks until the import ends, so these ticks come
    // from the events handled meanwhile. Nothing is killed until rows are in the table, and
    // nothing more once a reader has been killed.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!killed.isEmpty() || rowsIn() == 0)
            return;
        for (const qint64 child : childProcessesOf(QCoreApplication::applicationPid())) {
            // The link /proc/<pid>/exe names the program a child runs, so other child processes
            // are left alone. A child counts only if the signal was delivered; SIGKILL cannot be
            // caught, so the reader gets no chance to report an error itself.
            if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(child)).symLinkTarget().endsWith(QStringLiteral("/orbwell-xls-reader"))
                && ::kill(pid_t(child), SIGKILL) == 0)
                killed << child;
        }
    });
    watch.start();
    MessageBox::clearShown();
    tab.import->click();
    watch.stop();
    // An empty list here would mean that the import ended before a reader was caught, and the
    // checks below would prove nothing.
    QCOMPARE(killed.size(), 1);
    const qint64 stays = rowsIn();
    QVERIFY2(stays > 0 && stays < lastRow - 1, qPrintable(QString::number(stays)));
    const int row = int(stays) + 2;
    // The whole list of texts is compared, so a second box would fail the test as surely as a
    // wrong sentence.
    QCOMPARE(textsShown(), QStringList{importStoppedMessage(stays, row)
                                       + QStringLiteral("\n无法读取 .xls 文件：读取它的程序意外中止了，文件不一定已损坏。"
                                                        "请在办公软件中打开它，另存为 .xlsx 或 CSV 文件后再试。\n")
                                       + importGoOnAdvice(row) + (said ? importTidyUpAdvice() : QString())});
    QCOMPARE(tab.firstRow->value(), row);

    const QString xlsx = dir_.filePath(QStringLiteral("killed%1-%2.xlsx").arg(int(tag)).arg(int(said)));
    writeNamedList(xlsx, tag, lastRow);
    FileDialog::queueFileName(xlsx);
    tab.browse->click();
    // Picking another file puts the box back to row 2, so the row to go on from has to be set
    // after the pick.
    QCOMPARE(tab.firstRow->value(), 2);
    tab.firstRow->setValue(row);
    MessageBox::clearShown();
    tab.import->click();
    // Both ends count: had 12000 rows stayed, row would be 12002 and 30001 - 12002 + 1 = 18000
    // rows would follow, 30000 in all.
    QCOMPARE(textsShown(), QStringList{QStringLiteral("数据导入完毕。\n从第 %1 行起已写入 %2 行。").arg(row).arg(lastRow - row + 1)});
    // Compares how often each name occurs, so a row written twice and a row left out both fail,
    // even where the total would agree.
    QCOMPARE(namesWritten(f.db(), tag), namedRowsOnce(2, lastRow));
    QCOMPARE(recordsLeft(f.db()), 0);
}

void TestImportPageFailures::tidyUp()
{
    PageFixture f;
    QVERIFY(!f.page().SpeedButton255->isHidden());
    QVERIFY(!f.page().Label_SpeedButton255->isHidden());
    // Nothing repeated: done without a question.
    f.page().SpeedButton255->click();
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(lastMessage(), QStringLiteral("数据整理完毕。"));

    // Three records with one name under the importing user: the earliest is kept, so the question
    // must speak of 2.
    for (int id = 1; id <= 3; ++id)
        addRow(f.db(), QStringLiteral("material"), {{QStringLiteral("matlID"), id}, {QStringLiteral("namefull"), QStringLiteral("甲")}, {QStringLiteral("xsdb"), importingRep()}});
    MessageBox::clearShown();
    // No comes first and must leave all three records, so that the Yes below still has something
    // to delete.
    MessageBox::queueAnswer(MessageBox::Answer::No);
    f.page().SpeedButton255->click();
    QCOMPARE(lastMessage(), QStringLiteral("将删除你的原始资料中客户全称重复的 2 条记录（每个名称保留最早的一条），确定吗？"));
    QCOMPARE(f.rows(), 3);
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    f.page().SpeedButton255->click();
    QCOMPARE(lastMessage(), QStringLiteral("数据整理完毕。"));
    QCOMPARE(f.rows(), 1);
}

void TestImportPageFailures::withoutRights()
{
    QStringList rights = allRights();
    rights.removeAll(QStringLiteral("aa13"));
    rights.removeAll(QStringLiteral("aa14"));
    PageFixture f(rights);
    QVERIFY(!f.page().SpeedButton254->isEnabled());
    QVERIFY(f.page().SpeedButton255->isHidden());
    QVERIFY(f.page().Label_SpeedButton255->isHidden());
    const QString path = dir_.filePath(QStringLiteral("one.xlsx"));
    writeSheet(path, {RawDataImport::templateCaptions(), {QStringLiteral("甲")}, {QStringLiteral("甲")}});
    f.page().Edit141->setText(path);
    // The handler is called directly because click() does nothing on a disabled button; the right
    // must be checked in the handler too.
    f.page().SpeedButton254Click();
    QCOMPARE(f.rows(), 0);
    f.page().SpeedButton255Click();
    // With full rights even a tidy-up that finds nothing shows a closing message, so no box at all
    // means that the handler stopped at the missing right.
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestImportPageFailures::screenshots()
{
    PageFixture f;
    const QString path = dir_.filePath(QStringLiteral("header.xlsx"));
    writeSheet(path, {{QStringLiteral("名称"), QStringLiteral("手机"), QStringLiteral("备注")}});
    f.openSettings();
    f.main().PageControl11->setCurrentIndex(4);
    f.page().PageControl2->setCurrentIndex(1);
    f.page().Edit141->setText(path);
    QVERIFY(saveWindowShot(&f.main(), QStringLiteral("import_tab.png")));
    // The chooser is closed without a choice, yet RadioButton35 must be checked afterwards.
    whenModalShown([](QWidget* chooser) {
        QVERIFY(saveWindowShot(chooser, QStringLiteral("import_chooser.png")));
        chooser->close();
    });
    f.page().SpeedButton5->click();
    QVERIFY(f.page().RadioButton35->isChecked());
    // Fed by hand with counts instead of by a running import, so each stage can be checked at a
    // fixed point.
    ImportProgress progress(&f.main(), f.page().Panel67, f.page().ProgressBar2, [] {});
    // The copy first, as a stage of its own; then the check.
    ImportCount count;
    count.stage = ImportCount::Stage::Copying;
    // The bar runs to 100, so permille is divided by ten: 250 shows as 25.
    count.permille = 250;
    progress.show(count);
    QCOMPARE(f.page().ProgressBar2->value(), 25);
    QCOMPARE(progress.dialog()->labelText(), QStringLiteral("正在复制文件......"));
    count.stage = ImportCount::Stage::Checking;
    count.rows = 10;
    count.permille = 450;
    progress.show(count);
    QCOMPARE(f.page().ProgressBar2->value(), 45);
    QCOMPARE(progress.dialog()->labelText(), QStringLiteral("正在检查文件......"));
    // Once written, the text and the bar both count the rows written of those the check found,
    // and the text the rows whose parts are committed.
    count.stage = ImportCount::Stage::Writing;
    // The bar now follows written over rows, 3 of 10, giving 30; by permille it would stand at 90.
    // The committed count may lag behind the written one, here 2 against 3.
    count.written = 3;
    count.committed = 2;
    count.permille = 900;
    progress.show(count);
    QCOMPARE(f.page().ProgressBar2->value(), 30);
    QCOMPARE(progress.dialog()->labelText(), QStringLiteral("已处理 3 / 10 行，已写入 2 行"));
    // The dialog is small: its picture is too, so it is saved without the size check.
    progress.dialog()->resize(420, 120);
    // Lets the event loop run so that the new size is laid out and painted before the picture is
    // taken.
    QTest::qWait(100);
    // Saved beside the test program, not in dir_, which is deleted at the end of the run.
    const QString shot = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("import_progress.png"));
    QVERIFY(progress.dialog()->grab().save(shot));
}

ORB_TEST(TestImportPageFailures)
} // namespace tst_import_page_failures
#include "tst_import_page_failures.moc"
