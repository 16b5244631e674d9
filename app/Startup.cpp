#include "core/Startup.h"

#include "core/Modules.h"
#include "core/TDataModule1.h"
#include "core/TDataModule2.h"
#include "core/Tmain.h"
#include "core/Tstartform.h"
#include "platform/MessageBox.h"

#include <QApplication>

QString Startup::applicationTitle()
{
    return QStringLiteral("ZELVO\uFF01");
}

Startup::Factories Startup::defaultFactories()
{
    return {
        [] { return std::make_unique<TDataModule1>(); },
        [] { return std::make_unique<TDataModule2>(); },
        [](TDataModule1& dm1, TDataModule2& dm2) {
            auto main = std::make_unique<Tmain>(dm1, dm2);
            orb::installModules(*main, dm1);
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
    // The main window goes before the modules it refers to.
    main_.reset();
    dataModule2_.reset();
    dataModule1_.reset();
}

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

    QGuiApplication::setApplicationDisplayName(applicationTitle());

    QString failure;
    try {
        dataModule1_ = factories_.dataModule1();
        dataModule2_ = factories_.dataModule2();
        main_ = factories_.mainWindow(*dataModule1_, *dataModule2_);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("未知错误");
    }

    splash_->hide();
    delete splash_;

    if (!failure.isEmpty() || !main_) {
        main_.reset();
        dataModule2_.reset();
        dataModule1_.reset();
        orb::MessageBox::error(nullptr, failure.isEmpty() ? QStringLiteral("未知错误") : failure);
        return false;
    }

    main_->show();
    return true;
}
