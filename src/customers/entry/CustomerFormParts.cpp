/*
 * Builds the small widgets for the customer forms and hands back plain pointers that the Qt parent
 * owns. Line edits and tool buttons get an object name, by which they can be found later.
 */
#include "customers/entry/CustomerFormParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace orb::customerform {

QLabel* captionLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLineEdit* lineEdit(const QString& name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

// Takes over both labels: they become children of the new pair and are deleted with it. The
// leading stretch takes all spare width, pushing caption and colon to the right edge.
QWidget* captionPair(QLabel* caption, QLabel* colon, QWidget* parent)
{
    auto* pair = new QWidget(parent);
    auto* line = new QHBoxLayout(pair);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    line->addStretch(1);
    caption->setParent(pair);
    colon->setParent(pair);
    line->addWidget(caption);
    line->addWidget(colon);
    return pair;
}

QToolButton* toolButton(const QString& name, const QString& text, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    return button;
}

QToolButton* appendButton(const QString& name, QWidget* parent)
{
    return toolButton(name, QStringLiteral("<<"), parent);
}

} // namespace orb::customerform
