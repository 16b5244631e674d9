#pragma once

#include <QDialog>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace orb {

class Database;
class DialLine;

// Who dials: the connection and the rep whose dial settings apply.
struct DialContext {
    Database* db = nullptr;
    QString rep;
};

// 自动拨号: dials one number on the telephone line the settings file names (DialLine) and shows
// the call time. ready → 拨出 → calling (once the line has taken the call) → 挂断 or the line
// ending the call → ready. One such window at a time: see dialNumber.
class TfrmTAPICall : public QDialog {
    Q_OBJECT
public:
    static QString emptyNumberText(); // 电话号码不能为空

    TfrmTAPICall(const DialContext& context, QWidget* owner);
    ~TfrmTAPICall() override;

    // The window that is open, if any.
    static TfrmTAPICall* current();

    // A number to dial: the digits, with IP ticked for long-distance numbers.
    void setNumber(const QString& digits);

    void FormShow();
    void btnCallClick();
    void btnDropCallClick();
    void Timer1Timer();

    QLabel* LabelTime = nullptr;     // call time
    QLineEdit* EditPhone = nullptr;  // 电话号码
    QCheckBox* CheckLine = nullptr;  // 外线
    QLineEdit* EditLine = nullptr;   // outside-line code
    QCheckBox* CheckIP = nullptr;    // IP
    QLineEdit* EditIP = nullptr;     // IP-call code
    QPushButton* btnCall = nullptr;     // 拨出
    QPushButton* btnDropCall = nullptr; // 挂断
    QTimer* Timer1 = nullptr;

private:
    void lineConnected();
    void lineFailed(const QString& reason);
    void callOver();

    DialContext context_;
    std::unique_ptr<DialLine> line_;
    int seconds_ = 0;
};

// A dial button: the digits of `text`, dialled the way `modeText` says — "本地电话" in the dial
// window (opened for `owner`, or the open one brought up with the new number), "网络电话" through
// the network-phone program with the rep's account and password. Other modes do nothing.
void dialNumber(const QString& text, const QString& modeText, QWidget* owner,
                const DialContext& context);

// 话费充值: the network-phone program without arguments.
void topUpNetworkPhone(QWidget* owner);

} // namespace orb
