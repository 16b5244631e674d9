#pragma once

class TDataModule1;
class Tmain;

namespace orb {

// Fills the main window's module panels and connects the toolbar dialogs. The login comes last:
// it fills the drop-downs that the modules registered while they were built.
void installModules(Tmain& main, TDataModule1& dataModule1);

} // namespace orb
