#include "Judge.h"

#include <algorithm>
#include <cstdlib>

namespace orb::bench {

int timedRuns(int asked, bool check)
{
    return std::max(check ? checkedRuns : 1, asked);
}

double medianOf(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
}

Verdict judge(const Budget& budget, const Measured& m)
{
    Verdict v;
    if (m.bareMs > 0)
        v.ratio = m.oursMs / m.bareMs;
    v.overRatio = m.comparable && budget.ratio > 0 && v.ratio > budget.ratio;
    v.overTime = budget.ms > 0 && m.oursMs > budget.ms;
    v.overMemory = budget.mib > 0 && m.mib > budget.mib;
    v.overFrozen = budget.frozenMs > 0 && m.frozenMs > budget.frozenMs;
    v.rowsMissing = m.rowsExpected > 0 && m.rows != m.rowsExpected;
    const auto near = [](bool over, double figure, double limit) {
        return !over || figure <= limit * nearBudgetFactor;
    };
    v.near = !v.rowsMissing && near(v.overRatio, v.ratio, budget.ratio)
        && near(v.overTime, m.oursMs, budget.ms) && near(v.overMemory, m.mib, budget.mib)
        && near(v.overFrozen, m.frozenMs, budget.frozenMs);
    return v;
}

QString ratioText(const Verdict& verdict, bool comparable)
{
    if (verdict.ratio <= 0)
        return QStringLiteral("–");
    const QString ratio = QString::number(verdict.ratio, 'f', 1) + QStringLiteral("×");
    return comparable ? ratio : QStringLiteral("(%1) not comparable").arg(ratio);
}

QString loadAverageText()
{
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) != 3)
        return QStringLiteral("unknown");
    return QStringLiteral("%1 %2 %3").arg(load[0], 0, 'f', 2).arg(load[1], 0, 'f', 2).arg(load[2], 0, 'f', 2);
}

} // namespace orb::bench
