#pragma once

#include <QString>
#include <QWidget>

#include <stdexcept>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orb {

class Database;

// The first start: the users table is empty, so the login panel asks for the administrator
// instead of checking a user. No password is built into the program.

// Refused input; the text is what the user is told.
class FirstAdminRefused : public std::runtime_error {
public:
    explicit FirstAdminRefused(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    QString message() const { return message_; }

private:
    QString message_;
};

namespace firstadmin {
QString title();               // 创建系统管理员
QString note();                // what the step is for
QString emptyFieldsMessage();  // 用户名、销售代表和密码都不能为空。
QString mismatchMessage();     // 两次输入的密码不一致。
QString notEmptyMessage();     // 系统中已有用户，请用已有的用户登陆。
} // namespace firstadmin

// Makes the administrator: every right, customer look-up "全部", both group levels "全组", the
// password stored as a hash. Texts are trimmed; all must be given and the two passwords equal.
// Refused (FirstAdminRefused) when the table holds a user by then. One transaction; returns the
// new userID. Throws DbError when the database refuses.
qint64 createFirstAdministrator(Database& db, const QString& userName, const QString& rep,
                                const QString& password, const QString& repeated);

// The login panel's first-start box: user name, rep name, the password twice.
class FirstAdminPanel : public QWidget {
    Q_OBJECT
public:
    explicit FirstAdminPanel(QWidget* parent = nullptr);

    // Starts over, with the name typed into the login box.
    void reset(const QString& userName);

    QLabel* Label_admin = nullptr;
    QLineEdit* Edit_adminName = nullptr;
    QLineEdit* Edit_adminRep = nullptr;
    QLineEdit* Edit_adminPass = nullptr;
    QLineEdit* Edit_adminPass2 = nullptr;
    QPushButton* SpeedButton_admin = nullptr;  // 创  建

Q_SIGNALS:
    void submitted(const QString& userName, const QString& rep, const QString& password,
                   const QString& repeated);
};

} // namespace orb
