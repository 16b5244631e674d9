#pragma once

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
// in its hidden browser and posts its counters into the task row.
class TfrmProcess : public QDialog {
    Q_OBJECT
public:
    static QString captionFor(const QString& taskName); // "执行任务 - " + name
    static QString idleStatus();                        // " 就绪 "
    static QString allListedMessage();
    static QString unopenedPagesMessage(const QStringList& addresses);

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

    // --- Handlers ---
    void FormCreate();
    void FormShow();
    // The stored address list into ListBox1, the gauge set to it; false when there is none.
    bool LoadUrlList();
    void btnCreateLstClick(); // 生成列表 / 停止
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

private:
    void buildLayout();
    void showStatus(const QString& text);
    void showList(const QStringList& lines);
    void setGauge(int maximum, int position);
    // Writes a counter into the task row; false when the database refused it.
    bool postTaskCounter(const QString& field, int value);
    // The end of "生成列表", however it ended.
    void listBuilt();

    Database& db_;
    HarvesterSettings& settings_;
    Dataset& tasks_;
    UrlListBuilder* builder_ = nullptr;
    QString workRoot_;
    bool shown_ = false;
    bool closing_ = false;
};

// "执行任务" of the main window: the run window of the current task, shown modally. `pages`
// makes its hidden browser (default: the web engine's).
using PageSourceFactory = std::function<PageSource*()>;
void installRunWindow(TfrmMain& main, PageSourceFactory pages = {});

} // namespace orb
