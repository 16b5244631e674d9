#pragma once

#include <QWidget>

class QLineEdit;
class QRadioButton;
class QToolButton;

namespace orb {

class AppContext;
class Tmain;

// Page 0 of 我的设置, 密码设置: the login name, the current password to check and the new one.
class PasswordPage : public QWidget {
    Q_OBJECT

public:
    PasswordPage(AppContext& context, QWidget* parent);

    void prepare(); // 我的设置 was opened: the login name shown, the typed passwords gone

    void SpeedButton110Click(); // 验证
    void SpeedButton111Click(); // 确定

    QLineEdit* Edit29 = nullptr;
    QLineEdit* Edit30 = nullptr;
    QLineEdit* Edit31 = nullptr;
    QToolButton* SpeedButton110 = nullptr;
    QToolButton* SpeedButton111 = nullptr;

private:
    AppContext& context_;
    // The users row whose password was checked; the check holds for the rest of the run.
    qint64 verifiedUser_ = 0;
};

// Page 6, 自动拨号设置: the rep's dial codes, network-phone account and default dial mode.
class DiallingPage : public QWidget {
    Q_OBJECT

public:
    DiallingPage(AppContext& context, QWidget* parent);

    void load(); // the page was selected
    void SpeedButton346Click(); // 确定

    QLineEdit* Edit23 = nullptr;
    QLineEdit* Edit174 = nullptr;
    QLineEdit* Edit182 = nullptr;
    QLineEdit* Edit186 = nullptr;
    QRadioButton* networkPhone = nullptr; // RadioGroup4: 网络电话
    QRadioButton* localPhone = nullptr;   // RadioGroup4: 本地电话
    QWidget* RadioGroup4 = nullptr;
    QToolButton* SpeedButton346 = nullptr;
    QToolButton* topUpButton = nullptr; // 话费充值

private:
    AppContext& context_;
};

// Page 7, 其它: whether leaving the customer and opportunity platforms asks for the status.
class OtherSettingsPage : public QWidget {
    Q_OBJECT

public:
    OtherSettingsPage(AppContext& context, QWidget* parent);

    void load(); // the page was selected
    void SpeedButton6Click(); // 确定

    QWidget* RadioGroup5 = nullptr;
    QRadioButton* customersYes = nullptr;
    QRadioButton* customersNo = nullptr;
    QWidget* RadioGroup6 = nullptr;
    QRadioButton* opportunitiesYes = nullptr;
    QRadioButton* opportunitiesNo = nullptr;
    QToolButton* SpeedButton6 = nullptr;

private:
    AppContext& context_;
};

// The password page, the reminder list, the dialling page and the 其它 page of 我的设置, and the
// Office picture chooser on page 3: the opener prepares the password page, the others load when
// the user chooses them.
void installAccountPages(Tmain& main, AppContext& context);

// The system's texts of these pages.
QString wrongPasswordMessage();      // 输入的密码不对！
QString passwordVerifiedMessage();   // 密码验证通过！
QString verifyFirstMessage();        // 请先验证密码！
QString passwordChangedMessage();    // 密码更改成功。
QString diallingSavedMessage();      // 已保存了电话自动拨号设置信息.
QString chooseDialModeMessage();     // 请选择默认拨出方式。
QString otherSettingsSavedMessage(); // 已保存了新的设置
QString chooseYesOrNoMessage();      // 请选择是或否。

} // namespace orb
