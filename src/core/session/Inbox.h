#pragma once

#include "platform/db/BoundSql.h"

#include <QString>

namespace orb {

class TDataModule1;

// The receiver that stands for every user.
QString everybodyReceiver(); // 所有人

// The rep's inbox: messages to the rep, from the rep and to everybody, newest first.
BoundSql inboxQuery(const QString& rep);

// Reopens the data module's `sendtext` on the rep's inbox. The login opens it, posting a
// message refreshes it; nothing happens without a connection.
void reloadInbox(TDataModule1& dataModule, const QString& rep);

} // namespace orb
