#pragma once

#include "harvester/extract/FieldExtraction.h"

#include <QVariant>
#include <QVariantMap>

namespace orb {

class Database;
class Dataset;

// A task's extraction fields (`descs`) in the run window's list.
// Opens the list of the task's fields in the order they were added; throws DbError.
void openExtractFields(Dataset& descs, Database& db, const QVariant& taskId);
// The values of a new field of the task: "提取字段" + (the task's fields + 1), selected, no
// markers. `DescID` stays empty: the post takes the next one over all tasks.
QVariantMap newExtractFieldValues(Database& db, const QVariant& taskId);
// The selected fields of the list, in its order.
QList<ExtractField> selectedFields(const Dataset& descs);
// Selects (or clears) every field of the list, posting each row that changes; the current row
// stays where it was. False when a post was refused (the rows before it keep their change).
bool setEveryFieldNeeded(Dataset& descs, bool needed);
// Toggles the current field's selection and posts it; false when refused or there is none.
bool toggleFieldNeeded(Dataset& descs);

} // namespace orb
