#pragma once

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
void replaceComboItems(QComboBox* box, const QStringList& items);

} // namespace orb
