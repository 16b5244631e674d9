// 我的设置's pages and the raw-data import tab in the main window offscreen: the page order, the
// opener and the page change, the import jump, the import with its progress and its refusals,
// the tidy-up of repeated names, and the rights that govern both buttons.

#include "ImportSheets.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Tmain.h"
#include "customers/console/CustomerConsole.h"
#include "exchange/import/ExcelImportPage.h"
#include "exchange/import/ImportProgress.h"
#include "exchange/import/ImportRunRecord.h"
#include "exchange/import/ImportTexts.h"
#include "exchange/import/RawDataImport.h"
#include "exchange/import/Texcelcust.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/excel/WorkbookFixtures.h"
#include "platform/ui/OffWindowThread.h"
#include "support/Builders.h"
#include "support/ChildProcess.h"
#include "support/GuiTestBase.h"
#include "support/ModalDialogs.h"
#include "support/RefuseWrites.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <csignal>
#include <functional>
#include <memory>
#include <optional>

namespace tst_import_page {

using namespace orb;
using namespace orb::test;

namespace {

const QString zhang = QStringLiteral("张三");

// Calls `painted` at every paint of the widget.
class PaintCounter : public QObject {
public:
    PaintCounter(QWidget* widget, std::function<void()> painted) : painted_(std::move(painted))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted_();
        return false;
    }

private:
    std::function<void()> painted_;
};

struct PageFixture {
    explicit PageFixture(const QStringList& rights = allRights())
    {
        QVERIFY(gui.login(QStringLiteral("zhang"), QStringLiteral("pw"), rights, zhang));
    }
    Tmain& main() { return gui.mainWindow(); }
    Database& db() { return gui.database().db(); }
    ExcelImportPage& page() { return *main().findChild<ExcelImportPage*>(QStringLiteral("ExcelImportPage")); }
    void openSettings() { main().findChild<QToolButton*>(QStringLiteral("SpeedButton99"))->click(); }
    void fillChoices()
    {
        for (const char* name : {"ListBox1", "ListBox2"})
            main().findChild<QListWidget*>(QLatin1String(name))->addItem(QStringLiteral("客户全称"));
        page().Edit178->setText(QStringLiteral("客户全称  "));
    }
    bool choicesEmpty()
    {
        return main().findChild<QListWidget*>(QStringLiteral("ListBox1"))->count() == 0
            && page().ListBox2->count() == 0 && page().Edit178->text().isEmpty();
    }
    qint64 rows() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM material")).toLongLong(); }

    GuiTestBase gui;
};

} // namespace

class TestImportPage : public QObject {
    Q_OBJECT

private slots:
    void init() { MessageBox::clearShown(); }
    void pagesAndPageChange();
    void importJump();
    void importWithProgress();
    void barShowsAllOnlyWhenAllIsDone_data();
    void barShowsAllOnlyWhenAllIsDone();
    void neverEndedImportToldAtLoginOnce();
    void neverEndedImportToldOnThePage();
    void goOnOfferedWhileTheFileIsThere_data();
    void goOnOfferedWhileTheFileIsThere();
    void goOnOfferedForTheSameFileOnly_data();
    void goOnOfferedForTheSameFileOnly();
    void rowBelongsToItsFile_data();
    void rowBelongsToItsFile();
    void stoppedImportGoesOnFromTheFirstRowNotWritten_data();
    void stoppedImportGoesOnFromTheFirstRowNotWritten();
    void recordOfARowLeftUnusedIsToldAgain_data();
    void recordOfARowLeftUnusedIsToldAgain();
    void toldRowWhoseRecordIsGoneGoesBackToRow2();
    void importThatWritesNothingKeepsItsRow();
    void toldRowIsCheckedWhateverBroughtItBack_data();
    void toldRowIsCheckedWhateverBroughtItBack();
    void easyWayOutWhereTidyUpIsSeen_data();
    void easyWayOutWhereTidyUpIsSeen();
    void aReaderKilledAfterRowsWereWrittenSaysWhereToGoOn_data();
    void aReaderKilledAfterRowsWereWrittenSaysWhereToGoOn();
    void toldRowIsTakenForTheSameBytesOnly_data();
    void toldRowIsTakenForTheSameBytesOnly();
    void windowTurnsWhileImporting();
    void chosenThroughTheChooser();
    void refusedImports();
    void failureAfterParts();
    void tidyUp();
    void barAndDialogShowOneFigure();
    void stopIsAskedFirst();
    void stopButtonStopsTheImport_data();
    void stopButtonStopsTheImport();
    void theStopQuestionHoldsTheImport_data();
    void theStopQuestionHoldsTheImport();
    void aStopWaitsForAServerThatAnswers();
    void withoutRights();
    void screenshots();

private:
    QTemporaryDir dir_;
};

void TestImportPage::pagesAndPageChange()
{
    PageFixture f;
    QTabWidget* pages = f.main().PageControl11;
    QStringList captions;
    for (int i = 0; i < pages->count(); ++i)
        captions.append(pages->tabText(i));
    QCOMPARE(captions, (QStringList{"密码设置", "客户跟踪曲线", "联系常用语", "Office 主图片", "EXCEL导入数据",
                                    "提醒管理", "自动拨号设置", "其它"}));
    QVERIFY(pages->widget(3)->isAncestorOf(f.main().Edit11));
    QCOMPARE(f.page().PageControl2->tabText(0), QStringLiteral("  客户资料导入  "));
    QCOMPARE(f.page().PageControl2->tabText(1), QStringLiteral("  原始资料导入  "));
    QVERIFY(f.page().ListBox2->isHidden());
    QVERIFY(f.page().Panel67->isHidden());
    QVERIFY(f.page().RadioButton34->isChecked());
    QVERIFY(f.page().RadioButton50->isChecked());
    QCOMPARE(f.page().Edit177->text(), QStringLiteral("客户全称  地区  行业  联系人  职务  电话  传真  EMAIL  邮编  地址  网址  简介"));

    // The opener shows page 0 without the page work: the choices stay.
    pages->setCurrentIndex(2);
    f.fillChoices();
    f.openSettings();
    QCOMPARE(f.main().panelInFront(), f.main().ScrollBox34);
    QCOMPARE(pages->currentIndex(), 0);
    QVERIFY(!f.choicesEmpty());
    pages->setCurrentIndex(4);
    QVERIFY(f.choicesEmpty());
}

void TestImportPage::importJump()
{
    PageFixture f;
    f.page().PageControl2->setCurrentIndex(1);
    f.fillChoices();
    f.main().findChild<QToolButton*>(QStringLiteral("SpeedButton_a2"))->click();
    f.gui.modules().customerConsole->SpeedButton347->click();
    QCOMPARE(f.main().panelInFront(), f.main().ScrollBox34);
    QCOMPARE(f.main().PageControl11->currentIndex(), 4);
    QCOMPARE(f.page().PageControl2->currentIndex(), 0);
    QVERIFY(f.choicesEmpty());
}

void TestImportPage::importWithProgress()
{
    PageFixture f;
    const QString path = dir_.filePath(QStringLiteral("rows.xlsx"));
    QList<QStringList> sheet{RawDataImport::templateCaptions()};
    for (int r = 0; r < 30; ++r)
        sheet.append({QStringLiteral("公司%1").arg(r), QStringLiteral("杭州")});
    sheet.append({QString(), QStringLiteral("无名")});
    writeSheet(path, sheet);
    const QString caption = f.main().windowTitle();
    f.page().Edit141->setText(path);
    f.page().RadioButton51->setChecked(true);
    // What the import shows while it runs.
    bool modalDialog = false;
    QString busyCaption;
    bool panelShown = false;
    QTimer::singleShot(0, &f.main(), [&] {
        const auto* dialog = f.main().findChild<QProgressDialog*>(QStringLiteral("ImportProgressDialog"));
        modalDialog = dialog && dialog->isVisible() && dialog->windowModality() == Qt::WindowModal
            && dialog->findChildren<QPushButton*>().size() == 1
            && dialog->findChild<QPushButton*>(QStringLiteral("ImportStopButton"))->text() == QStringLiteral("停止")
            && dialog->windowTitle() == QStringLiteral("正在导入数据......");
        busyCaption = f.main().windowTitle();
        panelShown = !f.page().Panel67->isHidden();
    });
    f.page().SpeedButton254->click();
    QCOMPARE(lastMessage(), QStringLiteral("数据导入完毕。\n已写入 30 行，跳过 1 行（没有客户全称）。"));
    QVERIFY(modalDialog);
    QCOMPARE(busyCaption, caption + QStringLiteral("----正在导入数据......"));
    QVERIFY(panelShown);
    QCOMPARE(f.main().windowTitle(), caption);
    QVERIFY(f.page().Panel67->isHidden());
    QCOMPARE(f.rows(), 30);
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM material WHERE devpman = ? AND xsdb = ?"),
                           {QStringLiteral("共享"), zhang}).toInt(), 30);
}

void TestImportPage::barShowsAllOnlyWhenAllIsDone_data()
{
    QTest::addColumn<bool>("writing");
    QTest::addColumn<qint64>("done");  // rows written, or thousandths of the file checked
    QTest::addColumn<qint64>("total"); // rows to write (the check: 1000)
    QTest::addColumn<int>("bar");
    QTest::newRow("check begun") << false << qint64(0) << qint64(1000) << 0;
    QTest::newRow("check of 45.9 %") << false << qint64(459) << qint64(1000) << 45;
    QTest::newRow("check but for the last rows") << false << qint64(999) << qint64(1000) << 99;
    QTest::newRow("checked") << false << qint64(1000) << qint64(1000) << 100;
    QTest::newRow("2 of 31") << true << qint64(2) << qint64(31) << 6;
    QTest::newRow("one row short of 200 000") << true << qint64(199999) << qint64(200000) << 99;
    QTest::newRow("every row") << true << qint64(200000) << qint64(200000) << 100;
    QTest::newRow("no rows") << true << qint64(0) << qint64(0) << 0;
}

// The bar rounds down: 100 % is every row written (or the whole file checked), never 99.5 %.
void TestImportPage::barShowsAllOnlyWhenAllIsDone()
{
    QFETCH(bool, writing);
    QFETCH(qint64, done);
    QFETCH(qint64, total);
    QFETCH(int, bar);
    ImportCount count;
    if (writing) {
        count.stage = ImportCount::Stage::Writing;
        count.rows = total;
        count.written = done;
        count.permille = 1000;
    } else {
        count.permille = int(done);
    }
    QCOMPARE(ImportProgress::barValue(count), bar);
    QCOMPARE(ImportProgress::percent(done, total), bar);
}

// A record a killed program left (its lock held by nobody): the user's own import. With a stamp,
// as this program leaves it (the import from row 2); without one, as an older program left it.
void addNeverEnded(Database& db, qint64 userId, const QString& file, qint64 written, int nextRow,
                   ImportTag tag = ImportTag::RawData, const std::optional<ImportFileStamp>& stamp = {})
{
    const qint64 runId = addRow(db, QStringLiteral("importrun"),
                                {{QStringLiteral("userID"), userId}, {QStringLiteral("kind"), int(tag)},
                                 {QStringLiteral("filename"), file}, {QStringLiteral("written"), written},
                                 {QStringLiteral("nextrow"), nextRow}, {QStringLiteral("lockkey"), 4242 + nextRow}});
    // An ended import's row under this number goes, as the program's own record sweeps it.
    db.exec(QStringLiteral("DELETE FROM importstamp WHERE runID = ?"), {runId});
    if (stamp)
        addRow(db, QStringLiteral("importstamp"),
               {{QStringLiteral("runID"), runId}, {QStringLiteral("lockkey"), 4242 + nextRow},
                {QStringLiteral("firstrow"), 2}, {QStringLiteral("filesize"), QString::number(stamp->size)},
                {QStringLiteral("filetime"), QString::number(stamp->modifiedMs)},
                {QStringLiteral("machine"), stamp->machine}, {QStringLiteral("digest"), QString::fromLatin1(stamp->digest)}});
}

// Every right, but 数据删重 without `tidyUp`.
QStringList rightsWithTidyUp(bool tidyUp)
{
    QStringList rights = allRights();
    if (!tidyUp)
        rights.removeAll(QStringLiteral("aa14"));
    return rights;
}

// The controls of one import's tab.
struct ImportTabControls {
    QLineEdit* file;
    QSpinBox* firstRow;
    QToolButton* import;
    QToolButton* browse;
};

ImportTabControls tabControls(ExcelImportPage& page, ImportTag tag)
{
    if (tag == ImportTag::Customers)
        return {page.Edit109, page.SpinEditFirstRow1, page.SpeedButton252, page.SpeedButton35};
    return {page.Edit141, page.SpinEditFirstRow2, page.SpeedButton254, page.SpeedButton36};
}

// Row 1 the import's captions, rows 2 … lastRow named 公司r.
void writeNamedList(const QString& path, ImportTag tag, int lastRow)
{
    writeNamedRows(path, importTemplateCaptions(tag), lastRow);
}

// writeNamedList's list saved again with 100 rows on top: 新公司1 … 新公司100, then 公司2 … 公司lastRow.
void writeWithRowsOnTop(const QString& path, int lastRow)
{
    QList<QStringList> sheet{importTemplateCaptions(ImportTag::RawData)};
    for (int k = 1; k <= 100; ++k)
        sheet.append({QStringLiteral("新公司%1").arg(k)});
    for (int r = 2; r <= lastRow; ++r)
        sheet.append({QStringLiteral("公司%1").arg(r)});
    writeSheet(path, sheet);
}

// The names the import wrote, each with how often.
QMap<QString, int> namesWritten(Database& db, ImportTag tag)
{
    QMap<QString, int> out;
    orb::QueryRows q = db.query(QStringLiteral("SELECT namefull FROM %1").arg(importedTable(tag)));
    while (q.next())
        ++out[q.value(0).toString()];
    return out;
}

// Each of rows first … lastRow of writeNamedList's list once.
QMap<QString, int> namedRowsOnce(int first, int lastRow)
{
    QMap<QString, int> out;
    for (int r = first; r <= lastRow; ++r)
        out.insert(QStringLiteral("公司%1").arg(r), 1);
    return out;
}

qint64 recordsLeft(Database& db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM importrun")).toLongLong();
}

// The tab of `tag` with writeNamedList's list of `lastRow` rows saved at `path` and typed in.
ImportTabControls tabWithList(PageFixture& f, ImportTag tag, const QString& path, int lastRow)
{
    const ImportTabControls tab = tabControls(f.page(), tag);
    writeNamedList(path, tag, lastRow);
    tab.file->setText(path);
    return tab;
}

// 导入数据 pressed again after a stop that left `stays` rows of writeNamedList's list written and
// the row after them in the box: the rest is written, each row once, the box goes back to 2, no
// record is left, and the page shown then tells nothing.
void goOnAfterAStop(PageFixture& f, ImportTag tag, qint64 stays, int lastRow)
{
    const ImportTabControls tab = tabControls(f.page(), tag);
    MessageBox::clearShown();
    tab.import->click();
    f.page().tellNeverEndedImports();
    QCOMPARE(textsShown(), QStringList{QStringLiteral("数据导入完毕。\n从第 %1 行起已写入 %2 行。")
                                           .arg(stays + 2)
                                           .arg(lastRow - 1 - stays)});
    QCOMPARE(namesWritten(f.db(), tag), namedRowsOnce(2, lastRow));
    QCOMPARE(tab.firstRow->value(), 2);
    QCOMPARE(recordsLeft(f.db()), 0);
}

// A raw-data list of rows 2 … 3001 written at `path` and imported from the tab, stopped half-way
// by a refused row while the import's record is refused its delete too (as a full disk refuses
// both): the record stays, with the row in the box. The database is mended afterwards. Returns
// the rows written.
qint64 stopLeavingTheRecord(PageFixture& f, const ImportTabControls& tab, const QString& path)
{
    writeNamedList(path, ImportTag::RawData, 3001);
    tab.file->setText(path);
    refuseWrites(f.db(), QStringLiteral("material"), QStringLiteral("INSERT"), QStringLiteral("NEW.namefull = '公司2900'"));
    refuseWrites(f.db(), QStringLiteral("importrun"), QStringLiteral("DELETE"));
    tab.import->click();
    allowWrites(f.db(), QStringLiteral("material"), QStringLiteral("INSERT"));
    allowWrites(f.db(), QStringLiteral("importrun"), QStringLiteral("DELETE"));
    return f.rows();
}

// The login tells the user of his import a killed program left, once: the import page says it
// no more. A colleague's stays for the colleague.
void TestImportPage::neverEndedImportToldAtLoginOnce()
{
    GuiTestBase gui;
    Database& db = gui.database().db();
    const qint64 me = addUser(db, QStringLiteral("zhang"), QStringLiteral("pw"), zhang, allRights());
    const qint64 colleague = addUser(db, QStringLiteral("li"), QStringLiteral("pw"), QStringLiteral("李四"), allRights());
    addNeverEnded(db, me, QStringLiteral("/资料/名单.xlsx"), 58911, 58913);
    addNeverEnded(db, colleague, QStringLiteral("/资料/李四的名单.xlsx"), 10, 12);
    MessageBox::clearShown();
    QVERIFY(gui.login(QStringLiteral("zhang"), QStringLiteral("pw")));
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(lastMessage(), QStringLiteral("上次的原始资料导入没有结束，程序在导入时中断了。\n文件：/资料/名单.xlsx\n"
                                           "第 58913 行之前的 58911 行已经写入，从第 58913 行起都没有写入；"
                                           "请从第 58913 行起再导入，以免重复写入。"));
    QCOMPARE(recordsLeft(db), 1);
    // The page, opened afterwards, tells only what has come since.
    addNeverEnded(db, me, QStringLiteral("/资料/第二份.xlsx"), 7, 9);
    gui.mainWindow().findChild<QToolButton*>(QStringLiteral("SpeedButton99"))->click();
    gui.mainWindow().PageControl11->setCurrentIndex(4);
    QTRY_COMPARE(MessageBox::shown().size(), 2);
    QVERIFY2(lastMessage().contains(QStringLiteral("/资料/第二份.xlsx")) && !lastMessage().contains(QStringLiteral("名单")),
             qPrintable(lastMessage()));
    QCOMPARE(recordsLeft(db), 1);
}

// The page tells a never-ended import when it opens, once; the same user's import that still
// runs in another program (its lock held there) is not told, and its record stays.
void TestImportPage::neverEndedImportToldOnThePage()
{
    PageFixture f;
    const qint64 me = f.gui.context().session().userId();
    QVERIFY(me > 0);
    const std::unique_ptr<Database> other = f.gui.database().openAnother();
    const QString writing = QStringLiteral("/资料/正在写.xlsx");
    ImportRunRecord running(*other, {me, ImportTag::Customers}, writing, 2, fileStampOf(writing));
    {
        Transaction part(*other);
        running.partWritten(400, 402);
        part.commit();
    }
    addNeverEnded(f.db(), me, QStringLiteral("/资料/名单.xlsx"), 1200, 1205);
    MessageBox::clearShown();
    f.openSettings();
    f.main().PageControl11->setCurrentIndex(4);
    QTRY_COMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(lastMessage(), neverEndedImportsMessage({{ImportTag::RawData, QStringLiteral("/资料/名单.xlsx"), 1200, 1205}}));
    QCOMPARE(recordsLeft(f.db()), 1);
    // Opened again, by the customer console's jump this time: only the import that ended since.
    addNeverEnded(f.db(), me, QStringLiteral("/资料/第二份.xlsx"), 7, 9);
    f.main().PageControl11->setCurrentIndex(0);
    f.main().findChild<QToolButton*>(QStringLiteral("SpeedButton_a2"))->click();
    f.gui.modules().customerConsole->SpeedButton347->click();
    QTRY_COMPARE(MessageBox::shown().size(), 2);
    QVERIFY2(lastMessage().contains(QStringLiteral("/资料/第二份.xlsx")) && !lastMessage().contains(QStringLiteral("名单"))
                 && !lastMessage().contains(QStringLiteral("正在写")),
             qPrintable(lastMessage()));
    QCOMPARE(recordsLeft(f.db()), 1);
    running.end();
    QCOMPARE(recordsLeft(f.db()), 0);
}

void TestImportPage::goOnOfferedWhileTheFileIsThere_data()
{
    importTagRows();
}

// Where the file of a never-ended import is still there, its telling asks to go on with it. No
// leaves the page as it was; Yes brings the import's tab up with the file and the told row, and
// 导入数据 writes the rows from that row on, says so, and begins at row 2 again afterwards.
void TestImportPage::goOnOfferedWhileTheFileIsThere()
{
    QFETCH(ImportTag, tag);
    PageFixture f;
    const bool customers = tag == ImportTag::Customers;
    const ImportTabControls tab = tabControls(f.page(), tag);
    QLineEdit* const file = tab.file;
    QSpinBox* const firstRow = tab.firstRow;
    QToolButton* const import = tab.import;
    const QString table = importedTable(tag);
    const QString path = dir_.filePath(QStringLiteral("goon%1.xlsx").arg(int(tag)));
    writeNamedList(path, tag, 11);
    const qint64 me = f.gui.context().session().userId();
    const NeverEndedImport told{tag, path, 3, 5};
    const QString asked = neverEndedImportsMessage({told}) + QStringLiteral("\n\n") + goOnQuestion(told);

    addNeverEnded(f.db(), me, path, 3, 5, tag, fileStampOf(path));
    MessageBox::queueAnswer(MessageBox::Answer::No);
    f.page().tellNeverEndedImports();
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().last().icon, MessageBox::Icon::Question);
    QCOMPARE(lastMessage(), asked);
    QVERIFY(file->text().isEmpty());
    QCOMPARE(firstRow->value(), 2);
    QCOMPARE(recordsLeft(f.db()), 0);

    addNeverEnded(f.db(), me, path, 3, 5, tag, fileStampOf(path));
    MessageBox::clearShown();
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    f.page().tellNeverEndedImports();
    QCOMPARE(lastMessage(), asked);
    QCOMPARE(f.main().panelInFront(), f.main().ScrollBox34);
    QCOMPARE(f.main().PageControl11->currentIndex(), 4);
    QCOMPARE(f.page().PageControl2->currentIndex(), customers ? 0 : 1);
    QCOMPARE(file->text(), path);
    QCOMPARE(firstRow->value(), 5);

    import->click();
    QCOMPARE(lastMessage(), QStringLiteral("数据导入完毕。\n从第 5 行起已写入 7 行。"));
    QStringList names;
    orb::QueryRows q = f.db().query(QStringLiteral("SELECT namefull FROM %1 ORDER BY namefull").arg(table));
    while (q.next())
        names.append(q.value(0).toString());
    QStringList expected;
    for (int r = 5; r <= 11; ++r)
        expected.append(QStringLiteral("公司%1").arg(r));
    expected.sort();
    QCOMPARE(names, expected);
    QCOMPARE(firstRow->value(), 2);
    QCOMPARE(recordsLeft(f.db()), 0);
    // Another file picked with ... is read from its start.
    firstRow->setValue(9);
    FileDialog::queueFileName(path);
    tab.browse->click();
    QCOMPARE(firstRow->value(), 2);
}

void TestImportPage::goOnOfferedForTheSameFileOnly_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<ImportFileNow>("now"); // Same: offered
    QTest::addColumn<QString>("why");
    const QString changed = QStringLiteral("文件在上次导入之后改过");
    const QString notHere = QStringLiteral("文件不在这台电脑上原来的位置");
    QTest::newRow("the same file") << QString() << ImportFileNow::Same << QString();
    QTest::newRow("saved again with other rows") << QStringLiteral("rewritten") << ImportFileNow::Changed << changed;
    QTest::newRow("saved again, same size") << QStringLiteral("same size") << ImportFileNow::Changed << changed;
    QTest::newRow("only touched") << QStringLiteral("touched") << ImportFileNow::Same << QString();
    QTest::newRow("read on another machine") << QStringLiteral("elsewhere") << ImportFileNow::NotHere << notHere;
    QTest::newRow("not there any more") << QStringLiteral("gone") << ImportFileNow::NotHere << notHere;
}

// Going on is offered for the very bytes the import read, on the machine that read it: a file
// only touched since is offered; a file saved again (also at its old size), or a record made on
// another machine of the team, is told with the rows written, why going on is not offered and
// what to do, without a row to go on from, and the page stays as it was.
void TestImportPage::goOnOfferedForTheSameFileOnly()
{
    QFETCH(QString, change);
    QFETCH(ImportFileNow, now);
    QFETCH(QString, why);
    PageFixture f;
    const QString path = dir_.filePath(QStringLiteral("same.xlsx"));
    writeNamedList(path, ImportTag::RawData, 11);
    ImportFileStamp stamp = fileStampOf(path);
    if (change == QLatin1String("rewritten")) {
        writeNamedList(path, ImportTag::RawData, 14);
    } else if (change == QLatin1String("same size")) {
        // One name's digit changed in place: the same size, other rows.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        const qsizetype at = bytes.lastIndexOf('1');
        QVERIFY(at >= 0);
        bytes[at] = '7';
        QVERIFY(file.seek(0));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();
        QCOMPARE(QFileInfo(path).size(), stamp.size);
    } else if (change == QLatin1String("touched")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::fromMSecsSinceEpoch(stamp.modifiedMs + 2000), QFileDevice::FileModificationTime));
    } else if (change == QLatin1String("elsewhere")) {
        stamp.machine = QStringLiteral("另一台电脑/0123456789abcdef");
    } else if (change == QLatin1String("gone")) {
        QVERIFY(QFile::remove(path));
    }
    addNeverEnded(f.db(), f.gui.context().session().userId(), path, 3, 5, ImportTag::RawData, stamp);
    const NeverEndedImport told{ImportTag::RawData, path, 3, 5};
    MessageBox::clearShown();
    if (now == ImportFileNow::Same)
        MessageBox::queueAnswer(MessageBox::Answer::No);
    f.page().tellNeverEndedImports();
    QCOMPARE(MessageBox::shown().size(), 1);
    if (now == ImportFileNow::Same) {
        QCOMPARE(MessageBox::shown().last().icon, MessageBox::Icon::Question);
        QCOMPARE(lastMessage(), neverEndedImportsMessage({told}) + QStringLiteral("\n\n") + goOnQuestion(told));
    } else {
        // Which rows are written, why not, and what to do: no row to go on from.
        QCOMPARE(MessageBox::shown().last().icon, MessageBox::Icon::Information);
        QCOMPARE(lastMessage(), goOnRefusedMessage(told, now) + importTidyUpAdvice());
        QVERIFY2(lastMessage().contains(QStringLiteral("第 5 行之前的 3 行已经写入，从第 5 行起都没有写入。"))
                     && lastMessage().contains(why) && lastMessage().contains(importFileChangedAdvice())
                     && !lastMessage().contains(QStringLiteral("请从第 5 行起")),
                 qPrintable(lastMessage()));
    }
    QVERIFY(f.page().Edit141->text().isEmpty());
    QCOMPARE(f.page().SpinEditFirstRow2->value(), 2);
    QCOMPARE(recordsLeft(f.db()), 0);
}

void TestImportPage::rowBelongsToItsFile_data()
{
    importTagRows();
}

// A row set for one file (here the told row 4) goes back to 2 as soon as another file's path is
// typed, as when one is picked; a row set after the file holds.
void TestImportPage::rowBelongsToItsFile()
{
    QFETCH(ImportTag, tag);
    PageFixture f;
    const ImportTabControls tab = tabControls(f.page(), tag);
    const QString first = dir_.filePath(QStringLiteral("first%1.xlsx").arg(int(tag)));
    const QString typed = dir_.filePath(QStringLiteral("typed%1.xlsx").arg(int(tag)));
    writeNamedList(first, tag, 9);
    writeNamedList(typed, tag, 7);
    tab.file->setText(first);
    tab.firstRow->setValue(4);
    tab.file->selectAll();
    QTest::keyClicks(tab.file, typed);
    QCOMPARE(tab.file->text(), typed);
    QCOMPARE(tab.firstRow->value(), 2);
    tab.import->click();
    QCOMPARE(lastMessage(), QStringLiteral("数据导入完毕。\n已写入 6 行。"));
    QCOMPARE(namesWritten(f.db(), tag), namedRowsOnce(2, 7));

    // Typed first, then the row: the import begins there.
    tab.file->clear();
    QTest::keyClicks(tab.file, first);
    tab.firstRow->setValue(8);
    tab.import->click();
    QCOMPARE(lastMessage(), QStringLiteral("数据导入完毕。\n从第 8 行起已写入 2 行。"));
    QMap<QString, int> expected = namedRowsOnce(2, 7);
    expected.insert(namedRowsOnce(8, 9));
    QCOMPARE(namesWritten(f.db(), tag), expected);
    QCOMPARE(tab.firstRow->value(), 2);
}

void TestImportPage::stoppedImportGoesOnFromTheFirstRowNotWritten_data()
{
    QTest::addColumn<ImportTag>("tag");
    QTest::addColumn<bool>("recordStays"); // its delete refused at the stop too
    for (const auto& [name, tag] : {std::pair{"原始资料", ImportTag::RawData}, std::pair{"客户资料", ImportTag::Customers}}) {
        QTest::newRow(name) << tag << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, its record left").arg(QString::fromUtf8(name)))) << tag << true;
    }
}

// An import that stops part-way (the database refuses a row) leaves the row box at the first
// row it did not write, and 导入数据 pressed again once the cause is gone writes the rest: every
// row of the file once. Where the database refused the delete of the import's record at the
// same moment (a full disk), the box's row goes with that record: the page shown again tells
// nothing of the import, and going on retires the record. Shown again afterwards, the page tells
// nothing, and no record is left.
void TestImportPage::stoppedImportGoesOnFromTheFirstRowNotWritten()
{
    QFETCH(ImportTag, tag);
    QFETCH(bool, recordStays);
    PageFixture f;
    const QString table = importedTable(tag);
    constexpr int lastRow = 3001;
    const ImportTabControls tab = tabWithList(f, tag, dir_.filePath(QStringLiteral("stops%1.xlsx").arg(int(tag))), lastRow);
    refuseWrites(f.db(), table, QStringLiteral("INSERT"), QStringLiteral("NEW.namefull = '公司2900'"),
                 QStringLiteral("no room for 公司2900"));
    if (recordStays)
        refuseWrites(f.db(), QStringLiteral("importrun"), QStringLiteral("DELETE"));
    tab.import->click();
    const qint64 stays = f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong();
    QVERIFY2(stays > 0 && stays < 2899, qPrintable(QString::number(stays)));
    QCOMPARE(lastMessage().section(QLatin1Char('\n'), 0, 0), importStoppedMessage(stays, int(stays) + 2));
    QCOMPARE(tab.firstRow->value(), int(stays) + 2);
    QCOMPARE(recordsLeft(f.db()), recordStays ? 1 : 0);

    allowWrites(f.db(), table, QStringLiteral("INSERT"));
    if (recordStays)
        allowWrites(f.db(), QStringLiteral("importrun"), QStringLiteral("DELETE"));
    MessageBox::clearShown();
    f.page().tellNeverEndedImports();
    QCOMPARE(textsShown(), QStringList());
    goOnAfterAStop(f, tag, stays, lastRow);
}

void TestImportPage::recordOfARowLeftUnusedIsToldAgain_data()
{
    QTest::addColumn<bool>("goOn"); // at the second offer; else declined
    QTest::addColumn<bool>("markedLater"); // the database refuses the stop's mark at the stop
    QTest::newRow("gone on from at the second offer") << true << false;
    QTest::newRow("declined at the second offer") << false << false;
    QTest::newRow("declined, the stop marked at the next look") << false << true;
}

// A stop whose record stayed, as above, and the box's row left unused: another file's path typed.
// The record is told the next time the page shows, as the stop the user was told of, with the
// offer to go on with its list (where the database refused to mark the stop so at the stop, the
// look marks it first). 是 puts the row in the box again; left unused once more (another path
// typed), the same stop is offered at the next look. Going on from it then writes every row of
// the list once; declining it ends it. Either way no record is left, and nothing is told again.
void TestImportPage::recordOfARowLeftUnusedIsToldAgain()
{
    QFETCH(bool, goOn);
    QFETCH(bool, markedLater);
    PageFixture f;
    const ImportTabControls tab = tabControls(f.page(), ImportTag::RawData);
    const QString path = dir_.filePath(QStringLiteral("unused.xlsx"));
    if (markedLater)
        refuseWrites(f.db(), QStringLiteral("importstop"), QStringLiteral("INSERT"));
    const qint64 stays = stopLeavingTheRecord(f, tab, path);
    if (markedLater) {
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM importstop")).toLongLong(), 0);
        allowWrites(f.db(), QStringLiteral("importstop"), QStringLiteral("INSERT"));
    }
    QVERIFY(stays > 0);
    tab.file->selectAll();
    QTest::keyClicks(tab.file, dir_.filePath(QStringLiteral("another.xlsx")));
    QCOMPARE(tab.firstRow->value(), 2);

    const int row = int(stays) + 2;
    NeverEndedImport told{ImportTag::RawData, path, stays, row};
    told.stop = ImportStop::Told;
    const QString offer = neverEndedImportsMessage({told}) + QStringLiteral("\n\n") + goOnQuestion(told);
    QVERIFY2(offer.startsWith(QStringLiteral("上次的原始资料导入没有结束，它中途停止了，停止时已经告诉过你原因。")), qPrintable(offer));
    for (const bool second : {false, true}) {
        MessageBox::clearShown();
        MessageBox::queueAnswer(second && !goOn ? MessageBox::Answer::No : MessageBox::Answer::Yes);
        f.page().tellNeverEndedImports();
        QCOMPARE(textsShown(), QStringList{offer});
        if (second && !goOn)
            break;
        QCOMPARE(tab.file->text(), path);
        QCOMPARE(tab.firstRow->value(), row);
        if (second)
            break;
        tab.file->selectAll();
        QTest::keyClicks(tab.file, dir_.filePath(QStringLiteral("another.xlsx")));
        QCOMPARE(tab.firstRow->value(), 2);
    }
    if (goOn) {
        MessageBox::clearShown();
        tab.import->click();
        QCOMPARE(textsShown(), QStringList{QStringLiteral("数据导入完毕。\n从第 %1 行起已写入 %2 行。").arg(row).arg(3001 - row + 1)});
        QCOMPARE(namesWritten(f.db(), ImportTag::RawData), namedRowsOnce(2, 3001));
    } else {
        QCOMPARE(f.rows(), stays);
    }
    QCOMPARE(recordsLeft(f.db()), 0);
    MessageBox::clearShown();
    f.page().tellNeverEndedImports();
    QCOMPARE(textsShown(), QStringList());
}

// A stop whose record stayed, as above, its row left in the box; the user's other login is told
// of it and declines it. 导入数据 from the row then writes nothing, says that the rows from it on
// may have been written and what to do, and puts the box back at row 2: pressed again, it no
// longer looks for that record. The user, who knows his other login wrote nothing, types the
// row again: every row of the list once.
void TestImportPage::toldRowWhoseRecordIsGoneGoesBackToRow2()
{
    PageFixture f;
    const ImportTabControls tab = tabControls(f.page(), ImportTag::RawData);
    const QString path = dir_.filePath(QStringLiteral("gone.xlsx"));
    const qint64 stays = stopLeavingTheRecord(f, tab, path);
    const int row = int(stays) + 2;
    QCOMPARE(tab.firstRow->value(), row);

    const std::unique_ptr<Database> otherLogin = f.gui.database().openAnother();
    const QList<NeverEndedImport> told = takeNeverEndedImports(*otherLogin, f.gui.context().session().userId());
    QCOMPARE(told.size(), 1);
    QVERIFY(retireNeverEndedImport(*otherLogin, told.first().record));

    MessageBox::clearShown();
    tab.import->click();
    QCOMPARE(textsShown(), QStringList{importToldRecordGoneMessage(row) + importTidyUpAdvice()});
    QCOMPARE(f.rows(), stays);
    QCOMPARE(tab.firstRow->value(), 2);
    tab.firstRow->setValue(row);
    MessageBox::clearShown();
    tab.import->click();
    QCOMPARE(textsShown(), QStringList{QStringLiteral("数据导入完毕。\n从第 %1 行起已写入 %2 行。").arg(row).arg(3001 - row + 1)});
    QCOMPARE(namesWritten(f.db(), ImportTag::RawData), namedRowsOnce(2, 3001));
    QCOMPARE(recordsLeft(f.db()), 0);
}

void TestImportPage::toldRowIsTakenForTheSameBytesOnly_data()
{
    QTest::addColumn<bool>("offered"); // the row told by an offer at the next login; else by the stop itself
    QTest::addColumn<QString>("change");
    QTest::newRow("offer, then saved again with 100 rows on top") << true << QStringLiteral("rows on top");
    QTest::newRow("offer of a list only touched") << true << QStringLiteral("touched");
    QTest::newRow("stop, then saved again with 100 rows on top") << false << QStringLiteral("rows on top");
    QTest::newRow("stop, the same list picked again") << false << QStringLiteral("picked again");
}

// A row the program put in the box, after a stop or by an offer, belongs to the list's bytes
// then. 导入数据 takes it for the same bytes only (a list only touched is the same list, and
// picking it again with ... keeps the row): every row of the list lands once. A list saved again
// with other rows is refused with nothing written, and the box goes back to 2.
void TestImportPage::toldRowIsTakenForTheSameBytesOnly()
{
    QFETCH(bool, offered);
    QFETCH(QString, change);
    PageFixture f;
    const ImportTabControls tab = tabControls(f.page(), ImportTag::RawData);
    const QString path = dir_.filePath(QStringLiteral("told.xlsx"));
    constexpr int lastRow = 3001;
    writeNamedList(path, ImportTag::RawData, lastRow);
    tab.file->setText(path);
    refuseWrites(f.db(), QStringLiteral("material"), QStringLiteral("INSERT"), QStringLiteral("NEW.namefull = '公司2900'"),
                 QStringLiteral("no room for 公司2900"));
    tab.import->click();
    allowWrites(f.db(), QStringLiteral("material"), QStringLiteral("INSERT"));
    const qint64 stays = f.rows();
    QVERIFY2(stays > 0 && stays < 2899, qPrintable(QString::number(stays)));
    const int told = int(stays) + 2;
    QCOMPARE(tab.firstRow->value(), told);
    // A new time, the same bytes.
    const auto touched = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadWrite)
            && file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    };
    if (offered) {
        // The program ended there (its record left, as a killed one leaves it); the next login
        // offers to go on.
        addNeverEnded(f.db(), f.gui.context().session().userId(), path, stays, told, ImportTag::RawData,
                      fileStampOf(path));
        tab.file->clear();
        tab.firstRow->setValue(2);
        if (change == QLatin1String("touched"))
            QVERIFY(touched());
        MessageBox::clearShown();
        MessageBox::queueAnswer(MessageBox::Answer::Yes);
        f.page().tellNeverEndedImports();
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().last().icon, MessageBox::Icon::Question);
        QCOMPARE(tab.file->text(), path);
        QCOMPARE(tab.firstRow->value(), told);
    }
    if (change == QLatin1String("rows on top")) {
        writeWithRowsOnTop(path, lastRow);
    } else if (change == QLatin1String("picked again")) {
        FileDialog::queueFileName(path);
        tab.browse->click();
        QCOMPARE(tab.firstRow->value(), told);
    }

    tab.import->click();
    if (change == QLatin1String("rows on top")) {
        QCOMPARE(lastMessage(), importToldRowChangedMessage(told) + importTidyUpAdvice());
        QCOMPARE(namesWritten(f.db(), ImportTag::RawData), namedRowsOnce(2, told - 1));
        QCOMPARE(tab.firstRow->value(), 2);
        return;
    }
    QCOMPARE(lastMessage(), QStringLiteral("数据导入完毕。\n从第 %1 行起已写入 %2 行。").arg(told).arg(lastRow - told + 1));
    QCOMPARE(namesWritten(f.db(), ImportTag::RawData), namedRowsOnce(2, lastRow));
    QCOMPARE(tab.firstRow->value(), 2);
}

// An import that writes nothing (refused by the database at its first row, or asked to begin
// past the file's last row) keeps the row it was given, and is not called done; a file with its
// captions alone, from row 2, is done with no rows. The row is the user's own also where the box
// held a told row before (here after a stop) and the list has been saved again since: it is not
// checked, and the refusal leaves it in the box.
void TestImportPage::importThatWritesNothingKeepsItsRow()
{
    PageFixture f;
    const ImportTabControls tab = tabControls(f.page(), ImportTag::RawData);
    const QString path = dir_.filePath(QStringLiteral("nothing.xlsx"));
    writeNamedList(path, ImportTag::RawData, 3001);
    tab.file->setText(path);
    refuseInsert(f.db(), QStringLiteral("material"), QStringLiteral("namefull"), QStringLiteral("公司2900"));
    tab.import->click();
    allowWrites(f.db(), QStringLiteral("material"), QStringLiteral("INSERT"));
    const qint64 stays = f.rows();
    QCOMPARE(tab.firstRow->value(), int(stays) + 2);

    writeWithRowsOnTop(path, 3001);
    const int own = int(stays) + 12;
    tab.firstRow->setValue(own);
    refuseInsert(f.db(), QStringLiteral("material"), QStringLiteral("namefull"), QStringLiteral("公司%1").arg(own - 100));
    tab.import->click();
    QVERIFY2(lastMessage().contains(QStringLiteral("refused")), qPrintable(lastMessage()));
    QCOMPARE(f.rows(), stays);
    QCOMPARE(tab.firstRow->value(), own);
    allowWrites(f.db(), QStringLiteral("material"), QStringLiteral("INSERT"));

    tab.firstRow->setValue(5000);
    tab.import->click();
    QCOMPARE(lastMessage(), QStringLiteral("文件只到第 3101 行，从第 5000 行起没有可以导入的资料。\n没有导入任何数据。"));
    QCOMPARE(f.rows(), stays);
    QCOMPARE(tab.firstRow->value(), 5000);

    const QString captions = dir_.filePath(QStringLiteral("captions.xlsx"));
    writeNamedList(captions, ImportTag::RawData, 1);
    tab.file->clear();
    QTest::keyClicks(tab.file, captions);
    tab.import->click();
    QCOMPARE(lastMessage(), QStringLiteral("数据导入完毕。\n已写入 0 行。"));
    QCOMPARE(f.rows(), stays);
}

void TestImportPage::toldRowIsCheckedWhateverBroughtItBack_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a notch of the wheel up and one down") << QStringLiteral("wheel");
    QTest::newRow("another row typed, then the told one") << QStringLiteral("typed");
}

// After 是 the box holds the told row; the wheel, or the keyboard, takes it away and back. It is
// still the told row: the list, saved again with 100 rows on top, is refused with nothing
// written, and the box goes back to 2.
void TestImportPage::toldRowIsCheckedWhateverBroughtItBack()
{
    QFETCH(QString, how);
    PageFixture f;
    const ImportTabControls tab = tabControls(f.page(), ImportTag::RawData);
    const QString path = dir_.filePath(QStringLiteral("brought-back.xlsx"));
    constexpr int lastRow = 301;
    writeNamedList(path, ImportTag::RawData, lastRow);
    addNeverEnded(f.db(), f.gui.context().session().userId(), path, 100, 102, ImportTag::RawData, fileStampOf(path));
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    f.page().tellNeverEndedImports();
    QCOMPARE(tab.file->text(), path);
    QCOMPARE(tab.firstRow->value(), 102);

    if (how == QLatin1String("wheel")) {
        for (const int notch : {120, -120}) {
            const QPointF at(tab.firstRow->rect().center());
            QWheelEvent wheel(at, tab.firstRow->mapToGlobal(at), QPoint(), QPoint(0, notch), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(tab.firstRow, &wheel);
            QCOMPARE(tab.firstRow->value(), notch > 0 ? 103 : 102);
        }
    } else {
        QLineEdit* typed = tab.firstRow->findChild<QLineEdit*>();
        for (const QString& row : {QStringLiteral("57"), QStringLiteral("102")}) {
            typed->selectAll();
            QTest::keyClicks(typed, row);
            QCOMPARE(tab.firstRow->value(), row.toInt());
        }
    }
    writeWithRowsOnTop(path, lastRow);

    tab.import->click();
    QCOMPARE(lastMessage(), importToldRowChangedMessage(102) + importTidyUpAdvice());
    QCOMPARE(f.rows(), 0);
    QCOMPARE(tab.firstRow->value(), 2);
}

void TestImportPage::easyWayOutWhereTidyUpIsSeen_data()
{
    QTest::addColumn<ImportTag>("tag");
    QTest::addColumn<bool>("tidyUp"); // the right to 数据删重
    QTest::addColumn<bool>("said");
    QTest::newRow("raw data, with 数据删重") << ImportTag::RawData << true << true;
    QTest::newRow("raw data, without 数据删重") << ImportTag::RawData << false << false;
    QTest::newRow("customers") << ImportTag::Customers << true << false;
}

// Going on refused for a list saved again since: for raw data, a user who sees 数据删重 is also
// told the easy way out (the whole list from row 2, then 数据删重); nobody else is.
void TestImportPage::easyWayOutWhereTidyUpIsSeen()
{
    QFETCH(ImportTag, tag);
    QFETCH(bool, tidyUp);
    QFETCH(bool, said);
    PageFixture f(rightsWithTidyUp(tidyUp));
    const QString path = dir_.filePath(QStringLiteral("way-out%1.xlsx").arg(int(tag)));
    writeNamedList(path, tag, 11);
    const ImportFileStamp stamp = fileStampOf(path);
    writeNamedList(path, tag, 14);
    addNeverEnded(f.db(), f.gui.context().session().userId(), path, 3, 5, tag, stamp);
    MessageBox::clearShown();
    f.page().tellNeverEndedImports();
    const NeverEndedImport told{tag, path, 3, 5};
    QCOMPARE(textsShown(), QStringList{goOnRefusedMessage(told, ImportFileNow::Changed)
                                       + (said ? importTidyUpAdvice() : QString())});
}

void TestImportPage::aReaderKilledAfterRowsWereWrittenSaysWhereToGoOn_data()
{
    easyWayOutWhereTidyUpIsSeen_data();
}

// An .xls list whose reader is killed (as a system short of memory kills it) once the import has
// committed a part: the message says which rows are written, why the rest was not, and where to
// go on, also in the list saved again as .xlsx that the reader's refusal advises; for raw data a
// user who sees 数据删重 also reads the easy way out. The box holds that row. Done as it says (the
// list saved as .xlsx, picked, and that row set), every row of the list lands once.
void TestImportPage::aReaderKilledAfterRowsWereWrittenSaysWhereToGoOn()
{
    QFETCH(ImportTag, tag);
    QFETCH(bool, tidyUp);
    QFETCH(bool, said);
    PageFixture f(rightsWithTidyUp(tidyUp));
    const ImportTabControls tab = tabControls(f.page(), tag);
    const QString table = importedTable(tag);
    constexpr int lastRow = 30001;
    const QString xls = dir_.filePath(QStringLiteral("killed%1-%2.xls").arg(int(tag)).arg(int(said)));
    {
        sheetfixtures::Rows rows{importTemplateCaptions(tag)};
        for (int r = 2; r <= lastRow; ++r)
            rows.append({QStringLiteral("公司%1").arg(r)});
        QFile file(xls);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(sheetfixtures::legacy::compoundFile({{.stream = sheetfixtures::legacy::workbookStream(rows)}}));
    }
    tab.file->setText(xls);
    const auto rowsIn = [&] { return f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong(); };
    QList<qint64> killed;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!killed.isEmpty() || rowsIn() == 0)
            return;
        for (const qint64 child : childProcessesOf(QCoreApplication::applicationPid())) {
            if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(child)).symLinkTarget().endsWith(QStringLiteral("/orbwell-xls-reader"))
                && ::kill(pid_t(child), SIGKILL) == 0)
                killed << child;
        }
    });
    watch.start();
    MessageBox::clearShown();
    tab.import->click();
    watch.stop();
    QCOMPARE(killed.size(), 1);
    const qint64 stays = rowsIn();
    QVERIFY2(stays > 0 && stays < lastRow - 1, qPrintable(QString::number(stays)));
    const int row = int(stays) + 2;
    QCOMPARE(textsShown(), QStringList{importStoppedMessage(stays, row)
                                       + QStringLiteral("\n无法读取 .xls 文件：读取它的程序意外中止了，文件不一定已损坏。"
                                                        "请在办公软件中打开它，另存为 .xlsx 或 CSV 文件后再试。\n")
                                       + importGoOnAdvice(row) + (said ? importTidyUpAdvice() : QString())});
    QCOMPARE(tab.firstRow->value(), row);

    const QString xlsx = dir_.filePath(QStringLiteral("killed%1-%2.xlsx").arg(int(tag)).arg(int(said)));
    writeNamedList(xlsx, tag, lastRow);
    FileDialog::queueFileName(xlsx);
    tab.browse->click();
    QCOMPARE(tab.firstRow->value(), 2);
    tab.firstRow->setValue(row);
    MessageBox::clearShown();
    tab.import->click();
    QCOMPARE(textsShown(), QStringList{QStringLiteral("数据导入完毕。\n从第 %1 行起已写入 %2 行。").arg(row).arg(lastRow - row + 1)});
    QCOMPARE(namesWritten(f.db(), tag), namedRowsOnce(2, lastRow));
    QCOMPARE(recordsLeft(f.db()), 0);
}

void TestImportPage::windowTurnsWhileImporting()
{
    PageFixture f;
    const QString path = dir_.filePath(QStringLiteral("many.xlsx"));
    QList<QStringList> sheet{RawDataImport::templateCaptions()};
    for (int r = 0; r < 3000; ++r)
        sheet.append({QStringLiteral("公司%1").arg(r), QStringLiteral("杭州")});
    writeSheet(path, sheet);
    f.page().Edit141->setText(path);
    // Another user holds raw data's write lock as the import starts: the import waits for it off
    // the window's thread, and the window's own timer lets it go only after the window has
    // turned its event loop and repainted with the progress dialog up. On the window's thread
    // the import would wait out the lock and fail.
    const std::unique_ptr<Database> other = f.gui.database().openAnother();
    auto held = std::make_unique<Transaction>(*other);
    other->lockTableForWrite(QStringLiteral("material"));
    int turns = 0;
    int paints = 0;
    QStringList labels;
    auto dialogUp = [&f] {
        const auto* dialog = f.main().findChild<QProgressDialog*>(QStringLiteral("ImportProgressDialog"));
        return dialog && dialog->isVisible() ? dialog : nullptr;
    };
    PaintCounter counter(&f.main(), [&] {
        if (dialogUp())
            ++paints;
    });
    QTimer tick;
    tick.setInterval(20);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const QProgressDialog* dialog = dialogUp();
        if (!dialog)
            return;
        ++turns;
        labels << dialog->labelText();
        f.main().update();
        if (held && turns >= 5 && paints > 0) {
            held->commit();
            held.reset();
        }
    });
    tick.start();
    f.page().SpeedButton254->click();
    tick.stop();
    QCOMPARE(lastMessage(), QStringLiteral("数据导入完毕。\n已写入 3000 行。"));
    QVERIFY(!held);
    QVERIFY(turns >= 5);
    QVERIFY(paints > 0);
    static const QRegularExpression countText(QStringLiteral("^已处理 \\d+ / \\d+ 行，已写入 \\d+ 行$"));
    QVERIFY2(!labels.filter(countText).isEmpty(), qPrintable(labels.join(QLatin1Char('|'))));
    QCOMPARE(f.rows(), 3000);
}

void TestImportPage::chosenThroughTheChooser()
{
    PageFixture f;
    const QString path = dir_.filePath(QStringLiteral("chosen.xlsx"));
    writeSheet(path, {{QStringLiteral("序号"), QStringLiteral("名称"), QStringLiteral("手机")},
                      {QStringLiteral("1"), QStringLiteral("甲厂"), QStringLiteral("13900000001")}});
    FileDialog::queueFileName(path);
    f.page().SpeedButton36->click();
    QCOMPARE(f.page().Edit141->text(), path);
    whenModalShown([](QWidget* window) {
        auto* chooser = qobject_cast<Texcelcust*>(window);
        QVERIFY(chooser);
        QCOMPARE(chooser->ListBox3->item(1)->text(), QStringLiteral("名称"));
        for (const char* caption : {"（忽略此列）", "客户全称", "手机"}) {
            chooser->ListBox1->setCurrentItem(chooser->ListBox1->findItems(QString::fromUtf8(caption), Qt::MatchExactly).first());
            chooser->SpeedButton1->click();
        }
        chooser->Button1->click();
    });
    f.page().SpeedButton5->click();
    QVERIFY(f.page().RadioButton35->isChecked());
    QCOMPARE(f.page().ListBox2->count(), 3);
    QCOMPARE(f.page().Edit178->text(), QStringLiteral("（忽略此列）  客户全称  手机  "));
    f.page().SpeedButton254->click();
    QCOMPARE(lastMessage(), QStringLiteral("数据导入完毕。\n已写入 1 行。"));
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT add1 FROM material WHERE namefull = ?"), {QStringLiteral("甲厂")}).toString(),
             QStringLiteral("13900000001"));
    QCOMPARE(f.rows(), 1);
}

void TestImportPage::refusedImports()
{
    PageFixture f;
    const QString caption = f.main().windowTitle();
    f.page().SpeedButton254->click();
    QCOMPARE(lastMessage(), QStringLiteral("请先选择导入的EXCEL文件。"));

    const QString path = dir_.filePath(QStringLiteral("three.xlsx"));
    writeSheet(path, {RawDataImport::templateCaptions(), {QStringLiteral("甲")}, {QStringLiteral("乙")}, {QStringLiteral("丙")}});
    f.page().Edit141->setText(path);
    f.page().RadioButton35->setChecked(true);
    f.page().SpeedButton254->click();
    QCOMPARE(lastMessage(), QStringLiteral("请先点击<设置>选择导入项。"));

    // The third row fails: nothing is written, the database's words are shown, all put back.
    f.page().RadioButton34->setChecked(true);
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
void TestImportPage::failureAfterParts()
{
    PageFixture f;
    const QString path = dir_.filePath(QStringLiteral("parts.xlsx"));
    writeNamedList(path, ImportTag::RawData, 3000);
    f.page().Edit141->setText(path);
    refuseWrites(f.db(), QStringLiteral("material"), QStringLiteral("INSERT"), QStringLiteral("NEW.namefull = '公司2900'"),
                 QStringLiteral("no room for 公司2900"));
    f.page().SpeedButton254->click();
    const qint64 stays = f.rows();
    QVERIFY2(stays > 0 && stays < 2899, qPrintable(QString::number(stays)));
    const QStringList lines = lastMessage().split(QLatin1Char('\n'));
    QCOMPARE(lines.value(0), importStoppedMessage(stays, int(stays) + 2));
    QVERIFY2(lastMessage().contains(QStringLiteral("no room for 公司2900")), qPrintable(lastMessage()));
    QVERIFY(f.page().Panel67->isHidden());
    QVERIFY(!QApplication::activeModalWidget());
}

// The progress dialog over the window and the tab's own bar show one figure, whenever the window
// turns its event loop during an import (the dialog's own value change turns it too).
void TestImportPage::barAndDialogShowOneFigure()
{
    PageFixture f;
    const QString path = dir_.filePath(QStringLiteral("figure.xlsx"));
    writeNamedList(path, ImportTag::RawData, 20001);
    f.page().Edit141->setText(path);
    QStringList apart;
    int seen = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const auto* dialog = f.main().findChild<QProgressDialog*>(QStringLiteral("ImportProgressDialog"));
        if (!dialog || !dialog->isVisible())
            return;
        ++seen;
        if (dialog->value() != f.page().ProgressBar2->value())
            apart << QStringLiteral("%1 % / %2 %").arg(dialog->value()).arg(f.page().ProgressBar2->value());
    });
    tick.start();
    f.page().SpeedButton254->click();
    tick.stop();
    QCOMPARE(lastMessage(), QStringLiteral("数据导入完毕。\n已写入 20000 行。"));
    QVERIFY(seen > 0);
    QCOMPARE(apart, QStringList());
}

// 停止, the dialog's × and Esc each ask first; 否 leaves the import running, 是 stops it once, and
// the button stays disabled while it ends.
void TestImportPage::stopIsAskedFirst()
{
    PageFixture f;
    int stops = 0;
    ImportProgress progress(&f.main(), f.page().Panel67, f.page().ProgressBar2, [&stops] { ++stops; });
    QProgressDialog* dialog = progress.dialog();
    auto* button = dialog->findChild<QPushButton*>(QStringLiteral("ImportStopButton"));
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("停止"));
    // Esc reaches the dialog that has the keyboard.
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    const std::function<void()> ways[] = {[button] { button->click(); },
                                          [dialog] { QTest::keyClick(dialog, Qt::Key_Escape); },
                                          [dialog] { dialog->close(); }};
    for (const std::function<void()>& way : ways) {
        MessageBox::clearShown();
        MessageBox::queueAnswer(MessageBox::Answer::No);
        way();
        QCOMPARE(textsShown(), QStringList{importStopQuestion()});
        QCOMPARE(stops, 0);
        QVERIFY(dialog->isVisible());
        QVERIFY(button->isEnabled());
    }
    MessageBox::clearShown();
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    dialog->close();
    QCOMPARE(stops, 1);
    QVERIFY(dialog->isVisible());
    QVERIFY(!button->isEnabled());
    // Stopping already: nothing more is asked.
    QTest::keyClick(dialog, Qt::Key_Escape);
    QCOMPARE(textsShown(), QStringList{importStopQuestion()});
    QCOMPARE(stops, 1);
}

void TestImportPage::stopButtonStopsTheImport_data()
{
    importTagRows();
}

// 停止 pressed while the import writes, and confirmed: the import stops after the part it is
// writing. The message says which rows are written and which not, no record is left, the box
// holds the first row not written, and 导入数据 pressed again writes the rest: each row once.
void TestImportPage::stopButtonStopsTheImport()
{
    QFETCH(ImportTag, tag);
    PageFixture f;
    const QString table = importedTable(tag);
    constexpr int lastRow = 20001;
    const ImportTabControls tab = tabWithList(f, tag, dir_.filePath(QStringLiteral("stopped%1.xlsx").arg(int(tag))), lastRow);
    static const QRegularExpression writing(QStringLiteral("^已处理 [1-9]\\d* / \\d+ 行，已写入 \\d+ 行$"));
    bool pressed = false;
    QTimer tick;
    tick.setInterval(20);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        auto* dialog = f.main().findChild<QProgressDialog*>(QStringLiteral("ImportProgressDialog"));
        if (pressed || !dialog || !dialog->isVisible() || !writing.match(dialog->labelText()).hasMatch())
            return;
        pressed = true;
        MessageBox::queueAnswer(MessageBox::Answer::Yes);
        dialog->findChild<QPushButton*>(QStringLiteral("ImportStopButton"))->click();
    });
    tick.start();
    tab.import->click();
    tick.stop();
    QVERIFY(pressed);
    const auto rowsIn = [&] { return f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong(); };
    const qint64 stays = rowsIn();
    QVERIFY2(stays > 0 && stays < lastRow - 1, qPrintable(QString::number(stays)));
    QCOMPARE(lastMessage(), importStoppedMessage(stays, int(stays) + 2) + QLatin1Char('\n') + importUserStopText());
    QCOMPARE(tab.firstRow->value(), int(stays) + 2);
    QCOMPARE(recordsLeft(f.db()), 0);
    QVERIFY(!QApplication::activeModalWidget());

    goOnAfterAStop(f, tag, stays, lastRow);
}

void TestImportPage::theStopQuestionHoldsTheImport_data()
{
    QTest::addColumn<bool>("checking"); // asked while the file is checked, else once parts are written
    QTest::addColumn<bool>("stop");     // answered 是, else 否
    QTest::newRow("checking, 是") << true << true;
    QTest::newRow("writing, 是") << false << true;
    QTest::newRow("writing, 否") << false << false;
}

// "要停止导入吗？" left open: the import waits for the answer, in the check or between two parts,
// holding no lock (another user's save takes the table's lock meanwhile), and the dialog shows
// the rows written, those the database holds. 是 then stops it where it stood, 否 lets it go on to
// the end.
void TestImportPage::theStopQuestionHoldsTheImport()
{
    QFETCH(bool, checking);
    QFETCH(bool, stop);
    PageFixture f;
    // The check of 200 000 rows lasts long enough to be asked in; 20 000 are written in several parts.
    const int lastRow = checking ? 200001 : 20001;
    const QString path = dir_.filePath(QStringLiteral("asked%1%2.csv").arg(int(checking)).arg(int(stop)));
    QByteArray text = RawDataImport::templateCaptions().join(QLatin1Char(',')).toUtf8() + "\r\n";
    for (int r = 2; r <= lastRow; ++r)
        text += QStringLiteral("公司%1,杭州\r\n").arg(r).toUtf8();
    QFile list(path);
    QVERIFY(list.open(QIODevice::WriteOnly) && list.write(text) == text.size());
    list.close();
    f.page().Edit141->setText(path);
    const QString checkingText = QStringLiteral("正在检查文件......");
    static const QRegularExpression writing(QStringLiteral("^已处理 [1-9]\\d* / \\d+ 行，已写入 [1-9]\\d* 行$"));
    const auto heldText = [](qint64 rows) { return QStringLiteral("已处理 %1 / 20000 行，已写入 %1 行").arg(rows); };

    QProgressDialog* asked = nullptr;
    bool waited = false;
    bool shownAsHeld = true;
    bool moved = true;
    bool saved = false;
    qint64 held = -1;
    QString heldLabel;
    // Once, where it can be seen: the import goes on afterwards.
    const bool keepsSession = TestDatabase::usesPostgres() && !checking && !stop;
    bool keptSession = !keepsSession;
    QTimer tick;
    tick.setInterval(20);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        auto* dialog = f.main().findChild<QProgressDialog*>(QStringLiteral("ImportProgressDialog"));
        if (asked || !dialog || !dialog->isVisible())
            return;
        if (checking ? dialog->labelText() != checkingText : !writing.match(dialog->labelText()).hasMatch())
            return;
        asked = dialog;
        MessageBox::queueAnswer([&] {
            waited = QTest::qWaitFor([] { return offWindowWorkWaitsForAnswer(); }, 60000);
            held = f.rows();
            // Held between two parts: what was written is committed, and the dialog says so.
            if (!checking)
                shownAsHeld = QTest::qWaitFor([&] { return asked->labelText() == heldText(held); }, 60000);
            const QString label = asked->labelText();
            heldLabel = label;
            // Several parts' time (the check's rest): nothing more is written, nor checked.
            moved = QTest::qWaitFor([&] { return f.rows() != held || asked->labelText() != label; }, 2000);
            // Another user's save takes the lock the parts take, at once.
            const std::unique_ptr<Database> other = f.gui.database().openAnother();
            QElapsedTimer took;
            took.start();
            try {
                Transaction save(*other);
                other->lockTableForWrite(QStringLiteral("material"));
                save.commit();
                saved = took.elapsed() < Database::lockWaitMs;
            } catch (const std::exception& e) {
                qWarning("the save waited for the import: %s", e.what());
            }
            // On a team server the import's session, which holds its record's lock and which the
            // server ends after 30 s of silence, hears from it now and then while it waits.
            if (keepsSession) {
                const QVariant session = f.db().scalar(
                    QStringLiteral("SELECT pid FROM pg_locks WHERE locktype = 'advisory' AND objsubid = 2 AND granted "
                                   "AND mode = 'ExclusiveLock' "
                                   "AND classid = CAST(hashtext('orbwell import ' || current_schema()) AS oid) "
                                   "AND database = (SELECT oid FROM pg_database WHERE datname = current_database())"));
                const auto lastStatement = [&] {
                    return f.db().scalar(QStringLiteral("SELECT query_start FROM pg_stat_activity WHERE pid = ?"), {session});
                };
                const QVariant before = lastStatement();
                keptSession = !session.isNull() && QTest::qWaitFor([&] {
                    const QVariant last = lastStatement();
                    return !last.isNull() && last != before;
                }, 60000);
            }
            return stop ? MessageBox::Answer::Yes : MessageBox::Answer::No;
        });
        dialog->findChild<QPushButton*>(QStringLiteral("ImportStopButton"))->click();
    });
    tick.start();
    f.page().SpeedButton254->click();
    tick.stop();
    QVERIFY(asked);
    QVERIFY(waited);
    QVERIFY2(shownAsHeld, qPrintable(QString::number(held) + QLatin1Char(' ') + heldLabel));
    QVERIFY(!moved);
    QVERIFY(saved);
    QVERIFY(keptSession);
    QCOMPARE(textsShown().constFirst(), importStopQuestion());
    if (checking) {
        QCOMPARE(held, 0);
        QCOMPARE(lastMessage(), importUserStopText() + QStringLiteral("\n没有导入任何数据。"));
        QCOMPARE(f.rows(), 0);
    } else if (stop) {
        QVERIFY2(held > 0 && held < lastRow - 1, qPrintable(QString::number(held)));
        QCOMPARE(lastMessage(), importStoppedMessage(held, int(held) + 2) + QLatin1Char('\n') + importUserStopText());
        QCOMPARE(f.rows(), held);
        QCOMPARE(f.page().SpinEditFirstRow2->value(), int(held) + 2);
    } else {
        QCOMPARE(lastMessage(), QStringLiteral("数据导入完毕。\n已写入 20000 行。"));
        QCOMPARE(f.rows(), 20000);
    }
    QCOMPARE(textsShown().size(), 2);
    QCOMPARE(recordsLeft(f.db()), 0);
}

// 停止 confirmed while a part waits for a team server that answers (here for a lock another user
// holds for a few seconds): the server keeps the statement, the stop waits for it and the dialog
// says so, and the import stops after that part, saying which rows are written.
void TestImportPage::aStopWaitsForAServerThatAnswers()
{
    if (!TestDatabase::usesPostgres())
        QSKIP("a team server (ORBWELL_TEST_PG)");
    PageFixture f;
    constexpr int lastRow = 20001;
    const ImportTabControls tab = tabWithList(f, ImportTag::RawData, dir_.filePath(QStringLiteral("slow.xlsx")), lastRow);
    static const QRegularExpression writing(QStringLiteral("^已处理 [1-9]\\d* / \\d+ 行，已写入 [1-9]\\d* 行$"));
    const std::unique_ptr<Database> other = f.gui.database().openAnother();
    std::optional<Transaction> holding;
    bool waitsForTheLock = false;
    bool toldWaiting = false;
    QElapsedTimer stopped;
    QTimer tick;
    tick.setInterval(20);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        auto* dialog = f.main().findChild<QProgressDialog*>(QStringLiteral("ImportProgressDialog"));
        if (!dialog || !dialog->isVisible())
            return;
        if (!holding) {
            if (!writing.match(dialog->labelText()).hasMatch())
                return;
            // Taken after the part under way; the import's next part waits for it on the server.
            holding.emplace(*other);
            other->lockTableForWrite(QStringLiteral("material"));
            waitsForTheLock = QTest::qWaitFor(
                [&] {
                    return other->scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity "
                                                        "WHERE pg_backend_pid() = ANY(pg_blocking_pids(pid))"))
                               .toLongLong()
                        > 0;
                },
                60000);
            MessageBox::queueAnswer(MessageBox::Answer::Yes);
            stopped.start();
            dialog->findChild<QPushButton*>(QStringLiteral("ImportStopButton"))->click();
            return;
        }
        toldWaiting = toldWaiting || dialog->labelText().endsWith(QLatin1Char('\n') + ImportProgress::serverWaitText());
        // The server works on the part for three times as long as a close would wait for it.
        if (holding->isOpen() && toldWaiting && stopped.elapsed() > 3 * closingWait.count())
            holding->commit();
    });
    tick.start();
    tab.import->click();
    tick.stop();
    QVERIFY(waitsForTheLock);
    const qint64 stays = f.rows();
    QVERIFY2(stays > 0 && stays < lastRow - 1, qPrintable(QString::number(stays)));
    QCOMPARE(lastMessage(), importStoppedMessage(stays, int(stays) + 2) + QLatin1Char('\n') + importUserStopText());
    QVERIFY(toldWaiting);
    QVERIFY(stopped.elapsed() > 3 * closingWait.count());
    QCOMPARE(tab.firstRow->value(), int(stays) + 2);
    QCOMPARE(recordsLeft(f.db()), 0);
}

void TestImportPage::tidyUp()
{
    PageFixture f;
    QVERIFY(!f.page().SpeedButton255->isHidden());
    QVERIFY(!f.page().Label_SpeedButton255->isHidden());
    // Nothing repeated: done without a question.
    f.page().SpeedButton255->click();
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(lastMessage(), QStringLiteral("数据整理完毕。"));

    for (int id = 1; id <= 3; ++id)
        addRow(f.db(), QStringLiteral("material"), {{QStringLiteral("matlID"), id}, {QStringLiteral("namefull"), QStringLiteral("甲")}, {QStringLiteral("xsdb"), zhang}});
    MessageBox::clearShown();
    MessageBox::queueAnswer(MessageBox::Answer::No);
    f.page().SpeedButton255->click();
    QCOMPARE(lastMessage(), QStringLiteral("将删除你的原始资料中客户全称重复的 2 条记录（每个名称保留最早的一条），确定吗？"));
    QCOMPARE(f.rows(), 3);
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    f.page().SpeedButton255->click();
    QCOMPARE(lastMessage(), QStringLiteral("数据整理完毕。"));
    QCOMPARE(f.rows(), 1);
}

void TestImportPage::withoutRights()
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
    f.page().SpeedButton254Click();
    QCOMPARE(f.rows(), 0);
    f.page().SpeedButton255Click();
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestImportPage::screenshots()
{
    PageFixture f;
    const QString path = dir_.filePath(QStringLiteral("header.xlsx"));
    writeSheet(path, {{QStringLiteral("名称"), QStringLiteral("手机"), QStringLiteral("备注")}});
    f.openSettings();
    f.main().PageControl11->setCurrentIndex(4);
    f.page().PageControl2->setCurrentIndex(1);
    f.page().Edit141->setText(path);
    QVERIFY(saveWindowShot(&f.main(), QStringLiteral("import_tab.png")));
    whenModalShown([](QWidget* chooser) {
        QVERIFY(saveWindowShot(chooser, QStringLiteral("import_chooser.png")));
        chooser->close();
    });
    f.page().SpeedButton5->click();
    QVERIFY(f.page().RadioButton35->isChecked());
    ImportProgress progress(&f.main(), f.page().Panel67, f.page().ProgressBar2, [] {});
    // The copy first, as a stage of its own; then the check.
    ImportCount count;
    count.stage = ImportCount::Stage::Copying;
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
    count.written = 3;
    count.committed = 2;
    count.permille = 900;
    progress.show(count);
    QCOMPARE(f.page().ProgressBar2->value(), 30);
    QCOMPARE(progress.dialog()->labelText(), QStringLiteral("已处理 3 / 10 行，已写入 2 行"));
    // The dialog is small: its picture is too, so it is saved without the size check.
    progress.dialog()->resize(420, 120);
    QTest::qWait(100);
    const QString shot = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("import_progress.png"));
    QVERIFY(progress.dialog()->grab().save(shot));
}

ORB_TEST(TestImportPage)
} // namespace tst_import_page
#include "tst_import_page.moc"
