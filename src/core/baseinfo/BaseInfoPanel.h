#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace orb {

class AppContext;
class TDataModule1;
class Tmain;

class DataGrid;
class Database;
class Dataset;
class DisplayFieldEditor;
class Session;

// Whether the user holds the right of a page (d1, d2, d3), asked inside every action that
// changes the page's data: the menu hides the page from users without it, and the actions hold
// even when called some other way.
using PageRight = std::function<bool()>;

// 分类选项: the category tree, the option list of the chosen category (the data module's
// option-list dataset) and the inputs to add, change and delete options.
class OptionItemsPage : public QWidget {
    Q_OBJECT
public:
    OptionItemsPage(TDataModule1& dataModule, PageRight allowed, QWidget* parent = nullptr);

    // The page comes to the front: an empty list, both inputs empty.
    void openPage();
    // The chosen category (a node below the root), empty when none is chosen.
    QString selectedCategory() const;
    // The tree node of a category; null for an unknown name.
    QTreeWidgetItem* categoryNode(const QString& category) const;

    void TreeView2Click(QTreeWidgetItem* node); // lists the category of a category node
    void SpeedButton_itemsaveClick();           // 保存: adds an option
    void SpeedButton_itemeditClick();           // 修改 (also a double click on the list)
    void SpeedButton_itemdeleteClick();         // 删除

    QTreeWidget* TreeView2 = nullptr;
    DataGrid* DBGridEh_items = nullptr;
    QLineEdit* Edit_item = nullptr;    // 选项：
    QLineEdit* Edit_remark = nullptr;  // 备注：
    QPushButton* SpeedButton_itemsave = nullptr;
    QPushButton* SpeedButton_itemedit = nullptr;
    QPushButton* SpeedButton_itemdelete = nullptr;

private:
    void listCategory(const QString& category);

    TDataModule1& dataModule_;
    PageRight allowed_;
};

// 自定义字段: the captions of the user-defined fields on six tabs, each with a "..." button that
// opens the field's value list.
class FieldCaptionPage : public QWidget {
    Q_OBJECT
public:
    FieldCaptionPage(TDataModule1& dataModule, PageRight allowed, QWidget* parent = nullptr);

    // The page comes to the front: the first tab, every caption read afresh.
    void openPage();
    QLineEdit* captionEdit(const QString& column) const;
    QPushButton* valueListButton(const QString& column) const;

    void SpeedButton_fieldsaveClick();     // 保存
    void valueListClick(int tag);          // "..."

    QLabel* Label_fieldtitle = nullptr;    // 自定义字段设置
    QPushButton* SpeedButton_fieldsave = nullptr;
    QTabWidget* PageControl_field = nullptr;

private:
    TDataModule1& dataModule_;
    PageRight allowed_;
    QHash<QString, QLineEdit*> edits_;
    QHash<QString, QPushButton*> buttons_;
};

// The body of 基础信息: its three pages, one in front at a time, right of the page list.
class BaseInfoPanel : public QWidget {
    Q_OBJECT
public:
    // The pages' rights are those of `session`, which outlives the panel.
    BaseInfoPanel(TDataModule1& dataModule, const Session& session, QWidget* parent = nullptr);

    // The group button 基础信息: the option page in front with its tree fully expanded.
    void openArea();
    // The page list buttons 分类选项, 自定义字段, 显视列设置.
    void showOptionPage();
    void showFieldPage();
    void showColumnPage();

    OptionItemsPage* optionPage() const { return optionPage_; }
    FieldCaptionPage* fieldPage() const { return fieldPage_; }
    DisplayFieldEditor* columnPage() const { return columnPage_; }
    QWidget* pageInFront() const;

private:
    QStackedWidget* pages_;
    OptionItemsPage* optionPage_;
    FieldCaptionPage* fieldPage_;
    DisplayFieldEditor* columnPage_;
};

// Puts the three pages into the body of ScrollBox43, right of its page list, and connects the
// list buttons SpeedButton_d1 … SpeedButton_d3 and the opening of the panel by the group button
// 基础信息 (after its connection probe) to them. Returns the panel (owned by the body).
BaseInfoPanel* installBaseInfoPanel(Tmain& main, AppContext& context);

} // namespace orb
