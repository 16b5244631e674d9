#include "teamwork/reminders/ReminderModule.h"

#include "core/data/AppContext.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/PlatformContext.h"
#include "core/mainwindow/Tmain.h"
#include "teamwork/reminders/ReminderAlarm.h"
#include "teamwork/reminders/Tmywarn.h"
#include "teamwork/reminders/Tmywarn1.h"
#include "teamwork/reminders/Tmywarnout1.h"

#include <QTimer>

namespace orb {

void installReminders(Tmain& main, AppContext& context)
{
    // Each 提醒 reads the record open where it was pressed; Tag 2 the reminder list's current row.
    main.navigator().setDialogOpener(
        QStringLiteral("Tmywarn"), [&main, &context](QWidget* owner, int tag) {
            QWidget* parent = owner ? owner : &main;
            ReminderTarget target;
            switch (ReminderMode(tag)) {
            case ReminderMode::Customer:
                target.custID = main.contactPlatformContext().custID.value_or(0);
                break;
            case ReminderMode::MySettings:
                editCurrentReminder(parent, context);
                return;
            case ReminderMode::Opportunity: {
                const OpportunityPlatformContext platform = main.opportunityPlatformContext();
                target.custID = platform.custID.value_or(0);
                target.optyID = platform.optyID.value_or(0);
                break;
            }
            case ReminderMode::Order:
                if (const std::optional<OrderDialogContext> order = main.orderDialogContext()) {
                    target.custID = order->custID.trimmed().toLongLong();
                    target.orderID = order->orderID.trimmed().toLongLong();
                }
                break;
            default:
                return;
            }
            openTmywarn(parent, context, ReminderMode(tag), target);
        });
    main.connectStripPicture(QStringLiteral("Image_newwarn"), &main,
                             [&main, &context] { openTmywarn1(&main, context); });
    // Lives as long as the main window, which starts its Timer2 at the login.
    auto* alarm = new ReminderAlarm(main, context);
    // While the bell blinks the list holds the overdue reminders, else every open one.
    const auto openList = [&main, &context, alarm] {
        Tmywarnout1 list(context, main.Timer3->isActive(), alarm->targetOpener(), &main);
        list.exec();
    };
    main.connectStripPicture(QStringLiteral("Image_mywarn1"), &main, openList);
    main.connectStripPicture(QStringLiteral("Image_mywarn2"), &main, openList);
}

} // namespace orb
