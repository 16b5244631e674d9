#pragma once

#include "orders/entry/NewOrder.h"
#include "platform/ui/PreparedDialog.h"

#include <QList>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace orb {

class AppContext;
class DateButton;
class ProductLineEditor;
class TDataModule1;
class TDataModule2;
class Tmain;

// What 添加新订单 needs from whoever opens it.
struct OrderEntryContext {
    Database* db = nullptr;
    Session session;
    TDataModule1* dataModule = nullptr;
    TDataModule2* reportModule = nullptr;
};

OrderEntryContext orderEntryContext(AppContext& context);

// 添加新订单: the user takes a customer (or the opener's), fills in the order, stages its product
// lines and saves; later 保存 clicks rewrite that order, 添加 starts the next one. Staged lines go
// to the saved order on 添加 and on closing.
class Tneworder : public PreparedDialog {
    Q_OBJECT
public:
    static QString caption();          // Tessaly电话销售系统 ZELVO!
    static QString searchingCaption(); // …----正在查找客户......
    static QString heading();          // 添加新订单
    static QString saveFirstMessage(); // 请先保存订单的内容。

    Tneworder(const OrderEntryContext& context, NewOrderMode mode, const NewOrderContext& opener,
              QWidget* parent = nullptr);
    ~Tneworder() override;

    int Tag() const { return int(mode_); }
    // 1: the next 保存 inserts; 0: it rewrites the order in Label5.
    int orderAddMode = 1;
    // The saved order's id; 0 before the first save and after 添加.
    qint64 savedId() const;

    // --- Handlers ---
    void FormShow() override;
    void ComboBox3Change();    // 客户, on the user's edits
    void ComboBox22Change();   // 选项 chosen
    void SpeedButton1Click();  // >>
    void SpeedButton3Click();  // 添加新客户
    void SpeedButton2Click();  // 保存
    void SpeedButton7Click();  // 添加
    void SpeedButton6Click();  // 打印
    void SpeedButton4Click();  // 关闭
    void done(int result) override;

    // --- Controls ---
    QLabel* Label1 = nullptr;            // 添加新订单
    QPushButton* SpeedButton2 = nullptr; // 保存
    QPushButton* SpeedButton7 = nullptr; // 添加
    QPushButton* SpeedButton6 = nullptr; // 打印
    QPushButton* SpeedButton4 = nullptr; // 关闭
    QLineEdit* Edit1 = nullptr;          // 订单号
    QComboBox* ComboBox3 = nullptr;      // 客户
    QLineEdit* Edit5 = nullptr;          // 客户查找
    QToolButton* SpeedButton1 = nullptr; // >>
    QToolButton* SpeedButton3 = nullptr; // 添加新客户
    QComboBox* ComboBox45 = nullptr;     // 联系人
    QComboBox* ComboBox20 = nullptr;     // 地区
    QComboBox* ComboBox21 = nullptr;     // 行业
    QComboBox* ComboBox2 = nullptr;      // 跟单进程
    QLineEdit* Edit3 = nullptr;          // 订单日期
    DateButton* DateTimePicker3 = nullptr;
    QLineEdit* Edit4 = nullptr;          // 回访日期
    DateButton* DateTimePicker1 = nullptr;
    QComboBox* ComboBox1 = nullptr;      // 创建人
    QComboBox* ComboBox4 = nullptr;      // 跟踪人
    QTabWidget* PageControl1 = nullptr;
    QPlainTextEdit* Memo5 = nullptr;     // 商品与价格
    QComboBox* ComboBox22 = nullptr;     // 选项
    QLineEdit* Edit2 = nullptr;          // 订单总金额
    QLineEdit* Edit6 = nullptr;          // 总利润
    QList<QLabel*> fieldCaptions;        // Label146, Label131, … (d1 … d15)
    QList<QComboBox*> fieldBoxes;        // ComboBox5 … ComboBox19 (field1 … field15)
    QList<QLabel*> fieldColons;          // Label458, Label457, …
    ProductLineEditor* lineEditor = nullptr; // 订购产品列表
    QPlainTextEdit* Memo1 = nullptr;     // 订购详情
    QLabel* Label5 = nullptr;            // the saved order's id, hidden
    QLabel* Label26 = nullptr;           // the customer taken, hidden
    QLabel* Label34 = nullptr;           // mode 6: the opportunity, hidden

Q_SIGNALS:
    // An insert was committed.
    void orderInserted(qint64 orderID, qint64 custID);
    // Closing asks the order console to run its query (查询1) again.
    void consoleQueryRequested();

private:
    void buildForm();
    void connectHandlers();
    // 添加's reset and step 1 of the opening.
    void clearFields();
    void readOpenerContext();
    void takeCustomer(const FoundCustomer& customer);
    void clearCustomer(const QString& hiddenId);
    void chooseTracker();
    void startStaging();
    bool commitStaged();
    NewOrderInput fieldInput() const;
    qint64 customerId() const;

    Database& db() const { return *context_.db; }
    QString rep() const;
    NewOrderEntry entry() const { return NewOrderEntry(*context_.db, context_.session); }

    OrderEntryContext context_;
    NewOrderMode mode_;
    NewOrderContext opener_;
    bool closed_ = false;
};

// Runs 添加新订单 modally in a mode; consoleQuery runs when closing asks the order console to re-query.
void openNewOrder(Tmain& main, AppContext& context, QWidget* owner, int mode,
                  const std::function<void()>& consoleQuery = {});

// The same with the opener's context (modes 2, 4, 5, 6 and 7); afterInsert runs after every
// committed insert.
void openNewOrder(Tmain& main, AppContext& context, QWidget* owner, int mode,
                  const NewOrderContext& opener, const std::function<void()>& consoleQuery = {},
                  const std::function<void(qint64 orderID, qint64 custID)>& afterInsert = {});

// The openers of 添加新订单: the toolbar's 新订单, 新加 of the customer detail window, 生成订单 of the
// contact platform and 生成新订单 of the opportunity ending. Whichever opened it, closing asks the
// order console to list again (consoleQuery).
void installOrderEntry(Tmain& main, AppContext& context, std::function<void()> consoleQuery = {});

} // namespace orb
