/*
 * Runs the sales document panel: a list page with a search row and an editor page, joined by the
 * data module's list dataset. An opener first calls prepare, which sets the view and resets the
 * search, and then the query, which fills the dataset the grid shows. The editor is filled from
 * the dataset's current row, and saving writes through SalesDocService and then brings the list up
 * to date. The main window's add mode decides whether saving updates or inserts. Errors in
 * database work are caught in the handlers and reported to the user.
 */
#include "teamwork/scripts/SalesDocPanel.h"

#include "core/baseinfo/FieldInfo.h"
#include "core/baseinfo/OptionLists.h"
#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/OpenerTable.h"
#include "core/mainwindow/Tmain.h"
#include "core/session/Session.h"
#include "platform/Clock.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/ComboBoxes.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "teamwork/scripts/SalesDocOpening.h"
#include "teamwork/scripts/SalesDocService.h"
#include "teamwork/scripts/UserTabChoice.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

namespace orb {

namespace {

const QString salesDocPanelName = QStringLiteral("ScrollBox28");

} // namespace

QString SalesDocPanel::deleteQuestion() { return QStringLiteral("确定要删除当前记录吗"); }
QString SalesDocPanel::deleteCaption() { return QStringLiteral("删除记录"); }

SalesDocPanel::SalesDocPanel(Tmain& main, AppContext& context, QWidget* parent)
    : QWidget(parent)
    , main_(main)
    , context_(context)
{
    setObjectName(QStringLiteral("SalesDocPanel"));
    // The controls must exist before the connections below, which use their pointers.
    buildForm();
    // A team's documents may run to many thousands: the list reads them a page at a time.
    list().setFetchInPages(true);
    connect(SpeedButton83, &QToolButton::clicked, this, &SalesDocPanel::SpeedButton83Click);
    connect(SpeedButton84, &QToolButton::clicked, this, &SalesDocPanel::SpeedButton84Click);
    connect(SpeedButton85, &QToolButton::clicked, this, &SalesDocPanel::SpeedButton85Click);
    connect(SpeedButton91, &QToolButton::clicked, this, &SalesDocPanel::SpeedButton91Click);
    connect(SpeedButton242, &QToolButton::clicked, this, &SalesDocPanel::SpeedButton242Click);
    connect(DBGridEh10, &DataGrid::doubleClicked, this, &SalesDocPanel::DBGridEh10DblClick);
    connect(DateTimePicker4, &QDateEdit::dateChanged, this, &SalesDocPanel::DateTimePicker4Change);
    onUserTabChoice(PageControl8, this, [this] { PageControl8Change(); });
    // textEdited is emitted for typing only, so clearing Edit36 in prepare starts no query.
    connect(Edit36, &QLineEdit::textEdited, this, &SalesDocPanel::SpeedButton_queryClick);
    for (QComboBox* box : {ComboBox70, ComboBox71, ComboBox183, ComboBox197})
        onUserChange(box, this, &SalesDocPanel::SpeedButton_queryClick);
}

// The dataset belongs to the data module, not to the panel. It keeps its rows and its current row
// between calls, and the handlers rely on that.
Dataset& SalesDocPanel::list() const { return context_.dataModule1().ADOQuery10(); }

bool SalesDocPanel::hasRight(const char* right) const
{
    return context_.session().hasRight(QLatin1String(right));
}

int SalesDocPanel::addMode() const { return main_.salesInfoAddMode; }
void SalesDocPanel::setAddMode(int mode) { main_.salesInfoAddMode = mode; }

void SalesDocPanel::showPage(int page)
{
    PageControl8->setCurrentIndex(page);
}

// The view, the mode and the buttons are set even without a database. Only the option lists and
// the user fields need one, and a failure there is reported without undoing the rest.
void SalesDocPanel::prepare(bool team)
{
    team_ = team;
    // An insertion begun and left unfinished earlier must not turn the next 保存 into an insert.
    setAddMode(0);
    SpeedButton83->setEnabled(hasRight("bb1"));
    SpeedButton84->setEnabled(hasRight("bb2"));
    SpeedButton85->setEnabled(hasRight("bb3"));
    SpeedButton91->setEnabled(hasRight("bb4"));
    Edit36->clear();
    setComboText(ComboBox70, QString());
    showPage(ListPage);
    Database* db = context_.database();
    if (!db)
        return;
    try {
        // The types are read once and serve both the search row and the editor.
        const QStringList types = loadOptionList(*db, QStringLiteral("销售信息分类"));
        replaceComboItems(ComboBox70, types);
        replaceComboItems(ComboBox73, types);
        showUserFields();
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

// Needs an open database, which prepare has checked. A user field with an empty caption is hidden
// and isn't offered as a query item: with p2 empty, the items are the four fixed ones, then the
// captions of p1 and p3.
void SalesDocPanel::showUserFields()
{
    Database& db = *context_.database();
    const UserCaptions captions = readUserCaptions(db);
    QStringList items{QStringLiteral("标题"), QStringLiteral("说明"), QStringLiteral("路径"),
                      QStringLiteral("创建日期")};
    for (auto [column, label, colon, box] :
         {std::tuple{"p1", Label258, Label473, ComboBox74},
          std::tuple{"p2", Label257, Label474, ComboBox75},
          std::tuple{"p3", Label259, Label475, ComboBox76}}) {
        const QString caption = captions.value(QLatin1String(column)).trimmed();
        label->setText(caption);
        colon->setVisible(!caption.isEmpty());
        box->setVisible(!caption.isEmpty());
        if (caption.isEmpty())
            continue;
        items << caption;
        replaceComboItems(box, fieldValueList(db, QLatin1String(column)));
    }
    // Refilling the box changes its current index several times. The blocker keeps those signals
    // from being taken for a choice, and index -1 leaves no query item selected.
    const QSignalBlocker quiet(ComboBox71);
    ComboBox71->clear();
    ComboBox71->addItems(items);
    ComboBox71->setCurrentIndex(-1);
}

// Builds the filter from what the search row shows now, so the handler needs no arguments and
// serves each of its controls as well as the opener.
void SalesDocPanel::SpeedButton_queryClick()
{
    Database* db = context_.database();
    if (!db)
        return;
    try {
        SalesDocFilter filter;
        filter.sort = ComboBox70->currentText();
        filter.powertype = ComboBox183->currentText();
        // The user box counts in the team view only. In the personal view a name left in it must
        // not narrow the list.
        if (team_)
            filter.owner = ComboBox197->currentText();
        filter.queryItem = ComboBox71->currentText();
        filter.text = Edit36->text();
        const BoundSql sql = SalesDocService(*db).list(
            team_ ? SalesDocView::Team : SalesDocView::Personal,
            context_.session().currentRep(), filter);
        list().open(sql.sql, sql.params);
        DBGridEh10->setDataModel(&list());
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

// With no open list or no current row the editor keeps what it holds.
void SalesDocPanel::loadCurrentRow()
{
    const Dataset& rows = list();
    if (!rows.isOpen() || rows.currentRow() < 0)
        return;
    const auto text = [&rows](const char* field) {
        return rows.field(QLatin1String(field)).toString().trimmed();
    };
    Edit37->setText(text("title"));
    Edit38->setText(text("root"));
    // The raw value is passed on instead of trimmed text, so that showDate can try it as a date
    // first.
    showDate(rows.field(QStringLiteral("setdate")));
    setComboText(ComboBox72, text("xsdb"));
    setComboText(ComboBox73, text("sort"));
    setComboText(ComboBox74, text("field1"));
    setComboText(ComboBox75, text("field2"));
    setComboText(ComboBox76, text("field3"));
    setComboText(ComboBox172, text("powertype"));
    Memo11->setPlainText(text("remarks"));
}

// A value that isn't a date is shown as its own text and leaves the picker where it was, so the
// two can then differ.
void SalesDocPanel::showDate(const QVariant& value)
{
    const QDate date = value.toDate();
    Edit47->setText(date.isValid() ? date.toString(Qt::ISODate) : value.toString().trimmed());
    if (date.isValid()) {
        // Without the blocker, setDate would emit dateChanged and run DateTimePicker4Change,
        // writing Edit47 a second time.
        const QSignalBlocker quiet(DateTimePicker4);
        DateTimePicker4->setDate(date);
    }
}

// ComboBox172 and the date picker are left alone. SpeedButton83Click gives both new values right
// after calling this.
void SalesDocPanel::clearEditor()
{
    Edit37->clear();
    Edit38->clear();
    Edit47->clear();
    Memo11->clear();
    for (QComboBox* box : {ComboBox72, ComboBox73, ComboBox74, ComboBox75, ComboBox76})
        setComboText(box, QString());
}

// The creator in ComboBox72 isn't read, so editing it has no effect on what is saved. The date
// must be in ISO form: "2024-03-05" is accepted, while "2024/3/5" gives an invalid date.
SalesDocument SalesDocPanel::editorValues() const
{
    SalesDocument doc;
    doc.title = Edit37->text().trimmed();
    doc.root = Edit38->text().trimmed();
    doc.setdate = QDate::fromString(Edit47->text().trimmed(), Qt::ISODate);
    doc.sort = ComboBox73->currentText().trimmed();
    doc.remarks = Memo11->toPlainText().trimmed();
    doc.field1 = ComboBox74->currentText().trimmed();
    doc.field2 = ComboBox75->currentText().trimmed();
    doc.field3 = ComboBox76->currentText().trimmed();
    doc.powertype = ComboBox172->currentText().trimmed();
    return doc;
}

void SalesDocPanel::showStored(int row, const SalesDocument& doc)
{
    Dataset& rows = list();
    for (const auto& [field, value] :
         {std::pair{"title", doc.title}, std::pair{"root", doc.root}, std::pair{"sort", doc.sort},
          std::pair{"remarks", doc.remarks}, std::pair{"field1", doc.field1},
          std::pair{"field2", doc.field2}, std::pair{"field3", doc.field3},
          std::pair{"powertype", doc.powertype}})
        rows.setLoadedValue(row, QLatin1String(field), value);
    // An invalid date leaves the list's old date standing.
    if (doc.setdate.isValid())
        rows.setLoadedValue(row, QStringLiteral("setdate"), doc.setdate);
}

void SalesDocPanel::PageControl8Change()
{
    if (PageControl8->currentIndex() == EditorPage)
        loadCurrentRow();
}

// The row is loaded explicitly, since PageControl8Change is meant for a tab the user picks and not
// for showPage.
void SalesDocPanel::DBGridEh10DblClick()
{
    showPage(EditorPage);
    loadCurrentRow();
}

// The defaults come after clearEditor, which would otherwise wipe the creator and the date.
// Nothing is stored until 保存 finds the mode at 1.
void SalesDocPanel::SpeedButton83Click()
{
    if (!hasRight("bb1"))
        return;
    setAddMode(1);
    showPage(EditorPage);
    clearEditor();
    setComboText(ComboBox72, context_.session().currentRep());
    showDate(Clock::today());
    setComboText(ComboBox172, QStringLiteral("自用"));
}

void SalesDocPanel::DateTimePicker4Change()
{
    Edit47->setText(DateTimePicker4->date().toString(Qt::ISODate));
}

void SalesDocPanel::SpeedButton242Click()
{
    const QString file = FileDialog::openFileName(this, QStringLiteral("打开"));
    // An empty answer means no file was chosen, and the path stays as it was.
    if (!file.isEmpty())
        Edit38->setText(file);
}

// Works from the editor page only, so that a press on the list page can't store texts the user
// isn't looking at. The title is checked before either kind of save.
void SalesDocPanel::SpeedButton84Click()
{
    Database* db = context_.database();
    if (!db || !hasRight("bb2") || PageControl8->currentIndex() != EditorPage)
        return;
    try {
        const SalesDocument doc = editorValues();
        if (doc.title.isEmpty())
            throw UserRefusal(SalesDocService::emptyTitleText());
        SalesDocService service(*db);
        const QString rep = context_.session().currentRep();
        Dataset& rows = list();
        if (addMode() == 0) {
            const int row = rows.isOpen() ? rows.currentRow() : -1;
            if (row < 0)
                return;
            // The row to change is the list's current one, identified by its productID. The list
            // is touched only after the update has returned, so a refused or failed update leaves
            // the old values on show.
            service.update(rows.field(QStringLiteral("productID")).toLongLong(), doc,
                           ScriptEditor{rep, team_});
            showStored(row, doc);
            return;
        }
        // If the insert throws, the mode stays 1 and the entered texts stay too, so the user can
        // correct them and press 保存 again.
        const qint64 id = service.add(doc, rep);
        // The rep's own and the shared documents, unfiltered, on the new one.
        const BoundSql sql = service.list(SalesDocView::Personal, rep);
        // The query is rebuilt without the search row, because a filter still set there could hide
        // the document just added.
        rows.open(sql.sql, sql.params);
        DBGridEh10->setDataModel(&rows);
        // The new document's place depends on the list's order, so it is looked up by its id.
        rows.setCurrentRow(rows.rowOf(QStringLiteral("productID"), id));
        setAddMode(0);
        showPage(ListPage);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void SalesDocPanel::SpeedButton85Click()
{
    Database* db = context_.database();
    // A list whose read failed is read again: nothing is asked about a row nobody sees.
    if (!db || !hasRight("bb3") || list().readAgainIfFailed())
        return;
    if (!MessageBox::askYesNo(this, deleteQuestion(), deleteCaption(), MessageBox::Icon::Warning))
        return;
    try {
        // The row is taken after the question is answered, so it is the one current at the moment
        // of deletion. With no current row nothing is deleted, but the editor is still cleared.
        Dataset& rows = list();
        const int row = rows.isOpen() ? rows.currentRow() : -1;
        if (row >= 0) {
            SalesDocService(*db).remove(rows.field(QStringLiteral("productID")).toLongLong(),
                                        ScriptEditor{context_.session().currentRep(), team_});
            // Comes after the removal: if that throws, the row stays in the list and the editor
            // keeps its texts.
            rows.forgetRow(row);
        }
        clearEditor();
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void SalesDocPanel::SpeedButton91Click()
{
    Dataset& rows = list();
    if (!hasRight("bb4") || rows.currentRow() < 0 || !rows.isOpen())
        return;
    try {
        // No pane is passed, so web pages and files both open outside the panel. A refusal arrives
        // as an exception and is shown by reportError.
        openSalesDocument(rows.field(QStringLiteral("root")).toString().trimmed());
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

// Mounts the panel first, because the page control, the team-only controls and the hooks all refer
// to it. The hooks keep a bare pointer, so the panel has to live as long as they can be called.
SalesDocPanel* installSalesDocPanel(Tmain& main, AppContext& context)
{
    auto* panel = new SalesDocPanel(main, context, main.moduleHost(salesDocPanelName));
    main.mountModule(salesDocPanelName, panel);
    MainPanel* owner = main.modulePanel(salesDocPanelName);
    owner->setPageControl(panel->PageControl8);
    owner->addTeamOnly(panel->Label635);
    owner->addTeamOnly(panel->ComboBox197);
    ModuleHooks& hooks = main.navigator().hooks(salesDocPanelName);
    // prepare has to run before the query, which reads team_ and the search row that prepare has
    // just reset.
    hooks.beforeQuery = [panel](const Opener& row) { panel->prepare(row.isTeam()); };
    hooks.query = [panel](const Opener&) { panel->SpeedButton_queryClick(); };
    return panel;
}

} // namespace orb
