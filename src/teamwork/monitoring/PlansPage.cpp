/*
 * Lets a rep add, save and delete his own work plans in a list with edit fields below it. The
 * constructor loads nothing: openList queries the plans, binds the grid and the mapper, and picks
 * the current row, and each successful change ends by calling it again. The rows live in a dataset
 * of the data module that other views use too, so code that reads the current row first checks
 * that this page's grid is bound to it. Errors thrown in the button handlers end in reportError.
 */
#include "teamwork/monitoring/PlansPage.h"

#include "core/baseinfo/DisplayGrid.h"
#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/Tmain.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DeleteSelectedRows.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FieldMapper.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/NumberInput.h"
#include "platform/ui/OptionalDateEdit.h"
#include "teamwork/monitoring/SharedListGrids.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

PlansPage::PlansPage(Tmain& main, AppContext& context, QWidget* parent)
    : QWidget(parent)
    , main_(main)
    , context_(context)
{
    setObjectName(QStringLiteral("PlansPage"));
    // Must come before the connects below, because the button pointers are null until the form is
    // built.
    buildForm();
    connect(SpeedButton82, &QToolButton::clicked, this, &PlansPage::SpeedButton82Click);
    connect(SpeedButton80, &QToolButton::clicked, this, &PlansPage::SpeedButton80Click);
    connect(SpeedButton81, &QToolButton::clicked, this, &PlansPage::SpeedButton81Click);
    // The fields show the list's current row; they are written back by 保存 only.
    mapper_ = new FieldMapper(this);
    // The mapper is never asked to submit: saving reads the widgets through fieldsAsPlan and
    // stores them through PlanService.
    mapper_->setSubmitPolicy(QDataWidgetMapper::ManualSubmit);
    // The dataset also reports row changes while another module uses it; the test on the grid's
    // model keeps those rows out of this page's fields.
    connect(&list(), &Dataset::currentRowChanged, this, [this](int row) {
        if (DBGridEh11->dataModel() == &list())
            mapper_->setCurrentIndex(row);
    });
}

PlansPage::~PlansPage() = default;

QString PlansPage::addFirstText() { return QStringLiteral("请先按<添加>"); }
QString PlansPage::savedText() { return QStringLiteral("已保存了新的计划信息."); }
QString PlansPage::wholeNumberText() { return QStringLiteral("计划数量只能是整数."); }

Dataset& PlansPage::list() const
{
    return context_.dataModule1().ADOQuery12();
}

void PlansPage::buildForm()
{
    auto* column = new QVBoxLayout(this);
    auto* listBox = new QGroupBox(QStringLiteral("工作计划列表"), this);
    auto* listColumn = new QVBoxLayout(listBox);
    DBGridEh11 = named(new DataGrid(listBox), QStringLiteral("DBGridEh11"));
    QList<GridColumn> columns = {fixedColumn("setdate", "计划日期", 75),
                                 fixedColumn("neworders", "新订单", 50),
                                 fixedColumn("newopty", "新商机", 50),
                                 fixedColumn("newcust", "新线索", 50),
                                 fixedColumn("newmaterail", "新原始资料", 60),
                                 fixedColumn("newsource", "新资源库", 60)};
    for (GridColumn& c : columns)
        c.titleButton = false;
    DBGridEh11->setColumns(columns);
    DBGridEh11->setFrozenColumns(2);
    DBGridEh11->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh11->setSelectionBehavior(QAbstractItemView::SelectRows);
    applyConsoleGridLook(*DBGridEh11);
    listColumn->addWidget(DBGridEh11);
    column->addWidget(listBox, 1);

    auto* fields = new QGridLayout;
    fields->addWidget(captionLabel(QStringLiteral("计划日期"), this), 0, 0);
    DBDateTimeEditEh1 = named(new OptionalDateEdit(this), QStringLiteral("DBDateTimeEditEh1"));
    fields->addWidget(DBDateTimeEditEh1, 0, 1);
    // Each entry holds the address of a member pointer, so the loop can create the edit and store
    // it in the member. The names are numbered by position: the first entry becomes DBEditEh1 and
    // the fifth DBEditEh5, so the order here must follow the members.
    const std::initializer_list<std::pair<QLineEdit**, const char*>> numbers = {
        {&DBEditEh1, "新建目标：订单"}, {&DBEditEh2, "商机"}, {&DBEditEh3, "线索"},
        {&DBEditEh4, "原始资料"}, {&DBEditEh5, "资源库"}};
    auto* numberRow = new QHBoxLayout;
    int n = 1;
    for (const auto& [edit, caption] : numbers) {
        numberRow->addWidget(captionLabel(QString::fromUtf8(caption), this));
        *edit = namedLineEdit(QStringLiteral("DBEditEh%1").arg(n++), this);
        attachNumberInput(*edit);
        numberRow->addWidget(*edit);
    }
    // The row of numbers spans both grid columns, so its captions do not widen the caption column.
    fields->addLayout(numberRow, 1, 0, 1, 2);
    fields->addWidget(captionLabel(QStringLiteral("上午安排描述"), this), 2, 0, Qt::AlignTop);
    fields->addWidget(makeNamed(DBMemo5, QStringLiteral("DBMemo5"), this), 2, 1);
    fields->addWidget(captionLabel(QStringLiteral("下午安排描述"), this), 3, 0, Qt::AlignTop);
    fields->addWidget(makeNamed(DBMemo6, QStringLiteral("DBMemo6"), this), 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(makeBarButton(SpeedButton82, "SpeedButton82", "添加", this));
    buttons->addWidget(makeBarButton(SpeedButton80, "SpeedButton80", "保存", this));
    buttons->addWidget(makeBarButton(SpeedButton81, "SpeedButton81", "删除", this));
    buttons->addStretch(1);
    fields->addLayout(buttons, 4, 1);
    column->addLayout(fields);
}

// Queries the session's current rep afresh, so any text typed but not saved is replaced by stored
// values. Without a database it returns before touching the grid or the fields.
void PlansPage::openList(qint64 id)
{
    Database* db = context_.database();
    if (!db)
        return;
    Dataset& rows = list();
    // Has to precede the reopening, so that no other grid shows these plans under its own columns.
    // This page's own grid may be blanked as well, and is bound again below.
    blankGridsOfList(main_, rows);
    const BoundSql sql = PlanService::forRep(context_.session().currentRep());
    rows.close();
    rows.open(sql.sql, sql.params);
    DBGridEh11->setDataModel(&rows);
    mapper_->setModel(&rows);
    // The mapping is rebuilt on every opening because it holds column positions, which are looked
    // up in the result just opened.
    mapper_->clearMapping();
    const std::initializer_list<std::pair<QWidget*, const char*>> bound = {
        {DBDateTimeEditEh1, "setdate"}, {DBEditEh1, "neworders"}, {DBEditEh2, "newopty"},
        {DBEditEh3, "newcust"},         {DBEditEh4, "newmaterail"}, {DBEditEh5, "newsource"},
        {DBMemo5, "morning"},           {DBMemo6, "afternoon"}};
    for (const auto& [widget, field] : bound)
        mapper_->addMapping(widget, rows.fieldIndex(QLatin1String(field)));
    // The list is in planID order, so the last row is the newest plan.
    const int row = id != 0 ? rows.rowOf(QStringLiteral("planID"), id) : rows.count() - 1;
    if (row >= 0) {
        rows.setCurrentRow(row);
        // Set directly, so that filling the fields does not depend on the row change signal.
        mapper_->setCurrentIndex(row);
    } else {
        mapper_->clearFields();
    }
}

// Takes the key and the rep from the current row and the rest from the widgets, so the caller must
// make sure that the list is bound and has a current row.
PlanRecord PlansPage::fieldsAsPlan() const
{
    PlanRecord plan;
    plan.id = list().field(QStringLiteral("planID")).toLongLong();
    plan.rep = list().field(QStringLiteral("xsdb")).toString();
    plan.setdate = DBDateTimeEditEh1->date();
    const std::initializer_list<std::pair<const QLineEdit*, int*>> numbers = {
        {DBEditEh1, &plan.neworders}, {DBEditEh2, &plan.newopty}, {DBEditEh3, &plan.newcust},
        {DBEditEh4, &plan.newmaterail}, {DBEditEh5, &plan.newsource}};
    for (const auto& [edit, value] : numbers) {
        // An empty field counts as 0 and outer blanks are dropped, so " 12 " gives 12. Text such
        // as "1.5" or a number too large for int fails the conversion and is refused.
        const QString text = edit->text().trimmed();
        bool whole = true;
        *value = text.isEmpty() ? 0 : text.toInt(&whole);
        if (!whole)
            throw UserRefusal(wholeNumberText());
    }
    plan.morning = DBMemo5->toPlainText();
    plan.afternoon = DBMemo6->toPlainText();
    return plan;
}

// Stores a new plan first and leaves its details to be typed and saved afterwards; this is why
// saving without any plan answers with addFirstText.
void PlansPage::SpeedButton82Click()
{
    try {
        Database* db = context_.database();
        if (!db)
            return;
        // The new plan is made current by its id, wherever the list places it.
        openList(PlanService(*db).add(context_.session().currentRep()));
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

void PlansPage::SpeedButton80Click()
{
    try {
        Database* db = context_.database();
        if (!db)
            return;
        PlanService plans(*db);
        // Asks the database and not the grid: a rep without plans gets the message, while one with
        // plans but no bound list or current row falls through to the silent return below.
        if (!plans.hasPlans(context_.session().currentRep())) {
            MessageBox::information(&main_, addFirstText());
            return;
        }
        if (DBGridEh11->dataModel() != &list() || list().currentRow() < 0)
            return;
        // Throws before save is reached when a number is not whole, so nothing of the plan is
        // stored then.
        const PlanRecord plan = fieldsAsPlan();
        plans.save(plan);
        // Shown only once the plan is stored; a refusal above keeps the fields as typed.
        openList(plan.id);
        MessageBox::information(&main_, savedText());
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

void PlansPage::SpeedButton81Click()
{
    try {
        Database* db = context_.database();
        Dataset& rows = list();
        // With another model in the grid, the planID read below could belong to rows this page
        // does not show.
        if (!db || DBGridEh11->dataModel() != &rows)
            return;
        if (!MessageBox::askYesNo(&main_, deleteRowQuestion(), deleteRowCaption(),
                                  MessageBox::Icon::Warning))
            return;
        // Tested after the answer, so the row that is current at that moment is the one deleted.
        if (rows.isEmpty() || rows.currentRow() < 0)
            return;
        PlanService(*db).remove({rows.field(QStringLiteral("planID")).toLongLong()});
        // Called without an id, so the newest remaining plan becomes current, or the fields are
        // cleared if none is left.
        openList();
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

PlansPage* createPlansPage(Tmain& main, AppContext& context, QWidget* parent)
{
    // A parent deletes the page with itself, as Qt does for child widgets; without one the caller
    // owns it.
    return new PlansPage(main, context, parent);
}

} // namespace orb
