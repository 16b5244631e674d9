#include "reports/drilldown/Toppthing.h"

#include "core/baseinfo/DisplayGrid.h"
#include "core/data/TDataModule1.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/WindowPlacement.h"

#include <QVBoxLayout>

namespace orb {

namespace {

GridColumn column(const char* field, const char* title, int width = 80)
{
    GridColumn c;
    c.field = QLatin1String(field);
    c.title = QString::fromUtf8(title);
    c.width = width;
    return c;
}

} // namespace

Toppthing::Toppthing(TDataModule1& dataModule, int tag, QWidget* parent)
    : QDialog(parent)
    , tag_(tag)
{
    setObjectName(QStringLiteral("oppthing"));
    setWindowTitle(QStringLiteral("分析详情"));
    resize(744, 480);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // Each Tag shows its own list; the others' grids come with their consoles.
    if (tag == Customers)
        buildCustomerGrid(dataModule);
    centreOnDesktop(this);
}

Toppthing::~Toppthing() = default;

DataGrid* Toppthing::shownGrid() const
{
    return tag_ == Customers ? DBGridEh9 : nullptr;
}

void Toppthing::buildCustomerGrid(TDataModule1& dataModule)
{
    DBGridEh9 = new DataGrid(this);
    DBGridEh9->setObjectName(QStringLiteral("DBGridEh9"));

    GridColumn number = rowNumberColumn(QStringLiteral("custID"));
    number.footer = GridFooter::fixedText(QStringLiteral("记录："));
    GridColumn name = column("nameshort", "客户简称", 120);
    name.footer = GridFooter::count();
    DBGridEh9->setColumns({number, name, column("keyman", "负责人"),
                           column("lastdate", "最近联系日期", 90), column("backdate", "回访日期"),
                           column("followstep", "跟踪进程", 100), column("city", "地区"),
                           column("calling", "行业"), column("nowman", "正在跟踪人")});
    applyConsoleGridLook(*DBGridEh9);
    DBGridEh9->setFrozenColumns(3);
    DBGridEh9->setDataModel(&dataModule.ADOQuery2());
    layout()->addWidget(DBGridEh9);
}

void openToppthing(QWidget* owner, TDataModule1& dataModule, int tag)
{
    Toppthing window(dataModule, tag, owner);
    window.exec();
}

} // namespace orb
