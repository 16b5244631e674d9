#include "opportunities/entry/Tnewoppty.h"

#include "core/data/AppContext.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "customers/detail/Tcustinfo.h"
#include "opportunities/entry/Tnewoppty1.h"
#include "opportunities/entry/Toppmodform.h"
#include "opportunities/records/OpportunityService.h"

namespace orb {

void installOpportunityEntry(Tmain& main, AppContext& context,
                             std::function<void()> platformListMoved)
{
    // Tags 3 (the contact platform) and 4 (the toolbar, the incoming-call window).
    main.navigator().setDialogOpener(
        QStringLiteral("Tnewoppty"),
        [&main, &context, platformListMoved](QWidget* owner, int tag) {
            openNewOppty(main, context, owner, tag, {}, platformListMoved);
        });

    // Tag 1: 新加 of the customer detail window, on the customer it shows.
    main.navigator().setDialogOpener(
        QStringLiteral("Tnewoppty1"), [&context](QWidget* owner, int tag) {
            auto* detail = qobject_cast<Tcustinfo*>(owner);
            if (tag != 1 || !detail)
                return;
            const CustomerBlock customer{detail->customerId(), detail->fullName(),
                                         detail->shortName(),  detail->keyMan(),
                                         detail->region(),     detail->trade()};
            openNewOppty1(owner, opportunityEntryContext(context), customer);
        });

    // The current row of the one-customer opportunity list, whoever filled it.
    main.navigator().setDialogOpener(QStringLiteral("Toppmodform"),
                                     [&context](QWidget* owner, int tag) {
                                         if (tag < 1 || tag > 4)
                                             return;
                                         openOppModForm(owner, opportunityEntryContext(context),
                                                        static_cast<OppModMode>(tag));
                                     });

    // 删除 of the customer detail window's opportunity page: its contact records, product lines
    // and reminders go with it; the customer's tracking state stays as it is.
    main.navigator().setRecordRemover(
        RecordKind::Opportunity, [](Database& db, const Session& session, qint64 optyID) {
            OpportunityService(db, session).remove(optyID);
            return false;
        });
}

} // namespace orb
