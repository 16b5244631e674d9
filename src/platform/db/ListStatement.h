#pragma once

#include "platform/db/RowShape.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

namespace orb {

class QueryRows;

class Database;

// A list's statement with its bound values (`?` from a list, or `:name` from a map), as a
// Dataset reads it on any connection: whole, or wrapped so that only some of its columns or rows
// are read.
struct ListStatement {
    QString sql;
    // The ORDER BY the statement's builder named, which `sql` ends with; empty when it named none.
    QString order;
    QVariantList params;
    QVariantMap namedParams;
    bool byName = false;

    using Row = QVector<QVariant>;
    using RowReader = std::function<void(Row& values)>;

    // "SELECT `select` FROM (the statement) orb_page", the rows with `key` among `inKeys` when
    // any are given, then `outer` (a condition, an order over orb_page's columns). The order the
    // builder named is left off unless `ownOrder` asks for the rows in the list's own order: the
    // engines sort a wrapped statement's rows before they are counted, summed or picked by key.
    ListStatement wrapped(const QString& key, const QString& select,
                          const QVector<QVariant>& inKeys, const QString& outer,
                          bool ownOrder = false) const;
    // The total of column `field` over the statement's rows: one value, 0 for no rows.
    ListStatement summed(const QString& key, const QString& field) const;
    // The statement as it is, or without the order its builder named.
    QString text(bool ownOrder) const;
    // Where the statement orders its rows itself: its ORDER BY outside parentheses and quotes;
    // -1 when it has none.
    qsizetype ownOrderAt() const;
    // Whether its builder named an order of the rows by `key` alone, ascending: the order a
    // paged list takes from the key itself.
    bool orderedByKey(const QString& key) const;

    // Runs it and returns the executed query. Throws DbError.
    QueryRows run(Database& db) const;
    // Each row's values handed to `row` as they are read; `fields` gets the columns' names as
    // the engine gives them (see Database::readRows for `shape`). Throws DbError.
    void read(Database& db, const RowReader& row, QStringList* fields = nullptr,
              RowShape* shape = nullptr) const;
};

} // namespace orb
