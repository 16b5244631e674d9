#include "prospects/records/RawDataEditing.h"

#include "core/baseinfo/OptionLists.h"
#include "core/handover/Handover.h"
#include "core/rawdata/RawDataService.h"
#include "core/session/Rights.h"
#include "platform/TrimmedText.h"
#include "platform/db/Dataset.h"

namespace orb {

QString rawDataListOf(int tag)
{
    switch (MaterialMode(tag)) {
    case MaterialMode::Console:
    case MaterialMode::Reallocation:
    case MaterialMode::NewlyCollected:
    case MaterialMode::NewContacts:
        return QStringLiteral("ADOQuery7");
    case MaterialMode::Leads:
        return QStringLiteral("ADOQuery32");
    case MaterialMode::Collection:
        return QStringLiteral("ADOQuery30");
    }
    return {};
}

RegionProposal proposeByRegion(Database& db, const QString& rep, const QString& region)
{
    const QString r = trimmedText(region);
    RegionProposal proposal;
    proposal.province = r.isEmpty() ? QString() : provinceOfRegion(db, r);
    // The developer is chosen here only by a rep who may choose it: the others would silently
    // become (or hand over) the developer of every row whose region they correct.
    if (repHasFlag(db, rep, Handover::tables(HandoverKind::RawData).choiceRight))
        proposal.developer = Handover(db).pickByCriterion(HandoverKind::RawData, rep, r);
    return proposal;
}

void showStoredRawData(Dataset& list, const RawDataRecord& record)
{
    if (!list.isOpen())
        return;
    const int row = list.rowOf(QStringLiteral("matlID"), record.matlID);
    if (row < 0)
        return;
    const QVariantMap columns = record.edit.columns();
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        if (list.hasField(it.key()))
            list.setLoadedValue(row, it.key(), it.value());
    }
}

} // namespace orb
