// The import tab's progress and its stop, in the main window offscreen: what the import shows
// while it runs, the window that keeps turning, the question before a stop that holds the import
// where it stands, the stop after the part being written, and on a team server a stop that waits
// for a server that answers and is offered again where the part does not end.

#include "ImportPageFixture.h"
#include "ImportSheets.h"

#include "core/mainwindow/Tmain.h"
#include "exchange/import/ImportProgress.h"
#include "exchange/import/ImportTexts.h"
#include "exchange/import/RawDataImport.h"
#include "platform/db/Database.h"
#include "platform/db/ServerSilence.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/OffWindowThread.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <optional>

namespace tst_import_page_stop {

using namespace orb;
using namespace orb::test;

namespace {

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

// Makes the server hang the insert of the raw-data row named `name` inside its session, as a disk
// hung under the server's data folder would, while the server goes on answering new connections:
// a trigger that sleeps for as long as the table `hangs` holds a row, two minutes at most (a test
// that dies leaves no session hung for good). Released by releaseHungInserts(). On PostgreSQL.
void hangInsertOf(Database& db, const QString& name)
{
    QSqlQuery ddl(db.connection());
    for (const QString& sql :
         {QStringLiteral("CREATE TABLE hangs (held INTEGER)"), QStringLiteral("INSERT INTO hangs VALUES (1)"),
          QStringLiteral("CREATE FUNCTION hang_material() RETURNS trigger AS $f$ BEGIN "
                         "IF NEW.namefull = '%1' THEN "
                         "WHILE EXISTS (SELECT 1 FROM hangs) AND clock_timestamp() < statement_timestamp() + INTERVAL '2 minutes' "
                         "LOOP PERFORM pg_sleep(0.05); END LOOP; "
                         "END IF; RETURN NEW; END $f$ LANGUAGE plpgsql")
              .arg(name),
          QStringLiteral("CREATE TRIGGER hang_material BEFORE INSERT ON material FOR EACH ROW "
                         "EXECUTE FUNCTION hang_material()")})
        QVERIFY2(ddl.exec(sql), qPrintable(ddl.lastError().text()));
}

// The hung inserts go on, and the trigger goes.
void releaseHungInserts(Database& db)
{
    QSqlQuery ddl(db.connection());
    for (const QString& sql : {QStringLiteral("DELETE FROM hangs"), QStringLiteral("DROP TRIGGER hang_material ON material"),
                               QStringLiteral("DROP FUNCTION hang_material()")})
        QVERIFY2(ddl.exec(sql), qPrintable(ddl.lastError().text()));
}

// Sessions of the test's database that a hung insert holds.
qint64 hungInserts(Database& db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                    "AND wait_event = 'PgSleep'"))
        .toLongLong();
}

} // namespace

class TestImportPageStop : public QObject {
    Q_OBJECT

private slots:
    void init() { MessageBox::clearShown(); }
    void importWithProgress();
    void barShowsAllOnlyWhenAllIsDone_data();
    void barShowsAllOnlyWhenAllIsDone();
    void windowTurnsWhileImporting();
    void barAndDialogShowOneFigure();
    void stopIsAskedFirst();
    void stopButtonStopsTheImport_data();
    void stopButtonStopsTheImport();
    void theStopQuestionHoldsTheImport_data();
    void theStopQuestionHoldsTheImport();
    void aStopWaitsForAServerThatAnswers();
    void aStopIsOfferedAgainWhereAPartHangs();
    void theStopQuestionLeavesTheCountInSight();

private:
    QTemporaryDir dir_;
};

void TestImportPageStop::importWithProgress()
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
                           {QStringLiteral("共享"), importingRep()}).toInt(), 30);
}

void TestImportPageStop::barShowsAllOnlyWhenAllIsDone_data()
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
void TestImportPageStop::barShowsAllOnlyWhenAllIsDone()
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

void TestImportPageStop::windowTurnsWhileImporting()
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

// The progress dialog over the window and the tab's own bar show one figure, whenever the window
// turns its event loop during an import (the dialog's own value change turns it too).
void TestImportPageStop::barAndDialogShowOneFigure()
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
void TestImportPageStop::stopIsAskedFirst()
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

void TestImportPageStop::stopButtonStopsTheImport_data()
{
    importTagRows();
}

// 停止 pressed while the import writes, and confirmed: the import stops after the part it is
// writing. The message says which rows are written and which not, no record is left, the box
// holds the first row not written, and 导入数据 pressed again writes the rest: each row once.
void TestImportPageStop::stopButtonStopsTheImport()
{
    QFETCH(ImportTag, tag);
    PageFixture f;
    const QString table = importedTable(tag);
    // The question holds the import at its next look: a few parts' worth of rows is room enough.
    constexpr int lastRow = 10001;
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

void TestImportPageStop::theStopQuestionHoldsTheImport_data()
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
void TestImportPageStop::theStopQuestionHoldsTheImport()
{
    QFETCH(bool, checking);
    QFETCH(bool, stop);
    PageFixture f;
    // The check of 200 000 rows lasts long enough to be asked in; 10 000 are written in several
    // parts, and the question holds the import at the next.
    const int lastRow = checking ? 200001 : 10001;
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
    const auto heldText = [](qint64 rows) { return QStringLiteral("已处理 %1 / 10000 行，已写入 %1 行").arg(rows); };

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
            // Through all that the import still waits where it stood: nothing more is written,
            // nor checked.
            moved = !offWindowWorkWaitsForAnswer() || f.rows() != held || asked->labelText() != label;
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
        QCOMPARE(lastMessage(), QStringLiteral("数据导入完毕。\n已写入 10000 行。"));
        QCOMPARE(f.rows(), 10000);
    }
    QCOMPARE(textsShown().size(), 2);
    QCOMPARE(recordsLeft(f.db()), 0);
}

// 停止 confirmed while a part waits for a team server that answers (here for a lock another user
// holds for a few seconds): the server keeps the statement, the stop waits for it and the dialog
// says so, and the import stops after that part, saying which rows are written.
void TestImportPageStop::aStopWaitsForAServerThatAnswers()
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

// 停止 confirmed while a part hangs on a team server that still answers new connections (its
// session stuck inside the server, as on a disk hung under its data folder): the stop waits for
// the server and says so, and about ten seconds after 是 停止 is offered again; a second 是 gives
// the part up as a close does, and the import ends within a few seconds. The message says which
// rows are written, the box holds the first row not written, and going on from it writes each
// row once.
void TestImportPageStop::aStopIsOfferedAgainWhereAPartHangs()
{
    if (!TestDatabase::usesPostgres())
        QSKIP("a team server (ORBWELL_TEST_PG)");
    PageFixture f;
    constexpr int lastRow = 3001;
    const ImportTabControls tab = tabWithList(f, ImportTag::RawData, dir_.filePath(QStringLiteral("hung.xlsx")), lastRow);
    // In a part after the first, which makes the import's record.
    hangInsertOf(f.db(), QStringLiteral("公司1000"));
    bool hung = false;
    bool toldWaiting = false;
    qint64 offeredAfter = -1;
    QElapsedTimer stopped;
    QElapsedTimer givenUp;
    bool released = false;
    const auto release = qScopeGuard([&] {
        if (!released)
            releaseHungInserts(f.db());
    });
    QTimer tick;
    tick.setInterval(20);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        auto* dialog = f.main().findChild<QProgressDialog*>(QStringLiteral("ImportProgressDialog"));
        if (!dialog || !dialog->isVisible() || givenUp.isValid())
            return;
        auto* button = dialog->findChild<QPushButton*>(QStringLiteral("ImportStopButton"));
        if (!stopped.isValid()) {
            if (!(hung = hungInserts(f.db()) > 0))
                return;
            MessageBox::queueAnswer(MessageBox::Answer::Yes);
            stopped.start();
            button->click();
            return;
        }
        toldWaiting = toldWaiting || dialog->labelText().endsWith(QLatin1Char('\n') + ImportProgress::serverWaitText());
        if (!button->isEnabled()) {
            // Never offered again: the part is let go, for the import to end.
            if (stopped.elapsed() > 60000 && !released) {
                releaseHungInserts(f.db());
                released = true;
            }
            return;
        }
        offeredAfter = stopped.elapsed();
        MessageBox::queueAnswer(MessageBox::Answer::Yes);
        givenUp.start();
        button->click();
    });
    tick.start();
    MessageBox::clearShown();
    tab.import->click();
    const qint64 endedAfter = givenUp.isValid() ? givenUp.elapsed() : -1;
    tick.stop();
    QVERIFY(hung);
    QVERIFY(toldWaiting);
    QVERIFY2(offeredAfter >= ImportProgress::stopAgainAfter.count(), qPrintable(QString::number(offeredAfter)));
    qInfo("停止 was offered again %lld ms after 是; the import ended %lld ms after the second 是", offeredAfter,
          endedAfter);
    // The close's second for the part, one for the record's server; a loaded machine adds its share.
    QVERIFY2(endedAfter >= 0 && endedAfter < 10000, qPrintable(QString::number(endedAfter)));
    QCOMPARE(textsShown().size(), 3);
    QCOMPARE(textsShown().at(0), importStopQuestion());
    QCOMPARE(textsShown().at(1), importStopQuestion());

    // The hung session goes (the import ended it, or it ends once it is let go, its part undone):
    // at the latest when the server has waited its time for the import's next word, which on a
    // loaded machine comes well after that time.
    releaseHungInserts(f.db());
    released = true;
    QTRY_COMPARE_WITH_TIMEOUT(f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE relation = "
                                                           "CAST('material' AS regclass) AND pid <> pg_backend_pid()"))
                                  .toLongLong(),
                              0, 180000);
    const qint64 stays = f.rows();
    // Rows 2 … 999 at most: the part that holds row 1000 is not in.
    QVERIFY2(stays > 0 && stays <= 998, qPrintable(QString::number(stays)));
    QCOMPARE(lastMessage().section(QLatin1Char('\n'), 0, 0), importStoppedMessage(stays, int(stays) + 2));
    QCOMPARE(tab.firstRow->value(), int(stays) + 2);
    goOnAfterAStop(f, ImportTag::RawData, stays, lastRow);
}

// "要停止导入吗？" comes below the progress dialog, not over it: the count the user answers by
// ("已处理 w / n 行，已写入 c 行") stays in sight while the question is open.
void TestImportPageStop::theStopQuestionLeavesTheCountInSight()
{
    PageFixture f;
    ImportProgress progress(&f.main(), f.page().Panel67, f.page().ProgressBar2, [] {});
    ImportCount count;
    count.stage = ImportCount::Stage::Writing;
    count.rows = 3000;
    count.written = 1200;
    count.committed = 1000;
    progress.show(count);
    QProgressDialog* dialog = progress.dialog();
    auto* label = dialog->findChild<QLabel*>();
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("已处理 1200 / 3000 行，已写入 1000 行"));
    QVERIFY(QTest::qWaitForWindowExposed(dialog));

    // The question as the user sees it, not the tests' record of it.
    MessageBox::setTestMode(false);
    const auto recorded = qScopeGuard([] { MessageBox::setTestMode(true); });
    QRect asked;
    QRect counted;
    QString question;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        answer.stop();
        question = box->text();
        asked = box->frameGeometry();
        counted = QRect(label->mapToGlobal(QPoint(0, 0)), label->size());
        box->button(QMessageBox::No)->click();
    });
    answer.start();
    dialog->findChild<QPushButton*>(QStringLiteral("ImportStopButton"))->click();
    QCOMPARE(question, importStopQuestion());
    QVERIFY(!counted.isEmpty());
    QVERIFY2(!asked.intersects(counted),
             qPrintable(QStringLiteral("question (%1, %2) %3 × %4, count (%5, %6) %7 × %8")
                            .arg(asked.x()).arg(asked.y()).arg(asked.width()).arg(asked.height())
                            .arg(counted.x()).arg(counted.y()).arg(counted.width()).arg(counted.height())));
}

ORB_TEST(TestImportPageStop)
} // namespace tst_import_page_stop
#include "tst_import_page_stop.moc"
