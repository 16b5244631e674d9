#pragma once

#include <QDialog>
#include <QPointer>

class QListWidget;
class QPushButton;
class QToolButton;

namespace orb {

class Database;

// 选择导出数据项: picks the export's columns, in order, from the captions of one record kind
// (Tag 1 订单 … 5 资源库). "确定" hands them to the export page's list; any other close leaves
// that list alone. Deleted on close.
class TExpertItem : public QDialog {
    Q_OBJECT

public:
    TExpertItem(QWidget* parent, Database& db, int tag, QListWidget* chosen);

    int tag() const { return tag_; }

    void FormShow();
    void SpeedButton1Click(); // >>
    void SpeedButton5Click(); // <<
    void SpeedButton4Click(); // 全选
    void SpeedButton2Click(); // 上移
    void SpeedButton3Click(); // 下移
    void SpeedButton6Click(); // 清空
    void Button1Click();      // 确定

    QListWidget* ListBox1 = nullptr; // 可选项
    QListWidget* ListBox2 = nullptr; // 导出项
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    QPushButton* Button1 = nullptr;

private:
    void buildLayout();

    Database& db_;
    int tag_;
    QPointer<QListWidget> chosen_;
};

// Opens the chooser modally over `parent`.
void openExportChooser(QWidget* parent, Database& db, int tag, QListWidget* chosen);

} // namespace orb
