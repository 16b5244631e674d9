/*
 * Reads and writes the flow, powerwords and users tables through the Database passed in, holding
 * no state between calls. Values go in as bound parameters; only a column name checked against a
 * fixed list is placed in the SQL text itself.
 */
#include "core/mainwindow/MainServices.h"

#include "platform/db/Database.h"

#include <stdexcept>

namespace orb {

void probeDatabase(Database& db)
{
    db.query(QStringLiteral("SELECT id FROM flow"));
}

const QStringList& powerwordsColumns()
{
    static const QStringList columns = {
        QStringLiteral("start"),      QStringLiteral("root"),     QStringLiteral("opportunity"),
        QStringLiteral("custfollow"), QStringLiteral("develope"), QStringLiteral("collection"),
        QStringLiteral("source"),     QStringLiteral("orders"),
    };
    return columns;
}

QString powerwordsText(Database& db, const QString& rep, const QString& column)
{
    if (!powerwordsColumns().contains(column))
        throw std::invalid_argument("not a powerwords column");
    // The column name comes from the fixed list above, never from input.
    const QVariant value = db.scalar(
        QStringLiteral("SELECT %1 FROM powerwords WHERE xsdb = ? ORDER BY powerID").arg(column),
        {rep.trimmed()});
    return value.toString().trimmed();
}

void saveOfficePicture(Database& db, const QString& rep, bool ownPicture, const QString& path)
{
    if (ownPicture) {
        db.exec(QStringLiteral("UPDATE users SET pictag = '1', picpath = ? WHERE xsdb = ?"),
                {path.trimmed(), rep.trimmed()});
    } else {
        // Only the flag changes here: picpath keeps the path stored earlier, so switching back to
        // the default picture does not lose the rep's file.
        db.exec(QStringLiteral("UPDATE users SET pictag = '0' WHERE xsdb = ?"), {rep.trimmed()});
    }
}

} // namespace orb
