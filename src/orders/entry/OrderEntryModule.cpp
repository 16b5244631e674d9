/*
 * Connects the order dialog and order removal to the main window's navigator. When the dialog is
 * asked for, the opener uses the tag to gather the context from the opportunity platform, the
 * contact platform or the customer detail window, then calls openNewOrder with it. Errors while
 * gathering are reported and stop the opening.
 */
#include "orders/entry/Tneworder.h"

#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "customers/detail/Tcustinfo.h"
#include "orders/records/OrderService.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ErrorReport.h"

#include <QPointer>

namespace orb {

namespace {

// The opportunity the opportunity platform has open, as it shows it; without the platform, the
// current row of the shared opportunity list with the rest read by its id.
NewOrderContext neworderOpportunityContext(Tmain& main, AppContext& context)
{
    const OpportunityPlatformContext platform = main.opportunityPlatformContext();
    // An opportunity open on the platform takes precedence over the shared list, and its values
    // are taken as shown, without reading the database.
    if (platform.optyID) {
        NewOrderContext c;
        c.custID = platform.custID;
        c.optyID = *platform.optyID;
        c.contactman = platform.contactman;
        c.product = platform.product;
        c.forecast = platform.sellsum;
        return c;
    }
    const Dataset& list = context.dataModule1().ADOQuery4();
    // Without an open list and a current row there is no id to read, so the dialog starts with an
    // empty context.
    if (!list.isOpen() || list.currentRow() < 0)
        return {};
    const qint64 optyID = list.field(QStringLiteral("optyID")).toLongLong();
    // If the opportunity is gone from the database, the context is again empty, with optyID 0.
    return opportunityOrderContext(*context.database(), optyID).value_or(NewOrderContext{});
}

} // namespace

void installOrderEntry(Tmain& main, AppContext& context, std::function<void()> consoleQuery)
{
    // The opener runs long after this function returns. It keeps its own copy of consoleQuery but
    // refers to main and context, so both must live as long as the opener can be called.
    main.navigator().setDialogOpener(
        QStringLiteral("Tneworder"), [&main, &context, consoleQuery](QWidget* owner, int tag) {
            NewOrderContext opener;
            std::function<void(qint64, qint64)> afterInsert;
            try {
                switch (static_cast<NewOrderMode>(tag)) {
                case NewOrderMode::OpportunityEnd:
                case NewOrderMode::OpportunityPlatform:
                    opener = neworderOpportunityContext(main, context);
                    break;
                case NewOrderMode::CustomerDetail: {
                    auto* detail = qobject_cast<Tcustinfo*>(owner);
                    // This tag only makes sense with the customer detail window as owner; with any
                    // other owner the request ends without a dialog or a message.
                    if (!detail)
                        return;
                    opener.custID = detail->customerId();
                    opener.namefull = detail->fullName();
                    opener.nameshort = detail->shortName();
                    opener.keyman = detail->keyMan();
                    opener.calling = detail->trade();
                    opener.city = detail->region();
                    // The detail window shows its customer dealt.
                    QPointer<Tcustinfo> shown(detail);
                    // Runs after an insert, when the detail window may already be closed. The
                    // QPointer is null by then, where a plain pointer would dangle. The two ids
                    // are not needed.
                    afterInsert = [shown](qint64, qint64) {
                        if (shown)
                            shown->setStep(QStringLiteral("成交"));
                    };
                    break;
                }
                case NewOrderMode::ContactPlatform: {
                    const ContactPlatformContext platform = main.contactPlatformContext();
                    opener.custID = platform.custID;
                    opener.contactman = platform.contactman;
                    break;
                }
                // The remaining tags open the dialog with a default context.
                default:
                    break;
                }
            } catch (const std::exception& e) {
                // Returns after reporting, so the dialog never opens on a half-filled context. The
                // window that asked is the parent of the message, or the main window if there was
                // none.
                reportError(owner ? owner : &main, e);
                return;
            }
            openNewOrder(main, context, owner, tag, opener, consoleQuery, afterInsert);
        });

    // 删除 of the customer detail window's order page, with the order's lines and reminders.
    main.navigator().setRecordRemover(
        RecordKind::Order, [](Database& db, const Session& session, qint64 orderID) {
            // Passes on whether the removal put the customer back to potential, so the caller can
            // react to it.
            return OrderService(db, session).remove(orderID).customerBackToPotential;
        });
}

} // namespace orb
