#pragma once

#include "exchange/import/ImportRows.h"
#include "platform/ui/BusyCaption.h"

#include <QPointer>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

class QProgressBar;
class QProgressDialog;
class QPushButton;
class QTimer;
class QWidget;

namespace orb {

// What an Excel import shows while it reads and writes: the caption with "----正在导入数据......",
// the tab's progress panel and bar, and a window-modal progress dialog over the main window,
// which lets no other action through but its own 停止. While the file is copied, the part of it
// copied; while it is checked, the part of it read; then the rows written of the rows the check
// counted, in the text and on the bar alike, and in the text the rows whose parts are committed.
// 停止, the dialog's × and Esc ask whether to stop (importStopQuestion, shown beside the dialog
// so that its count stays readable), and the import waits meanwhile (OffWindowWorkHeld); 是 runs
// `stop` once, and the button is disabled while the import ends. From then on, while
// `waitsForServer` says the stop waits for a team server that answers (a statement under way, let
// finish), the text says so (serverWaitText). Where there is `giveUp`, a stop still under way
// stopAgainAfter after 是 (a session that hangs on a server that answers) has 停止 offered again:
// a second 是 runs `giveUp` once. Everything is put back when it goes, on every exit.
class ImportProgress {
public:
    ImportProgress(QWidget* window, QWidget* panel, QProgressBar* bar, std::function<void()> stop,
                   std::function<bool()> waitsForServer = {}, std::function<void()> giveUp = {});
    ~ImportProgress();
    ImportProgress(const ImportProgress&) = delete;
    ImportProgress& operator=(const ImportProgress&) = delete;

    // From the import's thread: the count is kept, and the window's thread shows it a few times
    // a second.
    void note(const ImportCount& count);
    // Shows the count now (on the window's thread).
    void show(const ImportCount& count);
    // ⌊r ÷ n × 100⌋: 100 only when all n are done
    static int percent(qint64 row, qint64 rows);
    // While the copy is made "正在复制文件......", while the check runs "正在检查文件......",
    // then "已处理 w / n 行，已写入 c 行"
    static QString countText(const ImportCount& count);
    // The line under the count while a stop waits for the server.
    static QString serverWaitText();
    // What the bar shows: the part of the file copied, then the part the check read, then the
    // rows written of all.
    static int barValue(const ImportCount& count);
    // How long after 是 a stop still under way has 停止 offered again.
    static constexpr std::chrono::milliseconds stopAgainAfter{10000};

    QProgressDialog* dialog() const { return dialog_.get(); }

private:
    void showNoted();
    void askToStop();

    BusyCaption caption_;
    QPointer<QWidget> panel_;
    QPointer<QProgressBar> bar_;
    std::unique_ptr<QProgressDialog> dialog_;
    std::unique_ptr<QTimer> timer_;
    std::function<void()> stop_;
    std::function<bool()> waitsForServer_;
    std::function<void()> giveUp_;
    std::unique_ptr<QTimer> stopAgain_; // 停止 offered again after a stop
    QPushButton* stopButton_ = nullptr;
    QProgressBar* dialogBar_ = nullptr; // the dialog's
    bool stopped_ = false;
    bool offeredAgain_ = false; // after the stop, 停止 gives up what the server still does
    bool givenUp_ = false;
    std::atomic<ImportCount::Stage> stage_ = ImportCount::Stage::Copying;
    std::atomic<qint64> rows_ = 0;
    std::atomic<qint64> written_ = 0;
    std::atomic<qint64> committed_ = 0;
    std::atomic<int> permille_ = 0;
};

} // namespace orb
