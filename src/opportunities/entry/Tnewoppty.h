#pragma once

#include "opportunities/entry/OpportunityEntryForm.h"

#include <QtGlobal>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace orb {

class AppContext;
class Tmain;

// Who opened 创建新商机 (its `Tag`).
enum class NewOpportunityMode {
    Console = 1,             // 添加 of the opportunity console
    OpportunityPlatform = 2, // the opportunity platform's customer
    ContactPlatform = 3,     // 创建商机 of the contact platform
    Toolbar = 4,             // the toolbar's 新商机, 新建商机 of the incoming-call window
};

// 创建新商机: the user takes a customer (or the opening platform's), fills in the opportunity,
// stages its product lines and saves; later 保存 clicks rewrite that opportunity, 添加 starts the
// next one. Staged lines go to the saved opportunity on 添加 and on closing.
class Tnewoppty : public OpportunityEntryForm {
    Q_OBJECT
public:
    static QString caption();          // Tessaly电话销售系统 ZELVO!
    static QString searchingCaption(); // …----正在查找客户......

    // Modes 2 and 3 read their customer from `platform` when the dialog opens and on 添加.
    Tnewoppty(const OpportunityEntryContext& context, NewOpportunityMode mode,
              std::function<NewOpportunityContext()> platform, QWidget* parent = nullptr);
    ~Tnewoppty() override;

    int Tag() const { return int(mode_); }
    // 1: the next 保存 inserts; 0: it rewrites the opportunity in Label28.
    int opportunityAddMode = 1;

    // --- Handlers ---
    void FormShow() override;
    void ComboBox1Change();    // 客户全称, on the user's edits
    void ComboBox45Change();   // 联系人, on the user's edits
    void ComboBox18Change();   // 产品选项 chosen
    void SpeedButton1Click();  // >>
    void SpeedButton3Click();  // 添加新客户
    void SpeedButton67Click(); // 保存
    void SpeedButton70Click(); // 添加
    void SpeedButton65Click(); // 关闭
    void done(int result) override;

    // --- Controls ---
    QLineEdit* Edit2 = nullptr;          // 客户查找
    QToolButton* SpeedButton1 = nullptr; // >>
    QComboBox* ComboBox1 = nullptr;      // 客户全称
    QLabel* Label12 = nullptr;           // customer id, hidden
    QLabel* Label13 = nullptr;           // short name, hidden
    QComboBox* ComboBox3 = nullptr;      // 地区
    QComboBox* ComboBox45 = nullptr;     // 联系人
    QLabel* Label2 = nullptr;            // 电话
    QLabel* Label7 = nullptr;            // 传真
    QLabel* Label8 = nullptr;            // 手机
    QLabel* Label9 = nullptr;            // e-mail
    QToolButton* SpeedButton3 = nullptr; // 添加新客户
    QPushButton* SpeedButton65 = nullptr; // 关闭
    QPushButton* SpeedButton70 = nullptr; // 添加

Q_SIGNALS:
    // An insert was committed (the console lists again).
    void opportunityInserted(qint64 optyID);
    // Mode 4 is closing: the shared opportunity list has moved under the opportunity platform,
    // whose 保存 must not write to whatever row is current now.
    void platformSaveStale();

private:
    void buildForm();
    void connectHandlers();
    // Step 7 of the opening, and 添加's reset.
    void resetByMode(bool opening);
    void takeCustomer(const FoundCustomer& customer);
    void clearCustomer(const QString& hiddenId);
    void chooseSeller();
    std::optional<qint64> customerId() const;

    NewOpportunityMode mode_;
    std::function<NewOpportunityContext()> platform_;
    bool closed_ = false;
};

// Runs 创建新商机 modally for a Tag; afterInsert runs after every committed insert,
// platformListMoved when the toolbar's dialog closes (see platformSaveStale).
void openNewOppty(Tmain& main, AppContext& context, QWidget* owner, int tag,
                  const std::function<void()>& afterInsert = {},
                  const std::function<void()>& platformListMoved = {});

// The openers of the new-opportunity dialogs and the opportunity detail dialog; platformListMoved
// goes to the toolbar's dialog.
void installOpportunityEntry(Tmain& main, AppContext& context,
                             std::function<void()> platformListMoved = {});

} // namespace orb
