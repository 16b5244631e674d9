#pragma once

class QValueAxis;

namespace orb {

// Sets a value axis from 0 to `top` or just above, in steps of 1, 2 or 5 times a power of ten, at
// most five steps: whole numbers, none repeated, for counts as small as 1 or 2. Nothing to show
// (a top of 0 or less) gives 0 to 1.
void setWholeSteps(QValueAxis& axis, double top);

} // namespace orb
