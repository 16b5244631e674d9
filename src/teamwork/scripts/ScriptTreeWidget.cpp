/*
 * Converts a script tree into the items of a two-level tree view, and an item back into its
 * category and theme. Depth carries the meaning: a top item is a category, an item with a parent
 * is a theme.
 */
#include "teamwork/scripts/ScriptTreeWidget.h"

#include <QPointer>
#include <QTreeWidget>

namespace orb {

void fillScriptTreeWidget(QTreeWidget* view, const ScriptTree& tree, bool expanded)
{
    // Deletes the old items, so item pointers kept from before a refill are invalid.
    view->clear();
    for (const ScriptCategory& category : tree) {
        auto* node = new QTreeWidgetItem(view, {category.category});
        for (const QString& theme : category.themes)
            new QTreeWidgetItem(node, {theme});
    }
    if (expanded)
        view->expandAll();
}

std::optional<ScriptNode> scriptNodeOf(const QTreeWidgetItem* item)
{
    if (!item)
        return std::nullopt;
    if (const QTreeWidgetItem* parent = item->parent())
        return ScriptNode{parent->text(0), item->text(0)};
    return ScriptNode{item->text(0), std::nullopt};
}

void expandSelectedScriptNodes(QTreeWidget* view)
{
    QObject::connect(view, &QTreeWidget::currentItemChanged, view,
                     [view](QTreeWidgetItem* now, QTreeWidgetItem* before) {
                         // Either item may be null, as with the first selection or an emptied
                         // tree. Going from category A to one of its themes leaves A open; going
                         // from A to category B collapses A.
                         if (before && now) {
                             bool holds = false;
                             for (QTreeWidgetItem* up = now->parent(); up; up = up->parent())
                                 holds = holds || up == before;
                             if (!holds && before != now)
                                 view->collapseItem(before);
                         }
                         if (now)
                             view->expandItem(now);
                     });
}

} // namespace orb
