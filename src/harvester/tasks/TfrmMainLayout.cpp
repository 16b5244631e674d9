// The main window's controls: banner, command buttons, list title, task grid and its menu.

#include "harvester/tasks/Banner.h"
#include "harvester/tasks/FormParts.h"
#include "harvester/tasks/HarvesterMessages.h"
#include "harvester/tasks/TfrmMain.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/FontScale.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

namespace {

// The owner supplies the icon from its style and also becomes the action's parent, so the action
// is deleted with it. The text is a UTF-8 literal, whereas the object name must be plain Latin-1.
QAction* makeAction(QWidget* owner, const char* name, const char* text,
                    QStyle::StandardPixmap icon)
{
    auto* action = new QAction(owner->style()->standardIcon(icon), QString::fromUtf8(text), owner);
    action->setObjectName(QLatin1String(name));
    action->setProperty("category", QStringLiteral("系统功能"));
    return action;
}

QToolButton* makeButton(QWidget* owner, const char* name, QAction* action)
{
    auto* button = new QToolButton(owner);
    button->setObjectName(QLatin1String(name));
    // The button takes its text, icon and enabled state from the action and triggers it when
    // clicked. A toolbar button and a menu entry with the same action therefore reach the same
    // handler.
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setIconSize(QSize(20, 20));
    return button;
}

} // namespace

// Only creates and arranges controls; the constructor connects the actions afterwards and fills
// the grid.
void TfrmMain::buildLayout()
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(harvesterTitle());
    resize(scaledWindowSize({786, 531}, this));

    Image1 = new Banner(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedHeight(64);

    actNewTask = makeAction(this, "actNewTask", "新建任务", QStyle::SP_FileIcon);
    actEditTask = makeAction(this, "actEditTask", "修改任务", QStyle::SP_FileDialogDetailedView);
    actCopyTask = makeAction(this, "actCopyTask", "复制任务", QStyle::SP_FileDialogNewFolder);
    actDeleTask = makeAction(this, "actDeleTask", "删除任务", QStyle::SP_TrashIcon);
    actSysConfig = makeAction(this, "actSysConfig", "系统选项", QStyle::SP_ComputerIcon);
    actStartProcess = makeAction(this, "actStartProcess", "执行任务", QStyle::SP_MediaPlay);

    btnNewTask = makeButton(this, "btnNewTask", actNewTask);
    btnEditTask = makeButton(this, "btnEditTask", actEditTask);
    btnCopyTask = makeButton(this, "btnCopyTask", actCopyTask);
    btnDeleTask = makeButton(this, "btnDeleTask", actDeleTask);
    btnSysConfig = makeButton(this, "btnSysConfig", actSysConfig);
    btnStartProcess = makeButton(this, "btnStartProcess", actStartProcess);

    Label1 = new QLabel(QStringLiteral("搜索任务列表"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont titleFont = Label1->font();
    titleFont.setBold(true);
    Label1->setFont(titleFont);

    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The commands act on one current row, so more than one selected row would be misleading.
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // The numbers are starting widths. Columns must be set here, before the constructor applies
    // the saved layout to them.
    DBGrid1->setColumns({
        listColumn("OrdNO", "序号", 40, true),
        listColumn("TaskName", "任务名称", 280),
        listColumn("TaskDesc", "任务描述", 200),
        listColumn("TaskDate", "建立时间", 150),
    });
    // Qt emits customContextMenuRequested only under this policy; without it PopupMenu1 would not
    // open.
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // The menu reuses the toolbar's actions and leaves out actSysConfig, which does not concern a
    // task.
    PopupMenu1->addAction(actEditTask);
    PopupMenu1->addAction(actNewTask);
    PopupMenu1->addAction(actDeleTask);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(actCopyTask);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(actStartProcess);
    // This only marks the entry in the menu. A double click on the grid is connected separately
    // and starts the task instead of editing it.
    PopupMenu1->setDefaultAction(actEditTask);

    // Created without a parent, like the list layout below; the window's layout adopts both
    // through addLayout.
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(6, 4, 6, 0);
    for (QToolButton* b : {btnNewTask, btnEditTask, btnCopyTask, btnDeleTask, btnSysConfig,
                           btnStartProcess})
        buttons->addWidget(b);
    // Takes the spare width, which keeps the buttons together on the left.
    buttons->addStretch();

    auto* list = new QVBoxLayout;
    list->setContentsMargins(8, 4, 8, 8);
    list->addWidget(Label1);
    list->addWidget(DBGrid1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(Image1);
    layout->addLayout(buttons);
    // Together with the grid's own stretch of 1, this gives all extra window height to the task
    // list, while banner and buttons keep theirs.
    layout->addLayout(list, 1);
}

} // namespace orb
