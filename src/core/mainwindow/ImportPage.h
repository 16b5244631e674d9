#pragma once

#include <QString>

namespace orb {

class Tmain;

// The Excel import of 我的设置 (ScrollBox34) in front, on its page "EXCEL导入数据" and there the
// inner page captioned `importPage` ("客户资料导入", "原始资料导入"), with the column choices of
// both imports emptied. The settings module builds these pages; whatever it has not built is
// skipped.
void showExcelImport(Tmain& main, const QString& importPage);

} // namespace orb
