/*
 * Helpers that let form tests read a script tree widget as text, find a node by its labels and
 * click it like a user. A typical test looks a node up with node(), passes it to one of the click
 * functions and compares treeText() afterwards. All of them work on column 0 and on two levels,
 * categories and their themes.
 */
#pragma once

// Reading and clicking the script trees of the forms.
#include <QStringList>
#include <QTest>
#include <QTreeWidget>

namespace orb::test::scripts {

// "category[theme,theme] …" as the tree shows it.
inline QString treeText(const QTreeWidget* tree)
{
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* c = tree->topLevelItem(i);
        QStringList themes;
        for (int j = 0; j < c->childCount(); ++j)
            themes << c->child(j)->text(0);
        out << c->text(0) + QLatin1Char('[') + themes.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    return out.join(QLatin1Char(' '));
}

// Categories without themes are skipped, as they have nothing to expand. An empty tree counts as
// expanded, and also passes noneExpanded.
inline bool allExpanded(const QTreeWidget* tree)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->childCount() > 0 && !tree->topLevelItem(i)->isExpanded())
            return false;
    return true;
}

inline bool noneExpanded(const QTreeWidget* tree)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->isExpanded())
            return false;
    return true;
}

inline void clickNode(QTreeWidget* tree, QTreeWidgetItem* node)
{
    // visualItemRect is valid only for an item in view, so scrolling has to come before the
    // position is taken.
    tree->scrollToItem(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
}

inline void doubleClickNode(QTreeWidget* tree, QTreeWidgetItem* node)
{
    tree->scrollToItem(node);
    const QPoint at = tree->visualItemRect(node).center();
    // The plain click comes first, so click handlers have run before the double click arrives.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
}

// Returns the first category with exactly this text, or its theme when one is given, and nullptr
// when either is not found.
inline QTreeWidgetItem* node(QTreeWidget* tree, const QString& category, const QString& theme = {})
{
    const QList<QTreeWidgetItem*> found = tree->findItems(category, Qt::MatchExactly);
    if (found.isEmpty())
        return nullptr;
    QTreeWidgetItem* c = found.first();
    if (theme.isEmpty())
        return c;
    for (int j = 0; j < c->childCount(); ++j)
        if (c->child(j)->text(0) == theme)
            return c->child(j);
    return nullptr;
}

} // namespace orb::test::scripts
