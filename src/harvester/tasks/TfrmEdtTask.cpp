/*
 * Moves one task between the dataset's current row and the editor's controls. The first showing
 * runs FormShow, which loads the row into both type panels. After that the panels are kept in step
 * through numberedShown_, which records the type whose fields were last current. Confirming reads
 * the controls through values(), checks them, stores them in the row and posts it. Leaving by any
 * other way ends in reject(), which cancels the row.
 */
#include "harvester/tasks/TfrmEdtTask.h"

#include "harvester/tasks/HarvesterMessages.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/MessageBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>

namespace orb {

QString TfrmEdtTask::newCaption()
{
    return QStringLiteral("详细信息 - 新建任务");
}

QString TfrmEdtTask::editCaption()
{
    return QStringLiteral("详细信息 - 修改任务");
}

// buildLayout has to come first, because it creates the buttons connected here. One connection to
// rbOrdLst is enough for both types: the two radio buttons share a parent and exclude each other,
// so choosing either one toggles it.
TfrmEdtTask::TfrmEdtTask(Database& db, Dataset& tasks, QWidget* parent)
    : QDialog(parent)
    , db_(db)
    , tasks_(tasks)
{
    buildLayout();
    connect(rbOrdLst, &QRadioButton::toggled, this, [this] { ShowTaskTypePanel(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
}

TfrmEdtTask::~TfrmEdtTask() = default;

void TfrmEdtTask::setVisible(bool visible)
{
    // The row's values go in before the window appears.
    if (visible && !shown_) {
        // Set before loading, so hiding and showing the dialog again does not overwrite what the
        // user typed.
        shown_ = true;
        FormShow();
    }
    QDialog::setVisible(visible);
}

void TfrmEdtTask::FormShow()
{
    const TaskValues task = taskValuesOf(tasks_);
    edtTaskName->setText(task.TaskName);
    edtLoginAddr->setText(task.LoginAddr);
    edtTaskDesc->setText(task.TaskDesc);
    edtResLstAddr->setText(task.ResLstAddr);
    edtNextPageAddr->setText(task.NextPageAddr);
    // Both panels get the shared values, so the hidden one never holds stale data.
    for (QLineEdit* e : {edtOrdResAddr, edtLstResAddr})
        e->setText(task.ResAddr);
    for (QSpinBox* s : {edtOrdResStart, edtLstResStart})
        s->setValue(task.ResStart);
    for (QSpinBox* s : {edtOrdResEnd, edtLstResEnd})
        s->setValue(task.ResEnd);
    for (QSpinBox* s : {edtOrdResCurrent, edtLstResCurrent})
        s->setValue(task.ResCurrent);
    for (QSpinBox* s : {edtOrdSaveCurrent, edtLstSaveCurrent})
        s->setValue(task.SaveCurrent);

    // Must precede setChecked, whose toggled signal runs ShowTaskTypePanel at once. With the flag
    // already equal to the new type, that call copies nothing between the panels.
    numberedShown_ = task.WebType;
    rbOrdLst->setChecked(task.WebType);
    rbNotOrdLst->setChecked(!task.WebType);
    // Called explicitly because a list task leaves rbOrdLst unchecked as it was, so no toggled
    // signal arrives to choose the panel.
    ShowTaskTypePanel();
    edtTaskName->setFocus();
}

void TfrmEdtTask::ShowTaskTypePanel()
{
    const bool numbered = rbOrdLst->isChecked();
    if (numbered != numberedShown_) {
        // What was typed into the panel that goes away stays the task's value.
        QLineEdit* fromAddr = numbered ? edtLstResAddr : edtOrdResAddr;
        QLineEdit* toAddr = numbered ? edtOrdResAddr : edtLstResAddr;
        toAddr->setText(fromAddr->text());
        // The two lists pair up by index and must keep the same order. If the user types 5 as the
        // numbered start and switches to the list type, numbered is false and lst[0] receives 5.
        const QList<QSpinBox*> ord{edtOrdResStart, edtOrdResEnd, edtOrdResCurrent,
                                   edtOrdSaveCurrent};
        const QList<QSpinBox*> lst{edtLstResStart, edtLstResEnd, edtLstResCurrent,
                                   edtLstSaveCurrent};
        for (int i = 0; i < ord.size(); ++i) {
            if (numbered)
                ord[i]->setValue(lst[i]->value());
            else
                lst[i]->setValue(ord[i]->value());
        }
        numberedShown_ = numbered;
    }
    pnlTaskType->setCurrentWidget(numbered ? pnlOrdLst : pnlNotOrdLst);
}

TaskValues TfrmEdtTask::values() const
{
    const bool numbered = rbOrdLst->isChecked();
    TaskValues task;
    task.TaskName = edtTaskName->text();
    task.LoginAddr = edtLoginAddr->text();
    task.TaskDesc = edtTaskDesc->text();
    task.WebType = numbered;
    // Both list addresses are read for either type, so saving a numbered task keeps them.
    task.ResLstAddr = edtResLstAddr->text();
    task.NextPageAddr = edtNextPageAddr->text();
    task.ResAddr = (numbered ? edtOrdResAddr : edtLstResAddr)->text();
    task.ResStart = (numbered ? edtOrdResStart : edtLstResStart)->value();
    task.ResEnd = (numbered ? edtOrdResEnd : edtLstResEnd)->value();
    task.ResCurrent = (numbered ? edtOrdResCurrent : edtLstResCurrent)->value();
    task.SaveCurrent = (numbered ? edtOrdSaveCurrent : edtLstSaveCurrent)->value();
    return task;
}

QWidget* TfrmEdtTask::fieldControl(const QString& field) const
{
    const bool numbered = rbOrdLst->isChecked();
    if (field == QLatin1String("LoginAddr"))
        return edtLoginAddr;
    if (field == QLatin1String("ResAddr"))
        return numbered ? edtOrdResAddr : edtLstResAddr;
    if (field == QLatin1String("ResLstAddr"))
        return edtResLstAddr;
    if (field == QLatin1String("NextPageAddr"))
        return edtNextPageAddr;
    // Fallback for every field name not tested above, so the caller always gets a control to
    // focus.
    return edtTaskName;
}

bool TfrmEdtTask::CheckTaskFields()
{
    // An empty optional means the task may be saved.
    const std::optional<TaskFieldRefusal> refusal =
        checkTaskFields(db_, values(), tasks_.field(QStringLiteral("TaskID")));
    if (!refusal)
        return true;
    MessageBox::information(this, refusal->message, hintCaption());
    fieldControl(refusal->field)->setFocus();
    return false;
}

// Changes only the row's pending values; nothing is kept until post() succeeds. TaskID is left
// alone.
void TfrmEdtTask::storeValues(const TaskValues& task)
{
    tasks_.setField(QStringLiteral("TaskName"), task.TaskName);
    tasks_.setField(QStringLiteral("LoginAddr"), task.LoginAddr);
    tasks_.setField(QStringLiteral("TaskDesc"), task.TaskDesc);
    tasks_.setField(QStringLiteral("WebType"), task.WebType ? 1 : 0);
    tasks_.setField(QStringLiteral("ResLstAddr"), task.ResLstAddr);
    tasks_.setField(QStringLiteral("ResAddr"), task.ResAddr);
    tasks_.setField(QStringLiteral("NextPageAddr"), task.NextPageAddr);
    tasks_.setField(QStringLiteral("ResStart"), task.ResStart);
    tasks_.setField(QStringLiteral("ResEnd"), task.ResEnd);
    tasks_.setField(QStringLiteral("ResCurrent"), task.ResCurrent);
    tasks_.setField(QStringLiteral("SaveCurrent"), task.SaveCurrent);
}

void TfrmEdtTask::btnOKClick()
{
    try {
        // The check runs before storeValues, so a refused task leaves the row's fields as they
        // were.
        if (!CheckTaskFields())
            return;
        storeValues(values());
        // A refused post has been reported by the data layer; the editor stays open with the
        // values and the row keeps its state, so 取消 still drops it.
        if (!tasks_.post())
            return;
        accept();
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void TfrmEdtTask::btnCancelClick()
{
    reject();
}

void TfrmEdtTask::reject()
{
    // Cancelled here rather than in btnCancelClick, because QDialog also calls reject() for Escape
    // and for closing the window. accept() does not pass through here, so a posted row is not
    // cancelled.
    tasks_.cancel();
    QDialog::reject();
}

} // namespace orb
