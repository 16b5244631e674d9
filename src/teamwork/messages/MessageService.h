#pragma once

#include "core/session/Session.h"
#include "platform/db/BoundSql.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orb {

class Database;

// One row of `sendtext`, texts trimmed.
struct Message {
    qint64 id = 0;
    QDate senddate;
    QString sendtime; // H:MM
    QString sender;
    QString receiver; // inder: a rep or 所有人
    QString subject;  // sendtitle
    QString body;     // sendtext
};

// The 消息管理 list's filters; an empty text adds no condition.
struct MessageFilters {
    bool byDate = false; // CheckBox19
    QDate from;
    QDate to;
    QString subject;
    QString receiver;
    QString sender; // only in the team view
};

// Which list 消息管理 shows: the rep's own messages, or every message of every user.
enum class MessageView { Personal = 1, Team = 2 };

QString emptySubjectRefusal();  // 主题不能为空
QString notOwnMessageRefusal(); // 只能删除自己发布的消息。
QString notOwnMessageEdit();    // 只能修改自己发布的消息。

// Posting, listing, editing and deleting internal messages. A message is one row for all its
// readers; only its sender changes or deletes it (a manager in the team view also deletes those
// of the senders of his group).
class MessageService {
public:
    explicit MessageService(Database& db);

    // Stores a message dated now and returns its id. Throws UserRefusal for an empty subject.
    qint64 post(const QString& sender, const QString& receiver, const QString& subject,
                const QString& body);
    // The reps a message may go to, in user order.
    QStringList receivers();
    // The rep's inbox as the login shows it.
    QList<Message> inbox(const QString& rep);
    // The 消息管理 list, newest first.
    BoundSql list(MessageView view, const QString& rep, const MessageFilters& filters) const;
    // The rep's sent messages, newest first (the list after posting).
    static BoundSql sentBy(const QString& rep);
    std::optional<Message> find(qint64 id);
    // Writes subject and body of the sender's message. Throws UserRefusal for another rep.
    void update(qint64 id, const QString& subject, const QString& body, const QString& byRep);
    // Deletes, in one transaction, those of `ids` that `byRep` may delete: his own, and with a
    // group scope (the team view) those of the scope's senders. Returns the ids deleted.
    QList<qint64> remove(const QList<qint64>& ids, const QString& byRep,
                         const std::optional<GroupScope>& scope = std::nullopt);

private:
    Database& db_;
};

} // namespace orb
