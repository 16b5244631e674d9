#include "app/Startup.h"

#include "app/Modules.h"
#include "app/Tstartform.h"
#include "core/data/AppContext.h"
#include "core/data/AppDatabase.h"
#include "core/data/TDataModule1.h"
#include "core/data/TDataModule2.h"
#include "core/mainwindow/Tmain.h"
#include "core/session/LoginController.h"
#include "platform/DataFolder.h"
#include "platform/PrivateFileCopy.h"
#include "platform/report/CapitalAmount.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>

namespace orb {

Startup::Factories Startup::defaultFactories()
{
    return {
        [] { return std::make_unique<TDataModule1>(); },
        [] { return std::make_unique<TDataModule2>(); },
        [](AppContext& context) {
            auto main = std::make_unique<Tmain>(context);
            installModules(*main, context);
            return main;
        },
    };
}

Startup::Startup(Factories factories)
    : factories_(std::move(factories))
{
}

Startup::~Startup()
{
    // The main window goes before the context and the modules it refers to.
    main_.reset();
    context_.reset();
    dataModule2_.reset();
    dataModule1_.reset();
}

QString Startup::dataFolderMadeMessage(const QString& folder)
{
    return QStringLiteral("已新建数据文件夹，本系统的数据保存在：\n%1").arg(folder);
}

QString Startup::teamDataFolderMadeMessage(const QString& folder, const ConnectionSettings& server)
{
    // The client library's defaults where the settings leave them out: the machine's own server,
    // and a database named after the user.
    const QString host = server.host.isEmpty() ? QStringLiteral("本机") : server.host;
    const QString database = server.name.isEmpty() ? server.user : server.name;
    return QStringLiteral("已新建数据文件夹：\n%1\n\n团队的数据保存在服务器 %2（端口 %3）的数据库 %4 中，"
                          "不在这个文件夹里。这个文件夹只保存本机的首页、帮助、图片和报表模板，"
                          "以及恢复前的安全备份和导入时的临时副本。")
        .arg(folder, host, QString::number(server.port), database);
}

namespace {

// What the box says of a data folder this start made: on a team server, where the team's data are.
QString dataFolderMadeText(const QString& folder)
{
    try {
        const ConnectionSettings settings = appConnectionSettings();
        if (settings.engine == SqlEngine::PostgreSQL)
            return Startup::teamDataFolderMadeMessage(folder, settings);
    } catch (const std::exception&) {
        // Settings the login refuses in its own words: the folder is named as on one computer.
    }
    return Startup::dataFolderMadeMessage(folder);
}

} // namespace

Tstartform* Startup::splash() const
{
    return splash_.data();
}

bool Startup::run()
{
    // Shown and painted at once, so it is there before the slow part of the start.
    splash_ = new Tstartform;
    splash_->show();
    splash_->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    // A write the database refuses is shown over the window the user works in.
    installDatasetErrorSink();
    // The program's own report functions, before any report is prepared.
    addCapitalAmountFunction();
    // Copies of imported files that a program ended in the middle of an import left named.
    PrivateFileCopy::removeLeftovers(DataFolder::path());

    QString failure;
    try {
        dataModule1_ = factories_.dataModule1();
        dataModule2_ = factories_.dataModule2();
        context_ = std::make_unique<AppContext>(*dataModule1_, *dataModule2_);
        main_ = factories_.mainWindow(*context_);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("未知错误");
    }

    splash_->hide();
    delete splash_;

    if (!failure.isEmpty() || !main_) {
        main_.reset();
        context_.reset();
        dataModule2_.reset();
        dataModule1_.reset();
        MessageBox::error(nullptr, failure.isEmpty() ? QStringLiteral("未知错误") : failure);
        return false;
    }

    // A new embedded database opens the login panel on the administrator step.
    if (auto* login = main_->findChild<LoginController*>())
        login->openAtStart();
    main_->show();
    if (DataFolder::madeForRun())
        MessageBox::information(main_.get(), dataFolderMadeText(DataFolder::path()));
    return true;
}

} // namespace orb
