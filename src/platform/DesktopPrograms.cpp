/*
 * Finds out whether an installed application takes a file by reading the desktop's own
 * configuration files. The file's MIME names and the installed entries are gathered first, then
 * the mimeapps.list files are walked from the strongest to the weakest, and last come the entries'
 * own MimeType lists. Removals pile up during the walk, so the order of the lists decides which of
 * them count. Nothing is kept between calls, and the first match ends the search.
 */
#include "platform/DesktopPrograms.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QSet>
#include <QStandardPaths>

namespace orb {

namespace {

// A desktop entry or a mimeapps.list: group → key → value. Comments and translated values are
// left out; nothing here reads them.
using KeyFile = QHash<QString, QHash<QString, QString>>;

// A file that cannot be opened gives an empty map, so callers may pass paths that do not exist. A
// group that appears twice is merged, and a repeated key keeps its last value.
KeyFile readKeyFile(const QString& path)
{
    KeyFile groups;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return groups;
    QString group;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        // Without "=" the index is -1 and the test below drops the line, as it does one with an
        // empty key. A bracket marks a translation: "Name[de]=Editor" is skipped, "Name=Editor"
        // kept.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString key = line.left(equals).trimmed();
        if (equals <= 0 || key.contains(QLatin1Char('[')))
            continue;
        // Only the first "=" splits: "Exec=env A=1 app" keeps the value "env A=1 app".
        groups[group].insert(key, line.mid(equals + 1).trimmed());
    }
    return groups;
}

QStringList listValue(const QString& value)
{
    QStringList items = value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& item : items)
        item = item.trimmed();
    // SkipEmptyParts misses items made of spaces: "a; ;b" leaves an empty one after trimming,
    // which goes here.
    items.removeAll(QString());
    return items;
}

// The names the file's type goes by: its own, the types it is a kind of, and their aliases.
QSet<QString> typeNames(const QString& file)
{
    const QMimeDatabase mimes;
    const QMimeType type = mimes.mimeTypeForFile(file);
    QSet<QString> names;
    // The ancestors make the match broad: a C source file is also text/plain, so a plain text
    // editor counts as a program for it.
    for (const QString& name : QStringList{type.name()} + type.allAncestors()) {
        names.insert(name);
        for (const QString& alias : mimes.mimeTypeForName(name).aliases())
            names.insert(alias);
    }
    return names;
}

// The installed applications: desktop-file id → file, the first folder holding an id wins.
QHash<QString, QString> desktopEntries()
{
    QHash<QString, QString> entries;
    for (const QString& folder :
         QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        const QDir root(folder);
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The id is the path below the folder with dashes for slashes, the form mimeapps.list
            // uses: "kde/viewer.desktop" becomes "kde-viewer.desktop".
            const QString id = root.relativeFilePath(path).replace(QLatin1Char('/'), QLatin1Char('-'));
            // The user's folder comes first, so a user's copy hides the system's even when it says
            // Hidden=true; the application then counts as not startable.
            if (!entries.contains(id))
                entries.insert(id, path);
        }
    }
    return entries;
}

// An application the desktop can start.
bool startable(const QHash<QString, QString>& entry)
{
    // A file without a "Desktop Entry" group arrives here as an empty map and fails on Type.
    if (entry.value(QStringLiteral("Type")) != QLatin1String("Application")
        || entry.value(QStringLiteral("Hidden")) == QLatin1String("true")
        || entry.value(QStringLiteral("Exec")).isEmpty())
        return false;
    const QString tryExec = entry.value(QStringLiteral("TryExec"));
    if (tryExec.isEmpty())
        return true;
    if (QDir::isAbsolutePath(tryExec))
        return QFileInfo(tryExec).isExecutable();
    return !QStandardPaths::findExecutable(tryExec).isEmpty();
}

// The association lists, the strongest first: the user's and the system's configuration, then
// the applications folders; in each the current desktop's own list before the common one.
QStringList associationLists()
{
    // The variable may name several desktops: "ubuntu:GNOME" gives ubuntu-mimeapps.list,
    // gnome-mimeapps.list, then mimeapps.list.
    QStringList names;
    for (const QString& desktop :
         qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        names << desktop.toLower() + QStringLiteral("-mimeapps.list");
    names << QStringLiteral("mimeapps.list");
    QStringList lists;
    for (const auto location : {QStandardPaths::GenericConfigLocation,
                                QStandardPaths::ApplicationsLocation}) {
        for (const QString& folder : QStandardPaths::standardLocations(location)) {
            for (const QString& name : std::as_const(names))
                lists << QDir(folder).filePath(name);
        }
    }
    return lists;
}

// Neither part can hold a newline, since readKeyFile splits at it, so two different pairs never
// give the same key.
QString association(const QString& type, const QString& id)
{
    return type + QLatin1Char('\n') + id;
}

} // namespace

bool desktopHasProgramFor(const QString& file)
{
    const QSet<QString> types = typeNames(file);
    const QHash<QString, QString> entries = desktopEntries();
    // An id in a list may belong to an application no longer installed; it then counts for nothing
    // and the search goes on.
    const auto startableEntry = [&entries](const QString& id) {
        const auto found = entries.constFind(id);
        return found != entries.constEnd()
            && startable(readKeyFile(*found).value(QStringLiteral("Desktop Entry")));
    };

    // A list's associations stand against the removals of weaker lists, not of stronger ones.
    QSet<QString> removed;
    for (const QString& list : associationLists()) {
        const KeyFile groups = readKeyFile(list);
        for (const char* group : {"Default Applications", "Added Associations"}) {
            const QHash<QString, QString> associations = groups.value(QLatin1String(group));
            for (auto it = associations.cbegin(); it != associations.cend(); ++it) {
                if (!types.contains(it.key()))
                    continue;
                for (const QString& id : listValue(it.value())) {
                    if (!removed.contains(association(it.key(), id)) && startableEntry(id))
                        return true;
                }
            }
        }
        // Taken in only after this list's own associations were tried. If the user's list removes
        // a viewer for application/pdf, a system list naming that pair is passed over; the other
        // way round, the user's association has already returned true.
        const QHash<QString, QString> removals = groups.value(QStringLiteral("Removed Associations"));
        for (auto it = removals.cbegin(); it != removals.cend(); ++it) {
            for (const QString& id : listValue(it.value()))
                removed.insert(association(it.key(), id));
        }
    }

    // By now the removals of all the lists are known, so even the weakest list can block what an
    // entry claims for itself.
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const QHash<QString, QString> entry = readKeyFile(it.value()).value(QStringLiteral("Desktop Entry"));
        if (!startable(entry))
            continue;
        for (const QString& type : listValue(entry.value(QStringLiteral("MimeType")))) {
            if (types.contains(type) && !removed.contains(association(type, it.key())))
                return true;
        }
    }
    return false;
}

} // namespace orb
