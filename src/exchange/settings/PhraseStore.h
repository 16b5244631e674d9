#pragma once

#include <QString>

namespace orb {

class Database;
class Dataset;
class Session;

// The current rep's contact phrases (table `ctcwords`).
class PhraseStore {
public:
    PhraseStore(Database& db, const Session& session);

    // The page's list: the rep's phrases by wordsID.
    void openList(Dataset& list) const;

    // Adds the phrase, trimmed. An empty phrase adds nothing (0 is returned); one the rep
    // already has is refused. Returns the new id.
    qint64 add(const QString& phrase);
    // Changes one of the rep's phrases: the same checks as add, and an empty text is refused.
    void edit(qint64 wordsID, const QString& phrase);
    void remove(qint64 wordsID);

    static QString alreadyAdded(); // 已加入了这条联系用语。
    static QString emptyPhrase();  // 联系常用语不能为空。

private:
    // Throws when the rep has the phrase on another row than `except`.
    void refuseDuplicate(const QString& phrase, qint64 except);

    Database& db_;
    QString rep_;
};

} // namespace orb
