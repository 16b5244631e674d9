#pragma once

#include "customers/contacts/ContactPersonService.h"

#include "platform/ui/PreparedDialog.h"

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orb {

class CustomerDetailSink;
class Database;

// The detail dialog's modes (its `Tag`).
enum class ContactManMode {
    Add = 1,  // 新加 on the customer detail window's tab of contact persons
    Edit = 2, // 修改 or a double click there: the current row of its person list
};

// What the customer detail window hands the dialog.
struct ContactManContext {
    Database* db = nullptr;
    qint64 custID = 0;          // the window's customer
    QString customerFullName;   // the window's 客户全称: stored with a new person
    ContactPerson person;       // mode 2: the current row of the window's person list
    CustomerDetailSink* sink = nullptr; // the window: its 负责人, and the key man's fields
    // After a save: the window's person list again.
    std::function<void()> refreshOpener;
};

// 联系人详情: adds a contact person to the customer open in the detail window, or edits one; the
// key man's numbers go into the customer record and the window as well.
class TcontactmanForm : public PreparedDialog {
    Q_OBJECT
public:
    static QString caption(); // 联系人详情

    TcontactmanForm(const ContactManContext& context, ContactManMode mode,
                    QWidget* parent = nullptr);
    ~TcontactmanForm() override;

    int Tag() const { return int(mode_); }

    // --- Handlers ---
    void FormShow() override;
    void SpeedButton1Click(); // 保存

    // --- Controls ---
    QLineEdit* Edit1 = nullptr;     // 姓名
    QComboBox* ComboBox1 = nullptr; // 职务
    QLineEdit* Edit2 = nullptr;     // 电话
    QLineEdit* Edit3 = nullptr;     // 传真
    QLineEdit* Edit4 = nullptr;     // 手机
    QLineEdit* Edit5 = nullptr;     // e-mail
    QLineEdit* Edit6 = nullptr;     // 备注
    QPushButton* SpeedButton1 = nullptr; // 保存
    QLabel* Label_custID = nullptr; // hidden: the customer's id


private:
    void buildForm();
    ContactPerson formValues() const;

    ContactManContext context_;
    ContactManMode mode_;
};

// Opens the dialog modally and frees it when it closes.
int openContactMan(QWidget* parent, const ContactManContext& context, ContactManMode mode);

} // namespace orb
