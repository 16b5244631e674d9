#pragma once

#include "harvester/tasks/TaskRules.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;

namespace orb {

class Database;
class Dataset;

// The task editor over the task list's current row, which the opener has put in edit or insert
// state. 确定 checks the fields and posts the row; a refused post keeps the editor open with the
// user's values. 取消 (and Escape) drops the pending edit or the new row.
class TfrmEdtTask : public QDialog {
    Q_OBJECT
public:
    static QString newCaption();  // 详细信息 - 新建任务
    static QString editCaption(); // 详细信息 - 修改任务

    TfrmEdtTask(Database& db, Dataset& tasks, QWidget* parent = nullptr);
    ~TfrmEdtTask() override;

    // The editor's values as 确定 reads them (the shown panel's fields for the chosen type).
    TaskValues values() const;

    // --- Handlers ---
    void FormShow();
    // Shows the panel of the chosen type; the fields both panels have move with it.
    void ShowTaskTypePanel();
    // False, after a message and with the focus on the field, when the task may not be saved.
    bool CheckTaskFields();
    void btnOKClick();
    void btnCancelClick();

    void setVisible(bool visible) override;
    void reject() override;

    // --- Controls ---
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr; // 常规信息
    QLineEdit* edtTaskName = nullptr;
    QLineEdit* edtLoginAddr = nullptr;
    QLineEdit* edtTaskDesc = nullptr;
    QRadioButton* rbNotOrdLst = nullptr; // 非序数格式类型网页
    QRadioButton* rbOrdLst = nullptr;    // 序数格式类型网页
    QStackedWidget* pnlTaskType = nullptr;
    // Numbered pages
    QWidget* pnlOrdLst = nullptr;
    QLineEdit* edtOrdResAddr = nullptr;
    QSpinBox* edtOrdResStart = nullptr;
    QSpinBox* edtOrdResEnd = nullptr;
    QSpinBox* edtOrdResCurrent = nullptr;
    QSpinBox* edtOrdSaveCurrent = nullptr;
    QLabel* lblOrdSaveCurrent = nullptr;
    // List pages
    QWidget* pnlNotOrdLst = nullptr;
    QLineEdit* edtResLstAddr = nullptr;
    QLineEdit* edtLstResAddr = nullptr;
    QLineEdit* edtNextPageAddr = nullptr;
    QSpinBox* edtLstResStart = nullptr;
    QSpinBox* edtLstResEnd = nullptr;
    QSpinBox* edtLstResCurrent = nullptr;
    QSpinBox* edtLstSaveCurrent = nullptr;
    QLabel* lblLstSaveCurrent = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    void buildLayout();
    // The control that shows a field in the shown panel.
    QWidget* fieldControl(const QString& field) const;
    // Writes the values into the task row.
    void storeValues(const TaskValues& task);

    Database& db_;
    Dataset& tasks_;
    bool shown_ = false;
    bool numberedShown_ = true;
};

} // namespace orb
