/*
 * Runs the lead list and the edit fields beside it. A search fills the dataset from list(), its
 * currentRowChanged signal brings a row into the controls through showCurrentRow, and typed()
 * gathers them back for write. shownID_ names the row whose values stand in the controls and
 * shown_ keeps them as they stood, so writePending can tell typing from plain display. Code that
 * leaves a row or replaces the list therefore calls writePending first, and clears shownID_ before
 * it closes the dataset. installLeadPlatform creates the widget and ties its steps to the
 * navigator: grid columns, query, opening, closing.
 */
#include "prospects/leads/LeadPlatform.h"

#include "core/session/ListOutputs.h"
#include "core/baseinfo/FieldInfo.h"
#include "core/data/AppContext.h"
#include "core/data/OffWindowRead.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "core/session/Rights.h"
#include "customers/telephony/DialMode.h"
#include "customers/telephony/Tfaxform.h"
#include "customers/telephony/TfrmTAPICall.h"
#include "platform/Clock.h"
#include "platform/Shell.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/TruthValue.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/BusyCaption.h"
#include "platform/ui/Colours.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

namespace {

const QString platformPanelName = QStringLiteral("ScrollBox4");

// Turns the zero-based index of the control arrays into the column name: 0 gives clue1, 11 gives
// clue12.
QString clueField(int i) { return QStringLiteral("clue%1").arg(i + 1); }

// Compares the six values that typed() fills. A value added there must be added here too, or a
// change in it alone would count as nothing typed and be lost when the row changes.
bool sameDevelopment(const RawDataDevelopment& a, const RawDataDevelopment& b)
{
    return a.keyman == b.keyman && a.keytitle == b.keytitle && a.devpstate == b.devpstate
        && a.devpresult == b.devpresult && a.devpsay == b.devpsay && a.clues == b.clues;
}

// Puts in a text that need not be among the box's entries, which setEditText does for an editable
// box.
void setBoxText(QComboBox* box, const QString& text)
{
    // Filling the box from a row must not reach listeners as if the user had chosen something.
    const QSignalBlocker quiet(box);
    box->setEditText(text);
}

} // namespace

ListDefinition leadListPrintout()
{
    // The second text of a column is the field name in the dataset that BitBtn13Click hands over,
    // so it has to match a column of the lead query.
    return {QStringLiteral("线索开发列表"),
            {listNumberColumn(10), listColumn("客户全称", "namefull", 56),
             listColumn("负责人", "keyman", 16), listColumn("电话", "tel", 26),
             listColumn("传真", "fax", 26), listColumn("地区", "city", 20),
             listColumn("行业", "calling", 20), listColumn("开发日期", "devpdate", 22),
             listColumn("开发状态", "devpstate", 18), listColumn("开发结果", "devpresult", 18),
             listColumn("开发人", "devpman", 16)},
            {}};
}

QList<ListColumn> leadListExport()
{
    // Wider than the printout: it adds the contact details, both long texts and, last, matlID, the
    // key by which this class finds a row again.
    return {listNumberColumn(),
            listColumn("客户全称", "namefull"), listColumn("负责人", "keyman"),
            listColumn("职务", "keytitle"),     listColumn("地区", "city"),
            listColumn("行业", "calling"),      listColumn("电话", "tel"),
            listColumn("传真", "fax"),          listColumn("邮编", "postcode"),
            listColumn("电邮", "email"),        listColumn("地址", "addr"),
            listColumn("网址", "website"),      listColumn("收集人", "collectman"),
            listColumn("开发人", "devpman"),    listColumn("开发日期", "devpdate"),
            listColumn("开发状态", "devpstate"), listColumn("开发结果", "devpresult"),
            listColumn("生成客户", "tocust"),   listColumn("客户介绍", "resume"),
            listColumn("开发留言", "devpsay"),  listColumn("原料编号", "matlID")};
}

Tcustmemo::Tcustmemo(const QString& text, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Tcustmemo"));
    setWindowTitle(QStringLiteral("客户简介"));
    auto* layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setPlainText(text);
    layout->addWidget(Memo1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so the button box announces it through rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(420, 300);
}

LeadPlatform::LeadPlatform(Tmain& main, AppContext& context, QWidget* parent)
    : QWidget(parent)
    , main_(main)
    , context_(context)
{
    setObjectName(QStringLiteral("LeadPlatform"));
    // Has to come first: connectHandlers and the date lines below use the control pointers, which
    // are null until the form is built.
    buildForm();
    registerLists();
    connectHandlers();
    const QDate today = Clock::today();
    // The default range is the current month so far: opened on the 17th, it runs from the 1st to
    // the 17th. It takes effect once CheckBox9 is ticked.
    DateTimePicker3->setDate(QDate(today.year(), today.month(), 1));
    DateTimePicker58->setDate(today);
    // Brings the controls, shownID_ and shown_ into step with whatever the list holds now; without
    // a row they end up empty.
    showCurrentRow();
}

LeadPlatform::~LeadPlatform() = default;

QString LeadPlatform::savedMessage() { return QStringLiteral("已保存了线索开发记录。"); }

void LeadPlatform::connectHandlers()
{
    connect(SpeedButton30, &QToolButton::clicked, this, &LeadPlatform::SpeedButton30Click);
    connect(SpeedButton37, &QToolButton::clicked, this, &LeadPlatform::SpeedButton37Click);
    connect(SpeedButton300, &QToolButton::clicked, this, &LeadPlatform::SpeedButton300Click);
    connect(SpeedButton345, &QToolButton::clicked, this, &LeadPlatform::SpeedButton345Click);
    connect(SpeedButton259, &QToolButton::clicked, this, &LeadPlatform::SpeedButton259Click);
    connect(SpeedButton28, &QToolButton::clicked, this, &LeadPlatform::SpeedButton28Click);
    connect(BitBtn13, &QToolButton::clicked, this, &LeadPlatform::BitBtn13Click);
    connect(BitBtn14, &QToolButton::clicked, this, &LeadPlatform::BitBtn14Click);
    connect(DBGridEh8, &DataGrid::doubleClicked, this, &LeadPlatform::DBGridEh8DblClick);
    connect(SpeedButton31, &QToolButton::clicked, this, &LeadPlatform::SpeedButton31Click);
    connect(PageControl3, &QTabWidget::currentChanged, this, &LeadPlatform::PageControl3Change);
    connect(PageControl23, &QTabWidget::currentChanged, this, &LeadPlatform::PageControl23Change);
    // The index is captured by value because the loop is long over when a button is clicked.
    // appendClue counts fields from 1, hence i + 1.
    for (int i = 0; i < clueListCount; ++i)
        connect(clueButtons[i], &QToolButton::clicked, this, [this, i] { appendClue(i + 1); });
    // Listens to the dataset and not to the grid, so a row change made by code also stores what
    // was typed for the row left behind.
    connect(&list(), &Dataset::currentRowChanged, this, &LeadPlatform::rowChanged);
    DBGridEh8->setCellStyler(
        [this](const CellContext& cell, CellStyle& style) { paintRow(cell, style); });
}

// --- Reading the controls -----------------------------------------------------------------------

LeadSearch LeadPlatform::search() const
{
    LeadSearch s;
    // One button of each pair is enough: when the "already" button is off, the search is for the
    // opposite state.
    s.converted = RadioButton29->isChecked();
    s.contacted = RadioButton9->isChecked();
    s.developer = ComboBox100->currentText().trimmed();
    s.dateOn = CheckBox9->isChecked();
    // The box index is compared with the enum value, so the entries must keep the enum's order. No
    // selection, index -1, counts as Collected.
    s.dateKind = ComboBox223->currentIndex() == int(LeadDateKind::Developed)
        ? LeadDateKind::Developed
        : LeadDateKind::Collected;
    s.from = DateTimePicker3->date();
    s.to = DateTimePicker58->date();
    s.customItem = ComboBox48->currentText();
    s.customText = Edit138->text();
    return s;
}

RawDataDevelopment LeadPlatform::typed() const
{
    // Texts are trimmed here as rowText trims them, so blanks around a value do not count as a
    // change.
    RawDataDevelopment d;
    d.keyman = DBEdit2->text().trimmed();
    d.keytitle = DBComboBox20->currentText().trimmed();
    d.devpstate = DBComboBox8->currentText().trimmed();
    d.devpresult = DBComboBox7->currentText().trimmed();
    d.devpsay = DBMemo4->toPlainText().trimmed();
    for (const QLineEdit* edit : clueEdits)
        d.clues.append(edit->text().trimmed());
    return d;
}

Dataset& LeadPlatform::list() const
{
    // The dataset belongs to the data module and also serves the sub-tab 共享占有, so its rows are not
    // necessarily those of this class's own query.
    return context_.dataModule1().ADOQuery32();
}

bool LeadPlatform::hasRow() const
{
    const Dataset& rows = list();
    // A list can be open and filled and still have no current row, which shows as a negative
    // index.
    return rows.isOpen() && !rows.isEmpty() && rows.currentRow() >= 0;
}

bool LeadPlatform::hasRight(const char* right) const
{
    return context_.session().hasRight(QLatin1String(right));
}

QString LeadPlatform::rowText(const char* field) const
{
    // The empty answer lets showCurrentRow clear the controls with the same calls that fill them.
    if (!hasRow())
        return {};
    const QVariant value = list().field(QLatin1String(field));
    // Dates take the program's own date format; QVariant's toString would give the ISO form.
    if (value.metaType().id() == QMetaType::QDate)
        return dateText(value.toDate());
    return value.toString().trimmed();
}

void LeadPlatform::setPageShown(LeadPage page, std::function<void()> shown)
{
    // Keeps the callback for later and does not run it; a second one for the same page replaces
    // the first.
    pageShown_.insert(int(page), std::move(shown));
}

// --- The shown row ------------------------------------------------------------------------------

void LeadPlatform::showCurrentRow()
{
    // The keys of rowTexts are column names, so a label added to the hash is filled here without
    // further code.
    for (auto it = rowTexts.cbegin(); it != rowTexts.cend(); ++it)
        it.value()->setText(rowText(it.key().toLatin1().constData()));
    // Cleared before the check, so that without a row the optional stays empty and write and
    // writePending have nothing to store.
    shownID_.reset();
    if (hasRow())
        shownID_ = list().field(QStringLiteral("matlID")).toLongLong();
    DBEdit2->setText(rowText("keyman"));
    setBoxText(DBComboBox20, rowText("keytitle"));
    DBMemo4->setPlainText(rowText("devpsay"));
    for (int i = 0; i < clueCount; ++i)
        clueEdits[i]->setText(rowText(clueField(i).toLatin1().constData()));
    setBoxText(DBComboBox8, rowText("devpstate"));
    setBoxText(DBComboBox7, rowText("devpresult"));
    // Read back from the controls and not from the row: a widget may alter a text, as the memo
    // turns CR LF into a single line break, and that must not look like typing. It has to stay
    // after the last control is filled.
    shown_ = typed();
}

// Stores values under shownID_ and not under the current row, because the list has already moved
// on when rowChanged gets here. A null today marks a write that is not a save by the button.
// Exceptions go to the caller.
void LeadPlatform::write(const RawDataDevelopment& values, const QDate& today)
{
    Database* db = context_.database();
    if (!db || !shownID_)
        return;
    RawDataService service(*db);
    service.develop(*shownID_, values, today);
    // Reached only when develop has not thrown, so after a failure the typed values still differ
    // from shown_ and count as pending.
    shown_ = values;
    // The list's row shows what is stored now.
    Dataset& rows = list();
    // Looked up by key, since the row written may no longer be the current one; -1 means the list
    // does not hold it and there is nothing to bring up to date.
    const int row = rows.isOpen() ? rows.rowOf(QStringLiteral("matlID"), *shownID_) : -1;
    // Read back because devpdate is not among the values passed in and has to come from the stored
    // record.
    const std::optional<RawDataRecord> stored = service.read(*shownID_);
    if (row < 0 || !stored)
        return;
    const QVariantMap columns = {
        {QStringLiteral("keyman"), stored->edit.keyman},
        {QStringLiteral("keytitle"), stored->edit.keytitle},
        {QStringLiteral("devpstate"), stored->edit.devpstate},
        {QStringLiteral("devpresult"), stored->edit.devpresult},
        {QStringLiteral("devpdate"), stored->edit.devpdate},
        {QStringLiteral("devpsay"), stored->devpsay},
    };
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        rows.setLoadedValue(row, it.key(), it.value());
    // The stored list of clues may be shorter than 12, so both bounds are checked.
    for (int i = 0; i < clueCount && i < stored->clues.size(); ++i)
        rows.setLoadedValue(row, clueField(i), stored->clues.at(i));
}

bool LeadPlatform::writePending()
{
    const RawDataDevelopment now = typed();
    // True means the caller may go on, which also holds when no row is shown or nothing was
    // changed.
    if (!shownID_ || sameDevelopment(now, shown_))
        return true;
    try {
        // As the list posted a row it leaves: the typed values, no message, no date rule.
        write(now, QDate());
        return true;
    } catch (const std::exception& e) {
        reportError(&main_, e);
        // shown_ is unchanged here, so the next call finds the same difference and tries again.
        return false;
    }
}

void LeadPlatform::rowChanged()
{
    // Going back to a refused row below raises this same signal; without the flag the refused
    // write would be tried and reported a second time.
    if (returning_)
        return;
    const std::optional<qint64> left = shownID_;
    // The list has already moved, but shownID_ and the controls still belong to the row being
    // left. If the user goes from row 3 to row 7 and the write is refused, row 3 becomes current
    // again and the controls are not refilled.
    if (!writePending() && left) {
        // The refused row stays current with what was typed.
        const int back = list().rowOf(QStringLiteral("matlID"), *left);
        // If the refused row is no longer in the list there is nowhere to return to, and the new
        // row is shown instead.
        if (back >= 0) {
            returning_ = true;
            list().setCurrentRow(back);
            returning_ = false;
            return;
        }
    }
    showCurrentRow();
}

void LeadPlatform::paintRow(const CellContext& cell, CellStyle& style) const
{
    paintDevelopedToday(cell, style);
}

void paintDevelopedToday(const CellContext& cell, CellStyle& style)
{
    // A grid bound to some other model, or to none, is left unpainted.
    const auto* rows = qobject_cast<const Dataset*>(cell.model);
    if (!rows || rows->isEmpty())
        return;
    const QDate developed = toDate(rows->fieldValue(cell.sourceRow, QStringLiteral("devpdate")));
    // A row without a development date gives an invalid date and keeps its background.
    if (developed.isValid() && developed == Clock::today())
        style.background = colourFromBgr(contactedTodayColour);
}

// --- The query ----------------------------------------------------------------------------------

void LeadPlatform::SpeedButton30Click()
{
    Database* db = context_.database();
    if (!db)
        return;
    const BusyCaption busy(&main_, Tmain::title() + QStringLiteral("----正在查找数据......"));
    try {
        // The search replaces the rows, so typed values are stored first; if that is refused the
        // search is dropped and the old list stays with them.
        if (!writePending())
            return;
        LeadListQuery query;
        query.search = search();
        query.rep = context_.session().currentRep();
        query.team = context_.session().viewScope() == QStringLiteral("2");
        // The scope is looked up for the team view alone; the personal list goes by the rep.
        if (query.team)
            query.scope = GroupScope::ofRep(*db, query.rep);
        query.captions = readUserCaptions(*db);
        // Built while the old list is still open: if the captions, the scope or the statement
        // fail, the shown row and its key are untouched.
        const BoundSql statement = query.statement(db->dialect());
        Dataset& rows = list();
        // Cleared before the close, so that a row change raised by closing finds no shown row and
        // writes nothing.
        shownID_.reset();
        rows.close();
        // Shown before the read: a list whose read fails is read again by the next action.
        DBGridEh8->setDataModel(&rows);
        // Read on a connection of its own: a team's list keeps the window painting.
        rows.open(statement, readOffWindowThread(&main_, Tmain::title(), db->settings()));
        showCurrentRow();
    } catch (const std::exception& e) {
        // Failed before the list's own read (the captions, the team's scope): a list not open
        // is read again by making the 查询 again.
        list().readFailedBefore([this] { SpeedButton30Click(); });
        reportError(&main_, e);
    }
}

void LeadPlatform::SpeedButton29Click()
{
    // The answer is not used: closing goes on after a refused write too, whose error has then
    // already been reported.
    writePending();
    shownID_.reset();
    list().close();
    showCurrentRow();
}

// --- Developing the row -------------------------------------------------------------------------

void LeadPlatform::SpeedButton37Click()
{
    if (list().currentRow() < 0 || !hasRow())
        return;
    try {
        // Writes without comparing, unlike writePending: a save with unchanged values still counts
        // as developing the row today.
        write(typed(), Clock::today());
        // Refills the controls from the list's row, which write has just updated with the stored
        // values, the new devpdate among them.
        showCurrentRow();
        MessageBox::information(&main_, savedMessage());
    } catch (const std::exception& e) {
        // Nothing was written; the typed values stay.
        reportError(&main_, e);
    }
}

void LeadPlatform::appendClue(int field)
{
    // Field 12 has no value list and is turned away here, which also keeps the array indexes below
    // in range.
    if (field < 1 || field > clueListCount || !hasRow())
        return;
    const QString value = clueLists[field - 1]->currentText().trimmed();
    if (value.isEmpty())
        return;
    QLineEdit* edit = clueEdits[field - 1];
    const QString before = edit->text().trimmed();
    // Values are joined by commas: with A in the field, choosing B gives A,B. A value chosen twice
    // is added twice.
    edit->setText(before.isEmpty() ? value : before + QLatin1Char(',') + value);
    try {
        // Stores the whole set of typed values, not just this field. If it fails, the longer text
        // stays in the field and is still pending for the next writePending.
        write(typed(), QDate());
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

void LeadPlatform::DBGridEh8DblClick()
{
    // Typed values are stored before the editor opens, so it does not start from older ones; a
    // refused write keeps it closed.
    if (list().currentRow() < 0 || !hasRow() || !writePending())
        return;
    main_.navigator().openDialog(QStringLiteral("Tmaterialform"), &main_, 2);
    showCurrentRow();
}

// --- Contact actions ----------------------------------------------------------------------------

void LeadPlatform::SpeedButton300Click()
{
    if (list().currentRow() < 0)
        return;
    // The window lives on the stack, as exec returns only after it has been closed.
    Tcustmemo memo(rowText("resume"), &main_);
    memo.exec();
}

void LeadPlatform::SpeedButton259Click()
{
    if (list().currentRow() < 0)
        return;
    Shell::openUrl(Shell::mailtoWithEmptyFields(rowText("email")));
}

void LeadPlatform::SpeedButton28Click()
{
    if (list().currentRow() < 0)
        return;
    try {
        openFaxForm(&main_, 4, rowText("namefull"), rowText("fax"));
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

void LeadPlatform::SpeedButton345Click()
{
    // Dials the number shown in the label, in the mode chosen in ComboBox289, which afterOpening
    // presets for the rep.
    dialNumber(DBText2->text(), ComboBox289->currentText(), &main_,
               {context_.database(), context_.session().currentRep()});
}

void LeadPlatform::BitBtn13Click()
{
    // print3 is also the right by which installLeadPlatform shows or hides this button; excel3
    // does the same for the export.
    printListWithRight(context_.session(), "print3", leadListPrintout(), list(), window());
}

void LeadPlatform::BitBtn14Click()
{
    exportListWithRight(context_.session(), "excel3", leadListExport(), list(), window());
}

// --- Pages --------------------------------------------------------------------------------------

void LeadPlatform::PageControl3Change()
{
    const int page = PageControl3->currentIndex();
    // The analysis starts empty until it runs again.
    if (page == int(LeadPage::Analysis))
        context_.dataModule1().ADOQuery17().close();
    const auto shown = pageShown_.constFind(page);
    // An entry can hold an empty function, and calling one would throw.
    if (shown != pageShown_.constEnd() && *shown)
        (*shown)();
}

void LeadPlatform::PageControl23Change()
{
    // Entering the personal tab runs the full search with the filters as they stand, including the
    // write of pending values.
    if (PageControl23->currentIndex() == 0)
        SpeedButton30Click();
    else if (sharedShown_)
        sharedShown_();
}

void LeadPlatform::setSharedTabShown(std::function<void()> shown, std::function<DataGrid*()> grid)
{
    sharedShown_ = std::move(shown);
    // The grid is handed over as a function, so activeGrid asks for it at the moment of use and it
    // need not exist yet.
    sharedGrid_ = std::move(grid);
}

void LeadPlatform::afterOpening()
{
    {
        // The query hook has just loaded the personal list; without the blocker, switching back
        // from the other sub-tab would load it again.
        const QSignalBlocker quiet(PageControl23);
        PageControl23->setCurrentIndex(0);
    }
    // Signals stay on here, so coming from another page also runs the callback set for this one.
    if (PageControl3->currentIndex() != int(LeadPage::RawData))
        PageControl3->setCurrentIndex(int(LeadPage::RawData));
    Database* db = context_.database();
    if (!db)
        return;
    try {
        ComboBox289->setCurrentText(defaultDialMode(*db, context_.session().currentRep()));
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

LoginStep LeadPlatform::loginStep()
{
    // Works in two halves: the outer function reads from the database and touches no widget, the
    // function it returns fills the widgets from copies and needs no database.
    return [this, grid = gridCaptions_.loginStep()](Database& db, const Session& session) {
        std::function<void()> layOut = grid(db, session);
        const UserCaptions captions = readUserCaptions(db);
        QList<QStringList> values;
        // The value lists have the keys m1 to m11, the same keys under which the captions are
        // looked up below.
        for (int i = 0; i < clueListCount; ++i)
            values.append(fieldValueList(db, QStringLiteral("m%1").arg(i + 1)));
        return std::function<void()>([this, layOut, captions, values] {
            if (layOut)
                layOut();
            // A lead field without a caption is not used: its row is hidden.
            for (int i = 0; i < clueCount; ++i) {
                const QString caption = captions.value(QStringLiteral("m%1").arg(i + 1)).trimmed();
                const bool shown = !caption.isEmpty();
                clueLabels[i]->setText(caption + QStringLiteral("："));
                clueLabels[i]->setVisible(shown);
                clueEdits[i]->parentWidget()->setVisible(shown);
                // values holds 11 lists for 12 fields, so index 11 must not be looked up.
                if (i < clueListCount) {
                    // Emptied first, or running the step again would double the entries.
                    clueLists[i]->clear();
                    clueLists[i]->addItems(values.at(i));
                }
            }
        });
    };
}

// --- Installation -------------------------------------------------------------------------------

LeadPlatform* installLeadPlatform(Tmain& main, AppContext& context)
{
    // The host becomes the Qt parent and so owns the platform; the hooks below keep the bare
    // pointer and rely on it staying alive.
    auto* platform = new LeadPlatform(main, context, main.moduleHost(platformPanelName));
    main.mountModule(platformPanelName, platform);
    MainPanel* panel = main.modulePanel(platformPanelName);
    panel->addTeamOnly(platform->Label481);
    panel->addTeamOnly(platform->ComboBox100);
    panel->setPageControl(platform->PageControl3);

    ModuleHooks& hooks = main.navigator().hooks(platformPanelName);
    // The columns are laid out before the query runs, from captions the login step has read, and
    // buildGridOnce does it a single time however often the platform is opened.
    hooks.beforeQuery = [platform](const Opener&) { platform->buildGridOnce(); };
    hooks.query = [platform](const Opener&) { platform->SpeedButton30Click(); };
    hooks.afterQuery = [platform](const Opener&) { platform->afterOpening(); };
    hooks.closed = [platform] { platform->SpeedButton29Click(); };

    // Rights find their controls by name, so these texts must match the object names. Without aa10
    // the convert button is disabled, while the other two buttons disappear.
    addRightBindings({
        {QStringLiteral("aa10"), QStringLiteral("SpeedButton31"), Governs::Enabled},
        {QStringLiteral("print3"), QStringLiteral("BitBtn13"), Governs::ShownHidden},
        {QStringLiteral("excel3"), QStringLiteral("BitBtn14"), Governs::ShownHidden},
    });
    return platform;
}

} // namespace orb
