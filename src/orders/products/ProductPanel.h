#pragma once

#include "orders/products/ProductCatalogue.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;

namespace orb {

class AppContext;
class DataGrid;
class Dataset;
class Tmain;

// 产品管理 in the body of ScrollBox101: the product list ADOQuery35 with its filters, and the
// detail tab that adds and edits one product (Tmain::productAddMode says which).
class ProductPanel : public QWidget {
    Q_OBJECT
public:
    ProductPanel(Tmain& main, AppContext& context, QWidget* parent = nullptr);

    // --- Handlers ---------------------------------------------------------------------------
    void SpeedButton325Click(); // 查询, also every filter change
    void SpeedButton322Click(); // 添加
    void SpeedButton323Click(); // 保存
    void SpeedButton324Click(); // 删除
    void PageControl22Change(int index);
    void DBGridEh60DblClick();

    static QString deleteQuestion();                 // 确定要删除当前记录吗
    static QString deleteCaption();                  // 删除记录
    static QString deleteSeveralQuestion(int count); // 你确定要删除当前选定的n条记录吗?

    // --- Controls ---------------------------------------------------------------------------
    QToolButton* SpeedButton322 = nullptr; // 添加
    QToolButton* SpeedButton323 = nullptr; // 保存
    QToolButton* SpeedButton324 = nullptr; // 删除
    QToolButton* SpeedButton325 = nullptr; // 查询, never shown
    QTabWidget* PageControl22 = nullptr;
    QWidget* TabSheet90 = nullptr;         // 产品列表
    QWidget* TabSheet91 = nullptr;         // 产品具体信息
    QComboBox* ComboBox277 = nullptr;      // 产品分类
    QLineEdit* Edit162 = nullptr;          // 产品名
    QComboBox* ComboBox278 = nullptr;      // 自定查询项
    QLineEdit* Edit158 = nullptr;          // 内容
    DataGrid* DBGridEh60 = nullptr;
    QLineEdit* Edit159 = nullptr;          // 产品名
    QComboBox* ComboBox281 = nullptr;      // 产品分类
    QLineEdit* Edit160 = nullptr;          // 规格
    QLineEdit* Edit163 = nullptr;          // 单位
    QLineEdit* Edit164 = nullptr;          // 销售价格
    QLineEdit* Edit165 = nullptr;          // 成本价格
    QComboBox* ComboBox282 = nullptr;      // 币种
    QPlainTextEdit* Memo8 = nullptr;       // 产品说明
    QLineEdit* Edit166 = nullptr;          // 利润, read-only

private:
    void buildForm();
    QWidget* buildListPage();
    QWidget* buildDetailPage();
    void connectHandlers();
    // Shows a tab without running the user's tab-change steps.
    void showTab(QWidget* page);
    void showCurrentProduct();
    ProductFields detailFields() const;
    Dataset& list() const;

    Tmain& main_;
    AppContext& context_;
    bool ownTabChange_ = false;
};

// Puts the panel into ScrollBox101 and hooks it to its opener and the login's lists.
ProductPanel* installProductPanel(Tmain& main, AppContext& context);

} // namespace orb
