#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace orb {

class AppContext;

// 发布消息: posts a message from the current rep to one rep or to everybody.
class Tsendtext : public QDialog {
    Q_OBJECT
public:
    explicit Tsendtext(AppContext& context, QWidget* parent = nullptr);

    // Fills the receiver list: 所有人, then every rep in user order.
    void FormShow();
    // 发送: posts, lists the rep's sent messages in ADOQuery36, reloads the inbox and closes.
    void BitBtn1Click();

    QLineEdit* Edit1 = nullptr;      // 主题
    QPlainTextEdit* Memo1 = nullptr; // 内容
    QComboBox* ComboBox1 = nullptr;  // 接收人, a typed name allowed
    QPushButton* BitBtn1 = nullptr;  // 发送

private:
    AppContext& context_;
};

} // namespace orb
