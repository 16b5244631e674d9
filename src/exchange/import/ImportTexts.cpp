#include "exchange/import/ImportTexts.h"

#include "platform/TextLimits.h"

namespace orb {

QString importIgnoredColumn() { return QStringLiteral("（忽略此列）"); }
QString importFullNameCaption() { return QStringLiteral("客户全称"); }
QString importNoFileMessage() { return QStringLiteral("请先选择导入的EXCEL文件。"); }
QString importNoChosenListMessage() { return QStringLiteral("请先点击<设置>选择导入项。"); }
QString importDoneText() { return QStringLiteral("数据导入完毕。"); }
QString importQuittingText() { return QStringLiteral("程序正在退出，导入已停止。"); }
QString importUserStopText() { return QStringLiteral("导入已按你的要求停止。"); }
QString importStopQuestion()
{
    return QStringLiteral("要停止导入吗？\n已经写入的行保留，其余的行不再写入；停止后的提示会说明哪些行已经写入。");
}
QString importBeganAtText(int row) { return QStringLiteral("本次导入从第 %1 行起。").arg(row); }

QString importTooLongMessage(int row, int column, const QString& caption)
{
    return QStringLiteral("第%1行第%2列（%3）的内容太长（最多%4个字符）。")
        .arg(QString::number(row), QString::number(column), caption, QString::number(lineTextMaxLength));
}

QString importFileChangedAdvice()
{
    return QStringLiteral("请对照已经写入的资料，把还没有写入的行另存为一个文件，再从第 2 行起导入它，以免重复写入。");
}

QString importTidyUpAdvice()
{
    return QStringLiteral("也可以从第 2 行起导入整个文件，再点击<数据删重>，删除客户全称重复的资料。");
}

QString importToldRowChangedMessage(int row)
{
    return QStringLiteral("文件在程序填上“从第 %1 行起”之后改过：它现在的行已不是那时没有写入的行，不能从第 %1 行起接着导入。\n"
                          "没有导入任何数据。\n起始行已改回第 2 行。")
               .arg(row)
        + importFileChangedAdvice();
}

QString importToldRecordGoneMessage(int row)
{
    return QStringLiteral("起始行所属的那次导入的记录已经不在了：从第 %1 行起的行可能已经写入过（比如你的另一次登录已从那里接着导入），"
                          "程序无法确认。为免重复写入，导入已停止。\n没有导入任何数据。\n起始行已改回第 2 行。")
               .arg(row)
        + importFileChangedAdvice();
}

QString importToldRecordFurtherMessage(int row, int recordRow)
{
    const QString head = QStringLiteral("起始行所属的那次导入，最后不能确定是否写入的那部分已经写入：");
    if (recordRow == 0)
        return head
            + QStringLiteral("从第 %1 行起到文件末尾都已经写入，这个文件已经导入完毕。\n没有导入任何数据。\n起始行已改回第 2 行。")
                  .arg(row);
    return head
        + QStringLiteral("第 %1 行至第 %2 行已经写入，从第 %3 行起都没有写入。\n没有导入任何数据。\n"
                         "起始行已改为第 %3 行：再点击<导入数据>，就从那里接着导入。")
              .arg(row)
              .arg(recordRow - 1)
              .arg(recordRow);
}

QString importGoOnAdvice(int row)
{
    return QStringLiteral("起始行已填好第 %1 行：排除原因后再点击<导入数据>，就从第 %1 行起接着导入；改用另存的文件时，"
                          "选好文件后也请把起始行改为第 %1 行，以免重复写入。")
        .arg(row);
}

QString importInDoubtAdvice(int row)
{
    return QStringLiteral("起始行已填好第 %1 行：服务器恢复后再点击<导入数据>，程序先查明不能确定的行是否已经写入，"
                          "不会重复写入。")
        .arg(row);
}

QString importNothingWritten(const QString& refusal)
{
    const QString nothing = QStringLiteral("没有导入任何数据。");
    if (refusal.contains(nothing))
        return refusal;
    return refusal + QLatin1Char('\n') + nothing;
}

} // namespace orb
