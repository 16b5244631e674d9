#include "customers/entry/Tchecksame.h"

#include "customers/records/CustomerService.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Colours.h"
#include "platform/ui/WindowPlacement.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace orb {

QString Tchecksame::caption()
{
    return QStringLiteral("资料模糊查找重复结果---已存在类似客户!");
}

QColor Tchecksame::ownCustomerColour()
{
    return colourFromBgr(16774120);
}

Tchecksame::Tchecksame(Dataset& found, DuplicateField field, const QString& currentRep,
                       QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("checksame"));
    setWindowTitle(caption());
    setFixedSize(763, 347);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(DBGridEh1, 1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    QPalette panelColour = Panel1->palette();
    panelColour.setColor(QPalette::Window, colourFromBgr(12640480));
    Panel1->setPalette(panelColour);
    Panel1->setFixedHeight(36);
    auto* panelLayout = new QHBoxLayout(Panel1);
    panelLayout->setContentsMargins(8, 4, 8, 4);
    SpeedButton1 = new QPushButton(QStringLiteral("申请添加"), Panel1);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    panelLayout->addStretch(1);
    panelLayout->addWidget(SpeedButton1);
    panelLayout->addStretch(1);
    layout->addWidget(Panel1);
    SpeedButton1->setVisible(DuplicateCheck::offersApply(field));
    connect(SpeedButton1, &QPushButton::clicked, this, &Tchecksame::SpeedButton1Click);

    auto column = [](const char* name, const char* title, int width) {
        GridColumn c;
        c.field = QString::fromLatin1(name);
        c.title = QString::fromUtf8(title);
        c.width = width;
        c.titleButton = false;
        return c;
    };
    GridColumn number = column("custID", "序号", 40);
    number.rowNumber = true;
    QList<GridColumn> columns = {number, column("namefull", "客户全称", 250),
                                 column("nameshort", "客户简称", 120)};
    const QString extra = DuplicateCheck::extraColumn(field);
    if (extra == QStringLiteral("tel"))
        columns.append(column("tel", "电话", 120));
    else if (extra == QStringLiteral("email"))
        columns.append(column("email", "EMAIL", 130));
    else if (extra == QStringLiteral("website"))
        columns.append(column("website", "网址", 130));
    columns.append(column("city", "地区", 50));
    columns.append(column("nowman", "销售代表", 80));
    DBGridEh1->setColumns(columns);

    const QString rep = trimmedText(currentRep);
    const QColor own = ownCustomerColour();
    DBGridEh1->setCellStyler([rep, own](const CellContext& cell, CellStyle& style) {
        const auto* rows = qobject_cast<const Dataset*>(cell.model);
        if (rows && trimmedText(rows->fieldValue(cell.sourceRow, QStringLiteral("nowman")).toString())
                        == rep)
            style.background = own;
    });
    DBGridEh1->setDataModel(&found);
    centreOnDesktop(this);
}

void Tchecksame::SpeedButton1Click()
{
    if (applyHandler_)
        applyHandler_();
}

} // namespace orb
