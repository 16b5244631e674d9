#include "platform/db/SqlitePragmas.h"

#include "platform/db/Database.h"

namespace orb {

SqlitePragmas::SqlitePragmas(Database& db, const QList<std::pair<QString, qint64>>& settings)
    : db_(db)
{
    if (db.engine() != SqlEngine::SQLite)
        return;
    try {
        for (const auto& [name, value] : settings) {
            const qint64 usual = db.scalar(QStringLiteral("PRAGMA ") + name).toLongLong();
            db.exec(QStringLiteral("PRAGMA %1 = %2").arg(name).arg(value));
            usual_.append({name, usual});
        }
    } catch (...) {
        // All or none: a setting refused leaves the ones before it as they were found.
        giveBack();
        throw;
    }
}

SqlitePragmas::~SqlitePragmas()
{
    giveBack();
}

void SqlitePragmas::giveBack()
{
    // In the reverse order: a name given twice ends as it was found.
    while (!usual_.isEmpty()) {
        const auto [name, value] = usual_.takeLast();
        try {
            db_.exec(QStringLiteral("PRAGMA %1 = %2").arg(name).arg(value));
        } catch (const std::exception& e) {
            // A connection that failed keeps the setting until it closes; nothing is lost.
            qWarning("the connection keeps PRAGMA %s until it closes: %s", qPrintable(name), e.what());
        }
    }
}

} // namespace orb
