// Building the product panel's controls; the handlers are in ProductPanel.cpp.
#include "orders/products/ProductPanel.h"

#include "core/baseinfo/DisplayGrid.h"
#include "core/data/AppContext.h"
#include "core/session/ListRegistry.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/NumberInput.h"
#include "platform/ui/SearchRows.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

// Builds the button bar and the two pages, then registers the category boxes. The registration has
// to come last, since ComboBox277 is created by buildListPage and ComboBox281 by buildDetailPage.
void ProductPanel::buildForm()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 2, 4, 4);
    root->setSpacing(2);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel_products"));
    auto* buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(4);
    buttons->addWidget(makeBarButton(SpeedButton322, "SpeedButton322", "添加", bar));
    buttons->addWidget(makeBarButton(SpeedButton323, "SpeedButton323", "保存", bar));
    buttons->addWidget(makeBarButton(SpeedButton324, "SpeedButton324", "删除 ", bar));
    // The button stays hidden but must exist, because connectHandlers connects its clicked signal.
    makeBarButton(SpeedButton325, "SpeedButton325", "查询", bar)->hide();
    buttons->addStretch(1);
    root->addWidget(bar);

    PageControl22 = new QTabWidget(this);
    PageControl22->setObjectName(QStringLiteral("PageControl22"));
    styleConsoleTabs(PageControl22);
    // The list page has to be added first: PageControl22Change takes index 0 for the list. addTab
    // also gives the page, created without a parent, its owner.
    PageControl22->addTab(buildListPage(), QStringLiteral(" 产品列表  "));
    PageControl22->addTab(buildDetailPage(), QStringLiteral("  产品具体信息  "));
    root->addWidget(PageControl22, 1);

    ListRegistry& lists = context_.lists();
    // One source serves both boxes, so the filter and the detail field offer the same categories.
    const ListSource types = ListSource::options(QStringLiteral("产品分类"));
    lists.add(types, ComboBox277);
    lists.add(types, ComboBox281);
}

QWidget* ProductPanel::buildListPage()
{
    TabSheet90 = new QWidget;
    TabSheet90->setObjectName(QStringLiteral("TabSheet90"));
    auto* column = new QVBoxLayout(TabSheet90);
    column->setContentsMargins(0, 4, 0, 0);
    auto* search = new QGroupBox(QStringLiteral("搜索"), TabSheet90);
    search->setObjectName(QStringLiteral("GroupBox_products"));
    auto* row = new QHBoxLayout(search);
    // Gives a control its own small form layout, so that the caption stays beside it while the
    // pairs line up in one row. The width is passed unscaled and adjusted to the control's font
    // here.
    auto pair = [&](const char* caption, QWidget* control, int width) {
        auto* form = new QFormLayout;
        form->addRow(QString::fromUtf8(caption), control);
        control->setFixedWidth(scaledWidth(width, control));
        row->addLayout(form);
    };
    // Being editable is what gives this box the line edit that connectHandlers connects to;
    // without it lineEdit() would be null.
    makeNamed(ComboBox277, "ComboBox277", search)->setEditable(true);
    pair("产品分类：", ComboBox277, 120);
    pair("产品名：", makeNamed(Edit162, "Edit162", search), 120);
    makeNamed(ComboBox278, "ComboBox278", search);
    // A fixed list: a typed item would name no column.
    ComboBox278->addItem(QString());
    // The chosen text itself goes into ProductSearch::item, so the entries must be exactly those
    // of queryItems(). For the empty entry above them ProductCatalogue::itemColumn gives no
    // column.
    ComboBox278->addItems(ProductCatalogue::queryItems());
    pair("自定查询项：", ComboBox278, 90);
    pair("内容：", makeNamed(Edit158, "Edit158", search), 120);
    row->addStretch(1);
    column->addWidget(search);

    DBGridEh60 = new DataGrid(TabSheet90);
    DBGridEh60->setObjectName(QStringLiteral("DBGridEh60"));
    const auto col = fixedColumn;
    GridColumn number = rowNumberColumn(QStringLiteral("productID"));
    number.title = QStringLiteral("序号");
    number.width = 40;
    // The field names must exist in both statements that feed this grid, the filtered query and
    // the plain SELECT after an insert. SpeedButton323Click writes stored values back under the
    // same names, so a rename has to be made there too.
    DBGridEh60->setColumns({number, col("productname", "产品名", 150),
                            col("producttype", "分类", 80), col("productgg", "规格", 100),
                            col("productunit", "单位", 55), col("sellprice", "销售价格", 63),
                            col("baseprice", "成本价格", 63), col("leftmoney", "利润", 63),
                            col("moneykind", "币种", 55), col("remark", "说明", 300)});
    applyConsoleGridLook(*DBGridEh60);
    // The row number and the product name stay in view while the other columns scroll sideways.
    DBGridEh60->setFrozenColumns(2);
    column->addWidget(DBGridEh60, 1);
    return TabSheet90;
}

QWidget* ProductPanel::buildDetailPage()
{
    TabSheet91 = new QWidget;
    TabSheet91->setObjectName(QStringLiteral("TabSheet91"));
    auto* page = new QVBoxLayout(TabSheet91);
    auto* outer = new QHBoxLayout;
    page->addLayout(outer);
    page->addStretch(1);
    auto* form = new QFormLayout;
    outer->addLayout(form);
    outer->addStretch(1);
    // Takes the member pointer by reference, so that makeNamed can store the new edit in it, and
    // returns it so that the caller can go on with attachNumberInput or setReadOnly.
    auto line = [&](const char* caption, QLineEdit*& member, const char* name) {
        makeNamed(member, name, TabSheet91)->setFixedWidth(scaledWidth(260, TabSheet91));
        form->addRow(QString::fromUtf8(caption), member);
        return member;
    };
    line("产品名：", Edit159, "Edit159");
    // Editable, so that a category outside the list can be typed. setEditText, which fills this
    // box from the current row, has no effect on a box that is not editable.
    makeNamed(ComboBox281, "ComboBox281", TabSheet91)->setEditable(true);
    ComboBox281->setFixedWidth(scaledWidth(260, ComboBox281));
    form->addRow(QStringLiteral("产品分类："), ComboBox281);
    line("规格：", Edit160, "Edit160");
    line("单位：", Edit163, "Edit163");
    attachNumberInput(line("销售价格：", Edit164, "Edit164"));
    attachNumberInput(line("成本价格：", Edit165, "Edit165"));
    // Editable for the same reason as the category: a stored currency that is not in currencies()
    // can still be shown and saved back.
    makeNamed(ComboBox282, "ComboBox282", TabSheet91)->setEditable(true);
    ComboBox282->addItems(ProductCatalogue::currencies());
    ComboBox282->setFixedWidth(scaledWidth(260, ComboBox282));
    form->addRow(QStringLiteral("币种："), ComboBox282);
    makeNamed(Memo8, "Memo8", TabSheet91)->setFixedSize(scaledWidth(420, TabSheet91), 120);
    Memo8->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    form->addRow(QStringLiteral("产品说明："), Memo8);
    // Read-only because detailFields does not collect it; a typed profit would be lost on saving.
    line("利润：", Edit166, "Edit166")->setReadOnly(true);
    return TabSheet91;
}

} // namespace orb
