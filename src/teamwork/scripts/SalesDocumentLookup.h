#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace orb {

class Database;

// The sales documents (`productinfo`) a rep may open: their own and the shared ("共享") ones.
class SalesDocumentLookup {
public:
    // Their titles, oldest first, trimmed; of one category (sort) unless it is empty.
    static QStringList titles(Database& db, const QString& rep, const QString& category = {});
    // The trimmed root of the oldest of those documents with this title; none when there is no
    // such document.
    static std::optional<QString> root(Database& db, const QString& rep, const QString& title);
};

} // namespace orb
