#pragma once

#include "core/rawdata/RawDataService.h"
#include "platform/db/BoundSql.h"

#include <QDate>
#include <QString>

#include <optional>

namespace orb {

class Database;

// The four fuzzy look-ups of the collection platform, over raw data and customers.
enum class CollectionCheck { Name, Telephone, Website, Email };

struct CollectionCheckPlan {
    enum class Outcome {
        Silent,  // nothing to look for
        Refused, // the value cannot be checked: `message` says why
        Search,  // run `rawData` and `customers`
    };
    Outcome outcome = Outcome::Silent;
    QString message;
    BoundSql rawData;
    BoundSql customers;
};

// What the collection platform asks of the database: the rep's sources, the developer to
// propose, the look-ups for similar rows and the save of a new raw-data row.
class RawDataCollection {
public:
    RawDataCollection(Database& db, const QString& rep);

    static QString nameMissingMessage(); // <客户全称>不能为空。
    static QString nameTakenMessage();   // 你已输入了这个客户的原始资料。请重新输入客户全称。
    static QString noMatchMessage(CollectionCheck check);
    // The column a check searches in both tables.
    static QString column(CollectionCheck check);

    // What a check does with the typed value (trimmed here). Contains-matches that ignore letter
    // case and take "%" and "_" literally, in id order.
    static CollectionCheckPlan plan(Database& db, CollectionCheck check, const QString& typed);

    // The address of the first (oldest) source of that title among those the rep may collect
    // from; empty when there is none.
    QString sourceAddress(const QString& title);

    // The developer proposed for the rep's next row by the raw-data hand-over rules.
    QString proposeByCollector();
    // The developer a region proposes; nothing for "leave the proposal as it is".
    std::optional<QString> proposeByRegion(const QString& region);

    // Stores the entry as a new row of today, unless the name is empty or a raw-data row or a
    // customer already has it (letter case ignored): those throw UserRefusal with their text.
    // The check and the insert run under the table's write lock, so two reps saving one name at
    // once store it once. Returns the new matlID.
    qint64 save(const RawDataEntry& entry, const QDate& today);
    // Whether a raw-data row or a customer has that full name, letter case ignored.
    bool nameTaken(const QString& name);

private:

    Database& db_;
    QString rep_;
};

} // namespace orb
