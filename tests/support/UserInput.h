#pragma once

#include <QString>

#include <Qt>

class QComboBox;
class QLineEdit;

namespace orb {
class DataGrid;
}

namespace orb::test {

// Picks an entry of a drop-down as a user does (the box's `activated` follows); fails the running
// test when the box has no such entry.
void choose(QComboBox* box, const QString& text);

// Types text into a field as an input method commits it (the test keyboard knows only ASCII);
// the field's `textEdited` follows.
void type(QLineEdit* edit, const QString& text);

// Clicks a grid's row (top = 0) in its second column, as a user selects it (<CTRL> adds to the
// selection).
void clickRow(DataGrid* grid, int viewRow, Qt::KeyboardModifiers modifiers = {});

} // namespace orb::test
