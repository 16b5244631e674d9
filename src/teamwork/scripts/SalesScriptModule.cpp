#include "teamwork/scripts/SalesScriptModule.h"

#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "teamwork/scripts/SalesScriptPanel.h"
#include "teamwork/scripts/Tsaleswords.h"

namespace orb {

void installSalesScripts(Tmain& main, AppContext& context)
{
    registerTsaleswords(main.navigator(), context);
    installSalesScriptPanel(main, context);
}

} // namespace orb
