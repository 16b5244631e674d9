#pragma once

#include "core/baseinfo/GridColumns.h"

#include <QList>
#include <QString>

class QComboBox;
class QLabel;
class QWidget;

namespace orb {

class Database;

// The controls that come and go with a user-defined field.
struct FieldCompanions {
    QList<QWidget*> controls;      // data control, colon label, value drop-down, its button
    QComboBox* valueList = nullptr; // the drop-down that takes the value list; may be one of them
};

// Shows a user-defined field on a screen: the caption label takes the trimmed caption; an empty
// caption hides the companions, a caption shows them and appends the field's value list to its
// drop-down. Throws DbError when the value list cannot be read.
void applyFieldCaption(Database& db, const UserCaptions& captions, const QString& column,
                       QLabel* captionLabel, const FieldCompanions& companions);

} // namespace orb
