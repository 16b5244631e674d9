/*
 * Shows the list of customer feedback with its filters, and starts the adding, editing and
 * deleting of records. SpeedButton354Click gathers the controls into a FeedbackSearch, adds the
 * rep and view scope of the session, and reopens the dataset returned by list(). Adding and
 * editing go to the openDialog_ callback, while deletion removes the record from the database and
 * then drops its row from the loaded list. installAfterSalesPanel ties the query and the closing
 * of the dataset to the navigator's hooks, and marks the creator filter as team-only.
 */
#include "orders/service/AfterSalesPanel.h"

#include "core/baseinfo/DisplayGrid.h"
#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/MainPresets.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "platform/Clock.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SearchRows.h"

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

const QString afterSalesPanelName = QStringLiteral("ScrollBox100");

} // namespace

AfterSalesPanel::AfterSalesPanel(Tmain& main, AppContext& context, QWidget* parent)
    : QWidget(parent)
    , main_(main)
    , context_(context)
{
    // The controls must exist before the presets are applied to them and before their signals are
    // connected.
    setObjectName(QStringLiteral("AfterSalesPanel"));
    buildForm();
    applyPresets(this, formCreatePresets(), Clock::today());
    connect(SpeedButton354, &QToolButton::clicked, this, &AfterSalesPanel::SpeedButton354Click);
    connect(SpeedButton351, &QToolButton::clicked, this, &AfterSalesPanel::SpeedButton351Click);
    connect(SpeedButton352, &QToolButton::clicked, this, &AfterSalesPanel::SpeedButton352Click);
    connect(SpeedButton353, &QToolButton::clicked, this, &AfterSalesPanel::SpeedButton353Click);
    // A double click takes the same path as the edit button, so the checks for an open list and a
    // current row cover both.
    connect(DBGridEh63, &DataGrid::doubleClicked, this, &AfterSalesPanel::SpeedButton352Click);
}

QString AfterSalesPanel::deleteQuestion() { return QStringLiteral("确定要删除当前的记录？."); }
QString AfterSalesPanel::deleteCaption() { return QStringLiteral("删除记录"); }

// Lays out the button bar, the search box with its two rows and the grid, from top to bottom. The
// grid takes the spare height.
void AfterSalesPanel::buildForm()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 2, 4, 4);
    root->setSpacing(2);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel_feedback"));
    auto* buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(makeBarButton(SpeedButton351, "SpeedButton351", "添加", bar));
    buttons->addWidget(makeBarButton(SpeedButton352, "SpeedButton352", "修改", bar));
    buttons->addWidget(makeBarButton(SpeedButton353, "SpeedButton353", "删除", bar));
    buttons->addStretch(1);
    root->addWidget(bar);

    auto* box = new QGroupBox(QStringLiteral("客户反馈信息列表"), this);
    box->setObjectName(QStringLiteral("GroupBox_feedback"));
    auto* rows = new QVBoxLayout(box);
    auto* row = new QHBoxLayout;
    rows->addLayout(row);
    makeNamed(CheckBox18, "CheckBox18", box);
    row->addWidget(CheckBox18);
    makeNamed(ComboBox143, "ComboBox143", box)->addItems(feedbackDateKinds());
    row->addWidget(ComboBox143);
    // Lists the addresses of the two members, not their values, because the date edits do not
    // exist yet and popupDateEdit has to store them there.
    for (auto [picker, name, caption] :
         {std::tuple{&DateTimePicker79, "DateTimePicker79", "从："},
          std::tuple{&DateTimePicker80, "DateTimePicker80", "到："}}) {
        row->addWidget(new QLabel(QString::fromUtf8(caption), box));
        row->addWidget(popupDateEdit(*picker, QLatin1String(name), box));
    }
    row->addStretch(1);
    // The variable is reused for the second search row; the first one already belongs to the
    // layout of the box.
    row = new QHBoxLayout;
    rows->addLayout(row);
    row->addWidget(new QLabel(QStringLiteral("查询项："), box));
    // A fixed list: a typed item would name no column.
    makeNamed(ComboBox138, "ComboBox138", box)->addItem(QString());
    // The chosen text goes unchanged into FeedbackSearch::item, so the entries must be the ones
    // feedbackQuery is written for.
    ComboBox138->addItems(feedbackQueryItems());
    row->addWidget(ComboBox138);
    row->addWidget(new QLabel(QStringLiteral("内容："), box));
    row->addWidget(makeNamed(Edit179, "Edit179", box));
    Edit179->setMinimumWidth(scaledWidth(140, Edit179));
    // Kept as a member, unlike the other captions, so that installAfterSalesPanel can show and
    // hide it together with ComboBox142.
    makeNamed(Label_creator, "Label_creator", box)->setText(QStringLiteral("创建人："));
    row->addWidget(Label_creator);
    // Editable, so that a name can be typed and the beforeQuery hook can empty the box with
    // setEditText.
    makeNamed(ComboBox142, "ComboBox142", box)->setEditable(true);
    row->addWidget(ComboBox142);
    row->addWidget(makeBarButton(SpeedButton354, "SpeedButton354", "查询", box));
    row->addStretch(1);
    root->addWidget(box);

    DBGridEh63 = new DataGrid(this);
    DBGridEh63->setObjectName(QStringLiteral("DBGridEh63"));
    const auto col = fixedColumn;
    GridColumn number = rowNumberColumn(QStringLiteral("ID"));
    number.title = QStringLiteral("序号");
    GridColumn feeddate = col("feeddate", "反馈日期", 80);
    feeddate.footer = GridFooter::count();
    DBGridEh63->setColumns({number, feeddate, col("nameshort", "客户", 150),
                            col("feedman", "反馈人", 70), col("title", "主题", 150),
                            col("product", "相关产品", 120), col("feedkind", "反馈类型", 70),
                            col("handleman", "处理人", 70), col("handledate", "处理日期", 80),
                            col("handleresult", "处理结果", 80)});
    applyConsoleGridLook(*DBGridEh63);
    // The row number and the feedback date stay in place while the rest scrolls sideways.
    DBGridEh63->setFrozenColumns(2);
    root->addWidget(DBGridEh63, 1);
}

// The dataset is owned by the data module, so its rows and its current row are shared with other
// users of ADOQuery37.
Dataset& AfterSalesPanel::list() const
{
    return context_.dataModule1().ADOQuery37();
}

// The two dates are filled in even when the check box is off; dateOn tells the query whether they
// count.
FeedbackSearch AfterSalesPanel::search() const
{
    FeedbackSearch s;
    s.dateOn = CheckBox18->isChecked();
    s.dateKind = ComboBox143->currentText();
    s.from = DateTimePicker79->date();
    s.to = DateTimePicker80->date();
    s.item = ComboBox138->currentText();
    s.content = Edit179->text();
    s.creator = ComboBox142->currentText();
    return s;
}

void AfterSalesPanel::SpeedButton354Click()
{
    Database* db = context_.database();
    if (!db)
        return;
    try {
        FeedbackQueryInput input;
        input.search = search();
        input.rep = context_.session().currentRep();
        // View scope "2" is the team view. In another scope input.scope keeps its default, and the
        // rep alone is passed on.
        input.team = context_.session().viewScope() == QStringLiteral("2");
        if (input.team)
            input.scope = GroupScope::ofRep(*db, input.rep);
        // Built before the old rows are closed, so a failure in the group lookup or in the
        // statement leaves the present list on screen.
        const BoundSql sql = feedbackQuery(db->dialect(), input);
        Dataset& rows = list();
        rows.close();
        rows.open(sql.sql, sql.params);
        // Attached after the read, so when the first read fails the grid is not switched to this
        // dataset.
        DBGridEh63->setDataModel(&rows);
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

// The callback gets 1 for a new record and 2 for editing the current one; while it is not set,
// both buttons do nothing.
void AfterSalesPanel::SpeedButton351Click()
{
    if (!openDialog_)
        return;
    openDialog_(1);
    // A save lists the rep's own records anew in the list.
    if (list().isOpen())
        DBGridEh63->setDataModel(&list());
}

void AfterSalesPanel::SpeedButton352Click()
{
    // The dialog edits the current row: never on an empty list.
    Dataset& rows = list();
    // currentRow() is -1 when there is no current row, so testing for a negative value covers the
    // empty list.
    if (!openDialog_ || rows.currentRow() < 0 || !rows.isOpen())
        return;
    openDialog_(2);
}

void AfterSalesPanel::SpeedButton353Click()
{
    // A list whose read failed is read again: nothing is asked about a row nobody sees.
    if (list().readAgainIfFailed())
        return;
    if (!MessageBox::askYesNo(&main_, deleteQuestion(), deleteCaption(), MessageBox::Icon::Warning))
        return;
    Database* db = context_.database();
    Dataset& rows = list();
    if (!db || !rows.isOpen() || rows.currentRow() < 0)
        return;
    // Read after the question is answered and kept for forgetRow, so that the record deleted and
    // the row dropped are the same one.
    const int row = rows.currentRow();
    try {
        // The database goes first: when the removal throws, forgetRow is skipped and the record
        // stays in the list.
        FeedbackService(*db).remove(rows.field(QStringLiteral("ID")).toLongLong());
        rows.forgetRow(row);
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

// After this the dataset is no longer open, so editing stops at its isOpen check, and deleting
// does so after its question, until a query opens the list again.
void AfterSalesPanel::SpeedButton350Click()
{
    list().close();
}

// Creates the panel inside its host, which owns it as Qt parent, then registers the hooks. These
// keep a bare pointer to the panel, so they must not be called after the host is destroyed.
AfterSalesPanel* installAfterSalesPanel(Tmain& main, AppContext& context)
{
    auto* panel = new AfterSalesPanel(main, context, main.moduleHost(afterSalesPanelName));
    main.mountModule(afterSalesPanelName, panel);
    MainPanel* owner = main.modulePanel(afterSalesPanelName);
    owner->addTeamOnly(panel->Label_creator);
    owner->addTeamOnly(panel->ComboBox142);
    ModuleHooks& hooks = main.navigator().hooks(afterSalesPanelName);
    // Has to run before the query hook, since search() reads ComboBox142 even while it is hidden.
    // A name left over from the team view would otherwise go on narrowing the personal list, with
    // no visible filter to explain it.
    hooks.beforeQuery = [panel](const Opener& row) {
        // The personal view empties the creator filter it hides.
        if (!row.isTeam())
            panel->ComboBox142->setEditText(QString());
    };
    hooks.query = [panel](const Opener&) { panel->SpeedButton354Click(); };
    hooks.closed = [panel] { panel->SpeedButton350Click(); };
    return panel;
}

} // namespace orb
