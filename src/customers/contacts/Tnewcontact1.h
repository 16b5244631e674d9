#pragma once

#include "platform/ui/PreparedDialog.h"

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace orb {

class Database;

// Who opened the short contact-record dialog (its `Tag`).
enum class NewContact1Mode {
    CustomerDetail = 1, // 新加 on the customer detail window's tab 联系记录
    Opportunity = 2,    // 添加联系 on the opportunity platform
};

// What the opener hands the dialog.
struct NewContact1Context {
    Database* db = nullptr;
    QString currentRep;
    qint64 custID = 0;
    std::optional<qint64> optyID; // the platform's opportunity (mode 2)
    QString customer;             // 客户: the customer's short name as the opener shows it
    QString contactman;           // 联系人 preset: the key man, or the platform's contact
    // After the save, so that the opener's record list shows the new record.
    std::function<void()> refreshOpener;
};

// 新联系记录: one contact record for the customer (and in mode 2 the opportunity) the opener
// names; it saves once and closes.
class Tnewcontact1 : public PreparedDialog {
    Q_OBJECT
public:
    static QString caption(); // 新联系记录

    Tnewcontact1(const NewContact1Context& context, NewContact1Mode mode, QWidget* parent = nullptr);
    ~Tnewcontact1() override;

    int Tag() const { return int(mode_); }

    // --- Handlers ---
    void FormShow() override;
    void SpeedButton1Click();  // 保存
    void ComboBox40Change();   // a phrase chosen
    void SpeedButton53Click(); // "<<" beside 联系结果

    // --- Controls ---
    QLabel* Label1 = nullptr;          // 添加联系记录
    QLineEdit* Edit1 = nullptr;        // 客户, read-only
    QComboBox* ComboBox39 = nullptr;   // 联系人
    QComboBox* ComboBox40 = nullptr;   // phrases
    QPlainTextEdit* Memo3 = nullptr;   // 内容记录
    QLineEdit* Edit20 = nullptr;       // 联系结果
    QToolButton* SpeedButton53 = nullptr; // <<
    QComboBox* ComboBox41 = nullptr;   // results
    QComboBox* ComboBox42 = nullptr;   // 通话时长
    QPushButton* SpeedButton1 = nullptr;  // 保存
    QLabel* Label182 = nullptr;        // hidden customer id
    QLabel* Label438 = nullptr;        // hidden opportunity id


private:
    void buildForm();

    NewContact1Context context_;
    NewContact1Mode mode_;
};

// Opens the dialog modally and frees it when it closes; returns its result (accepted after a
// save).
int openNewContact1(QWidget* parent, const NewContact1Context& context, NewContact1Mode mode);

} // namespace orb
