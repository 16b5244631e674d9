/*
 * Picks the smallest 1-2-5 step that needs at most five steps, then sets range and ticks from it.
 */
#include "platform/charts/WholeSteps.h"

#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace orb {

namespace {

double wholeStep(double top)
{
    for (double power = 1;; power *= 10) {
        // For 12, steps of 1 and 2 need 12 and 6; 5 needs 3, giving 0 to 15 with four ticks.
        for (const double multiple : {1.0, 2.0, 5.0}) {
            if (std::ceil(top / (power * multiple)) <= 5)
                return power * multiple;
        }
    }
}

} // namespace

void setWholeSteps(QValueAxis& axis, double top)
{
    const double reach = std::max(top, 1.0);
    const double step = wholeStep(reach);
    const int steps = std::max(1, int(std::ceil(reach / step - 1e-9)));
    axis.setRange(0, steps * step);
    axis.setTickCount(steps + 1);
    axis.setMinorTickCount(0);
    axis.setLabelFormat(QStringLiteral("%d"));
}

} // namespace orb
