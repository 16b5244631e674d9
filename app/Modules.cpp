#include "app/Modules.h"

#include "core/baseinfo/BaseInfoPanel.h"
#include "core/data/AppContext.h"
#include "core/handover/FlowRulesPanel.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "core/session/LoginController.h"
#include "core/users/UsersPage.h"
#include "customers/console/CustomerConsole.h"
#include "customers/console/CustomerListButtons.h"
#include "customers/contacts/PersonsTab.h"
#include "customers/contacts/Tnewcontact.h"
#include "customers/desk/ContactPlatform.h"
#include "customers/detail/Tcustinfo.h"
#include "customers/entry/Tnewcustomer.h"
#include "customers/telephony/Tcallcome.h"
#include "customers/telephony/Tfaxform.h"
#include "exchange/backup/DataProcessingPage.h"
#include "exchange/export/DataExportPage.h"
#include "exchange/import/ExcelImportPage.h"
#include "exchange/settings/AccountPages.h"
#include "exchange/settings/SettingsPages.h"
#include "opportunities/console/OpportunityConsole.h"
#include "reports/analysis/CustomerAnalysisTab.h"
#include "reports/analysis/SalesAnalysisTab.h"
#include "reports/charts/ChartPanel.h"
#include "reports/designer/ReportDesignPage.h"
#include "reports/search/Tsearchform.h"
#include "reports/statistics/StatisticsPanel.h"
#include "opportunities/desk/OpportunityPlatform.h"
#include "opportunities/entry/Tnewoppty.h"
#include "orders/entry/Tneworder.h"
#include "orders/products/ProductPanel.h"
#include "orders/service/AfterSalesPanel.h"
#include "orders/service/Tfeedinfo.h"
#include "orders/console/OrderConsole.h"
#include "orders/tracking/Torder.h"
#include "prospects/records/Tmaterialform.h"
#include "prospects/collection/RawDataConsole.h"
#include "prospects/leads/LeadPlatform.h"
#include "prospects/pool/PoolHoldPage.h"
#include "prospects/collection/ResourcePanel.h"
#include "reports/drilldown/Toppthing.h"
#include "teamwork/messages/MessagePanel.h"
#include "teamwork/reallocation/HandoverLists.h"
#include "teamwork/reallocation/ReallocationConsole.h"
#include "teamwork/reallocation/Tcustpass.h"
#include "teamwork/monitoring/ActivityPanel.h"
#include "teamwork/monitoring/MyOffice.h"
#include "teamwork/monitoring/PlansMonitor.h"
#include "teamwork/reminders/ReminderAlarm.h"
#include "teamwork/monitoring/Ttask.h"
#include "teamwork/reminders/ReminderModule.h"
#include "teamwork/scripts/LeadScriptTabs.h"
#include "teamwork/scripts/SalesScriptModule.h"

#include <QComboBox>
#include <QTabWidget>

namespace orb {

namespace {

// Where 进入任务 and 进入处理 lead once the reminder has ended.
std::function<void(const Reminder&)> reminderTargetOpener(Tmain& main,
                                                         const InstalledModules& installed,
                                                         HandoverLists& handoverLists)
{
    CustomerConsole* console = installed.customerConsole;
    ContactPlatform* platform = installed.contactPlatform;
    ReallocationConsole* reallocation = installed.reallocation;
    HandoverLists* requests = &handoverLists;
    OpportunityConsole* opportunities = installed.opportunityConsole;
    OpportunityPlatform* opportunityDesk = installed.opportunityPlatform;
    OrderConsole* orders = installed.orderConsole;
    return [&main, console, platform, reallocation, requests, opportunities, opportunityDesk,
            orders](const Reminder& row) {
        switch (row.kind) {
        case ReminderKind::CustomerFollowUp:
            if (console->jumpToRecord({ConsoleJump::Kind::FollowUp, row.custID, {}}))
                platform->SpeedButton45Click();
            break;
        case ReminderKind::OpportunityFollowUp:
            if (opportunities->jumpToRecord(oneOpportunityQuery(row.optyID)))
                opportunityDesk->SpeedButton59Click();
            break;
        case ReminderKind::OrderFollowUp:
            if (orders->jumpToRecord(row.orderID))
                orders->SpeedButton71Click();
            break;
        case ReminderKind::DuplicateReview:
            console->jumpToRecord({ConsoleJump::Kind::DuplicateCheck, 0, row.namefull});
            break;
        case ReminderKind::Handover:
            // Every pending request, on the console's first tab.
            main.showPanel(main.modulePanel(QStringLiteral("ScrollBox70")));
            reallocation->PageControl15->setCurrentIndex(0);
            reallocation->PageControl21->setCurrentWidget(reallocation->TabSheet_requests);
            requests->ComboBox273->setCurrentIndex(-1);
            requests->ComboBox273->setEditText(QString());
            requests->SpeedButton319Click();
            break;
        default:
            break;
        }
    };
}

} // namespace

InstalledModules installModules(Tmain& main, AppContext& context)
{
    InstalledModules installed;
    installed.baseInfo = installBaseInfoPanel(main, context);
    installed.flowRules = installFlowRulesPanel(main, context);
    installed.users = &installUsersPage(main, context);
    installed.customerConsole = installCustomerConsole(main, context);
    installed.persons = installPersonsTab(*installed.customerConsole, context);
    installed.customerAnalysis =
        installCustomerAnalysis(main, context, *installed.customerConsole);
    installed.customerLists =
        installCustomerListButtons(*installed.customerConsole, *installed.persons, context);
    installed.contactPlatform = installContactPlatform(main, *installed.customerConsole, context);
    installCallcome(main, *installed.customerConsole, *installed.contactPlatform, context);
    installed.opportunityPlatform = installOpportunityPlatform(main, context);

    main.navigator().setDialogOpener(QStringLiteral("Tnewcustomer"),
                                     [&main, &context](QWidget*, int tag) {
                                         openNewCustomer(&main, context,
                                                         static_cast<NewCustomerMode>(tag));
                                     });

    main.navigator().setDialogOpener(QStringLiteral("Tnewcontact"),
                                     [&main, &context](QWidget*, int) {
                                         openNewContact(&main, context);
                                     });

    // The platforms' 发传真 (Tag 1 the opportunity platform, 2 the contact platform) send to the
    // platform's customer and fax number. The other windows with a fax button pass their own
    // customer to openFaxForm.
    main.navigator().setDialogOpener(QStringLiteral("Tfaxform"), [&main](QWidget* owner, int tag) {
        if (tag == 1) {
            const OpportunityPlatformContext platform = main.opportunityPlatformContext();
            openFaxForm(owner, tag, platform.nameshort, platform.fax);
            return;
        }
        // Tag 3: the order tracking dialog's customer and fax number.
        if (const std::optional<OrderDialogContext> order = main.orderDialogContext();
            tag == 3 && order) {
            openFaxForm(owner, tag, order->namefull, order->fax);
            return;
        }
        const ContactPlatformContext platform = main.contactPlatformContext();
        openFaxForm(owner, tag, platform.nameshort, platform.fax);
    });

    installCustinfo(main, context);
    OpportunityPlatform* platform = installed.opportunityPlatform;
    installOpportunityEntry(main, context, [platform] { platform->listMovedAway(); });
    installed.opportunityConsole = installOpportunityConsole(main, context);
    installOpportunityAnalysis(main, context, installed.opportunityConsole->Panel70);
    // 开始销售 and the grids' double click open the platform (not from the analysis page); the
    // ending dialog shows 全部商机 without listing it again.
    OpportunityConsole* console = installed.opportunityConsole;
    console->setStartSelling([console, platform] {
        if (console->activePage() != OpportunityPage::Analysis)
            platform->SpeedButton59Click();
    });
    // The incoming-call window's 跟踪 for a customer tracked in an opportunity.
    main.navigator().setCustomerOpener(opportunityPlatformName(),
                                       [console, platform](qint64 custID) {
                                           if (console->jumpToRecord(
                                                   customerOpportunitiesQuery(custID)))
                                               platform->SpeedButton59Click();
                                       });
    platform->setShowAllOpportunities(
        [console] { console->showPageWithoutQuery(OpportunityPage::All); });
    installed.orderConsole = installOrderConsole(main, context);
    installOrderAnalysis(main, context, installed.orderConsole->TabSheet84);
    OrderConsole* orders = installed.orderConsole;
    installOrderEntry(main, context, [orders] { orders->SpeedButton52Click(); });
    installOrderTracking(main, context);
    installReminders(main, context);
    installMessages(main, context);
    installProductPanel(main, context);
    installMaterialForm(main, context);
    ResourcePanel* resources = installResourcePanel(main, context);
    installed.rawDataConsole = installRawDataConsole(main, context);
    installed.leadPlatform = installLeadPlatform(main, context);
    installed.reallocation = installReallocationConsole(main, context);
    installPoolHoldPage(*installed.leadPlatform, main, context);
    installLeadAnalysis(main, context, installed.leadPlatform->TabSheet_analysis);
    installCustpass(main, context, *installed.customerConsole, *installed.reallocation);
    HandoverLists* handoverLists = installHandoverLists(main, context, *installed.reallocation);
    installed.teamMonitor = installTeamMonitor(main, context);
    installed.plansMonitor = installPlansMonitor(main, context);
    installed.myOffice = installMyOffice(main, context);
    installTodayTasks(main, context);
    if (ReminderAlarm* alarm = reminderAlarmOf(main))
        alarm->setTargetOpener(reminderTargetOpener(main, installed, *handoverLists));

    // 添加 and 修改 of the after-sales panel: the feedback dialog, whose "..." shows a linked
    // order in the order tracking dialog.
    AfterSalesPanel* afterSales = installAfterSalesPanel(main, context);
    afterSales->setFeedbackDialog([&main, &context, afterSales](int tag) {
        openFeedinfo(afterSales, feedbackDialogContext(context, main.navigator()),
                     FeedbackMode(tag));
    });

    installed.charts = installChartPanel(main, context);
    installed.statistics = installStatisticsPanel(main, context);
    installSearchForm(main, context,
                      {installed.orderConsole, installed.customerConsole,
                       installed.opportunityConsole, installed.leadPlatform,
                       installed.rawDataConsole, resources});
    ExcelImportPage* importPage = installExcelImportPage(main, context);
    installed.reportDesign = &installReportDesignPage(main, context);
    installed.dataProcessing = &installDataProcessingPage(main, context);
    if (ReminderAlarm* alarm = reminderAlarmOf(main))
        installed.dataProcessing->setAlarm([alarm] { alarm->stop(); }, [alarm] { alarm->start(); });
    // The tab 数据导出 of 数据处理, set up again each time the page is opened.
    auto* exportPage = new DataExportPage(installed.dataProcessing->exportTab(), context);
    installed.dataProcessing->setExportSetUp([exportPage] { exportPage->setUp(); });
    installLeadScriptTabs(main, context, *installed.leadPlatform);
    installSalesScripts(main, context);
    installCurveAndPhrasePages(main, context);
    installAccountPages(main, context);

    main.navigator().setDialogOpener(QStringLiteral("Toppthing"),
                                     [&context](QWidget* owner, int tag) {
                                         openToppthing(owner, context.dataModule1(), tag);
                                     });

    installed.login = &installLogin(main, context);
    installed.login->addLoginStep(installed.customerConsole->loginStep());
    installed.login->addLoginStep(installed.opportunityConsole->loginStep());
    installed.login->addLoginStep(installed.orderConsole->loginStep());
    installed.login->addLoginStep(resources->loginStep());
    installed.login->addLoginStep(installed.rawDataConsole->loginStep());
    installed.login->addLoginStep(installed.leadPlatform->loginStep());
    // An import that a program's end cut short is told at the login, over the working window.
    QObject::connect(installed.login, &LoginController::loggedIn, importPage,
                     &ExcelImportPage::tellNeverEndedImports);
    return installed;
}

} // namespace orb
