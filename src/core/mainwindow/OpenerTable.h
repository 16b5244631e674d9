#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace orb {

// The module openers of the main window as data: one row per menu entry, read by the Navigator,
// which runs the common opening protocol with the row's choices.

// What an opener writes into the view scope `verson`.
enum class ScopeWrite { Unchanged, Personal, Team };

// When the module's query button is clicked, relative to the other steps.
enum class QueryAt {
    None,            // no query
    BeforePanel,     // the usual place: after the scope, before the panel comes to the front
    AfterPanel,      // once the panel is in front
    AfterHighlight,  // after the panel and its tab highlight
    Last,            // after every other step
};

// The team pop-up an entry sits on; team openers chosen from a pop-up close it.
enum class Popup { None, Pipeline, Assistant, Analysis };

// The add flags of other modules' editors that some openers clear.
enum class AddFlag { None, Resource, SalesInfo, Product };

// How an opener treats the tab control of its panel.
enum class TabStep {
    None,
    Active,             // highlight the active tab
    ActiveIfFirstThree, // highlight only when one of the first three tabs is active
    Named,              // make the named tab active and highlight it
    NamedNoHighlight,   // make the named tab active
};

struct Opener {
    QString button{};          // objectName of the menu entry
    QString entry{};           // where the user finds it, "销售管道 › 商机销售"
    QString panel{};           // objectName of the module panel; empty when the entry only probes
    ScopeWrite scope = ScopeWrite::Unchanged;
    bool probe = false;
    QString query{};           // caption of the query button the module clicks; empty for none
    QueryAt queryAt = QueryAt::None;
    Popup popup = Popup::None;
    bool teamControls = false;        // T: show (team) or hide (personal) the team-only controls
    bool teamControlsFirst = false;   // … and that before the query (its filter text is read)
    bool analysisItems = false;       // A: refill the analysis grouping list
    QString marqueeColumn{};            // M: powerwords column of the motivation line
    bool hidesMarquee = false;        // team rows that hide the panel's marquee
    TabStep tabStep = TabStep::None;  // H
    QString tab{};                      // the tab named by H
    QString colours{};                  // C: objectName of the sub-menu entry turned yellow
    AddFlag clearsAddFlag = AddFlag::None;
    bool progressCaption = false;     // the raw-data consoles' progress caption while they query

    bool isTeam() const { return scope == ScopeWrite::Team; }
};

// A toolbar button that opens a dialog with its mode.
struct ToolbarOpener {
    QString button{};
    QString hint{};
    QString dialog{};  // the dialog's class name
    int tag = 0;
};

const QList<Opener>& openerTable();
const Opener* findOpener(const QString& button);
const QList<ToolbarOpener>& toolbarOpeners();
const ToolbarOpener* findToolbarOpener(const QString& button);

// The grouping items of the analysis tab of a console panel, in personal or team view; empty
// for a panel without an analysis tab.
QStringList analysisItems(const QString& panel, bool team);

// The sub-menu entries that no opener ever colours.
const QStringList& neverColouredEntries();

// The scope text an opener writes: "1", "2", or empty for one that leaves it.
QString scopeText(ScopeWrite scope);

} // namespace orb
