#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QTabWidget;

namespace orb {

class AppContext;
class BackupService;
struct ConnectionSettings;
class Tmain;

// A step of a backup or a restore as the page runs it: `work` off the window's thread, on a
// service of a connection of that thread's own, the window painting and a moving bar with
// `label` shown once the step runs long. What `work` throws is thrown here.
void runBackupStep(QWidget* window, const QString& title, const QString& label,
                   const ConnectionSettings& settings, const std::function<void(BackupService&)>& work);

// The page 数据处理 (ScrollBox50) of 系统管理: PageControl20 with 数据备份与恢复 (the backup and
// the restore of the whole database) and 数据导出, which the export fills. Right e3.
class DataProcessingPage : public QWidget {
    Q_OBJECT
public:
    explicit DataProcessingPage(AppContext& context, QWidget* parent = nullptr);
    ~DataProcessingPage() override;

    // SpeedButton205 (数据处理): the page in front, saying where the data folder is, then the
    // export tab set up.
    void SpeedButton205Click();
    // 系统管理 opened: the page is hidden.
    void panelOpened();

    // 开始备份 and 开始恢复.
    void SpeedButton238Click();
    void SpeedBuon238Click();

    // The tab 数据导出's page, for the export to fill, and what 数据处理 runs to set it up.
    QWidget* exportTab() const;
    void setExportSetUp(std::function<void()> setUp) { exportSetUp_ = std::move(setUp); }
    // The reminder alarm stops while the data are replaced and starts again after a failure.
    void setAlarm(std::function<void()> stop, std::function<void()> start)
    {
        stopAlarm_ = std::move(stop);
        startAlarm_ = std::move(start);
    }
    // What ends the program after a successful restore.
    void setProgramEnd(std::function<void()> end) { endProgram_ = std::move(end); }

    static QString restoreQuestion();
    static QString restoredMessage();
    // Where this run keeps its data folder, as the tab says.
    static QString dataFolderText(const QString& folder);

    QTabWidget* PageControl20 = nullptr;
    QWidget* TabSheet_backup = nullptr;      // 数据备份与恢复
    QWidget* TabSheet_export = nullptr;      // 数据导出
    QLabel* Label_backup = nullptr;          // 数据备份
    QPushButton* SpeedButton238 = nullptr;   // 开始备份
    QLabel* Label_restore = nullptr;         // 数据恢复
    QPushButton* SpeedBuon238 = nullptr;     // 开始恢复
    QLabel* Label_datafolder = nullptr;      // the data folder's path

private:
    void buildLayout();
    bool allowed() const;
    QString startFolder() const;
    void rememberFolder(const QString& file);

    AppContext& context_;
    std::function<void()> exportSetUp_;
    std::function<void()> stopAlarm_;
    std::function<void()> startAlarm_;
    std::function<void()> endProgram_;
};

// Mounts the page into 系统管理 (hidden), connects its entry SpeedButton205, and hides it again
// whenever the panel opens. After a restore the program ends without the close's saves.
DataProcessingPage& installDataProcessingPage(Tmain& main, AppContext& context);

} // namespace orb
