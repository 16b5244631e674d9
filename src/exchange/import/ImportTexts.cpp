#include "exchange/import/ImportTexts.h"

#include "platform/TextLimits.h"

namespace orb {

QString importIgnoredColumn() { return QStringLiteral("（忽略此列）"); }
QString importFullNameCaption() { return QStringLiteral("客户全称"); }
QString importNoFileMessage() { return QStringLiteral("请先选择导入的EXCEL文件。"); }
QString importNoChosenListMessage() { return QStringLiteral("请先点击<设置>选择导入项。"); }
QString importDoneText() { return QStringLiteral("数据导入完毕。"); }

QString importTooLongMessage(int row, int column)
{
    return QStringLiteral("第%1行第%2列的内容太长（最多%3个字符）。").arg(row).arg(column).arg(lineTextMaxLength);
}

} // namespace orb
