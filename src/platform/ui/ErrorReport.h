#pragma once

#include "platform/FailureCause.h"

#include <QString>

#include <exception>

class QWidget;

namespace orb {

class DbError;

// The one way a handler tells the user that its action failed. A database error shows a short
// Chinese sentence for its cause with the database's own text on the next line, a refusal of the
// program's rules shows its own text, and anything else shows a short Chinese sentence while the
// detail goes to stderr for the developers.
void reportError(QWidget* window, const std::exception& error);

// What the user reads for a database failure: `firstLine` when given (a failed login's
// "连接失败!"), else the error's context; the sentence for the cause (for any database failure
// when there is no first line), then the engine's text. A database out of reach (a lost
// connection, a server not found or refusing the login), a full disk, a read-only database and
// another user's lock show our sentence alone; their engine text goes to stderr.
QString databaseFailureText(const DbError& error, const QString& firstLine = {});
// Where a window shows the engine's text after a sentence of its own (Fernhook's messages):
// that text, or where our sentence says the cause (showing it alone) that sentence in its place.
QString databaseDetail(const DbError& error);

// What the user reads for a failure the program did not expect.
QString unexpectedFailureMessage();

// From its making on: whether the user was told that the database is out of reach
// (DbError::outOfReach), by reportError or by the data layer's refused writes. An action that
// told it (a save in a dialog it opened) reads nothing more: the read would wait for the same
// server and tell it a second time. The next action looks for the server again.
class OutOfReachTold {
public:
    OutOfReachTold();
    bool told() const;

private:
    quint64 before_;
};

// Routes the data layer's refusals (Dataset::post, Dataset::remove, the reads of a list shown in a
// window) and its notices (a list read again) to a message box over the active window. The
// program installs it at start.
void installDatasetErrorSink();

} // namespace orb
