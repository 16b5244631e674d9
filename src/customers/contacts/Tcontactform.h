#pragma once

#include <QDate>
#include "platform/ui/PreparedDialog.h"

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace orb {

class Database;
class DateButton;

// Who opened the correction dialog (its `Tag`); the mode decides only where 客户 comes from,
// which the opener fills in.
enum class ContactFormMode {
    OpportunityPlatform = 1, // 修改 or a double click on the opportunity's records
    CustomerDetail = 2,      // the customer detail window's records
    WorkMonitor = 3,         // 团队工作监控, tab 新联系
    MyOffice = 4,            // My Office, 工作回顾, tab 新联系
};

// What the opener hands the dialog.
struct ContactFormContext {
    Database* db = nullptr;
    QString currentRep;
    qint64 contactID = 0; // the record selected in the opener's list
    QString customer;     // 客户 as the opener names it
    // After each save, so that the opener's list shows the corrected record.
    std::function<void()> refreshOpener;
};

// 具体联系内容: shows one contact record and writes corrections back into it, any number of
// times, also for records of other reps.
class Tcontactform : public PreparedDialog {
    Q_OBJECT
public:
    static QString caption(); // 具体联系内容

    Tcontactform(const ContactFormContext& context, ContactFormMode mode, QWidget* parent = nullptr);
    ~Tcontactform() override;

    int Tag() const { return int(mode_); }

    // --- Handlers ---
    void FormShow() override;
    void SpeedButton279Click();                   // 保存<<
    void DateTimePicker1Change(const QDate& date); // a date picked beside 联系日期

    // --- Controls ---
    QLabel* Label1 = nullptr;          // 客户
    QPlainTextEdit* Memo7 = nullptr;   // 内容
    QLineEdit* Edit132 = nullptr;      // 联系日期
    DateButton* DateTimePicker1 = nullptr;
    QLineEdit* Edit133 = nullptr;      // 时间
    QLineEdit* Edit134 = nullptr;      // 联系人
    QComboBox* ComboBox206 = nullptr;  // 通话时长
    QLineEdit* Edit131 = nullptr;      // 联系结果
    QLineEdit* Edit135 = nullptr;      // 销售代表, read-only
    QPushButton* SpeedButton279 = nullptr; // 保存<<


private:
    void buildForm();

    ContactFormContext context_;
    ContactFormMode mode_;
};

// Opens the dialog modally and frees it when it closes.
int openContactForm(QWidget* parent, const ContactFormContext& context, ContactFormMode mode);

} // namespace orb
