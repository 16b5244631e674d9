#include "exchange/import/ImportRows.h"

#include "exchange/import/ImportChoices.h"
#include "exchange/import/ImportPacing.h"
#include "exchange/import/ImportTexts.h"
#include "platform/DataFolder.h"
#include "platform/PrivateFileCopy.h"
#include "platform/TextLimits.h"
#include "platform/TrimmedText.h"
#include "platform/UserRefusal.h"
#include "platform/WorkStop.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlitePragmas.h"
#include "platform/db/Transaction.h"
#include "platform/excel/SpreadsheetReader.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>

#include <algorithm>
#include <optional>

namespace orb {

namespace {

using RowHandler = std::function<void(int sheetRow, const QStringList& cells)>;

// The sheet row an import begins at: row 1 holds the captions.
int firstImportRow(const ImportSource& source)
{
    return std::max(2, source.firstRow);
}

// The rows an import takes (from its first row, with a non-blank trimmed name), each with the
// cells asked for, untrimmed and checked, as the file is read; only the row being read is held.
// Throws the reader's refusals or, for a too long cell, the import's own. Rows from the first
// row with cells but no name are counted in `skipped`; `permille` hears how much of the file is
// read. Returns the file's last row with a cell (0 for none).
int readImportRows(const ImportSource& source, const RowHandler& row, qint64& skipped,
                   const std::function<void(int permille)>& permille)
{
    const int firstRow = firstImportRow(source);
    QStringList values;
    int lastRow = 0;
    readSheetRows(
        source.path.trimmed(),
        [&](const SheetRow& sheetRow) {
            const int r = sheetRow.number();
            lastRow = r;
            if (r < firstRow)
                return true;
            if (trimmedText(sheetRow.cell(source.nameColumn)).isEmpty()) {
                ++skipped;
                return true;
            }
            values.clear();
            for (const ImportCell& c : source.cells) {
                QString value = sheetRow.cell(c.sheetColumn);
                if (c.limited && trimmedText(value).size() > lineTextMaxLength)
                    throw UserRefusal(importTooLongMessage(r, c.sheetColumn,
                                                           trimmedText(source.captions.value(c.sheetColumn - 1))));
                values.append(std::move(value));
            }
            row(r, values);
            return true;
        },
        {},
        [&](qint64 done, qint64 total) { permille(total > 0 ? int(done * 1000 / total) : 1000); });
    return lastRow;
}

// The import is asked to stop: by the program's end, or by its user (see WorkStop.h). Where it
// looks so it holds no lock, and while its user is asked whether to stop it, it waits there for
// the answer: a user who asked to stop gets no more rows than he saw written.
bool stopWantedOnceAnswered()
{
    return stopAskedOnceAnswered() != StopAsked::No;
}

// The same without waiting for a question: where a wait of its own runs out (the log's), or
// where what already ended the import is read.
bool stopWantedNow()
{
    return stopAsked() != StopAsked::No;
}

// What a stop before anything was written says: the user's, or the program's end.
QString stopText()
{
    return stopAsked() == StopAsked::ByUser ? importUserStopText() : importQuittingText();
}

struct HeldRow {
    int sheetRow = 0;
    QStringList cells;
};

// The second read: rows are held until a part's worth is there, then written in one transaction
// and committed; the next part's rows are read while the locks are free.
class PartWriter {
public:
    PartWriter(Database& db, ImportWriter& writer, ImportRunRecord& record, ImportCount& count,
               const ImportRowProgress& progress, const SqliteLogLimits& log, const ImportPacing& pacing,
               int firstRow)
        : db_(db)
        , writer_(writer)
        , record_(record)
        , count_(count)
        , progress_(progress)
        , log_(log)
        , pacing_(pacing)
        , partRows_(pacing.firstPartRows)
        , firstRow_(firstRow)
        , lastWritten_(firstRow - 1)
        , partEnd_(firstRow - 1)
    {
    }

    // A row is held back beyond a part's worth, so that the last part, written by finish(), is
    // never empty: its commit marks the record as ended.
    void add(int sheetRow, const QStringList& cells)
    {
        held_.append({sheetRow, cells});
        if (held_.size() > partRows_)
            writePart(false);
    }

    void finish()
    {
        while (held_.size() > partRows_)
            writePart(false);
        if (!held_.isEmpty())
            writePart(true);
    }

    // The record, read as it was deleted, says what committed where a commit went unanswered:
    // the parts it counts, the one that was being committed among them or not.
    void settle(const ImportRecordState& committed)
    {
        count_.committed = committed.written;
        count_.written = committed.written;
        if (committed.nextRow != ImportRunRecord::endedRow)
            lastWritten_ = committed.nextRow - 1;
        count_.nextRow = lastWritten_ + 1;
        if (progress_)
            progress_(count_);
    }

    // What a failure while writing leaves: the parts committed before it, and no row after the
    // last of them, but for the part being committed when the connection went. An import that
    // went on from a later row counts only its own rows, and says where it began.
    QString stoppedMessage(bool outcomeUnknown) const
    {
        const QString stopped = outcomeUnknown ? importStoppedMessage(count_.committed, lastWritten_ + 1, partEnd_)
                                               : importStoppedMessage(count_.committed, lastWritten_ + 1);
        return firstRow_ > 2 ? stopped + importBeganAtText(firstRow_) : stopped;
    }

private:
    // Asked to stop (stopWantedOnceAnswered), between two parts: while its user is asked, the
    // import's session is kept meanwhile.
    bool stopWantedBetweenParts()
    {
        return stopAskedOnceAnswered([this] { record_.keepSession(); }, ImportRunRecord::keepSessionEvery)
            != StopAsked::No;
    }

    void writePart(bool last)
    {
        const qint64 rows = std::min<qint64>(partRows_, held_.size());
        if (stopWantedBetweenParts())
            stop();
        if (sinceCommit_.isValid()) {
            // The locks stay free a moment between two parts, for a save or another import
            // waiting for them; reading the next part's rows takes longer anyway.
            const qint64 left = pacing_.partsFreeMs - sinceCommit_.elapsed();
            if (left > 0)
                QThread::msleep(std::max<qint64>(1, left));
        }
        // Also while it waits for the log to be truncated.
        if (!beforeLongWritePart(db_, log_, stopWantedNow))
            stop();
        partEnd_ = held_.at(rows - 1).sheetRow;
        std::optional<Transaction> tx;
        beginPart(tx);
        // Timed from when the locks are held: a wait for another user's save is not the part's.
        QElapsedTimer took;
        took.start();
        for (qint64 i = 0; i < rows; ++i) {
            const HeldRow& row = held_.at(i);
            writer_.add(row.sheetRow - lastWritten_, row.cells);
        }
        writer_.finishPart();
        record_.partWritten(count_.committed + rows, partEnd_ + 1, last);
        tx->commit();
        // Right after the commit, while the write lock is there for the taking.
        afterLongWritePart(db_, log_);
        // The next part takes about partMs at the speed of this one.
        const qint64 ms = std::max<qint64>(1, took.elapsed());
        partRows_ = std::clamp(rows * pacing_.partMs / ms, pacing_.partRowsAtLeast, pacing_.partRowsAtMost);
        sinceCommit_.start();
        lastWritten_ = partEnd_;
        held_.remove(0, rows);
        count_.committed += rows;
        count_.written = count_.committed;
        count_.nextRow = lastWritten_ + 1;
        if (progress_)
            progress_(count_);
    }

    // The part's transaction, its tables locked. Another user's save holds them up for the lock
    // wait at most, and the import then stops as busy; another import's part that still works
    // on the table waited for when the wait is over (a slow server) is a turn, and the part waits
    // for it again, for as long as that import works.
    void beginPart(std::optional<Transaction>& tx)
    {
        for (;;) {
            QElapsedTimer waited;
            waited.start();
            try {
                tx.emplace(db_);
                writer_.beginPart();
                return;
            } catch (const DbError& e) {
                tx.reset();
                if (e.cause() != DbError::Cause::Busy
                    || !anotherImportWrites(db_, e.tableWaitedFor(), waited.elapsed()))
                    throw;
            }
            if (stopWantedBetweenParts())
                stop();
        }
    }

    // Asked to stop (see WorkStop.h): the parts written stay, and the import ends without
    // writing the rest. Stopped by its user, it ends as after any other failure: its message says
    // which rows are written, and the record goes. At the program's end its window is gone, so
    // the record stays to tell the user at the next login which rows went in.
    [[noreturn]] void stop()
    {
        if (stopAsked() == StopAsked::ByUser)
            throw UserRefusal(importUserStopText());
        record_.leave();
        throw UserRefusal(importQuittingText());
    }

    Database& db_;
    ImportWriter& writer_;
    ImportRunRecord& record_;
    ImportCount& count_;
    const ImportRowProgress& progress_;
    const SqliteLogLimits& log_;
    const ImportPacing& pacing_;
    QList<HeldRow> held_;
    qint64 partRows_;
    int firstRow_;
    // The row before the first (the header, or the last row an earlier import wrote): ids go
    // on from the largest as in an import of the rest of the file alone.
    int lastWritten_;
    int partEnd_; // the last row of the part being written
    QElapsedTimer sinceCommit_;
};

// What the check leaves for the writing: the private copy both reads take, the source that reads
// it, and the file's stamp for the record.
struct CheckedCopy {
    std::unique_ptr<PrivateFileCopy> copy;
    ImportSource source;
    ImportFileStamp stamp;
};

// The first read: the file copied into the data folder and digested (the copy's progress told
// as a stage of its own), a told row refused for other bytes, then every row checked and counted,
// writing nothing; a stop asked meanwhile ends it at the next piece copied or row checked. Every
// refusal says that nothing was imported, and the copy goes with it.
CheckedCopy copyAndCheck(const ImportSource& source, const ImportRowCheck& check, ImportCount& count,
                         const std::function<void()>& tell)
{
    const int firstRow = firstImportRow(source);
    const QString path = source.path.trimmed();
    CheckedCopy checked{nullptr, source, {}};
    try {
        const qint64 modifiedMs = QFileInfo(path).lastModified().toMSecsSinceEpoch();
        count.stage = ImportCount::Stage::Copying;
        tell();
        checked.copy = PrivateFileCopy::of(path, DataFolder::path(), [&](qint64 copied, qint64 total) {
            count.permille = total > 0 ? int(std::min<qint64>(copied, total) * 1000 / total) : 1000;
            tell();
            if (stopWantedOnceAnswered())
                throw UserRefusal(stopText());
        });
        if (!checked.copy)
            throw UserRefusal(fileNotOpenedMessage(path));
        checked.source.path = checked.copy->path();
        // The record of a cut import offers going on for these bytes only.
        checked.stamp = {checked.copy->size(), modifiedMs, ImportFileStamp::thisMachine(), checked.copy->digest()};
        count.digest = checked.copy->digest();
        count.stage = ImportCount::Stage::Checking;
        count.permille = 0;
        tell();
        if (firstRow > 2 && !source.told.digest.isEmpty() && source.told.digest != count.digest)
            throw UserRefusal(importToldRowChangedMessage(firstRow));
        const int lastRow = readImportRows(
            checked.source,
            [&](int sheetRow, const QStringList& cells) {
                if (stopWantedOnceAnswered())
                    throw UserRefusal(stopText());
                if (check)
                    check(sheetRow, cells);
                ++count.rows;
                tell();
            },
            count.skipped, [&](int p) {
                count.permille = p;
                tell();
            });
        // Going on from a row the file no longer reaches (a shorter file, a mistyped row) is no
        // import of the rest: nothing is left there to write.
        if (firstRow > 2 && lastRow < firstRow)
            throw UserRefusal(importPastTheEndMessage(lastRow, firstRow));
    } catch (const UserRefusal& e) {
        throw UserRefusal(importNothingWritten(e.message()), e.tone());
    }
    return checked;
}

} // namespace

QStringList importTemplateCaptions(std::span<const ImportTemplateColumn> columns)
{
    QStringList out;
    for (const ImportTemplateColumn& c : columns)
        out.append(QString::fromUtf16(c.caption));
    return out;
}

QStringList importCaptions(ImportLayout layout, const QStringList& chosen, const QStringList& templateCaptions)
{
    return layout == ImportLayout::Chosen ? chosen : templateCaptions;
}

int importNameColumn(const QString& path, ImportLayout layout, const QStringList& chosen)
{
    if (path.trimmed().isEmpty())
        throw UserRefusal(importNoFileMessage());
    if (layout == ImportLayout::Template)
        return 1;
    if (chosen.isEmpty())
        throw UserRefusal(importNoChosenListMessage());
    const int nameColumn = int(chosen.indexOf(importFullNameCaption())) + 1;
    if (nameColumn == 0)
        throw UserRefusal(missingRequiredCaption(ImportTag::RawData, {}));
    return nameColumn;
}

qint64 importInParts(Database& db, const ImportSource& source, const ImportOwner& owner,
                     const ImportRowCheck& check, const ImportWriterMaker& makeWriter,
                     const ImportRowProgress& progress, const SqliteLogLimits& log)
{
    const int firstRow = firstImportRow(source);
    ImportCount count;
    count.nextRow = firstRow;
    const auto tell = [&] {
        if (progress)
            progress(count);
    };
    // What the import reads: its own copy of the file, taken now and checked.
    const CheckedCopy checked = copyAndCheck(source, check, count, tell);
    if (count.rows == 0)
        return 0;

    count.stage = ImportCount::Stage::Writing;
    count.permille = 0;
    tell();
    qint64 skippedAgain = 0;
    const std::unique_ptr<ImportWriter> rows = makeWriter([&](qint64 written) {
        count.written = written;
        tell();
    });
    // Ended (its record deleted) as the import leaves, also by a failure: the failure's message
    // has then said what stays.
    ImportRunRecord record(db, owner, source.path.trimmed(), firstRow, checked.stamp, source.told.record);
    const ImportPacing pacing;
    PartWriter writer(db, *rows, record, count, progress, log, pacing, firstRow);
    // A stop after committed parts whose record could not be deleted: the row to go on from goes
    // with that record, and whoever goes on from it deletes it. A told row whose record was gone,
    // or told a later row, is said too: its rows may have been written since, or were.
    const auto recordStayed = [&] {
        // A record that stayed tells the rows written once the server is back: also the first
        // part's own, whose commit went unanswered.
        count.record = count.committed > 0 || count.rowsUncertain ? record.stayed() : ImportRecordKey{};
        count.toldRecordGone = record.retiredGone();
        count.toldRecordFurther = record.retiredFurther();
        if (count.record.runId != 0 || count.toldRecordGone || count.toldRecordFurther)
            tell();
    };
    try {
        {
            // The parts' commits skip the sync of the log, and SQLite's own checkpoints are off.
            const SqlitePragmas fewerSyncs(db, QList<std::pair<QString, qint64>>{{QStringLiteral("synchronous"), 1}}
                                                   + longWriteSettings(log));
            // The parts wait for the write lock in steps of their own, until the import ends.
            const int usualStep = db.lockWaitStepMs();
            db.setLockWaitStep(pacing.lockStepMs);
            const auto usualWait = qScopeGuard([&db, usualStep] { db.setLockWaitStep(usualStep); });
            // However the writing ends, what the parts committed is synced (and the log moved
            // into the file and truncated as far as no other connection reads or writes it)
            // before a message says which rows are written.
            const auto synced = qScopeGuard([&db, &log] { endLongWrite(db, log); });
            // The record goes before the sync, so that the log is left empty behind the import.
            const auto ended = qScopeGuard([&record] { record.end(); });
            readImportRows(checked.source, [&](int sheetRow, const QStringList& cells) { writer.add(sheetRow, cells); },
                           skippedAgain, [&](int p) {
                               count.permille = p;
                               tell();
                           });
            writer.finish();
        }
    } catch (DbError& e) {
        if (e.outcomeUnknown()) {
            // The connection went while a part was committed: the record, read as it went, says
            // whether the part is in, and the last part in is the import done.
            if (const std::optional<ImportRecordState> found = record.atEnd()) {
                writer.settle(*found);
                if (found->nextRow == ImportRunRecord::endedRow)
                    return count.committed;
                e.setOutcomeUnknown(false);
            } else {
                // Nobody can tell now which rows are in: the record that stayed tells it once the
                // server is back, at the next going on from the first row not surely written.
                count.rowsUncertain = true;
                tell();
            }
        }
        if (count.committed > 0 || e.outcomeUnknown()) {
            e.setContext(writer.stoppedMessage(e.outcomeUnknown()));
            e.setPartStored(true);
        }
        recordStayed();
        throw;
    } catch (const UserRefusal& e) {
        count.askedToStop = stopWantedNow();
        if (count.askedToStop)
            tell();
        recordStayed();
        // A refusal while writing: a stop asked (by the user or the program's end), the record
        // (or the one the first part retires) was taken by another login
        // (ImportRunRecord::partWritten), or the second read of the copy failed where the first
        // did not (the .xls reader's program could not start). Never other rows: the copy holds the bytes the check passed.
        if (count.committed == 0)
            throw UserRefusal(importNothingWritten(e.message()), e.tone());
        throw UserRefusal(writer.stoppedMessage(false) + QLatin1Char('\n') + e.message());
    }
    return count.committed;
}

QString importStoppedMessage(qint64 written, int firstUnwritten)
{
    return QStringLiteral("导入没有完成：第 %1 行之前的 %2 行已经写入，从第 %1 行起都没有写入。")
        .arg(firstUnwritten)
        .arg(written);
}

QString importStoppedMessage(qint64 written, int firstUnknown, int lastUnknown)
{
    return QStringLiteral("导入没有完成：第 %1 行之前的 %2 行已经写入；第 %1 行至第 %3 行不能确定是否已经写入；"
                          "从第 %4 行起都没有写入。")
        .arg(firstUnknown)
        .arg(written)
        .arg(lastUnknown)
        .arg(lastUnknown + 1);
}

QString importPastTheEndMessage(int lastRow, int firstRow)
{
    return QStringLiteral("文件只到第 %1 行，从第 %2 行起没有可以导入的资料。").arg(lastRow).arg(firstRow);
}

QString importDoneMessage(const ImportCount& count, int firstRow)
{
    QString second = QStringLiteral("已写入 %1 行").arg(count.committed);
    if (firstRow > 2)
        second = QStringLiteral("从第 %1 行起").arg(firstRow) + second;
    if (count.skipped > 0)
        second += QStringLiteral("，跳过 %1 行（没有客户全称）").arg(count.skipped);
    return importDoneText() + QLatin1Char('\n') + second + QStringLiteral("。");
}

} // namespace orb
