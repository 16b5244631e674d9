#pragma once

#include "customers/contacts/CustomerDetailSink.h"
#include "customers/detail/CustomerDetail.h"

#include "core/session/Session.h"
#include "platform/ui/PreparedDialog.h"

#include <QList>

#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace orb {

class AppContext;
class DataGrid;
class Database;
class Dataset;
class DateButton;
class Navigator;
class TDataModule1;
class TDataModule2;
class Tmain;
enum class CustomerCriterion;

// What the customer detail window needs from whoever opens it.
struct CustinfoContext {
    Database* db = nullptr;
    QString currentRep;
    Session session;
    // The shared one-customer lists of pages 2 to 6, and the main window's customer list.
    TDataModule1* dataModule = nullptr;
    // The report module 打印 binds and previews.
    TDataModule2* reportModule = nullptr;
    // Where the list pages open the dialogs of persons, contact records, opportunities and
    // orders (by their class names); without it those buttons open nothing.
    Navigator* navigator = nullptr;
};

CustinfoContext custinfoContext(AppContext& context, Navigator& navigator);

// 客户详细信息: one customer with its fields, contact persons, contact records, opportunities,
// orders and hand-over history. The opener passes the mode and the customer id.
class Tcustinfo : public PreparedDialog, public CustomerDetailSink {
    Q_OBJECT
public:
    static QString caption(); // Tessaly电话销售系统 ZELVO!

    Tcustinfo(const CustinfoContext& context, CustomerDetailMode mode, qint64 custID,
              QWidget* parent = nullptr);
    ~Tcustinfo() override;

    int Tag() const { return int(mode_); }

    // The fields other windows read. The dialogs of the list pages read the current row of that
    // page's list in the data module (ADOQuery28, 25, 26, 27).
    qint64 customerId() const { return custID_; }
    QString fullName() const;  // 客户全称
    QString shortName() const; // 简称
    QString keyMan() const;    // 负责人
    QString region() const;    // 地区
    QString trade() const;     // 行业

    // CustomerDetailSink
    QString shownKeyman() const override { return keyMan(); }
    void showKeymanPhones(const KeymanPhones& phones) override;
    // The new-order dialog: 交易状态 after an order was added (or the last one deleted).
    void setStep(const QString& step);

    // --- Handlers ---
    void FormShow() override;
    void SpeedButton1Click(); // 保存
    void PageControl1Change();
    void ComboBox3Change();  // 交易状态
    // A change the user makes to 地区, 客户分类 or 行业: the hand-over rules choose 正跟踪人.
    void ComboBox1Change();
    void ComboBox13Change();
    void ComboBox34Change();
    // 新加, 修改 (or a double click on the list) and 删除 of the pages 相关联系人, 联系记录,
    // 商机记录 and 订单记录.
    void listAddClick(DetailPage page);
    void listChangeClick(DetailPage page);
    void listRemoveClick(DetailPage page);
    void SpeedButton9Click(); // 客户意向产品 "<<"
    void Image1Click();       // the picture beside 网址
    void SpeedButton10Click(); // 打印

    // --- Controls ---
    QLabel* Label1 = nullptr;   // 客户详细信息
    QLabel* Label183 = nullptr; // custID: (hidden)
    QLabel* Label184 = nullptr; // the customer id (hidden)
    QPushButton* SpeedButton1 = nullptr; // 保存
    QPushButton* SpeedButton8 = nullptr; // 返回
    QPushButton* SpeedButton10 = nullptr; // 打印
    QTabWidget* PageControl1 = nullptr;
    QList<QWidget*> TabSheets;
    QGroupBox* GroupBox1 = nullptr; // contact data
    QGroupBox* GroupBox2 = nullptr; // classification, tracking and process
    QGroupBox* GroupBox3 = nullptr; // 客户线索

    QLineEdit* Edit1 = nullptr;   // 客户全称
    QLineEdit* Edit2 = nullptr;   // 简称
    QLineEdit* Edit3 = nullptr;   // 负责人
    QComboBox* ComboBox42 = nullptr; // 职务
    QComboBox* ComboBox1 = nullptr;  // 地区
    QComboBox* ComboBox34 = nullptr; // 行业
    QLineEdit* Edit17 = nullptr;  // 电话
    QLineEdit* Edit4 = nullptr;   // 传真
    QLineEdit* Edit25 = nullptr;  // 手机
    QLineEdit* Edit23 = nullptr;  // 邮编
    QLineEdit* Edit18 = nullptr;  // e-mail
    QLineEdit* Edit20 = nullptr;  // 网址
    QToolButton* Image1 = nullptr; // 新开网页游览
    QLineEdit* Edit19 = nullptr;  // 地址

    // field1 … field10: caption label, colon label, drop-down
    QList<QLabel*> fieldCaptions;
    QList<QLabel*> fieldColons;
    QList<QComboBox*> fieldBoxes; // ComboBox33, 32, 31, 10, 14, 15, 16, 17, 30, 2

    QComboBox* ComboBox3 = nullptr;  // 交易状态
    QComboBox* ComboBox12 = nullptr; // 客户关系
    QComboBox* ComboBox13 = nullptr; // 客户分类
    QComboBox* ComboBox18 = nullptr; // 跟踪状态
    QComboBox* ComboBox8 = nullptr;  // 跟踪进程
    QComboBox* ComboBox9 = nullptr;  // 跟踪曲线
    QLineEdit* Edit21 = nullptr;     // 收集日期
    DateButton* DateTimePicker1 = nullptr;
    QComboBox* ComboBox6 = nullptr;  // 收集人
    QLineEdit* Edit22 = nullptr;     // 开发日期
    DateButton* DateTimePicker2 = nullptr;
    QComboBox* ComboBox7 = nullptr;  // 开发人
    QLabel* Label11 = nullptr;       // 迟访设定 caption, hidden
    QComboBox* ComboBox11 = nullptr; // 迟访设定, hidden
    QLineEdit* Edit26 = nullptr;     // 最近联系
    DateButton* DateTimePicker3 = nullptr;
    QComboBox* ComboBox4 = nullptr;  // 正跟踪人
    QLineEdit* Edit5 = nullptr;      // 回访日期
    DateButton* DateTimePicker4 = nullptr;
    QComboBox* ComboBox5 = nullptr;  // 前跟踪人
    QLineEdit* Edit27 = nullptr;     // 客户意向产品
    QToolButton* SpeedButton9 = nullptr;
    QComboBox* ComboBox35 = nullptr; // products
    QPlainTextEdit* Memo6 = nullptr; // 开发留言

    // clue1 … clue12: caption label, colon label, edit; the first eleven a drop-down and "<<"
    QList<QLabel*> clueCaptions;
    QList<QLabel*> clueColons;
    QList<QLineEdit*> clueEdits;     // Edit6 … Edit13, Edit16, Edit15, Edit14, Edit24
    QList<QComboBox*> clueBoxes;     // ComboBox19 … ComboBox29
    QList<QToolButton*> clueButtons; // SpeedButton11 … SpeedButton21

    QPlainTextEdit* Memo1 = nullptr; // 客户简介

    // Pages 2 to 6: the list and its 新加, 修改, 删除 (the history page has none).
    struct ListPage {
        DataGrid* grid = nullptr;
        QPushButton* add = nullptr;
        QPushButton* change = nullptr;
        QPushButton* remove = nullptr;
    };
    ListPage persons;       // DBGridEh1, ADOQuery28
    ListPage contacts;      // DBGridEh2, ADOQuery25
    ListPage opportunities; // DBGridEh3, ADOQuery26
    ListPage orders;        // DBGridEh4, ADOQuery27
    ListPage history;       // DBGridEh5, ADOQuery34

private:
    void buildForm();
    QWidget* buildContactBox(QWidget* page);
    QWidget* buildTrackingBox(QWidget* page);
    QWidget* buildClueBox(QWidget* page);
    void buildListPages();
    void showCustomer(const CustomerTexts& texts);
    void fillLists();
    void applyCaptions();
    void connectListPages();

    // Each saved column with the field that shows it.
    QList<std::pair<QWidget*, QString>> pageFields() const;
    CustomerTexts fieldTexts() const;
    void repick(CustomerCriterion criterion, const QComboBox* field);

    ListPage* listPage(DetailPage page);
    Dataset* pageList(DetailPage page);
    // After a dialog or a delete of a list page: the page's list again (on the record that was
    // current, or on the newest after an add), the page-0 fields the action may have changed in
    // the database, and the customer's row in the main window's list.
    void afterListAction(DetailPage page, bool added);
    void reloadListActionFields();
    void showInCustomerList();

    CustinfoContext context_;
    CustomerDetailMode mode_;
    qint64 custID_;
    std::unique_ptr<CustomerDetail> detail_;
    // What each field was last given from the database (trimmed): a field that still shows it
    // has not been edited by the user.
    CustomerTexts stored_;
};

// Opens the window modally on a customer and frees it when it closes. Modes 1 to 3 refuse an
// empty id with "没有客户。"; a customer that no longer exists is refused with "客户已不存在。";
// neither opens the window. Returns whether it opened.
bool openCustinfo(QWidget* parent, const CustinfoContext& context, CustomerDetailMode mode,
                  const QString& custID);
// The navigator's opener: the id comes from where the mode says (the contact platform's customer,
// the current row of the customer list or of the hand-over list); a list without rows opens
// nothing.
void installCustinfo(Tmain& main, AppContext& context);
// The openers of the person and contact-record dialogs that the window's list pages open.
void installCustinfoDialogs(Tmain& main, AppContext& context);

} // namespace orb
