#pragma once

#include <functional>

class QObject;
class QTabWidget;

namespace orb {

// Runs `handler` when the user picks another tab with the mouse, never when the program
// selects a tab (openers and buttons choose tabs without the tab's own actions).
void onUserTabChoice(QTabWidget* pages, QObject* context, std::function<void()> handler);

} // namespace orb
