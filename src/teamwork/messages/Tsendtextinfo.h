#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace orb {

class AppContext;

// Who opened the message dialog (its `Tag`).
enum class MessageInfoMode {
    Inbox = 1, // a double click on the inbox
    List = 2,  // 查看 or a double click on the 消息管理 list
};

// 查看消息: one message, found by its id, so that an inbox reload under the open dialog changes
// nothing. Only the sender changes it, and only its subject and body.
class Tsendtextinfo : public QDialog {
    Q_OBJECT
public:
    Tsendtextinfo(AppContext& context, MessageInfoMode mode, qint64 id, QWidget* parent = nullptr);

    int Tag() const { return int(mode_); }
    qint64 messageId() const { return id_; }

    void FormShow();
    // 保存: writes subject and body back; no message, the dialog stays open.
    void BitBtn1Click();

    QLineEdit* Edit1 = nullptr;      // 主题
    QLineEdit* Edit2 = nullptr;      // 发布人, read-only
    QLineEdit* Edit3 = nullptr;      // 发送日期
    QLineEdit* Edit4 = nullptr;      // 时间
    QLineEdit* Edit5 = nullptr;      // 接收人, read-only
    QPlainTextEdit* Memo1 = nullptr; // 具体内容
    QPushButton* BitBtn1 = nullptr;  // 保存

private:
    AppContext& context_;
    MessageInfoMode mode_;
    qint64 id_;
};

// Opens the dialog modally on the message of the given dataset row's id; nothing without one.
void openMessageInfo(QWidget* parent, AppContext& context, MessageInfoMode mode, qint64 id);

} // namespace orb
