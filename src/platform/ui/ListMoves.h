#pragma once

class QListWidget;

namespace orb {

// Moves the selected item of a list `step` places (-1 up, 1 down) and keeps it selected; nothing
// when no item is selected or the move would leave the list.
void moveSelectedItem(QListWidget* list, int step);

} // namespace orb
