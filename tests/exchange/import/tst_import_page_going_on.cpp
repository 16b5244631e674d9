// The import tab's told row and going on, in the main window offscreen: an import that never
// ended told at the login and on the page, going on offered for the very bytes the import read,
// the row that belongs to its file, a stopped import gone on with from the first row not written,
// and a told row checked against the bytes it was told for whatever brought it back.

#include "ImportPageFixture.h"
#include "ImportSheets.h"

#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Tmain.h"
#include "customers/console/CustomerConsole.h"
#include "exchange/import/ImportTexts.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "support/RefuseWrites.h"
#include "support/Shown.h"
#include "support/TestRunner.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <memory>

namespace tst_import_page_going_on {

using namespace orb;
using namespace orb::test;

class TestImportPageGoingOn : public QObject {
    Q_OBJECT

private slots:
    void init() { MessageBox::clearShown(); }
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
    void toldRowIsTakenForTheSameBytesOnly_data();
    void toldRowIsTakenForTheSameBytesOnly();
    void importThatWritesNothingKeepsItsRow();
    void toldRowIsCheckedWhateverBroughtItBack_data();
    void toldRowIsCheckedWhateverBroughtItBack();
    void easyWayOutWhereTidyUpIsSeen_data();
    void easyWayOutWhereTidyUpIsSeen();

private:
    QTemporaryDir dir_;
};

// The login tells the user of his import a killed program left, once: the import page says it
// no more. A colleague's stays for the colleague.
void TestImportPageGoingOn::neverEndedImportToldAtLoginOnce()
{
    GuiTestBase gui;
    Database& db = gui.database().db();
    const qint64 me = addUser(db, QStringLiteral("zhang"), QStringLiteral("pw"), importingRep(), allRights());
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
void TestImportPageGoingOn::neverEndedImportToldOnThePage()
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

void TestImportPageGoingOn::goOnOfferedWhileTheFileIsThere_data()
{
    importTagRows();
}

// Where the file of a never-ended import is still there, its telling asks to go on with it. No
// leaves the page as it was; Yes brings the import's tab up with the file and the told row, and
// 导入数据 writes the rows from that row on, says so, and begins at row 2 again afterwards.
void TestImportPageGoingOn::goOnOfferedWhileTheFileIsThere()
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

void TestImportPageGoingOn::goOnOfferedForTheSameFileOnly_data()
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
void TestImportPageGoingOn::goOnOfferedForTheSameFileOnly()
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

void TestImportPageGoingOn::rowBelongsToItsFile_data()
{
    importTagRows();
}

// A row set for one file (here the told row 4) goes back to 2 as soon as another file's path is
// typed, as when one is picked; a row set after the file holds.
void TestImportPageGoingOn::rowBelongsToItsFile()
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

void TestImportPageGoingOn::stoppedImportGoesOnFromTheFirstRowNotWritten_data()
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
void TestImportPageGoingOn::stoppedImportGoesOnFromTheFirstRowNotWritten()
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

void TestImportPageGoingOn::recordOfARowLeftUnusedIsToldAgain_data()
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
void TestImportPageGoingOn::recordOfARowLeftUnusedIsToldAgain()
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
void TestImportPageGoingOn::toldRowWhoseRecordIsGoneGoesBackToRow2()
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

void TestImportPageGoingOn::toldRowIsTakenForTheSameBytesOnly_data()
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
void TestImportPageGoingOn::toldRowIsTakenForTheSameBytesOnly()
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
void TestImportPageGoingOn::importThatWritesNothingKeepsItsRow()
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

void TestImportPageGoingOn::toldRowIsCheckedWhateverBroughtItBack_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a notch of the wheel up and one down") << QStringLiteral("wheel");
    QTest::newRow("another row typed, then the told one") << QStringLiteral("typed");
}

// After 是 the box holds the told row; the wheel, or the keyboard, takes it away and back. It is
// still the told row: the list, saved again with 100 rows on top, is refused with nothing
// written, and the box goes back to 2.
void TestImportPageGoingOn::toldRowIsCheckedWhateverBroughtItBack()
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

void TestImportPageGoingOn::easyWayOutWhereTidyUpIsSeen_data()
{
    tidyUpRightRows();
}

// Going on refused for a list saved again since: for raw data, a user who sees 数据删重 is also
// told the easy way out (the whole list from row 2, then 数据删重); nobody else is.
void TestImportPageGoingOn::easyWayOutWhereTidyUpIsSeen()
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

ORB_TEST(TestImportPageGoingOn)
} // namespace tst_import_page_going_on
#include "tst_import_page_going_on.moc"
