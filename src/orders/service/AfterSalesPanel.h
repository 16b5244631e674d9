#pragma once

#include "orders/service/FeedbackService.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;

namespace orb {

class AppContext;
class DataGrid;
class Dataset;
class Tmain;

// 售后服务管理 in the body of ScrollBox100: the feedback list ADOQuery37 with its search row and
// 添加, 修改, 删除. The statement is feedbackQuery's.
class AfterSalesPanel : public QWidget {
    Q_OBJECT
public:
    AfterSalesPanel(Tmain& main, AppContext& context, QWidget* parent = nullptr);

    // 添加 and 修改 open the feedback dialog with Tag 1 or 2; until it is registered they do
    // nothing.
    using DialogOpener = std::function<void(int tag)>;
    void setFeedbackDialog(DialogOpener opener) { openDialog_ = std::move(opener); }

    FeedbackSearch search() const;
    // --- Handlers ---------------------------------------------------------------------------
    void SpeedButton354Click(); // 查询
    void SpeedButton351Click(); // 添加
    void SpeedButton352Click(); // 修改, also a double click on the list
    void SpeedButton353Click(); // 删除
    void SpeedButton350Click(); // close: the list closes

    static QString deleteQuestion(); // 确定要删除当前的记录？.
    static QString deleteCaption();  // 删除记录

    // --- Controls ---------------------------------------------------------------------------
    QToolButton* SpeedButton351 = nullptr; // 添加
    QToolButton* SpeedButton352 = nullptr; // 修改
    QToolButton* SpeedButton353 = nullptr; // 删除
    QCheckBox* CheckBox18 = nullptr;
    QComboBox* ComboBox143 = nullptr;      // date kind
    QDateEdit* DateTimePicker79 = nullptr;
    QDateEdit* DateTimePicker80 = nullptr;
    QComboBox* ComboBox138 = nullptr;      // 查询项
    QLineEdit* Edit179 = nullptr;          // 内容
    QLabel* Label_creator = nullptr;
    QComboBox* ComboBox142 = nullptr;      // 创建人, team view only
    QToolButton* SpeedButton354 = nullptr; // 查询
    DataGrid* DBGridEh63 = nullptr;

private:
    void buildForm();
    Dataset& list() const;

    Tmain& main_;
    AppContext& context_;
    DialogOpener openDialog_;
};

// Puts the panel into ScrollBox100 and hooks it to its two openers.
AfterSalesPanel* installAfterSalesPanel(Tmain& main, AppContext& context);

} // namespace orb
