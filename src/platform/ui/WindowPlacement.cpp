#include "platform/ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>

namespace orb {

void centreOnDesktop(QWidget* window)
{
    // Before its first showing a window has not yet taken the size it opens with: give it that
    // size now, as showing would, or the middle is that of a size it never has.
    if (!window->isVisible()) {
        window->ensurePolished();
        if (QLayout* layout = window->layout())
            layout->activate();
        if (!window->testAttribute(Qt::WA_Resized))
            window->adjustSize();
    }
    const QScreen* screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        window->move(screen->availableGeometry().center() - window->rect().center());
}

} // namespace orb
