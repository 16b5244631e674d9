/*
 * Lets a user save the program's database to a chosen file, or replace its data with those of a
 * chosen backup. The page handles the dialogs, questions and messages on the window's side, while
 * the checking and copying go through runBackupStep to a BackupService with a connection of its
 * own. A restore runs in a fixed order: check, question, safety copy, alarm stopped, lists closed,
 * data replaced, program ended. Failures come back as exceptions, which the two click handlers
 * turn into messages.
 */
#include "exchange/backup/DataProcessingPage.h"

#include "core/data/AppContext.h"
#include "core/data/OffWindowRead.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "core/session/Session.h"
#include "exchange/backup/BackupService.h"
#include "platform/DataFolder.h"
#include "platform/Settings.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/ui/BusyCaption.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WorkProgress.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTabWidget>

#include <functional>
#include <memory>

namespace orb {

namespace {

// Shared by backup and restore: the folder last chosen for either is where the next dialog of both
// starts.
const char* const backupFolderKey = "backup/folder";

const QString backupTitle = QStringLiteral("数据备份");
const QString backingUp = QStringLiteral("正在备份数据......");
const QString restoreTitle = QStringLiteral("数据恢复");
const QString restoring = QStringLiteral("正在恢复数据......");

} // namespace

// `settings` and `work` are captured by reference, and callers read what `work` wrote as soon as
// this returns, so they rely on the work having ended by then and on its exceptions reaching them.
void runBackupStep(QWidget* window, const QString& title, const QString& label,
                   const ConnectionSettings& settings, const std::function<void(BackupService&)>& work)
{
    WorkProgress progress(window, title, label);
    progress.runOffThread([&settings, &work](const WorkProgress::Done&) {
        // Opened inside the work, not before it, because a BackupService needs a Database that
        // belongs to the thread it runs on.
        const WorkConnection own(settings);
        BackupService service(*own);
        work(service);
    });
}

DataProcessingPage::DataProcessingPage(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , context_(context)
{
    buildLayout();
}

DataProcessingPage::~DataProcessingPage() = default;

QString DataProcessingPage::restoreQuestion()
{
    return QStringLiteral("恢复将用所选备份替换当前数据库中的全部数据，确定吗？");
}

QString DataProcessingPage::restoredMessage()
{
    return QStringLiteral("已成功恢复,你现在要重新启动本系统所有的数据才生效。");
}

QString DataProcessingPage::dataFolderText(const QString& folder)
{
    return QStringLiteral("数据文件夹：%1").arg(QDir::toNativeSeparators(folder));
}

// The database is tested first; the click handlers dereference context_.database() only after this
// has returned true.
bool DataProcessingPage::allowed() const
{
    return context_.database() && context_.session().hasRight(QStringLiteral("e3"));
}

QWidget* DataProcessingPage::exportTab() const
{
    return TabSheet_export;
}

void DataProcessingPage::SpeedButton205Click()
{
    if (!allowed())
        return;
    Label_datafolder->setText(dataFolderText(DataFolder::path()));
    show();
    raise();
    if (exportSetUp_)
        exportSetUp_();
}

// Hooked to the opening of ScrollBox47, so the page stays out of sight there until
// SpeedButton205Click shows it.
void DataProcessingPage::panelOpened()
{
    hide();
}

// A folder never stored, or removed since, falls back to the home folder.
QString DataProcessingPage::startFolder() const
{
    const QString folder = Settings::open()->value(QLatin1String(backupFolderKey)).toString();
    return QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

void DataProcessingPage::rememberFolder(const QString& file)
{
    Settings::open()->setValue(QLatin1String(backupFolderKey), QFileInfo(file).absolutePath());
}

void DataProcessingPage::SpeedButton238Click()
{
    if (!allowed())
        return;
    Database& db = *context_.database();
    // On the window's connection this one only works out the file name; the copy is made by the
    // service inside runBackupStep.
    BackupService service(db);
    const QString chosen = FileDialog::saveFileName(window(), QStringLiteral("数据备份"),
                                                    startFolder());
    if (chosen.isEmpty())
        return;
    rememberFolder(chosen);
    // The dialog asked about the name typed; a name the extension was added to is asked here.
    const QString target = service.targetFor(chosen);
    // With SQLite, "team" becomes "team.db", and an existing "team.db" is asked about here; a
    // typed "team.db" comes back unchanged and is not asked about twice.
    if (target != chosen && QFileInfo::exists(target)
        && !MessageBox::askYesNo(window(),
                                 QStringLiteral("%1 已存在。\n要替换它吗？")
                                     .arg(QDir::toNativeSeparators(target))))
        return;
    try {
        {
            BusyCaption busy(window(), Tmain::title() + QStringLiteral("----正在备份数据......"));
            // `target` already has its extension, so backup() adds none and writes exactly the
            // file asked about.
            runBackupStep(window(), backupTitle, backingUp, db.settings(),
                          [&](BackupService& work) { work.backup(target); });
        }
        MessageBox::information(window(), QStringLiteral("已成功备份。"));
    } catch (const UserRefusal& e) {
        MessageBox::warning(window(), QStringLiteral("备份失败。\n") + e.message());
    } catch (const std::exception& e) {
        reportError(window(), e);
    }
}

void DataProcessingPage::SpeedBuon238Click()
{
    if (!allowed())
        return;
    Database& db = *context_.database();
    const QString file = FileDialog::openFileName(window(), QStringLiteral("数据恢复"), startFolder());
    if (file.isEmpty())
        return;
    rememberFolder(file);
    try {
        // Filled by the safety backup and needed after the restore, to tell the user where the
        // earlier data lie.
        QString safetyCopy;
        {
            BusyCaption busy(window(), Tmain::title() + QStringLiteral("----正在恢复数据......"));
            QString reason;
            runBackupStep(window(), restoreTitle, restoring, db.settings(),
                          [&](BackupService& work) { reason = work.invalidReason(file); });
            // Thrown rather than shown here, so that it gets the same heading as every other
            // refusal below.
            if (!reason.isEmpty())
                throw UserRefusal(reason);
        }
        // Asked only once the file has passed its check; a no leaves the database untouched.
        if (!MessageBox::askYesNo(window(), restoreQuestion()))
            return;
        BusyCaption busy(window(), Tmain::title() + QStringLiteral("----正在恢复数据......"));
        const QString dataFolder = DataFolder::path();
        // Comes before anything is stopped: if this copy fails, the exception skips the restore
        // while the alarm still runs and the lists are still open.
        runBackupStep(window(), restoreTitle, restoring, db.settings(),
                      [&](BackupService& work) { safetyCopy = work.safetyBackup(dataFolder); });
        if (stopAlarm_)
            stopAlarm_();
        try {
            // No list may hold a read open on the data being replaced.
            context_.dataModule1().closeDatasets();
            // restore() checks the file again itself, since it may have changed while the question
            // stood open.
            runBackupStep(window(), restoreTitle, restoring, db.settings(),
                          [&](BackupService& work) { work.restore(file); });
        } catch (...) {
            // The program goes on after a failed restore, so its alarm must run again before the
            // failure is passed on to be shown.
            if (startAlarm_)
                startAlarm_();
            throw;
        }
        QString done = restoredMessage() + QStringLiteral("\n恢复前的数据已保存在 %1。")
                                               .arg(QDir::toNativeSeparators(safetyCopy));
        if (db.engine() == SqlEngine::PostgreSQL)
            done += QStringLiteral("\n其他用户也需要重新启动本系统。");
        MessageBox::information(window(), done);
        // Last, once the message has been closed, since the user must first read where the safety
        // copy is.
        if (endProgram_)
            endProgram_();
    } catch (const UserRefusal& e) {
        MessageBox::warning(window(), QStringLiteral("恢复失败。\n") + e.message());
    } catch (const std::exception& e) {
        reportError(window(), e);
    }
}

DataProcessingPage& installDataProcessingPage(Tmain& main, AppContext& context)
{
    auto* page = new DataProcessingPage(context, main.moduleHost(QStringLiteral("ScrollBox47")));
    main.mountModule(QStringLiteral("ScrollBox47"), page);
    page->hide();
    main.connectEntry(QStringLiteral("SpeedButton205"), page, [page] { page->SpeedButton205Click(); });
    main.navigator().hooks(QStringLiteral("ScrollBox47"))
        .addOpened<DataProcessingPage>(page, [](DataProcessingPage& p) { p.panelOpened(); });
    // Keeps a reference to `main`, which must therefore outlive the page's use of this callback.
    page->setProgramEnd([&main] { main.endWithoutSaving(); });
    return *page;
}

} // namespace orb
