/*
 * Edits one rep's row of eight texts, of which root names the document used as the start page.
 * opened chooses the mode and loads the row: for a team a combo picks whose row is shown,
 * otherwise it is the current rep's own. loaded_ holds the row as last read or saved while the
 * boxes hold the working copy, and the save button carries the boxes to the database and then into
 * loaded_. Two further tabs show the stored document and a vendor page.
 */
#include "teamwork/scripts/MotivationPanel.h"

#include "core/data/AppContext.h"
#include "core/mainwindow/MainLinks.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/OpenerTable.h"
#include "core/mainwindow/Tmain.h"
#include "core/mainwindow/VendorPage.h"
#include "core/session/Session.h"
#include "platform/BrowserPane.h"
#include "platform/DataFolder.h"
#include "platform/db/Database.h"
#include "platform/ui/ComboBoxes.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FormBuilder.h"
#include "teamwork/scripts/UserTabChoice.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

namespace orb {

namespace {

// The one key for the host, the mounted module, its panel and its opener hooks, which
// installMotivationPanel looks up separately.
const QString motivationPanelName = QStringLiteral("ScrollBox30");

} // namespace

MotivationPanel::MotivationPanel(Tmain& main, AppContext& context, QWidget* parent)
    : QWidget(parent)
    , main_(main)
    , context_(context)
{
    setObjectName(QStringLiteral("MotivationPanel"));
    buildForm();
    connect(SpeedButton96, &QToolButton::clicked, this, &MotivationPanel::SpeedButton96Click);
    connect(SpeedButton95, &QToolButton::clicked, this, &MotivationPanel::SpeedButton95Click);
    connect(SpeedButton98, &QToolButton::clicked, this, &MotivationPanel::SpeedButton98Click);
    connect(SpeedButton48, &QToolButton::clicked, this, &MotivationPanel::SpeedButton48Click);
    onUserChange(ComboBox77, this, &MotivationPanel::ComboBox77Change);
    onUserTabChoice(PageControl10, this, [this] { PageControl10Change(); });
}

// showRow matches its values to this order by index, and editorTexts reads the same boxes by name:
// index 1 is Edit40 and root in both. A new field has to take the same place here and in showRow's
// list.
QList<QLineEdit*> MotivationPanel::edits() const
{
    return {Edit39, Edit40, Edit41, Edit42, Edit43, Edit44, Edit45, Edit46};
}

void MotivationPanel::showPage(int page)
{
    PageControl10->setCurrentIndex(page);
}

// The visibility is also state: SpeedButton95Click asks SpeedButton96 whether it is shown to
// decide between adding the rep's row and saving an existing one. It asks with isVisibleTo, which
// does not depend on the panel itself being on screen.
void MotivationPanel::setAddShown(bool shown)
{
    SpeedButton96->setVisible(shown);
    Image79->setVisible(shown);
}

// Without a row, loaded_ and the boxes are emptied together, so the previous rep's texts do not
// linger.
void MotivationPanel::showRow(const std::optional<MotivationRow>& row)
{
    loaded_ = row;
    const MotivationTexts t = row ? row->texts : MotivationTexts{};
    const QStringList values{t.start,     t.root,       t.opportunity, t.custfollow,
                             t.develope,  t.collection, t.source,      t.orders};
    const QList<QLineEdit*> fields = edits();
    for (int i = 0; i < fields.size(); ++i)
        fields.at(i)->setText(values.at(i).trimmed());
}

MotivationTexts MotivationPanel::editorTexts() const
{
    MotivationTexts t;
    t.start = Edit39->text().trimmed();
    t.root = Edit40->text().trimmed();
    t.opportunity = Edit41->text().trimmed();
    t.custfollow = Edit42->text().trimmed();
    t.develope = Edit43->text().trimmed();
    t.collection = Edit44->text().trimmed();
    t.source = Edit45->text().trimmed();
    t.orders = Edit46->text().trimmed();
    return t;
}

// The mode and the first tab are set even without a connection; the row is not. For a team the
// first row is loaded and its owner put into the combo, so that both agree. For a single rep the
// add controls show only while no own row exists.
void MotivationPanel::opened(bool team)
{
    team_ = team;
    showPage(SettingsPage);
    Database* db = context_.database();
    if (!db)
        return;
    try {
        MotivationService service(*db);
        if (team) {
            setAddShown(false);
            const std::optional<MotivationRow> first = service.firstRow();
            showRow(first);
            if (first)
                setComboText(ComboBox77, first->owner.trimmed());
            return;
        }
        const std::optional<MotivationRow> own = service.row(context_.session().currentRep());
        setAddShown(!own);
        showRow(own);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

// A name without a row empties loaded_, and in team mode SpeedButton95Click then has no row to
// write to.
void MotivationPanel::ComboBox77Change()
{
    Database* db = context_.database();
    if (!db)
        return;
    try {
        showRow(MotivationService(*db).row(ComboBox77->currentText().trimmed()));
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

// Empties just the boxes; loaded_ and the database keep their texts until a save.
void MotivationPanel::SpeedButton96Click()
{
    for (QLineEdit* field : edits())
        field->clear();
}

// Cancelling yields an empty name, which leaves the path in the box as it was. A picked file is
// stored only with the next save.
void MotivationPanel::SpeedButton48Click()
{
    const QString file = FileDialog::openFileName(this, QStringLiteral("打开"));
    if (!file.isEmpty())
        Edit40->setText(file);
}

void MotivationPanel::SpeedButton95Click()
{
    Database* db = context_.database();
    if (!db)
        return;
    try {
        MotivationService service(*db);
        const QString me = context_.session().currentRep();
        const MotivationTexts texts = editorTexts();
        if (team_) {
            // Without a chosen rep's row nothing is written: a manager adds no rows for others.
            if (!ComboBox77->currentText().trimmed().isEmpty() && loaded_) {
                // A team save carries a group scope built from the manager's own login, while the
                // saves of an own row below pass nullopt.
                service.save(loaded_->id, texts, me, GroupScope::ofRep(*db, me));
                // Keeps the loaded copy equal to the stored row, since showLoadedDocument reads
                // it; a save that throws skips this.
                loaded_->texts = texts;
            }
        } else if (SpeedButton96->isVisibleTo(this)) {
            const qint64 id = service.addOwn(me, texts);
            // Another session may have added the row first: the editor's texts go into it.
            service.save(id, texts, me, std::nullopt);
            loaded_ = MotivationRow{id, me, texts};
            // With the add controls hidden the next press saves instead of adding, using the id
            // just put into loaded_.
            setAddShown(false);
        } else {
            service.save(loaded_ ? loaded_->id : 0, texts, me, std::nullopt);
            loaded_->texts = texts;
        }
        main_.showStartPage(startPageFor(texts.root, DataFolder::path()));
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void MotivationPanel::showLoadedDocument()
{
    // The stored document of the loaded row, not what the editor holds unsaved.
    if (loaded_)
        WebBrowser3->navigate(startPageFor(loaded_->texts.root, DataFolder::path()));
}

// Loads the document explicitly, because setCurrentIndex signals no change when that tab is
// already current.
void MotivationPanel::SpeedButton98Click()
{
    showPage(DocumentPage);
    showLoadedDocument();
}

// The settings tab has no case of its own, so returning to it reloads nothing and unsaved edits
// stay in the boxes.
void MotivationPanel::PageControl10Change()
{
    switch (PageControl10->currentIndex()) {
    case DocumentPage: showLoadedDocument(); break;
    case OnlinePage: showVendorPage(*WebBrowser6, QLatin1String(spiritPath)); break;
    default: break;
    }
}

MotivationPanel* installMotivationPanel(Tmain& main, AppContext& context)
{
    auto* panel = new MotivationPanel(main, context, main.moduleHost(motivationPanelName));
    main.mountModule(motivationPanelName, panel);
    MainPanel* owner = main.modulePanel(motivationPanelName);
    owner->setPageControl(panel->PageControl10);
    owner->addTeamOnly(panel->Label_rep);
    owner->addTeamOnly(panel->ComboBox77);
    // The handler holds a bare pointer, so the panel has to live as long as the hook. It passes on
    // whether the opener is a team one, which sets the panel's mode at each opening.
    main.navigator().hooks(motivationPanelName).opened = [panel](const Opener& row) {
        panel->opened(row.isTeam());
    };
    return panel;
}

} // namespace orb
