#pragma once

#include "platform/ui/PreparedDialog.h"

#include <QtGlobal>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace orb {

class AppContext;
class DateButton;

// Who opened the reminder-setting dialog (its `Tag`), and so what the reminder is about.
enum class ReminderMode {
    Customer = 1,    // 提醒 of the contact platform: 客户跟踪
    MySettings = 2,  // 修改提醒 of My settings: an existing reminder
    Opportunity = 3, // 提醒 of the opportunity platform: 商机跟踪
    Order = 4,       // 提醒 of the order tracking dialog: 订单跟踪
};

// The records the dialog writes about, as its opener knows them: the customer and the
// opportunity or order (Tags 1, 3, 4), or the reminder being edited (Tag 2; 0: none).
struct ReminderTarget {
    qint64 custID = 0;
    qint64 optyID = 0;
    qint64 orderID = 0;
    qint64 reminderID = 0;
};

// The date, time and message boxes both reminder dialogs share.
class ReminderDialog : public PreparedDialog {
    Q_OBJECT
public:
    QLineEdit* Edit3 = nullptr;            // 提醒日期：, read-only
    DateButton* DateTimePicker1 = nullptr; // writes the picked day into Edit3
    QLineEdit* Edit4 = nullptr;            // 时间
    QPlainTextEdit* Memo1 = nullptr;       // 提醒留言：
    QPushButton* SpeedButton1 = nullptr;   // 确定

protected:
    ReminderDialog(const QString& objectName, const QString& caption, QWidget* parent);
    // Lays out the boxes; `state` (the state combo) goes on a row of its own when given.
    void buildFields(QComboBox* state);
};

// 提醒设置: a follow-up reminder on a customer, opportunity or order, or an edit of one.
class Tmywarn : public ReminderDialog {
    Q_OBJECT
public:
    static QString caption();      // 提醒设置
    static QString savedMessage(); // 已成功设置了提醒时间.

    Tmywarn(AppContext& context, ReminderMode mode, const ReminderTarget& target,
            QWidget* parent = nullptr);
    ~Tmywarn() override;

    int Tag() const { return int(mode_); }
    const ReminderTarget& target() const { return target_; }

    void FormShow() override;
    void SpeedButton1Click(); // 确定

    QComboBox* ComboBox1 = nullptr; // 状态：

private:
    void buildForm();

    AppContext& context_;
    ReminderMode mode_;
    ReminderTarget target_;
};

// The openers: modal, freed when closed; nothing opens without a connection, and a follow-up
// without its record's id opens nothing either.
int openTmywarn(QWidget* parent, AppContext& context, ReminderMode mode, const ReminderTarget& target);
// 修改提醒 and the double click of My settings' reminder list: the list's current reminder.
int editCurrentReminder(QWidget* parent, AppContext& context);

} // namespace orb
