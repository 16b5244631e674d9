#pragma once

#include "harvester/process/PageSaver.h"
#include "harvester/tasks/TaskRules.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QToolButton;

namespace orb {

class DataGrid;
class Database;
class Dataset;
class ExtractionRun;
class HarvesterSettings;
class PageSource;
class TfrmMain;
class UrlListBuilder;

// The run window of one task, the task list's current row: it builds the task's address list
// and saves the listed pages in its hidden browser, and posts its counters into the task row;
// its second tab keeps the task's extraction fields and cuts them out of the saved pages.
// One page step runs at a time; closing the window stops every step first. Minimising the window minimises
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
    static QString fieldGridSection(); // frmProcess-dbGrid1
    // "4. 查看结果EXCEL" when the desktop has no program for the result file.
    static QString resultUnopenedMessage(const QString& file);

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
    bool isExtracting() const;
    // The task's extraction fields, the list of the second tab.
    Dataset& descs() const { return *descs_; }
    // The separator taken when the window was shown.
    QString separator() const { return separator_; }
    QString fieldStatusText() const;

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
    // The second tab, " 设置提取字段 ".
    void dbGrid1DblClick();      // toggles 选中 and saves it
    void SpeedButton1Click();    // 全选
    void SpeedButton2Click();    // 全消
    enum class NavigateButton { First, Prior, Next, Last, Insert, Delete, Post, Cancel };
    void DBNavigator1Click(NavigateButton button);
    void Button3Click();         // 3. 进行提取
    void Button5Click();         // 4. 查看结果EXCEL
    void Button4Click();         // 关闭窗口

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

    QWidget* TabSheet2 = nullptr; // 设置提取字段
    DataGrid* dbGrid1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QWidget* DBNavigator1 = nullptr;
    QToolButton* navigatorButton(NavigateButton button) const;
    QGroupBox* GroupBox1 = nullptr; // 提取字段名称
    QLineEdit* DBEdit1 = nullptr;
    QGroupBox* GroupBox2 = nullptr; // 提取内容起始标识
    QPlainTextEdit* DBMemo2 = nullptr;
    QGroupBox* GroupBox3 = nullptr; // 提取内容截止标识
    QPlainTextEdit* DBMemo3 = nullptr;
    QCheckBox* cbTest = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button4 = nullptr;
    QStatusBar* StatusBar2 = nullptr;

    void setVisible(bool visible) override;
    // A running step is stopped before the window closes.
    void done(int result) override;

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void buildFieldTab();
    // The second tab's signals, and its list opened on the task's fields.
    void connectFieldTab();
    void openFieldList();
    // The editors show the current field; typing goes into its row.
    void showCurrentField();
    void fieldEdited(const QString& field, const QString& text);
    void updateNavigator();
    void showFieldStatus(const QString& text);
    // The end of "3. 进行提取", however it ended.
    void extracted();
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
    Dataset* descs_ = nullptr;
    ExtractionRun* extraction_ = nullptr;
    QList<QToolButton*> navigator_;
    QString separator_;
    bool testRun_ = false;
    bool showingField_ = false;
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
