#include "reports/drilldown/Toppthing.h"

#include "core/baseinfo/DisplayGrid.h"
#include "core/data/TDataModule1.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/WindowPlacement.h"

#include <QVBoxLayout>

namespace orb {

namespace {

GridColumn withFooter(GridColumn c, const GridFooter& footer)
{
    c.footer = footer;
    return c;
}

QList<GridColumn> opportunityDetailColumns()
{
    return {rowNumberColumn(QStringLiteral("optyID")),
            withFooter(fixedColumn("nameshort", "客户简称", 120), GridFooter::count()),
            withFooter(fixedColumn("description", "商机描述", 160),
                       GridFooter::fixedText(QStringLiteral("总金额:"))),
            withFooter(fixedColumn("sellsum", "金额", 80),
                       GridFooter::sum(QStringLiteral("sellsum"))),
            fixedColumn("city", "地区", 70),
            fixedColumn("calling", "行业", 70),
            fixedColumn("source", "商机来源", 80),
            fixedColumn("importance", "重要程度", 70),
            fixedColumn("sellstep", "销售进程", 80),
            fixedColumn("result", "销售结果", 80),
            fixedColumn("reason", "原因分析", 100),
            fixedColumn("sellman", "正在销售人", 80)};
}

QList<GridColumn> customerDetailColumns()
{
    return {withFooter(rowNumberColumn(QStringLiteral("custID")),
                       GridFooter::fixedText(QStringLiteral("记录："))),
            withFooter(fixedColumn("nameshort", "客户简称", 120), GridFooter::count()),
            fixedColumn("keyman", "负责人", 80),
            fixedColumn("lastdate", "最近联系日期", 90),
            fixedColumn("backdate", "回访日期", 80),
            fixedColumn("followstep", "跟踪进程", 100),
            fixedColumn("city", "地区", 80),
            fixedColumn("calling", "行业", 80),
            fixedColumn("nowman", "正在跟踪人", 80)};
}

QList<GridColumn> orderDetailColumns()
{
    return {rowNumberColumn(QStringLiteral("orderID")),
            withFooter(fixedColumn("orderno", "订单号", 90),
                       GridFooter::fixedText(QStringLiteral("记录数："))),
            withFooter(fixedColumn("nameshort", "客户简称", 120), GridFooter::count()),
            withFooter(fixedColumn("contactman", "联系人", 70),
                       GridFooter::fixedText(QStringLiteral("总金额："))),
            fixedColumn("city", "地区", 70),
            fixedColumn("calling", "行业", 70),
            withFooter(fixedColumn("product", "产品描述", 120),
                       GridFooter::sum(QStringLiteral("tlsum"))),
            fixedColumn("tlsum", "总金额", 80),
            fixedColumn("state", "状态", 60),
            fixedColumn("carrystep", "跟单进程", 80),
            fixedColumn("goodout", "发货状态", 70),
            fixedColumn("moneyback", "回款状态", 70),
            fixedColumn("mbdate", "回款日期", 80),
            fixedColumn("setdate", "订单日期", 80),
            fixedColumn("nowman", "正在跟进人", 80),
            fixedColumn("lastman", "前个跟进人", 80),
            fixedColumn("salesman", "创建人", 70)};
}

QList<GridColumn> rawDataDetailColumns()
{
    return {withFooter(rowNumberColumn(QStringLiteral("tel")),
                       GridFooter::fixedText(QStringLiteral("记录："))),
            withFooter(fixedColumn("namefull", "客户全称", 160), GridFooter::count()),
            fixedColumn("city", "地区", 70),
            fixedColumn("calling", "行业", 70),
            fixedColumn("devpdate", "开发日期", 80),
            fixedColumn("devpman", "开发人", 70),
            fixedColumn("devpstate", "开发状态", 70),
            fixedColumn("devpresult", "开发结果", 80),
            fixedColumn("collectdate", "收集日期", 80),
            fixedColumn("collectman", "收集人", 70)};
}

// The console list each Tag shows when the caller hands none of its own.
Dataset& drilldownListOfTag(TDataModule1& dataModule, int tag)
{
    switch (tag) {
    case Toppthing::Opportunities: return dataModule.ADOQuery4();
    case Toppthing::RawData: return dataModule.ADOQuery32();
    case Toppthing::Orders: return dataModule.ADOQuery5();
    default: break;
    }
    return dataModule.ADOQuery2();
}

} // namespace

Toppthing::Toppthing(TDataModule1& dataModule, int tag, QWidget* parent)
    : Toppthing(drilldownListOfTag(dataModule, tag), tag, parent)
{
}

Toppthing::Toppthing(Dataset& rows, int tag, QWidget* parent)
    : QDialog(parent)
    , tag_(tag)
{
    setObjectName(QStringLiteral("oppthing"));
    setWindowTitle(QStringLiteral("分析详情"));
    resize(scaledWindowSize({744, 480}, this));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    buildGrid(rows);
    centreOnDesktop(this);
}

Toppthing::~Toppthing() = default;

// Only the grid of the Tag is made.
void Toppthing::buildGrid(Dataset& rows)
{
    const char* name = nullptr;
    QList<GridColumn> columns;
    int frozen = 0;
    DataGrid** member = nullptr;
    switch (tag_) {
    case Opportunities:
        name = "DBGridEh7";
        columns = opportunityDetailColumns();
        frozen = 4; // the number and three columns
        member = &DBGridEh7;
        break;
    case Customers:
        name = "DBGridEh9";
        columns = customerDetailColumns();
        frozen = 3;
        member = &DBGridEh9;
        break;
    case RawData:
        name = "DBGridEh8";
        columns = rawDataDetailColumns();
        frozen = 2;
        member = &DBGridEh8;
        break;
    case Orders:
        name = "DBGridEh37";
        columns = orderDetailColumns();
        member = &DBGridEh37;
        break;
    default:
        return;
    }
    auto* grid = new DataGrid(this);
    grid->setObjectName(QLatin1String(name));
    grid->setColumns(columns);
    applyConsoleGridLook(*grid);
    grid->setFrozenColumns(frozen);
    grid->setDataModel(&rows);
    layout()->addWidget(grid);
    *member = grid;
    shown_ = grid;
}

void openToppthing(QWidget* owner, TDataModule1& dataModule, int tag)
{
    Toppthing window(dataModule, tag, owner);
    window.exec();
}

void openToppthing(QWidget* owner, Dataset& rows, int tag)
{
    Toppthing window(rows, tag, owner);
    window.exec();
}

} // namespace orb
