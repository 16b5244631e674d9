#pragma once

#include "core/session/MainRights.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace orb {

class Database;

// The 111 Yes/No rights of a user (columns of `users`), what they govern and how the login puts
// them on the main window.

// The panels of the users page that group the rights' check boxes.
enum class RightPanel { Pipeline, Assistant, Analysis, BaseInfo, Admin, Team, Print, Excel, OwnFollower };

struct RightDef {
    QString column;   // column of users
    QString caption;  // its check box on the users page
    RightPanel panel;
};

// Every right, in the stored column order.
const QList<RightDef>& rightDefs();
const QStringList& rightColumns();
bool isRightColumn(const QString& column);
const RightDef* findRight(const QString& column);
// The panels in the page's order, and the title of those that carry one.
const QList<RightPanel>& rightPanels();
QString rightPanelTitle(RightPanel panel);

// The 73 rights a user made with 添加 starts with.
const QStringList& newUserRights();

// What a right does to a control that an action, print or export right governs. Menu entries are
// in menuRights().
enum class Governs {
    Enabled,      // enabled when granted, disabled when clear
    ShownHidden,  // shown when granted, hidden when clear
    EnabledOnly,  // enabled when granted; left as it is (disabled by design) when clear
};

struct RightBinding {
    QString right;
    QString control;  // objectName in the main window
    Governs how = Governs::Enabled;
};

// The rights → controls table of the action, print and export rights. Each module that builds
// governed controls adds its rows when it is built; a row whose control does not exist (yet) is
// skipped when the rights are applied. Adding a row twice keeps one.
void addRightBinding(const RightBinding& binding);
void addRightBindings(const QList<RightBinding>& bindings);
QList<RightBinding> rightBindings();

// One change to one control. Unset parts stay as they are; `left` and `top` move the control
// along one axis only.
struct ControlChange {
    QString control;
    std::optional<bool> visible;
    std::optional<bool> enabled;
    std::optional<int> left;
    std::optional<int> top;
};

// What the rights of one user do to the main window: the changes in the order they are made
// (later changes to the same control win).
struct RightsPlan {
    QList<ControlChange> changes;
    int slotPictures = 0;  // Image_1 … Image_n behind the granted group buttons

    // Every change of one control folded into one; nothing set when the plan leaves it alone.
    ControlChange finalState(const QString& control) const;
};

// The rights pass as a pure computation: menu groups and entries shown and packed, page lists
// stacked, actions enabled or disabled, print and export buttons shown or hidden.
RightsPlan planRights(const QSet<QString>& granted, const QList<MenuRight>& menu = menuRights(),
                      const QList<RightBinding>& bindings = rightBindings());

// The rights read at the moment of use (print7 … print9, new1 … new10, newcust1, newcust2, …):
// the flag of the rep's users row as it is now. False for a rep without a row.
bool repHasFlag(Database& db, const QString& rep, const QString& right);

} // namespace orb
