/*
 * Puts a lead search on screen: it settles the pending edit, reopens the list with the given
 * statement, raises the raw-data and personal tabs, and shows the current row before the panel.
 */
#include "prospects/leads/LeadPlatform.h"

#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Tmain.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"

#include <QSignalBlocker>
#include <QTabWidget>

namespace orb {

void LeadPlatform::showSearchResult(const BoundSql& statement, bool team)
{
    if (!writePending())
        return; // the refused row stays shown with what was typed
    Dataset& rows = list();
    shownID_.reset();
    rows.close();
    rows.open(statement.sql, statement.params);
    buildGridOnce();
    {
        // Blocked signals keep the tab-change handlers from running while the result is only half
        // set up.
        const QSignalBlocker quiet(PageControl3);
        PageControl3->setCurrentIndex(int(LeadPage::RawData));
    }
    {
        const QSignalBlocker quiet(PageControl23);
        PageControl23->setCurrentIndex(0);
    }
    DBGridEh8->setDataModel(&rows);
    showCurrentRow();
    MainPanel* panel = main_.modulePanel(QStringLiteral("ScrollBox4"));
    panel->setTeamView(team);
    main_.showPanel(panel);
}

} // namespace orb
