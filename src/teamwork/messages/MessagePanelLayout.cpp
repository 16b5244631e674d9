// Building the 消息管理 panel's controls; the handlers are in MessagePanel.cpp.
#include "teamwork/messages/MessagePanel.h"

#include "core/baseinfo/DisplayGrid.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/FormBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

// Creates the controls behind the null member pointers, so it has to run once, before anything
// uses them. makeNamed, popupDateEdit and makeBarButton are given the member itself and set it,
// which is why CheckBox19 can be added to the row right after makeNamed returns.
void MessagePanel::buildForm()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 2, 4, 4);
    root->setSpacing(2);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel_messages"));
    auto* buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(makeBarButton(SpeedButton361, "SpeedButton361", "添加", bar));
    buttons->addWidget(makeBarButton(SpeedButton362, "SpeedButton362", "查看", bar));
    buttons->addWidget(makeBarButton(SpeedButton363, "SpeedButton363", "删除 ", bar));
    buttons->addStretch(1);
    root->addWidget(bar);

    auto* box = new QGroupBox(QStringLiteral("搜索"), this);
    box->setObjectName(QStringLiteral("GroupBox_messages"));
    auto* rows = new QVBoxLayout(box);
    auto* row = new QHBoxLayout;
    rows->addLayout(row);
    makeNamed(CheckBox19, QStringLiteral("CheckBox19"), box)->setText(QStringLiteral("发布日期："));
    row->addWidget(CheckBox19);
    row->addWidget(popupDateEdit(DateTimePicker81, QStringLiteral("DateTimePicker81"), box));
    row->addWidget(new QLabel(QStringLiteral("到"), box));
    row->addWidget(popupDateEdit(DateTimePicker82, QStringLiteral("DateTimePicker82"), box));
    row->addWidget(new QLabel(QStringLiteral("标题："), box));
    row->addWidget(makeNamed(Edit183, QStringLiteral("Edit183"), box));
    // scaledWidth is given the control itself, so the width can be set only after the control
    // exists.
    Edit183->setFixedWidth(scaledWidth(120, Edit183));
    row->addStretch(1);
    // From here row stands for the lower filter line; the first layout already belongs to rows and
    // needs no pointer any more.
    row = new QHBoxLayout;
    rows->addLayout(row);
    row->addWidget(new QLabel(QStringLiteral("接收人："), box));
    // The text can be typed, but the list query compares it with equality, so part of a name finds
    // nothing. Only the subject filter matches parts.
    makeNamed(ComboBox284, QStringLiteral("ComboBox284"), box)->setEditable(true);
    ComboBox284->setFixedWidth(scaledWidth(90, ComboBox284));
    row->addWidget(ComboBox284);
    // This label is a member, unlike the plain ones beside it, because installMessages registers
    // it as team-only together with ComboBox285.
    makeNamed(Label_sender, QStringLiteral("Label_sender"), box)->setText(QStringLiteral("发布人："));
    row->addWidget(Label_sender);
    makeNamed(ComboBox285, QStringLiteral("ComboBox285"), box)->setEditable(true);
    ComboBox285->setFixedWidth(scaledWidth(90, ComboBox285));
    row->addWidget(ComboBox285);
    row->addWidget(makeBarButton(SpeedButton364, "SpeedButton364", "查询", box));
    row->addStretch(1);
    root->addWidget(box);

    DBGridEh62 = new DataGrid(this);
    DBGridEh62->setObjectName(QStringLiteral("DBGridEh62"));
    const auto col = fixedColumn;
    GridColumn number = rowNumberColumn(QStringLiteral("id"));
    number.title = QStringLiteral("ID");
    number.width = 40;
    GridColumn senddate = col("senddate", "发布日期", 80);
    // The caption under the date column and the count under the time column are read together, for
    // example "消息数:" followed by 12.
    senddate.footer = GridFooter::fixedText(QStringLiteral("消息数:"));
    GridColumn sendtime = col("sendtime", "时间", 50);
    sendtime.footer = GridFooter::count();
    // The field names are columns of sendtext and have to match what the list query selects. The
    // body is loaded by its SELECT * but has no column here.
    DBGridEh62->setColumns({number, senddate, sendtime, col("sender", "发布人", 70),
                            col("inder", "接收人", 70), col("sendtitle", "发布主题", 300)});
    applyConsoleGridLook(*DBGridEh62);
    // The stretch factor gives the grid the height that the button bar and the filter box leave
    // over.
    root->addWidget(DBGridEh62, 1);
}

} // namespace orb
