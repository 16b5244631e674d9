#include "core/handover/FlowRulesPanel.h"

#include "core/baseinfo/OptionLists.h"
#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "core/session/ListRegistry.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/MessageBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

namespace {

const QString kAll = QStringLiteral("全部");
const QString kOther = QStringLiteral("其他");

// What each tab shows: its caption, the title above its list, the list's grid and the captions
// and widths of its columns (0: the grid's default width).
struct TabText {
    const char* caption;
    const char* title;
    const char* grid;
    const char* from;
    int fromWidth;
    const char* value;
    int valueWidth;
    const char* target;
    int targetWidth;
};

const TabText tabTexts[FlowRulesPanel::tabCount] = {
    {"资源库流转", "资源库 创建人-->收集人 流转规则", "DBGridEh25", "创建人", 0, "类型", 150,
     "收集人", 0},
    {"原始资料流转", "原始资料 收集人-->开发人 流转规则", "DBGridEh26", "收集人", 0, "地区", 0,
     "开发人", 0},
    {"客户线索流转", "客户 开发人-->跟踪人 流转规则", "DBGridEh27", "开发人", 78, "项内容", 70,
     "正在跟进人", 78},
    {"销售商机流转", "商机 创建人-->销售人 流转规则", "DBGridEh28", "创建人", 80, "地区", 100,
     "正在销售人", 0},
    {"订单流转", "订单 创建人-->跟踪人 流转规则", "DBGridEh29", "创建人", 100, "地区", 100,
     "正在跟踪人", 0},
};

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

QString listSql(HandoverKind kind)
{
    // Key order, so that the list shows the rules in the order the round robin walks them.
    return QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(Handover::tables(kind).rules);
}

GridColumn column(const QString& field, const QString& title, int width)
{
    GridColumn c;
    c.field = field;
    c.title = title;
    if (width > 0)
        c.width = width;
    return c;
}

QToolButton* button(QWidget* parent, const QString& name, const QString& caption)
{
    QToolButton* b = namedToolButton(name, caption, parent);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

QComboBox* comboBox(QWidget* parent, const QString& name, bool editable)
{
    auto* c = named(new QComboBox(parent), name);
    c->setEditable(editable);
    c->setMinimumWidth(scaledWidth(120, c));
    return c;
}

// Fills a drop-down under a blocker (filling is not a user's choice), each text once.
void fill(QComboBox* box, const QStringList& items)
{
    const QSignalBlocker blocker(box);
    box->clear();
    QStringList seen;
    for (const QString& item : items) {
        if (seen.contains(item))
            continue;
        seen.append(item);
        box->addItem(item);
    }
    box->setCurrentIndex(-1);
    if (box->isEditable())
        box->setEditText(QString());
}

QStringList repsOf(Database& db, const BoundSql& query)
{
    QueryRows q = db.query(query.sql, query.params);
    QStringList reps;
    while (q.next()) {
        const QString rep = q.value(0).toString().trimmed();
        if (!rep.isEmpty())
            reps.append(rep);
    }
    return reps;
}

void setText(QComboBox* box, const QString& text)
{
    const QSignalBlocker blocker(box);
    if (box->isEditable()) {
        box->setEditText(text);
        return;
    }
    box->setCurrentIndex(box->findText(text));
}

} // namespace

QString FlowRulesPanel::addCaption()
{
    return QStringLiteral("添加 流转规则");
}

QString FlowRulesPanel::modifyCaption()
{
    return QStringLiteral("修改 流转规则");
}

FlowRulesPanel::FlowRulesPanel(TDataModule1& dataModule, std::function<QString()> currentRep,
                               QWidget* parent)
    : QWidget(parent)
    , dataModule_(dataModule)
    , currentRep_(std::move(currentRep))
{
    setObjectName(QStringLiteral("FlowRulesPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    PageControl_flow = new QTabWidget(this);
    PageControl_flow->setObjectName(QStringLiteral("PageControl_flow"));
    layout->addWidget(PageControl_flow);

    for (int i = 0; i < tabCount; ++i)
        buildTab(i);
    DBGridEh25 = tabs_[0].grid;
    DBGridEh26 = tabs_[1].grid;
    DBGridEh27 = tabs_[2].grid;
    DBGridEh28 = tabs_[3].grid;
    DBGridEh29 = tabs_[4].grid;

    connect(PageControl_flow, &QTabWidget::currentChanged, this, &FlowRulesPanel::tabChanged);
}

void FlowRulesPanel::buildTab(int index)
{
    const TabText& text = tabTexts[index];
    RuleTab& t = tabs_[std::size_t(index)];
    t.kind = HandoverKind(index);
    const QString n = QString::number(index + 1);
    const bool customer = t.kind == HandoverKind::Customer;
    const HandoverTables& tables = Handover::tables(t.kind);

    t.page = new QWidget;
    t.page->setObjectName(QStringLiteral("TabSheet_flow") + n);
    PageControl_flow->addTab(t.page, u(text.caption));
    auto* layout = new QVBoxLayout(t.page);

    t.title = new QLabel(u(text.title), t.page);
    t.title->setObjectName(QStringLiteral("Label_flowtitle") + n);
    layout->addWidget(t.title);

    t.grid = new DataGrid(t.page);
    t.grid->setObjectName(QString::fromLatin1(text.grid));
    QList<GridColumn> columns;
    GridColumn number = column(QStringLiteral("id"), QStringLiteral("序号"), 40);
    number.rowNumber = true;
    columns << number << column(tables.from, u(text.from), text.fromWidth);
    if (customer)
        columns << column(QStringLiteral("field1"), QStringLiteral("条件项"), 70);
    columns << column(tables.criterion, u(text.value), text.valueWidth)
            << column(tables.target, u(text.target), text.targetWidth);
    t.grid->setColumns(columns);
    t.grid->setDataModel(&list());
    connect(t.grid, &QAbstractItemView::doubleClicked, this, [this, index] { modifyClick(index); });
    layout->addWidget(t.grid, 1);

    auto* buttons = new QHBoxLayout;
    t.add = button(t.page, QStringLiteral("SpeedButton_flowadd") + n, QStringLiteral("添加"));
    t.modify = button(t.page, QStringLiteral("SpeedButton_flowmod") + n, QStringLiteral("修改"));
    t.remove = button(t.page, QStringLiteral("SpeedButton_flowdel") + n, QStringLiteral("删除"));
    buttons->addWidget(t.add);
    buttons->addWidget(t.modify);
    buttons->addWidget(t.remove);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(t.add, &QToolButton::clicked, this, [this, index] { addClick(index); });
    connect(t.modify, &QToolButton::clicked, this, [this, index] { modifyClick(index); });
    connect(t.remove, &QToolButton::clicked, this, &FlowRulesPanel::deleteClick);

    t.box = new QGroupBox(t.page);
    t.box->setObjectName(QStringLiteral("GroupBox_flow") + n);
    auto* form = new QGridLayout(t.box);
    int row = 0;
    auto addField = [&](const QString& caption, QComboBox* box) {
        form->addWidget(new QLabel(caption + QStringLiteral("："), t.box), row, 0);
        form->addWidget(box, row, 1);
        ++row;
    };
    t.from = comboBox(t.box, QStringLiteral("ComboBox_flowfrom") + n, true);
    addField(u(text.from), t.from);
    if (customer) {
        t.kindBox = comboBox(t.box, QStringLiteral("ComboBox_flowkind"), false);
        for (auto c : {CustomerCriterion::Region, CustomerCriterion::Industry,
                       CustomerCriterion::Category})
            t.kindBox->addItem(Handover::criterionKindText(c));
        addField(QStringLiteral("条件项"), t.kindBox);
        connect(t.kindBox, &QComboBox::activated, this, &FlowRulesPanel::criterionKindChanged);
    }
    t.value = comboBox(t.box, QStringLiteral("ComboBox_flowvalue") + n, true);
    addField(u(text.value), t.value);
    t.target = comboBox(t.box, QStringLiteral("ComboBox_flowto") + n, true);
    addField(u(text.target), t.target);
    auto* boxButtons = new QHBoxLayout;
    t.save = button(t.box, QStringLiteral("SpeedButton_flowsave") + n, QStringLiteral("保存"));
    t.cancel = button(t.box, QStringLiteral("SpeedButton_flowcancel") + n, QStringLiteral("取消"));
    boxButtons->addStretch(1);
    boxButtons->addWidget(t.save);
    boxButtons->addWidget(t.cancel);
    form->addLayout(boxButtons, row, 0, 1, 2);
    connect(t.save, &QToolButton::clicked, this, [this, index] { saveClick(index); });
    connect(t.cancel, &QToolButton::clicked, this, [this, index] { cancelClick(index); });
    t.box->setMaximumWidth(scaledWidth(380, t.box));
    t.box->hide();
    layout->addWidget(t.box, 0, Qt::AlignLeft);
}

bool FlowRulesPanel::mayEdit() const
{
    return !editRight_ || editRight_();
}

Dataset& FlowRulesPanel::list()
{
    return dataModule_.ADOQuery23();
}

void FlowRulesPanel::loadList(int index)
{
    const HandoverKind kind = tabs_[std::size_t(index)].kind;
    Dataset& ds = list();
    ds.close();
    ds.setTable(Handover::tables(kind).rules);
    ds.setKeyField(QStringLiteral("id"));
    ds.open(listSql(kind));
}

void FlowRulesPanel::fillValueList(QComboBox* box, const QString& category)
{
    Database& db = *dataModule_.ADOConnection1();
    QStringList items{kAll};
    items << loadOptionList(db, category);
    items << kOther;
    fill(box, items);
}

void FlowRulesPanel::open()
{
    Database* db = dataModule_.ADOConnection1();
    if (!db)
        return;
    const QString me = currentRep_ ? currentRep_().trimmed() : QString();

    {
        const QSignalBlocker blocker(PageControl_flow);
        PageControl_flow->setCurrentIndex(0);
    }

    try {
        RuleTab& customer = tab(HandoverKind::Customer);
        setText(customer.kindBox, Handover::criterionKindText(CustomerCriterion::Region));
        for (HandoverKind kind : {HandoverKind::RawData, HandoverKind::Customer,
                                  HandoverKind::Opportunity, HandoverKind::Order})
            fillValueList(tab(kind).value, QStringLiteral("地区"));
        fillValueList(tab(HandoverKind::Source).value, QStringLiteral("资源库分类"));

        // The target lists are the group's reps that the login puts into every rep list.
        const GroupScope scope = GroupScope::ofRep(*db, me);
        for (RuleTab& t : tabs_) {
            QStringList from{kAll};
            from << repsOf(*db, scope.repsWithFlagQuery(Handover::tables(t.kind).flag));
            fill(t.from, from);
        }

        loadList(0);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void FlowRulesPanel::tabChanged(int index)
{
    if (index < 0 || index >= tabCount || !dataModule_.ADOConnection1())
        return;
    try {
        loadList(index);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void FlowRulesPanel::criterionKindChanged()
{
    RuleTab& t = tab(HandoverKind::Customer);
    const std::optional<CustomerCriterion> kind =
        Handover::criterionFromText(t.kindBox->currentText());
    if (!kind || !dataModule_.ADOConnection1())
        return;
    try {
        fillValueList(t.value, Handover::optionCategory(*kind));
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void FlowRulesPanel::addClick(int index)
{
    RuleTab& t = tabs_[std::size_t(index)];
    t.box->setTitle(addCaption());
    setText(t.from, QString());
    setText(t.value, QString());
    setText(t.target, QString());
    t.box->show();
}

void FlowRulesPanel::modifyClick(int index)
{
    RuleTab& t = tabs_[std::size_t(index)];
    Dataset& ds = list();
    if (ds.isEmpty() || ds.currentRow() < 0)
        return;
    const HandoverTables& tables = Handover::tables(t.kind);
    t.box->setTitle(modifyCaption());
    setText(t.from, ds.field(tables.from).toString().trimmed());
    if (t.kindBox)
        setText(t.kindBox, ds.field(QStringLiteral("field1")).toString().trimmed());
    setText(t.value, ds.field(tables.criterion).toString().trimmed());
    setText(t.target, ds.field(tables.target).toString().trimmed());
    t.box->show();
}

void FlowRulesPanel::cancelClick(int index)
{
    tabs_[std::size_t(index)].box->hide();
}

void FlowRulesPanel::saveClick(int index)
{
    if (!mayEdit())
        return;
    RuleTab& t = tabs_[std::size_t(index)];
    FlowRuleInput input;
    input.from = t.from->currentText();
    input.kind = t.kindBox ? t.kindBox->currentText() : QString();
    input.value = t.value->currentText();
    input.target = t.target->currentText();
    if (!flowRuleComplete(t.kind, input)) {
        MessageBox::information(this, flowRuleIncompleteMessage());
        return;
    }

    const HandoverTables& tables = Handover::tables(t.kind);
    Dataset& ds = list();
    auto write = [&] {
        ds.setField(tables.from, input.from.trimmed());
        if (t.kindBox)
            ds.setField(QStringLiteral("field1"), input.kind.trimmed());
        ds.setField(tables.criterion, input.value.trimmed());
        ds.setField(tables.target, input.target.trimmed());
    };

    const QString mode = t.box->title();
    try {
        if (mode == addCaption()) {
            if (!ds.isOpen())
                loadList(index);
            if (!ds.insert())
                return;
            write(); // the key is one more than the table's largest, taken when the row is posted
            if (!ds.post()) {
                ds.cancel(); // the database's refusal has been shown; the box keeps the texts
                return;
            }
            loadList(index);
        } else if (mode == modifyCaption()) {
            if (ds.currentRow() < 0)
                return;
            if (!ds.edit())
                return;
            write();
            if (!ds.post()) {
                ds.cancel();
                return;
            }
        }
    } catch (const std::exception& e) {
        reportError(this, e);
        return;
    }
    t.box->hide();
}

void FlowRulesPanel::deleteClick()
{
    if (!mayEdit())
        return;
    if (!MessageBox::askYesNo(this, QStringLiteral("确定要删除当前记录吗"),
                                   QStringLiteral("删除记录"), MessageBox::Icon::Warning))
        return;
    Dataset& ds = list();
    if (ds.isEmpty() || ds.currentRow() < 0)
        return;
    ds.remove();
}

FlowRulesPanel* installFlowRulesPanel(Tmain& main, AppContext& context)
{
    TDataModule1& dataModule = context.dataModule1();
    auto* editor =
        new FlowRulesPanel(dataModule, [&context] { return context.session().currentRep(); },
                           main.moduleHost(QStringLiteral("ScrollBox71")));
    main.mountModule(QStringLiteral("ScrollBox71"), editor);
    MainPanel* panel = main.modulePanel(QStringLiteral("ScrollBox71"));
    panel->setPageControl(editor->PageControl_flow);
    // The rules are written only by a user who holds 流程定义, whatever reached the buttons.
    editor->setEditRight([&context] { return context.session().hasRight(QStringLiteral("f6")); });
    for (int i = 0; i < FlowRulesPanel::tabCount; ++i)
        context.lists().add(ListSource::reps(), editor->tab(i).target);

    ModuleHooks& hooks = main.navigator().hooks(panel->objectName());
    hooks.opened = [editor](const Opener&) { editor->open(); };
    hooks.closed = [&dataModule] { dataModule.ADOQuery23().close(); };
    return editor;
}

} // namespace orb
