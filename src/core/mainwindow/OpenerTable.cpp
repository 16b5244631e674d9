#include "core/mainwindow/OpenerTable.h"

#include <QHash>

namespace orb {

namespace {

using S = ScopeWrite;
using Q = QueryAt;
using H = TabStep;

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

QList<Opener> buildTable()
{
    const QString query = s("查询");
    QList<Opener> rows;

    // 销售管道: personal view, each with its motivation line.
    rows << Opener{.button = s("SpeedButton1"), .entry = s("销售管道 › 商机销售"),
                   .panel = s("ScrollBox13"), .scope = S::Personal, .probe = true,
                   .query = query, .queryAt = Q::BeforePanel, .teamControls = true,
                   .analysisItems = true, .marqueeColumn = s("opportunity"),
                   .tabStep = H::ActiveIfFirstThree, .colours = s("SpeedButton1")};
    rows << Opener{.button = s("SpeedButton_a2"), .entry = s("销售管道 › 客户跟踪"),
                   .panel = s("ScrollBox7"), .scope = S::Personal, .probe = true,
                   .query = query, .queryAt = Q::BeforePanel, .teamControls = true,
                   .analysisItems = true, .marqueeColumn = s("custfollow"),
                   .tabStep = H::ActiveIfFirstThree, .colours = s("SpeedButton_a2")};
    rows << Opener{.button = s("SpeedButton3"), .entry = s("销售管道 › 线索开发"),
                   .panel = s("ScrollBox4"), .scope = S::Personal, .query = s("查找"),
                   .queryAt = Q::BeforePanel, .teamControls = true, .analysisItems = true,
                   .marqueeColumn = s("develope"), .tabStep = H::Named, .tab = s("原始资料"),
                   .colours = s("SpeedButton3"), .progressCaption = true};
    rows << Opener{.button = s("SpeedButton14"), .entry = s("销售管道 › 原料收集"),
                   .panel = s("ScrollBox2"), .scope = S::Personal, .query = query,
                   .queryAt = Q::BeforePanel, .teamControls = true,
                   .marqueeColumn = s("collection"), .colours = s("SpeedButton14"),
                   .progressCaption = true};
    rows << Opener{.button = s("SpeedButton15"), .entry = s("销售管道 › 资源库"),
                   .panel = s("ScrollBox3"), .scope = S::Personal, .probe = true,
                   .query = s("搜索"), .queryAt = Q::BeforePanel, .teamControls = true,
                   .marqueeColumn = s("source"), .tabStep = H::Named, .tab = s("资源库列表"),
                   .colours = s("SpeedButton15"), .clearsAddFlag = AddFlag::Resource};
    // The order console picks 查询1 or 查询2 by its active tab, and none on 订单分析.
    rows << Opener{.button = s("SpeedButton21"), .entry = s("销售管道 › 订单跟踪"),
                   .panel = s("ScrollBox20"), .scope = S::Personal, .query = s("查询1/查询2"),
                   .queryAt = Q::BeforePanel, .teamControls = true, .analysisItems = true,
                   .marqueeColumn = s("orders"), .tabStep = H::Active,
                   .colours = s("SpeedButton21")};
    rows << Opener{.button = s("SpeedButton348"), .entry = s("销售管道 › 售后服务"),
                   .panel = s("ScrollBox100"), .scope = S::Personal, .query = query,
                   .queryAt = Q::BeforePanel, .teamControls = true, .teamControlsFirst = true};

    // 我的助理
    rows << Opener{.button = s("SpeedButton11"), .entry = s("我的助理 › 销售信息"),
                   .panel = s("ScrollBox28"), .scope = S::Personal, .probe = true,
                   .query = query, .queryAt = Q::Last, .teamControls = true,
                   .tabStep = H::Named, .tab = s("销售文档列表"), .colours = s("SpeedButton11"),
                   .clearsAddFlag = AddFlag::SalesInfo};
    rows << Opener{.button = s("SpeedButton12"), .entry = s("我的助理 › 销售话术"),
                   .panel = s("ScrollBox29"), .scope = S::Personal, .probe = true,
                   .teamControls = true, .tabStep = H::Named, .tab = s("话术主题列表"),
                   .colours = s("SpeedButton12")};
    rows << Opener{.button = s("SpeedButton13"), .entry = s("我的助理 › 自我激励"),
                   .panel = s("ScrollBox30"), .scope = S::Personal, .probe = true,
                   .teamControls = true, .tabStep = H::Named, .tab = s("场景激励设置"),
                   .colours = s("SpeedButton13")};
    rows << Opener{.button = s("SpeedButton99"), .entry = s("我的助理 › 我的设置"),
                   .panel = s("ScrollBox34"), .scope = S::Personal, .probe = true,
                   .colours = s("SpeedButton99")};
    rows << Opener{.button = s("SpeedButton318"), .entry = s("我的助理 › 产品"),
                   .panel = s("ScrollBox101"), .probe = true, .query = query,
                   .queryAt = Q::AfterHighlight, .tabStep = H::Named, .tab = s("产品列表"),
                   .clearsAddFlag = AddFlag::Product};
    rows << Opener{.button = s("SpeedButton359"), .entry = s("我的助理 › 消息"),
                   .panel = s("ScrollBox102"), .scope = S::Personal, .query = query,
                   .queryAt = Q::BeforePanel, .teamControls = true, .teamControlsFirst = true};

    // 分析决策
    rows << Opener{.button = s("SpeedButton207"), .entry = s("分析决策 › 图形分析"),
                   .panel = s("ScrollBox35"), .scope = S::Personal, .teamControls = true,
                   .colours = s("SpeedButton207")};
    rows << Opener{.button = s("SpeedButton208"), .entry = s("分析决策 › 统计报表"),
                   .panel = s("ScrollBox36"), .scope = S::Personal, .teamControls = true,
                   .colours = s("SpeedButton208")};

    // 团队管理
    rows << Opener{.button = s("SpeedButton206"), .entry = s("团队管理 › 每日监控"),
                   .panel = s("ScrollBox73"), .scope = S::Team, .probe = true, .query = query,
                   .queryAt = Q::AfterPanel};
    // These three only probe; their pop-ups open on hover.
    rows << Opener{.button = s("SpeedButton107"), .entry = s("团队管理 › 管道监控"), .probe = true};
    rows << Opener{.button = s("SpeedButton108"), .entry = s("团队管理 › 助理监控"), .probe = true};
    rows << Opener{.button = s("SpeedButton132"), .entry = s("团队管理 › 分析决策"), .probe = true};
    rows << Opener{.button = s("SpeedButton133"), .entry = s("团队管理 › 资源调配"),
                   .panel = s("ScrollBox70"), .scope = S::Team, .probe = true, .query = query,
                   .queryAt = Q::Last, .tabStep = H::ActiveIfFirstThree};
    rows << Opener{.button = s("SpeedButton232"), .entry = s("团队管理 › 流程定义"),
                   .panel = s("ScrollBox71"), .scope = S::Team, .probe = true};
    rows << Opener{.button = s("SpeedButton38"), .entry = s("团队管理 › 工作计划"),
                   .panel = s("ScrollBox99"), .probe = true, .query = query,
                   .queryAt = Q::BeforePanel};

    // 管道监控 pop-up: the pipeline modules in team view, without marquee lines.
    rows << Opener{.button = s("SpeedButton134"), .entry = s("管道监控 › 商机销售"),
                   .panel = s("ScrollBox13"), .scope = S::Team, .query = query,
                   .queryAt = Q::BeforePanel, .popup = Popup::Pipeline, .teamControls = true,
                   .analysisItems = true, .hidesMarquee = true,
                   .tabStep = H::ActiveIfFirstThree, .colours = s("SpeedButton1")};
    rows << Opener{.button = s("SpeedButton_f2b"), .entry = s("管道监控 › 客户跟踪"),
                   .panel = s("ScrollBox7"), .scope = S::Team, .query = query,
                   .queryAt = Q::BeforePanel, .popup = Popup::Pipeline, .teamControls = true,
                   .analysisItems = true, .hidesMarquee = true,
                   .tabStep = H::ActiveIfFirstThree, .colours = s("SpeedButton_a2")};
    rows << Opener{.button = s("SpeedButton32"), .entry = s("管道监控 › 线索开发"),
                   .panel = s("ScrollBox4"), .scope = S::Team, .query = s("查找"),
                   .queryAt = Q::BeforePanel, .popup = Popup::Pipeline, .teamControls = true,
                   .analysisItems = true, .tabStep = H::Named, .tab = s("原始资料"),
                   .colours = s("SpeedButton3"), .progressCaption = true};
    rows << Opener{.button = s("SpeedButton211"), .entry = s("管道监控 › 原料收集"),
                   .panel = s("ScrollBox2"), .scope = S::Team, .query = query,
                   .queryAt = Q::BeforePanel, .popup = Popup::Pipeline, .teamControls = true,
                   .colours = s("SpeedButton14"), .progressCaption = true};
    rows << Opener{.button = s("SpeedButton212"), .entry = s("管道监控 › 资源库"),
                   .panel = s("ScrollBox3"), .scope = S::Team, .query = s("搜索"),
                   .queryAt = Q::BeforePanel, .popup = Popup::Pipeline, .teamControls = true,
                   .tabStep = H::NamedNoHighlight, .tab = s("资源库列表"),
                   .colours = s("SpeedButton15"), .clearsAddFlag = AddFlag::Resource};
    rows << Opener{.button = s("SpeedButton213"), .entry = s("管道监控 › 订单跟踪"),
                   .panel = s("ScrollBox20"), .scope = S::Team, .query = s("查询1/查询2"),
                   .queryAt = Q::BeforePanel, .popup = Popup::Pipeline, .teamControls = true,
                   .analysisItems = true, .hidesMarquee = true, .tabStep = H::Active,
                   .colours = s("SpeedButton21")};
    rows << Opener{.button = s("SpeedButton349"), .entry = s("管道监控 › 售后服务"),
                   .panel = s("ScrollBox100"), .scope = S::Team, .query = query,
                   .queryAt = Q::BeforePanel, .popup = Popup::Pipeline, .teamControls = true};

    // 助理监控 pop-up
    rows << Opener{.button = s("SpeedButton269"), .entry = s("助理监控 › 销售信息"),
                   .panel = s("ScrollBox28"), .scope = S::Team, .query = query,
                   .queryAt = Q::Last, .popup = Popup::Assistant, .teamControls = true,
                   .tabStep = H::Named, .tab = s("销售文档列表"), .colours = s("SpeedButton11"),
                   .clearsAddFlag = AddFlag::SalesInfo};
    rows << Opener{.button = s("SpeedButton270"), .entry = s("助理监控 › 销售话术"),
                   .panel = s("ScrollBox29"), .scope = S::Team, .popup = Popup::Assistant,
                   .teamControls = true, .tabStep = H::Named, .tab = s("话术主题列表"),
                   .colours = s("SpeedButton12")};
    rows << Opener{.button = s("SpeedButton271"), .entry = s("助理监控 › 自我激励"),
                   .panel = s("ScrollBox30"), .scope = S::Team, .popup = Popup::Assistant,
                   .teamControls = true, .tabStep = H::Named, .tab = s("场景激励设置"),
                   .colours = s("SpeedButton13")};
    rows << Opener{.button = s("SpeedButton367"), .entry = s("助理监控 › 消息"),
                   .panel = s("ScrollBox102"), .scope = S::Team, .query = query,
                   .queryAt = Q::BeforePanel, .popup = Popup::Assistant, .teamControls = true};

    // 分析决策 pop-up
    rows << Opener{.button = s("SpeedButton272"), .entry = s("分析决策 › 图形分析 (团队)"),
                   .panel = s("ScrollBox35"), .scope = S::Team, .popup = Popup::Analysis,
                   .teamControls = true, .colours = s("SpeedButton207")};
    rows << Opener{.button = s("SpeedButton273"), .entry = s("分析决策 › 统计报表 (团队)"),
                   .panel = s("ScrollBox36"), .scope = S::Team, .popup = Popup::Analysis,
                   .teamControls = true, .colours = s("SpeedButton208")};

    // The group buttons 基础信息 and 系统管理 open their panel directly (after their own probe).
    rows << Opener{.button = s("SpeedButton_4"), .entry = s("基础信息"), .panel = s("ScrollBox43")};
    rows << Opener{.button = s("SpeedButton_5"), .entry = s("系统管理"), .panel = s("ScrollBox47")};

    // My Office: the menu band's button and the start page's "进入 My Office".
    rows << Opener{.button = s("SpeedButton7"), .entry = s("MyOffice"), .panel = s("ScrollBox22")};
    rows << Opener{.button = s("SpeedButton94"), .entry = s("进入 My Office"),
                   .panel = s("ScrollBox22")};
    return rows;
}

} // namespace

const QList<Opener>& openerTable()
{
    static const QList<Opener> table = buildTable();
    return table;
}

const Opener* findOpener(const QString& button)
{
    for (const Opener& row : openerTable()) {
        if (row.button == button)
            return &row;
    }
    return nullptr;
}

const QList<ToolbarOpener>& toolbarOpeners()
{
    static const QList<ToolbarOpener> table = {
        {s("SpeedButton244"), s("新联系"), s("Tnewcontact"), 3},
        {s("SpeedButton245"), s("新商机"), s("Tnewoppty"), 4},
        {s("SpeedButton247"), s("新客户"), s("Tnewcustomer"), 3},
        {s("SpeedButton246"), s("新订单"), s("Tneworder"), 3},
        {s("SpeedButton263"), s("万能查询"), s("Tsearchform"), 0},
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

QStringList analysisItems(const QString& panel, bool team)
{
    struct Items {
        QStringList personal;
        QStringList teamExtra;
    };
    static const QHash<QString, Items> items = {
        {s("ScrollBox13"),
         {s("地区,行业,产品简述,产品明细,产品分类,成功率,商机来源,重要程度,销售进程,销售结果,原因分析")
              .split(QLatin1Char(',')),
          s("销售代表,创建人").split(QLatin1Char(','))}},
        {s("ScrollBox7"),
         {s("地区,行业,意向产品,交易状态,跟踪状态,跟踪进程,客户关系,客户类型").split(QLatin1Char(',')),
          s("收集人,开发人,正在跟踪人").split(QLatin1Char(','))}},
        {s("ScrollBox4"),
         {s("地区,行业,开发状态,开发结果,生成客户").split(QLatin1Char(',')),
          s("收集人,开发人").split(QLatin1Char(','))}},
        {s("ScrollBox20"),
         {s("地区,行业,产品简述,产品明细,产品分类,跟单进程,进行状态,回款状态,出货状态")
              .split(QLatin1Char(',')),
          s("跟踪人,销售代表").split(QLatin1Char(','))}},
    };
    const auto found = items.constFind(panel);
    if (found == items.constEnd())
        return {};
    return team ? found->personal + found->teamExtra : found->personal;
}

const QStringList& neverColouredEntries()
{
    static const QStringList entries = {s("SpeedButton348"), s("SpeedButton318"),
                                        s("SpeedButton359")};
    return entries;
}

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
