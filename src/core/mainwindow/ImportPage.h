#pragma once

namespace orb {

class Tmain;

// The two imports of the Excel import page, each on a tab of its own.
enum class ExcelImportTab : int { Customers, RawData };

// The Excel import of 我的设置 (ScrollBox34) in front, on its page "EXCEL导入数据" and there the
// tab of `tab`'s import, with the column choices of both imports emptied. The settings module
// builds the page and selects its tabs (Tmain::setExcelImportTabSelector); whatever it has not
// built is skipped.
void showExcelImport(Tmain& main, ExcelImportTab tab);

} // namespace orb
