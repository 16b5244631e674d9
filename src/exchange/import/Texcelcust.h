#pragma once

#include "exchange/import/ImportChoices.h"

#include <QDialog>
#include <QPointer>

class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace orb {

class Database;

// Where the chooser reads the file name and hands the chosen list back: the import tab's
// hidden list and its read-only field.
struct ImportChoiceTarget {
    QString file;
    QPointer<QListWidget> list;
    QPointer<QLineEdit> shown;
};

// 选择导入EXCEL的数据项: builds the chosen column list of an Excel import from the candidates,
// with the file's first row as a reference. Writes nothing to the database. Deleted on close.
class Texcelcust : public QDialog {
    Q_OBJECT

public:
    Texcelcust(QWidget* parent, Database& db, ImportTag tag, ImportChoiceTarget target);

    void SpeedButton1Click(); // >>
    void SpeedButton5Click(); // <<
    void SpeedButton2Click(); // 上移
    void SpeedButton3Click(); // 下移
    void Button1Click();      // 确定

    QListWidget* ListBox1 = nullptr; // 可选项
    QListWidget* ListBox3 = nullptr; // 文件参照项
    QListWidget* ListBox2 = nullptr; // 导入项
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QPushButton* Button1 = nullptr;

private:
    void buildLayout();
    void FormShow(Database& db);

    ImportTag tag_;
    ImportChoiceTarget target_;
};

// Opens the chooser modally over `parent`.
void openImportChooser(QWidget* parent, Database& db, ImportTag tag, const ImportChoiceTarget& target);

} // namespace orb
