// Building the lead platform's controls; the handlers are in LeadPlatform.cpp.
#include "prospects/leads/LeadPlatform.h"

#include "core/baseinfo/QueryItems.h"
#include "core/data/AppContext.h"
#include "core/session/ListRegistry.h"
#include "customers/telephony/DialMode.h"
#include "platform/grid/DataGrid.h"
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
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

namespace {

// Keeps the new widget in the caller's member and gives it an empty vertical layout, so that a
// page can be filled later through its layout(). installPoolHoldPage does this with
// TabSheet_shared; without the layout made here, layout() would return null there.
QWidget* emptyPage(QWidget*& member, const char* name, QWidget* parent)
{
    makeNamed(member, QString::fromLatin1(name), parent);
    new QVBoxLayout(member);
    return member;
}

// Both buttons get a small parent widget of their own. Qt treats radio buttons with the same
// parent as one exclusive group, so the two pairs in the search box keep separate choices; placed
// directly in the box, all four buttons would exclude each other.
QWidget* radioPair(QRadioButton*& first, const char* firstName, const char* firstText,
                   QRadioButton*& second, const char* secondName, const char* secondText,
                   QWidget* parent)
{
    auto* pair = new QWidget(parent);
    auto* row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(makeNamed(first, QString::fromLatin1(firstName), pair));
    row->addWidget(makeNamed(second, QString::fromLatin1(secondName), pair));
    first->setText(QString::fromUtf8(firstText));
    second->setText(QString::fromUtf8(secondText));
    // The pair starts with a definite choice, the first button, so code reading it does not meet a
    // state with neither checked.
    first->setChecked(true);
    return pair;
}

// The lead fields' edits, value lists and "<<" buttons, in field order.
constexpr const char* clueEditNames[] = {"DBEdit3",  "DBEdit5",  "DBEdit6",  "DBEdit7",
                                         "DBEdit8",  "DBEdit9",  "DBEdit10", "DBEdit11",
                                         "DBEdit12", "DBEdit13", "DBEdit14", "DBEdit15"};
// Eleven names against twelve edits. buildRecord reads this array only for indexes below
// clueListCount, so that constant may be at most 11, and clueCount at most 12 for the edits.
constexpr const char* clueButtonNames[] = {"SpeedButton260", "SpeedButton288", "SpeedButton289",
                                           "SpeedButton290", "SpeedButton293", "SpeedButton294",
                                           "SpeedButton295", "SpeedButton296", "SpeedButton297",
                                           "SpeedButton298", "SpeedButton299"};

} // namespace

// Builds the whole control tree: a button bar on top, and below it the tabs and the record column
// side by side. Only the tabs have a stretch factor in that row, so spare width goes to them while
// the record column keeps its fixed width. The control members can be used only after this has
// run.
void LeadPlatform::buildForm()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 2, 4, 4);
    root->setSpacing(2);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    bar->addWidget(makeBarButton(SpeedButton259, "SpeedButton259", "Email", this));
    bar->addWidget(makeBarButton(SpeedButton28, "SpeedButton28", "发传真", this));
    root->addLayout(bar);

    auto* body = new QHBoxLayout;
    PageControl3 = new QTabWidget(this);
    PageControl3->setObjectName(QStringLiteral("PageControl3"));
    // The order of these addTab calls sets the page indexes. showSearchResult picks a page by the
    // number of a LeadPage value, so a page moved or inserted here needs the same change in that
    // enum.
    PageControl3->addTab(buildListPage(), QStringLiteral("  原始资料  "));
    PageControl3->addTab(emptyPage(TabSheet_scripts, "TabSheet_scripts", PageControl3),
                         QStringLiteral("  话术参考  "));
    PageControl3->addTab(emptyPage(TabSheet_salesinfo, "TabSheet_salesinfo", PageControl3),
                         QStringLiteral("  销售信息  "));
    PageControl3->addTab(emptyPage(TabSheet_analysis, "TabSheet_analysis", PageControl3),
                         QStringLiteral(" 线索分析 "));
    styleConsoleTabs(PageControl3);
    body->addWidget(PageControl3, 1);
    body->addWidget(buildRecord());
    root->addLayout(body, 1);
}

// The page holds a second tab control, whose first tab has the search box on the left and the grid
// on the right. The second tab is left empty for installPoolHoldPage to fill. The personal tab
// must stay first, because showSearchResult returns to index 0.
QWidget* LeadPlatform::buildListPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    PageControl23 = new QTabWidget(page);
    PageControl23->setObjectName(QStringLiteral("PageControl23"));
    // Made without emptyPage because this tab needs a horizontal layout, and a widget accepts only
    // one layout; a second one would be refused by Qt.
    makeNamed(TabSheet_personal, QStringLiteral("TabSheet_personal"), PageControl23);
    PageControl23->addTab(TabSheet_personal, QStringLiteral("个人"));
    PageControl23->addTab(emptyPage(TabSheet_shared, "TabSheet_shared", PageControl23),
                          QStringLiteral("共享占有"));
    layout->addWidget(PageControl23, 1);

    auto* personal = new QHBoxLayout(TabSheet_personal);
    personal->setContentsMargins(2, 2, 2, 2);
    auto* box = new QGroupBox(QStringLiteral("搜索"), TabSheet_personal);
    box->setObjectName(QStringLiteral("GroupBox_leads"));
    // The fixed width keeps the search box from growing with the window. The right-hand layout has
    // stretch 1, so the grid takes the spare width.
    box->setFixedWidth(scaledWidth(206, box));
    SearchRows rows(box);
    rows.form()->addRow(radioPair(RadioButton28, "RadioButton28", "未生成客户", RadioButton29,
                                  "RadioButton29", "已生成客户", box));
    Panel69 = radioPair(RadioButton8, "RadioButton8", "未联系", RadioButton9, "RadioButton9",
                        "已联系", box);
    Panel69->setObjectName(QStringLiteral("Panel69"));
    rows.form()->addRow(Panel69);
    rows.captionedList(Label481, "Label481", "开发人：", ComboBox100, "ComboBox100");
    rows.dateRange(CheckBox9, "CheckBox9", ComboBox223, "ComboBox223", DateTimePicker3,
                   "DateTimePicker3", DateTimePicker58, "DateTimePicker58", leadDateKindTexts());
    // With editing off, the text of this combo is one of its entries or empty, never free typing.
    ComboBox223->setEditable(false);
    rows.custom(ComboBox48, "ComboBox48", Edit138, "Edit138");
    // labelForField returns a QWidget pointer, which has no setText, so the caption is written
    // through the label's text property. The row must already be in the form: for an unknown field
    // the call returns null.
    rows.form()->labelForField(ComboBox48)->setProperty("text", QStringLiteral("查询项："));
    rows.form()->labelForField(Edit138)->setProperty("text", QStringLiteral("内容："));
    rows.find(SpeedButton30, "SpeedButton30");
    auto* left = new QVBoxLayout;
    left->addWidget(box);
    // The stretch takes the spare height, so the search box stays at the top instead of being
    // spread over the whole tab.
    left->addStretch(1);
    personal->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(makeBarButton(BitBtn13, "BitBtn13", "打印", TabSheet_personal));
    BitBtn13->setToolTip(QStringLiteral("列表打印"));
    buttons->addWidget(makeBarButton(BitBtn14, "BitBtn14", "导出", TabSheet_personal));
    BitBtn14->setToolTip(QStringLiteral("列表导出EXCEL"));
    right->addLayout(buttons);
    DBGridEh8 = new DataGrid(TabSheet_personal);
    DBGridEh8->setObjectName(QStringLiteral("DBGridEh8"));
    // Only the row-number column is set at this point; showSearchResult calls buildGridOnce after
    // it has opened the list.
    DBGridEh8->setColumns({rowNumberColumn(QStringLiteral("matlID"))});
    // The console look: titles on $FFF3E8, read-only, several rows with Ctrl.
    applyConsoleGridLook(*DBGridEh8);
    right->addWidget(DBGridEh8, 1);
    personal->addLayout(right, 1);
    return page;
}

// Stacks three boxes in one scrolling column: the read-only facts of the row, the editable lead
// fields, and the state and result with their actions. Because the scroll area is resizable inside
// and fixed in width, the boxes fill the visible width and a tall record scrolls.
QWidget* LeadPlatform::buildRecord()
{
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ScrollBox_record"));
    scroll->setWidgetResizable(true);
    scroll->setFixedWidth(scaledWidth(250, scroll));
    auto* inner = new QWidget(scroll);
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(2, 2, 2, 2);

    ScrollBox21 = new QGroupBox(QStringLiteral("原始资料"), inner);
    ScrollBox21->setObjectName(QStringLiteral("ScrollBox21"));
    auto* facts = new QFormLayout(ScrollBox21);
    facts->setVerticalSpacing(2);
    // Adds one fact row and files its label in rowTexts under the field name, so the label can be
    // found by field when a row is shown. For "fax" the label is named DBText_fax. The text cannot
    // be edited, but it can be selected with the mouse.
    auto text = [&](const char* caption, const char* field) {
        auto* label = new QLabel(ScrollBox21);
        label->setObjectName(QStringLiteral("DBText_%1").arg(QLatin1String(field)));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setWordWrap(true);
        rowTexts.insert(QLatin1String(field), label);
        facts->addRow(QString::fromUtf8(caption), label);
        return label;
    };
    text("客户：", "namefull");
    text("负责人：", "keyman");
    text("开发状态：", "devpstate");
    // Built by hand because the number shares its line with the dial button, while text() gives
    // each label a form row to itself. It is still filed in rowTexts, under "tel", like the other
    // facts.
    DBText2 = new QLabel(ScrollBox21);
    DBText2->setObjectName(QStringLiteral("DBText2"));
    DBText2->setTextInteractionFlags(Qt::TextSelectableByMouse);
    rowTexts.insert(QStringLiteral("tel"), DBText2);
    makeBarButton(SpeedButton345, "SpeedButton345", "拨号", ScrollBox21);
    SpeedButton345->setToolTip(QStringLiteral("自动拨号"));
    makeNamed(ComboBox289, QStringLiteral("ComboBox289"), ScrollBox21);
    ComboBox289->addItems(dialModeTexts());
    auto* phone = new QHBoxLayout;
    phone->addWidget(DBText2, 1);
    phone->addWidget(SpeedButton345);
    facts->addRow(QStringLiteral("电话："), phone);
    // The empty caption keeps the dial mode in the field column, directly under the number and its
    // button.
    facts->addRow(QString(), ComboBox289);
    text("开发结果：", "devpresult");
    text("传真：", "fax");
    text("生成客户：", "tocust");
    text("地区：", "city");
    text("行业：", "calling");
    text("收集人：", "collectman");
    text("收集日期：", "collectdate");
    text("网址：", "website");
    text("e-mail：", "email");
    text("地址：", "addr");
    facts->addRow(makeBarButton(SpeedButton300, "SpeedButton300", "简介", ScrollBox21));
    column->addWidget(ScrollBox21);

    ScrollBox74 = new QGroupBox(QStringLiteral("获得线索"), inner);
    ScrollBox74->setObjectName(QStringLiteral("ScrollBox74"));
    auto* clues = new QFormLayout(ScrollBox74);
    clues->addRow(QStringLiteral("负责人："), makeNamed(DBEdit2, QStringLiteral("DBEdit2"), ScrollBox74));
    clues->addRow(QStringLiteral("职务："), makeNamed(DBComboBox20, QStringLiteral("DBComboBox20"), ScrollBox74));
    DBComboBox20->setEditable(true);
    // Since C++17 the call left of the arrow is evaluated before the arguments, so DBMemo4 is
    // already set when scaledWidth receives it. Under an older standard that order is not
    // guaranteed.
    makeNamed(DBMemo4, QStringLiteral("DBMemo4"), ScrollBox74)->setFixedHeight(scaledWidth(60, DBMemo4));
    clues->addRow(QStringLiteral("开发留言："), DBMemo4);
    // Each pass makes one lead row. For i = 0 that is 自定义线索1 with DBEdit3, SpeedButton260 and
    // ComboBox234; for i = 4 it is 自定义线索5 with DBEdit8, SpeedButton293 and ComboBox238. The three
    // arrays are matched by index alone, so a name inserted in one shifts every later row.
    for (int i = 0; i < clueCount; ++i) {
        clueLabels[i] = new QLabel(QStringLiteral("自定义线索%1：").arg(i + 1), ScrollBox74);
        clueLabels[i]->setObjectName(QStringLiteral("Label_clue%1").arg(i + 1));
        clueEdits[i] = namedLineEdit(QString::fromLatin1(clueEditNames[i]), ScrollBox74);
        auto* field = new QWidget(ScrollBox74);
        auto* row = new QHBoxLayout(field);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(2);
        row->addWidget(clueEdits[i], 1);
        // Fields from clueListCount on have an edit only. Nothing is assigned to clueButtons or
        // clueLists for them, so other loops over those arrays need the same bound.
        if (i < clueListCount) {
            clueButtons[i] = appendButton(QString::fromLatin1(clueButtonNames[i]), field);
            clueLists[i] = namedComboBox(QStringLiteral("ComboBox%1").arg(234 + i), field, false);
            row->addWidget(clueButtons[i]);
            row->addWidget(clueLists[i], 1);
        }
        clues->addRow(clueLabels[i], field);
    }
    column->addWidget(ScrollBox74);

    ScrollBox82 = new QGroupBox(QStringLiteral("记录"), inner);
    ScrollBox82->setObjectName(QStringLiteral("ScrollBox82"));
    auto* record = new QFormLayout(ScrollBox82);
    record->addRow(QStringLiteral("状态："), makeNamed(DBComboBox8, QStringLiteral("DBComboBox8"), ScrollBox82));
    record->addRow(QStringLiteral("结果："), makeNamed(DBComboBox7, QStringLiteral("DBComboBox7"), ScrollBox82));
    // Both combos accept typed text, so a state or result outside the registered lists can still
    // be entered.
    DBComboBox8->setEditable(true);
    DBComboBox7->setEditable(true);
    auto* actions = new QHBoxLayout;
    actions->addWidget(makeBarButton(SpeedButton37, "SpeedButton37", "保存", ScrollBox82));
    makeNamed(ComboBox290, QStringLiteral("ComboBox290"), ScrollBox82);
    // These three choices are fixed here, unlike the lists that registerLists connects to a
    // source.
    ComboBox290->addItems({QStringLiteral("生成客户"), QStringLiteral("生成商机"), QStringLiteral("生成订单")});
    actions->addWidget(ComboBox290, 1);
    actions->addWidget(makeBarButton(SpeedButton31, "SpeedButton31", ">>", ScrollBox82));
    record->addRow(actions);
    column->addWidget(ScrollBox82);
    column->addStretch(1);
    // Called last because Qt needs the inner widget's layout to be in place before setWidget; with
    // a layout added later the content would not show. The scroll area now owns the inner widget.
    scroll->setWidget(inner);
    return scroll;
}

// Connects the combos to the sources their entries come from. buildForm has to run first, since it
// creates the combos handed to the registry.
void LeadPlatform::registerLists()
{
    // ComboBox100 is a named target of the login's rep lists; the lead fields' lists and
    // captions come with the platform's login step.
    ListRegistry& lists = context_.lists();
    lists.add(ListSource::options(QStringLiteral("职务")), DBComboBox20);
    lists.add(ListSource::options(QStringLiteral("开发状态")), DBComboBox8);
    lists.add(ListSource::options(QStringLiteral("开发结果")), DBComboBox7);
    lists.add(ListSource::queryItemList(QueryItemKind::RawData), ComboBox48, ListTarget{{QString()}, false});
}

} // namespace orb
