#pragma once

#include <functional>

class QWidget;

namespace orb::test {

// Runs `act` on the next modal window as soon as it is open, so that a test can click a button
// that opens a modal dialog and still drive it; a modal window already up when it is called (the
// dialog whose button opens the next) is not the next one. Call it before the click. Fails the running
// test when no modal window appears within the time-out. The progress dialog of long work
// (WorkProgress) is passed over, here and by opensAModal.
void whenModalShown(std::function<void(QWidget*)> act, int timeoutMs = 5000);
// The same for the next pop-up (a menu, a dropped calendar).
void whenPopupShown(std::function<void(QWidget*)> act, int timeoutMs = 5000);

// Runs `click` and reports whether a modal window opened meanwhile (it is closed again).
bool opensAModal(const std::function<void()>& click);

} // namespace orb::test
