#include "core/schema/SchemaTables.h"

// What a new database holds before anybody has used it: the settings row, the empty caption
// row, the shared default call-back curve, the option values that the program itself writes
// or compares with, a starter set for the other option lists and the first grid columns.
// Users are not among them: the first start asks for the administrator.

namespace orb::schema {

namespace {

struct Option {
    const char* category;
    const char* item;
    const char* remark = "";
};

// Option lists in the order of the editor's tree. Values the program writes or tests for
// are kept exactly; the rest are a starting point that every team edits.
const Option kOptions[] = {
    {"地区", "北京", "北京"},
    {"地区", "上海", "上海"},
    {"地区", "天津", "天津"},
    {"地区", "重庆", "重庆"},
    {"地区", "广州", "广东"},
    {"地区", "深圳", "广东"},
    {"地区", "杭州", "浙江"},
    {"地区", "宁波", "浙江"},
    {"地区", "南京", "江苏"},
    {"地区", "苏州", "江苏"},
    {"地区", "武汉", "湖北"},
    {"地区", "成都", "四川"},
    {"职务", "总经理"},
    {"职务", "副总经理"},
    {"职务", "采购经理"},
    {"职务", "销售经理"},
    {"职务", "技术主管"},
    {"职务", "办公室主任"},
    {"客户分类", "企业客户"},
    {"客户分类", "个人客户"},
    {"客户分类", "代理商"},
    {"客户分类", "政府机构"},
    {"话术分类", "开场白"},
    {"话术分类", "产品介绍"},
    {"话术分类", "异议处理"},
    {"话术分类", "促成交易"},
    {"销售信息分类", "产品资料"},
    {"销售信息分类", "报价单"},
    {"销售信息分类", "成功案例"},
    {"销售信息分类", "行业资讯"},
    {"资源库分类", "网站"},
    {"资源库分类", "黄页"},
    {"资源库分类", "展会名录"},
    {"资源库分类", "行业协会"},
    {"开发状态", "未联系"},
    {"开发状态", "已联系"},
    {"回款状态", "未回款"},
    {"回款状态", "部分回款"},
    {"回款状态", "已回款"},
    {"发货状态", "未发货"},
    {"发货状态", "部分发货"},
    {"发货状态", "已发货"},
    {"跟踪进程", "01 新建待跟"},
    {"跟踪进程", "02 初步接触"},
    {"跟踪进程", "03 需求确认"},
    {"跟踪进程", "04 方案报价"},
    {"跟踪进程", "05 商务谈判"},
    {"销售进程", "01 新建待跟"},
    {"销售进程", "02 需求分析"},
    {"销售进程", "03 方案报价"},
    {"销售进程", "04 商务谈判"},
    {"销售进程", "05 签约成交"},
    {"跟单进程", "01 合同签订"},
    {"跟单进程", "02 备货"},
    {"跟单进程", "03 发货"},
    {"跟单进程", "04 安装验收"},
    {"跟单进程", "05 完成"},
    {"联系结果", "无人接听"},
    {"联系结果", "占线"},
    {"联系结果", "有兴趣"},
    {"联系结果", "无兴趣"},
    {"联系结果", "约定回访"},
    {"联系结果", "已发资料"},
    {"销售结果", "销售成功"},
    {"销售结果", "销售失败"},
    {"迟访设定", "当日跟踪"},
    {"迟访设定", "系统默认"},
    {"客户关系", "潜在客户"},
    {"客户关系", "成交小客户"},
    {"客户关系", "成交大客户"},
    {"商机来源", "电话营销"},
    {"商机来源", "客户介绍"},
    {"商机来源", "网站"},
    {"商机来源", "展会"},
    {"重要程度", "*"},
    {"重要程度", "**"},
    {"重要程度", "***"},
    {"成功率", "0.1"},
    {"成功率", "0.3"},
    {"成功率", "0.5"},
    {"成功率", "0.7"},
    {"成功率", "0.9"},
    {"原因分析", "价格因素"},
    {"原因分析", "产品功能"},
    {"原因分析", "竞争对手"},
    {"原因分析", "服务质量"},
    {"相关行业", "制造业"},
    {"相关行业", "信息技术"},
    {"相关行业", "商贸"},
    {"相关行业", "建筑"},
    {"相关行业", "教育"},
    {"相关行业", "医疗"},
    {"相关行业", "金融"},
    {"话术来源", "自创"},
    {"话术来源", "培训"},
    {"话术来源", "同事分享"},
    {"开发结果", "未知线索"},
    {"开发结果", "获得线索"},
    {"产品分类", "硬件"},
    {"产品分类", "软件"},
    {"产品分类", "服务"},
    {"一级分组", "全组"},
    {"二级分组", "全组"},
    {"反馈类型", "咨询"},
    {"反馈类型", "投诉"},
    {"反馈类型", "建议"},
    {"反馈类型", "故障报修"},
    {"处理类型", "电话处理"},
    {"处理类型", "上门服务"},
    {"处理类型", "远程支持"},
    {"处理结果", "已解决"},
    {"处理结果", "处理中"},
    {"处理结果", "未解决"},
};

struct GridColumns {
    const char* kind;
    QStringList captions;
};

// First column lists of the console grids; ids ascend in this order, which is the column order.
QList<GridColumns> gridColumns()
{
    const QStringList material = {
        QStringLiteral("客户全称"), QStringLiteral("负责人"), QStringLiteral("电话"),
        QStringLiteral("地区"), QStringLiteral("行业"), QStringLiteral("开发人"),
        QStringLiteral("开发状态"), QStringLiteral("开发结果"), QStringLiteral("生成客户")};
    return {
        {"customer",
         {QStringLiteral("客户全称"), QStringLiteral("客户简称"), QStringLiteral("负责人"),
          QStringLiteral("电话"), QStringLiteral("地区"), QStringLiteral("行业"),
          QStringLiteral("回访日期"), QStringLiteral("最近联系日期"), QStringLiteral("跟踪进程"),
          QStringLiteral("正在跟踪人")}},
        {"opportunity",
         {QStringLiteral("客户简称"), QStringLiteral("商机描述"), QStringLiteral("总金额"),
          QStringLiteral("销售进程"), QStringLiteral("回访日期"), QStringLiteral("最近联系日期"),
          QStringLiteral("销售人"), QStringLiteral("进行状态")}},
        {"orders",
         {QStringLiteral("客户简称"), QStringLiteral("跟单工作号"), QStringLiteral("总金额"),
          QStringLiteral("跟单进程"), QStringLiteral("回款状态"), QStringLiteral("回访日期"),
          QStringLiteral("正在跟踪人"), QStringLiteral("进行状态")}},
        {"materialC", material},
        {"material", material},
    };
}

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

QList<InitialRow> initialRows()
{
    QList<InitialRow> rows;

    // The connection probe selects the id of this row; My Office keeps the sales target in it.
    rows.append({QStringLiteral("flow"), {{QStringLiteral("id"), 1}}});

    // The one caption row, every user-defined field switched off.
    if (const TableDef* captions = findTable(QStringLiteral("fieldinfo"))) {
        InitialRow row{captions->name, {{captions->columns.first().name, 1}}};
        for (qsizetype i = 1; i < captions->columns.size(); ++i)
            row.values.append({captions->columns.at(i).name, QString(QLatin1String(""))});
        rows.append(row);
    }

    // The shared default curve: days to the next call-back after the 1st … 4th and later
    // contact days. It belongs to no rep.
    rows.append({QStringLiteral("curve"),
                 {{QStringLiteral("curveID"), 1},
                  {QStringLiteral("title"), text("系统默认")},
                  {QStringLiteral("xsdb"), QString(QLatin1String(""))},
                  {QStringLiteral("times2"), 1},
                  {QStringLiteral("times3"), 3},
                  {QStringLiteral("times4"), 7},
                  {QStringLiteral("times5"), 15},
                  {QStringLiteral("later"), 30}}});

    int sortId = 0;
    for (const Option& option : kOptions) {
        rows.append({QStringLiteral("items"),
                     {{QStringLiteral("sortID"), ++sortId},
                      {QStringLiteral("fields"), text(option.category)},
                      {QStringLiteral("items"), text(option.item)},
                      {QStringLiteral("remarks"), text(option.remark)}}});
    }

    int displayId = 0;
    for (const GridColumns& grid : gridColumns()) {
        for (const QString& caption : grid.captions) {
            rows.append({QStringLiteral("displayfield"),
                         {{QStringLiteral("id"), ++displayId},
                          {QStringLiteral("tablename"), QString::fromLatin1(grid.kind)},
                          {QStringLiteral("fieldname"), caption}}});
        }
    }
    return rows;
}

} // namespace orb::schema
