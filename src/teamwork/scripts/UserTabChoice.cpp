/*
 * Tells a tab chosen by mouse from one the program selects, through a shared flag that a click
 * sets and the next page change uses up.
 */
#include "teamwork/scripts/UserTabChoice.h"

#include <QTabBar>
#include <QTabWidget>

#include <memory>

namespace orb {

void onUserTabChoice(QTabWidget* pages, QObject* context, std::function<void()> handler)
{
    // The click comes just before the change it makes.
    auto clicked = std::make_shared<bool>(false);
    // A click on the current tab, a disabled one or empty bar (index -1) changes no page, so a
    // flag set there would wait for a later program change.
    QObject::connect(pages->tabBar(), &QTabBar::tabBarClicked, context, [pages, clicked](int index) {
        *clicked = index >= 0 && index != pages->currentIndex() && pages->isTabEnabled(index);
    });
    QObject::connect(pages, &QTabWidget::currentChanged, context,
                     [clicked, handler = std::move(handler)] {
                         if (!*clicked)
                             return;
                         *clicked = false;
                         // The flag is already cleared, so a tab that the handler itself selects
                         // does not run it again.
                         handler();
                     });
}

} // namespace orb
