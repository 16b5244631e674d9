#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orb {

class Dataset;

// 设置选项修改: changes the option and note of the option list's current row. Made for each use;
// closing it any other way than with 确认 changes nothing.
class TshowitemForm : public QDialog {
    Q_OBJECT
public:
    explicit TshowitemForm(Dataset& items, QWidget* parent = nullptr);
    ~TshowitemForm() override;

    // 确认: writes the trimmed texts into the current row and posts it.
    void Button1Click();

    QLabel* Label1 = nullptr;      // 分类字段：
    QLabel* Label_fields = nullptr; // the row's category
    QLabel* Label2 = nullptr;      // 选项：
    QLineEdit* Edit1 = nullptr;
    QLabel* Label3 = nullptr;      // 备注：
    QLineEdit* Edit2 = nullptr;
    QPushButton* Button1 = nullptr; // 确认

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();

    Dataset& items_;
};

} // namespace orb
