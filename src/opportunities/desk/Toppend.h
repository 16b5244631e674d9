#pragma once

#include "platform/ui/PreparedDialog.h"

#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace orb {

class Database;
class Session;
struct OpportunityEnding;

// What the ending dialog takes from the opportunity platform.
struct ToppendContext {
    Database* db = nullptr;
    const Session* session = nullptr;
    qint64 optyID = 0;
    // The opportunity as the platform shows it.
    QString state;
    QString closedate;
    QString result;
    QString reason;
    // The opportunity has ended: the platform shows the outcome (with the end date's text).
    std::function<void(const OpportunityEnding&, const QString&)> ended;
    // 生成新订单 after the ending: the new-order dialog in its opportunity mode.
    std::function<void()> newOrder;
};

// 销售结束: ends the platform's opportunity with its end date, result and reason, and chooses
// the customer's tracking state for the case that it was the customer's last running one.
class Toppend : public PreparedDialog {
    Q_OBJECT
public:
    static QString endedMessage(); // 已结束了这条商机!

    explicit Toppend(const ToppendContext& context, QWidget* parent = nullptr);
    ~Toppend() override;

    void FormShow() override;
    void SpeedButton6Click(); // 确定结束
    void SpeedButton1Click(); // 生成新订单
    void SpeedButton2Click(); // 退出

    QLabel* Label1 = nullptr;             // 销售结束
    QLineEdit* Edit1 = nullptr;           // 结束时间, read-only
    QComboBox* ComboBox1 = nullptr;       // 销售结果
    QComboBox* ComboBox2 = nullptr;       // 原因分析
    QRadioButton* RadioButton1 = nullptr; // 暂停跟踪
    QRadioButton* RadioButton2 = nullptr; // 线索跟踪
    QPushButton* SpeedButton6 = nullptr;  // 确定结束
    QPushButton* SpeedButton1 = nullptr;  // 生成新订单
    QPushButton* SpeedButton2 = nullptr;  // 退出

private:
    // Writes the ending and shows it on the platform; false when the write was refused.
    bool endOpportunity();

    ToppendContext context_;
};

} // namespace orb
