#pragma once

#include "core/baseinfo/BaseInfoPanel.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/Tmain.h"
#include "platform/BrowserPane.h"
#include "platform/db/Database.h"
#include "platform/ui/MessageBox.h"
#include "support/GuiTestBase.h"
#include "support/TestDatabase.h"

#include <memory>

namespace orb::test {

// The main window after a login, with the 基础信息 pages installed on a fresh program database.
class BaseInfoFixture {
public:
    BaseInfoFixture()
    {
        BrowserPane::setTestMode(true);
        gui_ = std::make_unique<GuiTestBase>();
        database_ = std::make_unique<TestDatabase>();
        gui_->dataModule1().setConnection(database_->take());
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
    orb::TDataModule1& dataModule() { return gui_->dataModule1(); }
    Database& db() { return *gui_->dataModule1().ADOConnection1(); }
    BaseInfoPanel& panel() { return *panel_; }

private:
    std::unique_ptr<GuiTestBase> gui_;
    std::unique_ptr<TestDatabase> database_;
    BaseInfoPanel* panel_ = nullptr;
};

} // namespace orb::test
