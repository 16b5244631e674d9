#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orb {

class Database;

// 用户变更窗口: gives the user selected on the users page a new login name, password and rep
// name; a new rep name is written into every record of the rep. The old password is never shown.
class Tuserchangeform : public QDialog {
    Q_OBJECT
public:
    static QString caption();     // 用户变更窗口
    static QString busyCaption(); // 用户变更窗口----正在变更数据......

    // The user is read from `users` by its userID when the dialog is made.
    Tuserchangeform(Database& db, qint64 userId, QWidget* parent = nullptr);

    // 确认
    void SpeedButton1Click();

    // Old values, read-only
    QLineEdit* Edit1 = nullptr; // 原用户名
    QLineEdit* Edit2 = nullptr; // 密码: stays empty, passwords are kept only as hashes
    QLineEdit* Edit3 = nullptr; // 销售代表
    // New values
    QLineEdit* Edit4 = nullptr; // 新用户名
    QLineEdit* Edit5 = nullptr; // 密码
    QLineEdit* Edit6 = nullptr; // 销售代表
    QLabel* Label_note = nullptr;
    QPushButton* SpeedButton1 = nullptr;

Q_SIGNALS:
    // The users row changed (login name and password, or everything): lists showing it should
    // be read again.
    void userChanged(qint64 userId);

protected:
    void showEvent(QShowEvent* event) override;

private:
    Database& db_;
    qint64 userId_;
};

} // namespace orb
