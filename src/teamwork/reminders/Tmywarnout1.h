#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace orb {

class AppContext;
class DataGrid;
class Dataset;
struct Reminder;

// 过期未处理的提醒: the rep's overdue reminders while the bell blinks, else every open one, on
// ADOQuery31. 进入处理 (or a double click) ends the current one and opens its record; 删除
// deletes it and the list stays open.
class Tmywarnout1 : public QDialog {
    Q_OBJECT
public:
    static QString caption(); // Tessaly电话销售系统 ZELVO!

    using TargetOpener = std::function<void(const Reminder& row)>;

    // `overdueOnly`: whether the main window's Timer3 is on.
    Tmywarnout1(AppContext& context, bool overdueOnly, TargetOpener openTarget,
                QWidget* parent = nullptr);

    void FormShow();
    void SpeedButton1Click(); // 进入处理
    void SpeedButton2Click(); // 删除

    QLabel* Label1 = nullptr;
    DataGrid* DBGridEh1 = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* SpeedButton2 = nullptr;

private:
    Dataset& list() const;

    AppContext& context_;
    bool overdueOnly_;
    TargetOpener openTarget_;
};

} // namespace orb
