#include "platform/ui/ComboBoxes.h"

#include <QComboBox>
#include <QSignalBlocker>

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
    box->clear();
    box->addItems(items);
    setComboText(box, text);
}

} // namespace orb
