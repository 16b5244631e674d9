#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace orb {

class AppContext;
class Tmain;

// Page 4 of 我的设置, EXCEL导入数据: the inner tabs of the customer import and the raw-data
// import, and the chosen column lists of both imports (hidden; the chooser fills them, the page
// change and the import jumps empty them).
class ExcelImportPage : public QWidget {
    Q_OBJECT

public:
    ExcelImportPage(Tmain& main, AppContext& context, QWidget* parent);

    void SpeedButton36Click();  // ... : the file
    void SpeedButton5Click();   // 设置: the chosen column order
    void SpeedButton254Click(); // 导入数据
    void SpeedButton255Click(); // 数据删重

    QTabWidget* PageControl2 = nullptr;
    QWidget* customerTab = nullptr; // "  客户资料导入  "
    QWidget* rawDataTab = nullptr;  // "  原始资料导入  "
    QListWidget* ListBox1 = nullptr; // the customer import's chosen list
    QListWidget* ListBox2 = nullptr; // the raw-data import's chosen list

    QLineEdit* Edit141 = nullptr;
    QToolButton* SpeedButton36 = nullptr;
    QRadioButton* RadioButton34 = nullptr; // 按模板中的项
    QLineEdit* Edit177 = nullptr;
    QRadioButton* RadioButton35 = nullptr; // 自定导入项
    QLineEdit* Edit178 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QRadioButton* RadioButton50 = nullptr; // 个人
    QRadioButton* RadioButton51 = nullptr; // 共享
    QToolButton* SpeedButton254 = nullptr;
    QLabel* Label_SpeedButton255 = nullptr; // 4.如果有重复的数据导入可把重复的删除：
    QToolButton* SpeedButton255 = nullptr;
    QWidget* Panel67 = nullptr;
    QProgressBar* ProgressBar2 = nullptr;

private:
    void buildLayout();
    QStringList chosenList() const;

    Tmain& main_;
    AppContext& context_;
};

// Fills page 4 of 我的设置 and adds its rights.
ExcelImportPage* installExcelImportPage(Tmain& main, AppContext& context);

} // namespace orb
