/*
 * Puts a print button and an Excel export button on the customer list and on the contact-person
 * list, and ties each one to its right, column layout and query. The constructor makes the
 * buttons, hands them to their strips, connects the clicks and then registers the rights that show
 * or hide them. A click names its right again and goes through printList or exportList, which add
 * the session and the window. The customer buttons work on ADOQuery2 and the person buttons on
 * ADOQuery8, both fetched from the data module at the click.
 */
#include "customers/console/CustomerListButtons.h"

#include "core/session/ListOutputs.h"
#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/session/Rights.h"
#include "core/session/Session.h"
#include "customers/console/CustomerConsole.h"
#include "customers/console/CustomerLists.h"
#include "customers/contacts/PersonsTab.h"
#include "platform/ui/FormBuilder.h"

#include <QToolButton>

namespace orb {

namespace {

// Fills the member through the reference and also returns it, so the constructor can create a
// button inside the list it passes to addStripButtons. The caption serves as the tooltip too.
QToolButton* listButton(QToolButton*& member, const char* name, const char* caption)
{
    makeBarButton(member, name, caption, nullptr);
    member->setToolTip(QString::fromUtf8(caption));
    return member;
}

} // namespace

CustomerListButtons::CustomerListButtons(CustomerConsole& console, PersonsTab& persons,
                                         AppContext& context)
    : QObject(&console)
    , console_(console)
    , context_(context)
{
    setObjectName(QStringLiteral("CustomerListButtons"));
    console.addStripButtons(ConsoleTab::Archive,
                            {listButton(BitBtn_custprint, "BitBtn_custprint", "列表打印"),
                             listButton(BitBtn_custexcel, "BitBtn_custexcel", "列表导出EXCEL")});
    persons.addStripButtons({listButton(BitBtn_personprint, "BitBtn_personprint", "列表打印"),
                             listButton(BitBtn_personexcel, "BitBtn_personexcel", "列表导出EXCEL")});
    // The members are null until listButton has run, so the connections have to follow both
    // addStripButtons calls.
    connect(BitBtn_custprint, &QToolButton::clicked, this, &CustomerListButtons::BitBtn_custprintClick);
    connect(BitBtn_custexcel, &QToolButton::clicked, this, &CustomerListButtons::BitBtn_custexcelClick);
    connect(BitBtn_personprint, &QToolButton::clicked, this,
            &CustomerListButtons::BitBtn_personprintClick);
    connect(BitBtn_personexcel, &QToolButton::clicked, this,
            &CustomerListButtons::BitBtn_personexcelClick);

    // Each binding repeats the object name given to listButton above. Its right must be the one
    // the click handler passes, such as print10 for BitBtn_personprint; otherwise a button would
    // be shown by one right and checked against another.
    addRightBindings({{QStringLiteral("print2"), QStringLiteral("BitBtn_custprint"), Governs::ShownHidden},
                      {QStringLiteral("excel2"), QStringLiteral("BitBtn_custexcel"), Governs::ShownHidden},
                      {QStringLiteral("print10"), QStringLiteral("BitBtn_personprint"), Governs::ShownHidden},
                      {QStringLiteral("excel6"), QStringLiteral("BitBtn_personexcel"), Governs::ShownHidden}});
}

void CustomerListButtons::printList(const char* right, const ListDefinition& list, Dataset& rows)
{
    printListWithRight(context_.session(), right, list, rows, console_.window());
}

void CustomerListButtons::exportList(const char* right, const QList<ListColumn>& columns,
                                     Dataset& rows)
{
    exportListWithRight(context_.session(), right, columns, rows, console_.window());
}

void CustomerListButtons::BitBtn_custprintClick()
{
    printList("print2", customerListPrintout(), context_.dataModule1().ADOQuery2());
}

void CustomerListButtons::BitBtn_custexcelClick()
{
    exportList("excel2", customerListExport(), context_.dataModule1().ADOQuery2());
}

void CustomerListButtons::BitBtn_personprintClick()
{
    printList("print10", personListPrintout(), context_.dataModule1().ADOQuery8());
}

void CustomerListButtons::BitBtn_personexcelClick()
{
    exportList("excel6", personListExport(), context_.dataModule1().ADOQuery8());
}

CustomerListButtons* installCustomerListButtons(CustomerConsole& console, PersonsTab& persons,
                                                AppContext& context)
{
    // The console is the QObject parent, so it deletes the object and the caller need not.
    return new CustomerListButtons(console, persons, context);
}

} // namespace orb
