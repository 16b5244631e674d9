/*
 * Runs the raw-data console: its filters are read into one search record, turned into a bound
 * SELECT and loaded into ADOQuery7, a list that grids of other modules can show too. Both ways of
 * loading, the 查询 button and the universal search, first take the grids off that list, then close
 * it and open it with the new statement. Delete, edit, printout and export then work on whatever
 * the list holds at that moment. Construction builds the controls before it fills lists and
 * connects handlers. The installer at the end mounts the console and ties query, close and rights
 * to it.
 */
#include "prospects/collection/RawDataConsole.h"

#include "core/session/ListOutputs.h"
#include "core/baseinfo/FieldInfo.h"
#include "core/data/AppContext.h"
#include "core/data/OffWindowRead.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/ImportPage.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "core/rawdata/RawDataService.h"
#include "core/session/Rights.h"
#include "platform/Clock.h"
#include "platform/Shell.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/TruthValue.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DeleteSelectedRows.h"
#include "platform/ui/BusyCaption.h"
#include "platform/ui/Colours.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/MessageBox.h"
#include "prospects/collection/Tcollection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>

namespace orb {

namespace {

// The panel's key for the host, the mounting, the hooks and the search result; these have to name
// the same panel, or the console would sit in one and be shown through another.
const QString consolePanelName = QStringLiteral("ScrollBox2");

QString boxText(const QComboBox* box)
{
    return box->currentText().trimmed();
}

QString searchingText()
{
    return Tmain::title() + QStringLiteral("----正在查找数据......");
}

} // namespace

// Each column pairs a printed caption with the field read from the list's rows, so a field name
// here has to exist in the material table's result. The printout takes nine columns with fixed
// widths, the export below thirteen without.
ListDefinition rawDataListPrintout()
{
    return {QStringLiteral("原始资料列表"),
            {listNumberColumn(10), listColumn("客户全称", "namefull", 60),
             listColumn("负责人", "keyman", 18), listColumn("电话", "tel", 28),
             listColumn("传真", "fax", 28), listColumn("地区", "city", 24),
             listColumn("行业", "calling", 22), listColumn("收集日期", "collectdate", 22),
             listColumn("收集人", "collectman", 18)},
            {}};
}

QList<ListColumn> rawDataListExport()
{
    return {listNumberColumn(),
            listColumn("客户全称", "namefull"),
            listColumn("负责人", "keyman"),
            listColumn("地区", "city"),
            listColumn("行业", "calling"),
            listColumn("电话", "tel"),
            listColumn("传真", "fax"),
            listColumn("收集人", "collectman"),
            listColumn("收集日期", "collectdate"),
            listColumn("开发状态", "devpstate"),
            listColumn("开发结果", "devpresult"),
            listColumn("生成客户", "tocust"),
            listColumn("原料编号", "matlID")};
}

// The order matters: buildForm fills the control pointers, which are null until then, and
// registerLists and connectHandlers use them.
RawDataConsole::RawDataConsole(Tmain& main, AppContext& context, QWidget* parent)
    : QWidget(parent)
    , main_(main)
    , context_(context)
{
    setObjectName(QStringLiteral("RawDataConsole"));
    buildForm();
    registerLists();
    connectHandlers();
    // The handlers are already connected, so the two dates are set with the pickers' signals
    // blocked; otherwise filling in the defaults would count as a filter change. The default range
    // runs from the first of the month to today: on 17 May it is 1 May to 17 May.
    const QSignalBlocker quietFrom(DateTimePicker59);
    const QSignalBlocker quietTo(DateTimePicker60);
    const QDate today = Clock::today();
    DateTimePicker59->setDate(QDate(today.year(), today.month(), 1));
    DateTimePicker60->setDate(today);
}

RawDataConsole::~RawDataConsole() = default;

QString RawDataConsole::harvesterFailure() { return QStringLiteral("未能启动Tessaly搜索器："); }

void RawDataConsole::connectHandlers()
{
    connect(SpeedButton33, &QToolButton::clicked, this, &RawDataConsole::SpeedButton33Click);
    connect(SpeedButton25, &QToolButton::clicked, this, &RawDataConsole::SpeedButton25Click);
    connect(SpeedB25, &QToolButton::clicked, this, &RawDataConsole::SpeedB25Click);
    connect(BitBtn5, &QToolButton::clicked, this, &RawDataConsole::BitBtn5Click);
    connect(BitBtn6, &QToolButton::clicked, this, &RawDataConsole::BitBtn6Click);
    connect(BitBtn10, &QToolButton::clicked, this, &RawDataConsole::BitBtn10Click);
    connect(BitBtn15, &QToolButton::clicked, this, &RawDataConsole::BitBtn15Click);
    connect(BitBtn17, &QToolButton::clicked, this, &RawDataConsole::BitBtn17Click);
    connect(DBGridEh4, &DataGrid::doubleClicked, this, &RawDataConsole::SpeedB25Click);
    DBGridEh4->setCellStyler(
        [this](const CellContext& cell, CellStyle& style) { paintRow(cell, style); });

    // Only what the user changes switches the mode; nothing runs until 查询.
    for (QRadioButton* radio : {RadioButton30, RadioButton31})
        connect(radio, &QRadioButton::clicked, this, &RawDataConsole::ComboBox22Change);
    connect(CheckBox16, &QCheckBox::clicked, this, &RawDataConsole::ComboBox22Change);
    for (QDateEdit* picker : {DateTimePicker59, DateTimePicker60})
        connect(picker, &QDateEdit::userDateChanged, this, &RawDataConsole::ComboBox22Change);
    for (QLineEdit* edit : {Edit139, Edit140})
        connect(edit, &QLineEdit::textEdited, this, &RawDataConsole::ComboBox22Change);
    // These four boxes have to be editable, because lineEdit() is null for a box that is not.
    // Picking an entry and typing are separate signals, and both must switch the mode.
    for (QComboBox* box : {ComboBox19, ComboBox20, ComboBox21, ComboBox101}) {
        connect(box, &QComboBox::activated, this, &RawDataConsole::ComboBox22Change);
        connect(box->lineEdit(), &QLineEdit::textEdited, this, &RawDataConsole::ComboBox22Change);
    }
    // The custom item counts as changed when an entry is picked; its text in Edit140 is connected
    // with the line edits above.
    connect(ComboBox24, &QComboBox::activated, this, &RawDataConsole::ComboBox22Change);
}

// --- Reading the controls -----------------------------------------------------------------------

RawDataSearch RawDataConsole::search() const
{
    RawDataSearch s;
    // The enum value doubles as the index into the mode texts, so All (1) must stay the second
    // text. A box text other than 全部 counts as a search by condition.
    s.mode = boxText(ComboBox22) == rawDataModeTexts().at(int(RawDataMode::All))
        ? RawDataMode::All
        : RawDataMode::ByCondition;
    // One radio is enough to read, since the two exclude each other: if 已生成客户 is off, the search
    // is for rows without a customer.
    s.converted = RadioButton31->isChecked();
    s.dateOn = CheckBox16->isChecked();
    s.from = DateTimePicker59->date();
    s.to = DateTimePicker60->date();
    s.name = Edit139->text();
    s.developer = boxText(ComboBox101);
    s.state = boxText(ComboBox21);
    s.region = boxText(ComboBox19);
    s.result = boxText(ComboBox20);
    s.customItem = boxText(ComboBox24);
    s.customText = Edit140->text();
    return s;
}

Dataset& RawDataConsole::list() const
{
    return context_.dataModule1().ADOQuery7();
}

bool RawDataConsole::hasRight(const char* right) const
{
    return context_.session().hasRight(QLatin1String(right));
}

// --- The query ----------------------------------------------------------------------------------

void RawDataConsole::detachListGrids()
{
    // Other modules' grids over the list show nothing until they load it again.
    Dataset& rows = list();
    // The search covers the whole main window, this console's own grid included, so whoever calls
    // this must bind DBGridEh4 again afterwards.
    for (DataGrid* view : main_.findChildren<DataGrid*>()) {
        if (view->dataModel() == &rows)
            view->setDataModel(nullptr);
    }
}

void RawDataConsole::SpeedButton33Click()
{
    Database* db = context_.database();
    if (!db)
        return;
    const BusyCaption busy(&main_, searchingText());
    try {
        detachListGrids();
        Dataset& rows = list();
        rows.close();
        // Shown before the read: a list whose read fails is read again by the next action.
        DBGridEh4->setDataModel(&rows);
        // In a personal view with mode 全部 this ends as SELECT * FROM material WHERE matlID <> 0
        // AND collectman = ? ORDER BY matlID, bound to the rep. The filters, even the converted
        // radio, join in by condition only. A team view replaces the collector by the developers
        // in the rep's scope, which is why the scope is read just for that case.
        RawDataConsoleQuery query;
        query.search = search();
        query.rep = context_.session().currentRep();
        query.team = context_.session().viewScope() == QStringLiteral("2");
        if (query.team)
            query.scope = GroupScope::ofRep(*db, query.rep);
        // Read again at each query, because a custom item may carry a user-defined caption that
        // has to be mapped to its column.
        query.captions = readUserCaptions(*db);
        const BoundSql statement = query.statement(db->dialect());
        // Read on a connection of its own: a team's list keeps the window painting.
        rows.open(statement, readOffWindowThread(&main_, Tmain::title(), db->settings()));
    } catch (const std::exception& e) {
        // Failed before the list's own read (the captions, the team's scope): read again by
        // making the 查询 again.
        list().readFailedBefore([this] { SpeedButton33Click(); });
        reportError(&main_, e);
    }
}

// Unlike the button's query this binds the grid after the read, so a read that throws leaves the
// grid without a model and the panel not brought forward.
void RawDataConsole::showSearchResult(const BoundSql& statement, bool team)
{
    detachListGrids();
    Dataset& rows = list();
    rows.close();
    rows.open(statement.sql, statement.params);
    // This path does not pass through the navigator's beforeQuery hook, so the columns are laid
    // out here before the rows are bound.
    buildGridOnce();
    DBGridEh4->setDataModel(&rows);
    MainPanel* panel = main_.modulePanel(consolePanelName);
    panel->setTeamView(team);
    main_.showPanel(panel);
}

void RawDataConsole::ComboBox22Change()
{
    // The box's own signals stay quiet while the mode is set from code. ByCondition is 0, the
    // first entry.
    const QSignalBlocker quiet(ComboBox22);
    ComboBox22->setCurrentIndex(int(RawDataMode::ByCondition));
}

void RawDataConsole::paintRow(const CellContext& cell, CellStyle& style) const
{
    // The cast gives null for a grid without a model or with one of another kind, which then keeps
    // its plain look.
    const auto* rows = qobject_cast<const Dataset*>(cell.model);
    if (!rows || rows->isEmpty())
        return;
    // The row is looked up by its place in the dataset. An empty or unreadable date is invalid and
    // leaves the row uncoloured; today is asked for at each painting, so the colour moves on after
    // midnight.
    const QDate collected = toDate(rows->fieldValue(cell.sourceRow, QStringLiteral("collectdate")));
    if (collected.isValid() && collected == Clock::today())
        style.background = colourFromBgr(rawDataCollectedTodayColour);
}

// --- Actions ------------------------------------------------------------------------------------

void RawDataConsole::SpeedButton25Click()
{
    // The right is tested here as well as on the button, so a call that does not come from a click
    // obeys it too.
    if (!hasRight("aa12"))
        return;
    Database* db = context_.database();
    if (!db)
        return;
    try {
        // The selection arrives as row positions, which are translated to matlIDs before the
        // delete: rows 2 and 5 holding ids 40 and 71 become one remove of 40 and 71. If the remove
        // throws, no row is handed back as deleted and the error is reported below.
        deleteSelectedRows(*DBGridEh4, [this, db](const QList<int>& selected) {
            QList<qint64> ids;
            for (const int row : selected)
                ids.append(list().fieldValue(row, QStringLiteral("matlID")).toLongLong());
            RawDataService(*db).remove(ids);
            return selected;
        });
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

void RawDataConsole::SpeedB25Click()
{
    Dataset& rows = list();
    // A double click leads here as well, so a closed or empty list, or one without a current row,
    // must simply do nothing.
    if (rows.currentRow() < 0 || !rows.isOpen() || rows.isEmpty())
        return;
    main_.navigator().openDialog(QStringLiteral("Tmaterialform"), &main_, 1);
}

void RawDataConsole::BitBtn5Click()
{
    // No test of the right here: its name goes to the helper together with the list as it is
    // loaded now.
    printListWithRight(context_.session(), "print4", rawDataListPrintout(), list(), window());
}

void RawDataConsole::BitBtn6Click()
{
    exportListWithRight(context_.session(), "excel4", rawDataListExport(), list(), window());
}

void RawDataConsole::BitBtn10Click()
{
    if (!hasRight("aa11"))
        return;
    try {
        // An empty function means no replacement was set, and the collection platform opens;
        // errors from either way end in the same report.
        if (collectionPlatform_)
            collectionPlatform_();
        else
            openCollectionPlatform(&main_, collectionContext(main_, context_));
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

void RawDataConsole::BitBtn15Click()
{
    // The harvester is built beside orbwell (when the web engine is on); it starts with no
    // arguments in its own folder.
    const QString folder = programFolder_.isEmpty() ? QCoreApplication::applicationDirPath()
                                                    : programFolder_;
    const QString program = QDir(folder).filePath(QStringLiteral("fernhook"));
    const QFileInfo file(program);
    // The tests run from left to right, so a start is tried only on an executable file. A missing
    // file, one that cannot be run and a failed start give the same warning with the full path.
    if (!file.isFile() || !file.isExecutable()
        || !Shell::startDetached(program, {}, folder))
        MessageBox::warning(&main_, harvesterFailure() + QDir::toNativeSeparators(program));
}

void RawDataConsole::BitBtn17Click()
{
    showExcelImport(main_, ExcelImportTab::RawData);
}

void RawDataConsole::SpeedButton26Click()
{
    list().close();
}

// --- Installation -------------------------------------------------------------------------------

RawDataConsole* installRawDataConsole(Tmain& main, AppContext& context)
{
    // The panel's host becomes the Qt parent and so owns the console; the returned pointer is for
    // use, not for deleting. The hooks below capture it bare and rely on it living as long as they
    // are called.
    auto* console = new RawDataConsole(main, context, main.moduleHost(consolePanelName));
    main.mountModule(consolePanelName, console);
    MainPanel* panel = main.modulePanel(consolePanelName);
    panel->addTeamOnly(console->Label482);
    panel->addTeamOnly(console->ComboBox101);

    ModuleHooks& hooks = main.navigator().hooks(consolePanelName);
    hooks.beforeQuery = [console](const Opener&) { console->buildGridOnce(); };
    hooks.query = [console](const Opener&) { console->SpeedButton33Click(); };
    hooks.closed = [console] { console->SpeedButton26Click(); };

    // The bindings find their buttons by object name, so the names must match those given in
    // buildForm. Without the right, delete and collection platform are disabled, while printout
    // and export disappear.
    addRightBindings({
        {QStringLiteral("aa12"), QStringLiteral("SpeedButton25"), Governs::Enabled},
        {QStringLiteral("aa11"), QStringLiteral("BitBtn10"), Governs::Enabled},
        {QStringLiteral("print4"), QStringLiteral("BitBtn5"), Governs::ShownHidden},
        {QStringLiteral("excel4"), QStringLiteral("BitBtn6"), Governs::ShownHidden},
    });
    return console;
}

} // namespace orb
