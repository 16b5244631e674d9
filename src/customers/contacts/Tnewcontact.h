#pragma once

#include "customers/records/CustomerLookup.h"

#include "platform/ui/PreparedDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace orb {

class AppContext;
class Database;
class TDataModule1;

// What the stand-alone contact-record window needs from whoever opens it.
struct ContactEntryContext {
    Database* db = nullptr;
    QString currentRep;
    TDataModule1* dataModule = nullptr; // handed on to the new-customer dialog
};

ContactEntryContext contactEntryContext(AppContext& context);

// Who opened the window (its `Tag`).
enum class NewContactMode {
    Toolbar = 3, // the main window's quick button 新联系
};

// 添加联系记录: the user finds a customer by name, notes one call and saves it; 添加 starts the next
// record. Each ready state saves at most one record.
class Tnewcontact : public PreparedDialog {
    Q_OBJECT
public:
    static QString caption();          // Tessaly电话销售系统 ZELVO!
    static QString searchingCaption(); // …----正在查找客户......

    Tnewcontact(const ContactEntryContext& context, NewContactMode mode, QWidget* parent = nullptr);
    ~Tnewcontact() override;

    int Tag() const { return int(mode_); }

    // --- Handlers ---
    void FormShow() override;
    void SpeedButton1Click();  // 保存
    void SpeedButton58Click(); // 添加
    void SpeedButton55Click(); // 关闭
    void SpeedButton4Click();  // ">>", find
    void SpeedButton3Click();  // 添加新客户
    void ComboBox1Change();    // 客户全称, typed or chosen
    void ComboBox39Change();   // 联系人, typed or chosen
    void ComboBox40Change();   // a phrase chosen
    void SpeedButton53Click(); // "<<" beside 联系结果
    void SpeedButton224Click(); // dials 电话
    void SpeedButton5Click();   // dials 手机

    // The hidden customer id as a number; nothing while no customer is found.
    std::optional<qint64> customerId() const;

    // --- Controls ---
    QLabel* Label1 = nullptr;          // 添加联系记录
    QPushButton* SpeedButton58 = nullptr; // 添加
    QPushButton* SpeedButton55 = nullptr; // 关闭
    QLineEdit* Edit1 = nullptr;        // 客户查找
    QToolButton* SpeedButton4 = nullptr;  // >>
    QToolButton* SpeedButton3 = nullptr;  // 添加新客户
    QComboBox* ComboBox1 = nullptr;    // 客户全称
    QComboBox* ComboBox39 = nullptr;   // 联系人
    QLineEdit* Edit180 = nullptr;      // 电话
    QToolButton* SpeedButton224 = nullptr; // dials 电话
    QComboBox* ComboBox288 = nullptr;  // dial mode
    QLabel* Label106 = nullptr;        // 手机
    QToolButton* SpeedButton5 = nullptr;   // dials 手机
    QLabel* Label104 = nullptr;        // 传真
    QLabel* Label111 = nullptr;        // e-mail
    QComboBox* ComboBox40 = nullptr;   // phrases
    QPlainTextEdit* Memo3 = nullptr;   // 内容记录
    QLineEdit* Edit20 = nullptr;       // 联系结果
    QToolButton* SpeedButton53 = nullptr; // <<
    QComboBox* ComboBox41 = nullptr;   // results
    QComboBox* ComboBox42 = nullptr;   // 通话时长
    QPushButton* SpeedButton1 = nullptr;  // 保存

    // Hidden state
    QLabel* Label182 = nullptr; // customer id: empty, "0" after a search without result
    QLabel* Label438 = nullptr; // opportunity id: "0" after showing, empty after 添加
    QLabel* Label99 = nullptr;  // the customer's short name


private:
    void buildForm();
    void connectHandlers();
    void showCustomer(const FoundCustomer& customer);
    void clearCustomer(const QString& hiddenId);
    void clearEntry();
    void fillPersons(qint64 custID);

    ContactEntryContext context_;
    NewContactMode mode_;
};

// The quick button 新联系: the window with Tag 3, modal, freed when it closes.
int openNewContact(QWidget* parent, AppContext& context);

} // namespace orb
