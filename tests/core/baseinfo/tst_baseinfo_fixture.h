#pragma once

#include "core/baseinfo/BaseInfoPanel.h"
#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/Tmain.h"
#include "platform/BrowserPane.h"
#include "platform/db/Database.h"
#include "platform/ui/MessageBox.h"
#include "support/GuiTestBase.h"
#include "support/TestDatabase.h"

#include <QSet>

#include <memory>

namespace orb::test {

// The main window as after a login, with the 基础信息 pages installed on a fresh program
// database, for a user with the rights of the three pages (or the rights given).
class BaseInfoFixture {
public:
    explicit BaseInfoFixture(const QSet<QString>& rights = {QStringLiteral("d"), QStringLiteral("d1"),
                                                           QStringLiteral("d2"), QStringLiteral("d3")})
    {
        BrowserPane::setTestMode(true);
        gui_ = std::make_unique<GuiTestBase>();
        database_ = std::make_unique<TestDatabase>();
        gui_->dataModule1().setConnection(database_->take());
        gui_->context().session().setRights(rights);
        panel_ = gui_->modules().baseInfo;
        MessageBox::clearShown();
    }

    ~BaseInfoFixture()
    {
        gui_.reset();
        database_.reset();
        BrowserPane::setTestMode(false);
    }

    orb::Tmain& main() { return gui_->mainWindow(); }
    GuiTestBase& gui() { return *gui_; }
    orb::TDataModule1& dataModule() { return gui_->dataModule1(); }
    Database& db() { return *gui_->dataModule1().ADOConnection1(); }
    BaseInfoPanel& panel() { return *panel_; }

private:
    std::unique_ptr<GuiTestBase> gui_;
    std::unique_ptr<TestDatabase> database_;
    BaseInfoPanel* panel_ = nullptr;
};

} // namespace orb::test
