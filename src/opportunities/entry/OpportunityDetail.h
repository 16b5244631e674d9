#pragma once

#include <QVariantMap>

namespace orb {

class Database;
class Dataset;
class Session;

// The opportunity detail dialog's 保存 of one opportunity, in one transaction: the sum of its
// product lines, when it is not 0, replaces the amount; then the given columns are written (not
// contactman, and never the customer). An empty amount stays empty. Refused (UserRefusal) when
// the opportunity is gone. Returns the columns as stored, for the lists that show the row.
QVariantMap saveOpportunityDetail(Database& db, const Session& session, qint64 optyID,
                                  QVariantMap columns);

// The contact records of one opportunity, newest first, into a list of the dialog's own.
void openOpportunityContacts(Dataset& list, qint64 optyID);

} // namespace orb
