#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orb {

// The login panel's first-start box: user name, rep name, the password twice.
class FirstAdminPanel : public QWidget {
    Q_OBJECT
public:
    static QString title();  // 创建系统管理员
    static QString note();   // what the step is for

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
