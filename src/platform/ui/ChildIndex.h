#pragma once

#include <QHash>
#include <QObject>
#include <QString>

namespace orb {

namespace detail {

template <typename T>
void collectChildren(const QObject& parent, QHash<QString, T*>& found)
{
    const QObjectList& children = parent.children();
    for (QObject* child : children) {
        if (child->objectName().isEmpty() || found.contains(child->objectName()))
            continue;
        if (T* typed = qobject_cast<T*>(child))
            found.insert(child->objectName(), typed);
    }
    for (QObject* child : children)
        collectChildren(*child, found);
}

} // namespace detail

// Each name under `root` to the child that root.findChild<T*>(name) returns: the first of its
// type in the order findChild looks (the children, then each child's tree in turn). A window
// holds thousands of controls; one walk serves a long list of names where a findChild per name
// would walk them all again each time.
template <typename T>
QHash<QString, T*> childrenByName(const QObject& root)
{
    QHash<QString, T*> found;
    detail::collectChildren(root, found);
    return found;
}

} // namespace orb
