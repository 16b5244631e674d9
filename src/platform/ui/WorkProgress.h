#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

namespace orb {

// A long piece of work started from a window: a progress dialog with the rows done of the total
// (or, for work whose size is not known, a moving bar), and the program repainting while it
// runs. The user's input waits while the work runs (the rows being read stay as they are); the
// dialog is gone when the object goes, on every way out.
//
// The work runs either in slices on the window's thread, calling step() between them, or on a
// thread of its own through runOffThread() while the window's event loop turns.
class WorkProgress {
public:
    // Below this many rows the work ends well inside a second on a team's data.
    static constexpr qint64 defaultShownFrom = 5000;
    // How often the dialog and the windows are brought up to date: often enough that the window
    // never stands still for long, seldom enough that repainting costs the work little.
    static constexpr qint64 repaintMs = 100;
    // Work of unknown size shows its dialog once it has run this long.
    static constexpr qint64 unknownShownAfterMs = 300;

    // Rows: work of fewer than `shownFrom` rows shows nothing.
    WorkProgress(QWidget* parent, const QString& title, qint64 total,
                 qint64 shownFrom = defaultShownFrom);
    // Work of unknown size: `label` over a moving bar, shown once the work runs long.
    WorkProgress(QWidget* parent, const QString& title, const QString& label);
    ~WorkProgress();
    WorkProgress(const WorkProgress&) = delete;
    WorkProgress& operator=(const WorkProgress&) = delete;

    // On the window's thread: `done` rows of the total are done (ignored for work of unknown
    // size). Cheap: the dialog and the windows are brought up to date every repaintMs only.
    void step(qint64 done);
    void step() { step(0); }
    // Work of unknown size: what the dialog says now (the pages written so far, say).
    void setLabel(const QString& label);

    // The work's rows done, as it reports them from its own thread.
    using Done = std::function<void(qint64 done)>;
    // Runs `work` on a thread of its own and returns when it has ended; what it throws is thrown
    // here. Meanwhile this thread's event loop turns (paints, timers; the user's input waits)
    // and the dialog follows what `work` reports, from the rows step() reported before. The work
    // touches no window and opens its own database connection (a connection belongs to the
    // thread that opened it).
    void runOffThread(const std::function<void(const Done& done)>& work);

    // "已处理 r / n 行"
    static QString doneText(qint64 done, qint64 total);

    // The dialog while it is up (for work of unknown size, once it is due); null when the work
    // is too small for one.
    QProgressDialog* dialog() const;

private:
    void show(qint64 done);
    void turn(qint64 done);

    std::unique_ptr<QProgressDialog> dialog_;
    QElapsedTimer sinceShown_;
    QElapsedTimer running_;
    qint64 total_ = 0;
    qint64 done_ = 0; // the rows the dialog shows
    bool sized_ = true;
    // Work of unknown size: what its dialog shows once it is due.
    QPointer<QWidget> parent_;
    QString title_;
    QString label_;
};

} // namespace orb
