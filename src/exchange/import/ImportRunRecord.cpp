#include "exchange/import/ImportRunRecord.h"

#include "platform/FileByteLocks.h"
#include "platform/db/Database.h"
#include "platform/db/IdAllocator.h"

#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSqlQuery>

#include <limits>
#include <stdexcept>

namespace orb {

namespace {

const QString runTable = QStringLiteral("importrun");

// PostgreSQL's lock keys: a first key of the imports of this schema's tables (two teams'
// schemas on one server lock apart), the record's lockkey second.
const QString pgLockKeys = QStringLiteral("hashtext('orbwell import ' || current_schema()), CAST(? AS INTEGER)");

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

} // namespace

ImportRunRecord::ImportRunRecord(Database& db, const ImportOwner& owner, const QString& file)
    : db_(db)
    , owner_(owner)
    , file_(file)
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

bool ImportRunRecord::lock(int key)
{
    if (db_.engine() == SqlEngine::SQLite) {
        if (!fileLocks_->tryLock(key))
            return false;
    } else {
        QSqlQuery q = db_.query(QStringLiteral("SELECT pg_try_advisory_lock(%1), pg_backend_pid()").arg(pgLockKeys),
                                {key});
        if (!q.next() || !q.value(0).toBool())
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
}

void ImportRunRecord::partWritten(qint64 written, int nextRow)
{
    if (runId_ != 0) {
        // On PostgreSQL the lock is the session's: a connection the server ended and the
        // program opened again holds it no more.
        const bool held = lockKey_ != 0
            && (db_.engine() == SqlEngine::SQLite
                || db_.scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong() == lockSession_);
        if (held) {
            if (db_.exec(QStringLiteral("UPDATE importrun SET written = ?, nextrow = ? WHERE runID = ? AND lockkey = ?"),
                         {written, nextRow, runId_, lockKey_})
                == 1)
                return;
            unlock();
        } else {
            lockKey_ = 0;
        }
        // The lock went with the connection, or a rolled back part took the record with it: a
        // record of its own again, under a lock of its own, in place of the old one.
        db_.exec(QStringLiteral("DELETE FROM importrun WHERE runID = ?"), {runId_});
    }
    insert(written, nextRow);
}

void ImportRunRecord::end()
{
    if (runId_ != 0) {
        try {
            db_.exec(QStringLiteral("DELETE FROM importrun WHERE runID = ? AND lockkey = ?"), {runId_, lockKey_});
        } catch (const std::exception& e) {
            qWarning("import: its record stays, to be told at the next login: %s", e.what());
        }
        runId_ = 0;
    }
    unlock();
    usualSettings();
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

QList<NeverEndedImport> takeNeverEndedImports(Database& db, qint64 userId)
{
    struct Stored {
        qint64 runId;
        int lockKey;
        NeverEndedImport import;
    };
    QList<Stored> stored;
    QSqlQuery q = db.query(QStringLiteral("SELECT runID, kind, filename, written, nextrow, lockkey FROM importrun "
                                          "WHERE userID = ? ORDER BY runID"),
                           {userId});
    while (q.next()) {
        const ImportTag tag = q.value(1).toInt() == int(ImportTag::Customers) ? ImportTag::Customers : ImportTag::RawData;
        stored.append({q.value(0).toLongLong(), q.value(5).toInt(),
                       {tag, q.value(2).toString(), q.value(3).toLongLong(), q.value(4).toInt()}});
    }
    if (stored.isEmpty())
        return {};

    // A shared lock asks: it is refused while the import holds its own, and it keeps an import
    // from taking that number while the record is deleted. (The asking connection is never the
    // importing one: a session's own lock would not refuse it.)
    const bool sqlite = db.engine() == SqlEngine::SQLite;
    const std::unique_ptr<FileByteLocks> fileLocks = sqlite ? FileByteLocks::forAsking(lockFileOf(db)) : nullptr;
    QList<NeverEndedImport> out;
    for (const Stored& s : std::as_const(stored)) {
        bool free = true;
        if (!sqlite)
            free = db.scalar(QStringLiteral("SELECT pg_try_advisory_lock_shared(%1)").arg(pgLockKeys), {s.lockKey}).toBool();
        else if (fileLocks) // no file: no import has ever locked anything there
            free = fileLocks->tryLock(s.lockKey);
        if (!free)
            continue;
        const auto release = qScopeGuard([&] {
            if (sqlite) {
                if (fileLocks)
                    fileLocks->unlock(s.lockKey);
                return;
            }
            try {
                db.scalar(QStringLiteral("SELECT pg_advisory_unlock_shared(%1)").arg(pgLockKeys), {s.lockKey});
            } catch (const std::exception& e) {
                qWarning("import: a lock asked for was not let go: %s", e.what());
            }
        });
        // Told by whoever deletes it.
        if (db.exec(QStringLiteral("DELETE FROM importrun WHERE runID = ? AND lockkey = ?"), {s.runId, s.lockKey}) == 1)
            out.append(s.import);
    }
    return out;
}

QString neverEndedImportsMessage(const QList<NeverEndedImport>& imports)
{
    QStringList parts;
    for (const NeverEndedImport& i : imports) {
        parts.append(QStringLiteral("上次的%1没有结束，程序在导入时中断了。\n文件：%2\n第 %3 行之前的 %4 行已经写入，"
                                    "从第 %3 行起都没有写入；请从第 %3 行起再导入，以免重复写入。")
                         .arg(importName(i.tag), i.file, QString::number(i.nextRow), QString::number(i.written)));
    }
    return parts.join(QStringLiteral("\n\n"));
}

QString goOnQuestion(const NeverEndedImport& import)
{
    return QStringLiteral("要从第 %1 行起接着导入这个文件吗？导入页将填好文件和起始行；请按上次的设置选好导入项和状态，"
                          "再点击<导入数据>。")
        .arg(import.nextRow);
}

} // namespace orb
