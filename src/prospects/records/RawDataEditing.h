#pragma once

#include <QString>

#include <optional>

namespace orb {

class Database;
class Dataset;
struct RawDataRecord;

// Who opened the raw-data editor (its `Tag`), and so from which list the row's id comes.
enum class MaterialMode {
    Console = 1,        // the raw-data console (ADOQuery7)
    Leads = 2,          // the lead platform, its pool tab, the duplicate clean-up (ADOQuery32)
    Reallocation = 3,   // ADOQuery7
    NewlyCollected = 4, // the team monitor's and My Office's 新收集原始资料 (ADOQuery7)
    Collection = 5,     // the collection platform (ADOQuery30)
    NewContacts = 6,    // the team monitor's and My Office's 新联系 (ADOQuery7)
};

// The shared list whose current row a mode edits; empty for a value that is no mode.
QString rawDataListOf(int tag);

// What a change of the region proposes: the region's province (empty for a province line or an
// unknown text) and, when the hand-over rules name one and the rep may choose the developer
// (new7), the developer; no developer means "leave it as it is".
struct RegionProposal {
    QString province;
    std::optional<QString> developer;
};
RegionProposal proposeByRegion(Database& db, const QString& rep, const QString& region);

// The list shows the stored row (found by matlID) without a query.
void showStoredRawData(Dataset& list, const RawDataRecord& record);

} // namespace orb
