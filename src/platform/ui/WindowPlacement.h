#pragma once

class QWidget;

namespace orb {

// Puts a window in the middle of the free area of its screen (the desktop without panels).
void centreOnDesktop(QWidget* window);

} // namespace orb
