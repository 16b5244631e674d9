// The run window's second tab " 设置提取字段 ": the field list with its buttons and navigator,
// the field's name and markers, and the extraction's buttons.

#include "harvester/process/TfrmProcess.h"
#include "harvester/tasks/FormParts.h"
#include "platform/db/TruthValue.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/FormBuilder.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

namespace {

// "选中" as a check box, checked when the field is selected, inset by one pixel.
class NeedDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Draws the cell in two passes: first the ordinary item without its text, which keeps the
    // selection and focus look, then the check box over it. It only paints; the value is changed
    // by dbGrid1DblClick() and the two select buttons.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        // initStyleOption() has filled in the raw field value as text, which would otherwise show
        // behind the box.
        cell.text.clear();
        const QWidget* widget = option.widget;
        // The grid's own style is preferred so the box matches its surroundings; the application
        // style serves when the option carries no widget.
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

        QStyleOptionButton box;
        box.rect = option.rect.adjusted(1, 1, -1, -1);
        const QSize indicator(style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget),
                              style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, widget));
        // Centres the indicator in the inset cell. In a 40 by 24 cell the inset area is 38 by 22,
        // and a 13 by 13 indicator lands at x 14, y 6 from the cell's corner.
        box.rect = QStyle::alignedRect(option.direction, Qt::AlignCenter, indicator, box.rect);
        box.state = QStyle::State_Enabled
                  | (toBool(index.data(Qt::DisplayRole)) ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
    }
};

struct NavigatorEntry {
    TfrmProcess::NavigateButton button;
    const char* name;
    const char* hint;
    QStyle::StandardPixmap icon;
    const char* text; // where the style has no picture
};

// The order of the entries matters: buildFieldTab() appends the buttons in this order,
// navigatorButton() finds them by the enum's number and connectFieldTab() turns the position back
// into the enum. A new entry must take the same place here as in NavigateButton.
const NavigatorEntry navigatorEntries[] = {
    {TfrmProcess::NavigateButton::First, "nbFirst", "第一条", QStyle::SP_MediaSkipBackward, "|<"},
    {TfrmProcess::NavigateButton::Prior, "nbPrior", "上一条", QStyle::SP_MediaSeekBackward, "<"},
    {TfrmProcess::NavigateButton::Next, "nbNext", "下一条", QStyle::SP_MediaSeekForward, ">"},
    {TfrmProcess::NavigateButton::Last, "nbLast", "最后一条", QStyle::SP_MediaSkipForward, ">|"},
    {TfrmProcess::NavigateButton::Insert, "nbInsert", "添加", QStyle::SP_FileDialogNewFolder, "+"},
    {TfrmProcess::NavigateButton::Delete, "nbDelete", "删除", QStyle::SP_TrashIcon, "-"},
    {TfrmProcess::NavigateButton::Post, "nbPost", "保存", QStyle::SP_DialogApplyButton, "✓"},
    {TfrmProcess::NavigateButton::Cancel, "nbCancel", "取消", QStyle::SP_DialogCancelButton, "✗"},
};

// Wraps an editor in a titled frame. Adding the editor to the box's layout makes the box its
// parent in place of the tab page, so the two are deleted together.
QGroupBox* fieldBox(QWidget* owner, const char* name, const char* title, QWidget* editor)
{
    auto* box = new QGroupBox(QString::fromUtf8(title), owner);
    box->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addWidget(editor);
    return box;
}

} // namespace

// Before buildFieldTab() has filled the list, value() gives a null pointer instead of failing, and
// updateNavigator() uses the result unchecked. The tab must therefore be built first.
QToolButton* TfrmProcess::navigatorButton(NavigateButton button) const
{
    return navigator_.value(int(button));
}

// Builds the second tab's widgets without connecting them; connectFieldTab() does that afterwards.
// PageControl1 must already hold the first tab, so that this one gets index 1, the number the
// status bar switch tests for.
void TfrmProcess::buildFieldTab()
{
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet2, QStringLiteral(" 设置提取字段 "));

    dbGrid1 = new DataGrid(TabSheet2);
    dbGrid1->setObjectName(QStringLiteral("dbGrid1"));
    dbGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // With in-place editing off, a double click is free to toggle the field's selection, and names
    // are changed through DBEdit1.
    dbGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbGrid1->setColumns({listColumn("DescNeed", "选中", 40), listColumn("DescName", "提取字段名称", 162)});
    // Column 0 is DescNeed, the first in the list above; if the columns are reordered this number
    // must follow. The view does not take ownership of a delegate, so the grid is made its parent.
    dbGrid1->setItemDelegateForColumn(0, new NeedDelegate(dbGrid1));

    SpeedButton1 = new QToolButton(TabSheet2);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("全选"));
    SpeedButton2 = new QToolButton(TabSheet2);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("全消"));
    auto* selectRow = new QHBoxLayout;
    selectRow->addWidget(SpeedButton1);
    selectRow->addWidget(SpeedButton2);
    selectRow->addStretch();

    DBNavigator1 = new QWidget(TabSheet2);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    auto* navigatorRow = new QHBoxLayout(DBNavigator1);
    navigatorRow->setContentsMargins(0, 0, 0, 0);
    navigatorRow->setSpacing(0);
    for (const NavigatorEntry& entry : navigatorEntries) {
        auto* button = new QToolButton(DBNavigator1);
        button->setObjectName(QLatin1String(entry.name));
        button->setToolTip(QString::fromUtf8(entry.hint));
        // A style may lack some standard pictures. The null check falls back to the entry's text,
        // so no button is left blank.
        const QIcon icon = style()->standardIcon(entry.icon);
        if (icon.isNull())
            button->setText(QString::fromUtf8(entry.text));
        else
            button->setIcon(icon);
        button->setFixedSize(26, 24);
        navigatorRow->addWidget(button);
        navigator_.append(button);
    }

    DBEdit1 = new QLineEdit(TabSheet2);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBMemo2 = new QPlainTextEdit(TabSheet2);
    DBMemo2->setObjectName(QStringLiteral("DBMemo2"));
    DBMemo3 = new QPlainTextEdit(TabSheet2);
    DBMemo3->setObjectName(QStringLiteral("DBMemo3"));
    GroupBox1 = fieldBox(TabSheet2, "GroupBox1", "提取字段名称", DBEdit1);
    GroupBox2 = fieldBox(TabSheet2, "GroupBox2", "提取内容起始标识", DBMemo2);
    GroupBox3 = fieldBox(TabSheet2, "GroupBox3", "提取内容截止标识", DBMemo3);

    cbTest = new QCheckBox(QStringLiteral("测试"), TabSheet2);
    cbTest->setObjectName(QStringLiteral("cbTest"));
    Button3 = namedButton(QStringLiteral("Button3"), QStringLiteral("3. 进行提取"), TabSheet2);
    Button5 = namedButton(QStringLiteral("Button5"), QStringLiteral("4. 查看结果EXCEL"), TabSheet2);
    Button4 = namedButton(QStringLiteral("Button4"), QStringLiteral("关闭窗口"), TabSheet2);
    for (QPushButton* b : {Button3, Button5, Button4})
        b->setMinimumHeight(30);

    auto* list = new QVBoxLayout;
    list->addLayout(selectRow);
    // The grid alone has a stretch factor, so it takes the spare height while the select buttons
    // and the navigator keep theirs.
    list->addWidget(dbGrid1, 1);
    list->addWidget(DBNavigator1);

    auto* markers = new QVBoxLayout;
    markers->addWidget(GroupBox1);
    // The two marker boxes share the spare height equally, and the name box above stays one line
    // high.
    markers->addWidget(GroupBox2, 1);
    markers->addWidget(GroupBox3, 1);

    auto* actions = new QHBoxLayout;
    actions->addWidget(cbTest);
    actions->addWidget(Button3);
    actions->addWidget(Button5);
    actions->addStretch();
    actions->addWidget(Button4);

    auto* page = new QGridLayout(TabSheet2);
    page->addLayout(list, 0, 0);
    page->addLayout(markers, 0, 1);
    // Row 1, column 0, one row high and two columns wide: the buttons run under both the list and
    // the markers.
    page->addLayout(actions, 1, 0, 1, 2);
    page->setColumnMinimumWidth(0, scaledWidth(224, this));
    // Width beyond the list's minimum goes to the markers' column.
    page->setColumnStretch(1, 1);

    // The bar belongs to the window, not to the tab page, because buildLayout() places it below
    // the page control.
    StatusBar2 = new QStatusBar(this);
    StatusBar2->setObjectName(QStringLiteral("StatusBar2"));
    StatusBar2->setSizeGripEnabled(false);
    // The window opens on the first tab, so this bar stays hidden until the tab changes.
    StatusBar2->hide();
}

} // namespace orb
