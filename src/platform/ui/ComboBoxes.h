#pragma once

#include "platform/FlatTextList.h"

#include <QString>
#include <QStringList>

class QComboBox;

namespace orb {

// What the program writes into drop-downs. Both are quiet: the boxes' handlers answer the user's
// choices, never the program's own writes.

// Shows a text: an editable box takes it as typed text (no item chosen), a list chooses the item
// with that text (none when there is no such item).
void setComboText(QComboBox* box, const QString& text);

// Replaces the items and keeps the text the box shows.
// A box given listOfTexts() keeps its items as plain texts in one list, which takes them at once.
void replaceComboItems(QComboBox* box, const QStringList& items);
void replaceComboItems(QComboBox* box, FlatTextList items);

// Gives the box a model of plain texts for a list of up to a team's every customer: the names lie
// in one buffer of texts (TextListModel), not in an item object each with room for icons and
// other data. Its items carry no data but their text. The box inserts nothing: Enter on a text
// that is not in the list keeps it as the typed text.
void listOfTexts(QComboBox* box);

// The box is as wide as `letters` characters (and what its layout gives it), never as its longest
// item: a box of every customer's name would otherwise measure each name before it first shows.
void sizeComboByLetters(QComboBox* box, int letters);

} // namespace orb
