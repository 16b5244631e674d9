/*
 * Turns a path's measured figures into a verdict against its budget, and describes the machine
 * they were taken on. judge expects figures already reduced to medians, and ratioText words the
 * ratio it computed. Core timings go from measureCoreSpeeds to coreSpeedText, where an empty list
 * reads as unknown. No function here keeps state between calls.
 */
#include "Judge.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>

#include <pthread.h>
#include <sched.h>

namespace orb::bench {

// checkedRuns is a floor, not a cap: a check asked for 3 runs does 5, asked for 8 does 8.
int timedRuns(int asked, bool check)
{
    return std::max(check ? checkedRuns : 1, asked);
}

double medianOf(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    // Sorts the function's own copy. For 4, 1, 3, 2 the middle is 2, so the result is the mean of
    // 2 and 3.
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
}

Verdict judge(const Budget& budget, const Measured& m)
{
    Verdict v;
    // Without a bare time the ratio stays 0, which can't exceed a budget.
    if (m.bareMs > 0)
        v.ratio = m.oursMs / m.bareMs;
    // A figure equal to its limit still passes.
    v.overRatio = m.comparable && budget.ratio > 0 && v.ratio > budget.ratio;
    v.overTime = budget.ms > 0 && m.oursMs > budget.ms;
    v.overMemory = budget.mib > 0 && m.mib > budget.mib;
    v.overFrozen = budget.frozenMs > 0 && m.frozenMs > budget.frozenMs;
    v.rowsMissing = m.rowsExpected > 0 && m.rows != m.rowsExpected;
    const auto near = [](bool over, double figure, double limit) {
        return !over || figure <= limit * nearBudgetFactor;
    };
    // A limit that is kept counts as near, so this is also true when nothing is over; worthRerun
    // therefore tests met() too. With a 20 ms budget, 30 ms is near and 31 ms is not.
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

namespace {

// Slower than this times the fastest core, a core makes the figures of whatever ran there
// incomparable with the rest.
constexpr double unequalCoresFactor = 1.3;

// A walk through 768 KiB in an order the processor cannot foresee: the core's own cache, which
// a host's other guest on the same core takes half of.
double timeFixedLoop()
{
    const std::size_t places = 768 * 1024 / sizeof(std::size_t);
    std::vector<std::size_t> next(places);
    for (std::size_t i = 0; i < places; ++i)
        next[i] = i;
    // One cycle through every slot (Sattolo's shuffle).
    std::uint64_t x = 88172645463325252ull;
    // Drawing from below i, never i itself, yields the single cycle; a plain shuffle could trap
    // the walk in a short loop. The fixed seed gives each core the same order.
    for (std::size_t i = places - 1; i > 0; --i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        std::swap(next[i], next[x % i]);
    }
    QElapsedTimer timer;
    timer.start();
    // Each step needs the value loaded by the one before, so the loads can't overlap.
    std::size_t at = 0;
    for (int i = 0; i < 5'000'000; ++i)
        at = next[at];
    // The volatile store keeps the compiler from dropping the loop.
    volatile std::size_t sink = at;
    (void)sink;
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

QList<CoreSpeed> measureCoreSpeeds()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return {};
    QList<CoreSpeed> speeds;
    for (int core = 0; core < CPU_SETSIZE; ++core) {
        if (!CPU_ISSET(core, &allowed))
            continue;
        double ms = 0;
        // Pinning a thread of its own leaves the caller's affinity alone. Joining before the next
        // core keeps timings from competing; a failed pin leaves ms at 0 and the core is skipped.
        std::thread timing([core, &ms] {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(core, &one);
            if (pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0)
                ms = timeFixedLoop();
        });
        timing.join();
        if (ms > 0)
            speeds.append({core, ms});
    }
    return speeds;
}

QString coreSpeedText(const QList<CoreSpeed>& speeds)
{
    if (speeds.isEmpty())
        return QStringLiteral("unknown");
    QStringList parts;
    double fastest = speeds.first().ms;
    double slowest = fastest;
    for (const CoreSpeed& s : speeds) {
        parts.append(QStringLiteral("core %1 %2 ms").arg(s.core).arg(s.ms, 0, 'f', 0));
        fastest = std::min(fastest, s.ms);
        slowest = std::max(slowest, s.ms);
    }
    QString text = parts.join(QStringLiteral(", "));
    // With 40 and 71 ms, 71 exceeds 52, so the text warns of 1.8×.
    if (fastest > 0 && slowest > fastest * unequalCoresFactor)
        text += QStringLiteral(" (unequal: a path that computes runs up to %1× slower on the slow "
                               "core, whatever the program does)")
                    .arg(slowest / fastest, 0, 'f', 1);
    return text;
}

} // namespace orb::bench
