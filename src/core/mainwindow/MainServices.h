#pragma once

#include <QString>
#include <QStringList>

namespace orb {

class Database;

// The statements the main window frame runs itself.

// The connection probe: a cheap read of the team row. Throws DbError when the database cannot
// answer.
void probeDatabase(Database& db);

// The rep's text of one powerwords column (trimmed; empty when the rep has no row). Only the
// columns of the table are accepted; another name throws std::invalid_argument.
QString powerwordsText(Database& db, const QString& rep, const QString& column);
const QStringList& powerwordsColumns();

// The My Office picture setting: the default picture, or the rep's own file at path.
void saveOfficePicture(Database& db, const QString& rep, bool ownPicture, const QString& path);

} // namespace orb
