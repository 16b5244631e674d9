#include "platform/telephony/OutsideProgram.h"

#include "platform/Settings.h"
#include "platform/Shell.h"
#include "platform/UserRefusal.h"

#include <QDir>

namespace orb {

QString checkedProgram(const QString& path, const QString& what)
{
    const QString program = path.trimmed();
    if (program.isEmpty())
        throw UserRefusal(QStringLiteral("没有设置%1。").arg(what));
    if (!QDir::isAbsolutePath(program))
        throw UserRefusal(QStringLiteral("%1必须写完整路径：%2").arg(what, program));
    return program;
}

QString networkPhoneProgram()
{
    return Settings::open()->value(QStringLiteral("phone/program")).toString();
}

QString networkPhoneOptionText()
{
    return QStringLiteral("网络电话的帐号或密码不能以\"-\"开头。");
}

void startNetworkPhone(const QStringList& arguments)
{
    // The number is digits only; the account and password come from the shared database.
    for (const QString& argument : arguments)
        if (argument.startsWith(QLatin1Char('-')))
            throw UserRefusal(networkPhoneOptionText());
    const QString what = QStringLiteral("网络电话程序");
    const QString program = checkedProgram(networkPhoneProgram(), what);
    if (!Shell::startDetached(program, arguments))
        throw UserRefusal(QStringLiteral("无法启动%1：%2").arg(what, program));
}

} // namespace orb
