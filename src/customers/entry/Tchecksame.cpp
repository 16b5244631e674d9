/*
 * Shows the customers a duplicate check has found in a read-out grid with a button strip below it.
 * The constructor does all the work: it builds the widgets, picks the columns to suit the checked
 * field, marks the current rep's rows and attaches the caller's dataset. The strip's button has no
 * logic of its own; a click runs whatever handler the owner set before showing the list.
 */
#include "customers/entry/Tchecksame.h"

#include "customers/console/FoundCustomersGrid.h"
#include "customers/records/CustomerService.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Colours.h"
#include "platform/ui/FontScale.h"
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
    // The orb:: qualifier picks the free function; without it the name would resolve to this
    // member, which would then call itself without end.
    return orb::ownCustomerColour();
}

Tchecksame::Tchecksame(Dataset& found, DuplicateField field, const QString& currentRep,
                       QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("checksame"));
    setWindowTitle(caption());
    setFixedSize(scaledWindowSize({763, 347}, this));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // Rows can't be selected, because the list is only for reading and no code here acts on a
    // chosen row.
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
    // The button is always built and wired, then hidden for fields where applying isn't offered,
    // so SpeedButton1 is never null after construction.
    SpeedButton1->setVisible(DuplicateCheck::offersApply(field));
    connect(SpeedButton1, &QPushButton::clicked, this, &Tchecksame::SpeedButton1Click);

    QList<GridColumn> columns = {foundRowNumberColumn(40), unsortedColumn("namefull", "客户全称", 250),
                                 unsortedColumn("nameshort", "客户简称", 120)};
    // At most one column is added between the short name and the region. With "tel" the grid gets
    // six columns: row number, namefull, nameshort, tel, city, nowman; with none of the three
    // names it keeps five.
    const QString extra = DuplicateCheck::extraColumn(field);
    if (extra == QStringLiteral("tel"))
        columns.append(unsortedColumn("tel", "电话", 120));
    else if (extra == QStringLiteral("email"))
        columns.append(unsortedColumn("email", "EMAIL", 130));
    else if (extra == QStringLiteral("website"))
        columns.append(unsortedColumn("website", "网址", 130));
    columns.append(unsortedColumn("city", "地区", 50));
    columns.append(unsortedColumn("nowman", "销售代表", 80));
    DBGridEh1->setColumns(columns);

    markOwnCustomers(*DBGridEh1, currentRep);
    // The grid works on the caller's dataset, so that dataset has to outlive this dialog.
    DBGridEh1->setDataModel(&found);
    centreOnDesktop(this);
}

void Tchecksame::SpeedButton1Click()
{
    // Calling an empty std::function throws, so a click without a handler does nothing. The list
    // stays open afterwards, since nothing here closes it.
    if (applyHandler_)
        applyHandler_();
}

} // namespace orb
