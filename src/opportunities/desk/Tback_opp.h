#pragma once

#include "platform/ui/PreparedDialog.h"

#include <QString>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orb {

class Database;
class Session;

// What the leave confirmation takes from the opportunity platform.
struct BackOppContext {
    Database* db = nullptr;
    const Session* session = nullptr;
    qint64 optyID = 0;  // the opportunity being left
    QString backdate;   // the platform's 回访日期
    QString sellstep;   // the platform's 销售进程
};

// 退出商机销售,请确认: before the platform is left or steps on, the rep confirms the call-back
// date and the selling step of the opportunity being left. 确认 writes both and ends with
// Confirmed, 取消 writes nothing and ends with Skipped; either way the platform then takes its
// step (the Tag). Closing the window takes none.
class Tback_opp : public PreparedDialog {
    Q_OBJECT
public:
    enum Result { Confirmed = QDialog::Accepted, Skipped = 2 };

    static QString caption(); // 退出商机销售,请确认:

    Tback_opp(const BackOppContext& context, int tag, QWidget* parent = nullptr);
    ~Tback_opp() override;

    int Tag() const { return tag_; }

    void FormShow() override;
    void SpeedButton1Click(); // 确认
    void SpeedButton2Click(); // 取消
    void DateTimePicker1Change();

    QLabel* Label1 = nullptr;            // 退出商机销售,请确认状态:
    QLineEdit* Edit6 = nullptr;          // 回访日期, read-only
    QDateEdit* DateTimePicker1 = nullptr;
    QComboBox* ComboBox53 = nullptr;     // 销售进程
    QLabel* Label438 = nullptr;          // the opportunity id, hidden
    QPushButton* SpeedButton1 = nullptr; // 确认
    QPushButton* SpeedButton2 = nullptr; // 取消

private:
    BackOppContext context_;
    int tag_;
};

} // namespace orb
