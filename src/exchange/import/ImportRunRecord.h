#pragma once

#include "exchange/import/ImportChoices.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace orb {

class Database;
class FileByteLocks;

// Whose import it is: the importing user (his users row) and which of the two imports.
struct ImportOwner {
    qint64 userId = 0;
    ImportTag tag = ImportTag::RawData;
};

// The file an import reads, as it read it, and the machine that read it: going on from a told row
// is offered, and the row taken, only for the same bytes, since the rows of another file, or of
// the same file saved again, are not the rows that were counted. The digest decides; the size
// is a first look that spares reading a file of another size.
struct ImportFileStamp {
    qint64 size = -1;
    qint64 modifiedMs = -1; // the modification time, in milliseconds since 1970 (UTC)
    QString machine;
    QByteArray digest = {}; // fileDigest() of the bytes read; empty in a record an older program left

    // This machine, as the stamps name it.
    static QString thisMachine();
    bool operator==(const ImportFileStamp&) const = default;
};

// Which record: its number and its lock number (lockkey), which together are the record's only.
struct ImportRecordKey {
    qint64 runId = 0; // 0: none
    int lockKey = 0;
    bool operator==(const ImportRecordKey&) const = default;
};

// What a record holds: the rows its import committed, and the sheet row its next part begins at
// (ImportRunRecord::endedRow once its last part is committed).
struct ImportRecordState {
    qint64 written = 0;
    int nextRow = 0;
};

// How an import whose record stayed ended.
enum class ImportStop {
    ProgramEnded, // its program ended in the middle (a crash, the machine switched off, told to end)
    Told,         // it stopped, and its user was told so at the stop (a refused row, a failure, his own stop)
};

// An import that did not end, as its record left it.
struct NeverEndedImport {
    ImportTag tag = ImportTag::RawData;
    QString file;
    qint64 written = 0; // rows written, every one of them committed
    int nextRow = 0;    // the sheet row the next part would have begun at
    int firstRow = 2;   // the sheet row the import began at
    std::optional<ImportFileStamp> stamp = std::nullopt; // none in a record an older program left
    ImportStop stop = ImportStop::ProgramEnded;
    ImportRecordKey record = {}; // the record, until the user goes on from it or declines it
};

// Whether the file of a never-ended import still holds the bytes it read.
enum class ImportFileNow {
    Same,     // on this machine, with the same digest (only touched, or not at all)
    Changed,  // saved again or edited since: other bytes
    NotHere,  // read on another machine, or not at its path (or not readable) any more
    Unknown,  // the record does not say (an older program's)
};
// Reads the file through when its size is still the stamp's: run it beside the window.
ImportFileNow importFileNow(const NeverEndedImport& import);

// The record an import keeps of itself in `importrun` while it writes, so that a program killed
// half-way (a crash, the machine switched off) still tells its user which rows went in. It is
// written in the transaction of each part, so that its count is the rows committed, exactly,
// and deleted when the import ends, also when it fails: the failure's message then says what
// stays.
//
// A running import is told from one whose program is gone by a lock the importing program holds
// for as long as it writes and that nothing keeps past the program: on PostgreSQL a session
// advisory lock of the importing connection (the server lets it go when the session ends,
// however the program ended); on SQLite a lock on one byte of the file beside the database
// ("orbwell.db-imports"), held through the importing process's own opening of it (the kernel
// lets it go with the process). A lock file's mere presence, or a process number written in it,
// would outlive the program or be taken over by the next one. The lock's number is the record's
// random `lockkey`: a number a finished import let go means nothing to a program still looking
// at that import's record. On PostgreSQL the importing session also ends, with its lock, when its
// machine goes silent for half a minute (switched off, its cable cut), which nothing else would
// tell the server for hours: its time-outs for an idle session, in a transaction or not, hold
// while the record lives.
class ImportRunRecord {
public:
    // Nothing is written yet; on SQLite the lock file is opened (std::runtime_error when the
    // database's folder takes no file), on PostgreSQL the session takes its time-outs (DbError).
    // `firstRow` is the sheet row the import begins at, `stamp` its file as it began. `retires`
    // is the record of a stopped import that this one goes on from (one that stayed at the stop,
    // its delete failed, or one a look told): the first part deletes it, so that nothing tells
    // those rows again, and so that of two logins only one goes on from them.
    ImportRunRecord(Database& db, const ImportOwner& owner, const QString& file, int firstRow,
                    const ImportFileStamp& stamp, const ImportRecordKey& retires = {});
    // Ends the record if end() was not called.
    ~ImportRunRecord();
    ImportRunRecord(const ImportRunRecord&) = delete;
    ImportRunRecord& operator=(const ImportRunRecord&) = delete;

    // Inside the transaction of a part, before its commit: the rows written once it commits and
    // the sheet row after its last. The first part makes the record and takes its lock. Throws
    // DbError (the part then fails as any of its statements would), and UserRefusal when the
    // record is no longer this import's: its connection came back on a new session (the server
    // ended the old one, and its lock with it) after another login of the user was told of the
    // import and took the record from it (takeNeverEndedImports). The import must then stop: the user may already be going on
    // from its told row elsewhere. Where the import's own old session still holds the lock (the
    // break was seen here first), that session is ended and the import goes on; should the lock
    // stay refused for Database::lockWaitMs, the import stops too (UserRefusal). The first part
    // also stops the import (UserRefusal, retiredGone()) when the record it retires is gone: the
    // rows from its first row on may have been written since (another login of the user went on
    // from them), and nothing tells which; and (UserRefusal, retiredFurther()) when that record
    // tells another row than this import's first: its import's last commit went unanswered, and
    // the part in doubt went in.
    // `last`: the part writes the import's last rows, and its commit marks the record as ended
    // (endedRow), which nobody is told of should its delete then fail.
    void partWritten(qint64 written, int nextRow, bool last = false);
    // The next row of a record whose import wrote its last part.
    static constexpr int endedRow = 0;
    // The import is over, however it ended: the record goes, under its number and lock number,
    // then the lock. A record a look took from the import stays, for its user to go on from. Where the connection came back on a new session while the import's own
    // old one lives on (cut inside a part), that session is ended first: it holds the record's
    // row. A failure to delete it is logged, not thrown: the record then tells its user later,
    // with its exact count (see stayed()). After a lost connection on PostgreSQL the server is
    // looked for once, as a close looks for it (ServerWaitBound): one that does not answer within
    // closingWait keeps the record, and the import's message waits for no server.
    void end();
    // The record end() could not delete, or that another login took, at a part or as end()
    // went to delete it (none when it went, or was never written).
    ImportRecordKey stayed() const { return stayed_; }
    // What the record held as end() deleted it: the parts committed, also one whose commit went
    // unanswered. Nothing where it was not there (never committed, or taken by another login)
    // or could not be deleted.
    std::optional<ImportRecordState> atEnd() const { return atEnd_; }
    // The import stops with its program, which tells nobody: the record stays, exact, for the
    // user's next login, and its lock goes (as it would with the program).
    void leave();
    // While the import waits between two parts (for its user's answer whether to stop it): a
    // word to the server every keepSessionEvery keeps its session, which the server ends after
    // a silence of 30 s, and with it the record's lock. Nothing on SQLite. Throws DbError.
    void keepSession();
    static constexpr std::chrono::milliseconds keepSessionEvery{10000};
    // The first part found the record it retires gone, and stopped the import.
    bool retiredGone() const { return retiredGone_; }
    // The first part found the record it retires telling a later row (or its import's end,
    // endedRow), and stopped the import: what the record holds.
    std::optional<ImportRecordState> retiredFurther() const { return retiredFurther_; }

private:
    // Deletes the record this import goes on from, in its first part (see partWritten).
    void retire();
    void insert(qint64 written, int nextRow);
    // The record's importstamp row, under its number and key.
    void insertStamp();
    // Whether the record's lock is held by this connection's session.
    bool lockHeld();
    // Takes the record's own lock again under a new session, ending the import's own old session
    // that still holds it; stops the import (UserRefusal) when it cannot within a bound.
    void takeBackRecord();
    [[noreturn]] void recordTaken();
    // PostgreSQL: ends the server's session `session` if it still holds the record's lock alone.
    void endOldSession(qint64 session);
    // Takes the lock `key` alone; `wait`: on PostgreSQL, for the session's lock_timeout (DbError).
    bool lock(int key, bool wait = false);
    void unlock();
    // The session's time-outs as they were before the import.
    void usualSettings();

    Database& db_;
    ImportOwner owner_;
    QString file_;
    int firstRow_;
    ImportFileStamp stamp_;
    ImportRecordKey retires_;
    ImportRecordKey stayed_;
    bool retiredGone_ = false;
    std::optional<ImportRecordState> retiredFurther_;
    std::optional<ImportRecordState> atEnd_;
    std::unique_ptr<FileByteLocks> fileLocks_; // SQLite
    qint64 runId_ = 0;                         // 0: no record yet
    int recordKey_ = 0;                        // the record's lock number
    int lockKey_ = 0;                          // 0: no lock held
    qint64 lockSession_ = 0;                   // PostgreSQL: the server process that took it last
};

// The user's records of imports that no program runs any more, each taken from its import: no
// part of that import writes it any more, should its connection come back, and what it holds is
// read as it is taken, after the last part its import committed. A record stays in the table
// until the user goes on from it (the first part of that import retires it) or it is retired
// here (told without an offer, or declined): until then each look tells it again, in any
// login of the user. A record whose import still runs (in another program of the user, or a
// second login) is passed over, as are those of `passOver`: records the caller tells
// otherwise (a row to go on from in the box); a record whose import wrote its last part goes,
// told to nobody. Throws DbError.
QList<NeverEndedImport> takeNeverEndedImports(Database& db, qint64 userId,
                                              const QList<ImportRecordKey>& passOver = {});
// Deletes a record takeNeverEndedImports told, with what lies beside it: told without an offer,
// or the user declined to go on. False when it was gone already. Throws DbError.
bool retireNeverEndedImport(Database& db, const ImportRecordKey& record);
// The record that stayed at a stop its user was told of (its delete failed): a later look tells
// the stop as that, not as a program that ended in the middle. Nothing when the record is gone.
// Throws DbError.
void markStopTold(Database& db, const ImportRecordKey& record);

// PostgreSQL: whether another import of this schema holds the lock of `table` (the one a part
// waited for: DbError::tableWaitedFor) and works: its statement runs, or one ran within the last
// `waitedMs` (the time the part waited for the lock). A part that waited that long behind another
// import's part on a slow server has met its turn, not a busy table; an import at work on other
// tables says nothing of who holds this one. False for no table, where the other sessions' state
// cannot be read, and on SQLite, whose parts take their turns on the machine that writes them.
// Throws DbError.
bool anotherImportWrites(Database& db, const QString& table, qint64 waitedMs);

// What the user reads of them: for each, the import, the file, the rows written (from the row
// the import began at) and the sheet row to go on from.
QString neverEndedImportsMessage(const QList<NeverEndedImport>& imports);
// What is asked after it when the file is still the one it read: to go on with it from that row.
QString goOnQuestion(const NeverEndedImport& import);
// What the user reads of a never-ended import whose file is not the one it read, in place of
// neverEndedImportsMessage: the rows written, that the file changed or is not here, and what
// to do now; no row to go on from, since the file's rows are not the ones counted.
QString goOnRefusedMessage(const NeverEndedImport& import, ImportFileNow now);

} // namespace orb
