#pragma once

#include "core/mainwindow/OpenerTable.h"

#include <QHash>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QWidget;

namespace orb {

class Database;
class Session;
class Tmain;

// The records of later subsystems that an earlier window lists and deletes (the customer detail
// window's opportunity and order pages).
enum class RecordKind { Opportunity, Order };

// What a module adds to the common opening protocol. Every hook is optional: a module whose
// panel is not built yet simply shows its empty page.
struct ModuleHooks {
    // The module's own preparation before its query (grid layout, filters the query reads).
    std::function<void(const Opener&)> beforeQuery;
    // Clicks the module's query button; it reads the view scope the opener has just written.
    std::function<void(const Opener&)> query;
    // The module's own steps once its query has run (or where it would have run).
    std::function<void(const Opener&)> afterQuery;
    // The module's own last steps, with its panel in front.
    std::function<void(const Opener&)> opened;
    // Closes the module's list when its panel's close button is pressed.
    std::function<void()> closed;

    // Adds a last step to `opened` for as long as `owner` lives, after the steps already there.
    template <typename Owner>
    void addOpened(Owner* owner, std::function<void(Owner&)> step)
    {
        opened = [before = opened, owner = QPointer<Owner>(owner),
                  step = std::move(step)](const Opener& row) {
            if (before)
                before(row);
            if (owner)
                step(*owner);
        };
    }
};

// Runs the module openers of the main window from the opener table: probe, view scope, query,
// pop-up, panel, team-only controls, analysis items, motivation line, tab and menu colour, in
// that order and as far as each row asks.
class Navigator {
public:
    explicit Navigator(Tmain& main);

    // Runs the opener of a menu entry (by its objectName). False when the entry has no opener,
    // the session lacks the right that shows the entry, or the connection probe ended the program.
    bool open(const QString& button);
    bool open(const Opener& row);

    void setHooks(const QString& panel, ModuleHooks hooks);
    ModuleHooks& hooks(const QString& panel);

    // The dialogs of every module, registered by their modules under the dialog's class name, so
    // that a window opens another subsystem's dialog without knowing its class. Until a dialog is
    // registered, opening it does nothing.
    using DialogOpener = std::function<void(QWidget* owner, int tag)>;
    void setDialogOpener(const QString& dialog, DialogOpener opener);
    // Opens a registered dialog with its mode; false (and nothing shown) for one not registered.
    bool openDialog(const QString& dialog, QWidget* owner, int tag);
    bool hasDialog(const QString& dialog) const;
    // Opens the dialog of a toolbar button; nothing without the right that enables the button.
    bool openToolbarDialog(const QString& button);
    // Whether the session holds the menu right (if any) that governs this main-window control:
    // the rights pass hides or disables the control, and its action asks again.
    bool allows(const QString& control) const;

    // The working platforms of other subsystems opened on one customer (the opportunity
    // platform), registered by their modules under a name. Until then opening one does nothing.
    using CustomerOpener = std::function<void(qint64 custID)>;
    void setCustomerOpener(const QString& platform, CustomerOpener opener);
    bool openForCustomer(const QString& platform, qint64 custID);

    // The deletes of those records, registered by the records' modules. A remover deletes the
    // record with what hangs on its id, in the caller's database as the caller's session, and
    // returns whether the customer went back to 潜在客户. Until one is registered, a delete of
    // that kind does nothing.
    using RecordRemover = std::function<bool(Database& db, const Session& session, qint64 id)>;
    void setRecordRemover(RecordKind kind, RecordRemover remover);
    bool hasRecordRemover(RecordKind kind) const;
    // Runs the registered remover; nothing (and nothing deleted) for a kind not registered.
    std::optional<bool> removeRecord(RecordKind kind, Database& db, const Session& session,
                                     qint64 id);

    // A module's close button: the module closes its list, the start page comes to the front.
    void closeModule(const QString& panel);

private:
    void runQuery(const Opener& row, ModuleHooks& hooks);
    void showMotivationLine(const Opener& row);
    void applyTab(const Opener& row);

    Tmain& main_;
    QHash<QString, ModuleHooks> hooks_;
    QHash<QString, DialogOpener> dialogs_;
    QHash<QString, CustomerOpener> customerOpeners_;
    std::array<RecordRemover, 2> recordRemovers_; // by RecordKind
};

} // namespace orb
