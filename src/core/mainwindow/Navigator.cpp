/*
 * Turns the name of a clicked control into an opened panel, dialog or platform. A menu button is
 * looked up in the opener table, checked against the session's rights and run step by step by
 * open(row), with the module's hooks called between the steps. Modules register those hooks by
 * panel name, so a personal and a team button for one panel share them; dialogs, customer
 * platforms and record removers are registered under keys of their own. The object works on the
 * Tmain it holds by reference, which must outlive it.
 */
#include "core/mainwindow/Navigator.h"

#include "core/data/AppContext.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Marquee.h"
#include "core/mainwindow/Tmain.h"
#include "core/session/MainRights.h"
#include "core/session/Session.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QTabWidget>

namespace orb {

Navigator::Navigator(Tmain& main)
    : main_(main)
{
}

void Navigator::setHooks(const QString& panel, ModuleHooks hooks)
{
    hooks_.insert(panel, std::move(hooks));
}

ModuleHooks& Navigator::hooks(const QString& panel)
{
    // Creates an empty set for a panel seen for the first time, so callers test single hooks and
    // need no lookup check. The reference holds only until hooks_ gains another panel.
    return hooks_[panel];
}

bool Navigator::allows(const QString& control) const
{
    const MenuRight* right = findMenuRightOfControl(control);
    // A control without an entry among the menu rights is open to every session.
    return !right || main_.context().session().hasRight(right->right);
}

bool Navigator::open(const QString& button)
{
    const Opener* row = findOpener(button);
    return row && allows(button) && open(*row);
}

bool Navigator::open(const Opener& row)
{
    // The probe comes first, so a failed one returns before this method has touched title, scope
    // or panels.
    if (row.probe && !main_.probeConnection())
        return false;
    // A row without a panel, such as SpeedButton107, is done after its probe; no hook runs.
    if (row.panel.isEmpty())
        return true;

    MainPanel* panel = main_.modulePanel(row.panel);
    ModuleHooks& module = hooks(row.panel);
    const bool team = row.isTeam();

    if (row.progressCaption)
        main_.setWindowTitle(Tmain::title() + QStringLiteral("----正在查找数据......"));
    if (module.beforeQuery)
        module.beforeQuery(row);

    // Unchanged has to be skipped, as its scopeText is an empty string and would overwrite the
    // scope.
    if (row.scope != ScopeWrite::Unchanged)
        main_.setViewScope(scopeText(row.scope));
    main_.clearAddFlag(row.clearsAddFlag);
    if (row.teamControls && row.teamControlsFirst && panel)
        panel->setTeamView(team);

    // None comes here too: runQuery then skips the query but still restores the title and calls
    // afterQuery.
    if (row.queryAt == QueryAt::BeforePanel || row.queryAt == QueryAt::None)
        runQuery(row, module);

    main_.hidePopup(row.popup);
    if (panel)
        main_.showPanel(panel);
    if (row.queryAt == QueryAt::AfterPanel)
        runQuery(row, module);

    if (row.teamControls && !row.teamControlsFirst && panel)
        panel->setTeamView(team);

    if (row.analysisItems && panel && panel->analysisBox()) {
        QComboBox* box = panel->analysisBox();
        // Refilling the box would otherwise emit index changes as if the user had picked an item.
        const QSignalBlocker quiet(box);
        box->clear();
        box->addItems(analysisItems(row.panel, team));
    }

    if (!row.marqueeColumn.isEmpty())
        showMotivationLine(row);
    // showMotivationLine shows this band again when the personal opener runs.
    if (row.hidesMarquee && panel && panel->marqueePanel())
        panel->marqueePanel()->hide();

    applyTab(row);
    if (row.queryAt == QueryAt::AfterHighlight)
        runQuery(row, module);

    if (!row.colours.isEmpty())
        main_.colourEntry(row.colours);

    if (row.queryAt == QueryAt::Last)
        runQuery(row, module);
    if (module.opened)
        module.opened(row);
    return true;
}

void Navigator::runQuery(const Opener& row, ModuleHooks& module)
{
    if (row.queryAt != QueryAt::None && module.query)
        module.query(row);
    // The query ends the progress caption, whether the module had one to run or not.
    if (row.progressCaption)
        main_.setWindowTitle(Tmain::title());
    if (module.afterQuery)
        module.afterQuery(row);
}

void Navigator::showMotivationLine(const Opener& row)
{
    MainPanel* panel = main_.modulePanel(row.panel);
    if (!panel || !panel->marqueeLabel())
        return;
    const QString line = main_.motivationLine(row.marqueeColumn);
    if (panel->marqueePanel())
        panel->marqueePanel()->show();
    main_.marquee().openLine(panel->marqueeLabel()->objectName(), line);
}

void Navigator::applyTab(const Opener& row)
{
    if (row.tabStep != TabStep::Named && row.tabStep != TabStep::NamedNoHighlight)
        return; // the active tab is highlighted by the tab bar itself
    MainPanel* panel = main_.modulePanel(row.panel);
    QTabWidget* pages = panel ? panel->pageControl() : nullptr;
    if (!pages)
        return;
    for (int i = 0; i < pages->count(); ++i) {
        // Without a page of this caption the current one stays.
        if (pages->tabText(i).trimmed() == row.tab) {
            pages->setCurrentIndex(i);
            return;
        }
    }
}

void Navigator::setDialogOpener(const QString& dialog, DialogOpener opener)
{
    dialogs_.insert(dialog, std::move(opener));
}

bool Navigator::openDialog(const QString& dialog, QWidget* owner, int tag)
{
    const auto found = dialogs_.constFind(dialog);
    // An empty function counts as not registered, since calling it would throw.
    if (found == dialogs_.constEnd() || !*found)
        return false;
    (*found)(owner, tag);
    return true;
}

bool Navigator::hasDialog(const QString& dialog) const
{
    const auto found = dialogs_.constFind(dialog);
    return found != dialogs_.constEnd() && *found;
}

void Navigator::setCustomerOpener(const QString& platform, CustomerOpener opener)
{
    customerOpeners_.insert(platform, std::move(opener));
}

bool Navigator::openForCustomer(const QString& platform, qint64 custID)
{
    const auto found = customerOpeners_.constFind(platform);
    if (found == customerOpeners_.constEnd() || !*found)
        return false;
    (*found)(custID);
    return true;
}

void Navigator::setRecordRemover(RecordKind kind, RecordRemover remover)
{
    // The enumerator is the array index, so a third RecordKind needs a larger recordRemovers_.
    recordRemovers_[std::size_t(kind)] = std::move(remover);
}

bool Navigator::hasRecordRemover(RecordKind kind) const
{
    return bool(recordRemovers_[std::size_t(kind)]);
}

std::optional<bool> Navigator::removeRecord(RecordKind kind, Database& db, const Session& session,
                                            qint64 id)
{
    const RecordRemover& remover = recordRemovers_[std::size_t(kind)];
    // nullopt means no remover ran; an optional holding false comes from one that did, so callers
    // have to test has_value() before the bool.
    if (!remover)
        return std::nullopt;
    return remover(db, session, id);
}

bool Navigator::openToolbarDialog(const QString& button)
{
    const ToolbarOpener* row = findToolbarOpener(button);
    return row && allows(button) && openDialog(row->dialog, &main_, row->tag);
}

void Navigator::closeModule(const QString& panel)
{
    ModuleHooks& module = hooks(panel);
    if (module.closed)
        module.closed();
    main_.bringStartPageToFront();
}

} // namespace orb
