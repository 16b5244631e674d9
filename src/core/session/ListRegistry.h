#pragma once

#include "core/GridColumns.h"
#include "core/QueryItems.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QComboBox;
class QWidget;
class Tmain;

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

// How a drop-down takes its list.
struct ListTarget {
    QStringList leading;          // fixed first items ("团队", "共享", "所有人", an empty one)
    bool showCurrentRep = false;  // afterwards the box shows the current rep
};

// A drop-down of the main window that the login fills, known by its objectName.
struct NamedListTarget {
    ListSource source;
    QString control;
    ListTarget target;
};

// The drop-downs of the main window that take a list at login and whose names are fixed: the
// rep filters of every module and the few option boxes known by name. A module's own
// registration (ListRegistry::add) covers the others.
const QList<NamedListTarget>& namedListTargets();

// Every list the login reads, in the order it reads them.
QList<ListSource> loginListOrder();

// Reads one list (every item trimmed, in the order the statement returns them). Throws DbError.
QStringList loadList(Database& db, const ListSource& source, const QString& currentRep,
                     const UserCaptions& captions);

// The lists as read, by ListSource::id().
using LoadedLists = QHash<QString, QStringList>;

// The drop-downs that receive each list. A panel registers its drop-downs when it is built; the
// login clears each box, writes its leading items and the list, and keeps the text the box had
// (so filters the window has cleared stay empty).
class ListRegistry : public QObject {
    Q_OBJECT
public:
    explicit ListRegistry(QObject* parent = nullptr);

    void add(const ListSource& source, QComboBox* box, const ListTarget& target = {});

    struct Entry {
        ListSource source;
        QPointer<QComboBox> box;
        ListTarget target;
    };
    // The registered boxes that still exist.
    QList<Entry> entries() const;
    // The sources of the registered boxes.
    QList<ListSource> sources() const;

    // Fills every registered box and every named box found under `root` (the registered entry
    // wins when a box is both). A list missing from `lists` leaves its boxes alone.
    void fill(QWidget* root, const LoadedLists& lists, const QString& currentRep) const;

    // Fills one box: cleared, leading items, the list; the former text kept, or the current rep.
    static void fillBox(QComboBox* box, const QStringList& items, const ListTarget& target,
                        const QString& currentRep);

private:
    QList<Entry> entries_;
};

// The main window's registry, made on first use; modules built before or after the login
// controller find the same one.
ListRegistry& listRegistry(Tmain& main);

} // namespace orb
