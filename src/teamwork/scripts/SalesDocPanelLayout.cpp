// Building the sales document panel's controls; the handlers are in SalesDocPanel.cpp.
#include "teamwork/scripts/SalesDocPanel.h"

#include "core/baseinfo/DisplayGrid.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/SearchRows.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

// Creates the controls and stores them in the panel's members, but connects no signals. The list
// page becomes tab 0 and the editor page tab 1, so code that switches by index depends on the
// order of the two addTab calls.
void SalesDocPanel::buildForm()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 2, 4, 4);
    root->setSpacing(2);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel_productinfo"));
    auto* buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(4);
    buttons->addWidget(makeBarButton(SpeedButton83, "SpeedButton83", "添加", bar));
    buttons->addWidget(makeBarButton(SpeedButton84, "SpeedButton84", "保存", bar));
    buttons->addWidget(makeBarButton(SpeedButton85, "SpeedButton85", "删除 ", bar));
    buttons->addWidget(makeBarButton(SpeedButton91, "SpeedButton91", "浏览", bar));
    // The stretch takes the spare width and keeps the buttons together at the left.
    buttons->addStretch(1);
    root->addWidget(bar);

    PageControl8 = named(new QTabWidget(this), QStringLiteral("PageControl8"));
    styleConsoleTabs(PageControl8);
    PageControl8->addTab(buildListPage(), QStringLiteral("  销售文档列表  "));
    PageControl8->addTab(buildEditorPage(), QStringLiteral("  销售文档信息  "));
    root->addWidget(PageControl8, 1);
}

// The page starts without a parent; addTab in buildForm gives it one, and with it an owner. The
// grid and the search box have the page as parent and go with it.
QWidget* SalesDocPanel::buildListPage()
{
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 4, 0, 0);

    DBGridEh10 = named(new DataGrid(page), QStringLiteral("DBGridEh10"));
    GridColumn number = rowNumberColumn(QStringLiteral("productID"));
    number.alignment = Qt::AlignCenter;
    number.background = QColor(0xF0, 0xF0, 0xFF);
    // The caption stands in the footer of the first column and the count in that of the title
    // column, so the two read together as one total.
    number.footer = GridFooter::fixedText(QStringLiteral("记录数："));
    GridColumn title = fixedColumn("title", "标题", 200);
    title.footer = GridFooter::count();
    // The first argument is the field name, which has to be one of the columns that
    // SalesDocService::list selects.
    DBGridEh10->setColumns({number, title, fixedColumn("remarks", "说明", 250),
                            fixedColumn("sort", "类型", 90),
                            fixedColumn("powertype", "使用权限", 64),
                            fixedColumn("setdate", "创建日期", 90),
                            fixedColumn("root", "目录/网址", 150), fixedColumn("xsdb", "用户", 78)});
    applyConsoleGridLook(*DBGridEh10);
    // The row number and the title stay in view while the other columns scroll sideways.
    DBGridEh10->setFrozenColumns(2);
    row->addWidget(DBGridEh10, 1);

    auto* box = new QGroupBox(QStringLiteral("搜索"), page);
    box->setObjectName(QStringLiteral("GroupBox_productinfo"));
    SearchRows rows(box);
    rows.edit("内容：", Edit36, "Edit36");
    rows.list("类  型：", ComboBox70, "ComboBox70");
    // A fixed list: a typed item would name no column.
    ComboBox71 = namedComboBox(QStringLiteral("ComboBox71"), box, false);
    rows.form()->addRow(QStringLiteral("自定查询项："), ComboBox71);
    // These are the texts stored in powertype, and the list searches for them as they stand, so a
    // changed wording here would no longer find saved rows.
    rows.list("权限：", ComboBox183, "ComboBox183",
              {QStringLiteral("自用"), QStringLiteral("共享")});
    rows.captionedList(Label635, "Label635", "用户：", ComboBox197, "ComboBox197");
    box->setFixedWidth(240);
    auto* side = new QVBoxLayout;
    side->addWidget(box);
    side->addStretch(1);
    row->addLayout(side);
    return page;
}

QWidget* SalesDocPanel::buildEditorPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    int line = 0;
    // line is captured by reference, so each call moves on one row. The seven single calls use
    // rows 0 to 6 and the loop below uses rows 7 to 9, which leaves line at 10.
    const auto addLine = [&](QWidget* caption, QWidget* field) {
        grid->addWidget(caption, line, 0, Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(field, line, 1);
        ++line;
    };
    const auto caption = [page](const char* text) { return captionLabel(QString::fromUtf8(text), page); };

    Edit37 = namedLineEdit(QStringLiteral("Edit37"), page);
    addLine(caption("文档标题："), Edit37);
    Edit38 = namedLineEdit(QStringLiteral("Edit38"), page);
    SpeedButton242 = namedToolButton(QStringLiteral("SpeedButton242"), QStringLiteral("..."), page);
    addLine(caption("存放目录/网址："), fieldWithButton(Edit38, SpeedButton242, page));
    ComboBox73 = namedComboBox(QStringLiteral("ComboBox73"), page);
    addLine(caption("类  型："), ComboBox73);
    // Display only: the owner is the rep who added the document.
    ComboBox72 = namedComboBox(QStringLiteral("ComboBox72"), page);
    ComboBox72->setEnabled(false);
    addLine(caption("创建人："), ComboBox72);
    Edit47 = namedLineEdit(QStringLiteral("Edit47"), page);
    // Typing is off, so the text changes only through code; the date picker shares the row.
    Edit47->setReadOnly(true);
    addLine(caption("创建日期："),
            fieldWithButton(Edit47, popupDateEdit(DateTimePicker4, QStringLiteral("DateTimePicker4"), page),
                            page));
    ComboBox172 = namedComboBox(QStringLiteral("ComboBox172"), page);
    ComboBox172->addItems({QStringLiteral("自用"), QStringLiteral("共享")});
    addLine(caption("使用权限："), ComboBox172);
    makeNamed(Memo11, QStringLiteral("Memo11"), page);
    Memo11->setMaximumHeight(120);
    addLine(caption("描  述："), Memo11);
    // The table holds the addresses of the members, because the loop has to set the members
    // themselves. Only the colon gets its text here. The numbers do not run in step: Label258 goes
    // with ComboBox74 and Label257 with ComboBox75.
    for (auto [label, labelName, colon, colonName, box, boxName] :
         {std::tuple{&Label258, "Label258", &Label473, "Label473", &ComboBox74, "ComboBox74"},
          std::tuple{&Label257, "Label257", &Label474, "Label474", &ComboBox75, "ComboBox75"},
          std::tuple{&Label259, "Label259", &Label475, "Label475", &ComboBox76, "ComboBox76"}}) {
        makeNamed(*label, QLatin1String(labelName), page);
        makeNamed(*colon, QLatin1String(colonName), page)->setText(QStringLiteral("："));
        *box = namedComboBox(QLatin1String(boxName), page);
        addLine(captionPair(*label, *colon, page), *box);
    }
    // A braced list needs one element type, and line edits and combo boxes are different classes,
    // so each pointer is cast to QWidget*.
    for (QWidget* field : {static_cast<QWidget*>(Edit37), static_cast<QWidget*>(ComboBox73),
                           static_cast<QWidget*>(ComboBox72), static_cast<QWidget*>(ComboBox172),
                           static_cast<QWidget*>(ComboBox74), static_cast<QWidget*>(ComboBox75),
                           static_cast<QWidget*>(ComboBox76)})
        field->setMaximumWidth(360);
    // Column 2 holds nothing and takes the spare width.
    grid->setColumnStretch(2, 1);
    // line is now the first unused row, and the stretch there pushes the fields to the top.
    grid->setRowStretch(line, 1);
    return page;
}

} // namespace orb
