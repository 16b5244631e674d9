#pragma once

#include "platform/db/SqlEngine.h"

#include <QString>

#include <stdexcept>

class QSqlError;

namespace orb {

// A statement, a connection or a write the database refused. It carries the driver's own text,
// which the user sees below a sentence of ours, and what the engine's error code says about the
// cause; it never carries a connection password.
class DbError : public std::runtime_error {
public:
    enum class Kind {
        Other,
        Connection,      // the connection could not be opened
        UniqueViolation, // an insert or update clashed with a unique key
    };

    // Why the database said no, as far as the engine tells: from its error code where it has
    // one, else from the client library's connection text.
    enum class Cause {
        Unknown,
        ReadOnly,        // the database accepts no writes (a read-only file or server)
        Busy,            // locked or busy: another user or program holds it
        ConnectionLost,  // the server went away during the session, or the SQLite file was
                         // moved, deleted or became unreadable
        TooLong,         // a value too long or too big for the engine
        NotADatabase,    // the file is no database
        Damaged,         // the database file is damaged
        CannotOpen,      // the file cannot be opened (a folder, no permission, no such folder)
        DiskFull,
        NoSuchServer,    // no such host, or nothing answers there
        AccessDenied,    // the server refused the role or its password
        NoSuchDatabase,  // the server has no database of that name
    };

    explicit DbError(const QString& message, Kind kind = Kind::Other,
                     const QString& nativeCode = {}, Cause cause = Cause::Unknown);

    // From a driver error of a statement; `statement` is kept apart from the user text (for
    // developers only).
    static DbError fromSqlError(const QSqlError& error, SqlEngine engine,
                                const QString& statement = {});
    // From a driver error of opening a connection: kind Connection.
    static DbError connectionFailure(const QSqlError& error, SqlEngine engine);
    // The same error as a failed connection (a failure found while the connection was checked).
    DbError asConnectionFailure() const;

    // The cause an engine's error code names (SQLite result code or PostgreSQL SQLSTATE). The
    // client library's text counts only on PostgreSQL when there is no code: while connecting it
    // names the cause, during the session it means the server did not answer. `connecting`: the
    // error ended an attempt to connect.
    static Cause causeOf(SqlEngine engine, const QString& nativeCode, const QString& text,
                         bool connecting);

    QString message() const { return message_; }
    Kind kind() const { return kind_; }
    Cause cause() const { return cause_; }
    QString nativeCode() const { return nativeCode_; }
    QString statement() const { return statement_; }
    bool isUniqueViolation() const { return kind_ == Kind::UniqueViolation; }
    // The database was not reached: the connection was lost (a server gone, the embedded file
    // gone), or a connect to a server failed (no such host, nobody listening, no answer in time,
    // the login refused).
    bool outOfReach() const
    {
        return cause_ == Cause::ConnectionLost
            || (kind_ == Kind::Connection && engine_ == SqlEngine::PostgreSQL);
    }
    // The failure ended a write (a statement inside a transaction, or one that changes rows):
    // nothing of it was saved.
    bool duringWrite() const { return duringWrite_; }
    void setDuringWrite(bool write) { duringWrite_ = write; }
    // The connection was lost while COMMIT waited for its answer: the write may or may not be
    // stored.
    bool outcomeUnknown() const { return outcomeUnknown_; }
    void setOutcomeUnknown(bool unknown) { outcomeUnknown_ = unknown; }
    // The engine that failed: a lost connection is a server gone on PostgreSQL, a file gone on
    // SQLite.
    SqlEngine engine() const { return engine_; }
    void setEngine(SqlEngine engine) { engine_ = engine; }
    // What the failure cut short, said before its cause where the action had already done part
    // of its work (a long import stopped half-way: what it wrote and what it did not).
    QString context() const { return context_; }
    void setContext(const QString& context) { context_ = context; }
    // The action had stored part of its work (or may have: its last commit went unanswered), and
    // its context says which: the cause then says only what happened, not that nothing was saved.
    bool partStored() const { return partStored_; }
    void setPartStored(bool stored) { partStored_ = stored; }
    // The table whose lock (Database::lockTableForWrite) was waited for past the lock wait, in
    // lower case; empty for any other failure.
    QString tableWaitedFor() const { return tableWaitedFor_; }
    void setTableWaitedFor(const QString& table) { tableWaitedFor_ = table; }

private:
    QString message_;
    Kind kind_;
    QString nativeCode_;
    Cause cause_;
    QString statement_;
    bool duringWrite_ = false;
    bool outcomeUnknown_ = false;
    SqlEngine engine_ = SqlEngine::SQLite;
    QString context_;
    bool partStored_ = false;
    QString tableWaitedFor_;
};

} // namespace orb
