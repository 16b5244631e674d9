/*
 * Hooks the sales script viewers and panels into the main window. The viewers are handed only its
 * navigator, the panels the whole Tmain, and the same AppContext goes to all five.
 */
#include "teamwork/scripts/SalesScriptModule.h"

#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "teamwork/scripts/MotivationPanel.h"
#include "teamwork/scripts/SalesDocPanel.h"
#include "teamwork/scripts/SalesScriptPanel.h"
#include "teamwork/scripts/Tproductinfo.h"
#include "teamwork/scripts/Tsaleswords.h"

namespace orb {

void installSalesScripts(Tmain& main, AppContext& context)
{
    registerTsaleswords(main.navigator(), context);
    registerTproductinfo(main.navigator(), context);
    installSalesScriptPanel(main, context);
    installSalesDocPanel(main, context);
    installMotivationPanel(main, context);
}

} // namespace orb
