#pragma once

class QWidget;

namespace orb {

class Dataset;

// For a page's action on a list its last read left closed and empty (the connection was lost,
// the server refused): the list is read again by its own statement, the way that read went (off
// the window's thread, in pages), or the user is told why it cannot be. True then: the action ends there, the user seeing the list to pick from, or the
// reason. False, nothing done, for a list whose last read did not fail.
bool readAgainAfterFailedRead(QWidget* window, Dataset& list);

} // namespace orb
