// The dialogs of persons and contact records that the customer detail window's list pages open
// through the navigator: each reads the window through its typed accessors and the current row
// of the page's list. The other modes of these dialogs belong to windows that register them here
// as they come.
#include "customers/detail/Tcustinfo.h"

#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "customers/contacts/ContactService.h"
#include "customers/contacts/Tcontactform.h"
#include "customers/contacts/TcontactmanForm.h"
#include "customers/contacts/Tnewcontact1.h"
#include "platform/db/Dataset.h"

namespace orb {

void installCustinfoDialogs(Tmain& main, AppContext& context)
{
    Navigator& navigator = main.navigator();

    navigator.setDialogOpener(
        QStringLiteral("TcontactmanForm"), [&context](QWidget* owner, int tag) {
            auto* window = qobject_cast<Tcustinfo*>(owner);
            const auto mode = ContactManMode(tag);
            if (!window || (mode != ContactManMode::Add && mode != ContactManMode::Edit))
                return;
            ContactManContext c;
            c.db = context.database();
            c.custID = window->customerId();
            c.customerFullName = window->fullName();
            c.sink = window;
            if (mode == ContactManMode::Edit) {
                const Dataset& persons = context.dataModule1().ADOQuery28();
                if (persons.isEmpty())
                    return;
                c.person = contactPersonAt(persons);
            }
            openContactMan(window, c, mode);
        });

    // Tag 1 the detail window's page, Tag 2 添加联系 of the opportunity platform.
    navigator.setDialogOpener(
        QStringLiteral("Tnewcontact1"), [&main, &context](QWidget* owner, int tag) {
            NewContact1Context c;
            c.db = context.database();
            c.currentRep = context.session().currentRep();
            if (NewContact1Mode(tag) == NewContact1Mode::Opportunity) {
                const OpportunityPlatformContext platform = main.opportunityPlatformContext();
                if (!platform.custID || !platform.optyID)
                    return;
                c.custID = *platform.custID;
                c.optyID = platform.optyID;
                c.customer = platform.nameshort;
                c.contactman = platform.contactman;
                openNewContact1(owner ? owner : &main, c, NewContact1Mode::Opportunity);
                return;
            }
            auto* window = qobject_cast<Tcustinfo*>(owner);
            if (!window || NewContact1Mode(tag) != NewContact1Mode::CustomerDetail)
                return;
            c.custID = window->customerId();
            c.customer = window->shortName();
            c.contactman = window->keyMan();
            openNewContact1(window, c, NewContact1Mode::CustomerDetail);
        });

    // Tag 1 修改 of the opportunity platform, Tag 2 the detail window's page, Tags 3 and 4 the
    // team monitor and the work review: the record selected in the opener's list; without one
    // nothing opens, so that no save can make a record without an id.
    navigator.setDialogOpener(
        QStringLiteral("Tcontactform"), [&main, &context](QWidget* owner, int tag) {
            ContactFormContext c;
            c.db = context.database();
            c.currentRep = context.session().currentRep();
            const auto mode = ContactFormMode(tag);
            const bool platform = mode == ContactFormMode::OpportunityPlatform;
            // The opportunity platform's records, or the contact list of the team monitor and
            // My Office's review: the record at the list's current row.
            if (platform || mode == ContactFormMode::WorkMonitor || mode == ContactFormMode::MyOffice) {
                const Dataset& records = platform ? context.dataModule1().ADOQuery3()
                                                  : context.dataModule1().ADOQuery25();
                if (!records.isOpen() || records.isEmpty() || records.currentRow() < 0)
                    return;
                const std::optional<qint64> contactID =
                    idOrNone(records.field(QStringLiteral("contactID")));
                if (!contactID)
                    return;
                c.contactID = *contactID;
                c.customer = platform
                    ? main.opportunityPlatformContext().nameshort
                    : records.field(QStringLiteral("nameshort")).toString().trimmed();
                openContactForm(owner ? owner : &main, c, mode);
                return;
            }
            auto* window = qobject_cast<Tcustinfo*>(owner);
            if (!window || ContactFormMode(tag) != ContactFormMode::CustomerDetail)
                return;
            const Dataset& records = context.dataModule1().ADOQuery25();
            if (records.isEmpty() || records.currentRow() < 0)
                return;
            c.contactID = records.field(QStringLiteral("contactID")).toLongLong();
            c.customer = window->fullName();
            openContactForm(window, c, ContactFormMode::CustomerDetail);
        });
}

} // namespace orb
