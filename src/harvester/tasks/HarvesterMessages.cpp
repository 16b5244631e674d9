/*
 * Holds the fixed texts of the message boxes and connects the data layer's write errors to one of
 * them, so that a refused write is shown without each caller handling it.
 */
#include "harvester/tasks/HarvesterMessages.h"

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>

namespace orb {

QString harvesterTitle()
{
    return QStringLiteral("Tessaly客户搜索器");
}

QString hintCaption()
{
    return QStringLiteral("提示信息");
}

QString errorCaption()
{
    return QStringLiteral("错误信息");
}

QString databaseOpenMessage(const QString& driverText)
{
    return QStringLiteral("数据库连接错误：\n") + driverText;
}

QString postErrorMessage(const QString& driverText)
{
    return QStringLiteral("保存数据出错，错误信息如下：\n\n") + driverText;
}

void installHarvesterErrorSink()
{
    Dataset::setErrorSink([](const DbError& error) {
        // The active window is looked up when the error occurs, not at installation, so the box
        // belongs to the window in use; with none active it has no parent.
        MessageBox::error(QApplication::activeWindow(), postErrorMessage(databaseDetail(error)),
                          errorCaption());
    });
}

} // namespace orb
