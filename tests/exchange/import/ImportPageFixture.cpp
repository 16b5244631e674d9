/*
 * Drives the import page inside a logged-in main window and prepares and checks what imports leave
 * in the database. The fixture finds controls by object name and reaches the database through the
 * same GUI base, so page and checks see the same data. The list helpers write sheets whose row r
 * holds 公司r, which lets the expected names be worked out from row numbers alone. A stopped import
 * is staged either by inserting its record directly or by refusing writes while a real import
 * runs; goOnAfterAStop() then presses import again and checks that nothing is doubled or left
 * over.
 */
#include "ImportPageFixture.h"

#include "ImportSheets.h"
#include "core/mainwindow/Tmain.h"
#include "platform/db/Database.h"
#include "platform/ui/MessageBox.h"
#include "support/Builders.h"
#include "support/RefuseWrites.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"

#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

namespace orb::test {

QString importingRep()
{
    return QStringLiteral("张三");
}

PageFixture::PageFixture(const QStringList& rights)
{
    QVERIFY(gui.login(QStringLiteral("zhang"), QStringLiteral("pw"), rights, importingRep()));
}

Tmain& PageFixture::main()
{
    return gui.mainWindow();
}

Database& PageFixture::db()
{
    return gui.database().db();
}

// Looked up by object name on each call and dereferenced at once, so the main window must already
// hold the page.
ExcelImportPage& PageFixture::page()
{
    return *main().findChild<ExcelImportPage*>(QStringLiteral("ExcelImportPage"));
}

void PageFixture::openSettings()
{
    main().findChild<QToolButton*>(QStringLiteral("SpeedButton99"))->click();
}

void PageFixture::fillChoices()
{
    for (const char* name : {"ListBox1", "ListBox2"})
        main().findChild<QListWidget*>(QLatin1String(name))->addItem(QStringLiteral("客户全称"));
    // The trailing spaces are part of the filled-in text, so the box counts as empty for
    // choicesEmpty() only when it is really cleared.
    page().Edit178->setText(QStringLiteral("客户全称  "));
}

bool PageFixture::choicesEmpty()
{
    return main().findChild<QListWidget*>(QStringLiteral("ListBox1"))->count() == 0 && page().ListBox2->count() == 0
        && page().Edit178->text().isEmpty();
}

qint64 PageFixture::rows()
{
    return db().scalar(QStringLiteral("SELECT COUNT(*) FROM material")).toLongLong();
}

// The lock key is derived from nextRow, so records with different next rows get different keys.
// The record and its stamp must carry the same run number and the same key.
void addNeverEnded(Database& db, qint64 userId, const QString& file, qint64 written, int nextRow, ImportTag tag,
                   const std::optional<ImportFileStamp>& stamp)
{
    const qint64 runId = addRow(db, QStringLiteral("importrun"),
                                {{QStringLiteral("userID"), userId}, {QStringLiteral("kind"), int(tag)},
                                 {QStringLiteral("filename"), file}, {QStringLiteral("written"), written},
                                 {QStringLiteral("nextrow"), nextRow}, {QStringLiteral("lockkey"), 4242 + nextRow}});
    // An ended import's row under this number goes, as the program's own record deletes it.
    db.exec(QStringLiteral("DELETE FROM importstamp WHERE runID = ?"), {runId});
    // Without a stamp no row is added, and the delete above makes sure that none is left under a
    // reused run number. Size and time are stored as text.
    if (stamp)
        addRow(db, QStringLiteral("importstamp"),
               {{QStringLiteral("runID"), runId}, {QStringLiteral("lockkey"), 4242 + nextRow},
                {QStringLiteral("firstrow"), 2}, {QStringLiteral("filesize"), QString::number(stamp->size)},
                {QStringLiteral("filetime"), QString::number(stamp->modifiedMs)},
                {QStringLiteral("machine"), stamp->machine}, {QStringLiteral("digest"), QString::fromLatin1(stamp->digest)}});
}

QStringList rightsWithTidyUp(bool tidyUp)
{
    QStringList rights = allRights();
    if (!tidyUp)
        rights.removeAll(QStringLiteral("aa14"));
    return rights;
}

void tidyUpRightRows()
{
    QTest::addColumn<ImportTag>("tag");
    QTest::addColumn<bool>("tidyUp");
    QTest::addColumn<bool>("said");
    QTest::newRow("raw data, with 数据删重") << ImportTag::RawData << true << true;
    QTest::newRow("raw data, without 数据删重") << ImportTag::RawData << false << false;
    QTest::newRow("customers") << ImportTag::Customers << true << false;
}

ImportTabControls tabControls(ExcelImportPage& page, ImportTag tag)
{
    if (tag == ImportTag::Customers)
        return {page.Edit109, page.SpinEditFirstRow1, page.SpeedButton252, page.SpeedButton35};
    return {page.Edit141, page.SpinEditFirstRow2, page.SpeedButton254, page.SpeedButton36};
}

void writeNamedList(const QString& path, ImportTag tag, int lastRow)
{
    writeNamedRows(path, importTemplateCaptions(tag), lastRow);
}

// Row 1 stays the captions, 新公司1 to 新公司100 take rows 2 to 101, and 公司2 moves from row 2 to row
// 102. Every old row thus lies 100 further down than a record of the first list says.
void writeWithRowsOnTop(const QString& path, int lastRow)
{
    QList<QStringList> sheet{importTemplateCaptions(ImportTag::RawData)};
    for (int k = 1; k <= 100; ++k)
        sheet.append({QStringLiteral("新公司%1").arg(k)});
    for (int r = 2; r <= lastRow; ++r)
        sheet.append({QStringLiteral("公司%1").arg(r)});
    writeSheet(path, sheet);
}

// Counts each name instead of collecting a set, so a row imported twice gives 2 and fails against
// namedRowsOnce().
QMap<QString, int> namesWritten(Database& db, ImportTag tag)
{
    QMap<QString, int> out;
    orb::QueryRows q = db.query(QStringLiteral("SELECT namefull FROM %1").arg(importedTable(tag)));
    while (q.next())
        ++out[q.value(0).toString()];
    return out;
}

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

ImportTabControls tabWithList(PageFixture& f, ImportTag tag, const QString& path, int lastRow)
{
    const ImportTabControls tab = tabControls(f.page(), tag);
    writeNamedList(path, tag, lastRow);
    tab.file->setText(path);
    return tab;
}

// Row 1 holds captions, so `stays` written rows end at row stays + 1 and the import goes on at
// stays + 2. With 2898 rows written of a list up to row 3001 it starts at row 2900 and writes 3001
// - 1 - 2898 = 102 rows.
void goOnAfterAStop(PageFixture& f, ImportTag tag, qint64 stays, int lastRow)
{
    const ImportTabControls tab = tabControls(f.page(), tag);
    MessageBox::clearShown();
    tab.import->click();
    // Called before the messages are compared, so that a record left behind would add a second
    // text to the list.
    f.page().tellNeverEndedImports();
    QCOMPARE(textsShown(), QStringList{QStringLiteral("数据导入完毕。\n从第 %1 行起已写入 %2 行。")
                                           .arg(stays + 2)
                                           .arg(lastRow - 1 - stays)});
    QCOMPARE(namesWritten(f.db(), tag), namedRowsOnce(2, lastRow));
    QCOMPARE(tab.firstRow->value(), 2);
    QCOMPARE(recordsLeft(f.db()), 0);
}

qint64 stopLeavingTheRecord(PageFixture& f, const ImportTabControls& tab, const QString& path)
{
    writeNamedList(path, ImportTag::RawData, 3001);
    tab.file->setText(path);
    // Both refusals must be in place before the click: the first stops the import at 公司2900, the
    // second keeps its record from being deleted. Both are lifted afterwards so that the next
    // import can succeed.
    refuseWrites(f.db(), QStringLiteral("material"), QStringLiteral("INSERT"), QStringLiteral("NEW.namefull = '公司2900'"));
    refuseWrites(f.db(), QStringLiteral("importrun"), QStringLiteral("DELETE"));
    tab.import->click();
    allowWrites(f.db(), QStringLiteral("material"), QStringLiteral("INSERT"));
    allowWrites(f.db(), QStringLiteral("importrun"), QStringLiteral("DELETE"));
    // Counts the whole table, so it equals this import's rows only if there was no raw data
    // before.
    return f.rows();
}

} // namespace orb::test
