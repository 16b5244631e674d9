#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orb {

class Dataset;

// 选项内容: changes one value of a user-defined field's value list (the current row of the
// value-list dataset). Made for each use; closing it without 保存 changes nothing.
class TfieldcontentForm : public QDialog {
    Q_OBJECT
public:
    explicit TfieldcontentForm(Dataset& values, QWidget* parent = nullptr);
    ~TfieldcontentForm() override;

    // 保存: writes the trimmed text into the current row and posts it.
    void Button1Click();

    QLabel* Label1 = nullptr;  // 选项内容：
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button1 = nullptr; // 保存

protected:
    void showEvent(QShowEvent* event) override;

private:
    Dataset& values_;
};

} // namespace orb
