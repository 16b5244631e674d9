#pragma once

#include "core/mainwindow/PlatformContext.h"

#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;

namespace orb {

class AppContext;
class DataGrid;
class Dataset;
class ProductLineEditor;
class Tmain;
struct OpportunityEnding;
struct PersonPhones;

// Where the platform goes when it is left or steps on (the leave confirmation's Tag).
enum class OpportunityStep { Leave = 1, Next = 2, Previous = 3 };

// The opportunity sales platform 商机销售平台 in the body of ScrollBox15: the rep works the
// current opportunity of the console's list ADOQuery4 with its contact records (ADOQuery3) and
// product lines, saves it, ends it and steps through the list.
class OpportunityPlatform : public QWidget {
    Q_OBJECT
public:
    OpportunityPlatform(Tmain& main, AppContext& context, QWidget* parent = nullptr);
    ~OpportunityPlatform() override;

    static QString emptyListMessage();  // 还没有记录
    static QString savedMessage();      // 已保存了最新的商机信息.
    static QString resetMessage();      // 已设商机状态为正进行!
    static QString noCustomerMessage(); // 没有客户。
    static QString deleteQuestion();    // 确定要删除当前记录吗？
    static QString deleteCaption();     // 删除记录
    static QString reportName();        // opportunity_detail

    // What the dialogs opened from here read.
    OpportunityPlatformContext opportunityPlatformContext() const;
    std::optional<qint64> optyID() const { return optyID_; }

    // Switches the console to its tab 全部商机 without a query (the ending dialog does this).
    // The opportunity list was reopened by another window: 保存 stays off until the platform
    // opens again on a row.
    void listMovedAway();
    void setShowAllOpportunities(std::function<void()> showAll) { showAll_ = std::move(showAll); }

    // --- Handlers ---
    void SpeedButton59Click();  // opens the platform on the console's current opportunity
    void SpeedButton67Click();  // 保存
    void SpeedButton331Click(); // 重设进行
    void ComboBox45Change();    // 联系人 chosen
    void ComboBox16Change();    // 产品选项 chosen
    void PageControl5Change();
    void DateTimePicker10Change();
    void DateTimePicker9Change();
    void DateTimePicker12Change();
    void SpeedButton63Click();  // 添加联系
    void SpeedButton261Click(); // 修改 (also a double click on the contact grid)
    void SpeedButton262Click(); // 删除
    void SpeedButton66Click();  // 客户详情
    void SpeedButton89Click();  // 发Email
    void SpeedButton239Click(); // 发传真
    void SpeedButton135Click(); // 提醒
    void SpeedButton344Click(); // dials 电话
    void SpeedButton357Click(); // dials 手机
    void SpeedButton68Click();  // 销售信息
    void SpeedButton69Click();  // 话术支持
    void SpeedButton257Click(); // 打印
    void SpeedButton72Click();  // 结束销售
    void SpeedButton65Click();  // leaves the platform
    void SpeedButton_nextSClick();
    void SpeedButton_firstSClick();

    // The ending dialog has ended the opportunity: the platform shows the outcome.
    void showEnding(const OpportunityEnding& ending, const QString& closedateText);

    // --- Controls (the original's names) ---
    QLabel* Label184 = nullptr;          // custID, hidden
    QLabel* Label438 = nullptr;          // optyID, hidden
    QLabel* Label128 = nullptr;          // 客户
    QComboBox* ComboBox45 = nullptr;     // 联系人
    QLineEdit* Edit181 = nullptr;        // 电话
    QToolButton* SpeedButton344 = nullptr;
    QComboBox* ComboBox287 = nullptr;    // dial mode
    QLabel* Label186 = nullptr;          // 传真
    QLabel* Label187 = nullptr;          // 手机
    QToolButton* SpeedButton357 = nullptr;
    QLabel* Label188 = nullptr;          // e-mail
    QPlainTextEdit* Memo4 = nullptr;     // 商机描述
    QToolButton* SpeedButton135 = nullptr; // 提醒
    QToolButton* SpeedButton_firstS = nullptr;
    QToolButton* SpeedButton_nextS = nullptr;

    QTabWidget* PageControl5 = nullptr;
    // 销售内容
    QPlainTextEdit* Memo5 = nullptr;     // 销售产品
    QComboBox* ComboBox16 = nullptr;     // 产品选项
    QLineEdit* Edit27 = nullptr;         // 预测总金额
    QComboBox* ComboBox53 = nullptr;     // 销售进程
    QLineEdit* Edit6 = nullptr;          // 回访日期
    QDateEdit* DateTimePicker10 = nullptr;
    QComboBox* ComboBox85 = nullptr;     // user-defined fields s1 … s10
    QComboBox* ComboBox86 = nullptr;
    QComboBox* ComboBox87 = nullptr;
    QComboBox* ComboBox88 = nullptr;
    QComboBox* ComboBox89 = nullptr;
    QComboBox* ComboBox90 = nullptr;
    QComboBox* ComboBox91 = nullptr;
    QComboBox* ComboBox92 = nullptr;
    QComboBox* ComboBox93 = nullptr;
    QComboBox* ComboBox94 = nullptr;
    QLabel* Label146 = nullptr;          // their captions
    QLabel* Label131 = nullptr;
    QLabel* Label133 = nullptr;
    QLabel* Label147 = nullptr;
    QLabel* Label139 = nullptr;
    QLabel* Label135 = nullptr;
    QLabel* Label150 = nullptr;
    QLabel* Label149 = nullptr;
    QLabel* Label148 = nullptr;
    QLabel* Label151 = nullptr;
    QLabel* Label242 = nullptr;          // their colons
    QLabel* Label457 = nullptr;
    QLabel* Label458 = nullptr;
    QLabel* Label459 = nullptr;
    QLabel* Label460 = nullptr;
    QLabel* Label461 = nullptr;
    QLabel* Label462 = nullptr;
    QLabel* Label463 = nullptr;
    QLabel* Label464 = nullptr;
    QLabel* Label465 = nullptr;
    DataGrid* DBGridEh17 = nullptr;      // 相关联系记录
    QToolButton* SpeedButton261 = nullptr; // 修改
    QToolButton* SpeedButton262 = nullptr; // 删除
    // 销售明细
    ProductLineEditor* lineEditor = nullptr;
    // 销售过程
    QLineEdit* Edit7 = nullptr;          // 创建日期
    QDateEdit* DateTimePicker9 = nullptr;
    QLineEdit* Edit28 = nullptr;         // 结束日期
    QDateEdit* DateTimePicker12 = nullptr;
    QComboBox* ComboBox56 = nullptr;     // 商机状态
    QComboBox* ComboBox55 = nullptr;     // 预测成功率
    QComboBox* ComboBox54 = nullptr;     // 重要程度
    QComboBox* ComboBox59 = nullptr;     // 正在销售人
    QComboBox* ComboBox57 = nullptr;     // 销售结果
    QComboBox* ComboBox58 = nullptr;     // 原因分析
    QComboBox* ComboBox60 = nullptr;     // 前个销售人
    QComboBox* ComboBox61 = nullptr;     // 创建人
    QComboBox* ComboBox286 = nullptr;    // 商机来源
    QToolButton* SpeedButton331 = nullptr; // 重设进行

    QToolButton* SpeedButton63 = nullptr;  // 添加联系
    QToolButton* SpeedButton66 = nullptr;  // 客户详情
    QToolButton* SpeedButton68 = nullptr;  // 销售信息
    QToolButton* SpeedButton69 = nullptr;  // 话术支持
    QToolButton* SpeedButton89 = nullptr;  // 发Email
    QToolButton* SpeedButton239 = nullptr; // 发传真
    QToolButton* SpeedButton72 = nullptr;  // 结束销售
    QToolButton* SpeedButton67 = nullptr;  // 保存
    QToolButton* SpeedButton257 = nullptr; // 打印
    QToolButton* SpeedButton65 = nullptr;  // leave

private:
    void buildForm();
    QWidget* buildHeader();
    QWidget* buildPages();
    QWidget* buildContentTab();
    QWidget* buildProcessTab();
    QWidget* buildButtons();
    void connectHandlers();

    Dataset& opportunities() const;
    Dataset& contacts() const;
    // The ten user-defined fields in order: combo, caption, colon.
    struct UserField {
        QComboBox* box;
        QLabel* caption;
        QLabel* colon;
    };
    QList<UserField> userFields() const;
    void showNumbers(const PersonPhones& phones);
    void openContacts();
    void loadUserFields();
    // The list's row of the open opportunity shows what is stored now.
    void refreshOpportunityRow();
    void step(OpportunityStep where);
    void performStep(OpportunityStep where);
    // Whether the action goes on after the dialog: it was there, and told no server out of reach
    // (the action ends with that message; a read after it would wait for the same server).
    bool openDialog(const char* dialog, int tag);
    void showDialogButtons();

    Tmain& main_;
    AppContext& context_;
    std::optional<qint64> optyID_;
    std::optional<qint64> custID_;
    std::function<void()> showAll_;
};

// Puts the platform into ScrollBox15, makes it the main window's opportunity context (which the
// dialogs it opens read) and binds its rights. The console hands SpeedButton59Click to its
// 开始销售.
OpportunityPlatform* installOpportunityPlatform(Tmain& main, AppContext& context);

} // namespace orb
