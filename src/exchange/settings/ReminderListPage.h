#pragma once

#include <QWidget>

class QToolButton;

namespace orb {

class AppContext;
class DataGrid;

// Page 5 of 我的设置, 提醒管理: the rep's reminders (the data module's ADOQuery31) and the
// buttons that add, change and delete them.
class ReminderListPage : public QWidget {
    Q_OBJECT

public:
    ReminderListPage(AppContext& context, QWidget* parent);

    void load(); // the page was selected: every reminder of the rep

    void newReminderClick();    // 新建提醒
    void SpeedButton291Click(); // 修改提醒
    void SpeedButton292Click(); // 删除提醒

    DataGrid* DBGridEh54 = nullptr;
    QToolButton* newReminder = nullptr;
    QToolButton* SpeedButton291 = nullptr;
    QToolButton* SpeedButton292 = nullptr;

private:
    // After 新建提醒 or 修改提醒 saved: the list shows the rep's reminders as stored now, in
    // their order, on the reminder that was current.
    void reloadIfSaved(int dialogResult);

    AppContext& context_;
};

} // namespace orb
