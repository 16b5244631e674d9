/*
 * Reads and writes the contact phrases of one rep, whose name is taken from the session when the
 * store is made. That name is part of every statement, so the id of another rep's phrase matches
 * no row. Adding and editing trim the text, then check for duplicates and write within one
 * transaction under a table lock.
 */
#include "exchange/settings/PhraseStore.h"

#include "core/session/Session.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/IdAllocator.h"
#include "platform/db/Transaction.h"

namespace orb {

namespace {

const QString phraseTable = QStringLiteral("ctcwords");

} // namespace

PhraseStore::PhraseStore(Database& db, const Session& session)
    : db_(db)
    , rep_(session.currentRep())
{
}

QString PhraseStore::alreadyAdded() { return QStringLiteral("已加入了这条联系用语。"); }
QString PhraseStore::emptyPhrase() { return QStringLiteral("联系常用语不能为空。"); }

void PhraseStore::openList(Dataset& list) const
{
    list.open(QStringLiteral("SELECT * FROM ctcwords WHERE xsdb = ? ORDER BY wordsID"), {rep_});
}

// Compares without regard to case, within the rep's own phrases. The phrase is bound last because
// the dialect's condition, with its placeholder, ends the statement. Call it with the table
// locked, or another save could come between this check and the write.
void PhraseStore::refuseDuplicate(const QString& phrase, qint64 except)
{
    const QVariant same = db_.scalar(
        QStringLiteral("SELECT wordsID FROM ctcwords WHERE xsdb = ? AND wordsID <> ? AND ")
            + db_.dialect().equalsIgnoreCaseCondition(QStringLiteral("words")),
        {rep_, except, phrase});
    if (!same.isNull())
        throw UserRefusal(alreadyAdded());
}

qint64 PhraseStore::add(const QString& phrase)
{
    const QString words = phrase.trimmed();
    if (words.isEmpty())
        return 0;
    Transaction tx(db_);
    // The duplicate check and the insert under one lock: two saves at once add one row.
    db_.lockTableForWrite(phraseTable);
    // No row is to be left out of the check, and 0 is no phrase's id: add itself returns it for
    // "nothing added".
    refuseDuplicate(words, 0);
    const qint64 id = IdAllocator::insertWithNextId(
        db_, phraseTable, QStringLiteral("wordsID"), [this, &words](qint64 next) {
            db_.exec(QStringLiteral("INSERT INTO ctcwords (wordsID, words, xsdb) VALUES (?, ?, ?)"),
                     {next, words, rep_});
        });
    tx.commit();
    return id;
}

// The phrase's own row is left out of the duplicate check, so changing only the case, "Hello" to
// "hello", is accepted. A refusal is thrown before the commit, with nothing written.
void PhraseStore::edit(qint64 wordsID, const QString& phrase)
{
    const QString words = phrase.trimmed();
    if (words.isEmpty())
        throw UserRefusal(emptyPhrase());
    Transaction tx(db_);
    db_.lockTableForWrite(phraseTable);
    refuseDuplicate(words, wordsID);
    db_.exec(QStringLiteral("UPDATE ctcwords SET words = ? WHERE wordsID = ? AND xsdb = ?"),
             {words, wordsID, rep_});
    tx.commit();
}

void PhraseStore::remove(qint64 wordsID)
{
    db_.exec(QStringLiteral("DELETE FROM ctcwords WHERE wordsID = ? AND xsdb = ?"), {wordsID, rep_});
}

} // namespace orb
