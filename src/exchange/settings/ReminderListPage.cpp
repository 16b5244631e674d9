/*
 * Shows the rep's reminders in a grid and starts their creation, change and deletion. The rows
 * belong to the data module's ADOQuery31, not to the page, so the current row read here is that of
 * a shared dataset. Creating and changing happen in dialogs, and their result decides whether the
 * list is read again. Deleting collects the ids of the selected rows, hands them to
 * ReminderService and then has the data module's reminders reloaded.
 */
#include "exchange/settings/ReminderListPage.h"

#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/reminders/ReminderService.h"
#include "core/session/Session.h"
#include "exchange/settings/SettingsPages.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DeleteSelectedRows.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FormBuilder.h"
#include "teamwork/reminders/Tmywarn.h"
#include "teamwork/reminders/Tmywarn1.h"

#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

namespace {

// Field names are plain ASCII, but the titles are Chinese literals and need the UTF-8 conversion;
// fromLatin1 would garble them.
GridColumn reminderListColumn(const char* field, const char* title, int width)
{
    GridColumn c;
    c.field = QString::fromLatin1(field);
    c.title = QString::fromUtf8(title);
    c.width = width;
    return c;
}

} // namespace

ReminderListPage::ReminderListPage(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , context_(context)
{
    setObjectName(QStringLiteral("ReminderListPage"));
    auto* box = new QGroupBox(QStringLiteral("我的提醒设置列表"), this);
    DBGridEh54 = named(new DataGrid(box), "DBGridEh54");
    // This column has no field behind it: rowNumber marks it as the running number of the row.
    GridColumn number = reminderListColumn("", "序号", 40);
    number.rowNumber = true;
    number.titleButton = false;
    number.alignment = Qt::AlignCenter;
    DBGridEh54->setColumns({number, reminderListColumn("tsdate", "提醒日期", 80),
                            reminderListColumn("tstime", "时间", 50),
                            reminderListColumn("tstext", "提醒类型", 70),
                            reminderListColumn("namefull", "客户", 160),
                            reminderListColumn("xsdb", "设置人", 60),
                            reminderListColumn("state", "进行状态", 60),
                            reminderListColumn("warntext", "留言", 260)});
    // Whole rows and extended selection let several reminders be deleted at once, while changing
    // works on the current row alone.
    DBGridEh54->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh54->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // With in-place editing off, a double click is free to open the editing dialog, as connected
    // below.
    DBGridEh54->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh54->setDataModel(&context_.dataModule1().ADOQuery31());

    newReminder = namedToolButton(QStringLiteral("SpeedButton_newwarn"), QStringLiteral("新建提醒"), box);
    SpeedButton291 = namedToolButton(QStringLiteral("SpeedButton291"), QStringLiteral("修改提醒"), box);
    SpeedButton292 = namedToolButton(QStringLiteral("SpeedButton292"), QStringLiteral("删除提醒"), box);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(newReminder);
    buttons->addWidget(SpeedButton291);
    buttons->addWidget(SpeedButton292);
    buttons->addStretch(1);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(DBGridEh54, 1);
    boxLayout->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);

    connect(newReminder, &QToolButton::clicked, this, &ReminderListPage::newReminderClick);
    connect(SpeedButton291, &QToolButton::clicked, this, &ReminderListPage::SpeedButton291Click);
    connect(DBGridEh54, &QAbstractItemView::doubleClicked, this, &ReminderListPage::SpeedButton291Click);
    connect(SpeedButton292, &QToolButton::clicked, this, &ReminderListPage::SpeedButton292Click);
}

// The dataset is bound to the current database before the service fills it. A missing connection
// throws there and is reported like a failed query.
void ReminderListPage::load()
{
    try {
        Dataset& list = context_.dataModule1().ADOQuery31();
        Database& db = settingsPageDatabase(context_, list);
        ReminderService(db).openRepList(list, context_.session().currentRep());
    } catch (const std::exception& e) {
        reportError(window(), e);
    }
}

void ReminderListPage::reloadIfSaved(int dialogResult)
{
    if (dialogResult != QDialog::Accepted)
        return;
    Dataset& list = context_.dataModule1().ADOQuery31();
    // The id is remembered before load, because re-reading can move the reminder to another row:
    // one at row 3 whose date was changed may come back at row 0. Without a current row the value
    // stays null and the position is left as load set it.
    const QVariant current = list.currentRow() >= 0 ? list.field(QStringLiteral("id")) : QVariant();
    load();
    // A reminder that is no longer in the list gives a negative row, and the position is then not
    // touched.
    if (!current.isNull())
        if (const int at = list.rowOf(QStringLiteral("id"), current.toLongLong()); at >= 0)
            list.setCurrentRow(at);
}

void ReminderListPage::newReminderClick()
{
    // The argument is evaluated first, so the dialog has returned its result before the list is
    // read again.
    reloadIfSaved(openTmywarn1(window(), context_));
}

void ReminderListPage::SpeedButton291Click()
{
    Dataset& list = context_.dataModule1().ADOQuery31();
    // The dialog takes no id and edits the dataset's current reminder, so there has to be one.
    if (list.currentRow() < 0 || !list.isOpen() || list.isEmpty())
        return;
    reloadIfSaved(editCurrentReminder(window(), context_));
}

void ReminderListPage::SpeedButton292Click()
{
    // Without a connection the click does nothing, whereas load reports that case.
    Database* db = context_.database();
    if (!db)
        return;
    try {
        // The grid helper passes the selected rows to this callback, which does the deleting.
        // Exceptions from the service pass through the helper to the catch below.
        deleteSelectedRows(*DBGridEh54, [this, db](const QList<int>& selected) {
            Dataset& list = context_.dataModule1().ADOQuery31();
            // Row numbers hold only until the list is reloaded, so they are turned into ids before
            // anything is deleted.
            QList<qint64> ids;
            for (const int row : selected)
                ids.append(list.fieldValue(row, QStringLiteral("id")).toLongLong());
            const QString rep = context_.session().currentRep();
            // The rep goes along with the ids, since the service removes reminders on behalf of
            // that rep.
            ReminderService(*db).removeRepReminders(ids, rep);
            reloadOpenReminders(context_.dataModule1(), rep);
            return selected;
        });
    } catch (const std::exception& e) {
        reportError(window(), e);
    }
}

} // namespace orb
