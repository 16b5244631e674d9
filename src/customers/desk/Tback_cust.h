#pragma once

#include "platform/ui/PreparedDialog.h"

#include <QString>
#include <QVariantMap>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orb {

class Database;

// What the leave confirmation takes from the platform.
struct BackCustContext {
    Database* db = nullptr;
    QString currentRep;
    qint64 custID = 0;
    QString backdate;   // the platform's 下次回访日期
    QString followstep; // the platform's 跟踪进程
};

// 退出客户跟踪,请确认: before the platform is left or steps on, the rep confirms the call-back date
// and the tracking stage. 确认 writes both and ends with Confirmed, 取消 writes nothing and ends
// with Skipped; either way the platform then takes its step. Closing the window takes none.
class Tback_cust : public PreparedDialog {
    Q_OBJECT
public:
    enum Result { Confirmed = QDialog::Accepted, Skipped = 2 };

    static QString caption(); // 退出客户跟踪,请确认:

    Tback_cust(const BackCustContext& context, int tag, QWidget* parent = nullptr);
    ~Tback_cust() override;

    int Tag() const { return tag_; }
    // The customer columns 确认 wrote.
    const QVariantMap& written() const { return written_; }

    void FormShow() override;
    void SpeedButton1Click(); // 确认
    void SpeedButton2Click(); // 取消
    void DateTimePicker1Change();

    QLabel* Label1 = nullptr;          // 退出客户跟踪,请确认状态:
    QLineEdit* Edit1 = nullptr;        // 回访日期, read-only
    QDateEdit* DateTimePicker1 = nullptr;
    QComboBox* ComboBox1 = nullptr;    // 跟踪进程
    QPushButton* SpeedButton1 = nullptr; // 确认
    QPushButton* SpeedButton2 = nullptr; // 取消

private:
    BackCustContext context_;
    int tag_;
    QVariantMap written_;
};

} // namespace orb
