/*
 * Reorders a list widget by taking out its current item and putting it back.
 */
#include "platform/ui/ListMoves.h"

#include <QListWidget>

namespace orb {

void moveSelectedItem(QListWidget* list, int step)
{
    QListWidgetItem* picked = list->currentItem();
    if (!picked || !picked->isSelected())
        return;
    const int from = list->row(picked);
    const int to = from + step;
    if (to < 0 || to >= list->count())
        return;
    // `to` is a row of the list already shortened by takeItem().
    list->insertItem(to, list->takeItem(from));
    list->setCurrentRow(to);
}

} // namespace orb
