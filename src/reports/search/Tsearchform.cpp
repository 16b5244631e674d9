/*
 * Runs the search dialog: it reads the chosen kind, scope and five condition rows, has SearchQuery
 * build and check the statement, and hands it to the console of that kind. Each showing starts
 * with an empty form, and choosing a kind refills the caption lists. Consoles, session scope and
 * marquee strips are touched only after the check has passed. An error leaves the dialog open with
 * its rows, so the user can correct them.
 */
#include "reports/search/Tsearchform.h"

#include "core/data/AppContext.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "customers/console/CustomerConsole.h"
#include "opportunities/console/OpportunityConsole.h"
#include "orders/console/OrderConsole.h"
#include "platform/db/Database.h"
#include "platform/ui/BusyCaption.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/MessageBox.h"
#include "prospects/collection/RawDataConsole.h"
#include "prospects/collection/ResourcePanel.h"
#include "prospects/leads/LeadPlatform.h"

#include <QShowEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>

namespace orb {

namespace {

// The panels whose motivation strips a search hides: orders, customers, opportunities,
// resource library, raw data, lead platform.
const char* const searchMarqueePanels[] = {"ScrollBox20", "ScrollBox7", "ScrollBox13",
                                           "ScrollBox3",  "ScrollBox2", "ScrollBox4"};

} // namespace

Tsearchform::Tsearchform(Tmain& main, AppContext& context, const SearchConsoles& consoles,
                         QWidget* parent)
    : QDialog(parent)
    , main_(main)
    , context_(context)
    , consoles_(consoles)
{
    // The controls are null until buildForm has made them, so it must run before the connects.
    buildForm();
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &Tsearchform::ComboBox1Change);
    connect(Button1, &QPushButton::clicked, this, &Tsearchform::Button1Click);
}

Tsearchform::~Tsearchform() = default;

QString Tsearchform::noKindMessage()
{
    return QStringLiteral("你还没选定资料表名呢.");
}

QString Tsearchform::busyCaption()
{
    return QStringLiteral("万能查询----正在查找数据......");
}

void Tsearchform::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored. Resetting then would wipe what the user has typed.
    if (!event->spontaneous())
        FormShow();
}

void Tsearchform::clearRows()
{
    // Index -1 makes currentText empty, so the build skips a cleared row.
    for (int i = 0; i < 5; ++i) {
        captionBoxes[i]->setCurrentIndex(-1);
        relationBoxes[i]->setCurrentIndex(-1);
        valueEdits[i]->clear();
    }
}

void Tsearchform::FormShow()
{
    {
        // Keeps the index change from calling ComboBox1Change; the rows are cleared just below
        // anyway.
        const QSignalBlocker quiet(ComboBox1);
        ComboBox1->setCurrentIndex(-1);
    }
    clearRows();
    // Team scope for the users the menu group 团队管理 is shown to.
    RadioButton2->setEnabled(context_.session().hasRight(QStringLiteral("f")));
}

void Tsearchform::ComboBox1Change()
{
    // The rows go first, as their captions belong to the kind chosen before and may not exist for
    // the new one.
    clearRows();
    const std::optional<SearchKind> kind = searchKindFromText(ComboBox1->currentText());
    if (!kind)
        return; // an empty item keeps the lists of the kind before
    const QStringList captions = searchCaptions(*kind);
    for (QComboBox* box : captionBoxes) {
        const QSignalBlocker quiet(box);
        box->clear();
        box->addItems(captions);
        // Adding items to an empty box selects the first one, so the choice is taken back to leave
        // the row empty.
        box->setCurrentIndex(-1);
    }
}

// Hands over all five rows as they stand; trimming and skipping incomplete ones is left to
// SearchQuery::build.
QList<SearchRow> Tsearchform::rows() const
{
    QList<SearchRow> out;
    for (int i = 0; i < 5; ++i)
        out.append({captionBoxes[i]->currentText(), relationBoxes[i]->currentText(),
                    valueEdits[i]->text()});
    return out;
}

void Tsearchform::Button1Click()
{
    const std::optional<SearchKind> kind = searchKindFromText(ComboBox1->currentText());
    if (!kind) {
        MessageBox::information(this, noKindMessage());
        return;
    }
    // Without a database the click does nothing and the dialog stays open.
    Database* db = context_.database();
    if (!db)
        return;
    // Lives to the end of the method, so the busy caption covers the build, the check and the
    // loading of the console.
    const BusyCaption busy(this, busyCaption());
    try {
        const bool team = RadioButton2->isChecked();
        const BoundSql statement = SearchQuery::build(
            *db, *kind, team ? SearchScope::Team : SearchScope::Personal, context_.session(),
            rows());
        // A statement the database refuses leaves every console, the scope and the filters
        // as they were.
        SearchQuery::check(*db, statement);
        showResult(*kind, statement, team);
        // Set only once the console has taken the result, so a failure before this line leaves the
        // session's scope alone. "2" stands for team and "1" for personal.
        context_.session().setViewScope(team ? QStringLiteral("2") : QStringLiteral("1"));
        for (const char* name : searchMarqueePanels) {
            const MainPanel* panel = main_.modulePanel(QLatin1String(name));
            // A panel may be missing or have no strip; it is then passed over.
            if (panel && panel->marqueePanel())
                panel->marqueePanel()->hide();
        }
        accept();
    } catch (const std::exception& e) {
        // accept() has not been reached, so the dialog stays open for another try.
        reportError(this, e);
    }
}

// The console pointers are used without a test, so whoever fills SearchConsoles must set all of
// them. There is no default case, which lets a compiler warn when a kind is added and not handled
// here.
void Tsearchform::showResult(SearchKind kind, const BoundSql& statement, bool team)
{
    switch (kind) {
    case SearchKind::Orders: consoles_.orders->showSearchResult(statement, team); return;
    case SearchKind::Customers: consoles_.customers->showSearchResult(statement, team); return;
    case SearchKind::Opportunities:
        consoles_.opportunities->showSearchResult(statement, team);
        return;
    case SearchKind::Leads: consoles_.leads->showSearchResult(statement, team); return;
    case SearchKind::RawData: consoles_.rawData->showSearchResult(statement, team); return;
    case SearchKind::Sources: consoles_.sources->showSearchResult(statement, team); return;
    }
}

void installSearchForm(Tmain& main, AppContext& context, const SearchConsoles& consoles)
{
    // The opener runs long after this function has returned. It keeps its own copy of the console
    // pointers but only references to main and context, so those two must outlive the navigator's
    // use of it.
    main.navigator().setDialogOpener(
        QStringLiteral("Tsearchform"), [&main, &context, consoles](QWidget* owner, int) {
            // Created for each opening, freed when it closes.
            auto* form = new Tsearchform(main, context, consoles, owner);
            form->setAttribute(Qt::WA_DeleteOnClose);
            form->exec();
        });
}

} // namespace orb
