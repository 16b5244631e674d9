#pragma once

#include "teamwork/scripts/SalesScriptTree.h"

#include <QString>

#include <optional>

class QTreeWidget;
class QTreeWidgetItem;

namespace orb {

// A clicked node of a script tree: its category, and its theme for a theme node.
struct ScriptNode {
    QString category;
    std::optional<QString> theme;
};

// Refills a tree view from a script tree: categories on top, their themes under them.
void fillScriptTreeWidget(QTreeWidget* view, const ScriptTree& tree, bool expanded);

// The node an item stands for; none for no item.
std::optional<ScriptNode> scriptNodeOf(const QTreeWidgetItem* item);

// Selecting a node expands it and collapses the node selected before (unless it holds the new
// one), as the script trees of the panel and the viewer do.
void expandSelectedScriptNodes(QTreeWidget* view);

} // namespace orb
