#pragma once

#include <functional>

namespace orb {

class Tmain;

// The two imports of the Excel import page, each on a tab of its own.
enum class ExcelImportTab : int { Customers, RawData };

// What the settings module's import page does when the main window asks (Tmain::setExcelImportHooks).
struct ExcelImportHooks {
    std::function<void(ExcelImportTab tab)> selectTab; // `tab`'s import in front
    std::function<void()> clearChoices;                 // both imports' chosen column lists emptied
};

// The Excel import of 我的设置 (ScrollBox34) in front, on its page "EXCEL导入数据" and there the
// tab of `tab`'s import, with the column choices of both imports emptied. The settings module
// builds the page and gives the main window its hooks (Tmain::setExcelImportHooks); whatever it
// has not built is skipped.
void showExcelImport(Tmain& main, ExcelImportTab tab);

} // namespace orb
