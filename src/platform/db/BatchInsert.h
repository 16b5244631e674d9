#pragma once

#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

namespace orb {

// Inserts many rows of one table as they come, a hundred rows a statement (a server's round trip
// per row would be most of the time of a large import): rows are held until a few thousand are
// there, then written with one prepared statement, so that a long import holds only those.
// `table` and `columns` must be names the caller checked, never a user's text; each row holds one
// bound value per column. `written(n)` hears the rows written so far after each statement.
// Throws DbError at the first failure; the caller's transaction undoes what went before.
class BatchInsert {
public:
    BatchInsert(Database& db, QString table, QStringList columns,
                std::function<void(qint64 written)> written = {});

    void add(QVariantList row);
    // Writes the rows still held; returns the rows written in all.
    qint64 finish();

private:
    QString statement(qsizetype rows) const;
    void writeFullStatements();

    Database& db_;
    QString table_;
    QStringList columns_;
    Database::Prepared full_; // a full statement's insert, prepared once for all of them
    std::function<void(qint64)> written_;
    QList<QVariantList> statements_; // the parameters of each full statement held
    QVariantList partial_;           // of the statement being filled
    qsizetype partialRows_ = 0;
    qint64 done_ = 0;
};

// All the rows at once, as above. `done(n, total)` hears after each statement. Returns the rows
// inserted.
int insertRowsBatched(Database& db, const QString& table, const QStringList& columns,
                      const QList<QVariantList>& rows,
                      const std::function<void(int done, int total)>& done = {});

} // namespace orb
