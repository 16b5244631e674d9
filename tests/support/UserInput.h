#pragma once

#include <QString>

class QComboBox;
class QLineEdit;

namespace orb::test {

// Picks an entry of a drop-down as a user does (the box's `activated` follows); fails the running
// test when the box has no such entry.
void choose(QComboBox* box, const QString& text);

// Types text into a field as an input method commits it (the test keyboard knows only ASCII);
// the field's `textEdited` follows.
void type(QLineEdit* edit, const QString& text);

} // namespace orb::test
