#pragma once

#include "platform/ui/BusyCaption.h"

#include <QPointer>
#include <QString>

#include <memory>

class QProgressBar;
class QProgressDialog;
class QWidget;

namespace orb {

// What an Excel import shows while it reads and writes: the caption with "----正在导入数据......",
// the tab's progress panel and bar, and a window-modal progress dialog without buttons over the
// main window, which lets no other action through. Everything is put back when it goes, on every
// exit.
class ImportProgress {
public:
    ImportProgress(QWidget* window, QWidget* panel, QProgressBar* bar);
    ~ImportProgress();
    ImportProgress(const ImportProgress&) = delete;
    ImportProgress& operator=(const ImportProgress&) = delete;

    // Row r of n written; n 0 while the file is read.
    void show(int row, int rows);
    // ⌈r ÷ n × 100⌉
    static int percent(int row, int rows);

    QProgressDialog* dialog() const { return dialog_.get(); }

private:
    BusyCaption caption_;
    QPointer<QWidget> panel_;
    QPointer<QProgressBar> bar_;
    std::unique_ptr<QProgressDialog> dialog_;
    int shownPercent_ = -1;
};

} // namespace orb
