#pragma once

#include "exchange/import/ImportRunRecord.h"
#include "platform/db/SqliteLog.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace orb {

class Database;

// What both Excel imports share: the checks before the file is read, the file read twice (a
// check of every row, then the rows written), and the writing in short committed parts.

// Which sheet column holds what: the fixed template order, or the order the user chose.
enum class ImportLayout { Template, Chosen };

// How far an import is. It copies the file first, then the check reads the whole copy and
// writes nothing; the rows are written afterwards, part by part.
struct ImportCount {
    enum class Stage { Copying, Checking, Writing };
    Stage stage = Stage::Checking;
    qint64 rows = 0;      // rows to write (from the first row, with a name): so far in the check, all of them after it
    qint64 skipped = 0;   // rows from the first row with cells but without a name
    qint64 written = 0;   // rows written, their part committed or not yet
    qint64 committed = 0; // rows whose part is committed
    int permille = 0;     // how much of the file the stage has copied or read, in thousandths
    int nextRow = 2;      // the sheet row the import goes on from: the first no committed part wrote
    QByteArray digest = {}; // fileDigest() of the bytes the import reads, once it has copied them
    // The import's record, where it stopped after committed parts and the record could not be
    // deleted: a row to go on from told with this count goes with it (ImportToldRow).
    ImportRecordKey record = {};
    // The connection went while a part was committed and nothing could tell whether it is in:
    // the rows from nextRow on may be written. The record that stayed (`record`) tells it: going
    // on from nextRow with it writes from there only where the part did not go in.
    bool rowsUncertain = false;
    // The told first row's record was gone (ImportRunRecord::retiredGone()): nothing was written,
    // and the rows from that row on may have been written since.
    bool toldRecordGone = false;
    // It stopped because its user or its program's end asked it to (see WorkStop.h).
    bool askedToStop = false;
    // The told first row's record told a later row (ImportRunRecord::retiredFurther()): nothing
    // was written, the rows before the record's row are, and the record stays for that row.
    std::optional<ImportRecordState> toldRecordFurther = std::nullopt;
};
using ImportRowProgress = std::function<void(const ImportCount& count)>;

// A template's sheet column: its caption and the column it fills.
struct ImportTemplateColumn {
    const char16_t* caption;
    const char* column;
};
// The captions of a template, in order.
QStringList importTemplateCaptions(std::span<const ImportTemplateColumn> columns);

// A sheet column (from 1) an import reads, and whether it fills a one-line text column (at most
// lineTextMaxLength characters).
struct ImportCell {
    int sheetColumn = 0;
    bool limited = false;
};

// Refuses (UserRefusal) an empty file name, and in chosen order an empty list or one without
// the caption 客户全称 itself, before the file is read. Returns the full name's sheet column.
int importNameColumn(const QString& path, ImportLayout layout, const QStringList& chosen);

// Where a first row past 2 comes from when the program told it (an offer to go on, or the first
// row not written after a stop): the digest of the file's bytes then, which the row belongs to,
// and the record of the stopped import that told it where that record stayed at the stop. Empty
// for a row the user set himself.
struct ImportToldRow {
    QByteArray digest = {};
    ImportRecordKey record = {};
};

// The file an import reads and the cells it takes of each row.
struct ImportSource {
    QString path;
    int nameColumn = 1;
    QList<ImportCell> cells;
    QStringList captions; // sheet column k + 1's caption at k: the template's, or the chosen ones
    // The sheet row the import begins at (at least 2): going on after an import that never
    // ended, the rows before it are neither checked nor written.
    int firstRow = 2;
    // Where the program told firstRow, if it did.
    ImportToldRow told = {};
};
// The captions of the sheet's columns: the chosen ones in chosen order, else the template's.
QStringList importCaptions(ImportLayout layout, const QStringList& chosen, const QStringList& templateCaptions);

// What an import writes its rows with, made once before the first part (its statements prepared
// once for all of them). Each part is a transaction of its own: beginPart() locks the tables and
// reads the id bases inside it, so that another user's save waits only for one part.
class ImportWriter {
public:
    virtual ~ImportWriter() = default;
    virtual void beginPart() = 0;
    // A row whose ids lie `offset` above the part's bases: the sheet rows after the last row the
    // parts before wrote, skipped rows counted.
    virtual void add(qint64 offset, const QStringList& cells) = 0;
    // Writes what the part still holds, before it is committed.
    virtual void finishPart() = 0;
};
// Makes the writer; `written(n)` hears the rows written so far, in all.
using ImportWriterMaker =
    std::function<std::unique_ptr<ImportWriter>(const std::function<void(qint64 written)>& written)>;
// Refuses (UserRefusal) a row that its part could not write, before anything is written.
using ImportRowCheck = std::function<void(int sheetRow, const QStringList& cells)>;

// Imports the rows of `source` (from its first row, with a non-blank trimmed name; the cells
// asked for, untrimmed) in two reads of a private copy of the file (PrivateFileCopy, in the data
// folder, which the dialog shows as a stage of its own), taken
// first and digested as it is copied: the check, the parts and the record's digest see the same
// bytes, whatever happens to the file meanwhile. A told first row (source.told) whose file now
// holds other bytes is refused before anything is read or written
// (importToldRowChangedMessage); one told with a stopped import's record deletes that record
// in the first part, and stops with nothing written when it is gone (importToldRecordGoneMessage;
// `progress` hears toldRecordGone) or tells a later row (importToldRecordFurtherMessage;
// `progress` hears toldRecordFurther).
// The first read checks every row (the reader's refusals, a too
// long cell, `check`) and counts the rows, writing nothing: a refused file changes nothing, and
// its refusal says so. The second writes them in parts of at most 2 000 rows and about a
// quarter of a second each, each part its own transaction, so that other users save between
// them; ids follow the sheet rows as in one transaction while nobody else writes (paced as
// ImportPacing says). A part that waits out the lock wait behind another import's part that
// still works (a slow server) waits for its turn again, for as long as that import works
// (anotherImportWrites). Each part also writes the import's record (ImportRunRecord) of
// `owner`, removed when the import ends. A failure while writing leaves the parts committed
// before it, and its error says which rows those are (the DbError's context, or the refusal's
// first line; from a first row past 2, with the row this import began at); `progress` has heard
// the row to go on from, and the record where it stayed. A first row past 2 that the file does
// not reach is refused. A stop asked of the import's thread (see WorkStop.h) ends it at the next
// piece copied or row checked, writing nothing, or after the part being written; the user's
// stop (importUserStopText) ends its record as any failure does, the program's end leaves it for
// the next login (importQuittingText). While its user is asked whether to stop it, the import
// waits at those same points, holding no lock, until the answer. Returns the rows written.
//
// On SQLite each part's commit would sync the log to the disk and, every 4 MB of it, copy its
// pages into the file: hundreds of syncs, and the pages that every part changes (the indexes'
// last ones) copied again each time. The parts skip the sync, and the import moves the log into
// the file itself between its parts, in steps of tens of megabytes, as `log` says (see
// SqliteLogLimits): SQLite's own checkpoints never find the log free to start over while
// another import writes between them. Two imports at once keep the log within log.holdBytes and
// a little more (the parts written while the holding one waited for its turn).
qint64 importInParts(Database& db, const ImportSource& source, const ImportOwner& owner,
                     const ImportRowCheck& check, const ImportWriterMaker& makeWriter,
                     const ImportRowProgress& progress, const SqliteLogLimits& log);

// "导入没有完成：第 r 行之前的 n 行已经写入，从第 r 行起都没有写入。": what a failure while
// writing leaves, when the part from sheet row `firstUnwritten` on was not written.
QString importStoppedMessage(qint64 written, int firstUnwritten);
// The same where the part from `firstUnknown` to `lastUnknown` may or may not have landed (the
// connection went while it was committed).
QString importStoppedMessage(qint64 written, int firstUnknown, int lastUnknown);
// "文件只到第 N 行，……": an import from a first row past the file's last.
QString importPastTheEndMessage(int lastRow, int firstRow);
// "数据导入完毕。" and on a second line the rows written (from a first row past 2: from which
// row on), and the rows skipped with why.
QString importDoneMessage(const ImportCount& count, int firstRow = 2);

} // namespace orb
