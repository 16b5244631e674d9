/*
 * Runs the statistics reports of one module panel. A navigation choice shows a report's page, the
 * page's controls are gathered into a StatisticsInput, the report is worked out off the window's
 * thread, and its rows are bound to the shared report module for the preview. Opening the panel
 * resets the dates and choosers and reads the option lists again. The installer mounts the panel
 * and ties its choosers and navigation buttons to the shared lists and the user's rights. Page
 * controls and page definitions are matched by index, so both must keep the same filter order.
 */
#include "reports/statistics/StatisticsPanel.h"

#include "core/data/AppContext.h"
#include "core/data/OffWindowRead.h"
#include "core/data/TDataModule2.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "core/session/ListRegistry.h"
#include "core/session/Rights.h"
#include "core/session/Session.h"
#include "platform/Clock.h"
#include "reports/statistics/StatisticsPanelDefs.h"
#include "platform/ui/BusyCaption.h"
#include "platform/ui/ErrorReport.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QToolButton>

#include <optional>

namespace orb {

namespace {

// The choosers the openers clear, and of them those whose option lists they read again.
const QStringList clearedOnOpen{
    QStringLiteral("ComboBox63"), QStringLiteral("ComboBox78"), QStringLiteral("ComboBox79"),
    QStringLiteral("ComboBox80"), QStringLiteral("ComboBox81"), QStringLiteral("ComboBox82"),
    QStringLiteral("ComboBox83"), QStringLiteral("ComboBox84")};

// A fixed list cannot show text it does not hold, so it is set to its first entry, which must be
// the empty one.
void clearChooser(QComboBox* box)
{
    if (box->isEditable())
        box->setEditText(QString());
    else
        box->setCurrentIndex(0); // the empty entry
}

// A control that is neither a combo box nor a line edit gives an empty text.
QString controlText(const QWidget* control)
{
    if (const auto* box = qobject_cast<const QComboBox*>(control))
        return box->currentText();
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    return {};
}

} // namespace

StatisticsPanel::StatisticsPanel(Tmain& main, AppContext& context, QWidget* parent)
    : QWidget(parent)
    , main_(main)
    , context_(context)
{
    // Builds the pages and the stack that the other methods rely on.
    buildForm();
}

StatisticsPanel::~StatisticsPanel() = default;

const StatisticsPage& StatisticsPanel::page(StatisticsReport report) const
{
    for (const StatisticsPage& p : pages_)
        if (p.report == report)
            return p;
    // Falls back to the first page for a report without one, so the list must not be empty when
    // this is called.
    return pages_.first();
}

QWidget* StatisticsPanel::currentPage() const
{
    // Index 0 is the blank page shown before a report is chosen, so it counts as no page.
    return pageStack_->currentIndex() == 0 ? nullptr : pageStack_->currentWidget();
}

QString StatisticsPanel::extractingCaption()
{
    return Tmain::title() + QStringLiteral("----正在提取数据......");
}

StatisticsInput StatisticsPanel::input(StatisticsReport report) const
{
    const StatisticsPage& p = page(report);
    StatisticsInput in;
    in.viewScope = context_.session().viewScope();
    // The texts keep the order of the page's filters, as they carry no names. The radio button is
    // the exception to reading text: it gives 未生成 when checked and 已生成 when not.
    for (const QWidget* control : p.filters)
        in.filters << (control == p.notGenerated
                           ? (p.notGenerated->isChecked() ? QStringLiteral("未生成")
                                                          : QStringLiteral("已生成"))
                           : controlText(control));
    // Not every page has a choice of date kind; without one the field keeps its default.
    if (p.dateKind)
        in.dateKind = p.dateKind->currentText();
    in.from = p.from->date();
    in.to = p.to->date();
    return in;
}

// Brings the panel to its blank page and gives each report the span from the first of this month
// to today: opened on 17 May, it shows 1 May to 17 May. Clearing comes before the refill, so the
// lists are read for empty choosers.
void StatisticsPanel::prepareForOpen()
{
    const QDate today = Clock::today();
    pageStack_->setCurrentIndex(0);
    for (const StatisticsPage& p : std::as_const(pages_)) {
        p.from->setDate(QDate(today.year(), today.month(), 1));
        p.to->setDate(today);
        // The cast is unchecked, so each name in clearedOnOpen must belong to a combo box. Filters
        // not named there keep their value from the last visit.
        for (QWidget* control : p.filters)
            if (clearedOnOpen.contains(control->objectName()))
                clearChooser(static_cast<QComboBox*>(control));
    }
    refillOptionLists();
}

// The option lists of the cleared choosers are read again, so that options added since the
// login are offered.
void StatisticsPanel::refillOptionLists()
{
    // One try covers all the lists: the first failure is reported and the choosers after it are
    // not refilled.
    try {
        Database* db = context_.database();
        if (!db)
            return;
        const QString me = context_.session().currentRep();
        for (const StatisticsPageDef& def : statisticsPageDefs()) {
            const StatisticsPage& p = page(def.report);
            // The index i serves both the definition and the built control, which is why the two
            // lists must run in step.
            for (int i = 0; i < def.filters.size(); ++i) {
                const StatisticsControlDef& c = def.filters.at(i);
                if (c.kind != StatisticsControlDef::Option || !clearedOnOpen.contains(QLatin1String(c.name)))
                    continue;
                const ListSource source = ListSource::options(QString::fromUtf8(c.category));
                ListRegistry::fillBox(static_cast<QComboBox*>(p.filters.at(i)),
                                      loadList(*db, source, me, {}), {}, me);
            }
        }
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

void StatisticsPanel::showPage(StatisticsReport report)
{
    const QString right = StatisticsReports::right(report);
    // An empty right means that the report is open to everyone.
    if (!right.isEmpty() && !context_.session().hasRight(right))
        return;
    pageStack_->setCurrentWidget(page(report).page);
}

void StatisticsPanel::runReport(StatisticsReport report)
{
    const Session& session = context_.session();
    const QString right = StatisticsReports::right(report);
    // Tested again here, as running a report does not depend on having come through showPage.
    if (!right.isEmpty() && !session.hasRight(right))
        return;
    // The two long reads say so in the caption; it comes back on every way out.
    std::optional<BusyCaption> busy;
    // The optional lets the caption be set for two reports only and, for one of them, be dropped
    // before the method ends. For customers it stays until the method returns.
    if (report == StatisticsReport::Customers || report == StatisticsReport::Material)
        busy.emplace(&main_, extractingCaption());
    try {
        Database* db = context_.database();
        if (!db)
            return;
        // Worked out off the window's thread, on a connection of its own; the rows the preview
        // reaches later are read beside the window.
        const std::optional<StatisticsResult> result = StatisticsReports(*db).runElsewhere(
            report, session, input(report),
            readOffWindowThread(&main_, StatisticsReports::title(report), db->settings()));
        // No result means there is nothing to show, so the preview is skipped without a message.
        if (!result)
            return;
        if (report == StatisticsReport::Material)
            busy.reset(); // the raw data are read; the caption goes before the preview
        TDataModule2& reports = context_.dataModule2();
        // The table belongs to the shared report module, so the rows have to be bound before the
        // preview starts.
        reports.table.setData(result->rows);
        // The rows read beside the window as the pages are shown: bound for the preview only.
        const auto unbind = qScopeGuard([&reports] { reports.table.setData({}); });
        reports.preview(StatisticsReports::templateName(report), result->texts, &main_);
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

// Mounts the panel before asking for its MainPanel, then goes through the definitions once to
// register everything that depends on them. The host passed as parent owns the panel; the returned
// pointer is only for use.
StatisticsPanel* installStatisticsPanel(Tmain& main, AppContext& context)
{
    const QString name = QStringLiteral("ScrollBox36");
    auto* panel = new StatisticsPanel(main, context, main.moduleHost(name));
    main.mountModule(name, panel);
    MainPanel* owner = main.modulePanel(name);
    QList<RightBinding> rights;
    for (const StatisticsPageDef& def : statisticsPageDefs()) {
        const StatisticsPage& p = panel->page(def.report);
        // The rep chooser and its label are handed to the owner as team-only controls, so both
        // have to be registered, or one would be left showing without the other.
        owner->addTeamOnly(p.repLabel);
        owner->addTeamOnly(p.rep);
        for (int i = 0; i < def.filters.size(); ++i) {
            const StatisticsControlDef& c = def.filters.at(i);
            // Null for a filter that is not a combo box. Only the Rep and Option branches use it,
            // and their controls must be combo boxes.
            auto* box = qobject_cast<QComboBox*>(p.filters.at(i));
            if (c.kind == StatisticsControlDef::Rep)
                // An empty first item: the whole group scope.
                context.lists().add(ListSource::reps(), box, ListTarget{{QString()}, false});
            else if (c.kind == StatisticsControlDef::Option)
                context.lists().add(ListSource::options(QString::fromUtf8(c.category)), box);
        }
        const QString right = StatisticsReports::right(def.report);
        // Ties the navigation button to the same right that showPage and runReport test, so the
        // button's state and the checks agree. Reports without a right get no binding.
        if (!right.isEmpty())
            rights.append({right, p.navigation->objectName(), Governs::Enabled});
    }
    addRightBindings(rights);
    // Runs at each opening of the module, so dates and lists are fresh every time and not only
    // after the login.
    main.navigator().hooks(name).addOpened<StatisticsPanel>(
        panel, [](StatisticsPanel& reports) { reports.prepareForOpen(); });
    return panel;
}

} // namespace orb
