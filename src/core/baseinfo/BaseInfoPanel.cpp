/*
 * Builds the 基础信息 area: a stack of three pages for option lists, captions of user-defined fields
 * and display columns. Bringing a page to the front also calls its openPage, so a page starts from
 * freshly loaded data and not from where the user left it. The option page works on the data
 * module's shared ADOQuery13 and the caption page on ADOQuery14, so each shows what was last
 * opened there. Their click handlers ask the page's right before they change data or open a
 * dialog. installBaseInfoPanel mounts the panel in the main window and ties the menu entries to
 * the show functions.
 */
#include "core/baseinfo/BaseInfoPanel.h"

#include "core/baseinfo/DisplayFieldEditor.h"
#include "core/baseinfo/FieldInfo.h"
#include "core/baseinfo/OptionLists.h"
#include "core/baseinfo/Tfielditem.h"
#include "core/baseinfo/TshowitemForm.h"
#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "core/session/Session.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/MessageBox.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace orb {

namespace {

// The database errors of a page action reach the user the way every other refusal does.
template <typename Action>
void reportingErrors(QWidget* parent, Action&& action)
{
    // A throw abandons the rest of the action, and callers order their steps by that: what must
    // not happen after a failure comes later in the same action. Exceptions not derived from
    // std::exception pass through.
    try {
        action();
    } catch (const std::exception& e) {
        reportError(parent, e);
    }
}

// Narrow literals, so each use has to decode them with QString::fromUtf8; a Latin-1 conversion
// would garble the Chinese text.
const char* const deleteQuestion = "确定要删除当前记录吗";
const char* const deleteCaption = "删除记录";

} // namespace

// --- 分类选项 ------------------------------------------------------------------------------------

OptionItemsPage::OptionItemsPage(TDataModule1& dataModule, PageRight allowed, QWidget* parent)
    : QWidget(parent)
    , dataModule_(dataModule)
    , allowed_(std::move(allowed))
{
    setObjectName(QStringLiteral("Panel_items"));

    TreeView2 = named(new QTreeWidget(this), QStringLiteral("TreeView2"));
    TreeView2->setHeaderHidden(true);
    TreeView2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView2->setFixedWidth(scaledWidth(160, TreeView2));
    // The root is only a heading. The handlers tell a category from it by the parent node, and
    // categoryNode searches one level, so categories have to stay direct children of this item.
    auto* root = new QTreeWidgetItem(TreeView2, {QStringLiteral("选择分类字段")});
    for (const QString& category : optionCategories())
        new QTreeWidgetItem(root, {category});
    TreeView2->expandAll();
    connect(TreeView2, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* node) { TreeView2Click(node); });

    DBGridEh_items = named(new DataGrid(this), QStringLiteral("DBGridEh_items"));
    GridColumn option;
    option.field = QStringLiteral("items");
    option.title = QStringLiteral("选项");
    option.width = 130;
    option.titleButton = false;
    GridColumn remark;
    remark.field = QStringLiteral("remarks");
    remark.title = QStringLiteral("备注");
    remark.width = 200;
    remark.titleButton = false;
    // The grid is bound to ADOQuery13 once; from then on the page changes the list by reopening
    // that dataset and never fills the grid itself.
    DBGridEh_items->setDataModel(&dataModule_.ADOQuery13());
    DBGridEh_items->setColumns({option, remark});
    // A double click takes the same path as 修改, so the checks for the right and for an existing
    // row cover both.
    connect(DBGridEh_items, &QTableView::doubleClicked, this,
            [this] { SpeedButton_itemeditClick(); });

    Edit_item = named(new QLineEdit(this), QStringLiteral("Edit_item"));
    Edit_remark = named(new QLineEdit(this), QStringLiteral("Edit_remark"));
    SpeedButton_itemsave =
        named(new QPushButton(QStringLiteral("保存"), this), QStringLiteral("SpeedButton_itemsave"));
    SpeedButton_itemsave->setToolTip(QStringLiteral("分类选项设置的修改要重进入系统才生效."));
    SpeedButton_itemedit =
        named(new QPushButton(QStringLiteral("修改"), this), QStringLiteral("SpeedButton_itemedit"));
    SpeedButton_itemdelete = named(new QPushButton(QStringLiteral("删除"), this),
                                   QStringLiteral("SpeedButton_itemdelete"));
    connect(SpeedButton_itemsave, &QPushButton::clicked, this,
            &OptionItemsPage::SpeedButton_itemsaveClick);
    connect(SpeedButton_itemedit, &QPushButton::clicked, this,
            &OptionItemsPage::SpeedButton_itemeditClick);
    connect(SpeedButton_itemdelete, &QPushButton::clicked, this,
            &OptionItemsPage::SpeedButton_itemdeleteClick);

    auto* inputs = new QGridLayout;
    inputs->addWidget(new QLabel(QStringLiteral("选项："), this), 0, 0);
    inputs->addWidget(Edit_item, 0, 1);
    inputs->addWidget(new QLabel(QStringLiteral("备注："), this), 1, 0);
    inputs->addWidget(Edit_remark, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(SpeedButton_itemsave);
    buttons->addWidget(SpeedButton_itemedit);
    buttons->addWidget(SpeedButton_itemdelete);
    // The button row spans the label and the input column, and its leading stretch pushes the
    // three buttons to the right edge.
    inputs->addLayout(buttons, 2, 0, 1, 2);

    auto* centre = new QVBoxLayout;
    centre->addWidget(DBGridEh_items, 1);
    centre->addLayout(inputs);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(TreeView2);
    layout->addLayout(centre, 1);
}

void OptionItemsPage::openPage()
{
    // The list starts empty until a category is chosen.
    reportingErrors(this, [this] {
        // The condition matches no row, yet the dataset is open afterwards with the columns of
        // items. The edit and delete handlers therefore find an open but empty dataset and leave
        // it alone.
        dataModule_.ADOQuery13().open(QStringLiteral("SELECT * FROM items WHERE 1 = 0"));
    });
    Edit_item->clear();
    Edit_remark->clear();
}

QString OptionItemsPage::selectedCategory() const
{
    // Having no current node and standing on the root heading both give an empty text, so a caller
    // needs just one isEmpty test to know that no category is chosen.
    const QTreeWidgetItem* node = TreeView2->currentItem();
    if (!node || !node->parent())
        return {};
    return node->text(0).trimmed();
}

// Compares the whole node text, case included and without trimming. An empty tree has no root,
// which ends the loop at once and gives null.
QTreeWidgetItem* OptionItemsPage::categoryNode(const QString& category) const
{
    const QTreeWidgetItem* root = TreeView2->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i) {
        if (root->child(i)->text(0) == category)
            return root->child(i);
    }
    return nullptr;
}

// The category travels as a query parameter, not as part of the SQL text. Database errors leave
// this method, so callers wrap it in reportingErrors.
void OptionItemsPage::listCategory(const QString& category)
{
    dataModule_.ADOQuery13().open(optionRowsSql(), {category});
}

void OptionItemsPage::TreeView2Click(QTreeWidgetItem* node)
{
    // A click on the root heading keeps the current list.
    if (!node || !node->parent())
        return;
    reportingErrors(this, [&] { listCategory(node->text(0).trimmed()); });
}

void OptionItemsPage::SpeedButton_itemsaveClick()
{
    // The option is trimmed before the test, so an entry of blanks counts as empty and is not
    // saved.
    const QString option = Edit_item->text().trimmed();
    const QString category = selectedCategory();
    if (!allowed_() || option.isEmpty() || category.isEmpty())
        return;
    // The connection is a pointer that may be null; in that case the handler returns with the
    // inputs untouched.
    Database* db = dataModule_.ADOConnection1();
    if (!db)
        return;
    reportingErrors(this, [&] {
        // The inputs are cleared only after the insert and the new listing have both succeeded, so
        // after an error the typed text is still there. The focus returns to the option edit,
        // ready for the next entry.
        addOption(*db, category, option, Edit_remark->text());
        listCategory(category);
        Edit_item->clear();
        Edit_remark->clear();
        Edit_item->setFocus();
    });
}

void OptionItemsPage::SpeedButton_itemeditClick()
{
    Dataset& items = dataModule_.ADOQuery13();
    if (!allowed_() || !items.isOpen() || items.isEmpty())
        return;
    // The dialog gets the shared dataset itself rather than a copy of the row, and exec blocks
    // here until it closes, so the local form outlives its use.
    TshowitemForm form(items, window());
    form.exec();
}

void OptionItemsPage::SpeedButton_itemdeleteClick()
{
    if (!allowed_())
        return;
    if (!MessageBox::askYesNo(this, QString::fromUtf8(deleteQuestion),
                              QString::fromUtf8(deleteCaption), MessageBox::Icon::Warning))
        return;
    // remove() needs an open dataset with a row; with no category listed, a confirmed question
    // changes nothing.
    Dataset& items = dataModule_.ADOQuery13();
    if (items.isOpen() && !items.isEmpty())
        items.remove();
}

// --- 自定义字段 ----------------------------------------------------------------------------------

FieldCaptionPage::FieldCaptionPage(TDataModule1& dataModule, PageRight allowed, QWidget* parent)
    : QWidget(parent)
    , dataModule_(dataModule)
    , allowed_(std::move(allowed))
{
    setObjectName(QStringLiteral("Panel_fieldinfo"));

    Label_fieldtitle =
        named(new QLabel(QStringLiteral("自定义字段设置"), this), QStringLiteral("Label_fieldtitle"));
    QFont titleFont = Label_fieldtitle->font();
    titleFont.setBold(true);
    Label_fieldtitle->setFont(titleFont);
    SpeedButton_fieldsave = named(new QPushButton(QStringLiteral("保存"), this),
                                  QStringLiteral("SpeedButton_fieldsave"));
    SpeedButton_fieldsave->setToolTip(QStringLiteral("自定义字段设置的修改要重进入系统才生效."));
    connect(SpeedButton_fieldsave, &QPushButton::clicked, this,
            &FieldCaptionPage::SpeedButton_fieldsaveClick);

    PageControl_field = named(new QTabWidget(this), QStringLiteral("PageControl_field"));
    // Each caption group becomes one tab, and its prefix forms the object names of the tab and the
    // heading and selects the columns shown there.
    for (const CaptionGroup& group : captionGroups()) {
        auto* tab = named(new QWidget(PageControl_field), QStringLiteral("TabSheet_") + group.prefix);
        auto* grid = new QGridLayout(tab);
        auto* heading = named(new QLabel(group.title, tab), QStringLiteral("Label_") + group.prefix);
        grid->addWidget(heading, 0, 0, 1, 3);
        // Row 0 holds the heading, so fields start at row 1. After the loop, row is the first
        // unused one: five fields fill rows 1 to 5, and row 6 takes the spare height.
        int row = 1;
        for (const QString& column : captionColumnsOf(group.prefix)) {
            // The label drops the first character of the column name: a column called x3 would
            // read 自定义字段3：.
            auto* label = new QLabel(
                QStringLiteral("自定义字段%1：").arg(column.mid(1)), tab);
            auto* edit = named(new QLineEdit(tab), QStringLiteral("Edit_") + column);
            edit->setMinimumWidth(scaledWidth(200, edit));
            auto* button = named(new QPushButton(QStringLiteral("..."), tab),
                                 QStringLiteral("SpeedButton_") + column);
            const int tag = valueListTag(column);
            button->setProperty("Tag", tag);
            button->setFixedWidth(28);
            // The tag is captured by value, because the loop variable is gone by the time the
            // button is clicked.
            connect(button, &QPushButton::clicked, this, [this, tag] { valueListClick(tag); });
            grid->addWidget(label, row, 0);
            grid->addWidget(edit, row, 1);
            grid->addWidget(button, row, 2);
            // openPage and the save handler look up every name of captionColumns() here and use
            // the result without a null test. The columns of all groups together must therefore
            // cover that whole list.
            edits_.insert(column, edit);
            buttons_.insert(column, button);
            ++row;
        }
        grid->setRowStretch(row, 1);
        grid->setColumnStretch(3, 1);
        PageControl_field->addTab(tab, group.tab);
    }

    auto* head = new QHBoxLayout;
    head->addWidget(Label_fieldtitle);
    head->addStretch(1);
    head->addWidget(SpeedButton_fieldsave);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(head);
    layout->addWidget(PageControl_field, 1);
}

QLineEdit* FieldCaptionPage::captionEdit(const QString& column) const
{
    // QHash::value gives null for an unknown column, so a caller with an unchecked name has to
    // test the result.
    return edits_.value(column);
}

QPushButton* FieldCaptionPage::valueListButton(const QString& column) const
{
    return buttons_.value(column);
}

void FieldCaptionPage::openPage()
{
    PageControl_field->setCurrentIndex(0);
    reportingErrors(this, [this] {
        Dataset& captions = dataModule_.ADOQuery14();
        // One row carries all captions, one column per field. Ordering by id keeps it predictable
        // which row comes first if the table holds several.
        captions.open(QStringLiteral("SELECT * FROM fieldinfo ORDER BY id"));
        for (const QString& column : captionColumns()) {
            // With an empty table each edit is cleared and no field is read. If the query throws,
            // the loop is never reached and the edits keep their earlier text.
            edits_.value(column)->setText(
                captions.isEmpty() ? QString() : captions.field(column).toString().trimmed());
        }
    });
}

void FieldCaptionPage::SpeedButton_fieldsaveClick()
{
    Database* db = dataModule_.ADOConnection1();
    if (!db || !allowed_())
        return;
    // Collects the edits of all tabs, not just the one in front. Empty texts are inserted as well,
    // so the map has an entry for every caption column.
    UserCaptions captions;
    for (const QString& column : captionColumns())
        captions.insert(column, edits_.value(column)->text().trimmed());
    reportingErrors(this, [&] {
        // An error while saving or rereading skips the confirmation, so the message appears only
        // once both have succeeded.
        saveUserCaptions(*db, captions);
        // The value-list dialog shows the captions as saved.
        dataModule_.ADOQuery14().open(QStringLiteral("SELECT * FROM fieldinfo ORDER BY id"));
        MessageBox::information(this, QStringLiteral("已保存了最新的自定义字段设置。"));
    });
}

void FieldCaptionPage::valueListClick(int tag)
{
    // The right is asked before the dialog opens, so a user without it cannot even view the value
    // list from here.
    if (!allowed_())
        return;
    Tfielditem dialog(dataModule_, tag, window());
    dialog.exec();
}

// --- The panel -----------------------------------------------------------------------------------

BaseInfoPanel::BaseInfoPanel(TDataModule1& dataModule, const Session& session, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel_baseinfo"));
    // Makes the check for one named right. The session is held by reference and asked at every
    // call, so a page built before the login still gets the current answer. The name is kept as a
    // bare pointer, which is fine for string literals because they live as long as the program.
    auto right = [&session](const char* name) {
        return [&session, name] { return session.hasRight(QLatin1String(name)); };
    };
    pages_ = named(new QStackedWidget(this), QStringLiteral("Notebook_baseinfo"));
    optionPage_ = new OptionItemsPage(dataModule, right("d1"), pages_);
    fieldPage_ = new FieldCaptionPage(dataModule, right("d2"), pages_);
    // The column page receives a function instead of the connection, so the pointer is fetched
    // when needed and not fixed at construction time.
    columnPage_ = new DisplayFieldEditor([&dataModule] { return dataModule.ADOConnection1(); },
                                         right("d3"), pages_);
    // The first widget added to a stack becomes its current page, so the option page is in front
    // from the start, but its list is loaded only by showOptionPage.
    pages_->addWidget(optionPage_);
    pages_->addWidget(fieldPage_);
    pages_->addWidget(columnPage_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages_);
}

QWidget* BaseInfoPanel::pageInFront() const
{
    return pages_->currentWidget();
}

void BaseInfoPanel::openArea()
{
    // Opens the tree again in case the user had collapsed it; the page's own openPage does not do
    // this.
    optionPage_->TreeView2->expandAll();
    showOptionPage();
}

void BaseInfoPanel::showOptionPage()
{
    // The page is brought forward before it loads, so an error box from openPage appears over the
    // page it concerns.
    pages_->setCurrentWidget(optionPage_);
    optionPage_->openPage();
}

void BaseInfoPanel::showFieldPage()
{
    // Coming back to this page rereads the captions, so edits that were not saved are replaced by
    // the stored texts.
    pages_->setCurrentWidget(fieldPage_);
    fieldPage_->openPage();
}

void BaseInfoPanel::showColumnPage()
{
    pages_->setCurrentWidget(columnPage_);
    columnPage_->openPage();
}

BaseInfoPanel* installBaseInfoPanel(Tmain& main, AppContext& context)
{
    // The panel keeps references to the context's data module and session, so both must outlive
    // it.
    auto* panel = new BaseInfoPanel(context.dataModule1(), context.session(), main.moduleHost(QStringLiteral("ScrollBox43")));
    main.mountModule(QStringLiteral("ScrollBox43"), panel);
    // The menu entries call the show functions directly and skip openArea, so they leave the
    // tree's expansion as the user set it.
    main.connectEntry(QStringLiteral("SpeedButton_d1"), panel, [panel] { panel->showOptionPage(); });
    main.connectEntry(QStringLiteral("SpeedButton_d2"), panel, [panel] { panel->showFieldPage(); });
    main.connectEntry(QStringLiteral("SpeedButton_d3"), panel, [panel] { panel->showColumnPage(); });
    // Once the 基础信息 group button has shown the panel, it starts on an empty option list. As
    // a step of the opening it runs only after the connection probe passed.
    main.navigator().hooks(QStringLiteral("ScrollBox43"))
        .addOpened<BaseInfoPanel>(panel, [](BaseInfoPanel& area) { area.openArea(); });
    return panel;
}

} // namespace orb
