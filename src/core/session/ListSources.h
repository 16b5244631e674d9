#pragma once

#include "core/baseinfo/GridColumns.h"
#include "core/baseinfo/QueryItems.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace orb {

class Database;

// The distinct values of a column that some drop-downs offer, from a fixed set of columns.
enum class DistinctValues {
    OpportunityCity,  // city of opportunity
    ProductName,      // productname of product
    SourceArea,       // area of source
    OrdersCity,       // city of orders
    ProductInfoSort,  // sort of productinfo
};

// A list that the login puts into drop-downs of the main window.
struct ListSource {
    enum class Kind {
        Reps,            // the reps of the user's group scope
        Options,         // an option list (category in `key`)
        Regions,         // the region list of 地区: provinces, each followed by its regions
        Distinct,        // distinct values of a fixed column
        CurveTitles,     // "系统默认", then the rep's own call-back curves
        ContactPhrases,  // the rep's stock phrases for contact records
        QueryItems,      // a record kind's search fields
    };
    Kind kind = Kind::Reps;
    QString key;  // Options: the category
    DistinctValues distinct = DistinctValues::OpportunityCity;
    QueryItemKind queryItems = QueryItemKind::Customer;

    static ListSource reps();
    static ListSource options(const QString& category);
    static ListSource regions();
    static ListSource distinctValues(DistinctValues which);
    static ListSource curveTitles();
    static ListSource contactPhrases();
    static ListSource queryItemList(QueryItemKind kind);

    // A stable key of the source ("options:跟踪进程").
    QString id() const;
    bool operator==(const ListSource& other) const { return id() == other.id(); }
};

// Every list the login reads, in the order it reads them.
QList<ListSource> loginListOrder();

// Reads one list (every item trimmed, in the order the statement returns them). Throws DbError.
QStringList loadList(Database& db, const ListSource& source, const QString& currentRep,
                     const UserCaptions& captions);

// The lists as read, by ListSource::id().
using LoadedLists = QHash<QString, QStringList>;

} // namespace orb
