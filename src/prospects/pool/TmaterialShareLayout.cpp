/*
 * Lays out the form over the shared raw-data pool and defines the columns of its lists. Both
 * column sets start from the same two leading columns, the row number and the customer name, and
 * append their own fields to them. buildForm gives the claim set to DBGridEh4 and puts a bar of
 * search controls and two buttons below it. It neither loads rows nor connects signals, so the
 * controls stay inert until other code does both.
 */
#include "prospects/pool/TmaterialShare.h"

#include "core/baseinfo/DisplayGrid.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Colours.h"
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

namespace {

// A pool column of the fixed layout, on its own colour when one is given.
GridColumn poolShareColumn(const char* field, const char* title, int width, int bgr = -1)
{
    // Without a colour the column keeps the background that fixedColumn gave it. Zero counts as a
    // colour, which is why the marker for "none" is -1 and the test is for bgr >= 0.
    GridColumn c = fixedColumn(field, title, width);
    if (bgr >= 0)
        c.background = colourFromBgr(bgr);
    return c;
}

} // namespace

// The running number over `tel` and the full name with the row count under it.
QList<GridColumn> poolLeadingColumns(const char* numberFooter, int nameWidth)
{
    // The two footers read as one phrase across the columns: the caller's label under the number,
    // then the row count under the name, for example 记录数： followed by 12.
    GridColumn number = rowNumberColumn(QStringLiteral("tel"));
    number.footer = GridFooter::fixedText(QString::fromUtf8(numberFooter));
    GridColumn name = poolShareColumn("namefull", "客户全称", nameWidth, 13630462);
    name.footer = GridFooter::count();
    return {number, name};
}

QList<GridColumn> poolClaimColumns()
{
    QList<GridColumn> columns = poolLeadingColumns("记录数：", 165);
    // Index 0 is the number column, because poolLeadingColumns returns it first. A change of that
    // order would move this colour and alignment to the name.
    columns[0].background = colourFromBgr(16317173);
    columns[0].alignment = Qt::AlignCenter;
    return columns + QList<GridColumn>{
            poolShareColumn("keyman", "负责人", 63),
            poolShareColumn("calling", "行业", 78),
            poolShareColumn("city", "地区", 78),
            poolShareColumn("collectdate", "收集日期", 78),
            poolShareColumn("collectman", "收集人", 78),
            poolShareColumn("devpstate", "开发状态", 90),
            poolShareColumn("devpresult", "开发结果", 78)};
}

// Starts with a wider name column than the claim list and shows who handled and developed a row in
// place of its trade, city and collector.
QList<GridColumn> poolHeldColumns()
{
    return poolLeadingColumns("记录：", 180)
        + QList<GridColumn>{poolShareColumn("handleman", "操作人", 65),
                            poolShareColumn("devpdate", "开发日期", 73),
                            poolShareColumn("devpstate", "开发状态", 90),
                            poolShareColumn("devpresult", "开发结果", 78),
                            poolShareColumn("devpman", "开发人", 63),
                            poolShareColumn("collectdate", "收集日期", 78)};
}

void TmaterialShare::buildForm()
{
    setObjectName(QStringLiteral("TmaterialShare"));
    setWindowTitle(caption());
    auto* layout = new QVBoxLayout(this);

    auto* box = new QGroupBox(QStringLiteral("共享原始资料列表"), this);
    box->setObjectName(QStringLiteral("GroupBox_list"));
    auto* inner = new QVBoxLayout(box);
    DBGridEh4 = new DataGrid(box);
    DBGridEh4->setObjectName(QStringLiteral("DBGridEh4"));
    DBGridEh4->setColumns(poolClaimColumns());
    applyConsoleGridLook(*DBGridEh4);
    // Freezes the number and the name that poolLeadingColumns puts in front, so they stay in view
    // while the other columns scroll. Adjust the 2 if that function returns more columns.
    DBGridEh4->setFrozenColumns(2);
    inner->addWidget(DBGridEh4);
    layout->addWidget(box, 1);

    auto* bar = new QHBoxLayout;
    // The helpers of this bar store the new control in the member passed to them, so each member
    // can be used as soon as its call returns.
    makeNamed(CheckBox16, QStringLiteral("CheckBox16"), this)->setText(QStringLiteral("收集日期 从："));
    bar->addWidget(CheckBox16);
    bar->addWidget(popupDateEdit(DateTimePicker59, QStringLiteral("DateTimePicker59"), this));
    bar->addWidget(new QLabel(QStringLiteral("到"), this));
    bar->addWidget(popupDateEdit(DateTimePicker60, QStringLiteral("DateTimePicker60"), this));
    bar->addWidget(new QLabel(QStringLiteral("自定查询项："), this));
    ComboBox24 = namedComboBox(QStringLiteral("ComboBox24"), this, false);
    // The box has no items yet at this point; its width follows them once they are filled in.
    ComboBox24->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    bar->addWidget(ComboBox24);
    bar->addWidget(new QLabel(QStringLiteral("内容："), this));
    Edit140 = namedLineEdit(QStringLiteral("Edit140"), this);
    bar->addWidget(Edit140, 1);
    bar->addWidget(makeBarButton(SpeedButton33, "SpeedButton33", "查询", this));
    bar->addWidget(makeBarButton(SpeedButton1, "SpeedButton1", "占有确定", this));
    layout->addLayout(bar);
    setFixedSize(840, 480);
}

} // namespace orb
