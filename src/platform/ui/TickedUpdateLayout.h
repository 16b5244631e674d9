#pragma once

#include <QStringList>

class QCheckBox;
class QComboBox;
class QDialog;
class QGridLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace orb {

// The layout of the consoles' state-update dialogs: the headings 更新项 and 更新内容 over a
// column of check boxes and a column of the values they set, the dialog's button at the bottom
// right, and a fixed size.
class TickedUpdateLayout {
public:
    // The headings get the given object names (the dialogs' Label1 and Label2).
    TickedUpdateLayout(QDialog* dialog, const char* leftName, const char* rightName);

    QLabel* leftHeading() const { return left_; }
    QLabel* rightHeading() const { return right_; }

    // A row: its check box, made here, and the value beside it; `picker`, when given, stands
    // right of the value (a date field and its calendar button).
    QCheckBox* addRow(const char* name, const char* caption, QWidget* value,
                      QWidget* picker = nullptr);
    // A drop-down of values for a row, with nothing chosen.
    QComboBox* valueList(const char* name, const QStringList& items = {}, bool editable = false);
    // The button, last, at the bottom right.
    void finish(QPushButton* button);

private:
    QDialog* dialog_;
    QGridLayout* grid_;
    QLabel* left_;
    QLabel* right_;
    int rows_ = 1;
};

} // namespace orb
