#pragma once

#include "opportunities/entry/OpportunityEntryForm.h"
#include "platform/ui/PreparedDialog.h"

#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace orb {

class DataGrid;
class Dataset;

// Who opened the opportunity detail dialog (its `Tag`); all four behave alike on the current row
// of the one-customer opportunity list.
enum class OppModMode {
    CustomerDetail = 1, // 修改 or a double click on the customer detail window's opportunities
    TeamMonitor = 2,
    MyOffice = 3,
    Reallocation = 4,
};

// 商机详细信息: shows and edits the opportunity that is the current row of ADOQuery26 (the
// opener's list): its selling data, user-defined fields, product lines and contact history. 保存
// writes the opportunity and the opener's list shows the new values without a query.
class Toppmodform : public PreparedDialog {
    Q_OBJECT
public:
    static QString heading();      // 商机详细信息
    static QString savedMessage(); // 已保存了最新的商机信息.

    Toppmodform(const OpportunityEntryContext& context, OppModMode mode, QWidget* parent = nullptr);
    ~Toppmodform() override;

    int Tag() const { return int(mode_); }
    // The opportunity shown; 0 when the list had no row.
    qint64 optyID() const;

    // --- Handlers ---
    void FormShow() override;
    void SpeedButton67Click();     // 保存
    void PageControl1Change(int page);

    // --- Controls ---
    QLabel* Label128 = nullptr;       // 客户
    QLabel* Label5 = nullptr;         // optyID, hidden
    QTabWidget* PageControl1 = nullptr; // 销售简述, 销售明细
    QPlainTextEdit* Memo5 = nullptr;  // 销售产品
    QLineEdit* Edit27 = nullptr;      // 预测总金额
    QList<QLabel*> fieldCaptions;     // Label146, Label131, … (s1 … s10)
    QList<QComboBox*> fieldBoxes;     // ComboBox85 … ComboBox94
    QList<QLabel*> fieldColons;       // Label242, Label457 … Label465
    ProductLineEditor* lineEditor = nullptr; // 销售产品列表
    QPlainTextEdit* Memo4 = nullptr;  // 商机具体描述
    QLineEdit* Edit28 = nullptr;      // 结束日期
    QLineEdit* Edit6 = nullptr;       // 回访日期
    QLineEdit* Edit7 = nullptr;       // 创建日期
    QComboBox* ComboBox56 = nullptr;  // 商机状态
    QComboBox* ComboBox55 = nullptr;  // 预测成功率
    QComboBox* ComboBox53 = nullptr;  // 销售进程
    QComboBox* ComboBox54 = nullptr;  // 重要程度
    QComboBox* ComboBox59 = nullptr;  // 正在销售人
    QComboBox* ComboBox57 = nullptr;  // 销售结果
    QComboBox* ComboBox58 = nullptr;  // 原因分析
    QComboBox* ComboBox60 = nullptr;  // 前个销售人
    QComboBox* ComboBox61 = nullptr;  // 创建人
    QComboBox* ComboBox1 = nullptr;   // 商机来源
    DataGrid* DBGridEh17 = nullptr;   // 商机联系记录
    QPushButton* SpeedButton67 = nullptr; // 保存

    // The contact history, a list of this dialog's own: the customer window's contact persons
    // (ADOQuery28) stay as they are.
    Dataset* contacts() const { return contacts_; }

private:
    void buildForm();
    QWidget* buildSummaryPage();
    QWidget* buildSellingBox();
    void showRow();
    void loadLists();

    OpportunityEntryContext context_;
    OppModMode mode_;
    Dataset* contacts_ = nullptr;
};

// Opens the dialog modally on the current row of ADOQuery26 and frees it.
int openOppModForm(QWidget* parent, const OpportunityEntryContext& context, OppModMode mode);

} // namespace orb
