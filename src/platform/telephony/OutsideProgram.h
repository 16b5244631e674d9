#pragma once

#include <QString>
#include <QStringList>

namespace orb {

// The telephone programs named in the settings file. They must be given as absolute paths:
// a bare name or a relative path would start whatever the search path or the current folder
// happens to hold.
//
// `what` names the program for the user ("网络电话程序"). Returns the path, or throws
// UserRefusal saying what is missing or wrong.
QString checkedProgram(const QString& path, const QString& what);

// The network-phone program ([phone] program): started with the arguments given (account,
// password, number; none for topping up the account), never through a shell. Throws
// UserRefusal when it is not set, not absolute or cannot be started, and, starting nothing,
// when an argument begins with "-", which the program would take for an option.
void startNetworkPhone(const QStringList& arguments);
QString networkPhoneOptionText(); // 网络电话的帐号或密码不能以"-"开头。
QString networkPhoneProgram();

} // namespace orb
