// Going on after an import that never ended, from the row its record tells: both imports cut
// after their first parts as a program told to quit cuts them, gone on with twice, land every
// row of the file once, with their ids as one import gives them; rows before the first row are
// neither checked nor written. An import reads the bytes it checked, whatever happens to the
// file meanwhile, and a record's stamp is its own by number and key. A told record stays until it
// is gone on from or declined, told again at each look of any login. A record that stayed at a
// stop goes with the row to go on from, and going on from it retires it, or writes nothing once
// another login went on from it or declined it. On a team server the page's going on whose last
// commit went unanswered leaves the box at the first row not surely written, with the record that
// tells whether that part went in: going on from it writes every row once.

#include "ImportSheets.h"
#include "core/data/AppContext.h"
#include "core/data/AppDatabase.h"
#include "core/mainwindow/Tmain.h"
#include "core/session/LoginController.h"
#include "exchange/import/ExcelImportPage.h"
#include "exchange/import/ImportRunRecord.h"
#include "exchange/import/ImportTexts.h"
#include "exchange/import/RawDataImport.h"
#include "platform/DataFolder.h"
#include "platform/PrivateFileCopy.h"
#include "platform/UserRefusal.h"
#include "platform/WorkStop.h"
#include "platform/db/DbError.h"
#include "platform/db/Database.h"
#include "platform/ui/MessageBox.h"
#include "support/Builders.h"
#include "support/FolderContents.h"
#include "support/GuiTestBase.h"
#include "support/LoopbackProxy.h"
#include "support/RefuseWrites.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QLineEdit>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <optional>

namespace tst_import_go_on {

using namespace orb;
using namespace orb::test;

namespace {

constexpr qint64 importerId = 7;
constexpr int lastRow = 3001;

Session importer()
{
    Session s = importSession(QStringLiteral("张三"));
    s.setUserId(importerId);
    return s;
}

// Every 500th row has cells but no name: it is skipped by whichever import reads it.
bool named(int row) { return row % 500 != 0; }

// Row 1 the template's captions, rows 2 … lastRow named 公司r but for the nameless ones.
void writeList(const QString& path, const QStringList& captions)
{
    QList<QStringList> sheet{captions};
    for (int r = 2; r <= lastRow; ++r)
        sheet.append(named(r) ? QStringList{QStringLiteral("公司%1").arg(r)} : QStringList{QString(), QStringLiteral("无名")});
    writeSheet(path, sheet);
}

struct Run {
    qint64 written = 0;           // returned, when the import ended
    std::optional<QString> stopped; // the refusal's text, when it was cut
    ImportCount last;             // its last count
};

// An import from `firstRow` on (told as `told` says) on a thread and a connection of its own,
// as the import page runs it, by `as`; after `partsBeforeQuit` commits (0: never) it is told that
// its program quits, and stops before its next part as the program's end stops it: its record
// stays.
Run importOnItsThread(const TestDatabase& database, ImportTag tag, const QString& path, int firstRow,
                      int partsBeforeQuit, const ImportToldRow& told = {}, const Session& as = importer())
{
    Run run;
    QThread* const thread = QThread::create([&] {
        int commits = 0;
        qint64 seen = 0;
        try {
            const std::unique_ptr<Database> own = database.openAnother();
            run.written = importByTemplate(tag, *own, as, path, firstRow, [&](const ImportCount& count) {
                run.last = count;
                if (count.stage != ImportCount::Stage::Writing || count.committed == seen
                    || count.written != count.committed)
                    return;
                seen = count.committed;
                if (++commits == partsBeforeQuit)
                    QThread::currentThread()->requestInterruption();
            }, told);
        } catch (const UserRefusal& e) {
            run.stopped = e.message();
        }
    });
    thread->start();
    const bool ended = thread->wait(120000);
    delete thread;
    if (!ended)
        qFatal("the import did not end");
    return run;
}

// (name, id) of each written row, in id order.
QList<std::pair<QString, qint64>> writtenRows(Database& db, ImportTag tag)
{
    const QString id = tag == ImportTag::Customers ? QStringLiteral("custID") : QStringLiteral("matlID");
    QList<std::pair<QString, qint64>> out;
    orb::QueryRows q = db.query(QStringLiteral("SELECT namefull, %1 FROM %2 ORDER BY %1").arg(id, importedTable(tag)));
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toLongLong()});
    return out;
}

// The row the page puts in the box for a told import, with what it carries.
ImportToldRow toldRowOf(const NeverEndedImport& import)
{
    return {import.stamp ? import.stamp->digest : QByteArray(), import.record};
}

// The one record a cut import left, taken as the next login takes it.
NeverEndedImport toldImport(Database& db)
{
    QList<NeverEndedImport> told;
    if (!QTest::qWaitFor([&] { return !(told = takeNeverEndedImports(db, importerId)).isEmpty(); }, 20000))
        return {};
    return told.size() == 1 ? told.first() : NeverEndedImport{};
}

} // namespace

class TestImportGoOn : public QObject {
    Q_OBJECT

private slots:
    void goOnFromTheToldRow_data();
    void goOnFromTheToldRow();
    void rowsBeforeTheFirstStayUnread_data();
    void rowsBeforeTheFirstStayUnread();
    void importReadsTheBytesItChecked_data();
    void importReadsTheBytesItChecked();
    void stampBelongsToItsRecordByNumberAndKey();
    void toldRecordStaysUntilGoneOnFromOrDeclined_data();
    void toldRecordStaysUntilGoneOnFromOrDeclined();
    void goingOnRetiresTheRecordThatStayed_data();
    void goingOnRetiresTheRecordThatStayed();
    void aDoneImportWhoseRecordStaysIsToldToNobody();
    void aUserStopsTheImport_data();
    void aUserStopsTheImport();

private:
    QTemporaryDir dir_;
};

void TestImportGoOn::goOnFromTheToldRow_data()
{
    importTagRows();
}

// The first import is cut after two parts, the one that goes on from its told row after one
// part, and the third goes on to the end, each going on from the row and record the look told. Each cut one's message and record tell the rows it
// wrote and the row to go on from; the rows of the three add up to the file's named rows, each
// written once, and the ids follow the sheet rows as one import's do.
void TestImportGoOn::goOnFromTheToldRow()
{
    QFETCH(ImportTag, tag);
    TestDatabase database;
    Database& db = database.db();
    const QString path = dir_.filePath(QStringLiteral("list.xlsx"));
    writeList(path, importTemplateCaptions(tag));
    const auto rowsIn = [&] { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(importedTable(tag))).toLongLong(); };

    const Run first = importOnItsThread(database, tag, path, 2, 2);
    QVERIFY(first.stopped);
    const NeverEndedImport cut = toldImport(db);
    QCOMPARE(cut.tag, tag);
    QCOMPARE(cut.file, path);
    QCOMPARE(cut.written, first.last.committed);
    QCOMPARE(rowsIn(), cut.written);
    QVERIFY2(cut.nextRow > 202 && cut.nextRow < lastRow, qPrintable(QString::number(cut.nextRow)));
    QCOMPARE(*first.stopped, importStoppedMessage(cut.written, cut.nextRow) + QLatin1Char('\n') + importQuittingText());
    QCOMPARE(cut.firstRow, 2);
    QCOMPARE(importFileNow(cut), ImportFileNow::Same);
    const QString importName = tag == ImportTag::Customers ? QStringLiteral("客户资料导入") : QStringLiteral("原始资料导入");
    QCOMPARE(neverEndedImportsMessage({cut}),
             QStringLiteral("上次的%1没有结束，程序在导入时中断了。\n文件：%2\n第 %3 行之前的 %4 行已经写入，"
                            "从第 %3 行起都没有写入；请从第 %3 行起再导入，以免重复写入。")
                 .arg(importName, path, QString::number(cut.nextRow), QString::number(cut.written)));

    // Gone on with from the told row, and cut again: its message and its record count its own
    // rows, the first of them at the row it began at, and tell the row to go on from again.
    const Run second = importOnItsThread(database, tag, path, cut.nextRow, 1, toldRowOf(cut));
    QVERIFY(second.stopped);
    const NeverEndedImport cutAgain = toldImport(db);
    QCOMPARE(cutAgain.file, path);
    QCOMPARE(cutAgain.written, second.last.committed);
    QVERIFY2(cutAgain.written > 0 && cutAgain.nextRow > cut.nextRow && cutAgain.nextRow < lastRow,
             qPrintable(QString::number(cutAgain.nextRow)));
    QCOMPARE(rowsIn(), cut.written + cutAgain.written);
    QCOMPARE(second.stopped->section(QLatin1Char('\n'), 0, 0),
             importStoppedMessage(cutAgain.written, cutAgain.nextRow) + importBeganAtText(cut.nextRow));
    QCOMPARE(writtenRows(db, tag).value(int(cut.written)).first, QStringLiteral("公司%1").arg(cut.nextRow));
    // Its telling names its own rows, from the row it began at: the named rows between that row
    // and the one to go on from are the rows it counts.
    QCOMPARE(cutAgain.firstRow, cut.nextRow);
    QCOMPARE(importFileNow(cutAgain), ImportFileNow::Same);
    int namedBetween = 0;
    for (int r = cutAgain.firstRow; r < cutAgain.nextRow; ++r)
        namedBetween += named(r) ? 1 : 0;
    QCOMPARE(cutAgain.written, namedBetween);
    QCOMPARE(neverEndedImportsMessage({cutAgain}),
             QStringLiteral("上次的%1没有结束，程序在导入时中断了。\n文件：%2\n第 %3 行至第 %4 行中的 %5 行已经写入，"
                            "从第 %6 行起都没有写入；那次导入从第 %3 行起，没有读第 %3 行之前的行；请从第 %6 行起再导入，"
                            "以免重复写入。")
                 .arg(importName, path, QString::number(cut.nextRow), QString::number(cutAgain.nextRow - 1),
                      QString::number(cutAgain.written), QString::number(cutAgain.nextRow)));

    const Run third = importOnItsThread(database, tag, path, cutAgain.nextRow, 0, toldRowOf(cutAgain));
    QVERIFY2(!third.stopped, qPrintable(third.stopped.value_or(QString())));
    int namedAfter = 0;
    int namelessAfter = 0;
    for (int r = cutAgain.nextRow; r <= lastRow; ++r)
        ++(named(r) ? namedAfter : namelessAfter);
    QCOMPARE(third.written, namedAfter);
    QCOMPARE(third.last.rows, namedAfter);
    QCOMPARE(third.last.skipped, namelessAfter);
    QCOMPARE(importDoneMessage(third.last, cutAgain.nextRow),
             QStringLiteral("数据导入完毕。\n从第 %1 行起已写入 %2 行，跳过 %3 行（没有客户全称）。")
                 .arg(cutAgain.nextRow)
                 .arg(namedAfter)
                 .arg(namelessAfter));
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM importrun")).toLongLong(), 0);

    // Every named row of the file once, in row order, its id the row's distance from the first.
    int namedRows = 0;
    for (int r = 2; r <= lastRow; ++r)
        namedRows += named(r) ? 1 : 0;
    QCOMPARE(cut.written + cutAgain.written + third.written, namedRows);
    const QList<std::pair<QString, qint64>> rows = writtenRows(db, tag);
    QCOMPARE(rows.size(), namedRows);
    const qint64 idOfRow2 = rows.first().second;
    QStringList wrong;
    int k = 0;
    for (int r = 2; r <= lastRow; ++r) {
        if (!named(r))
            continue;
        const std::pair<QString, qint64> expected{QStringLiteral("公司%1").arg(r), idOfRow2 + r - 2};
        if (rows.at(k) != expected)
            wrong.append(QStringLiteral("%1: %2 %3").arg(r).arg(rows.at(k).first).arg(rows.at(k).second));
        ++k;
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 10).join(QLatin1Char('\n'))));
    if (tag == ImportTag::Customers) {
        // Each customer with its one person, written in the same part.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ctcperson")).toLongLong(), namedRows);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT custID) FROM ctcperson")).toLongLong(), namedRows);
    }
}

void TestImportGoOn::rowsBeforeTheFirstStayUnread_data()
{
    QTest::addColumn<int>("firstRow");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QList<qint64>>("ids");
    QTest::newRow("the too long row and the nameless one before it")
        << 4 << QStringList{QStringLiteral("丙"), QStringLiteral("丁")}
        << QStringLiteral("数据导入完毕。\n从第 4 行起已写入 2 行。") << QList<qint64>{1, 2};
    // The nameless row keeps its id's place, as in any import.
    QTest::newRow("the nameless row from it on")
        << 3 << QStringList{QStringLiteral("丙"), QStringLiteral("丁")}
        << QStringLiteral("数据导入完毕。\n从第 3 行起已写入 2 行，跳过 1 行（没有客户全称）。") << QList<qint64>{2, 3};
    // Nothing of the file is left there: no import of the rest, and not done.
    QTest::newRow("past the last row")
        << 6 << QStringList() << QStringLiteral("文件只到第 5 行，从第 6 行起没有可以导入的资料。\n没有导入任何数据。")
        << QList<qint64>();
}

// Row 2's name is too long and row 3 has none: an import from a later row neither refuses
// nor counts them, and its ids follow its rows from the largest on, as anywhere.
void TestImportGoOn::rowsBeforeTheFirstStayUnread()
{
    QFETCH(int, firstRow);
    QFETCH(QStringList, names);
    QFETCH(QString, message);
    QFETCH(QList<qint64>, ids);
    TestDatabase database;
    Database& db = database.db();
    const QString path = dir_.filePath(QStringLiteral("unread.xlsx"));
    writeSheet(path, {RawDataImport::templateCaptions(),
                      {QString(300, QLatin1Char('x'))},
                      {QString(), QString(300, QLatin1Char('y'))},
                      {QStringLiteral("丙")},
                      {QStringLiteral("丁")}});
    ImportCount last;
    try {
        const int written = RawDataImport(db, importer()).run({path, ImportLayout::Template, {}, false, firstRow},
                                                               [&](const ImportCount& count) { last = count; });
        QCOMPARE(written, names.size());
        QCOMPARE(importDoneMessage(last, firstRow), message);
    } catch (const UserRefusal& refusal) {
        QCOMPARE(refusal.message(), message);
    }
    QStringList stored;
    QList<qint64> storedIds;
    orb::QueryRows q = db.query(QStringLiteral("SELECT namefull, matlID FROM material ORDER BY matlID"));
    while (q.next()) {
        stored.append(q.value(0).toString());
        storedIds.append(q.value(1).toLongLong());
    }
    QCOMPARE(stored, names);
    QCOMPARE(storedIds, ids);
    // From row 2, the too long name refuses the whole file.
    QVERIFY_THROWS_EXCEPTION(UserRefusal, RawDataImport(db, importer()).run({path, ImportLayout::Template, {}, false}));
}

void TestImportGoOn::importReadsTheBytesItChecked_data()
{
    QTest::addColumn<ImportTag>("tag");
    QTest::addColumn<bool>("afterAPart"); // else between the check and the first part
    for (const auto& [name, tag] : {std::pair{"原始资料", ImportTag::RawData}, std::pair{"客户资料", ImportTag::Customers}}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, saved again after the check").arg(QString::fromUtf8(name))))
            << tag << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, saved again between two parts").arg(QString::fromUtf8(name))))
            << tag << true;
    }
}

// The list saved again with other rows while the import runs (after its check, or between two
// of its parts): the import writes the rows it checked, each once, none of the new ones, and
// its digest is of the bytes it checked.
void TestImportGoOn::importReadsTheBytesItChecked()
{
    QFETCH(ImportTag, tag);
    QFETCH(bool, afterAPart);
    TestDatabase database;
    Database& db = database.db();
    const QString path = dir_.filePath(QStringLiteral("rewritten.xlsx"));
    writeList(path, importTemplateCaptions(tag));
    const QByteArray checked = fileDigest(path);
    QList<QStringList> other{importTemplateCaptions(tag)};
    for (int r = 2; r <= lastRow + 100; ++r)
        other.append({QStringLiteral("新公司%1").arg(r)});
    bool rewritten = false;
    ImportCount last;
    const int written = importByTemplate(tag, db, importer(), path, 2, [&](const ImportCount& count) {
        last = count;
        if (rewritten || count.stage != ImportCount::Stage::Writing || (afterAPart && count.committed == 0))
            return;
        writeSheet(path, other);
        rewritten = true;
    });
    QVERIFY(rewritten);
    QVERIFY(fileDigest(path) != checked);
    QCOMPARE(last.digest, checked);
    QStringList expected;
    for (int r = 2; r <= lastRow; ++r) {
        if (named(r))
            expected.append(QStringLiteral("公司%1").arg(r));
    }
    QCOMPARE(written, expected.size());
    QStringList names;
    for (const auto& [name, id] : writtenRows(db, tag))
        names.append(name);
    QCOMPARE(names, expected);
}

// A server's restore of an older dump can bring back a record beside rows it did not make: a row
// of importstamp under its number but another record's key, or a row of the older importfile
// under its number alone. Neither is its: it is told from row 2's wording, without an offer.
void TestImportGoOn::stampBelongsToItsRecordByNumberAndKey()
{
    TestDatabase database;
    Database& db = database.db();
    const QString path = dir_.filePath(QStringLiteral("restored.xlsx"));
    writeList(path, RawDataImport::templateCaptions());
    const ImportFileStamp stamp = fileStampOf(path);
    const qint64 runId = addRow(db, QStringLiteral("importrun"),
                                {{QStringLiteral("userID"), importerId}, {QStringLiteral("kind"), int(ImportTag::RawData)},
                                 {QStringLiteral("filename"), path}, {QStringLiteral("written"), 800},
                                 {QStringLiteral("nextrow"), 1802}, {QStringLiteral("lockkey"), 11}});
    addRow(db, QStringLiteral("importstamp"),
           {{QStringLiteral("runID"), runId}, {QStringLiteral("lockkey"), 12}, {QStringLiteral("firstrow"), 1000},
            {QStringLiteral("filesize"), QString::number(stamp.size)},
            {QStringLiteral("filetime"), QString::number(stamp.modifiedMs)},
            {QStringLiteral("machine"), stamp.machine}, {QStringLiteral("digest"), QString::fromLatin1(stamp.digest)}});
    addRow(db, QStringLiteral("importfile"),
           {{QStringLiteral("runID"), runId}, {QStringLiteral("firstrow"), 1000},
            {QStringLiteral("filesize"), QString::number(stamp.size)},
            {QStringLiteral("filetime"), QString::number(stamp.modifiedMs)}, {QStringLiteral("machine"), stamp.machine}});
    const QList<NeverEndedImport> told = takeNeverEndedImports(db, importerId);
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.first().firstRow, 2);
    QVERIFY(!told.first().stamp);
    QCOMPARE(importFileNow(told.first()), ImportFileNow::Unknown);
    QCOMPARE(neverEndedImportsMessage(told),
             QStringLiteral("上次的原始资料导入没有结束，程序在导入时中断了。\n文件：%1\n第 1802 行之前的 800 行已经写入，"
                            "从第 1802 行起都没有写入；请从第 1802 行起再导入，以免重复写入。")
                 .arg(path));
    // Told without an offer, it is retired, and the row no record owns is gone with it.
    QVERIFY(retireNeverEndedImport(db, told.first().record));
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM importstamp")).toLongLong(), 0);
}

void TestImportGoOn::toldRecordStaysUntilGoneOnFromOrDeclined_data()
{
    QTest::addColumn<bool>("goOn"); // else declined
    QTest::newRow("gone on from at last") << true;
    QTest::newRow("declined at last") << false;
}

// An import cut by its program's end is told, and the user answers 是: the row goes in the box
// with the record, and the record stays. The row is left unused (the program closed): the next
// look, of a program started again, tells the same stop, and again. Going on from it with its
// record writes every row of the list once and retires it; declining it retires it: either
// way no look tells it any more.
void TestImportGoOn::toldRecordStaysUntilGoneOnFromOrDeclined()
{
    QFETCH(bool, goOn);
    TestDatabase database;
    Database& db = database.db();
    const QString path = dir_.filePath(QStringLiteral("offered.xlsx"));
    writeList(path, RawDataImport::templateCaptions());
    const Run cut = importOnItsThread(database, ImportTag::RawData, path, 2, 2);
    QVERIFY(cut.stopped);
    const NeverEndedImport told = toldImport(db);
    QCOMPARE(told.written, cut.last.committed);
    for (int look = 0; look < 2; ++look) {
        const QList<NeverEndedImport> again = takeNeverEndedImports(*database.openAnother(), importerId);
        QCOMPARE(again.size(), 1);
        QCOMPARE(again.first().record, told.record);
        QCOMPARE(neverEndedImportsMessage(again), neverEndedImportsMessage({told}));
    }
    if (goOn) {
        const Run rest = importOnItsThread(database, ImportTag::RawData, path, told.nextRow, 0, toldRowOf(told));
        QVERIFY2(!rest.stopped, qPrintable(rest.stopped.value_or(QString())));
        int namedRows = 0;
        for (int r = 2; r <= lastRow; ++r)
            namedRows += named(r) ? 1 : 0;
        QCOMPARE(told.written + rest.written, namedRows);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT namefull) FROM material")).toLongLong(), namedRows);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM material")).toLongLong(), namedRows);
    } else {
        QVERIFY(retireNeverEndedImport(db, told.record));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM material")).toLongLong(), told.written);
    }
    QVERIFY(takeNeverEndedImports(*database.openAnother(), importerId).isEmpty());
    for (const char* table : {"importrun", "importstamp", "importstop"})
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toLongLong(), 0);
}

void TestImportGoOn::goingOnRetiresTheRecordThatStayed_data()
{
    QTest::addColumn<QString>("otherLogin"); // what the user's other login did first, told of it
    QTest::newRow("gone on with from its row") << QString();
    QTest::newRow("another login went on from it first") << QStringLiteral("went on");
    QTest::newRow("another login declined it first") << QStringLiteral("declined");
}

// An import stops half-way (the database refuses a row) and its record stays (the database
// refuses its delete too, as a full disk would): its last count carries that record with the row
// to go on from. Going on from that row with it deletes the record in its first part: every row
// of the list once, and nothing left to tell. The user's other login is told of it too, and
// whichever goes on first takes it: where the other went on from it, or declined it, first,
// going on here writes nothing and says why: the rows from that row on may be written, and the
// row goes back to 2.
void TestImportGoOn::goingOnRetiresTheRecordThatStayed()
{
    QFETCH(QString, otherLogin);
    const bool takenFirst = !otherLogin.isEmpty();
    TestDatabase database;
    Database& db = database.db();
    const QString path = dir_.filePath(QStringLiteral("stayed.xlsx"));
    writeList(path, RawDataImport::templateCaptions());
    const auto rowsIn = [&] { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM material")).toLongLong(); };
    refuseWrites(db, QStringLiteral("material"), QStringLiteral("INSERT"), QStringLiteral("NEW.namefull = '公司2900'"));
    refuseWrites(db, QStringLiteral("importrun"), QStringLiteral("DELETE"));
    ImportCount last;
    QVERIFY_THROWS_EXCEPTION(DbError, importByTemplate(ImportTag::RawData, db, importer(), path, 2,
                                                       [&](const ImportCount& count) { last = count; }));
    allowWrites(db, QStringLiteral("material"), QStringLiteral("INSERT"));
    allowWrites(db, QStringLiteral("importrun"), QStringLiteral("DELETE"));
    QVERIFY(last.committed > 0);
    QCOMPARE(rowsIn(), last.committed);
    QCOMPARE(last.record.runId, db.scalar(QStringLiteral("SELECT runID FROM importrun")).toLongLong());
    QCOMPARE(last.record.lockKey, db.scalar(QStringLiteral("SELECT lockkey FROM importrun")).toInt());
    int namedRows = 0;
    for (int r = 2; r <= lastRow; ++r)
        namedRows += named(r) ? 1 : 0;
    if (takenFirst) {
        const std::unique_ptr<Database> other = database.openAnother();
        const NeverEndedImport told = toldImport(*other);
        QCOMPARE(told.nextRow, last.nextRow);
        QCOMPARE(told.record, last.record);
        if (otherLogin == QLatin1String("went on"))
            QCOMPARE(importByTemplate(ImportTag::RawData, *other, importer(), path, told.nextRow, {}, toldRowOf(told)),
                     namedRows - last.committed);
        else
            QVERIFY(retireNeverEndedImport(*other, told.record));
    }
    const qint64 before = rowsIn();

    try {
        importByTemplate(ImportTag::RawData, db, importer(), path, last.nextRow, {}, {last.digest, last.record});
        QVERIFY(!takenFirst);
        QCOMPARE(rowsIn(), namedRows);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT namefull) FROM material")).toLongLong(), namedRows);
    } catch (const UserRefusal& e) {
        QVERIFY2(takenFirst, qPrintable(e.message()));
        QCOMPARE(e.message(),
                 QStringLiteral("起始行所属的那次导入的记录已经不在了：从第 %1 行起的行可能已经写入过（比如你的另一次登录已从那里"
                                "接着导入），程序无法确认。为免重复写入，导入已停止。\n没有导入任何数据。\n起始行已改回第 2 行。")
                         .arg(last.nextRow)
                     + importFileChangedAdvice());
        QCOMPARE(rowsIn(), before);
    }
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM importrun")).toLongLong(), 0);
    QVERIFY(takeNeverEndedImports(db, importerId).isEmpty());
}

// An import writes every row, and its record's delete is refused as it ends (a full disk would
// refuse it). The record stays, marked by the last part's commit as its import's end: no login
// tells of an import that did not end, nor offers to go on past the file's last row, and the
// next look clears it.
void TestImportGoOn::aDoneImportWhoseRecordStaysIsToldToNobody()
{
    TestDatabase database;
    Database& db = database.db();
    const QString path = dir_.filePath(QStringLiteral("done.xlsx"));
    writeList(path, RawDataImport::templateCaptions());
    refuseWrites(db, QStringLiteral("importrun"), QStringLiteral("DELETE"));
    ImportCount last;
    const int written = importByTemplate(ImportTag::RawData, db, importer(), path, 2,
                                         [&](const ImportCount& count) { last = count; });
    allowWrites(db, QStringLiteral("importrun"), QStringLiteral("DELETE"));
    QCOMPARE(last.committed, written);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM importrun")).toLongLong(), 1);
    QVERIFY(takeNeverEndedImports(*database.openAnother(), importerId).isEmpty());
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM importrun")).toLongLong(), 0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM importstamp")).toLongLong(), 0);
}

void TestImportGoOn::aUserStopsTheImport_data()
{
    QTest::addColumn<ImportTag>("tag");
    QTest::addColumn<int>("stage"); // ImportCount::Stage: what the import does when it is stopped
    for (const auto& [name, tag] : {std::pair{"原始资料", ImportTag::RawData}, std::pair{"客户资料", ImportTag::Customers}}) {
        for (const auto& [stageName, stage] : {std::pair{"copying", ImportCount::Stage::Copying},
                                               std::pair{"checking", ImportCount::Stage::Checking},
                                               std::pair{"writing", ImportCount::Stage::Writing}})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QString::fromUtf8(name), QLatin1String(stageName))))
                << tag << int(stage);
    }
}

// The user stops an import (the progress dialog's 停止) while it copies the file, while it checks
// it (after its first row), or once its first part is written. While it copies or checks,
// nothing is written and the private copy is gone. While it writes, it stops after that part:
// the message says which rows are written and which not, the count tells the row to go on from,
// and the record goes, since the user reads the message. Going on from that row writes the rest,
// each row once.
void TestImportGoOn::aUserStopsTheImport()
{
    QFETCH(ImportTag, tag);
    QFETCH(int, stage);
    TestDatabase database;
    Database& db = database.db();
    const QString path = dir_.filePath(QStringLiteral("stopped%1-%2.xlsx").arg(int(tag)).arg(stage));
    writeList(path, importTemplateCaptions(tag));
    const auto rowsIn = [&] { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(importedTable(tag))).toLongLong(); };
    const QString folder = DataFolder::path();
    QVERIFY(!folder.isEmpty());
    Run run;
    QStringList copiesAtTheStop;
    QThread* const thread = QThread::create([&] {
        try {
            const std::unique_ptr<Database> own = database.openAnother();
            run.written = importByTemplate(tag, *own, importer(), path, 2, [&](const ImportCount& count) {
                run.last = count;
                if (int(count.stage) != stage || stopAsked() != StopAsked::No)
                    return;
                const bool due = count.stage == ImportCount::Stage::Copying ? count.permille > 0
                    : count.stage == ImportCount::Stage::Checking           ? count.rows > 0
                                                                            : count.committed > 0 && count.written == count.committed;
                if (!due)
                    return;
                copiesAtTheStop = unnamedFilesIn(folder);
                askUserStop(QThread::currentThread());
            });
        } catch (const UserRefusal& e) {
            run.stopped = e.message();
        }
        userStopOver(QThread::currentThread());
    });
    thread->start();
    QVERIFY(thread->wait(120000));
    delete thread;
    QVERIFY2(run.stopped, "it went on to the end");
    QVERIFY(!copiesAtTheStop.isEmpty());
    QCOMPARE(unnamedFilesIn(folder), QStringList());
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM importrun")).toLongLong(), 0);
    if (stage != int(ImportCount::Stage::Writing)) {
        QCOMPARE(*run.stopped, importUserStopText() + QStringLiteral("\n没有导入任何数据。"));
        QCOMPARE(rowsIn(), 0);
        return;
    }
    const qint64 committed = run.last.committed;
    QVERIFY2(committed > 0 && run.last.nextRow < lastRow, qPrintable(QString::number(run.last.nextRow)));
    QCOMPARE(rowsIn(), committed);
    QCOMPARE(*run.stopped, importStoppedMessage(committed, run.last.nextRow) + QLatin1Char('\n') + importUserStopText());
    QCOMPARE(run.last.record, ImportRecordKey{});
    QVERIFY(!run.last.rowsUncertain);
    QVERIFY(takeNeverEndedImports(db, importerId).isEmpty());

    importByTemplate(tag, db, importer(), path, run.last.nextRow, {}, {run.last.digest, run.last.record});
    int namedRows = 0;
    for (int r = 2; r <= lastRow; ++r)
        namedRows += named(r) ? 1 : 0;
    QCOMPARE(rowsIn(), namedRows);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT namefull) FROM %1").arg(importedTable(tag))).toLongLong(),
             namedRows);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM importrun")).toLongLong(), 0);
}

// Going on from the page, on a team server the program reaches through a relay (as through a
// router): the page's own import connection goes through it.
class TestImportGoOnPage : public QObject {
    Q_OBJECT

private slots:
    void anUnansweredCommitInAGoingOnWritesNoRowTwice_data();
    void anUnansweredCommitInAGoingOnWritesNoRowTwice();
    void theFirstPartsUnansweredCommitWritesNoRowTwice_data();
    void theFirstPartsUnansweredCommitWritesNoRowTwice();
    void aLostConnectionSaysWhatWasWrittenAndWhereToGoOn();

private:
    QTemporaryDir dir_;
};

namespace {

// The program logged in on the test server through a relay, as through a router; the test's own
// connection goes straight to the server.
struct RelayedPage {
    RelayedPage()
        : relay(gui.database().settings().host, gui.database().settings().port)
    {
        ConnectionSettings relayed = gui.database().settings();
        relayed.host = QStringLiteral("127.0.0.1");
        relayed.port = relay.port();
        gui.loginController().setDatabaseOpener([relayed] { return openAppDatabase(relayed); });
        loggedIn = gui.login(QStringLiteral("zhang"), QStringLiteral("pw"), {}, QStringLiteral("张三"));
    }
    ExcelImportPage& page() { return *gui.mainWindow().findChild<ExcelImportPage*>(QStringLiteral("ExcelImportPage")); }
    qint64 rowsIn() { return gui.database().db().scalar(QStringLiteral("SELECT COUNT(*) FROM material")).toLongLong(); }
    // 导入数据, with `whileWriting` run on the window's thread once the first part is in and the
    // program has heard so: its dialog counts rows written (the server's answer to that commit may
    // still be on its way when the rows show on another connection).
    void importArming(const std::function<void()>& whileWriting)
    {
        static const QRegularExpression committed(QStringLiteral("已写入 [1-9]\\d* 行"));
        bool armed = false;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            const auto* dialog = gui.mainWindow().findChild<QProgressDialog*>(QStringLiteral("ImportProgressDialog"));
            if (armed || !dialog || !committed.match(dialog->labelText()).hasMatch())
                return;
            armed = true;
            whileWriting();
        });
        watch.start();
        MessageBox::clearShown();
        page().SpeedButton254->click();
        QVERIFY(armed);
    }
    // The route to the server goes with the next COMMIT: after it went out, its answer lost (the
    // part went in), or before (it did not).
    void loseTheNextCommit(bool wentIn)
    {
        if (wentIn)
            relay.cutAt(QByteArrayLiteral("COMMIT"));
        else
            relay.cutAtRequest(QByteArrayLiteral("COMMIT"));
    }
    // 导入数据 from the box to the end of the list: every row of it once, no record left.
    void importTheRest(int from, int listEnd)
    {
        MessageBox::clearShown();
        page().SpeedButton254->click();
        ImportCount all;
        all.committed = listEnd - from + 1;
        QCOMPARE(textsShown(), QStringList{importDoneMessage(all, from)});
        Database& db = gui.database().db();
        QCOMPARE(rowsIn(), listEnd - 1);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT namefull) FROM material")).toLongLong(), listEnd - 1);
        QCOMPARE(page().SpinEditFirstRow2->value(), 2);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM importrun")).toLongLong(), 0);
        MessageBox::clearShown();
        page().tellNeverEndedImports();
        QCOMPARE(textsShown(), QStringList());
    }

    GuiTestBase gui;
    LoopbackProxy relay;
    bool loggedIn = false;
};

const QString connectionBroke = QStringLiteral("\n与数据库服务器的连接已中断。\n请检查网络或数据库服务器，稍后再试一次。\n");

} // namespace

void TestImportGoOnPage::anUnansweredCommitInAGoingOnWritesNoRowTwice_data()
{
    QTest::addColumn<bool>("wentIn"); // the part in doubt: its COMMIT's answer lost, else the COMMIT itself
    QTest::newRow("the part in doubt went in") << true;
    QTest::newRow("the part in doubt did not go in") << false;
}

// An import cut by its program's end is offered at the look, and 是 puts its row X in the box.
// 导入数据 goes on from X; once it has committed a part, the route to the server goes in the
// middle of a later part's commit and stays gone for the clean-up's look. The message names the
// rows in doubt and the box holds the first row not surely written, A, with the record that
// stayed. Once the server is back, 导入数据 from A: where that part went in, the record tells its
// own later row, and nothing is written, the box holding that row; where it did not, the rest
// of the list from A. Either way every row of the list lands once, and no record is left.
void TestImportGoOnPage::anUnansweredCommitInAGoingOnWritesNoRowTwice()
{
    QFETCH(bool, wentIn);
    if (!TestDatabase::usesPostgres())
        QSKIP("a commit whose answer, or itself, the network swallows (ORBWELL_TEST_PG)");
    RelayedPage p;
    QVERIFY(p.loggedIn);
    ExcelImportPage& page = p.page();
    constexpr int listEnd = 20001;
    const QString path = dir_.filePath(QStringLiteral("doubt%1.xlsx").arg(int(wentIn)));
    writeNamedRows(path, RawDataImport::templateCaptions(), listEnd);

    const Run cut = importOnItsThread(p.gui.database(), ImportTag::RawData, path, 2, 1, {}, p.gui.context().session());
    QVERIFY(cut.stopped);
    MessageBox::clearShown();
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    page.tellNeverEndedImports();
    const int x = page.SpinEditFirstRow2->value();
    QCOMPARE(x, int(p.rowsIn()) + 2);
    QCOMPARE(page.Edit141->text(), path);

    // Once the going on has committed a part, the next COMMIT (its answer, or itself) is lost
    // with the route.
    p.importArming([&] { p.loseTheNextCommit(wentIn); });
    const int a = page.SpinEditFirstRow2->value();
    const qint64 in = p.rowsIn();
    QVERIFY2(a > x && a < listEnd, qPrintable(QString::number(a)));
    const QStringList shown = textsShown();
    QCOMPARE(shown.size(), 1);
    const QString doubt = QStringLiteral("导入没有完成：第 %1 行之前的 %2 行已经写入；第 %1 行至第 ").arg(a).arg(a - x);
    QVERIFY2(shown.first().startsWith(doubt) && shown.first().endsWith(importBeganAtText(x) + connectionBroke + importInDoubtAdvice(a)),
             qPrintable(shown.first()));
    if (wentIn) {
        QVERIFY2(in > a - 2, qPrintable(QString::number(in)));
        QCOMPARE(shown.first().section(QLatin1Char('\n'), 0, 0), importStoppedMessage(a - x, a, int(in) + 1) + importBeganAtText(x));
    } else {
        QCOMPARE(in, a - 2);
    }

    p.relay.restore();
    int from = a;
    if (wentIn) {
        // The record says the part went in: nothing is written, and the box holds its row.
        from = int(in) + 2;
        MessageBox::clearShown();
        page.SpeedButton254->click();
        QCOMPARE(textsShown(), QStringList{importToldRecordFurtherMessage(a, from)});
        QCOMPARE(p.rowsIn(), in);
        QCOMPARE(page.SpinEditFirstRow2->value(), from);
    }
    p.importTheRest(from, listEnd);
}

void TestImportGoOnPage::theFirstPartsUnansweredCommitWritesNoRowTwice_data()
{
    anUnansweredCommitInAGoingOnWritesNoRowTwice_data();
}

// An import from row 2 loses the route to its server in the middle of its first part's commit,
// and the route stays gone for the clean-up's look: no row is surely written, and the rows of
// that part are in doubt. The box holds row 2 with the record that stayed, if the part went in.
// Once the server is back, 导入数据: where the part went in, its record tells its row, nothing is
// written and the box holds that row; where it did not, no record tells anything, 导入数据 says
// so and writes nothing, and pressed again writes the list from row 2. Every row lands once.
void TestImportGoOnPage::theFirstPartsUnansweredCommitWritesNoRowTwice()
{
    QFETCH(bool, wentIn);
    if (!TestDatabase::usesPostgres())
        QSKIP("a commit whose answer, or itself, the network swallows (ORBWELL_TEST_PG)");
    RelayedPage p;
    QVERIFY(p.loggedIn);
    ExcelImportPage& page = p.page();
    constexpr int listEnd = 6001;
    const QString path = dir_.filePath(QStringLiteral("first%1.xlsx").arg(int(wentIn)));
    writeNamedRows(path, RawDataImport::templateCaptions(), listEnd);
    page.Edit141->setText(path);
    p.loseTheNextCommit(wentIn);
    MessageBox::clearShown();
    page.SpeedButton254->click();
    const qint64 in = p.rowsIn();
    const QStringList shown = textsShown();
    QCOMPARE(shown.size(), 1);
    const QString doubt = QStringLiteral("导入没有完成：第 2 行之前的 0 行已经写入；第 2 行至第 ");
    QVERIFY2(shown.first().startsWith(doubt) && shown.first().endsWith(connectionBroke + importInDoubtAdvice(2)),
             qPrintable(shown.first()));
    QCOMPARE(page.SpinEditFirstRow2->value(), 2);
    if (wentIn)
        QVERIFY2(in > 0 && in < listEnd - 1, qPrintable(QString::number(in)));
    else
        QCOMPARE(in, 0);

    p.relay.restore();
    MessageBox::clearShown();
    page.SpeedButton254->click();
    QCOMPARE(p.rowsIn(), in);
    const int from = int(in) + 2;
    // The record gone, the rows from 2 on may have been written by another login: the user sees
    // the way to tidy up.
    QCOMPARE(textsShown(), QStringList{wentIn ? importToldRecordFurtherMessage(2, from)
                                              : importToldRecordGoneMessage(2) + importTidyUpAdvice()});
    QCOMPARE(page.SpinEditFirstRow2->value(), from);
    p.importTheRest(from, listEnd);
}

// An import from row 2 loses its server after its first part: the route goes as its next part's
// statements go out, and stays gone for the clean-up's look. The message says which rows are
// written and which not, then only that the connection broke and what to do, then where to go on
// (and the easy way out, the user seeing 数据删重); the box holds that row, with the record that
// stayed. Once the server is back, 导入数据 writes the rest: every row once.
void TestImportGoOnPage::aLostConnectionSaysWhatWasWrittenAndWhereToGoOn()
{
    if (!TestDatabase::usesPostgres())
        QSKIP("a server the network takes away (ORBWELL_TEST_PG)");
    RelayedPage p;
    QVERIFY(p.loggedIn);
    constexpr int listEnd = 6001;
    const QString path = dir_.filePath(QStringLiteral("lost.xlsx"));
    writeNamedRows(path, RawDataImport::templateCaptions(), listEnd);
    p.page().Edit141->setText(path);
    // The route goes as the next part sends its record's update: the server never gets it, and
    // undoes that part.
    p.importArming([&] { p.relay.cutAtRequest(QByteArrayLiteral("UPDATE importrun")); });
    const qint64 stays = p.rowsIn();
    const int row = int(stays) + 2;
    QVERIFY2(stays > 0 && row < listEnd, qPrintable(QString::number(stays)));
    QCOMPARE(textsShown(), QStringList{importStoppedMessage(stays, row) + connectionBroke + importGoOnAdvice(row)
                                       + importTidyUpAdvice()});
    QCOMPARE(p.page().SpinEditFirstRow2->value(), row);
    QCOMPARE(p.gui.database().db().scalar(QStringLiteral("SELECT COUNT(*) FROM importrun")).toLongLong(), 1);

    p.relay.restore();
    p.importTheRest(row, listEnd);
}

ORB_GUILESS_TEST(TestImportGoOn)
ORB_TEST(TestImportGoOnPage)
} // namespace tst_import_go_on
#include "tst_import_go_on.moc"
