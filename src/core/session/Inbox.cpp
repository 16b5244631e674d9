/*
 * Builds the message query for one rep and reopens the data module's sendtext dataset on it.
 */
#include "core/session/Inbox.h"

#include "core/data/TDataModule1.h"
#include "platform/TrimmedText.h"
#include "platform/db/Dataset.h"

namespace orb {

QString everybodyReceiver() { return QStringLiteral("所有人"); }

BoundSql inboxQuery(const QString& rep)
{
    const QString who = trimmedText(rep);
    // The values bind in order: receiver, sender, everybody. A message meeting several of the
    // conditions is still one row.
    return {QStringLiteral("SELECT * FROM sendtext WHERE (inder = ? OR sender = ? OR inder = ?) "
                           "ORDER BY id DESC"),
            {who, who, everybodyReceiver()}};
}

void reloadInbox(TDataModule1& dataModule, const QString& rep)
{
    if (!dataModule.connected())
        return;
    const BoundSql sql = inboxQuery(rep);
    dataModule.sendtext().open(sql.sql, sql.params);
}

} // namespace orb
