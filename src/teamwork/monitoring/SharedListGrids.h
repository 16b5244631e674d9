#pragma once

class QWidget;

namespace orb {

class Dataset;

// Leaves every grid under `window` that shows `rows` blank, until its own module loads the list
// again: a shared list's other views must not show another module's rows in their columns.
void blankGridsOfList(QWidget& window, Dataset& rows);

} // namespace orb
