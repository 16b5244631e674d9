/*
 * Connects the controls of the resource library to the database work behind them: searching,
 * adding, saving, deleting and browsing sources. The rows live in the shared dataset ADOQuery6,
 * and its current row is what the detail page, the delete and the browser work on.
 * main_.resourceAddMode decides what saving does: 0 updates the current row, 1 inserts a new
 * source. Page changes made by the code go through showPage, which keeps the steps of a user's tab
 * change from running, so the caller fills the page itself. Search, save and delete report
 * exceptions here, whereas showSearchResult lets them out to its caller.
 */
#include "prospects/collection/ResourcePanel.h"

#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/MainLinks.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "customers/detail/CustomerDetail.h" // websiteUrl
#include "opportunities/entry/OpportunityEntryForm.h" // applyUserFieldCaptions
#include "platform/BrowserPane.h"
#include "platform/Clock.h"
#include "platform/TrimmedText.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/TruthValue.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/ComboBoxes.h"
#include "platform/ui/DateButton.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/MessageBox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>

namespace orb {

namespace {

const QString resourcePanelName = QStringLiteral("ScrollBox3");

// The pages of PageControl1.
enum ResourcePage { SourceListPage = 0, SourceDetailPage = 1, SourceBrowsePage = 2, SourceOnlinePage = 3 };

} // namespace

// The handlers are connected after the form is built, since the control pointers are null until
// buildForm has set them.
ResourcePanel::ResourcePanel(Tmain& main, AppContext& context, QWidget* parent)
    : QWidget(parent)
    , main_(main)
    , context_(context)
{
    setObjectName(QStringLiteral("ResourcePanel"));
    buildForm();
    connectHandlers();
}

QString ResourcePanel::deleteQuestion() { return QStringLiteral("确定要删除当前记录吗"); }
QString ResourcePanel::deleteCaption() { return QStringLiteral("删除记录"); }

void ResourcePanel::connectHandlers()
{
    connect(SpeedButton22, &QToolButton::clicked, this, &ResourcePanel::SpeedButton22Click);
    connect(SpeedButton16, &QToolButton::clicked, this, &ResourcePanel::SpeedButton16Click);
    connect(SpeedButton17, &QToolButton::clicked, this, &ResourcePanel::SpeedButton17Click);
    connect(SpeedButton18, &QToolButton::clicked, this, &ResourcePanel::SpeedButton18Click);
    connect(SpeedButton20, &QToolButton::clicked, this, &ResourcePanel::SpeedButton20Click);
    connect(PageControl1, &QTabWidget::currentChanged, this, &ResourcePanel::PageControl1Change);
    connect(DBGridEh3, &DataGrid::doubleClicked, this, &ResourcePanel::DBGridEh3DblClick);
    // textEdited fires for the user's typing and not for setText, so filling Edit4 from code
    // starts no search.
    connect(Edit4, &QLineEdit::textEdited, this, &ResourcePanel::SpeedButton22Click);
    for (QComboBox* box : {ComboBox12, ComboBox13, ComboBox14, ComboBox102, ComboBox191})
        onUserChange(box, this, &ResourcePanel::SpeedButton22Click);
    onUserChange(ComboBox4, this, &ResourcePanel::ComboBox4Change);
}

Dataset& ResourcePanel::list() const
{
    return context_.dataModule1().ADOQuery6();
}

// Made anew at each call from the database the context holds at that moment. The result only
// refers to the database and the session, so it is meant for use within one handler; callers stop
// quietly when it is empty.
std::optional<ResourceLibrary> ResourcePanel::library() const
{
    Database* db = context_.database();
    if (!db)
        return std::nullopt;
    return std::optional<ResourceLibrary>(std::in_place, *db, context_.session());
}

// True also for a closed list and for an open one without a current row, so false means there is a
// row whose fields can be read.
bool ResourcePanel::listEmpty() const
{
    const Dataset& rows = list();
    return !rows.isOpen() || rows.isEmpty() || rows.currentRow() < 0;
}

// setCurrentIndex emits currentChanged before it returns, so the flag is still set when
// PageControl1Change looks at it.
void ResourcePanel::showPage(int index)
{
    ownPageChange_ = true;
    PageControl1->setCurrentIndex(index);
    ownPageChange_ = false;
}

void ResourcePanel::SpeedButton22Click()
{
    std::optional<ResourceLibrary> sources = library();
    if (!sources)
        return;
    try {
        // The braces fill SourceSearch by position: title, calling, area, type, owner, access. All
        // six are strings, so a changed order would compile and swap the filters.
        const BoundSql sql = sources->query(
            {Edit4->text(), ComboBox12->currentText(), ComboBox13->currentText(),
             ComboBox14->currentText(), ComboBox102->currentText(), ComboBox191->currentText()});
        Dataset& rows = list();
        // Shown before the read: a list whose read fails is read again by the next action.
        DBGridEh3->setDataModel(&rows);
        ResourceLibrary::openList(rows, sql, sources->teamView());
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void ResourcePanel::showSearchResult(const BoundSql& statement, bool team)
{
    Dataset& rows = list();
    // Loading comes first: if it throws, the selected page, the grid's binding and the panel in
    // front stay as they were.
    ResourceLibrary::openList(rows, statement, team);
    showPage(0);
    DBGridEh3->setDataModel(&rows);
    MainPanel* owner = main_.modulePanel(resourcePanelName);
    owner->setTeamView(team);
    main_.showPanel(owner);
}

void ResourcePanel::SpeedButton16Click()
{
    main_.resourceAddMode = 1;
    // With the steps of a user's tab change running, a list that has a current row would load that
    // source here and put the mode back to 0, and the save would overwrite it.
    showPage(SourceDetailPage);
    for (QLineEdit* edit : {Edit1, Edit2})
        edit->clear();
    for (QComboBox* box : {ComboBox2, ComboBox3, ComboBox4})
        setComboText(box, QString());
    Memo1->clear();
    setComboText(ComboBox1, context_.session().currentRep());
    setComboText(ComboBox190, ResourceLibrary::accessChoices().first());
    DateTimePicker1->setDate(Clock::today());
    Edit13->setText(dateText(Clock::today()));
    Edit1->setFocus();
    std::optional<ResourceLibrary> sources = library();
    if (!sources)
        return;
    // A failed proposal is reported, but the page stays in add mode with its preset values.
    try {
        setComboText(ComboBox8, sources->proposeByCreator());
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void ResourcePanel::ComboBox4Change()
{
    std::optional<ResourceLibrary> sources = library();
    if (!sources)
        return;
    try {
        // No value keeps the collector already chosen; a value, even an empty one, replaces it.
        if (const std::optional<QString> collector = sources->proposeByType(ComboBox4->currentText()))
            setComboText(ComboBox8, *collector);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

// The texts are passed on untrimmed; sourceValues trims them when it builds the stored values.
SourceFields ResourcePanel::detailFields() const
{
    SourceFields f;
    f.title = Edit1->text();
    f.website = Edit2->text();
    f.type = ComboBox4->currentText();
    f.access = ComboBox190->currentText();
    f.area = ComboBox2->currentText();
    f.calling = ComboBox3->currentText();
    f.setman = ComboBox1->currentText();
    // The date that gets saved is the text in Edit13, not the state of DateTimePicker1.
    f.setdate = dateFromText(Edit13->text());
    f.description = Memo1->toPlainText();
    f.collectman = ComboBox8->currentText();
    f.field1 = ComboBox5->currentText();
    f.field2 = ComboBox6->currentText();
    f.field3 = ComboBox7->currentText();
    return f;
}

void ResourcePanel::SpeedButton17Click()
{
    if (PageControl1->currentIndex() != SourceDetailPage)
        return;
    std::optional<ResourceLibrary> sources = library();
    if (!sources)
        return;
    Dataset& rows = list();
    try {
        const SourceFields fields = detailFields();
        // Mode 0 writes to the current row of the list, so without one there is nothing to save
        // and the handler ends.
        if (main_.resourceAddMode == 0) {
            const int row = rows.currentRow();
            if (row < 0 || listEmpty())
                return;
            // The loaded row is changed only after the update has succeeded; if it throws, the
            // grid goes on showing the old values.
            sources->update(rows.field(QStringLiteral("sourceID")).toLongLong(), fields);
            // The row shows what was stored, without a query.
            const std::pair<const char*, QVariant> values[] = {
                {"title", trimmedText(fields.title)},
                {"website", trimmedText(fields.website)},
                {"setman", trimmedText(fields.setman)},
                {"area", trimmedText(fields.area)},
                {"calling", trimmedText(fields.calling)},
                {"type", trimmedText(fields.type)},
                {"collectman", trimmedText(fields.collectman)},
                {"add1", trimmedText(fields.access)},
                {"description", trimmedText(fields.description)},
                {"setdate", boundDate(fields.setdate)},
                {"field1", trimmedText(fields.field1)},
                {"field2", trimmedText(fields.field2)},
                {"field3", trimmedText(fields.field3)}};
            // Trimmed as in sourceValues, so a title typed as " abc " shows as "abc" in the grid
            // too. A detail column added there needs an entry in this table as well.
            for (const auto& [field, value] : values)
                rows.setLoadedValue(row, QLatin1String(field), value);
            return;
        }
        // A refused insert, for example a duplicate title, jumps to the catch: the mode stays 1
        // and the typed values remain on the page for another try.
        const qint64 id = sources->insert(fields);
        // The rep's own sources, whatever the search said, the new one (the last) current.
        const BoundSql own = ResourceLibrary::ownSources(context_.session().currentRep());
        // Not paged, so that rowOf can find the new source at the end of the list however many
        // rows come before it.
        ResourceLibrary::openList(rows, own, false);
        DBGridEh3->setDataModel(&rows);
        rows.setCurrentRow(rows.rowOf(QStringLiteral("sourceID"), id));
        // The new source is now the current row, so the next save has to update it instead of
        // inserting it again.
        main_.resourceAddMode = 0;
        showPage(SourceListPage);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void ResourcePanel::clearDetail()
{
    for (QLineEdit* edit : {Edit1, Edit2, Edit13})
        edit->clear();
    Memo1->clear();
    for (QComboBox* box :
         {ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5, ComboBox6, ComboBox7, ComboBox8})
        setComboText(box, QString());
}

void ResourcePanel::SpeedButton18Click()
{
    // A list whose read failed is read again: nothing is asked about a row nobody sees.
    if (PageControl1->currentIndex() != SourceListPage || list().readAgainIfFailed())
        return;
    // The question comes before the test for a current row: without one, a yes deletes nothing and
    // just clears the detail page.
    if (!MessageBox::askYesNo(&main_, deleteQuestion(), deleteCaption(),
                              MessageBox::Icon::Warning))
        return;
    Dataset& rows = list();
    if (!listEmpty()) {
        std::optional<ResourceLibrary> sources = library();
        if (!sources)
            return;
        const int row = rows.currentRow();
        try {
            // The row leaves the grid only after the DELETE has gone through. On an error the
            // handler returns early, so the detail page keeps its contents too.
            sources->remove(rows.field(QStringLiteral("sourceID")).toLongLong());
            rows.forgetRow(row);
        } catch (const std::exception& e) {
            reportError(this, e);
            return;
        }
    }
    clearDetail();
}

void ResourcePanel::SpeedButton19Click()
{
    list().close();
}

void ResourcePanel::showCurrentSource()
{
    // Ends a started add, so that saving from this page updates the row shown.
    main_.resourceAddMode = 0;
    showPage(SourceDetailPage);
    const Dataset& rows = list();
    auto text = [&rows](const char* field) {
        return trimmedValue(rows.field(QLatin1String(field)));
    };
    Edit1->setText(text("title"));
    Edit2->setText(text("website"));
    setComboText(ComboBox1, text("setman"));
    setComboText(ComboBox2, text("area"));
    setComboText(ComboBox3, text("calling"));
    setComboText(ComboBox4, text("type"));
    setComboText(ComboBox8, text("collectman"));
    setComboText(ComboBox190, text("add1"));
    Memo1->setPlainText(text("description"));
    // When the stored date is not valid, DateTimePicker1 keeps the date it had.
    const QDate setdate = toDate(rows.field(QStringLiteral("setdate")));
    Edit13->setText(dateText(setdate));
    if (setdate.isValid())
        DateTimePicker1->setDate(setdate);
    // The user-defined fields too, so that 保存 writes back what is stored.
    setComboText(ComboBox5, text("field1"));
    setComboText(ComboBox6, text("field2"));
    setComboText(ComboBox7, text("field3"));
}

void ResourcePanel::DBGridEh3DblClick()
{
    if (list().currentRow() < 0 || listEmpty())
        return;
    showCurrentSource();
}

void ResourcePanel::browseCurrentSource()
{
    if (listEmpty())
        return;
    // A website text that yields no URL leaves the browser at the page it shows.
    if (const std::optional<QUrl> url = websiteUrl(list().field(QStringLiteral("website")).toString()))
        WebBrowser1->navigate(*url);
}

void ResourcePanel::SpeedButton20Click()
{
    // showPage holds back PageControl1Change, so the web site has to be loaded by the call below.
    showPage(SourceBrowsePage);
    browseCurrentSource();
}

void ResourcePanel::PageControl1Change(int index)
{
    if (ownPageChange_)
        return;
    switch (index) {
    case SourceDetailPage:
        // Each time the user opens the detail tab the current row is loaded again, which replaces
        // unsaved input and ends add mode. Without a current row the controls are left as they are
        // and a save will insert.
        if (listEmpty())
            main_.resourceAddMode = 1;
        else
            showCurrentSource();
        break;
    case SourceBrowsePage:
        browseCurrentSource();
        break;
    case SourceOnlinePage:
        // Without a configured address the page stays blank.
        if (const QUrl url = resourcePage(); !url.isEmpty())
            WebBrowser7->navigate(url);
        break;
    default:
        break;
    }
}

void ResourcePanel::opened(bool team)
{
    for (QLineEdit* edit : {Edit1, Edit2})
        edit->clear();
    for (QComboBox* box : {ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox8})
        setComboText(box, QString());
    Memo1->clear();
    DateTimePicker1->setDate(Clock::today());
    // The collector right is read for the personal view only; in the team view ComboBox8 keeps the
    // enabled state it had.
    if (team)
        return;
    std::optional<ResourceLibrary> sources = library();
    if (!sources)
        return;
    try {
        ComboBox8->setEnabled(sources->choosesCollector());
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

// Works in two stages: the step itself ignores the database and session it is given and returns
// the function that sets the captions. That function asks the context for the database when it
// runs. Both capture this, so the panel must outlive them.
LoginStep ResourcePanel::loginStep()
{
    return [this](Database&, const Session&) -> std::function<void()> {
        return [this] {
            Database* db = context_.database();
            if (!db)
                return;
            try {
                // Labels, boxes and colons are matched by position: Label23 with ComboBox5,
                // Label22 with ComboBox6, Label24 with ComboBox7. buildDetailPage fills
                // fieldColons_ in the same order.
                applyUserFieldCaptions(*db, QStringLiteral("z"), {Label23, Label22, Label24},
                                       {ComboBox5, ComboBox6, ComboBox7}, fieldColons_);
            } catch (const std::exception& e) {
                reportError(this, e);
            }
        };
    };
}

ResourcePanel* installResourcePanel(Tmain& main, AppContext& context)
{
    // The module's host widget becomes the Qt parent and so owns the panel; the returned pointer
    // does not.
    auto* panel = new ResourcePanel(main, context, main.moduleHost(resourcePanelName));
    main.mountModule(resourcePanelName, panel);
    MainPanel* owner = main.modulePanel(resourcePanelName);
    owner->setPageControl(panel->PageControl1);
    // The caption and the list of the owner filter are registered together, so that neither shows
    // without the other.
    owner->addTeamOnly(panel->Label483);
    owner->addTeamOnly(panel->ComboBox102);
    ModuleHooks& hooks = main.navigator().hooks(resourcePanelName);
    // The hooks hold a plain pointer to the panel, so they must not be called once it is gone. The
    // search takes its scope from the session, not from the opener, while opened is told by the
    // opener whether this is the team view.
    hooks.query = [panel](const Opener&) { panel->SpeedButton22Click(); };
    hooks.opened = [panel](const Opener& row) { panel->opened(row.isTeam()); };
    hooks.closed = [panel] { panel->SpeedButton19Click(); };
    return panel;
}

} // namespace orb
