#pragma once

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

namespace orb {

class Database;

// The rows of a statement run through Database. next() tells the end of the rows from a read
// that failed on the way (the connection lost while rows still came, the server's error on a
// later row, the disk): it throws that failure as the Database's DbError, so that nothing takes
// part of a list for the whole of it. Goes before its Database.
class QueryRows {
public:
    QueryRows() = default;
    QueryRows(QueryRows&&) noexcept = default;
    QueryRows& operator=(QueryRows&&) noexcept = default;
    QueryRows(const QueryRows&) = delete;
    QueryRows& operator=(const QueryRows&) = delete;

    // The next row; false where the rows ended. Throws DbError where the read failed.
    bool next();
    QVariant value(int index) const { return query_.value(index); }
    QVariant value(const QString& name) const { return query_.value(name); }
    bool isNull(int index) const { return query_.isNull(index); }
    QSqlRecord record() const { return query_.record(); }
    int numRowsAffected() const { return query_.numRowsAffected(); }
    QVariant lastInsertId() const { return query_.lastInsertId(); }
    // The rows not read are let go (a statement read once more on the same connection).
    void finish() { query_.finish(); }

private:
    friend class Database;
    QueryRows(Database& db, QSqlQuery query, QString sql)
        : db_(&db)
        , query_(std::move(query))
        , sql_(std::move(sql))
    {
    }

    Database* db_ = nullptr;
    QSqlQuery query_;
    QString sql_;
};

} // namespace orb
