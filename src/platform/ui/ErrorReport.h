#pragma once

#include <QString>

#include <exception>

class QWidget;

namespace orb {

// The one way a handler tells the user that its action failed. A database error shows the
// database's text, a refusal of the program's rules shows its own text, and anything else shows
// a short Chinese sentence while the detail goes to stderr for the developers: an engine's
// English text never reaches a user.
void reportError(QWidget* window, const std::exception& error);

// What the user reads for a failure the program did not expect.
QString unexpectedFailureMessage();

// Routes the data layer's refused writes (Dataset::post, Dataset::remove) to a message box over
// the active window. The program installs it at start.
void installDatasetErrorSink();

} // namespace orb
