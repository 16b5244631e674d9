#pragma once

namespace orb {

class AppContext;
class BaseInfoPanel;
class ChartPanel;
class StatisticsPanel;
class ContactPlatform;
class CustomerAnalysisTab;
class CustomerConsole;
class CustomerListButtons;
class DataProcessingPage;
class FlowRulesPanel;
class LoginController;
class OpportunityConsole;
class OpportunityPlatform;
class OrderConsole;
class PersonsTab;
class RawDataConsole;
class LeadPlatform;
class ReallocationConsole;
class ActivityPanel;
class PlansMonitor;
class MyOffice;
class ReportDesignPage;
class Tmain;
class UsersPage;

// What the composition root put on the main window.
struct InstalledModules {
    BaseInfoPanel* baseInfo = nullptr;
    FlowRulesPanel* flowRules = nullptr;
    UsersPage* users = nullptr;
    CustomerConsole* customerConsole = nullptr;
    PersonsTab* persons = nullptr; // the console's tab 联系人
    CustomerAnalysisTab* customerAnalysis = nullptr;
    CustomerListButtons* customerLists = nullptr; // 列表打印, 列表导出EXCEL of both tabs
    ContactPlatform* contactPlatform = nullptr;
    OpportunityConsole* opportunityConsole = nullptr;
    OpportunityPlatform* opportunityPlatform = nullptr;
    OrderConsole* orderConsole = nullptr; // 订单跟踪总台
    RawDataConsole* rawDataConsole = nullptr; // 原始资料收集总台
    LeadPlatform* leadPlatform = nullptr;     // 客户线索开发平台
    ReallocationConsole* reallocation = nullptr; // 资源调配
    ActivityPanel* teamMonitor = nullptr;      // 团队工作监控
    PlansMonitor* plansMonitor = nullptr;      // 团队工作计划监控
    MyOffice* myOffice = nullptr;              // My Office
    ChartPanel* charts = nullptr;         // 图形分析
    StatisticsPanel* statistics = nullptr; // 统计报表
    ReportDesignPage* reportDesign = nullptr; // 系统管理 › 报表设计
    DataProcessingPage* dataProcessing = nullptr; // 系统管理 › 数据处理
    LoginController* login = nullptr;
};

// Fills the main window's module panels and connects the toolbar dialogs. The login comes last:
// it fills the drop-downs that the modules registered while they were built.
InstalledModules installModules(Tmain& main, AppContext& context);

} // namespace orb
