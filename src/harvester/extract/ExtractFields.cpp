/*
 * Prepares a task's extraction fields for editing and hands the chosen ones to an extraction as
 * plain structs. openExtractFields fills the dataset that the selection functions then work on, so
 * it has to run before them. A selection is changed on the dataset's current row by setting the
 * flag and posting it; a refused post is followed by cancel, so that the edit is not left pending.
 */
#include "harvester/extract/ExtractFields.h"

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/TruthValue.h"

namespace orb {

namespace {

const QString descNeed = QStringLiteral("DescNeed");

} // namespace

void openExtractFields(Dataset& descs, Database& db, const QVariant& taskId)
{
    descs.setDatabase(&db);
    descs.setTable(QStringLiteral("descs"));
    descs.setKeyField(QStringLiteral("DescID"));
    descs.open(QStringLiteral("select * from descs where taskid=:taskid order by DescID"),
               QVariantMap{{QStringLiteral("taskid"), taskId}});
}

QVariantMap newExtractFieldValues(Database& db, const QVariant& taskId)
{
    // With no fields yet the count is 0 and the new name ends in 1; with four it ends in 5.
    const int fields
        = db.scalar(QStringLiteral("select count(*) from descs where TaskID = ?"), {taskId}).toInt();
    return {
        {QStringLiteral("TaskID"), taskId},
        {QStringLiteral("DescName"), QStringLiteral("提取字段") + QString::number(fields + 1)},
        {descNeed, 1},
        {QStringLiteral("DescStart"), QString()},
        {QStringLiteral("DescEnd"), QString()},
    };
}

QList<ExtractField> selectedFields(const Dataset& descs)
{
    QList<ExtractField> fields;
    for (int row = 0; row < descs.count(); ++row) {
        if (!toBool(descs.fieldValue(row, descNeed)))
            continue;
        fields.append({descs.fieldValue(row, QStringLiteral("DescName")).toString(),
                       descs.fieldValue(row, QStringLiteral("DescStart")).toString(),
                       descs.fieldValue(row, QStringLiteral("DescEnd")).toString()});
    }
    return fields;
}

bool setEveryFieldNeeded(Dataset& descs, bool needed)
{
    const int current = descs.currentRow();
    bool posted = true;
    for (int row = 0; row < descs.count() && posted; ++row) {
        // Rows already in the wanted state are passed over, so they cost no post.
        if (toBool(descs.fieldValue(row, descNeed)) == needed)
            continue;
        descs.setCurrentRow(row);
        if (descs.currentRow() != row)
            return false; // a pending edit elsewhere was refused
        descs.setField(descNeed, needed ? 1 : 0);
        posted = descs.post();
        if (!posted)
            descs.cancel();
    }
    // Edits go through the current row, so the loop has moved it. It is put back only after full
    // success, and not when there was no current row (-1).
    if (posted && current >= 0 && current < descs.count())
        descs.setCurrentRow(current);
    return posted;
}

bool toggleFieldNeeded(Dataset& descs)
{
    if (descs.currentRow() < 0)
        return false;
    descs.setField(descNeed, toBool(descs.field(descNeed)) ? 0 : 1);
    if (descs.post())
        return true;
    descs.cancel();
    return false;
}

} // namespace orb
