#pragma once

#include <QString>

#include <stdexcept>

class QSqlError;

namespace orb {

// A statement, a connection or a write the database refused. It carries the driver's own text,
// which is what the user gets to see; it never carries a connection password.
class DbError : public std::runtime_error {
public:
    enum class Kind {
        Other,
        Connection,      // the connection could not be opened or was lost
        UniqueViolation, // an insert or update clashed with a unique key
    };

    explicit DbError(const QString& message, Kind kind = Kind::Other,
                     const QString& nativeCode = {});

    // From a driver error; `statement` is kept apart from the user text (for developers only).
    static DbError fromSqlError(const QSqlError& error, const QString& statement = {});

    QString message() const { return message_; }
    Kind kind() const { return kind_; }
    QString nativeCode() const { return nativeCode_; }
    QString statement() const { return statement_; }
    bool isUniqueViolation() const { return kind_ == Kind::UniqueViolation; }

private:
    QString message_;
    Kind kind_;
    QString nativeCode_;
    QString statement_;
};

} // namespace orb
