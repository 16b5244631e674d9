#pragma once

#include "customers/contacts/ContactPersonService.h"

#include "platform/ui/PreparedDialog.h"

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orb {

class Database;

// The console dialog's modes (its `Tag`).
enum class AddPersonMode {
    Add = 1,  // 添加 on the console's tab 联系人
    Edit = 2, // 修改: the current row of the console's person list
};

// What the console hands the dialog.
struct AddPersonContext {
    Database* db = nullptr;
    QString currentRep;
    QString viewScope;    // mode 1: the console's view scope, kept in the hidden scope label
    ContactPerson person; // mode 2: the list's current row
    // After a save: the console lists again (the default listing after an add, its own query
    // after an edit).
    std::function<void()> refreshOpener;
};

// 联系人数据维护: adds a contact person to a customer of the rep's look-up scope, or edits the
// person the console list shows (and may move it to another customer).
class Taddperson : public PreparedDialog {
    Q_OBJECT
public:
    static QString caption(); // 联系人数据维护

    Taddperson(const AddPersonContext& context, AddPersonMode mode, QWidget* parent = nullptr);
    ~Taddperson() override;

    int Tag() const { return int(mode_); }

    // --- Handlers ---
    void FormShow() override;
    void SpeedButton1Click(); // 保存
    void ComboBox2Change();   // 客户全称, typed or chosen

    // --- Controls ---
    QLineEdit* Edit1 = nullptr;     // 姓名
    QComboBox* ComboBox1 = nullptr; // 职务
    QComboBox* ComboBox2 = nullptr; // 客户全称
    QLineEdit* Edit2 = nullptr;     // 电话
    QLineEdit* Edit3 = nullptr;     // 传真
    QLineEdit* Edit4 = nullptr;     // 手机
    QLineEdit* Edit5 = nullptr;     // e-mail
    QLineEdit* Edit6 = nullptr;     // 备注
    QPushButton* SpeedButton1 = nullptr; // 保存
    QLabel* Label_custID = nullptr; // hidden: the customer's id
    QLabel* Label_scope = nullptr;  // hidden: the console's view scope (mode 1)


private:
    void buildForm();

    AddPersonContext context_;
    AddPersonMode mode_;
};

// Opens the dialog modally and frees it when it closes.
int openAddPerson(QWidget* parent, const AddPersonContext& context, AddPersonMode mode);

} // namespace orb
