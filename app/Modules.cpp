#include "core/Modules.h"

#include "core/BaseInfoPanel.h"
#include "core/FlowRulesPanel.h"
#include "core/Login.h"
#include "core/Navigator.h"
#include "core/TDataModule1.h"
#include "core/Tmain.h"
#include "customers/Tnewcustomer.h"

#include <QToolButton>

namespace orb {

void installModules(Tmain& main, TDataModule1& dataModule1)
{
    BaseInfoPanel* baseInfo = installBaseInfoPanel(main, dataModule1);
    // The 基础信息 group button shows the panel; the panel then starts on an empty option list.
    if (auto* group = main.findChild<QToolButton*>(QStringLiteral("SpeedButton_4")))
        QObject::connect(group, &QToolButton::clicked, baseInfo, [baseInfo] { baseInfo->openArea(); });

    installFlowRulesPanel(main, dataModule1);

    main.navigator().setDialogOpener(QStringLiteral("Tnewcustomer"),
                                     [&main, &dataModule1](QWidget*, int tag) {
                                         openNewCustomer(main, dataModule1,
                                                         static_cast<NewCustomerMode>(tag));
                                     });

    installLogin(main, dataModule1);
}

} // namespace orb
