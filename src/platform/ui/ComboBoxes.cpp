#include "platform/ui/ComboBoxes.h"

#include "platform/ui/TextListModel.h"

#include <QComboBox>
#include <QListView>
#include <QSignalBlocker>

#include <utility>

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

namespace {

// Replaces the items by `fill` and keeps the text the box shows.
template<typename Fill>
void keepingText(QComboBox* box, Fill fill)
{
    const QSignalBlocker quiet(box);
    const QString text = box->currentText();
    fill();
    setComboText(box, text);
}

} // namespace

void replaceComboItems(QComboBox* box, const QStringList& items)
{
    keepingText(box, [&] {
        if (auto* texts = qobject_cast<TextListModel*>(box->model())) {
            texts->setTexts(FlatTextList::of(items));
        } else {
            box->clear();
            box->addItems(items);
        }
    });
}

void replaceComboItems(QComboBox* box, FlatTextList items)
{
    keepingText(box, [&] {
        if (auto* texts = qobject_cast<TextListModel*>(box->model())) {
            texts->setTexts(std::move(items));
        } else {
            box->clear();
            box->addItems(items.toStringList());
        }
    });
}

void listOfTexts(QComboBox* box)
{
    box->setModel(new TextListModel(box));
    // The list takes no rows: a box that tried to insert a typed text on Enter would find no
    // such item and clear the text.
    box->setInsertPolicy(QComboBox::NoInsert);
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
