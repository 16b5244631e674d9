/*
 * Fits a label and its companion controls to one user-defined field, where a blank caption means
 * that the field is not in use.
 */
#include "core/baseinfo/FieldCaption.h"

#include "core/baseinfo/FieldInfo.h"

#include <QComboBox>
#include <QLabel>
#include <QWidget>

namespace orb {

void applyFieldCaption(Database& db, const UserCaptions& captions, const QString& column,
                       QLabel* captionLabel, const FieldCompanions& companions)
{
    const QString caption = captions.value(column).trimmed();
    if (captionLabel)
        captionLabel->setText(caption);
    const bool inUse = !caption.isEmpty();
    // Null entries are allowed, so a screen may lack some of the controls.
    for (QWidget* control : companions.controls) {
        if (control)
            control->setVisible(inUse);
    }
    if (inUse && companions.valueList)
        companions.valueList->addItems(fieldValueList(db, column));
}

} // namespace orb
