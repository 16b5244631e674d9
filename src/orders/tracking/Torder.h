#pragma once

#include "core/mainwindow/PlatformContext.h"
#include "core/session/Session.h"
#include "platform/ui/PreparedDialog.h"

#include <QList>

#include <functional>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;

namespace orb {

class AppContext;
class Database;
class Dataset;
class DateButton;
class Navigator;
class ProductLineEditor;
class TDataModule1;
class Tmain;

// Who opened the order tracking dialog (its `Tag`); the mode decides which shared list holds the
// order (its current row).
enum class OrderMode {
    Console = 1,        // the order console: 开始跟踪, a double click, a reminder
    CustomerDetail = 2, // the customer detail window's orders
    TeamMonitor = 3,    // 团队工作监控, tab 新建订单
    MyOffice = 4,       // 我的办公室, 工作回顾 › 新建订单
    Reallocation = 5,   // 订单跟踪调配
    AfterSales = 6,     // an after-sales feedback's order: 保存 disabled
};

// What the dialog needs from whoever opens it.
struct TorderContext {
    Database* db = nullptr;
    Session session;
    TDataModule1* dataModule = nullptr;
    // Where 传真, 提醒 and 客户详情 open their dialogs (the navigator's registry); without it they
    // open nothing. `hasDialog` tells whether a dialog is there (提醒 stays hidden until then).
    std::function<bool(const QString& dialog, QWidget* owner, int tag)> openDialog;
    std::function<bool(const QString& dialog)> hasDialog;
    // 打印's preview of the order report "myorders"; without it 打印 stays hidden.
    std::function<void(QWidget* parent, qint64 orderID)> printOrder;
};

TorderContext torderContext(AppContext& context, Navigator& navigator);

// 订单跟踪平台: follows up the order that is the current row of the mode's list: its tracking
// and user-defined fields, product lines, description and follow-up notes, with mail, fax, a
// reminder, the customer's detail window and the printed order.
class Torder : public PreparedDialog {
    Q_OBJECT
public:
    static QString heading();          // 订单跟踪平台
    static QString caption();          // Tessaly电话销售系统 ZELVO!
    static QString noCustomerMessage(); // 没有客户。
    static QString noOrderMessage();    // 没有订单的内容。

    Torder(const TorderContext& context, OrderMode mode, QWidget* parent = nullptr);
    ~Torder() override;

    int Tag() const { return int(mode_); }
    // The list the mode works on: ADOQuery5 (Tags 1, 5), ADOQuery27 (Tags 2 to 4) or the
    // feedback's order ADOQuery_feedorder (Tag 6).
    Dataset& modeList() const;
    // What the dialogs it opens read: the customer, the order, the full name and the fax.
    OrderDialogContext dialogContext() const;
    qint64 orderID() const;
    qint64 custID() const;

    // --- Handlers ---
    void FormShow() override;
    void FormClose();
    void PageControl5Change(int page);
    void ComboBox45Change();
    void ComboBox22Change();
    void SpeedButton2Click();  // 保存
    void SpeedButton1Click();  // 保存 of the note
    void SpeedButton4Click();  // Email
    void SpeedButton3Click();  // 传真
    void SpeedButton12Click(); // 提醒
    void SpeedButton5Click();  // 客户详情
    void SpeedButton6Click();  // 打印
    void Timer1Timer();
    void Label262Click();    // stops the marquee (parked on the left) or starts it again
    void Label262DblClick(); // hides the marquee

    // --- Controls ---
    QLabel* Label1 = nullptr;     // 订单跟踪平台
    QLabel* Label21 = nullptr;    // custID, hidden
    QLabel* Label23 = nullptr;    // orderID, hidden
    QWidget* Panel17 = nullptr;   // the marquee's strip
    QLabel* Label262 = nullptr;   // the marquee
    QTimer* Timer1 = nullptr;
    QLineEdit* Edit1 = nullptr;   // 订单号
    QLineEdit* Edit2 = nullptr;   // 客户
    QComboBox* ComboBox45 = nullptr; // 联系人
    QLineEdit* Edit3 = nullptr;   // 电话
    QLineEdit* Edit4 = nullptr;   // 传真
    QLineEdit* Edit5 = nullptr;   // 手机
    QLineEdit* Edit6 = nullptr;   // e-mail
    QComboBox* ComboBox20 = nullptr; // 地区
    QComboBox* ComboBox21 = nullptr; // 行业
    QComboBox* ComboBox1 = nullptr;  // 销售代表
    QComboBox* ComboBox4 = nullptr;  // 正在跟踪人
    QLineEdit* Edit7 = nullptr;   // 前个跟踪人
    QLineEdit* Edit10 = nullptr;  // 回访日期
    DateButton* DateTimePicker3 = nullptr;
    QLineEdit* Edit11 = nullptr;  // 回款日期
    DateButton* DateTimePicker1 = nullptr;
    QComboBox* ComboBox2 = nullptr;  // 跟单进程
    QComboBox* ComboBox3 = nullptr;  // 回款状态
    QComboBox* ComboBox23 = nullptr; // 跟单状态
    QComboBox* ComboBox25 = nullptr; // 发货状态
    QTabWidget* PageControl5 = nullptr; // 订购简述, 订购明细, 订购详情, 跟踪记录
    QPlainTextEdit* Memo5 = nullptr; // 商品
    QComboBox* ComboBox22 = nullptr; // 选项
    QLineEdit* Edit8 = nullptr;   // 订单日期
    DateButton* DateTimePicker4 = nullptr;
    QLineEdit* Edit9 = nullptr;   // 订单总金额
    QLineEdit* Edit12 = nullptr;  // 总利润
    QList<QLabel*> fieldCaptions; // d1 … d15
    QList<QComboBox*> fieldBoxes; // ComboBox5 … ComboBox19
    QList<QLabel*> fieldColons;
    ProductLineEditor* lineEditor = nullptr; // 订购明细
    QPlainTextEdit* Memo2 = nullptr; // 订购详情
    QPlainTextEdit* Memo3 = nullptr; // 订单跟踪历史记录
    QLabel* DateTimePicker2 = nullptr; // today on the 跟踪记录 tab
    QPlainTextEdit* Memo1 = nullptr; // 记录详细
    QPushButton* SpeedButton1 = nullptr;  // 保存 (note)
    QPushButton* SpeedButton2 = nullptr;  // 保存
    QPushButton* SpeedButton4 = nullptr;  // Email
    QPushButton* SpeedButton3 = nullptr;  // 传真
    QPushButton* SpeedButton12 = nullptr; // 提醒
    QPushButton* SpeedButton5 = nullptr;  // 客户详情
    QPushButton* SpeedButton6 = nullptr;  // 打印

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    QWidget* buildTrackingBlock();
    QWidget* buildSummaryPage();
    QWidget* buildNotesPage();
    // d1 … d15 (index 0 … 14): caption, colon and value box at a place of `grid`.
    void addUserField(int index, QWidget* parent, QGridLayout* grid, int row, int column);
    void showRow();
    void loadLists();
    void showPhones();
    // The mode's list row that holds this order; -1 when the list has none.
    int listRow() const;
    void showInList(const QVariantMap& stored);

    TorderContext context_;
    OrderMode mode_;
};

// Opens the dialog modally on the mode's list and frees it. While it is open the main window's
// orderDialogContext() gives its customer and order to the dialogs it opens.
int openTorder(Tmain& main, const TorderContext& context, OrderMode mode, QWidget* parent);

// Registers "Torder" (Tags 1 to 6) and this dialog's part of "Tcustinfo" Tag 3 and "Tfaxform"
// Tag 3.
void installOrderTracking(Tmain& main, AppContext& context);

} // namespace orb
