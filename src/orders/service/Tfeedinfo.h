#pragma once

#include "core/session/Session.h"
#include "orders/service/FeedbackService.h"
#include "platform/FlatTextList.h"
#include "platform/ui/PreparedDialog.h"

#include <exception>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace orb {

class AppContext;
class CustomerLookup;
class Navigator;
class OptionalDateEdit;
class TDataModule1;

// Who opened the feedback dialog (its `Tag`).
enum class FeedbackMode {
    Add = 1,  // 添加: a new record
    Edit = 2, // 修改 or a double click: the current row of the after-sales list
};

// What the feedback dialog and its order picker need from whoever opens them.
struct FeedbackDialogContext {
    Database* db = nullptr;
    Session session;
    TDataModule1* dataModule = nullptr;
    // Where "..." shows the linked order (the navigator's "Torder" with Tag 6).
    std::function<bool(const QString& dialog, QWidget* owner, int tag)> openDialog;
};

FeedbackDialogContext feedbackDialogContext(AppContext& context, Navigator& navigator);

// 客户反馈: adds a feedback record or edits the current one of the after-sales list ADOQuery37.
class Tfeedinfo : public PreparedDialog {
    Q_OBJECT
public:
    static QString caption();     // 客户反馈
    static QString addHeading();  // 添加客户反馈信息
    static QString editHeading(); // 修改客户反馈信息

    Tfeedinfo(const FeedbackDialogContext& context, FeedbackMode mode, QWidget* parent = nullptr);
    ~Tfeedinfo() override;

    int Tag() const { return int(mode_); }
    // The 客户 box is still waiting for the names it opened with, read beside the window.
    bool namesPending() const { return namesAwaited_ != 0; }
    // The fields as the save writes them.
    FeedbackRecord record() const;

    // --- Handlers ---
    void FormShow() override;
    void SpeedButton55Click();       // 保存
    void SpeedButton1Click();        // "...": pick an order (Tag 1) or show the linked one (Tag 2)
    void SpeedButton2Click();        // "<<"
    void SpeedButton3Click();        // 查找
    void ComboBox_nameshortChange(); // the customer text, typed or chosen

    // --- Controls ---
    QLabel* Label1 = nullptr; // the heading
    QLineEdit* Edit_title = nullptr;
    QLineEdit* Edit_product = nullptr;
    QComboBox* ComboBox_product = nullptr;
    QToolButton* SpeedButton2 = nullptr; // <<
    QComboBox* ComboBox_nameshort = nullptr;
    QLineEdit* Edit1 = nullptr;          // 客户查找
    QToolButton* SpeedButton3 = nullptr; // 查找
    QLineEdit* Edit_custid = nullptr;    // hidden
    QLineEdit* Edit_feedman = nullptr;
    QPlainTextEdit* Memo_content = nullptr;
    QLineEdit* Edit_orderid = nullptr;
    QToolButton* SpeedButton1 = nullptr; // ...
    // Each date edit and its picker are one field that may stay empty.
    OptionalDateEdit* Edit_feeddate = nullptr;
    QComboBox* ComboBox_feedkind = nullptr;
    QComboBox* ComboBox_handleman = nullptr;
    OptionalDateEdit* Edit_handledate = nullptr;
    QComboBox* ComboBox_handlekind = nullptr;
    QComboBox* ComboBox_handleresult = nullptr;
    QPlainTextEdit* Memo_handleresume = nullptr;
    QComboBox* ComboBox_state = nullptr;
    OptionalDateEdit* Edit_closedate = nullptr;
    QComboBox* ComboBox_setman = nullptr;
    OptionalDateEdit* Edit_setdate = nullptr;
    QPushButton* SpeedButton55 = nullptr; // 保存

private:
    void buildForm();
    void loadLists();
    void presetNew();
    void showRow(int row);
    // The list row of the record being edited; -1 when it is gone or in Tag 1.
    int listRow() const;
    void showSavedInList(int row, const FeedbackRecord& saved);
    void setCustomer(const QString& name, qint64 custID);
    void readNames();
    void namesArrived(quint64 read, FlatTextList names, std::exception_ptr failure);
    CustomerLookup lookup() const;

    FeedbackDialogContext context_;
    FeedbackMode mode_;
    qint64 editedId_ = 0; // Tag 2: the record's ID
    // The customer 查找 found (or the record was saved with): its id holds while the text is
    // its name, whoever else bears a similar one.
    QString foundName_;
    qint64 foundId_ = 0;
    // The names read the box waits for (0: none): a 查找 that fills the box drops it.
    quint64 namesReads_ = 0;
    quint64 namesAwaited_ = 0;
};

// Opens the dialog modally and frees it; Tag 2 needs a current row in the after-sales list.
int openFeedinfo(QWidget* parent, const FeedbackDialogContext& context, FeedbackMode mode);

} // namespace orb
