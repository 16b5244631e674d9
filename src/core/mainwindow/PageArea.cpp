#include "core/mainwindow/PageArea.h"

#include <QResizeEvent>

namespace orb {

namespace {

// The pages are the area's direct child widgets.
QList<QWidget*> pageAreaPages(const QWidget* area)
{
    return area->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
}

} // namespace

PageArea::PageArea(QWidget* parent) : QWidget(parent) {}

void PageArea::addPage(QWidget* page)
{
    if (page->parentWidget() != this)
        page->setParent(this);
    page->setGeometry(rect());
    updateGeometry();
}

QSize PageArea::sizeHint() const
{
    QSize hint;
    for (const QWidget* page : pageAreaPages(this))
        hint = hint.expandedTo(page->sizeHint());
    return hint;
}

QSize PageArea::minimumSizeHint() const
{
    // The area is at least as large as its largest page needs; the panel scrolls beyond that.
    QSize least;
    for (const QWidget* page : pageAreaPages(this))
        least = least.expandedTo(page->minimumSizeHint());
    return least;
}

void PageArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (QWidget* page : pageAreaPages(this))
        page->setGeometry(rect());
}

} // namespace orb
