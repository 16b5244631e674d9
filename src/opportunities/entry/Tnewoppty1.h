#pragma once

#include "opportunities/entry/OpportunityEntryForm.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace orb {

// Who opened the opportunity-of-a-customer dialog (its `Tag`).
enum class NewOpportunity1Mode {
    Customer = 1, // 新加 on the customer detail window's opportunity page
    RawData = 2,  // 生成商机 of the lead development platform
};

// The customer the detail window shows, with the values in its fields.
struct CustomerBlock {
    qint64 custID = 0;
    QString namefull;
    QString nameshort;
    QString keyman;
    QString region;
    QString trade;
};

// 创建新商机 for a customer the opener fixes: the detail window's customer, or a raw-data
// record that becomes a customer first when it is not one yet. One 保存 per opening; staged lines
// go to the opportunity on closing.
class Tnewoppty1 : public OpportunityEntryForm {
    Q_OBJECT
public:
    Tnewoppty1(const OpportunityEntryContext& context, const CustomerBlock& customer,
               QWidget* parent = nullptr);
    Tnewoppty1(const OpportunityEntryContext& context, qint64 matlID, QWidget* parent = nullptr);
    ~Tnewoppty1() override;

    int Tag() const { return int(mode_); }

    // --- Handlers ---
    void FormShow() override;
    void ComboBox18Change();   // 产品选项 chosen: appended to 销售产品
    void SpeedButton67Click(); // 保存
    void done(int result) override;

    // --- Controls ---
    QLineEdit* Edit2 = nullptr;      // 客户
    QComboBox* ComboBox1 = nullptr;  // 行业
    QComboBox* ComboBox3 = nullptr;  // 地区
    QComboBox* ComboBox45 = nullptr; // 联系人
    QLabel* Label12 = nullptr;       // customer id, hidden

private:
    Tnewoppty1(const OpportunityEntryContext& context, NewOpportunity1Mode mode, QWidget* parent);
    void buildForm();

    NewOpportunity1Mode mode_;
    CustomerBlock customer_;
    qint64 matlID_ = 0;
    bool closed_ = false;
};

// 新加 of the customer detail window: the dialog on the window's customer, modal.
int openNewOppty1(QWidget* parent, const OpportunityEntryContext& context,
                  const CustomerBlock& customer);
// 生成商机 of the lead development platform: the dialog on one raw-data record, modal.
int openNewOppty1(QWidget* parent, const OpportunityEntryContext& context, qint64 matlID);

} // namespace orb
