/*
 * Lists the rep's reminders in a grid and lets the current one be handled or deleted. FormShow
 * runs the overdue or the open query into a dataset of the data module, and both buttons read
 * their row from that same dataset, so whatever else reopens it changes what they act on. Handling
 * ends the reminder, closes the window and calls the opener; deleting removes the row and runs
 * FormShow again.
 */
#include "teamwork/reminders/Tmywarnout1.h"

#include "core/baseinfo/DisplayGrid.h"
#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/reminders/ReminderService.h"
#include "platform/Clock.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FormBuilder.h"
#include "teamwork/reminders/AlarmEvaluator.h"
#include "teamwork/reminders/Tmywarnout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orb {

QString Tmywarnout1::caption() { return QStringLiteral("Tessaly电话销售系统 ZELVO!"); }

Tmywarnout1::Tmywarnout1(AppContext& context, bool overdueOnly, TargetOpener openTarget,
                         QWidget* parent)
    : QDialog(parent)
    , context_(context)
    , overdueOnly_(overdueOnly)
    , openTarget_(std::move(openTarget))
{
    setObjectName(QStringLiteral("Tmywarnout1"));
    setWindowTitle(caption());
    Label1 = named(new QLabel(QStringLiteral("过期未处理的提醒"), this), QStringLiteral("Label1"));
    DBGridEh1 = named(new DataGrid(this), QStringLiteral("DBGridEh1"));
    GridColumn number = rowNumberColumn(QStringLiteral("id"));
    number.footer = GridFooter::fixedText(QStringLiteral("记录:"));
    GridColumn date = fixedColumn("tsdate", "提醒日期", 80);
    date.footer = GridFooter::count();
    GridColumn note = fixedColumn("warntext", "留言", 200);
    note.titleButton = false;
    DBGridEh1->setColumns({number, date, fixedColumn("tstime", "时间", 50),
                           fixedColumn("tstext", "提醒类型", 70),
                           fixedColumn("namefull", "客户", 180), note});
    applyConsoleGridLook(*DBGridEh1);
    SpeedButton1 = namedButton(QStringLiteral("SpeedButton1"), QStringLiteral("进入处理"), this);
    SpeedButton2 = namedButton(QStringLiteral("SpeedButton2"), QStringLiteral("删除"), this);

    auto* column = new QVBoxLayout(this);
    column->addWidget(Label1);
    column->addWidget(DBGridEh1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SpeedButton1);
    buttons->addWidget(SpeedButton2);
    column->addLayout(buttons);
    resize(640, 360);

    connect(SpeedButton1, &QPushButton::clicked, this, &Tmywarnout1::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &Tmywarnout1::SpeedButton2Click);
    connect(DBGridEh1, &DataGrid::doubleClicked, this, &Tmywarnout1::SpeedButton1Click);
    // Called last because it hands the dataset to the grid, which has to exist with its columns by
    // then.
    FormShow();
}

// The dataset belongs to the data module and not to this window, so its contents can outlive the
// dialog.
Dataset& Tmywarnout1::list() const { return context_.dataModule1().ADOQuery31(); }

void Tmywarnout1::FormShow()
{
    try {
        if (!context_.database())
            return;
        const QString rep = context_.session().currentRep();
        // One clock reading supplies both the date and the time, so the pair cannot straddle
        // midnight. HH:mm pads with zeros: five past nine is 09:05.
        const QDateTime now = Clock::now();
        const BoundSql sql =
            overdueOnly_ ? overdueRemindersQuery(rep, now.date(), now.toString(QStringLiteral("HH:mm")))
                         : openRemindersQuery(rep);
        // The shared dataset may still hold an earlier result, so it is closed before the new
        // query opens.
        list().close();
        list().open(sql.sql, sql.params);
        DBGridEh1->setDataModel(&list());
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tmywarnout1::SpeedButton1Click()
{
    try {
        Dataset& rows = list();
        if (rows.isEmpty() || rows.currentRow() < 0)
            return;
        // Copied out before the reminder is ended, so the opener gets the full row whatever the
        // reload does to the lists.
        const Reminder row = reminderOfRow(rows, rows.currentRow());
        endReminderAndReload(context_, row.id);
        accept();
        if (openTarget_)
            openTarget_(row);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tmywarnout1::SpeedButton2Click()
{
    try {
        Dataset& rows = list();
        Database* db = context_.database();
        if (!db || rows.isEmpty() || rows.currentRow() < 0)
            return;
        const qint64 id = rows.fieldValue(rows.currentRow(), QStringLiteral("id")).toLongLong();
        ReminderService(*db).remove(id);
        reloadOpenReminders(context_.dataModule1(), context_.session().currentRep());
        // The position is read before FormShow reopens the dataset, then capped at the new last
        // row. Deleting the last of three rows (index 2) leaves two, and min(2, 1) selects index
        // 1; an emptied list selects nothing.
        const int at = rows.currentRow();
        FormShow();
        if (!rows.isEmpty())
            rows.setCurrentRow(std::min(at, rows.count() - 1));
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

} // namespace orb
