#pragma once

#include <QWidget>

class QHBoxLayout;
class QLineEdit;
class QToolButton;

namespace orb {

class AppContext;
class CustomerConsole;
class DataGrid;
class Dataset;

// The customer console's tab 联系人: the contact persons of the view scope in the console's
// person list ADOQuery8, its search strip, and 添加, 修改, 删除.
class PersonsTab : public QWidget {
    Q_OBJECT
public:
    PersonsTab(CustomerConsole& console, AppContext& context, QWidget* parent = nullptr);
    ~PersonsTab() override;

    static QString deleteQuestion(); // 确定要删除当前联系人吗？
    static QString deleteCaption();  // 删除记录

    // --- Handlers ---
    // The console's query on this tab: the search strip empties and the default listing runs.
    void personQuery();
    void SpeedButton_findpersonClick(); // 查询
    void SpeedButton_addpersonClick();  // 添加
    void SpeedButton_modpersonClick();  // 修改
    void SpeedButton_delpersonClick();  // 删除
    void DBGridEh38DblClick();

    // Buttons of another module at the right end of the strip above the grid.
    void addStripButtons(const QList<QWidget*>& buttons);

    // --- Controls ---
    QLineEdit* Edit126 = nullptr; // 联系人
    QLineEdit* Edit125 = nullptr; // 客户
    QLineEdit* Edit127 = nullptr; // 电话
    QToolButton* SpeedButton_findperson = nullptr;
    QToolButton* SpeedButton_addperson = nullptr;
    QToolButton* SpeedButton_modperson = nullptr;
    QToolButton* SpeedButton_delperson = nullptr;
    DataGrid* DBGridEh38 = nullptr;

private:
    void buildForm();
    Dataset& list() const;
    // The default listing of a view scope; a scope other than "1" and "2" leaves the list.
    void listDefault(const QString& viewScope);

    CustomerConsole& console_;
    AppContext& context_;
    QHBoxLayout* strip_ = nullptr;
};

// Fills the console's tab 联系人 and hooks it to the console's query.
PersonsTab* installPersonsTab(CustomerConsole& console, AppContext& context);

} // namespace orb
