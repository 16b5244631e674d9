/*
 * Holds the fixed tables that say what a main window button opens and how. Navigator finds a row
 * by the button's objectName and carries out its fields in its own order, so a row chooses steps
 * but does not order them, apart from queryAt and teamControlsFirst. Several panels have two rows,
 * one writing the personal scope and one the team scope, which share the panel's hooks.
 * analysisItems supplies the drop-down entries for the panels whose rows ask for them, and
 * scopeText gives the text handed to setViewScope. The tables are built on first use and not
 * changed afterwards.
 */
#include "core/mainwindow/OpenerTable.h"
#include "platform/TextList.h"

#include <QHash>

namespace orb {

namespace {

using S = ScopeWrite;
using Q = QueryAt;
using H = TabStep;

// Rows use designated initializers: fields have to follow the order in which Opener declares them,
// and a field left out keeps the default given there. The order of rows does not affect findOpener
// as long as a button appears only once; a second row with the same name would not be reached.
QList<Opener> buildTable()
{
    // The text travels with the row to the module's hooks; Navigator itself looks only at queryAt
    // to decide when the query hook runs.
    const QString query = utf8("查询");
    QList<Opener> rows;

    // 销售管道: personal view, each with its motivation line.
    rows << Opener{.button = utf8("SpeedButton1"), .entry = utf8("销售管道 › 商机销售"),
                   .panel = utf8("ScrollBox13"), .scope = S::Personal, .probe = true,
                   .query = query, .queryAt = Q::BeforePanel, .teamControls = true,
                   .analysisItems = true, .marqueeColumn = utf8("opportunity"),
                   .tabStep = H::ActiveIfFirstThree, .colours = utf8("SpeedButton1")};
    // The panel name ties the row to its module's hooks, so ScrollBox7 here and in SpeedButton_f2b
    // reach the same ones. This button's name is also the colours value of that team row; renaming
    // it means changing both.
    rows << Opener{.button = utf8("SpeedButton_a2"), .entry = utf8("销售管道 › 客户跟踪"),
                   .panel = utf8("ScrollBox7"), .scope = S::Personal, .probe = true,
                   .query = query, .queryAt = Q::BeforePanel, .teamControls = true,
                   .analysisItems = true, .marqueeColumn = utf8("custfollow"),
                   .tabStep = H::ActiveIfFirstThree, .colours = utf8("SpeedButton_a2")};
    // progressCaption puts a searching note in the window title before the query; with BeforePanel
    // the title is restored before the panel comes to the front. The tab text must equal the
    // page's trimmed caption, or the page that was current stays.
    rows << Opener{.button = utf8("SpeedButton3"), .entry = utf8("销售管道 › 线索开发"),
                   .panel = utf8("ScrollBox4"), .scope = S::Personal, .query = utf8("查找"),
                   .queryAt = Q::BeforePanel, .teamControls = true, .analysisItems = true,
                   .marqueeColumn = utf8("develope"), .tabStep = H::Named, .tab = utf8("原始资料"),
                   .colours = utf8("SpeedButton3"), .progressCaption = true};
    // This row does not ask for analysis items: analysisItems has no entry for ScrollBox2, and
    // asking would only clear the box.
    rows << Opener{.button = utf8("SpeedButton14"), .entry = utf8("销售管道 › 原料收集"),
                   .panel = utf8("ScrollBox2"), .scope = S::Personal, .query = query,
                   .queryAt = Q::BeforePanel, .teamControls = true,
                   .marqueeColumn = utf8("collection"), .colours = utf8("SpeedButton14"),
                   .progressCaption = true};
    // The add flag is cleared after the scope is written and before the query runs.
    rows << Opener{.button = utf8("SpeedButton15"), .entry = utf8("销售管道 › 资源库"),
                   .panel = utf8("ScrollBox3"), .scope = S::Personal, .probe = true,
                   .query = utf8("搜索"), .queryAt = Q::BeforePanel, .teamControls = true,
                   .marqueeColumn = utf8("source"), .tabStep = H::Named, .tab = utf8("资源库列表"),
                   .colours = utf8("SpeedButton15"), .clearsAddFlag = AddFlag::Resource};
    // The order console picks 查询1 or 查询2 by its active tab, and none on 订单分析.
    rows << Opener{.button = utf8("SpeedButton21"), .entry = utf8("销售管道 › 订单跟踪"),
                   .panel = utf8("ScrollBox20"), .scope = S::Personal, .query = utf8("查询1/查询2"),
                   .queryAt = Q::BeforePanel, .teamControls = true, .analysisItems = true,
                   .marqueeColumn = utf8("orders"), .tabStep = H::Active,
                   .colours = utf8("SpeedButton21")};
    // teamControlsFirst sets the team view before the query, where the team counterpart
    // SpeedButton349 sets it after the panel is shown.
    rows << Opener{.button = utf8("SpeedButton348"), .entry = utf8("销售管道 › 售后服务"),
                   .panel = utf8("ScrollBox100"), .scope = S::Personal, .query = query,
                   .queryAt = Q::BeforePanel, .teamControls = true, .teamControlsFirst = true};

    // 我的助理
    rows << Opener{.button = utf8("SpeedButton11"), .entry = utf8("我的助理 › 销售信息"),
                   .panel = utf8("ScrollBox28"), .scope = S::Personal, .probe = true,
                   .query = query, .queryAt = Q::Last, .teamControls = true,
                   .tabStep = H::Named, .tab = utf8("销售文档列表"), .colours = utf8("SpeedButton11"),
                   .clearsAddFlag = AddFlag::SalesInfo};
    rows << Opener{.button = utf8("SpeedButton12"), .entry = utf8("我的助理 › 销售话术"),
                   .panel = utf8("ScrollBox29"), .scope = S::Personal, .probe = true,
                   .teamControls = true, .tabStep = H::Named, .tab = utf8("话术主题列表"),
                   .colours = utf8("SpeedButton12")};
    rows << Opener{.button = utf8("SpeedButton13"), .entry = utf8("我的助理 › 自我激励"),
                   .panel = utf8("ScrollBox30"), .scope = S::Personal, .probe = true,
                   .teamControls = true, .tabStep = H::Named, .tab = utf8("场景激励设置"),
                   .colours = utf8("SpeedButton13")};
    rows << Opener{.button = utf8("SpeedButton99"), .entry = utf8("我的助理 › 我的设置"),
                   .panel = utf8("ScrollBox34"), .scope = S::Personal, .probe = true,
                   .colours = utf8("SpeedButton99")};
    // AfterHighlight runs the query once 产品列表 has been made the current page, so the query hook
    // finds that page in front rather than the one used last.
    rows << Opener{.button = utf8("SpeedButton318"), .entry = utf8("我的助理 › 产品"),
                   .panel = utf8("ScrollBox101"), .probe = true, .query = query,
                   .queryAt = Q::AfterHighlight, .tabStep = H::Named, .tab = utf8("产品列表"),
                   .clearsAddFlag = AddFlag::Product};
    rows << Opener{.button = utf8("SpeedButton359"), .entry = utf8("我的助理 › 消息"),
                   .panel = utf8("ScrollBox102"), .scope = S::Personal, .query = query,
                   .queryAt = Q::BeforePanel, .teamControls = true, .teamControlsFirst = true};

    // 分析决策
    rows << Opener{.button = utf8("SpeedButton207"), .entry = utf8("分析决策 › 图形分析"),
                   .panel = utf8("ScrollBox35"), .scope = S::Personal, .teamControls = true,
                   .colours = utf8("SpeedButton207")};
    rows << Opener{.button = utf8("SpeedButton208"), .entry = utf8("分析决策 › 统计报表"),
                   .panel = utf8("ScrollBox36"), .scope = S::Personal, .teamControls = true,
                   .colours = utf8("SpeedButton208")};

    // 团队管理
    rows << Opener{.button = utf8("SpeedButton206"), .entry = utf8("团队管理 › 每日监控"),
                   .panel = utf8("ScrollBox73"), .scope = S::Team, .probe = true, .query = query,
                   .queryAt = Q::AfterPanel};
    // These three only probe; their pop-ups open on hover.
    rows << Opener{.button = utf8("SpeedButton107"), .entry = utf8("团队管理 › 管道监控"), .probe = true};
    rows << Opener{.button = utf8("SpeedButton108"), .entry = utf8("团队管理 › 助理监控"), .probe = true};
    rows << Opener{.button = utf8("SpeedButton132"), .entry = utf8("团队管理 › 分析决策"), .probe = true};
    // Last puts the query behind the tab and colour steps, with only the opened hook after it.
    // ActiveIfFirstThree makes applyTab return at once, so the current page stays.
    rows << Opener{.button = utf8("SpeedButton133"), .entry = utf8("团队管理 › 资源调配"),
                   .panel = utf8("ScrollBox70"), .scope = S::Team, .probe = true, .query = query,
                   .queryAt = Q::Last, .tabStep = H::ActiveIfFirstThree};
    rows << Opener{.button = utf8("SpeedButton232"), .entry = utf8("团队管理 › 流程定义"),
                   .panel = utf8("ScrollBox71"), .scope = S::Team, .probe = true};
    rows << Opener{.button = utf8("SpeedButton38"), .entry = utf8("团队管理 › 工作计划"),
                   .panel = utf8("ScrollBox99"), .probe = true, .query = query,
                   .queryAt = Q::BeforePanel};

    // 管道监控 pop-up: the pipeline modules in team view, without marquee lines.
    rows << Opener{.button = utf8("SpeedButton134"), .entry = utf8("管道监控 › 商机销售"),
                   .panel = utf8("ScrollBox13"), .scope = S::Team, .query = query,
                   .queryAt = Q::BeforePanel, .popup = Popup::Pipeline, .teamControls = true,
                   .analysisItems = true, .hidesMarquee = true,
                   .tabStep = H::ActiveIfFirstThree, .colours = utf8("SpeedButton1")};
    // The popup value goes to hidePopup just before the panel is shown, hidesMarquee removes the
    // band that SpeedButton_a2 shows, and colours marks the personal menu entry instead of this
    // pop-up button.
    rows << Opener{.button = utf8("SpeedButton_f2b"), .entry = utf8("管道监控 › 客户跟踪"),
                   .panel = utf8("ScrollBox7"), .scope = S::Team, .query = query,
                   .queryAt = Q::BeforePanel, .popup = Popup::Pipeline, .teamControls = true,
                   .analysisItems = true, .hidesMarquee = true,
                   .tabStep = H::ActiveIfFirstThree, .colours = utf8("SpeedButton_a2")};
    rows << Opener{.button = utf8("SpeedButton32"), .entry = utf8("管道监控 › 线索开发"),
                   .panel = utf8("ScrollBox4"), .scope = S::Team, .query = utf8("查找"),
                   .queryAt = Q::BeforePanel, .popup = Popup::Pipeline, .teamControls = true,
                   .analysisItems = true, .tabStep = H::Named, .tab = utf8("原始资料"),
                   .colours = utf8("SpeedButton3"), .progressCaption = true};
    rows << Opener{.button = utf8("SpeedButton211"), .entry = utf8("管道监控 › 原料收集"),
                   .panel = utf8("ScrollBox2"), .scope = S::Team, .query = query,
                   .queryAt = Q::BeforePanel, .popup = Popup::Pipeline, .teamControls = true,
                   .colours = utf8("SpeedButton14"), .progressCaption = true};
    // applyTab treats NamedNoHighlight like Named, so 资源库列表 is still selected.
    rows << Opener{.button = utf8("SpeedButton212"), .entry = utf8("管道监控 › 资源库"),
                   .panel = utf8("ScrollBox3"), .scope = S::Team, .query = utf8("搜索"),
                   .queryAt = Q::BeforePanel, .popup = Popup::Pipeline, .teamControls = true,
                   .tabStep = H::NamedNoHighlight, .tab = utf8("资源库列表"),
                   .colours = utf8("SpeedButton15"), .clearsAddFlag = AddFlag::Resource};
    // Active leaves the page alone, so the opener keeps whichever page was current.
    rows << Opener{.button = utf8("SpeedButton213"), .entry = utf8("管道监控 › 订单跟踪"),
                   .panel = utf8("ScrollBox20"), .scope = S::Team, .query = utf8("查询1/查询2"),
                   .queryAt = Q::BeforePanel, .popup = Popup::Pipeline, .teamControls = true,
                   .analysisItems = true, .hidesMarquee = true, .tabStep = H::Active,
                   .colours = utf8("SpeedButton21")};
    rows << Opener{.button = utf8("SpeedButton349"), .entry = utf8("管道监控 › 售后服务"),
                   .panel = utf8("ScrollBox100"), .scope = S::Team, .query = query,
                   .queryAt = Q::BeforePanel, .popup = Popup::Pipeline, .teamControls = true};

    // 助理监控 pop-up
    rows << Opener{.button = utf8("SpeedButton269"), .entry = utf8("助理监控 › 销售信息"),
                   .panel = utf8("ScrollBox28"), .scope = S::Team, .query = query,
                   .queryAt = Q::Last, .popup = Popup::Assistant, .teamControls = true,
                   .tabStep = H::Named, .tab = utf8("销售文档列表"), .colours = utf8("SpeedButton11"),
                   .clearsAddFlag = AddFlag::SalesInfo};
    // No pop-up row sets probe, so these openers go straight to the hooks without testing the
    // connection.
    rows << Opener{.button = utf8("SpeedButton270"), .entry = utf8("助理监控 › 销售话术"),
                   .panel = utf8("ScrollBox29"), .scope = S::Team, .popup = Popup::Assistant,
                   .teamControls = true, .tabStep = H::Named, .tab = utf8("话术主题列表"),
                   .colours = utf8("SpeedButton12")};
    rows << Opener{.button = utf8("SpeedButton271"), .entry = utf8("助理监控 › 自我激励"),
                   .panel = utf8("ScrollBox30"), .scope = S::Team, .popup = Popup::Assistant,
                   .teamControls = true, .tabStep = H::Named, .tab = utf8("场景激励设置"),
                   .colours = utf8("SpeedButton13")};
    rows << Opener{.button = utf8("SpeedButton367"), .entry = utf8("助理监控 › 消息"),
                   .panel = utf8("ScrollBox102"), .scope = S::Team, .query = query,
                   .queryAt = Q::BeforePanel, .popup = Popup::Assistant, .teamControls = true};

    // 分析决策 pop-up
    rows << Opener{.button = utf8("SpeedButton272"), .entry = utf8("分析决策 › 图形分析 (团队)"),
                   .panel = utf8("ScrollBox35"), .scope = S::Team, .popup = Popup::Analysis,
                   .teamControls = true, .colours = utf8("SpeedButton207")};
    rows << Opener{.button = utf8("SpeedButton273"), .entry = utf8("分析决策 › 统计报表 (团队)"),
                   .panel = utf8("ScrollBox36"), .scope = S::Team, .popup = Popup::Analysis,
                   .teamControls = true, .colours = utf8("SpeedButton208")};

    // The group buttons 基础信息 and 系统管理 open their panel directly (after their own probe).
    rows << Opener{.button = utf8("SpeedButton_4"), .entry = utf8("基础信息"), .panel = utf8("ScrollBox43")};
    rows << Opener{.button = utf8("SpeedButton_5"), .entry = utf8("系统管理"), .panel = utf8("ScrollBox47")};

    // My Office: the menu band's button and the start page's "进入 My Office".
    rows << Opener{.button = utf8("SpeedButton7"), .entry = utf8("MyOffice"), .panel = utf8("ScrollBox22")};
    // A second row for ScrollBox22, because lookup goes by button and the start page has its own.
    rows << Opener{.button = utf8("SpeedButton94"), .entry = utf8("进入 My Office"),
                   .panel = utf8("ScrollBox22")};
    return rows;
}

} // namespace

const QList<Opener>& openerTable()
{
    // Filled on the first call and const from then on, so pointers from findOpener stay valid
    // until the program ends.
    static const QList<Opener> table = buildTable();
    return table;
}

// A plain scan with an exact, case-sensitive match. The pointer goes into the static table, so the
// caller does not own it; null means the button has no row.
const Opener* findOpener(const QString& button)
{
    for (const Opener& row : openerTable()) {
        if (row.button == button)
            return &row;
    }
    return nullptr;
}

// The dialog name has to equal the key the module passes to setDialogOpener, or the click opens
// nothing. The number is handed to the dialog opener unchanged as its tag: SpeedButton245 leads to
// Tnewoppty with tag 4.
const QList<ToolbarOpener>& toolbarOpeners()
{
    static const QList<ToolbarOpener> table = {
        {utf8("SpeedButton244"), utf8("新联系"), utf8("Tnewcontact"), 3},
        {utf8("SpeedButton245"), utf8("新商机"), utf8("Tnewoppty"), 4},
        {utf8("SpeedButton247"), utf8("新客户"), utf8("Tnewcustomer"), 3},
        {utf8("SpeedButton246"), utf8("新订单"), utf8("Tneworder"), 3},
        {utf8("SpeedButton263"), utf8("万能查询"), utf8("Tsearchform"), 0},
    };
    return table;
}

const ToolbarOpener* findToolbarOpener(const QString& button)
{
    for (const ToolbarOpener& row : toolbarOpeners()) {
        if (row.button == button)
            return &row;
    }
    return nullptr;
}

// Team entries are appended behind the personal ones, so an index in the personal list means the
// same entry in both views. For ScrollBox4 the personal view gets 5 entries, 地区 to 生成客户; the team
// view gets 7, with 收集人 at index 5 and 开发人 at index 6.
QStringList analysisItems(const QString& panel, bool team)
{
    struct Items {
        QStringList personal;
        QStringList teamExtra;
    };
    // The keys are the four panels whose rows set analysisItems; a row for a further panel with
    // that flag needs an entry here, or its box ends up empty. The lists are split at the ASCII
    // comma, so an entry cannot contain one.
    static const QHash<QString, Items> items = {
        {utf8("ScrollBox13"),
         {utf8("地区,行业,产品简述,产品明细,产品分类,成功率,商机来源,重要程度,销售进程,销售结果,原因分析")
              .split(QLatin1Char(',')),
          utf8("销售代表,创建人").split(QLatin1Char(','))}},
        {utf8("ScrollBox7"),
         {utf8("地区,行业,意向产品,交易状态,跟踪状态,跟踪进程,客户关系,客户类型").split(QLatin1Char(',')),
          utf8("收集人,开发人,正在跟踪人").split(QLatin1Char(','))}},
        {utf8("ScrollBox4"),
         {utf8("地区,行业,开发状态,开发结果,生成客户").split(QLatin1Char(',')),
          utf8("收集人,开发人").split(QLatin1Char(','))}},
        {utf8("ScrollBox20"),
         {utf8("地区,行业,产品简述,产品明细,产品分类,跟单进程,进行状态,回款状态,出货状态")
              .split(QLatin1Char(',')),
          utf8("跟踪人,销售代表").split(QLatin1Char(','))}},
    };
    const auto found = items.constFind(panel);
    if (found == items.constEnd())
        return {};
    return team ? found->personal + found->teamExtra : found->personal;
}

const QStringList& neverColouredEntries()
{
    // None of these buttons' rows sets colours, nor do the team rows of the same panels,
    // SpeedButton349 and SpeedButton367. The list is not the full set of such rows:
    // SpeedButton206, for one, sets no colours either.
    static const QStringList entries = {utf8("SpeedButton348"), utf8("SpeedButton318"),
                                        utf8("SpeedButton359")};
    return entries;
}

// Personal becomes 1 and Team 2. There is no default label, so a compiler that checks enum
// switches can report a new enumerator left out here.
QString scopeText(ScopeWrite scope)
{
    switch (scope) {
    case ScopeWrite::Personal: return QStringLiteral("1");
    case ScopeWrite::Team: return QStringLiteral("2");
    case ScopeWrite::Unchanged: break;
    }
    return {};
}

} // namespace orb
