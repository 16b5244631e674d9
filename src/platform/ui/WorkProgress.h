#pragma once

#include <QElapsedTimer>
#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

namespace orb {

// A long piece of work on the GUI thread (a list written to a file): a progress dialog with the
// rows done of the total, and the program repainting between steps. Work of fewer than
// `shownFrom` rows shows nothing. The user's input waits while the work runs (the rows being read
// stay as they are); the dialog is gone when the object goes, on every way out.
class WorkProgress {
public:
    // Below this many rows the work ends well inside a second on a team's data.
    static constexpr qint64 defaultShownFrom = 5000;

    WorkProgress(QWidget* parent, const QString& title, qint64 total,
                 qint64 shownFrom = defaultShownFrom);
    ~WorkProgress();
    WorkProgress(const WorkProgress&) = delete;
    WorkProgress& operator=(const WorkProgress&) = delete;

    // `done` rows of the total are done. Cheap: the dialog and the windows are brought up to date
    // a few times a second only.
    void step(qint64 done);

    // "已处理 r / n 行"
    static QString doneText(qint64 done, qint64 total);

    // The dialog while it is up; null when the work is too small for one.
    QProgressDialog* dialog() const { return dialog_.get(); }

private:
    void show(qint64 done);

    std::unique_ptr<QProgressDialog> dialog_;
    QElapsedTimer sinceShown_;
    qint64 total_ = 0;
};

} // namespace orb
