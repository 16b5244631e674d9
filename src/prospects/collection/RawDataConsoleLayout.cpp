// Building the raw-data console's controls; the handlers are in RawDataConsole.cpp.
#include "prospects/collection/RawDataConsole.h"

#include "core/baseinfo/QueryItems.h"
#include "core/data/AppContext.h"
#include "core/session/ListRegistry.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Colours.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/SearchRows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

namespace orb {

namespace {

constexpr int queryModeColour = 13630462; // $CFFBFE

} // namespace

void RawDataConsole::buildForm()
{
    // Two columns side by side: the left keeps its own width, the right has stretch 1 and takes
    // what the window has left.
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(4, 2, 4, 4);
    root->setSpacing(4);
    // The search group, and under it the ways out of the console.
    auto* left = new QVBoxLayout;
    left->addWidget(buildSearch());
    // Each tuple holds the address of a button field, so makeBarButton writes the new button into
    // the console's own member. connectHandlers depends on that: it uses these fields right after
    // the form is built.
    for (auto [member, name, caption] : {std::tuple{&BitBtn10, "BitBtn10", "原料收集平台"},
                                         std::tuple{&BitBtn15, "BitBtn15", "Tessaly搜索器"},
                                         std::tuple{&BitBtn17, "BitBtn17", "Excel导入原料"}}) {
        QToolButton* button = makeBarButton(*member, name, caption, this);
        // Without auto-raise the button keeps its frame, and the expanding width makes the three
        // as wide as the search group above them.
        button->setAutoRaise(false);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        left->addWidget(button);
    }
    left->addStretch(1);
    root->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel_console2"));
    auto* buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(4);
    makeNamed(Label_list, QStringLiteral("Label_list"), bar)->setText(QStringLiteral("原始资料列表"));
    buttons->addWidget(Label_list);
    // The stretch between title and buttons keeps the title at the left edge and pushes the
    // buttons to the right.
    buttons->addStretch(1);
    buttons->addWidget(makeBarButton(SpeedButton33, "SpeedButton33", "查询", bar));
    buttons->addWidget(makeBarButton(SpeedButton25, "SpeedButton25", "删除", bar));
    SpeedButton25->setToolTip(QStringLiteral("按<CTRL>键可多选删除."));
    buttons->addWidget(makeBarButton(SpeedB25, "SpeedB25", "修改", bar));
    buttons->addWidget(makeBarButton(BitBtn5, "BitBtn5", "列表打印", bar));
    buttons->addWidget(makeBarButton(BitBtn6, "BitBtn6", "列表导出EXCEL", bar));
    right->addWidget(bar);

    DBGridEh4 = new DataGrid(this);
    DBGridEh4->setObjectName(QStringLiteral("DBGridEh4"));
    // Until buildGridOnce lays out the real columns, the grid has just its row number column, tied
    // to matlID.
    DBGridEh4->setColumns({rowNumberColumn(QStringLiteral("matlID"))});
    applyConsoleGridLook(*DBGridEh4);
    // The console look gives the titles the fixed colour $FFF3E8; the grid is read-only and
    // takes several rows with Ctrl.
    right->addWidget(DBGridEh4, 1);
    root->addLayout(right, 1);
}

QGroupBox* RawDataConsole::buildSearch()
{
    GroupBox_search = new QGroupBox(QStringLiteral("搜索"), this);
    GroupBox_search->setObjectName(QStringLiteral("GroupBox_search"));
    // The fixed width also settles how wide the left column is; the 206 is scaled rather than used
    // as plain pixels.
    GroupBox_search->setFixedWidth(scaledWidth(206, GroupBox_search));
    SearchRows rows(GroupBox_search);
    // Radio buttons exclude each other among siblings, so the pair gets a parent of its own.
    // search() relies on this, as it reads RadioButton31 alone.
    auto* radios = new QWidget(GroupBox_search);
    auto* radioRow = new QHBoxLayout(radios);
    radioRow->setContentsMargins(0, 0, 0, 0);
    radioRow->addWidget(makeNamed(RadioButton30, QStringLiteral("RadioButton30"), radios));
    radioRow->addWidget(makeNamed(RadioButton31, QStringLiteral("RadioButton31"), radios));
    RadioButton30->setText(QStringLiteral("未生成客户"));
    RadioButton31->setText(QStringLiteral("已生成客户"));
    // The console starts on rows not yet turned into customers, so a first query by condition
    // binds tocust to the unconverted value.
    RadioButton30->setChecked(true);
    rows.form()->addRow(radios);

    // Starts unticked: the two pickers show a range from the beginning, but it narrows nothing
    // until this box is on.
    makeNamed(CheckBox16, QStringLiteral("CheckBox16"), GroupBox_search)
        ->setText(QStringLiteral("收集日期 从："));
    rows.form()->addRow(CheckBox16);
    rows.form()->addRow(QString(), popupDateEdit(DateTimePicker59, QStringLiteral("DateTimePicker59"),
                                                 GroupBox_search));
    rows.form()->addRow(QStringLiteral("到"), popupDateEdit(DateTimePicker60,
                                                           QStringLiteral("DateTimePicker60"),
                                                           GroupBox_search));
    rows.edit("客户：", Edit139, "Edit139");
    // Label and box are kept as two members because the installer makes both team-only.
    rows.captionedList(Label482, "Label482", "开发人：", ComboBox101, "ComboBox101");
    rows.list("开发状态：", ComboBox21, "ComboBox21");
    rows.list("地区：", ComboBox19, "ComboBox19");
    rows.list("开发结果：", ComboBox20, "ComboBox20");
    // Item and text work as a pair: if either is empty, or the item maps to no column, the search
    // gets no extra condition.
    rows.custom(ComboBox24, "ComboBox24", Edit140, "Edit140");
    makeNamed(ComboBox22, QStringLiteral("ComboBox22"), GroupBox_search);
    // The entries go in enum order, since the code sets the mode by index and compares the text at
    // that index. The first, 按条件查询, is the one selected at the start.
    ComboBox22->addItems(rawDataModeTexts());
    // The constant is in blue-green-red order while a style sheet wants red first: $CFFBFE has
    // blue CF, green FB and red FE and becomes #fefbcf.
    ComboBox22->setStyleSheet(QStringLiteral("QComboBox { background: %1; }")
                                  .arg(colourFromBgr(queryModeColour).name()));
    rows.form()->addRow(ComboBox22);
    return GroupBox_search;
}

void RawDataConsole::registerLists()
{
    // ComboBox101 is a named target of the login's rep lists.
    ListRegistry& lists = context_.lists();
    // State and result are compared for equality, so a typed text finds rows only if it matches
    // the stored option in full; the region below is matched as a part of the city.
    lists.add(ListSource::options(QStringLiteral("开发状态")), ComboBox21);
    lists.add(ListSource::options(QStringLiteral("开发结果")), ComboBox20);
    lists.add(ListSource::regions(), ComboBox19);
    // An empty first item takes a chosen 自定查询项 back.
    lists.add(ListSource::queryItemList(QueryItemKind::RawData), ComboBox24, ListTarget{{QString()}, false});
}

} // namespace orb
