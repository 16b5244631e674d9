// Building the plans monitor's controls; the handlers are in PlansMonitor.cpp.
#include "teamwork/monitoring/PlansMonitor.h"

#include "core/baseinfo/DisplayGrid.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/OptionalDateEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

// Builds the widget tree of the monitor: a search bar on top, and below it the plan list beside
// the detail fields with the save and delete buttons. The controls are stored in the public member
// pointers, which are null until this has run, so connecting or filling them has to come later. It
// connects no signals and loads no rows.
void PlansMonitor::buildForm()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);

    auto* search = new QGroupBox(QStringLiteral("搜索"), this);
    auto* bar = new QHBoxLayout(search);
    bar->setSpacing(4);
    bar->addWidget(captionLabel(QStringLiteral("安排内容"), search));
    Edit143 = namedLineEdit(QStringLiteral("Edit143"), search);
    Edit143->setMinimumWidth(scaledWidth(120, Edit143));
    bar->addWidget(Edit143);
    // makeNamed sets the member pointer it is given, so CheckBox6 can be used only from here on;
    // the setText below relies on that.
    bar->addWidget(makeNamed(CheckBox6, QStringLiteral("CheckBox6"), search));
    CheckBox6->setText(QStringLiteral("计划日期 从："));
    bar->addWidget(popupDateEdit(DateTimePicker63, QStringLiteral("DateTimePicker63"), search));
    bar->addWidget(captionLabel(QStringLiteral("到"), search));
    bar->addWidget(popupDateEdit(DateTimePicker64, QStringLiteral("DateTimePicker64"), search));
    bar->addWidget(captionLabel(QStringLiteral("销售代表"), search));
    ComboBox227 = namedComboBox(QStringLiteral("ComboBox227"), search);
    ComboBox227->setMinimumWidth(scaledWidth(90, ComboBox227));
    bar->addWidget(ComboBox227);
    bar->addWidget(makeBarButton(SpeedButton41, "SpeedButton41", "查询", search));
    bar->addStretch(1);
    column->addWidget(search);

    // This layout has no parent until addLayout takes it at the end; its widgets get their parents
    // from their own constructors meanwhile.
    auto* body = new QHBoxLayout;
    auto* listBox = new QGroupBox(QStringLiteral("计划列表"), this);
    auto* listColumn = new QVBoxLayout(listBox);
    DBGridEh48 = named(new DataGrid(listBox), QStringLiteral("DBGridEh48"));
    // The first argument of each column is a dataset field name and must match it letter for
    // letter, newmaterail included; PlansPage binds its fields by the same names.
    DBGridEh48->setColumns({fixedColumn("setdate", "计划日期", 75), fixedColumn("xsdb", "销售代表", 70),
                            fixedColumn("neworders", "新订单", 50), fixedColumn("newopty", "新商机", 50),
                            fixedColumn("newcust", "新线索", 50), fixedColumn("newmaterail", "新资料", 50),
                            fixedColumn("newsource", "新资源", 50)});
    DBGridEh48->setFrozenColumns(2);
    // Cells cannot be edited in place; a plan is changed through the detail fields beside the
    // list.
    DBGridEh48->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh48->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be selected with Ctrl or Shift, so the selection may hold more than the
    // current row.
    DBGridEh48->setSelectionMode(QAbstractItemView::ExtendedSelection);
    applyConsoleGridLook(*DBGridEh48);
    listColumn->addWidget(DBGridEh48);
    // Stretch 1 here against 0 for the detail pane gives spare width to the list.
    body->addWidget(listBox, 1);

    auto* detail = new QWidget(this);
    auto* fields = new QGridLayout(detail);
    fields->addWidget(captionLabel(QStringLiteral("计划日期："), detail), 0, 0);
    DBDateTimeEditEh2 = named(new OptionalDateEdit(detail), QStringLiteral("DBDateTimeEditEh2"));
    fields->addWidget(DBDateTimeEditEh2, 0, 1);
    fields->addWidget(captionLabel(QStringLiteral("销售代表："), detail), 1, 0);
    // Only the reps of the manager's group: the list is the scope's, and nothing else is taken.
    DBEditEh6 = namedComboBox(QStringLiteral("DBEditEh6"), detail, false);
    fields->addWidget(DBEditEh6, 1, 1);
    fields->addWidget(captionLabel(QStringLiteral("上午安排："), detail), 2, 0, Qt::AlignTop);
    fields->addWidget(makeNamed(DBMemo1, QStringLiteral("DBMemo1"), detail), 2, 1);
    fields->addWidget(captionLabel(QStringLiteral("下午安排："), detail), 3, 0, Qt::AlignTop);
    fields->addWidget(makeNamed(DBMemo3, QStringLiteral("DBMemo3"), detail), 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(makeBarButton(SpeedButton39, "SpeedButton39", "保存", detail));
    buttons->addWidget(makeBarButton(SpeedButton40, "SpeedButton40", "删除", detail));
    buttons->addStretch(1);
    fields->addLayout(buttons, 4, 1);
    body->addWidget(detail);
    // The stretch gives spare height to the list and details, so the search bar stays low.
    column->addLayout(body, 1);
}

} // namespace orb
