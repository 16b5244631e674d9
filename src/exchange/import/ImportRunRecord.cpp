#include "exchange/import/ImportRunRecord.h"

#include "exchange/import/ImportTexts.h"
#include "platform/PrivateFileCopy.h"
#include "platform/FileByteLocks.h"
#include "platform/db/Database.h"
#include "platform/UserRefusal.h"
#include "platform/db/IdAllocator.h"
#include "platform/db/Transaction.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSysInfo>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace orb {

namespace {

const QString runTable = QStringLiteral("importrun");

// PostgreSQL's lock keys: a first key of the imports of this schema's tables (two teams'
// schemas on one server lock apart), the record's lockkey second.
const QString pgLockSpace = QStringLiteral("hashtext('orbwell import ' || current_schema())");
const QString pgLockKeys = pgLockSpace + QStringLiteral(", CAST(? AS INTEGER)");

// The sessions that hold an import's record lock alone, as the server shows them: a lock of two
// keys has the first as classid, the second as objid (each as its 32 bits unsigned), and
// objsubid 2. An import holds its record's lock alone; a login asking about the record holds it
// shared.
const QString pgImportLocksHeldAlone =
    QStringLiteral("FROM pg_locks WHERE locktype = 'advisory' AND classid = CAST(%1 AS oid) "
                   "AND objsubid = 2 AND mode = 'ExclusiveLock' AND granted")
        .arg(pgLockSpace);
// The same for one record's lock.
const QString pgLockHeldAlone = pgImportLocksHeldAlone + QStringLiteral(" AND objid = CAST(CAST(? AS INTEGER) AS oid)");

// The file whose bytes the SQLite imports lock, beside the database as its log is.
QString lockFileOf(const Database& db)
{
    return db.settings().file + QStringLiteral("-imports");
}

// An importing machine that goes silent (switched off, its cable cut) leaves nobody to close its
// connection: the server ends its session once it has waited this long for the import's next
// word, between two parts or inside one, and with the session go the lock that tells a running
// import and a part's locks on the tables. A healthy import is never silent for long: its parts
// follow each other within moments, and a statement waiting for another user's lock (at most
// Database::lockWaitMs) is not silence to the server.
constexpr int silenceEndsImportMs = 30000;

int freshLockKey()
{
    return int(QRandomGenerator::global()->bounded(1, std::numeric_limits<int>::max()));
}

QString importName(ImportTag tag)
{
    return tag == ImportTag::Customers ? QStringLiteral("客户资料导入") : QStringLiteral("原始资料导入");
}

// The tables beside importrun whose rows belong to a record by its number and key.
const QStringList besideByKey{QStringLiteral("importstamp"), QStringLiteral("importstop")};

// Deletes the rows beside importrun that no record owns by number and key: a server's restore of
// an older dump brought back records or rows apart. Reads join on both anyway; this keeps a
// record's number free for its own rows.
void deleteRowsNoRecordOwns(Database& db)
{
    for (const QString& table : besideByKey)
        db.exec(QStringLiteral("DELETE FROM %1 WHERE NOT EXISTS (SELECT 1 FROM importrun r "
                               "WHERE r.runID = %1.runID AND r.lockkey = %1.lockkey)")
                    .arg(table));
}

// importstop's causes (ImportStop).
int stopCause(ImportStop stop)
{
    return stop == ImportStop::Told ? 2 : 1;
}

// A record that no look has taken from its import, by its row in importrun.
const QString notTaken = QStringLiteral(
    "NOT EXISTS (SELECT 1 FROM importstop s WHERE s.runID = importrun.runID AND s.lockkey = importrun.lockkey)");

// When a delete takes a record.
enum class DeleteIf {
    NoLookTookIt, // its import still holds it: the import's own end
    Always,       // the user goes on from it, or declines it
};

// Deletes a record with the rows beside it, all or none; what it held when this call deleted it,
// nothing when it was not there (or, for NoLookTookIt, a look took it). A row that another
// session has changed and not yet committed is waited for, and what that session leaves (its
// part committed or undone) is what is read.
// `atRow`: only while the record's next row is that row.
std::optional<ImportRecordState> deleteRecord(Database& db, qint64 runId, int lockKey,
                                              DeleteIf when = DeleteIf::NoLookTookIt,
                                              std::optional<int> atRow = std::nullopt)
{
    Transaction tx(db);
    QVariantList params{runId, lockKey};
    QString where = when == DeleteIf::NoLookTookIt ? QStringLiteral(" AND ") + notTaken : QString();
    if (atRow) {
        where += QStringLiteral(" AND nextrow = ?");
        params.append(*atRow);
    }
    QueryRows q = db.query(QStringLiteral("DELETE FROM importrun WHERE runID = ? AND lockkey = ?%1 RETURNING written, nextrow")
                               .arg(where),
                           params);
    if (!q.next())
        return std::nullopt;
    const ImportRecordState state{q.value(0).toLongLong(), q.value(1).toInt()};
    q.finish();
    // With the record gone no record owns a row of its number: its own, and any a restore
    // brought back under another key, go; as does what an older program kept beside it.
    for (const QString& table : besideByKey + QStringList{QStringLiteral("importfile")})
        db.exec(QStringLiteral("DELETE FROM %1 WHERE runID = ?").arg(table), {runId});
    tx.commit();
    return state;
}

// What the record holds; nothing where it is not in the table.
std::optional<ImportRecordState> readRecord(Database& db, const ImportRecordKey& record)
{
    QueryRows q = db.query(QStringLiteral("SELECT written, nextrow FROM importrun WHERE runID = ? AND lockkey = ?"),
                           {record.runId, record.lockKey});
    if (!q.next())
        return std::nullopt;
    return ImportRecordState{q.value(0).toLongLong(), q.value(1).toInt()};
}

// What a look takes of a record: what it holds, and how its import ended.
struct TakenRecord {
    ImportRecordState state;
    ImportStop stop = ImportStop::ProgramEnded;
};

// Takes a record from its import, under the record's lock: from then on no part of that import
// writes it (partWritten finds it taken) nor deletes it (end()), and it stays for its user to go
// on from or decline. What it holds is read as it is taken: a part being committed on it is
// waited for, as the delete waits. Nothing when it is gone.
std::optional<TakenRecord> takeFromItsImport(Database& db, const ImportRecordKey& key)
{
    Transaction tx(db);
    QueryRows q = db.query(QStringLiteral("UPDATE importrun SET written = written WHERE runID = ? AND lockkey = ? "
                                          "RETURNING written, nextrow"),
                           {key.runId, key.lockKey});
    if (!q.next())
        return std::nullopt;
    TakenRecord taken{{q.value(0).toLongLong(), q.value(1).toInt()}};
    q.finish();
    // A record nobody marked ended with its program; two looks at once may both mark it so.
    db.exec(QStringLiteral("INSERT INTO importstop (runID, lockkey, cause) SELECT CAST(? AS INTEGER), CAST(? AS INTEGER), "
                           "CAST(? AS INTEGER) WHERE NOT EXISTS (SELECT 1 FROM importstop WHERE runID = ? AND lockkey = ?)"),
            {key.runId, key.lockKey, stopCause(ImportStop::ProgramEnded), key.runId, key.lockKey});
    if (db.scalar(QStringLiteral("SELECT MAX(cause) FROM importstop WHERE runID = ? AND lockkey = ?"), {key.runId, key.lockKey})
            .toInt()
        == stopCause(ImportStop::Told))
        taken.stop = ImportStop::Told;
    tx.commit();
    return taken;
}

} // namespace

ImportRunRecord::ImportRunRecord(Database& db, const ImportOwner& owner, const QString& file, int firstRow,
                                 const ImportFileStamp& stamp, const ImportRecordKey& retires)
    : db_(db)
    , owner_(owner)
    , file_(file)
    , firstRow_(firstRow)
    , stamp_(stamp)
    , retires_(retires)
{
    if (db_.engine() == SqlEngine::SQLite)
        fileLocks_ = FileByteLocks::forHolding(lockFileOf(db_));
    const QString silence = QString::number(silenceEndsImportMs);
    db_.setWorkSettings({{QStringLiteral("idle_session_timeout"), silence},
                         {QStringLiteral("idle_in_transaction_session_timeout"), silence}});
}

ImportRunRecord::~ImportRunRecord()
{
    end();
}

bool ImportRunRecord::lock(int key, bool wait)
{
    if (db_.engine() == SqlEngine::SQLite) {
        if (!fileLocks_->tryLock(key))
            return false;
    } else {
        // pg_advisory_lock waits, for the session's lock_timeout, and returns nothing.
        QueryRows q = db_.query(QStringLiteral("SELECT %1(%2), pg_backend_pid()")
                                    .arg(wait ? QStringLiteral("pg_advisory_lock") : QStringLiteral("pg_try_advisory_lock"),
                                         pgLockKeys),
                                {key});
        if (!q.next() || !(wait || q.value(0).toBool()))
            return false;
        lockSession_ = q.value(1).toLongLong();
    }
    lockKey_ = key;
    return true;
}

void ImportRunRecord::unlock()
{
    if (lockKey_ == 0)
        return;
    const int key = lockKey_;
    lockKey_ = 0;
    if (db_.engine() == SqlEngine::SQLite) {
        fileLocks_->unlock(key);
        return;
    }
    try {
        db_.scalar(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(pgLockKeys), {key});
    } catch (const std::exception& e) {
        // A connection that is gone holds no lock any more.
        qWarning("import: its lock was not let go: %s", e.what());
    }
}

void ImportRunRecord::insert(qint64 written, int nextRow)
{
    // A number that another import holds, or that a program asking about an earlier record holds
    // a moment, is passed over for another.
    int tries = 0;
    while (!lock(freshLockKey())) {
        if (++tries == 8)
            throw std::runtime_error("import: no free lock number for its record");
    }
    runId_ = IdAllocator::next(db_, runTable, QStringLiteral("runID"));
    db_.exec(QStringLiteral("INSERT INTO importrun (runID, userID, kind, filename, written, nextrow, lockkey) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {runId_, owner_.userId, int(owner_.tag), file_, written, nextRow, lockKey_});
    insertStamp();
    // The stopped import this one goes on from is told no more once this part is committed;
    // gone already, another login of the user went on from it or declined it, and the rows from
    // this import's first row on may be written.
    if (retires_.runId != 0)
        retire();
}

void ImportRunRecord::retire()
{
    // Taken only while it still tells this import's first row: a record whose import's last
    // commit went unanswered says here whether that part went in, and one that tells a later
    // row (or its import's end) has the rows from this first row on written already.
    if (deleteRecord(db_, retires_.runId, retires_.lockKey, DeleteIf::Always, firstRow_))
        return;
    retiredFurther_ = readRecord(db_, retires_);
    if (!retiredFurther_) {
        retiredGone_ = true;
        throw UserRefusal(importToldRecordGoneMessage(firstRow_));
    }
    throw UserRefusal(importToldRecordFurtherMessage(firstRow_, retiredFurther_->nextRow));
}

void ImportRunRecord::insertStamp()
{
    // A row of this number that no record owns goes first.
    deleteRowsNoRecordOwns(db_);
    // Sizes and times as text: they outgrow the 32 bits of an INTEGER column on a server.
    db_.exec(QStringLiteral("INSERT INTO importstamp (runID, lockkey, firstrow, filesize, filetime, machine, digest) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {runId_, lockKey_, firstRow_, QString::number(stamp_.size), QString::number(stamp_.modifiedMs),
              stamp_.machine, QString::fromLatin1(stamp_.digest)});
}

bool ImportRunRecord::lockHeld()
{
    if (lockKey_ == 0)
        return false;
    // On PostgreSQL the lock is the session's: a connection the server ended and the program
    // opened again holds it no more. The server is asked for the lock itself: a new session may
    // have the old one's process id.
    return db_.engine() == SqlEngine::SQLite
        || db_.scalar(QStringLiteral("SELECT COUNT(*) %1 AND pid = pg_backend_pid()").arg(pgLockHeldAlone), {lockKey_})
               .toLongLong()
               > 0;
}

void ImportRunRecord::takeBackRecord()
{
    lockKey_ = 0;
    // The lock is refused while another login asks about the record (it holds the number shared,
    // then takes the record, and lets go at once: the UPDATE after this finds the record gone),
    // and while the import's own session of before the break still holds it: the program saw
    // the connection go before the server did (a reset that reached this side only, a middlebox
    // that dropped the server's side). That session is ended, and the lock waited for as any
    // lock is, for the session's lock_timeout (Database::lockWaitMs); the import goes on with it.
    endOldSession(lockSession_);
    try {
        if (lock(recordKey_, true))
            return;
    } catch (const DbError& e) {
        if (e.cause() != DbError::Cause::Busy)
            throw;
    }
    throw UserRefusal(QStringLiteral("这次导入与服务器的连接断开过，它的记录没能取回。为免重复写入，导入已停止。"));
}

void ImportRunRecord::endOldSession(qint64 session)
{
    if (db_.engine() != SqlEngine::PostgreSQL || session == 0)
        return;
    // Only while that process holds the record's lock alone: a process id the server has given
    // to another session since is left alone.
    db_.query(QStringLiteral("SELECT pg_terminate_backend(pid) %1 AND pid = ? AND pid <> pg_backend_pid()")
                  .arg(pgLockHeldAlone),
              {recordKey_, session});
}

void ImportRunRecord::recordTaken()
{
    // The record stays for whoever goes on first: the login told of it, or this one, from the
    // row its stop tells.
    stayed_ = {runId_, recordKey_};
    unlock();
    throw UserRefusal(QStringLiteral("这次导入的记录已被取走：你的另一次登录已被告知这次导入没有结束。"
                                     "为免重复写入，导入已停止。"));
}

void ImportRunRecord::partWritten(qint64 written, int nextRow, bool last)
{
    // The last part marks the record as ended in its own commit: should the record then stay
    // (its delete refused), nobody is told of an import that wrote every row.
    if (last)
        nextRow = endedRow;
    if (runId_ == 0) {
        insert(written, nextRow);
        recordKey_ = lockKey_;
        return;
    }
    if (!lockHeld())
        takeBackRecord();
    if (db_.exec(QStringLiteral("UPDATE importrun SET written = ?, nextrow = ? WHERE runID = ? AND lockkey = ? AND ")
                     + notTaken,
                 {written, nextRow, runId_, recordKey_})
        != 1)
        recordTaken();
}

void ImportRunRecord::end()
{
    // After a lost connection (a server silent, the network gone) the record is looked for once,
    // briefly, as a close looks for the server: a server that does not answer within a second
    // keeps the record, which tells the rows at the next look.
    std::optional<ServerWaitBound> briefly;
    if (db_.engine() == SqlEngine::PostgreSQL && db_.connectionLost())
        briefly.emplace(closingWait);
    if (runId_ != 0) {
        try {
            // A connection that came back on a new session after a cut inside a part: the
            // import's own old session may hold the part's locks and the record's row, which
            // the delete would wait for until it gave up. It is ended first, as the lock's
            // re-take ends it.
            if (!lockHeld()) {
                lockKey_ = 0;
                endOldSession(lockSession_);
            }
            // Read as it is deleted: after a part whose commit went unanswered, what the record
            // holds is what was committed. One that a look took stays for its user.
            atEnd_ = deleteRecord(db_, runId_, recordKey_);
            if (!atEnd_ && readRecord(db_, {runId_, recordKey_}))
                stayed_ = {runId_, recordKey_};
        } catch (const std::exception& e) {
            stayed_ = {runId_, recordKey_};
            qWarning("import: its record stays, to be told at the next login: %s", e.what());
        }
        runId_ = 0;
    }
    unlock();
    usualSettings();
}

void ImportRunRecord::keepSession()
{
    if (db_.engine() == SqlEngine::PostgreSQL)
        db_.scalar(QStringLiteral("SELECT 1"));
}

void ImportRunRecord::leave()
{
    runId_ = 0;
    unlock();
    usualSettings();
}

void ImportRunRecord::usualSettings()
{
    try {
        db_.setWorkSettings({});
    } catch (const std::exception& e) {
        qWarning("import: its connection keeps its time-outs: %s", e.what());
    }
}

namespace {

// The file's size and time as the stamp keeps them (-1 when it is not there), without its bytes.
ImportFileStamp statOf(const QString& path)
{
    ImportFileStamp stamp;
    stamp.machine = ImportFileStamp::thisMachine();
    const QFileInfo file(path);
    if (file.isFile()) {
        stamp.size = file.size();
        stamp.modifiedMs = file.lastModified().toMSecsSinceEpoch();
    }
    return stamp;
}

} // namespace

QString ImportFileStamp::thisMachine()
{
    // The host's name with the system's own id: a copied system keeps the id, a renamed host
    // the other.
    static const QString machine =
        QSysInfo::machineHostName() + QLatin1Char('/') + QString::fromLatin1(QSysInfo::machineUniqueId());
    return machine;
}

ImportFileNow importFileNow(const NeverEndedImport& import)
{
    if (!import.stamp || import.stamp->digest.isEmpty())
        return ImportFileNow::Unknown;
    const ImportFileStamp now = statOf(import.file);
    if (import.stamp->machine != now.machine || now.size < 0)
        return ImportFileNow::NotHere;
    // Another size is other bytes; the same size is read through. Its time says nothing: a file
    // only touched holds the rows it held.
    if (now.size != import.stamp->size)
        return ImportFileNow::Changed;
    const QByteArray digest = fileDigest(import.file);
    if (digest.isEmpty())
        return ImportFileNow::NotHere;
    return digest == import.stamp->digest ? ImportFileNow::Same : ImportFileNow::Changed;
}

QList<NeverEndedImport> takeNeverEndedImports(Database& db, qint64 userId, const QList<ImportRecordKey>& passOver)
{
    QList<NeverEndedImport> stored;
    // A row of importstamp is the record's only under both its number and its key. What the
    // record holds is read as it is taken, below.
    QueryRows q = db.query(QStringLiteral("SELECT r.runID, r.kind, r.filename, r.lockkey, "
                                          "f.firstrow, f.filesize, f.filetime, f.machine, f.digest "
                                          "FROM importrun r LEFT JOIN importstamp f "
                                          "ON f.runID = r.runID AND f.lockkey = r.lockkey "
                                          "WHERE r.userID = ? ORDER BY r.runID"),
                           {userId});
    while (q.next()) {
        const ImportTag tag = q.value(1).toInt() == int(ImportTag::Customers) ? ImportTag::Customers : ImportTag::RawData;
        NeverEndedImport import{tag, q.value(2).toString()};
        // A record an older program left has nothing beside it.
        if (!q.value(4).isNull()) {
            import.firstRow = std::max(2, q.value(4).toInt());
            bool sized = false;
            bool timed = false;
            ImportFileStamp stamp{q.value(5).toString().toLongLong(&sized), q.value(6).toString().toLongLong(&timed),
                                  q.value(7).toString(), q.value(8).toString().toLatin1()};
            if (sized && timed)
                import.stamp = stamp;
        }
        import.record = {q.value(0).toLongLong(), q.value(3).toInt()};
        if (!passOver.contains(import.record))
            stored.append(import);
    }
    if (stored.isEmpty())
        return {};

    // A shared lock asks: it is refused while the import holds its own, and it keeps an import
    // from taking that number (or its own back) while the record is taken. (The asking
    // connection is never the importing one: a session's own lock would not refuse it.)
    const bool sqlite = db.engine() == SqlEngine::SQLite;
    const std::unique_ptr<FileByteLocks> fileLocks = sqlite ? FileByteLocks::forAsking(lockFileOf(db)) : nullptr;
    QList<NeverEndedImport> out;
    for (NeverEndedImport import : std::as_const(stored)) {
        const ImportRecordKey key = import.record;
        bool free = true;
        if (!sqlite)
            free = db.scalar(QStringLiteral("SELECT pg_try_advisory_lock_shared(%1)").arg(pgLockKeys), {key.lockKey}).toBool();
        else if (fileLocks) // no file: no import has ever locked anything there
            free = fileLocks->tryLock(key.lockKey);
        if (!free)
            continue;
        const auto release = qScopeGuard([&] {
            if (sqlite) {
                if (fileLocks)
                    fileLocks->unlock(key.lockKey);
                return;
            }
            try {
                db.scalar(QStringLiteral("SELECT pg_advisory_unlock_shared(%1)").arg(pgLockKeys), {key.lockKey});
            } catch (const std::exception& e) {
                qWarning("import: a lock asked for was not let go: %s", e.what());
            }
        });
        const std::optional<TakenRecord> taken = takeFromItsImport(db, key);
        if (!taken)
            continue;
        // An import that wrote its last part is told to nobody.
        if (taken->state.nextRow == ImportRunRecord::endedRow) {
            deleteRecord(db, key.runId, key.lockKey, DeleteIf::Always);
            continue;
        }
        import.written = taken->state.written;
        import.nextRow = taken->state.nextRow;
        import.stop = taken->stop;
        out.append(import);
    }
    return out;
}

bool retireNeverEndedImport(Database& db, const ImportRecordKey& record)
{
    return deleteRecord(db, record.runId, record.lockKey, DeleteIf::Always).has_value();
}

void markStopTold(Database& db, const ImportRecordKey& record)
{
    Transaction tx(db);
    if (!readRecord(db, record))
        return;
    db.exec(QStringLiteral("DELETE FROM importstop WHERE runID = ? AND lockkey = ?"), {record.runId, record.lockKey});
    db.exec(QStringLiteral("INSERT INTO importstop (runID, lockkey, cause) VALUES (?, ?, ?)"),
            {record.runId, record.lockKey, stopCause(ImportStop::Told)});
    tx.commit();
}

bool anotherImportWrites(Database& db, const QString& table, qint64 waitedMs)
{
    if (db.engine() != SqlEngine::PostgreSQL || table.isEmpty())
        return false;
    // A table's lock is a transaction's lock of two keys, the program's space first and the
    // table's number second; the locks of another database on the server are not this one's. A
    // session whose state this role may not read (another role's, without pg_read_all_stats) is
    // not known to work.
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_locks t JOIN pg_stat_activity a ON a.pid = t.pid "
                                    "WHERE t.locktype = 'advisory' AND t.classid = CAST(%1 AS oid) "
                                    "AND t.objid = CAST(CAST(? AS INTEGER) AS oid) AND t.objsubid = 2 "
                                    "AND t.granted AND t.pid <> pg_backend_pid() "
                                    "AND t.database = (SELECT oid FROM pg_database WHERE datname = current_database()) "
                                    "AND (a.state = 'active' "
                                    "OR a.state_change > clock_timestamp() - CAST(? AS INTEGER) * INTERVAL '1 millisecond') "
                                    "AND EXISTS (SELECT 1 %2 AND pid = t.pid)")
                         .arg(QString::number(Database::advisoryLockSpace), pgImportLocksHeldAlone),
                     {Database::tableLockKey(table), waitedMs})
               .toLongLong()
        > 0;
}

namespace {

// "上次的…导入没有结束，…\n文件：…\n" and which rows are written, which not.
QString toldRows(const NeverEndedImport& i)
{
    const QString next = QString::number(i.nextRow);
    // An import that went on from a later row names its own rows, so that nobody takes its
    // count for the file's.
    const QString written =
        i.firstRow > 2 ? QStringLiteral("第 %1 行至第 %2 行中的 %3 行已经写入，从第 %4 行起都没有写入；"
                                        "那次导入从第 %1 行起，没有读第 %1 行之前的行")
                             .arg(QString::number(i.firstRow), QString::number(i.nextRow - 1),
                                  QString::number(i.written), next)
                       : QStringLiteral("第 %1 行之前的 %2 行已经写入，从第 %1 行起都没有写入")
                             .arg(next, QString::number(i.written));
    const QString how = i.stop == ImportStop::Told ? QStringLiteral("它中途停止了，停止时已经告诉过你原因")
                                                   : QStringLiteral("程序在导入时中断了");
    return QStringLiteral("上次的%1没有结束，%2。\n文件：%3\n%4").arg(importName(i.tag), how, i.file, written);
}

} // namespace

QString neverEndedImportsMessage(const QList<NeverEndedImport>& imports)
{
    QStringList parts;
    for (const NeverEndedImport& i : imports)
        parts.append(toldRows(i) + QStringLiteral("；请从第 %1 行起再导入，以免重复写入。").arg(i.nextRow));
    return parts.join(QStringLiteral("\n\n"));
}

QString goOnQuestion(const NeverEndedImport& import)
{
    return QStringLiteral("要从第 %1 行起接着导入这个文件吗？导入页将填好文件和起始行；请按上次的设置选好导入项和状态，"
                          "再点击<导入数据>。")
        .arg(import.nextRow);
}

QString goOnRefusedMessage(const NeverEndedImport& import, ImportFileNow now)
{
    const QString why = now == ImportFileNow::NotHere
        ? QStringLiteral("文件不在这台电脑上原来的位置，程序无法确认它没有改过，所以不能接着导入。")
        : QStringLiteral("文件在上次导入之后改过，它现在的行已不是那次导入读的行，所以不能接着导入。");
    return toldRows(import) + QStringLiteral("。\n\n") + why + importFileChangedAdvice();
}

} // namespace orb
