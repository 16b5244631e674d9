#pragma once

#include "core/handover/Handover.h"
#include "customers/entry/DuplicateCheck.h"
#include "customers/entry/NewCustomerEntry.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace orb {

class AppContext;
class Database;
class Dataset;
class DateButton;
class TDataModule1;

// What the new-customer dialog needs from whoever opens it.
struct NewCustomerContext {
    Database* db = nullptr;
    QString currentRep;
    // Mode 1: the raw-data record being converted (the lead development list's current row).
    qint64 matlID = 0;
    // The data module, so that the current rep's open reminders are reloaded after review
    // reminders were written; may be null.
    TDataModule1* dataModule = nullptr;
    // Modes 1 and 2: the opener's list query, run when the dialog closes.
    std::function<void()> refreshOpener;
    // Modes 4 to 6: the opener's customer-name drop-down takes these names when the dialog
    // closes.
    std::function<void(const QStringList& names)> refillCustomerNames;
};

// The session's connection, rep and data module; the opener adds its own refresh.
NewCustomerContext newCustomerContext(AppContext& context);
// Opens the new-customer dialog modally and frees it when it closes; returns its result.
int openNewCustomer(QWidget* parent, const NewCustomerContext& context, NewCustomerMode mode);
// The toolbar's 新客户 (mode 3) and the console's 添加 (mode 2): both need the right `aa5`, which
// is checked here again; without it nothing opens. The console passes its query as
// `refreshOpener`, so that it lists its tab again when the dialog closes.
int openNewCustomer(QWidget* parent, AppContext& context,
                    NewCustomerMode mode = NewCustomerMode::Toolbar,
                    std::function<void()> refreshOpener = {});

// 添加客户信息: enters a new customer, checks for duplicates, and writes the customer with its key
// man, first contact record and review reminders. After an insert, 保存 updates that customer;
// 添加 starts the next one.
class Tnewcustomer : public QDialog {
    Q_OBJECT
public:
    static QString caption();      // Tessaly电话销售系统 ZELVO!
    static QString savingCaption();  // …----正在存入数据......
    static QString searchingCaption(); // …----正在查找......

    Tnewcustomer(const NewCustomerContext& context, NewCustomerMode mode,
                 QWidget* parent = nullptr);
    ~Tnewcustomer() override;

    int Tag() const { return int(mode_); }

    // --- Handlers ---
    void FormShow();
    void SpeedButton1Click();  // 保存
    void SpeedButton7Click();  // 添加
    void SpeedButton8Click();  // 返回总台
    void SpeedButton2Click();  // 客户全称 检查是否有重复
    void SpeedButton3Click();  // 简称
    void SpeedButton4Click();  // 电话
    void SpeedButton5Click();  // e-mail
    void SpeedButton6Click();  // 网址
    void SpeedButton9Click();  // 客户意向产品 "<<"
    void ComboBox3Change();    // 交易状态
    void ComboBox9Change();    // 跟踪曲线
    void ComboBox1Change();    // 地区
    void ComboBox34Change();   // 行业
    void ComboBox13Change();   // 客户分类

    // The form's values as the save reads them.
    NewCustomerForm formValues() const;

    // 1: the next 保存 inserts; 0: it updates the customer just inserted.
    int newCustomerInsertMode = 1;
    std::optional<qint64> insertedCustomer() const { return inserted_; }

    // --- Controls ---
    QLabel* Label1 = nullptr; // 添加客户信息
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* SpeedButton7 = nullptr;
    QPushButton* SpeedButton8 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QGroupBox* GroupBox1 = nullptr; // contact data
    QGroupBox* GroupBox2 = nullptr; // tracking data
    QGroupBox* GroupBox3 = nullptr; // 客户线索

    QLineEdit* Edit1 = nullptr;   // 客户全称
    QLineEdit* Edit2 = nullptr;   // 简称
    QLineEdit* Edit3 = nullptr;   // 负责人
    QComboBox* ComboBox42 = nullptr; // 职务
    QLineEdit* Edit17 = nullptr;  // 电话
    QLineEdit* Edit4 = nullptr;   // 传真
    QLineEdit* Edit25 = nullptr;  // 手机
    QLineEdit* Edit23 = nullptr;  // 邮编
    QLineEdit* Edit18 = nullptr;  // e-mail
    QLineEdit* Edit20 = nullptr;  // 网址
    QLineEdit* Edit19 = nullptr;  // 地址
    QComboBox* ComboBox1 = nullptr;  // 地区
    QComboBox* ComboBox34 = nullptr; // 行业
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* SpeedButton6 = nullptr;

    // field1 … field10: caption label, colon label, drop-down
    QList<QLabel*> fieldCaptions;
    QList<QLabel*> fieldColons;
    QList<QComboBox*> fieldBoxes; // ComboBox33, 32, 31, 10, 14, 15, 16, 17, 30, 2

    QComboBox* ComboBox3 = nullptr;  // 交易状态
    QComboBox* ComboBox8 = nullptr;  // 跟踪进程
    QLineEdit* Edit21 = nullptr;     // 收集日期
    DateButton* DateTimePicker1 = nullptr;
    QLineEdit* Edit22 = nullptr;     // 开发日期
    DateButton* DateTimePicker2 = nullptr;
    QComboBox* ComboBox7 = nullptr;  // 开发人
    QComboBox* ComboBox6 = nullptr;  // 收集人
    QComboBox* ComboBox9 = nullptr;  // 跟踪曲线
    QLineEdit* Edit5 = nullptr;      // 回访日期
    DateButton* DateTimePicker3 = nullptr;
    QComboBox* ComboBox11 = nullptr; // 迟访设定
    QComboBox* ComboBox4 = nullptr;  // 正在跟踪人
    QComboBox* ComboBox12 = nullptr; // 客户关系
    QComboBox* ComboBox13 = nullptr; // 客户分类
    QComboBox* ComboBox5 = nullptr;  // 前个跟踪人, never shown
    QLineEdit* Edit27 = nullptr;     // 客户意向产品
    QComboBox* ComboBox35 = nullptr; // products
    QToolButton* SpeedButton9 = nullptr;
    QRadioButton* RadioButton1 = nullptr; // 个人跟踪
    QRadioButton* RadioButton2 = nullptr; // 协同跟踪
    QRadioButton* RadioButton3 = nullptr; // 储备
    QPlainTextEdit* Memo6 = nullptr;      // 开发留言

    // clue1 … clue12: caption label, colon label, edit; the first eleven a drop-down and "<<"
    QList<QLabel*> clueCaptions;
    QList<QLabel*> clueColons;
    QList<QLineEdit*> clueEdits;     // Edit6 … Edit16, Edit24
    QList<QComboBox*> clueBoxes;     // ComboBox19 … ComboBox29
    QList<QToolButton*> clueButtons; // SpeedButton11 … SpeedButton21

    QPlainTextEdit* Memo1 = nullptr; // 客户简介

    // Hidden state
    QLabel* Label_matlID = nullptr;
    QLineEdit* Edit_checksame = nullptr;
    QLineEdit* Edit_key = nullptr;

    void setVisible(bool visible) override;
    void done(int result) override;

private:
    void buildForm();
    QWidget* buildContactBox();
    QWidget* buildTrackingBox();
    QWidget* buildClueBox();
    void showFormValues(const NewCustomerForm& form);
    void clearForAnotherCustomer();
    void pickByCreator();
    void pickByCriterion(CustomerCriterion changed, const QString& value);
    void checkDuplicates(DuplicateField field, QLineEdit* edit);
    void appendChoice(QComboBox* from, QLineEdit* to);
    void fillLists();
    void applyCaptions();
    void FormClose();

    NewCustomerContext context_;
    NewCustomerMode mode_;
    std::unique_ptr<NewCustomerEntry> entry_;
    std::unique_ptr<Dataset> ADOQuery33;
    std::optional<qint64> inserted_;
    bool shown_ = false;
    bool closed_ = false;
};

} // namespace orb
