#include "platform/db/SqlitePragmas.h"

#include "platform/db/Database.h"

namespace orb {

SqlitePragmas::SqlitePragmas(Database& db, const QList<std::pair<QString, qint64>>& settings)
    : db_(db)
{
    if (db.engine() != SqlEngine::SQLite)
        return;
    for (const auto& [name, value] : settings) {
        usual_.append({name, db.scalar(QStringLiteral("PRAGMA ") + name).toLongLong()});
        db.exec(QStringLiteral("PRAGMA %1 = %2").arg(name).arg(value));
    }
}

SqlitePragmas::~SqlitePragmas()
{
    for (const auto& [name, value] : std::as_const(usual_)) {
        try {
            db_.exec(QStringLiteral("PRAGMA %1 = %2").arg(name).arg(value));
        } catch (const std::exception& e) {
            // A connection that failed keeps the setting until it closes; nothing is lost.
            qWarning("the connection keeps PRAGMA %s until it closes: %s", qPrintable(name), e.what());
        }
    }
}

} // namespace orb
