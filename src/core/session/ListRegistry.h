#pragma once

#include "core/session/ListSources.h"

#include <QHash>
#include <QComboBox>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

namespace orb {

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

} // namespace orb
