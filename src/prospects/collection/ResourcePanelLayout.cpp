// Building the resource library's controls; the handlers are in ResourcePanel.cpp.
#include "prospects/collection/ResourcePanel.h"

#include "core/baseinfo/DisplayGrid.h"
#include "core/data/AppContext.h"
#include "core/session/ListRegistry.h"
#include "platform/BrowserPane.h"
#include "platform/Clock.h"
#include "platform/db/Dataset.h"
#include "platform/db/TruthValue.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Colours.h"
#include "platform/ui/DateButton.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/SearchRows.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

namespace {

// A source made today: 9371591 ($8EFFC7), light green.
constexpr int createdTodayColour = 9371591;

} // namespace

// Creates the button bar and the four pages, then registers the lists that fill the combo boxes.
// The registration has to come last, because buildListPage and buildDetailPage are what set the
// combo box members. The handlers are connected afterwards by the constructor.
void ResourcePanel::buildForm()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 2, 4, 4);
    root->setSpacing(2);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel_sources"));
    auto* buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(4);
    buttons->addWidget(makeBarButton(SpeedButton16, "SpeedButton16", "添加", bar));
    buttons->addWidget(makeBarButton(SpeedButton17, "SpeedButton17", "保存", bar));
    buttons->addWidget(makeBarButton(SpeedButton20, "SpeedButton20", "浏览", bar));
    buttons->addWidget(makeBarButton(SpeedButton18, "SpeedButton18", "删除", bar));
    // Created although hidden, because connectHandlers connects its clicked signal and needs a
    // real button.
    makeBarButton(SpeedButton22, "SpeedButton22", "搜索", bar)->hide();
    buttons->addStretch(1);
    root->addWidget(bar);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    styleConsoleTabs(PageControl1);
    // The order of the addTab calls gives the page numbers that ResourcePage names: list 0, detail
    // 1, browse 2, online 3. Moving a tab means changing that enum too.
    PageControl1->addTab(buildListPage(), QStringLiteral("  资源库列表  "));
    PageControl1->addTab(buildDetailPage(), QStringLiteral(" 详细信息 "));
    WebBrowser1 = named(BrowserPane::create(), QStringLiteral("WebBrowser1"));
    PageControl1->addTab(WebBrowser1, QStringLiteral(" 浏览资源库  "));
    WebBrowser7 = named(BrowserPane::create(), QStringLiteral("WebBrowser7"));
    PageControl1->addTab(WebBrowser7, QStringLiteral("  在线资源库  "));
    // The stretch factor gives the tabs the height that the button bar leaves over.
    root->addWidget(PageControl1, 1);

    // The search panel and the detail page share the sources for calling and type, so both offer
    // the same entries. The area differs: the search offers distinct source areas, the detail page
    // the regions.
    ListRegistry& lists = context_.lists();
    const ListSource callings = ListSource::options(QStringLiteral("相关行业"));
    const ListSource types = ListSource::options(QStringLiteral("资源库分类"));
    lists.add(callings, ComboBox12);
    lists.add(ListSource::distinctValues(DistinctValues::SourceArea), ComboBox13);
    lists.add(types, ComboBox14);
    lists.add(ListSource::reps(), ComboBox102);
    lists.add(types, ComboBox4);
    lists.add(ListSource::regions(), ComboBox2);
    lists.add(callings, ComboBox3);
    lists.add(ListSource::reps(), ComboBox8);
}

// The page is created without a parent; addTab in buildForm takes ownership of it.
QWidget* ResourcePanel::buildListPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 4, 0, 0);
    auto* box = new QGroupBox(QStringLiteral("  搜索条件  "), page);
    box->setObjectName(QStringLiteral("GroupBox_sources"));
    SearchRows rows(box);
    rows.edit("资源库名称：", Edit4, "Edit4");
    rows.list("相关行业：", ComboBox12, "ComboBox12");
    rows.list("相关地区：", ComboBox13, "ComboBox13");
    rows.list("类  型：", ComboBox14, "ComboBox14");
    // The caption is kept in a member, unlike those of the other rows, because
    // installResourcePanel shows or hides it together with its list.
    rows.captionedList(Label483, "Label483", "销售代表：", ComboBox102, "ComboBox102");
    // These choices are fixed in the code, so the box gets them here and is not registered with
    // the ListRegistry.
    rows.list("权限：", ComboBox191, "ComboBox191", ResourceLibrary::accessChoices());

    DBGridEh3 = new DataGrid(page);
    DBGridEh3->setObjectName(QStringLiteral("DBGridEh3"));
    const auto col = fixedColumn;
    GridColumn number = rowNumberColumn(QStringLiteral("sourceID"));
    number.title = QStringLiteral("序号");
    number.width = 40;
    // The two footers read as one: the fixed text stands under the number column and the count
    // beside it under the title.
    number.footer = GridFooter::fixedText(QStringLiteral("记录数："));
    GridColumn title = col("title", "标题", 150);
    title.footer = GridFooter::count();
    // The first name in each column is a field of the source table, which the list statements
    // deliver through SELECT *.
    DBGridEh3->setColumns({number, title, col("description", "描述", 200),
                           col("type", "类型", 80), col("setman", "创建人", 60),
                           col("setdate", "创建日期", 80), col("area", "相关地区", 80),
                           col("calling", "相关行业", 80), col("website", "网址", 150),
                           col("collectman", "收集人", 60)});
    applyConsoleGridLook(*DBGridEh3);
    // The two frozen columns are the row number and the title, so changing the order of the first
    // columns changes what stays in view.
    DBGridEh3->setFrozenColumns(2);
    // The styler is called for single cells but looks only at the row's setdate, so all cells of a
    // row get the same background. A model that is not a Dataset makes the cast null and leaves
    // the cell unstyled.
    DBGridEh3->setCellStyler([](const CellContext& cell, CellStyle& style) {
        const auto* sources = qobject_cast<const Dataset*>(cell.model);
        if (!sources || sources->isEmpty())
            return;
        // The current day is asked for at each call, so the marking follows a change of date on
        // repainting. The colour is stored in BGR order: 142 * 65536 + 255 * 256 + 199 = 9371591,
        // that is blue 142, green 255, red 199.
        if (toDate(sources->fieldValue(cell.sourceRow, QStringLiteral("setdate")))
            == Clock::today())
            style.background = colourFromBgr(createdTodayColour);
    });

    auto* line = new QHBoxLayout;
    // The search box keeps its own width and the grid takes the rest.
    line->addWidget(box);
    line->addWidget(DBGridEh3, 1);
    column->addLayout(line, 1);
    return page;
}

// Rows appear in the order of the calls below. The two stretches keep the form in the upper left
// corner when the page grows.
QWidget* ResourcePanel::buildDetailPage()
{
    auto* page = new QWidget;
    auto* outer = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    outer->addLayout(row);
    outer->addStretch(1);
    auto* form = new QFormLayout;
    row->addLayout(form);
    row->addStretch(1);
    const int width = scaledWidth(260, page);
    // The member is taken by reference to the pointer, so the call sets the panel's own field.
    // Captions are decoded as UTF-8 because they hold Chinese text; the object names are plain
    // ASCII.
    auto edit = [&](const char* caption, QLineEdit*& member, const char* name) {
        makeNamed(member, QLatin1String(name), page)->setFixedWidth(width);
        form->addRow(QString::fromUtf8(caption), member);
    };
    // Returns the new box so that a caller can go on to fill or disable it in the same statement.
    auto combo = [&](const char* caption, QComboBox*& member, const char* name) {
        member = namedComboBox(QLatin1String(name), page);
        member->setFixedWidth(width);
        form->addRow(QString::fromUtf8(caption), member);
        return member;
    };
    edit("资源库名称：", Edit1, "Edit1");
    edit("网  址：", Edit2, "Edit2");
    combo("类  型：", ComboBox4, "ComboBox4");
    combo("权  限：", ComboBox190, "ComboBox190")->addItems(ResourceLibrary::accessChoices());
    combo("相关地区：", ComboBox2, "ComboBox2");
    combo("相关行业：", ComboBox3, "ComboBox3");
    // The user cannot change the creator, but the box is still read on saving: SpeedButton16Click
    // puts the current rep into it and showCurrentSource the stored name.
    combo("创建人：", ComboBox1, "ComboBox1")->setEnabled(false);
    // One call creates both the text field Edit13 and the button DateTimePicker1; the returned
    // widget holds them as one form row.
    QWidget* date = dateField(Edit13, QStringLiteral("Edit13"), DateTimePicker1,
                              QStringLiteral("DateTimePicker1"), page);
    date->setFixedWidth(width);
    form->addRow(QStringLiteral("创建日期："), date);
    makeNamed(Memo1, QStringLiteral("Memo1"), page)->setFixedSize(scaledWidth(420, page), 100);
    form->addRow(QStringLiteral("描  述："), Memo1);
    // The user-defined fields: each caption (z1 … z3) with its colon, hidden with its field
    // while the caption is empty.
    const std::tuple<QLabel**, const char*, QComboBox**, const char*> fields[] = {
        {&Label23, "Label23", &ComboBox5, "ComboBox5"},
        {&Label22, "Label22", &ComboBox6, "ComboBox6"},
        {&Label24, "Label24", &ComboBox7, "ComboBox7"}};
    // The table holds addresses of the members, not their values, since the pointers are still
    // null here and the loop is what sets them.
    for (const auto& [label, labelName, box, boxName] : fields) {
        makeNamed(*label, QLatin1String(labelName), page);
        auto* colon = new QLabel(QStringLiteral("："), page);
        // Kept in row order, because loginStep passes the colons along with the labels and boxes,
        // matched by position.
        fieldColons_.append(colon);
        QWidget* caption = captionPair(*label, colon, page);
        *box = namedComboBox(QLatin1String(boxName), page);
        (*box)->setFixedWidth(width);
        form->addRow(caption, *box);
        // Hidden from the start, so no row without a caption shows before a login has supplied the
        // captions.
        caption->hide();
        (*box)->hide();
    }
    // Starts disabled; opened enables it in the personal view when choosesCollector allows it.
    combo("转给收集人：", ComboBox8, "ComboBox8")->setEnabled(false);
    return page;
}

} // namespace orb
