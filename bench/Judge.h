#pragma once

#include <QList>
#include <QString>

namespace orb::bench {

// What a path may cost. A ratio compares with the bare side of the same run; times and the ratio
// are judged on the medians of the runs; memory is what the path added at its peak.
struct Budget {
    double ratio = 0; // ≤ this many times the bare side (0: no ratio budget)
    double ms = 0;    // ≤ this many milliseconds (0: none)
    double mib = 0;   // ≤ this many MiB added (0: none)
    // ≤ this many milliseconds between two turns of the window's event loop while the path runs
    // (0: not judged; the figure is shown for every path)
    double frozenMs = 0;
};

// The longest the window may stand still during a long path run as the window runs it.
constexpr double frozenBudgetMs = 200;

// How far over its budget a path may be and still be re-run alone before it is called over: a
// path this close is one busy moment of the machine away from its budget, one further over is
// plainly over.
constexpr double nearBudgetFactor = 1.5;

// The ratio a paged list's open may take against its bare side, which runs the same statements.
// Qt's SQLite driver turns every value of each row it steps over into a QVariant (text into
// UTF-16), where the bare side reads SQLite's own UTF-8; for a cheap statement over wide rows
// (a few milliseconds to a few tens) that conversion is most of the time, and the driver has no
// way around it. Such lists measured 2.0–3.1× on SQLite.
constexpr double pagedOpenRatio = 3.5;

// A check judges medians, and a median of fewer than five runs is one unlucky run away from
// another verdict.
constexpr int checkedRuns = 5;
int timedRuns(int asked, bool check);

// The middle of the values (the mean of the two middle ones for an even count); 0 for none.
double medianOf(QList<double> values);

// One path's figures, as the table shows them.
struct Measured {
    double oursMs = 0; // median
    double bareMs = 0; // median of the bare side; 0 when it has none
    double mib = 0;    // median
    double frozenMs = 0; // median of each run's longest gap between two turns of the event loop
    qint64 rows = 0;
    qint64 rowsExpected = 0; // 0: any
    // False: the bare side does other work than the path (a whole read where the path reads a
    // page, another plan); its ratio is shown, not judged.
    bool comparable = true;
};

struct Verdict {
    double ratio = 0; // ours / bare, 0 without a bare side
    bool overRatio = false;
    bool overTime = false;
    bool overMemory = false;
    bool overFrozen = false;
    bool rowsMissing = false;
    // Every limit that is over is over by less than nearBudgetFactor (and no rows are missing).
    bool near = false;
    bool met() const { return !overRatio && !overTime && !overMemory && !overFrozen && !rowsMissing; }
    // Over its budget, but near enough that a run of its own decides.
    bool worthRerun() const { return !met() && near; }
};

Verdict judge(const Budget& budget, const Measured& measured);

// The ratio as the table shows it: "1.3×", "(0.2×) not comparable", or "–".
QString ratioText(const Verdict& verdict, bool comparable);

// The machine's load average over 1, 5 and 15 minutes, as "1.20 0.80 0.50"; a check's verdicts
// mean something only when it is low.
QString loadAverageText();

// A fixed loop's time on one core, in milliseconds.
struct CoreSpeed {
    int core = 0;
    double ms = 0;
};

// The same loop timed on each core the bench may run on. In a virtual machine one core can run
// at half the speed of the next (its host shares it), and every path that computes more than it
// waits then reads that much slower when the bench's thread happens to run there.
QList<CoreSpeed> measureCoreSpeeds();
// "core 0 40 ms, core 1 71 ms", with a warning when the slowest takes far longer than the fastest.
QString coreSpeedText(const QList<CoreSpeed>& speeds);

} // namespace orb::bench
