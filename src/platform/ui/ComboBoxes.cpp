#include "platform/ui/ComboBoxes.h"

#include <QComboBox>
#include <QListView>
#include <QSignalBlocker>
#include <QStringListModel>

namespace orb {

void setComboText(QComboBox* box, const QString& text)
{
    const QSignalBlocker quiet(box);
    if (box->isEditable()) {
        box->setCurrentIndex(-1);
        box->setEditText(text);
    } else {
        box->setCurrentIndex(box->findText(text));
    }
}

void replaceComboItems(QComboBox* box, const QStringList& items)
{
    const QSignalBlocker quiet(box);
    const QString text = box->currentText();
    if (auto* texts = qobject_cast<QStringListModel*>(box->model()))
        texts->setStringList(items);
    else {
        box->clear();
        box->addItems(items);
    }
    setComboText(box, text);
}

void listOfTexts(QComboBox* box)
{
    box->setModel(new QStringListModel(box));
}

void sizeComboByLetters(QComboBox* box, int letters)
{
    box->setMinimumContentsLength(letters);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Its items are single lines of text: the drop-down lays them out from one item's height.
    if (auto* list = qobject_cast<QListView*>(box->view()))
        list->setUniformItemSizes(true);
}

} // namespace orb
