/*
 * Small builders that give the dialogs the same window frame, single-page tab control, button row
 * and list columns. A dialog makes its page control first and then hands it to the layout together
 * with its buttons.
 */
#include "harvester/tasks/FormParts.h"

#include "platform/grid/GridColumn.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orb {

void withoutSystemButtons(QDialog* dialog)
{
    // CustomizeWindowHint switches off the default title bar parts, so only the hints named here
    // remain.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

QTabWidget* onePageControl(QWidget* owner, const char* pageCaption, QWidget** page)
{
    auto* pages = new QTabWidget(owner);
    pages->setObjectName(QStringLiteral("PageControl1"));
    *page = new QWidget;
    (*page)->setObjectName(QStringLiteral("TabSheet1"));
    // The page is made without a parent; adding it as a tab hands its ownership to the tab widget.
    pages->addTab(*page, QString::fromUtf8(pageCaption));
    return pages;
}

void layOutPageAndButtons(QDialog* dialog, QTabWidget* pages, QPushButton* ok,
                          QPushButton* cancel, QPushButton* extra)
{
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    if (extra)
        buttons->addWidget(extra);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    // Built on the dialog, the layout makes the dialog the parent of the page control and the
    // buttons.
    auto* layout = new QVBoxLayout(dialog);
    // Stretch 1 gives all spare height to the page control; the button row keeps its own height.
    layout->addWidget(pages, 1);
    layout->addLayout(buttons);
}

GridColumn listColumn(const char* field, const char* title, int width, bool rowNumber)
{
    GridColumn c;
    c.field = QLatin1String(field);
    c.title = QString::fromUtf8(title);
    c.width = width;
    c.rowNumber = rowNumber;
    c.titleButton = false;
    return c;
}

} // namespace orb
