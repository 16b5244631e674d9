/*
 * Records which drop-downs take which list and writes loaded lists into them. Boxes come from two
 * places: those handed to add, and a static table of control names. fill serves the registered
 * boxes first, then looks up the named ones below the root widget, and a set of finished boxes
 * keeps the second pass off the first one's work. Both passes find their list by the source's id
 * and write through fillBox, which settles the text shown afterwards.
 */
#include "core/session/ListRegistry.h"

#include "platform/ui/ChildIndex.h"

#include <QComboBox>
#include <QSet>
#include <QSignalBlocker>

namespace orb {

namespace {

NamedListTarget rep(const char* control, QStringList leading = {}, bool showRep = false)
{
    return {ListSource::reps(), QString::fromLatin1(control), {std::move(leading), showRep}};
}

NamedListTarget option(const ListSource& source, const char* control)
{
    return {source, QString::fromLatin1(control), {}};
}

QList<NamedListTarget> buildNamedTargets()
{
    // A list holding one empty string, not an empty list: it puts a blank item before the reps, so
    // the box can be set back to no rep.
    const QStringList empty{QString()};
    // The customer pools stand before the reps in the reallocation console's customer lists.
    const QStringList pools{QStringLiteral("协同跟踪"), QStringLiteral("储备")};
    return {
        // Rep filters and rep choosers of every module.
        rep("ComboBox8"), rep("ComboBox102"),                        // resource library
        rep("ComboBox49"), rep("ComboBox64"), rep("ComboBox230", empty), // opportunity console
        rep("ComboBox66"), rep("ComboBox68"), rep("ComboBox67"),
        rep("ComboBox252", empty),                                   // customer console
        rep("ComboBox77"),                                           // motivation
        rep("ComboBox100"),                                          // lead platform
        rep("ComboBox101"),                                          // raw-data console
        rep("ComboBox103"), rep("ComboBox169"), rep("ComboBox264", empty), // order console
        rep("ComboBox104"), rep("ComboBox105"), rep("ComboBox106"), rep("ComboBox107"),
        rep("ComboBox108"), rep("ComboBox109"),                      // charts
        rep("ComboBox110"), rep("ComboBox112"), rep("ComboBox111"), rep("ComboBox113"),
        rep("ComboBox182"), rep("ComboBox178"),                      // statistics reports
        rep("ComboBox114", pools), rep("ComboBox121"), rep("ComboBox126"), rep("ComboBox116", pools),
        rep("ComboBox123"), rep("ComboBox128"), rep("ComboBox194"),
        rep("ComboBox185", {QStringLiteral("共享")}), rep("ComboBox187", {QStringLiteral("共享")}),
        rep("ComboBox192"), rep("ComboBox273"),                      // reallocation
        rep("ComboBox133"), rep("ComboBox137"), rep("ComboBox141"), rep("ComboBox151"),
        rep("ComboBox146"),                                          // hand-over rules
        rep("ComboBox142"),                                          // after-sales service
        rep("ComboBox147", {QStringLiteral("团队")}, true),          // My Office
        rep("ComboBox160"),                                          // team monitor
        rep("ComboBox174"),                                          // data processing
        rep("ComboBox197"),                                          // sales information
        rep("ComboBox198"),                                          // sales scripts
        rep("ComboBox227"),                                          // plan monitor
        rep("ComboBox284", {QStringLiteral("所有人")}), rep("ComboBox285"), // messages
        // Option boxes known by name.
        option(ListSource::options(QStringLiteral("跟踪进程")), "ComboBox165"),
        option(ListSource::curveTitles(), "ComboBox29"),
        option(ListSource::contactPhrases(), "ComboBox40"),
        option(ListSource::options(QStringLiteral("联系结果")), "ComboBox41"),
    };
}

} // namespace

const QList<NamedListTarget>& namedListTargets()
{
    // Built on the first call and shared from then on, so the returned reference stays valid for
    // callers that keep it.
    static const QList<NamedListTarget> targets = buildNamedTargets();
    return targets;
}

// --- Registry ---------------------------------------------------------------------------------

ListRegistry::ListRegistry(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("ListRegistry"));
}

void ListRegistry::add(const ListSource& source, QComboBox* box, const ListTarget& target)
{
    if (!box)
        return;
    // A box and source pair is held once: adding it again replaces the target and keeps its place.
    // The same box with another source becomes a second entry; fill writes both in turn, and the
    // later one with a loaded list is what remains.
    for (Entry& entry : entries_) {
        if (entry.box == box && entry.source == source) {
            entry.target = target;
            return;
        }
    }
    entries_.append({source, box, target});
}

QList<ListRegistry::Entry> ListRegistry::entries() const
{
    QList<Entry> out;
    for (const Entry& entry : entries_) {
        // The QPointer turns null when its widget is destroyed. Such entries stay in entries_ and
        // are skipped here, so callers get boxes that exist at the time of the call.
        if (entry.box)
            out.append(entry);
    }
    return out;
}

QList<ListSource> ListRegistry::sources() const
{
    QList<ListSource> out;
    // Going through entries() leaves out sources whose boxes are all gone. Sources compare by id,
    // and the order of first registration is kept.
    for (const Entry& entry : entries()) {
        if (!out.contains(entry.source))
            out.append(entry.source);
    }
    return out;
}

void ListRegistry::fillBox(QComboBox* box, const QStringList& items, const ListTarget& target,
                           const QString& currentRep)
{
    // Filled quietly: the boxes' handlers are for the user's choices, not for the login.
    const QSignalBlocker quiet(box);
    // Must be read before clear(), which would leave nothing to restore.
    const QString before = box->currentText();
    box->clear();
    box->addItems(target.leading);
    box->addItems(items);
    const QString text = target.showCurrentRep ? currentRep.trimmed() : before;
    // An editable box takes the text even if no item matches. Otherwise the text has to be an
    // item: with leading item 团队 and reps A and B, the text B gives index 2, while a text not in
    // the list gives -1 and the box shows no choice.
    if (box->isEditable())
        box->setEditText(text);
    else
        box->setCurrentIndex(box->findText(text));
}

void ListRegistry::fill(QWidget* root, const LoadedLists& lists, const QString& currentRep) const
{
    // Holds only boxes that were really written. A registered box whose list is missing from lists
    // is not marked, so the named pass may still fill it.
    QSet<QComboBox*> done;
    for (const Entry& entry : entries()) {
        const auto list = lists.constFind(entry.source.id());
        if (list == lists.constEnd())
            continue;
        fillBox(entry.box, *list, entry.target, currentRep);
        done.insert(entry.box);
    }
    // Without a root there is nothing to search by name, and only the registered boxes are filled.
    if (!root)
        return;
    const QHash<QString, QComboBox*> boxes = childrenByName<QComboBox>(*root);
    for (const NamedListTarget& named : namedListTargets()) {
        // A name not found under root gives a null pointer, and that row of the table is passed
        // over.
        QComboBox* box = boxes.value(named.control);
        if (!box || done.contains(box))
            continue;
        const auto list = lists.constFind(named.source.id());
        if (list == lists.constEnd())
            continue;
        fillBox(box, *list, named.target, currentRep);
        done.insert(box);
    }
}

} // namespace orb
