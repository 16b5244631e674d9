#pragma once

#include "core/reminders/ReminderService.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace orb {

class AppContext;
class Tmain;

// 任务提醒: the window the alarm opens for a reminder due this minute. It shows the reminder;
// 进入任务 ends it and opens its record, 放   弃 ends it. The close box changes nothing.
class Tmywarnout : public QDialog {
    Q_OBJECT
public:
    static QString caption(); // Tessaly电话销售系统 ZELVO!---任务提醒

    // Opens what an ended reminder is about (customer, opportunity, order, …).
    using TargetOpener = std::function<void(const Reminder& row)>;

    Tmywarnout(Tmain& main, AppContext& context, const Reminder& row, TargetOpener openTarget,
               QWidget* parent = nullptr);

    void SpeedButton1Click(); // 进入任务
    void SpeedButton2Click(); // 放   弃
    void Timer1Timer();

    QLineEdit* Edit1 = nullptr; // 提醒类型
    QLineEdit* Edit2 = nullptr; // 时间
    QLineEdit* Edit3 = nullptr; // 客户
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* SpeedButton2 = nullptr;
    QTimer* Timer1 = nullptr;

    // The reminder and its record ids, kept for the two buttons.
    const Reminder& reminder() const { return row_; }

private:
    Tmain& main_;
    AppContext& context_;
    Reminder row_;
    TargetOpener openTarget_;
};

// Ends the reminder and reloads the rep's open reminders: what 进入任务 and 放   弃 share.
void endReminderAndReload(AppContext& context, qint64 id);

} // namespace orb
