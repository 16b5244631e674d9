#pragma once

#include "support/TestEnvironment.h"

#include <memory>

class TDataModule1;
class TDataModule2;
class Tmain;

namespace orb::test {

// The program as a user meets it: a test environment, the two modules and the main window,
// created offscreen in the order the program creates them.
class GuiTestBase {
public:
    GuiTestBase();
    ~GuiTestBase();

    TestEnvironment& environment() { return env_; }
    TDataModule1& dataModule1() { return *dataModule1_; }
    TDataModule2& dataModule2() { return *dataModule2_; }
    Tmain& mainWindow() { return *main_; }

private:
    TestEnvironment env_;
    std::unique_ptr<TDataModule1> dataModule1_;
    std::unique_ptr<TDataModule2> dataModule2_;
    std::unique_ptr<Tmain> main_;
};

} // namespace orb::test
