#pragma once

#include "harvester/process/PageSaver.h"
#include "harvester/tasks/TaskRules.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTabWidget;

namespace orb {

class Database;
class Dataset;
class HarvesterSettings;
class PageSource;
class TfrmMain;
class UrlListBuilder;

// The run window of one task, the task list's current row: it builds the task's address list
// and saves the listed pages in its hidden browser, and posts its counters into the task row.
// One step runs at a time; closing the window stops it first. Minimising the window minimises
// the main window with it, and the end of a step shows both again.
class TfrmProcess : public QDialog {
    Q_OBJECT
public:
    static QString captionFor(const QString& taskName); // "执行任务 - " + name
    static QString idleStatus();                        // " 就绪 "
    static QString allListedMessage();
    static QString unopenedPagesMessage(const QStringList& addresses);
    static QString noListMessage();    // 列表文件没有找到，请先生成列表。
    static QString allSavedMessage();  // 已经保存了所有网页。要重新处理，请修改任务参数。
    static QString unsavedPagesMessage(const QList<PageSaver::UnsavedPage>& pages);

    // `pages` is the hidden browser; the window takes it over.
    TfrmProcess(Database& db, HarvesterSettings& settings, Dataset& tasks, PageSource* pages,
                QWidget* parent = nullptr);
    ~TfrmProcess() override;

    // The task as its row holds it now.
    TaskValues task() const;
    QString workRoot() const { return workRoot_; }
    QString taskFolder() const;
    QString statusText() const;
    bool isBuildingList() const;
    bool isSavingPages() const;

    // --- Handlers ---
    void FormCreate();
    void FormShow();
    // The stored address list into ListBox1, the gauge set to it; false when there is none.
    bool LoadUrlList();
    void btnCreateLstClick(); // 生成列表 / 停止
    void btnSaveHtmlClick();  // 保存网页 / 停止
    void Button6Click();      // 代替
    void Button1Click();      // 打开工作文件夹
    void Button2Click();      // 关闭窗口

    // --- Controls ---
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr; // 搜索并保存网页
    QListWidget* ListBox1 = nullptr;
    QPushButton* btnCreateLst = nullptr;
    QPushButton* btnSaveHtml = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* Button6 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QProgressBar* gHint = nullptr;
    PageSource* wbGet = nullptr; // the hidden browser

    void setVisible(bool visible) override;
    // A running step is stopped before the window closes.
    void done(int result) override;

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void showStatus(const QString& text);
    void showList(const QStringList& lines);
    QStringList listLines() const;
    void setGauge(int maximum, int position);
    // Writes a counter into the task row; false when the database refused it.
    bool postTaskCounter(const QString& field, int value);
    // While a step runs its button reads "停止" and the other step's button is disabled.
    void showStepRunning(QPushButton* button);
    // Both buttons back, the status idle; then, unless the window is closing, both windows shown
    // again (false while closing: nothing more is shown).
    bool stepEnded(QPushButton* button, const QString& caption);
    // The end of "生成列表", however it ended.
    void listBuilt();
    // The end of "保存网页", however it ended.
    void pagesSaved();
    // The main window, whose minimised state follows this window's.
    QWidget* mainWindow() const;
    // Shows this window and the main window again when they are minimised.
    void restoreWindows();

    Database& db_;
    HarvesterSettings& settings_;
    Dataset& tasks_;
    UrlListBuilder* builder_ = nullptr;
    PageSaver* saver_ = nullptr;
    QString workRoot_;
    bool shown_ = false;
    bool closing_ = false;
};

// "执行任务" of the main window: the site-login window first when the task has a login address,
// then the run window of the current task, each shown modally. `pages` makes the run window's
// hidden browser (default: the web engine's).
using PageSourceFactory = std::function<PageSource*()>;
void installRunWindow(TfrmMain& main, PageSourceFactory pages = {});

} // namespace orb
